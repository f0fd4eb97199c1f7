import { uniqueNames } from '../catalog/fileTypes';
import { archiveEntryName, ZipArchiveWriter } from '../services/zipArchiveWriter';
import { throwIfAborted } from '../utils/cancellation';

export interface ZipEntry {
  name: string;
  blob: Blob;
}

/**
 * A ZIP archive of the blobs in order, stored without compression (the
 * entries are already compressed pictures), each at the archive's top under
 * its name made safe (`archiveEntryName`); names equal but for letter case
 * are numbered " (2)", " (3)", … before the extension.
 */
export async function zipFiles(entries: readonly ZipEntry[], signal?: AbortSignal): Promise<Blob> {
  throwIfAborted(signal);
  const names = uniqueNames(entries.map((entry) => archiveEntryName(entry.name)));
  const writer = new ZipArchiveWriter();
  for (const [index, entry] of entries.entries()) {
    writer.file(names[index], new Uint8Array(await entry.blob.arrayBuffer()));
    throwIfAborted(signal);
  }
  const archive = await writer.generate({ compression: 'STORE' });
  throwIfAborted(signal);
  return archive;
}
