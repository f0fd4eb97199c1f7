// The download host: the origin that serves the update description and the
// files the program fetches on first use (the background-removal model). The
// shell's content security policy admits connections to this same origin.
export const DOWNLOAD_ORIGIN = 'https://download.zarvopdf.app';
