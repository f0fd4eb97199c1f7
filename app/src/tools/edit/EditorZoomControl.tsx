import { Maximize2, Minus, MoveHorizontal, Plus } from 'lucide-react';
import { useI18n } from '../../i18n/useI18n';
import type { ZoomMode } from './editorGeometry';

export interface EditorZoomControlProps {
  scale: number;
  mode: ZoomMode;
  onStep: (direction: -1 | 1) => void;
  onMode: (mode: ZoomMode) => void;
}

/** Zoom out and in, the level, and the two fit modes. */
export function EditorZoomControl({ scale, mode, onStep, onMode }: EditorZoomControlProps) {
  const { m } = useI18n();
  const z = m.common.zoom;
  return (
    <div className="zoom-control" role="group">
      <button type="button" className="zoom-btn" title={z.out} aria-label={z.out} onClick={() => onStep(-1)}>
        <Minus size={14} aria-hidden="true" />
      </button>
      <span className="zoom-level" aria-live="polite">
        {Math.round(scale * 100)}%
      </span>
      <button type="button" className="zoom-btn" title={z.in} aria-label={z.in} onClick={() => onStep(1)}>
        <Plus size={14} aria-hidden="true" />
      </button>
      <button
        type="button"
        className={mode === 'fit-width' ? 'zoom-mode-btn active' : 'zoom-mode-btn'}
        aria-pressed={mode === 'fit-width'}
        title={z.fitWidthHint}
        onClick={() => onMode('fit-width')}
      >
        <MoveHorizontal size={14} aria-hidden="true" />
        <span>{z.fitWidth}</span>
      </button>
      <button
        type="button"
        className={mode === 'fit-page' ? 'zoom-mode-btn active' : 'zoom-mode-btn'}
        aria-pressed={mode === 'fit-page'}
        title={z.fitPageHint}
        onClick={() => onMode('fit-page')}
      >
        <Maximize2 size={14} aria-hidden="true" />
        <span>{z.fitPage}</span>
      </button>
    </div>
  );
}
