import { handOffOne } from './handoffRegistry';
import type { RecentDocument } from './recentDocuments';
import { getRecentBlob } from './recentFilesStore';

/**
 * Reopens a recent document: hands its stored copy, when there is one, to
 * the reader as a PDF named after the record, then selects the reader,
 * also when there is no copy.
 */
export async function reopenRecentDocument(
  record: RecentDocument,
  selectTool: (toolId: 'view-pdf') => void,
): Promise<void> {
  const blob = await getRecentBlob(record.id);
  if (blob) {
    handOffOne(new File([blob], record.name, { type: 'application/pdf', lastModified: record.lastOpened }), 'view-pdf');
  }
  selectTool('view-pdf');
}
