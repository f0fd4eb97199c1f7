// The overview's tiles of the most used tools, and the way to all of them.
import { ArrowRight } from 'lucide-react';
import { pairOf } from '../catalog/fileTypes';
import { frequentToolIds, toolRecordOf, toolWithLocalizedTitles } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { ToolArt } from './ToolArt';
import { ToolLink } from '../frame/ToolLink';
import type { RouteId } from '../utils/toolRoute';

export interface FrequentTilesProps {
  onSelectTool: (id: RouteId) => void;
}

export function FrequentTiles({ onSelectTool }: FrequentTilesProps) {
  const { m } = useI18n();
  return (
    <section className="overview-tiles-section" aria-labelledby="overview-tiles-title">
      <h2 id="overview-tiles-title" className="overview-tiles-title">
        {m.overview.frequentTitle}
      </h2>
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
          <span className="overview-tile-name">
            {m.overview.allTools}
            <ArrowRight size={16} aria-hidden="true" />
          </span>
        </ToolLink>
      </div>
    </section>
  );
}
