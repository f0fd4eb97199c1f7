// Whether this installed copy opens PDF files by default, checked at start,
// right after "Make default" has been answered (on this desktop the command
// itself makes the program the PDF handler, so every check in the page looks
// again at once), and each time the window regains focus (the user may have
// changed it in the system settings meanwhile).
import { useCallback, useEffect, useState } from 'react';
import { platform, type Platform } from '../platform/platform';
import { errorText } from '../utils/errorText';
import { createLatestAnswerGate } from './latestAnswer';

export type DefaultAppStatus = 'unknown' | 'default' | 'not-default' | 'unavailable';

/** The platform members the check needs, or null when the platform object lacks them. */
function defaultAppMembers(): Pick<Platform, 'pdfDefault' | 'desktopEdition'> | null {
  const p = platform() as Partial<Platform>;
  if (!p.pdfDefault || typeof p.desktopEdition !== 'function') return null;
  return { pdfDefault: p.pdfDefault, desktopEdition: p.desktopEdition.bind(p) };
}

/** The checks of the mounted callers, run again once "Make default" has been answered. */
const recheckAfterCommand = new Set<() => void>();

/** How the system answered "Make default": done, or refused with its reason. */
export type MakeDefaultAnswer = { done: true } | { done: false; reason: string };

/**
 * Asks the system to make the program the default PDF application; once it
 * has answered, every caller checks the status again. A refusal is logged
 * and answered with the system's reason, for the caller to tell.
 */
export function openDefaultAppSettings(): Promise<MakeDefaultAnswer> {
  const members = defaultAppMembers();
  if (!members) return Promise.resolve({ done: false, reason: '' });
  return members.pdfDefault.openSettings().then(
    (): MakeDefaultAnswer => {
      for (const recheck of [...recheckAfterCommand]) recheck();
      return { done: true };
    },
    (error: unknown): MakeDefaultAnswer => {
      console.error('Zarvo PDF: could not open Default apps', error);
      return { done: false, reason: errorText(error) };
    },
  );
}

export function useDefaultAppStatus(): { status: DefaultAppStatus; openSettings: () => Promise<MakeDefaultAnswer> } {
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
      recheckAfterCommand.add(onFocus);
      watching = true;
    });
    return () => {
      gate.close();
      if (watching) {
        window.removeEventListener('focus', onFocus);
        recheckAfterCommand.delete(onFocus);
      }
    };
  }, []);

  const openSettings = useCallback(() => openDefaultAppSettings(), []);
  return { status, openSettings };
}
