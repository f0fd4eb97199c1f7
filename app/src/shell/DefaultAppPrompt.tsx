// The notice that invites the user of an installed copy to make the program
// the default PDF application.
import { FileCheckCorner } from 'lucide-react';
import { useState } from 'react';
import { useI18n } from '../i18n/useI18n';
import { BannerDismissButton } from './BannerDismissButton';
import { isPromptSuppressed, suppressPrompt } from './defaultAppPromptChoice';
import { useDefaultAppStatus, type MakeDefaultAnswer } from './useDefaultAppStatus';

export function DefaultAppPrompt() {
  const { m } = useI18n();
  const { status, openSettings } = useDefaultAppStatus();
  const [suppressed, setSuppressed] = useState(() => isPromptSuppressed());
  const [dismissed, setDismissed] = useState(false);
  const [settingsOpened, setSettingsOpened] = useState(false);
  // The system's last answer to "Make default": the hint tells what it said.
  const [answer, setAnswer] = useState<MakeDefaultAnswer | null>(null);

  if (status !== 'not-default' || dismissed || suppressed) return null;

  return (
    <section className="update-banner default-app-prompt" role="status" aria-label={m.defaultApp.region}>
      <FileCheckCorner size={18} className="update-banner-icon" aria-hidden="true" />
      <div className="default-app-prompt-body">
        <div className="update-banner-text">{m.defaultApp.question}</div>
        <div className="default-app-prompt-hint">
          {answer === null ? m.defaultApp.hint : answer.done ? m.defaultApp.howTo : m.defaultApp.refused(answer.reason)}
        </div>
      </div>
      <BannerDismissButton label={m.defaultApp.later} onClick={() => setDismissed(true)} />
      <div className="default-app-prompt-actions">
        <button
          type="button"
          className="update-banner-action"
          onClick={() => {
            setSettingsOpened(true);
            void openSettings().then(setAnswer);
          }}
        >
          {settingsOpened ? m.defaultApp.openAgain : m.defaultApp.makeDefault}
        </button>
        <button
          type="button"
          className="default-app-prompt-never"
          onClick={() => {
            suppressPrompt();
            setSuppressed(true);
          }}
        >
          {m.defaultApp.never}
        </button>
      </div>
    </section>
  );
}
