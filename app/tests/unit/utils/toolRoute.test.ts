import { afterEach, describe, expect, it } from 'vitest';
import { setReaderOnly } from '../../../src/catalog/toolCatalog';
import { isRoutable, resolveRoute } from '../../../src/utils/toolRoute';

afterEach(() => setReaderOnly(false));

describe('resolveRoute', () => {
  it.each([
    // pathname, search, route, canonical path, replace
    ['/', '', 'overview', '/', false],
    ['/index.html', '', 'overview', '/', true],
    ['/merge', '', 'merge', '/merge', false],
    ['/merge/', '', 'merge', '/merge', true],
    ['/merge//', '', 'merge', '/merge', true],
    ['/Merge', '', 'overview', '/', true],
    ['/overview', '', 'overview', '/', true],
    ['/all-tools', '', 'all-tools', '/all-tools', false],
    ['/pdf-to-odt', '', 'overview', '/', true],
    ['/merge/extra', '', 'overview', '/', true],
    ['/', '?tool=merge', 'merge', '/merge', true],
    ['/', '?tool=', 'overview', '/', true],
    ['/', '?tool=nothing', 'overview', '/', true],
    ['/split', '?tool=merge', 'split', '/split', true],
    ['/unknown', '?tool=merge', 'overview', '/', true],
    ['/merge', '?x=1', 'merge', '/merge', false],
  ])('%s%s shows %s at %s (replace: %s)', (pathname, search, tool, canonicalPath, shouldReplace) => {
    expect(resolveRoute(pathname, search, '/')).toEqual({ tool, canonicalPath, shouldReplace });
  });

  it('resolves under another base, which is normalised to end with "/"', () => {
    expect(resolveRoute('/app/merge', '', '/app')).toEqual({ tool: 'merge', canonicalPath: '/app/merge', shouldReplace: false });
    expect(resolveRoute('/app/', '?tool=split', '/app')).toEqual({ tool: 'split', canonicalPath: '/app/split', shouldReplace: true });
    expect(resolveRoute('/other/merge', '', '/app/')).toEqual({ tool: 'overview', canonicalPath: '/app/', shouldReplace: true });
  });

  it('in reader-only mode only the reader is a place besides the overview', () => {
    setReaderOnly(true);
    expect(resolveRoute('/merge', '', '/').tool).toBe('overview');
    expect(resolveRoute('/all-tools', '', '/').tool).toBe('overview');
    expect(resolveRoute('/view-pdf', '', '/')).toEqual({ tool: 'view-pdf', canonicalPath: '/view-pdf', shouldReplace: false });
  });
});

describe('isRoutable', () => {
  it.each([
    ['merge', false, true],
    ['all-tools', false, true],
    ['overview', false, false],
    ['pdf-to-odt', false, false],
    ['MERGE', false, false],
    ['view-pdf', true, true],
    ['merge', true, false],
    ['all-tools', true, false],
  ])('%s (reader-only %s): %s', (id, readerOnly, expected) => {
    setReaderOnly(readerOnly);
    expect(isRoutable(id)).toBe(expected);
  });
});
