// Whether this installed copy opens PDF files by default, checked at start
// and each time the window regains focus (the user may have changed it in
// the system settings meanwhile).
import { useCallback, useEffect, useState } from 'react';
import { platform, type Platform } from '../platform/platform';
import { createLatestAnswerGate } from './latestAnswer';

export type DefaultAppStatus = 'unknown' | 'default' | 'not-default' | 'unavailable';

/** The platform members the check needs, or null when the platform object lacks them. */
function defaultAppMembers(): Pick<Platform, 'pdfDefault' | 'desktopEdition'> | null {
  const p = platform() as Partial<Platform>;
  if (!p.pdfDefault || typeof p.desktopEdition !== 'function') return null;
  return { pdfDefault: p.pdfDefault, desktopEdition: p.desktopEdition.bind(p) };
}

/** Opens the system's default-application settings; a failure is only logged. */
export function openDefaultAppSettings(): void {
  const members = defaultAppMembers();
  if (!members) return;
  members.pdfDefault.openSettings().catch((error: unknown) => {
    console.error('Zarvo PDF: could not open Default apps', error);
  });
}

export function useDefaultAppStatus(): { status: DefaultAppStatus; openSettings: () => void } {
  const [status, setStatus] = useState<DefaultAppStatus>(() => (defaultAppMembers() ? 'unknown' : 'unavailable'));

  useEffect(() => {
    const members = defaultAppMembers();
    if (!members) return;
    const gate = createLatestAnswerGate();

    /** One check; answers whether it reached the question of an installed copy. */
    const check = async (): Promise<boolean> => {
      const mayApply = gate.begin();
      let next: DefaultAppStatus = 'unavailable';
      let installed = false;
      try {
        if ((await members.desktopEdition()) === 'installed') {
          installed = true;
          next = (await members.pdfDefault.isDefault()) ? 'default' : 'not-default';
        }
      } catch {
        next = 'unavailable';
      }
      // Focus checks may overlap: an older check that answers late must not
      // overwrite the newer one's answer.
      if (mayApply()) setStatus(next);
      return installed;
    };

    const onFocus = () => void check();
    let watching = false;
    void check().then((installed) => {
      if (!installed || gate.closed) return;
      window.addEventListener('focus', onFocus);
      watching = true;
    });
    return () => {
      gate.close();
      if (watching) window.removeEventListener('focus', onFocus);
    };
  }, []);

  const openSettings = useCallback(() => openDefaultAppSettings(), []);
  return { status, openSettings };
}
