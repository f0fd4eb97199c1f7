// Every visible tool by category, with a search.
import { Search } from 'lucide-react';
import { useState } from 'react';
import { pairOf } from '../catalog/fileTypes';
import { useI18n } from '../i18n/useI18n';
import { searchTools } from './toolSearch';
import { ToolArt } from './ToolArt';
import { ToolLink } from '../frame/ToolLink';
import type { RouteId } from '../utils/toolRoute';

export interface AllToolsPageProps {
  onSelectTool: (id: RouteId) => void;
}

export function AllToolsPage({ onSelectTool }: AllToolsPageProps) {
  const { m } = useI18n();
  const [search, setSearch] = useState('');
  const sections = searchTools(search, m);
  return (
    <div className="overview-page overview-page-centered">
      <div className="all-tools-header">
        <div className="overview-search-box">
          <Search size={18} className="search-icon" aria-hidden="true" />
          <input
            type="text"
            value={search}
            placeholder={m.overview.searchPlaceholder}
            aria-label={m.overview.searchPlaceholder}
            onChange={(event) => setSearch(event.target.value)}
          />
          {search !== '' ? (
            <button type="button" className="clear-btn" aria-label={m.overview.clearSearch} onClick={() => setSearch('')}>
              ×
            </button>
          ) : null}
        </div>
      </div>
      {sections.map(({ category, key, tools }) => (
        <section key={category} className="tool-category-section">
          <div className="section-title-row">
            <h2 className="section-title">{m.overview.sections[key]}</h2>
            <span className="section-counter">{m.overview.toolCount(tools.length)}</span>
          </div>
          <div className="horizontal-cards-grid">
            {tools.map((tool) => {
              const name = pairOf(tool.id)?.label ?? tool.title;
              return (
                <ToolLink key={tool.id} tool={tool.id} onSelect={onSelectTool} className="horizontal-tool-card" title={name}>
                  <ToolArt id={tool.id} color={tool.color} size={44} />
                  <span className="horizontal-title-row">
                    <span className="horizontal-card-title">{name}</span>
                    {tool.badge ? <span className="tool-status-tag experimental">{tool.badge}</span> : null}
                  </span>
                </ToolLink>
              );
            })}
          </div>
        </section>
      ))}
      {sections.length === 0 ? (
        <div className="empty-search-state">
          <p>
            {m.overview.noResults.before}
            <strong>{search}</strong>
            {m.overview.noResults.after}
          </p>
          <button type="button" className="btn-secondary" onClick={() => setSearch('')}>
            {m.overview.clearSearch}
          </button>
        </div>
      ) : null}
    </div>
  );
}
