import { useEffect, useId, useRef } from 'react';
import { CircleAlert, X } from 'lucide-react';
import type { ToolId } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { ContinueList } from './ContinueList';
import { handOffOne } from './handoffRegistry';
import type { IncomingChoice } from './routeIncomingFiles';

export interface IncomingFileDialogProps {
  choice: IncomingChoice;
  onSelectTool: (id: ToolId) => void;
  onClose: () => void;
}

const FOCUSABLE = 'a[href], button:not([disabled])';

/** Asks which tool should take a file that reached the application, or says that none can. */
export function IncomingFileDialog({ choice, onSelectTool, onClose }: IncomingFileDialogProps) {
  const { m } = useI18n();
  const titleId = useId();
  const boxRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  // Focus moves into the box, Tab cycles inside it, Escape closes it; the
  // focus goes back where it was when the dialog ends.
  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    boxRef.current?.focus();
    const onKeyDown = (event: KeyboardEvent) => {
      const box = boxRef.current;
      if (!box) return;
      if (event.key === 'Escape') {
        onCloseRef.current();
        return;
      }
      if (event.key !== 'Tab') return;
      const items = Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE));
      if (items.length === 0) return;
      const first = items[0];
      const last = items[items.length - 1];
      const active = document.activeElement;
      let target: HTMLElement | null = null;
      if (active instanceof Node && box.contains(active)) {
        if (event.shiftKey && (active === first || active === box)) target = last;
        else if (!event.shiftKey && active === last) target = first;
      } else {
        target = event.shiftKey ? last : first;
      }
      if (target) {
        event.preventDefault();
        target.focus();
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      previous?.focus();
    };
  }, []);

  return (
    <div className="incoming-backdrop" onClick={() => onClose()}>
      <div
        ref={boxRef}
        className="incoming-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="incoming-header">
          <h2 id={titleId} className="incoming-title">
            {m.incoming.title}
          </h2>
          <button type="button" className="incoming-close" aria-label={m.incoming.close} onClick={() => onClose()}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <p className="incoming-file-name">{choice.file.name}</p>
        {choice.kind === 'choose' ? (
          <>
            <p className="incoming-prompt">{m.incoming.chooseTool}</p>
            <ContinueList
              tools={choice.tools}
              onSelectTool={onSelectTool}
              onChoose={(id) => {
                handOffOne(choice.file, id);
                onClose();
              }}
            />
          </>
        ) : (
          <div className="status-alert error" role="alert">
            <CircleAlert size={20} aria-hidden="true" />
            <span>{m.incoming.unsupported}</span>
          </div>
        )}
      </div>
    </div>
  );
}
