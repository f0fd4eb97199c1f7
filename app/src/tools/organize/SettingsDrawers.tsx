import { useI18n } from '../../i18n/useI18n';
import type { PageNumberFormat, PageNumberPosition } from '../../services/pageOperations';
import { WATERMARK_ANGLES, WATERMARK_OPACITY, type PageNumberSettings, type WatermarkSettings } from './organizeState';

interface ToggleProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: string;
}

function Toggle({ checked, onChange, label }: ToggleProps) {
  const { m } = useI18n();
  return (
    <label className="toggle-switch">
      <input type="checkbox" checked={checked} aria-label={label} onChange={(event) => onChange(event.target.checked)} />
      <span className="toggle-label">{checked ? m.organize.toggle.on : m.organize.toggle.off}</span>
    </label>
  );
}

export interface PageNumbersDrawerProps {
  settings: PageNumberSettings;
  onChange: (settings: PageNumberSettings) => void;
}

export function PageNumbersDrawer({ settings, onChange }: PageNumbersDrawerProps) {
  const { m } = useI18n();
  const t = m.organize.pageNumbers;
  return (
    <div className="tool-settings-drawer" data-drawer="pages">
      <div className="drawer-header">
        <h4>{t.heading}</h4>
        <Toggle checked={settings.enabled} label={t.heading} onChange={(enabled) => onChange({ ...settings, enabled })} />
      </div>
      {settings.enabled && (
        <div className="drawer-grid">
          <div className="field-group">
            <label htmlFor="page-number-position">{t.position}</label>
            <select
              id="page-number-position"
              value={settings.position}
              onChange={(event) => onChange({ ...settings, position: event.target.value as PageNumberPosition })}
            >
              <option value="bottom-center">{t.bottomCenter}</option>
              <option value="bottom-right">{t.bottomRight}</option>
              <option value="top-right">{t.topRight}</option>
            </select>
          </div>
          <div className="field-group">
            <label htmlFor="page-number-format">{t.format}</label>
            <select
              id="page-number-format"
              value={settings.format}
              onChange={(event) => onChange({ ...settings, format: event.target.value as PageNumberFormat })}
            >
              <option value="Page X of Y">{t.formatPageOf}</option>
              <option value="X / Y">{t.formatSlash}</option>
              <option value="Page X">{t.formatPage}</option>
            </select>
          </div>
        </div>
      )}
    </div>
  );
}

export interface WatermarkDrawerProps {
  settings: WatermarkSettings;
  onChange: (settings: WatermarkSettings) => void;
}

const angleLabels = ['angleDiagonal', 'angleFlat', 'angleSlight', 'angleSteep'] as const;

export function WatermarkDrawer({ settings, onChange }: WatermarkDrawerProps) {
  const { m } = useI18n();
  const t = m.organize.watermark;
  return (
    <div className="tool-settings-drawer" data-drawer="watermark">
      <div className="drawer-header">
        <h4>{t.heading}</h4>
        <Toggle checked={settings.enabled} label={t.heading} onChange={(enabled) => onChange({ ...settings, enabled })} />
      </div>
      {settings.enabled && (
        <div className="drawer-grid">
          <div className="field-group">
            <label htmlFor="watermark-text">{t.text}</label>
            <input
              id="watermark-text"
              type="text"
              value={settings.text}
              placeholder={t.placeholder}
              onChange={(event) => onChange({ ...settings, text: event.target.value })}
            />
          </div>
          <div className="field-group">
            <label htmlFor="watermark-opacity">{t.opacity(Math.round(settings.opacity * 100))}</label>
            <input
              id="watermark-opacity"
              type="range"
              min={WATERMARK_OPACITY.min}
              max={WATERMARK_OPACITY.max}
              step={WATERMARK_OPACITY.step}
              value={settings.opacity}
              onChange={(event) => onChange({ ...settings, opacity: Number(event.target.value) })}
            />
          </div>
          <div className="field-group">
            <label htmlFor="watermark-angle">{t.angle}</label>
            <select
              id="watermark-angle"
              value={settings.angle}
              onChange={(event) => onChange({ ...settings, angle: Number(event.target.value) })}
            >
              {WATERMARK_ANGLES.map((angle, k) => (
                <option key={angle} value={angle}>
                  {t[angleLabels[k]]}
                </option>
              ))}
            </select>
          </div>
        </div>
      )}
    </div>
  );
}
