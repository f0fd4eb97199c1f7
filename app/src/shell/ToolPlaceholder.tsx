// What a tool's place shows while the tool's screen is not part of the
// program yet: the tool's picture and name and a way back. It does nothing else.
import { toolRecordOf, toolWithLocalizedTitles } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { useActiveTool } from './activeTool';
import { ToolArt } from './ToolArt';
import type { RouteId } from './ToolLink';

const notAvailable = {
  vi: 'Công cụ này chưa có trong phiên bản Zarvo PDF này.',
  en: 'This tool is not available in this version of Zarvo PDF yet.',
} as const;

export interface ToolPlaceholderProps {
  onBack?: () => void;
  onSelectTool?: (id: RouteId) => void;
}

export function ToolPlaceholder({ onBack, onSelectTool }: ToolPlaceholderProps) {
  const { lang, m } = useI18n();
  const active = useActiveTool();
  const record = active ? toolRecordOf(active) : undefined;
  const title = record ? toolWithLocalizedTitles(record, m).title : m.app.pdfTools;
  const back = onBack ?? (onSelectTool ? () => onSelectTool('overview') : undefined);
  return (
    <div className="single-tool-card tool-unavailable" role="status">
      {record ? <ToolArt id={record.id} color={record.color} size={52} /> : null}
      <h2 className="tool-unavailable-title">{title}</h2>
      <p className="tool-unavailable-text">{notAvailable[lang]}</p>
      {back ? (
        <button type="button" className="btn-secondary" onClick={back}>
          {m.app.backToOverview}
        </button>
      ) : null}
    </div>
  );
}
