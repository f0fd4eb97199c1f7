import type { ReactNode } from 'react';
import { FieldGroup } from '../../frame/FieldGroup';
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

interface ToggledDrawerProps {
  /** What the drawer sets, named on it for the page's styles and tests. */
  name: string;
  heading: string;
  enabled: boolean;
  onEnabled: (enabled: boolean) => void;
  children: ReactNode;
}

/** A settings drawer: its heading and on/off switch, and its fields while it is on. */
function ToggledDrawer({ name, heading, enabled, onEnabled, children }: ToggledDrawerProps) {
  return (
    <div className="tool-settings-drawer" data-drawer={name}>
      <div className="drawer-header">
        <h4>{heading}</h4>
        <Toggle checked={enabled} label={heading} onChange={onEnabled} />
      </div>
      {enabled && <div className="drawer-grid">{children}</div>}
    </div>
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
    <ToggledDrawer name="pages" heading={t.heading} enabled={settings.enabled} onEnabled={(enabled) => onChange({ ...settings, enabled })}>
      <FieldGroup htmlFor="page-number-position" label={t.position}>
        <select
          id="page-number-position"
          value={settings.position}
          onChange={(event) => onChange({ ...settings, position: event.target.value as PageNumberPosition })}
        >
          <option value="bottom-center">{t.bottomCenter}</option>
          <option value="bottom-right">{t.bottomRight}</option>
          <option value="top-right">{t.topRight}</option>
        </select>
      </FieldGroup>
      <FieldGroup htmlFor="page-number-format" label={t.format}>
        <select
          id="page-number-format"
          value={settings.format}
          onChange={(event) => onChange({ ...settings, format: event.target.value as PageNumberFormat })}
        >
          <option value="Page X of Y">{t.formatPageOf}</option>
          <option value="X / Y">{t.formatSlash}</option>
          <option value="Page X">{t.formatPage}</option>
        </select>
      </FieldGroup>
    </ToggledDrawer>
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
    <ToggledDrawer name="watermark" heading={t.heading} enabled={settings.enabled} onEnabled={(enabled) => onChange({ ...settings, enabled })}>
      <FieldGroup htmlFor="watermark-text" label={t.text}>
        <input
          id="watermark-text"
          type="text"
          value={settings.text}
          placeholder={t.placeholder}
          onChange={(event) => onChange({ ...settings, text: event.target.value })}
        />
      </FieldGroup>
      <FieldGroup htmlFor="watermark-opacity" label={t.opacity(Math.round(settings.opacity * 100))}>
        <input
          id="watermark-opacity"
          type="range"
          min={WATERMARK_OPACITY.min}
          max={WATERMARK_OPACITY.max}
          step={WATERMARK_OPACITY.step}
          value={settings.opacity}
          onChange={(event) => onChange({ ...settings, opacity: Number(event.target.value) })}
        />
      </FieldGroup>
      <FieldGroup htmlFor="watermark-angle" label={t.angle}>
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
      </FieldGroup>
    </ToggledDrawer>
  );
}
