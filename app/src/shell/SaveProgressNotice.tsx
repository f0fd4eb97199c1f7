// The notice of a large save whose bytes are on their way to the file the
// person chose: how much has reached it.
import { HardDriveDownload } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useI18n } from '../i18n/useI18n';
import { onSaveProgress, type SaveProgress } from '../platform/saving';

export function SaveProgressNotice() {
  const { m } = useI18n();
  const [progress, setProgress] = useState<SaveProgress | null>(null);

  useEffect(() => onSaveProgress(setProgress), []);

  if (!progress) return null;
  const percent = progress.total > 0 ? Math.floor((progress.written / progress.total) * 100) : 0;
  return (
    <section className="update-banner save-progress-notice" role="status" aria-live="polite">
      <HardDriveDownload size={18} className="update-banner-icon" aria-hidden="true" />
      <span className="update-banner-text">{m.platform.saveProgress(percent)}</span>
      <progress className="update-banner-progress" max={100} value={percent} />
    </section>
  );
}
