import { useState } from 'react';
import { ChevronDown, ChevronUp } from 'lucide-react';
import type { ToolId } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { ToolIcon } from './ToolIcon';
import { ToolLink } from './ToolLink';

export interface ContinueListProps {
  tools: readonly ToolId[];
  onSelectTool: (id: ToolId) => void;
  /** Called before `onSelectTool` on a plain left click (hand the file over here). */
  onChoose: (id: ToolId) => void;
}

const COLLAPSED_TOOLS = 5;

/** Tools to go on with: five at first, all once expanded. */
export function ContinueList({ tools, onSelectTool, onChoose }: ContinueListProps) {
  const { m } = useI18n();
  const [expanded, setExpanded] = useState(false);
  const shown = expanded ? tools : tools.slice(0, COLLAPSED_TOOLS);
  return (
    <>
      <div className="result-continue-list">
        {shown.map((id) => (
          <ToolLink
            key={id}
            tool={id}
            className="result-continue-item"
            onNavigate={() => onChoose(id)}
            onSelect={() => onSelectTool(id)}
          >
            <ToolIcon id={id} size={18} className="result-continue-icon" />
            <span>{m.tools[id]?.shortTitle ?? id}</span>
          </ToolLink>
        ))}
      </div>
      {tools.length > COLLAPSED_TOOLS && (
        <button
          type="button"
          className="result-continue-more"
          aria-expanded={expanded}
          onClick={() => setExpanded((value) => !value)}
        >
          {expanded ? <ChevronUp size={16} aria-hidden="true" /> : <ChevronDown size={16} aria-hidden="true" />}
          {expanded ? m.result.showLess : m.result.showMore}
        </button>
      )}
    </>
  );
}
