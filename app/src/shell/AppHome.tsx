// The overview: open a file, or pick one of the frequent tools.
import { FolderOpen } from 'lucide-react';
import { useRef, type ChangeEvent, type DragEvent } from 'react';
import { acceptFor, pairOf } from '../catalog/fileTypes';
import { frequentToolIds, readerOnly, toolRecordOf, toolWithLocalizedTitles } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { ToolArt } from './ToolArt';
import { ToolLink, type RouteId } from './ToolLink';

export interface AppHomeProps {
  onSelectTool: (id: RouteId) => void;
  onOpenFiles: (files: File[]) => void;
}

export function AppHome({ onSelectTool, onOpenFiles }: AppHomeProps) {
  const { m } = useI18n();
  const input = useRef<HTMLInputElement>(null);
  const limited = readerOnly();
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    event.target.value = '';
    if (files.length > 0) onOpenFiles(files);
  };
  const onDrop = (event: DragEvent<HTMLElement>) => {
    event.preventDefault();
    const files = [...event.dataTransfer.files];
    if (files.length > 0) onOpenFiles(files);
  };
  return (
    <div className="overview-page overview-page-centered app-home">
      <h1 className="app-home-title">{m.overview.home.title}</h1>
      <section
        className="app-home-drop"
        aria-labelledby="app-home-drop-title"
        onDragOver={(event) => event.preventDefault()}
        onDrop={onDrop}
      >
        <h2 id="app-home-drop-title" className="app-home-drop-title">
          {m.overview.home.openFileTitle}
        </h2>
        <div className="app-home-drop-row">
          <button type="button" className="btn-primary app-home-open-btn" onClick={() => input.current?.click()}>
            <FolderOpen size={18} aria-hidden="true" />
            {m.overview.home.openFileButton}
          </button>
          {limited ? null : <span className="app-home-kinds">{m.overview.home.openFileKinds}</span>}
        </div>
        <input ref={input} type="file" hidden multiple accept={limited ? '.pdf' : acceptFor('merge')} onChange={onChange} />
      </section>
      {limited ? null : (
        <section className="overview-tiles-section">
          <h2 className="overview-tiles-title">{m.overview.frequentTitle}</h2>
          <div className="overview-tiles">
            {frequentToolIds.map((id) => {
              const record = toolRecordOf(id);
              if (!record) return null;
              const name = pairOf(id)?.label ?? toolWithLocalizedTitles(record, m).title;
              return (
                <ToolLink key={id} tool={id} onSelect={onSelectTool} className="overview-tile" title={name}>
                  <ToolArt id={id} color={record.color} size={52} className="overview-tile-icon" />
                  <span className="overview-tile-name">{name}</span>
                </ToolLink>
              );
            })}
            <ToolLink tool="all-tools" onSelect={onSelectTool} className="overview-tile overview-tile-all" title={m.overview.allTools}>
              <ToolArt id="all-tools" color="#475569" size={52} className="overview-tile-icon" />
              <span className="overview-tile-name">{m.overview.allTools}</span>
            </ToolLink>
          </div>
        </section>
      )}
    </div>
  );
}
