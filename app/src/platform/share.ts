// Sharing a file through the web view's own share facility, where it has one.

function fileOf(blob: Blob, name: string): File {
  return new File([blob], name, { type: blob.type });
}

export function canShareFile(blob: Blob, name: string): boolean {
  if (typeof navigator === 'undefined' || typeof navigator.canShare !== 'function') return false;
  try {
    return navigator.canShare({ files: [fileOf(blob, name)] });
  } catch {
    return false;
  }
}

/** Shares the file with its name as the title; a failure or cancelling is ignored. */
export async function shareFile(blob: Blob, name: string): Promise<void> {
  try {
    await navigator.share({ files: [fileOf(blob, name)], title: name });
  } catch {
    // Cancelled by the user or refused by the web view: nothing to report.
  }
}
