// Every visible tool by category.
import { pairOf } from '../catalog/fileTypes';
import {
  isHiddenUnlessSearched,
  isToolHidden,
  ToolCatalog,
  toolWithLocalizedTitles,
  type ToolCategory,
} from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { ToolArt } from './ToolArt';
import { ToolLink, type RouteId } from './ToolLink';

export interface AllToolsPageProps {
  onSelectTool: (id: RouteId) => void;
}

const categories: readonly (readonly [ToolCategory, 'organize' | 'security' | 'convertFrom' | 'convertTo'])[] = [
  ['organize', 'organize'],
  ['security', 'security'],
  ['convert-from', 'convertFrom'],
  ['convert-to', 'convertTo'],
];

export function AllToolsPage({ onSelectTool }: AllToolsPageProps) {
  const { m } = useI18n();
  return (
    <div className="overview-page overview-page-centered">
      {categories.map(([category, key]) => {
        const tools = ToolCatalog.filter(
          (record) => record.category === category && !isToolHidden(record.id) && !isHiddenUnlessSearched(record.id),
        ).map((record) => toolWithLocalizedTitles(record, m));
        if (tools.length === 0) return null;
        return (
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
        );
      })}
    </div>
  );
}
