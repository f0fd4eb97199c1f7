// The download host: the origin that serves the update description and the
// files the program fetches on first use (the background-removal model). The
// shell's content security policy admits connections to this same origin.
export const RELEASE_DOWNLOAD_ORIGIN = 'https://download.zarvopdf.app';

/**
 * The origin the page downloads from: the release host, unless a test build
 * of the shell named another (an https origin on loopback, whose certificate
 * only that test build trusts) before the page started. The release shell
 * names none, and its content security policy admits no other origin.
 */
export function downloadOrigin(): string {
  const named = (globalThis as { __ZARVO_TEST_DOWNLOAD_ORIGIN__?: unknown }).__ZARVO_TEST_DOWNLOAD_ORIGIN__;
  if (typeof named !== 'string') return RELEASE_DOWNLOAD_ORIGIN;
  try {
    const url = new URL(named);
    if (url.protocol === 'https:' && (url.hostname === '127.0.0.1' || url.hostname === 'localhost')) return url.origin;
  } catch {
    // Not an address: the release host stays.
  }
  return RELEASE_DOWNLOAD_ORIGIN;
}

export const DOWNLOAD_ORIGIN = downloadOrigin();
