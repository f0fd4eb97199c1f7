// The notice that offers a newer version: checked once, a while after the
// start; an installed copy downloads and installs it in place, a portable
// copy opens the download page.
import { Download } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../i18n/useI18n';
import { platform, type AvailableUpdate, type Platform } from '../platform/platform';
import { BannerDismissButton } from './BannerDismissButton';
import { downloadPercent } from './updateProgress';

/** How long after the start the update check runs. */
export const UPDATE_CHECK_DELAY_MS = 5000;

type View =
  | { kind: 'offered' }
  | { kind: 'downloading'; percent?: number }
  | { kind: 'restarting' }
  | { kind: 'failed' };

export function UpdateBanner() {
  const { m } = useI18n();
  const [update, setUpdate] = useState<AvailableUpdate | null>(null);
  const [view, setView] = useState<View>({ kind: 'offered' });
  const [dismissed, setDismissed] = useState(false);
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    const p = platform() as Partial<Platform>;
    if (typeof p.checkForUpdate !== 'function') return;
    const check = p.checkForUpdate.bind(p);
    const timer = setTimeout(() => {
      check().then(
        (found) => {
          if (live.current && found) setUpdate(found);
        },
        () => undefined,
      );
    }, UPDATE_CHECK_DELAY_MS);
    return () => {
      live.current = false;
      clearTimeout(timer);
    };
  }, []);

  if (!update || dismissed) return null;

  const install = () => {
    setView({ kind: 'downloading' });
    update
      .install(
        (progress) => {
          const percent = downloadPercent(progress);
          setView((current) =>
            current.kind === 'downloading' && current.percent === percent ? current : { kind: 'downloading', percent },
          );
        },
        () => {
          setView({ kind: 'restarting' });
          return true;
        },
      )
      .catch((error: unknown) => {
        console.error('Zarvo PDF: the update failed', error);
        if (live.current) setView({ kind: 'failed' });
      });
  };

  const openDownloadPage = update.openDownloadPage;
  const download = () => {
    if (!openDownloadPage) return;
    openDownloadPage().then(
      () => {
        if (live.current) setDismissed(true);
      },
      (error: unknown) => {
        console.error('Zarvo PDF: the update failed', error);
        if (live.current) setView({ kind: 'failed' });
      },
    );
  };

  let text: string;
  let action: { label: string; run: () => void } | null = null;
  switch (view.kind) {
    case 'offered':
      text = m.update.available(update.version);
      action = openDownloadPage
        ? { label: m.update.downloadPortable, run: download }
        : { label: m.update.install, run: install };
      break;
    case 'downloading':
      text = m.update.downloading(view.percent);
      break;
    case 'restarting':
      text = m.update.restarting;
      break;
    case 'failed':
      text = m.update.failed;
      if (!openDownloadPage) action = { label: m.update.retry, run: install };
      break;
  }
  const busy = view.kind === 'downloading' || view.kind === 'restarting';

  return (
    <section className="update-banner" role="status" aria-label={m.update.region}>
      <Download size={18} className="update-banner-icon" aria-hidden="true" />
      <span className="update-banner-text" title={update.notes}>
        {text}
      </span>
      {view.kind === 'downloading' ? (
        <progress className="update-banner-progress" max={100} value={view.percent} />
      ) : null}
      {action ? (
        <button type="button" className="update-banner-action" onClick={action.run}>
          {action.label}
        </button>
      ) : null}
      {busy ? null : <BannerDismissButton label={m.update.later} onClick={() => setDismissed(true)} />}
    </section>
  );
}
