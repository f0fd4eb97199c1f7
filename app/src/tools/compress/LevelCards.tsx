import { ShieldCheck, Sparkles, Zap, type LucideIcon } from 'lucide-react';
import { useI18n } from '../../i18n/useI18n';
import type { CompressionLevel } from '../../services/compressPdf';
import { LEVELS } from './compressState';

const LOOK: Record<CompressionLevel, { icon: LucideIcon; color: string; background: string; badge: string }> = {
  low: { icon: ShieldCheck, color: 'var(--emerald-600)', background: 'var(--emerald-50)', badge: 'card-badge low' },
  medium: { icon: Zap, color: 'var(--sky-600)', background: 'var(--sky-100)', badge: 'card-badge recommended-badge' },
  high: { icon: Sparkles, color: 'var(--amber-600)', background: 'var(--amber-100)', badge: 'card-badge high' },
};

export interface LevelCardsProps {
  level: CompressionLevel;
  onChange: (level: CompressionLevel) => void;
}

/** The three compression levels as cards, one of them chosen. */
export function LevelCards({ level, onChange }: LevelCardsProps) {
  const { m } = useI18n();
  return (
    <div className="compression-levels-container">
      <h3 className="options-title">{m.compress.levels.title}</h3>
      <div className="compress-cards-grid" role="radiogroup" aria-label={m.compress.levels.title}>
        {LEVELS.map((key) => {
          const texts = m.compress.levels[key];
          const look = LOOK[key];
          const Icon = look.icon;
          const classes = ['compress-option-card'];
          if (key === 'medium') classes.push('recommended');
          if (key === level) classes.push('active');
          return (
            <div key={key} className={classes.join(' ')} data-level={key} onClick={() => onChange(key)}>
              <div className="card-top-row">
                <span className="card-icon-bubble" style={{ color: look.color, backgroundColor: look.background }}>
                  <Icon size={20} aria-hidden="true" />
                </span>
                <span className={look.badge}>{texts.badge}</span>
              </div>
              <h4>{texts.name}</h4>
              <p className="card-desc">{texts.description}</p>
              <label className="card-radio-mark">
                <input type="radio" name="compression-level" checked={key === level} onChange={() => onChange(key)} />
                {texts.pick}
              </label>
            </div>
          );
        })}
      </div>
    </div>
  );
}
