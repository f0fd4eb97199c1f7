// The dialog that asks what to do with a file that reached the application.
// A plain stand-in until the tool frame's own dialog is mounted here.
import { X } from 'lucide-react';
import { toolRecordOf, toolWithLocalizedTitles, type ToolId } from '../catalog/toolCatalog';
import { handOffOne } from '../frame/handoffRegistry';
import type { IncomingChoice } from '../frame/routeIncomingFiles';
import { useI18n } from '../i18n/useI18n';
import { ToolIcon } from './ToolIcon';

export interface IncomingFileDialogProps {
  choice: IncomingChoice;
  onSelectTool: (id: ToolId) => void;
  onClose: () => void;
}

export function IncomingFileDialog({ choice, onSelectTool, onClose }: IncomingFileDialogProps) {
  const { m } = useI18n();
  return (
    <div className="incoming-backdrop" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div className="incoming-dialog" role="dialog" aria-modal="true" aria-labelledby="incoming-title" tabIndex={-1}>
        <div className="incoming-header">
          <h2 id="incoming-title" className="incoming-title">
            {m.incoming.title}
          </h2>
          <button type="button" className="incoming-close" aria-label={m.incoming.close} onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <p className="incoming-file-name">{choice.file.name}</p>
        {choice.kind === 'choose' ? (
          <>
            <p className="incoming-prompt">{m.incoming.chooseTool}</p>
            <div className="result-continue-list">
              {choice.tools.map((id) => {
                const record = toolRecordOf(id);
                if (!record) return null;
                return (
                  <button key={id} type="button" className="result-continue-item" onClick={() => {
                      handOffOne(choice.file, id);
                      onClose();
                      onSelectTool(id);
                    }}>
                    <ToolIcon id={id} size={18} className="result-continue-icon" />
                    {toolWithLocalizedTitles(record, m).title}
                  </button>
                );
              })}
            </div>
          </>
        ) : (
          <div className="status-alert error" role="status" aria-live="polite">
            {m.incoming.unsupported}
          </div>
        )}
      </div>
    </div>
  );
}
