// The overview of the desktop program: open a file (drop or picker), reopen
// a recent PDF, or pick one of the frequent tools.
import { FolderOpen } from 'lucide-react';
import { useId, useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { acceptFor } from '../catalog/fileTypes';
import { readerOnly } from '../catalog/toolCatalog';
import { RecentFilesList } from '../frame/RecentFilesList';
import { reopenRecentDocument } from '../frame/reopenRecentDocument';
import { useI18n } from '../i18n/useI18n';
import { FrequentTiles } from './FrequentTiles';
import type { RouteId } from '../utils/toolRoute';

export interface AppHomeProps {
  onSelectTool: (id: RouteId) => void;
  onOpenFiles: (files: File[]) => void;
}

export function AppHome({ onSelectTool, onOpenFiles }: AppHomeProps) {
  const { m } = useI18n();
  const titleId = useId();
  const input = useRef<HTMLInputElement>(null);
  const [dragOver, setDragOver] = useState(false);
  const limited = readerOnly();

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    // Cleared so that choosing the same file again is a change too.
    event.target.value = '';
    if (files.length > 0) onOpenFiles(files);
  };
  const onDragOver = (event: DragEvent<HTMLElement>) => {
    event.preventDefault();
    if (!dragOver) setDragOver(true);
  };
  const onDragLeave = (event: DragEvent<HTMLElement>) => {
    const next = event.relatedTarget as Node | null;
    if (!next || !event.currentTarget.contains(next)) setDragOver(false);
  };
  const onDrop = (event: DragEvent<HTMLElement>) => {
    event.preventDefault();
    setDragOver(false);
    const files = [...event.dataTransfer.files];
    if (files.length > 0) onOpenFiles(files);
  };

  return (
    <div className="overview-page overview-page-centered app-home">
      <h1 className="app-home-title">{m.overview.home.title}</h1>
      <div className="app-home-top">
        <section
          className={dragOver ? 'app-home-drop is-drag-over' : 'app-home-drop'}
          aria-labelledby={titleId}
          onDragEnter={onDragOver}
          onDragOver={onDragOver}
          onDragLeave={onDragLeave}
          onDrop={onDrop}
        >
          <div className="app-home-doc-art" aria-hidden="true">
            <span className="app-home-doc app-home-doc-pdf">PDF</span>
            {limited ? null : <span className="app-home-doc app-home-doc-word">DOC</span>}
            {limited ? null : <span className="app-home-doc app-home-doc-image">JPG</span>}
          </div>
          <h2 id={titleId} className="app-home-drop-title">
            {m.overview.home.openFileTitle}
          </h2>
          <div className="app-home-drop-row">
            <button type="button" className="app-home-open-btn" onClick={() => input.current?.click()}>
              <FolderOpen size={18} aria-hidden="true" />
              {m.overview.home.openFileButton}
            </button>
            {limited ? null : <span className="app-home-kinds">{m.overview.home.openFileKinds}</span>}
          </div>
          <input
            ref={input}
            type="file"
            hidden
            multiple
            accept={limited ? '.pdf' : acceptFor('merge')}
            onChange={onChange}
          />
        </section>
        <RecentFilesList onOpenFile={(record) => void reopenRecentDocument(record, onSelectTool)} />
      </div>
      {limited ? null : <FrequentTiles onSelectTool={onSelectTool} />}
    </div>
  );
}
