import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { ToolCatalog, alwaysHiddenToolIds } from '../../../src/catalog/toolCatalog';
import { ToolIcon, toolIconComponents, toolIconName, toolIconTable, type ToolIconName } from '../../../src/frame/ToolIcon';

describe('ToolIcon', () => {
  const names = Object.keys(toolIconComponents) as ToolIconName[];

  it.each(names)('the name "%s" is the lucide icon of that name', (name) => {
    const Icon = toolIconComponents[name];
    const drawn = renderToStaticMarkup(<Icon />);
    expect(drawn).toMatch(new RegExp(`class="[^"]*\\blucide-${name}\\b`));
  });

  it.each([
    ['view-pdf', 'book-open'],
    ['merge', 'files'],
    ['organize', 'layers'],
    ['flatten-pdf', 'layers'],
    ['odg-to-pdf', 'layers'],
    ['unlock-pdf', 'lock-open'],
    ['any-to-pdf', 'sparkles'],
    ['xls-to-pdf', 'file-spreadsheet'],
    ['heic-to-pdf', 'file-image'],
    ['pdf-to-markdown', 'file-type'],
    ['pdf-a', 'shield-check'],
    ['all-tools', 'layout-list'],
    ['no-such-tool', 'file-text'],
  ])('%s uses "%s"', (id, name) => {
    expect(toolIconName(id)).toBe(name);
  });

  it('names an icon for every visible catalogue tool explicitly', () => {
    const visible = ToolCatalog.filter((r) => !alwaysHiddenToolIds.has(r.id)).map((r) => r.id);
    expect(visible.filter((id) => !toolIconTable.has(id))).toEqual([]);
  });

  it('draws at the given size with the given class, hidden from assistive technology', () => {
    const markup = renderToStaticMarkup(<ToolIcon id="compress" size={18} className="result-continue-icon" />);
    expect(markup).toContain('width="18"');
    expect(markup).toContain('lucide-minimize-2');
    expect(markup).toContain('result-continue-icon');
    expect(markup).toContain('aria-hidden="true"');
  });
});
