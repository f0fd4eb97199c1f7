// The All tools page's lists: every visible tool by category, narrowed by
// the search text.
import {
  isToolHidden,
  ToolCatalog,
  toolWithLocalizedTitles,
  type ToolCategory,
  type ToolRecord,
  type ToolTitleSource,
} from '../catalog/toolCatalog';
import { isHiddenUnlessSearched } from '../catalog/conversionPairs';

export type SectionKey = 'organize' | 'security' | 'convertFrom' | 'convertTo';

/** The categories of the page, in order, with the key of their heading. */
export const toolSections: readonly (readonly [ToolCategory, SectionKey])[] = [
  ['organize', 'organize'],
  ['security', 'security'],
  ['convert-from', 'convertFrom'],
  ['convert-to', 'convertTo'],
];

export interface ToolSection {
  category: ToolCategory;
  key: SectionKey;
  tools: ToolRecord[];
}

/**
 * The sections that hold at least one tool for the search text. An empty
 * search lists every tool but those shown only when searched for; a search
 * keeps the tools whose title, short title or id contains it, ignoring case
 * and the spaces around it.
 */
export function searchTools(search: string, messages: ToolTitleSource): ToolSection[] {
  const query = search.trim().toLowerCase();
  const sections: ToolSection[] = [];
  for (const [category, key] of toolSections) {
    const tools = ToolCatalog.filter((record) => record.category === category && !isToolHidden(record.id))
      .map((record) => toolWithLocalizedTitles(record, messages))
      .filter((tool) =>
        query === ''
          ? !isHiddenUnlessSearched(tool.id)
          : [tool.title, tool.shortTitle, tool.id].some((text) => text.toLowerCase().includes(query)),
      );
    if (tools.length > 0) sections.push({ category, key, tools });
  }
  return sections;
}
