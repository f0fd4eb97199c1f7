// The notice that names the files given to the program (from the command
// line or a later launch) that its own limits kept out, and why. It gathers
// every refusal until the user closes it.
import { FileWarning } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { Messages } from '../i18n/messages';
import { useI18n } from '../i18n/useI18n';
import { fileNameOfPath } from '../platform/incomingFiles';
import { platform, type RefusalReason, type RefusedFile } from '../platform/platform';
import { BannerDismissButton } from './BannerDismissButton';

/** Names shown for one reason before the rest are counted. */
export const REFUSED_NAMES_SHOWN = 10;

const REASONS: readonly RefusalReason[] = ['not-a-file', 'too-large', 'too-many', 'not-utf8'];

function reasonText(m: Messages, reason: RefusalReason): string {
  if (reason === 'too-large') return m.platform.refusedTooLarge;
  if (reason === 'too-many') return m.platform.refusedTooMany;
  if (reason === 'not-a-file') return m.platform.refusedNotAFile;
  return m.platform.refusedNotText;
}

/** One line per reason: the reason, then the file names, cut short after a few. */
export function refusedLines(m: Messages, refused: readonly RefusedFile[]): string[] {
  return REASONS.flatMap((reason) => {
    const names = refused.filter((file) => file.reason === reason).map((file) => fileNameOfPath(file.path));
    if (names.length === 0) return [];
    const shown = names.slice(0, REFUSED_NAMES_SHOWN).join(', ');
    const rest = names.length - REFUSED_NAMES_SHOWN;
    return [`${reasonText(m, reason)}: ${rest > 0 ? `${shown} ${m.platform.refusedMore(rest)}` : shown}`];
  });
}

export function RefusedFilesNotice() {
  const { m } = useI18n();
  const [refused, setRefused] = useState<RefusedFile[]>([]);

  useEffect(() => platform().onRefusedFiles((batch) => setRefused((held) => [...held, ...batch])), []);

  if (refused.length === 0) return null;
  return (
    <section className="update-banner refused-files-notice" role="alert" aria-label={m.platform.refusedRegion}>
      <FileWarning size={18} className="update-banner-icon" aria-hidden="true" />
      <div className="default-app-prompt-body">
        <div className="update-banner-text">{m.platform.refusedHeading}</div>
        {refusedLines(m, refused).map((line) => (
          <div key={line} className="default-app-prompt-hint refused-files-line" title={line}>
            {line}
          </div>
        ))}
      </div>
      <BannerDismissButton label={m.platform.refusedDismiss} onClick={() => setRefused([])} />
    </section>
  );
}
