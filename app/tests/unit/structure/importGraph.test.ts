// The modules of the page import one another in one direction only: no
// module reaches itself again through its imports (type imports included),
// and every import points down the folder order below. The one arrow allowed
// to run up is the shell's table of screens loaded on demand.
import { readdirSync, readFileSync, statSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const srcRoot = resolve(__dirname, '../../../src');
const extensions = ['.ts', '.tsx', '/index.ts', '/index.tsx'];

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) && !name.endsWith('.d.ts') ? [path] : [];
  });
}

function resolveImport(from: string, spec: string): string | undefined {
  if (!spec.startsWith('.')) return undefined;
  // A worker or an address imported with a query ("?worker&url") is still that module.
  const base = resolve(dirname(from), spec.replace(/\?.*$/, ''));
  if (/\.(ts|tsx)$/.test(base) && existsSync(base)) return base;
  for (const ext of extensions) if (existsSync(base + ext)) return base + ext;
  return undefined;
}

/**
 * Imports, re-exports, side-effect imports, modules loaded on demand with
 * `import()` and workers started from a module's address (`new URL(…, import.meta.url)`).
 */
function importSpecifiers(text: string): string[] {
  return [
    ...[...text.matchAll(/^\s*(?:import|export)\s[^;]*?from\s+['"]([^'"]+)['"]/gms)].map((m) => m[1]),
    ...[...text.matchAll(/^\s*import\s+['"]([^'"]+)['"]/gm)].map((m) => m[1]),
    ...[...text.matchAll(/\bimport\(\s*['"`]([^'"`]+)['"`]\s*\)/g)].map((m) => m[1]),
    ...[...text.matchAll(/\bnew URL\(\s*['"`]([^'"`]+)['"`]\s*,\s*import\.meta\.url\s*\)/g)].map((m) => m[1]),
    ...[...text.matchAll(/\bimport\.meta\.glob(?:<[^>]*>)?\(\s*['"`]([^'"`]+)['"`]/g)].map((m) => m[1]),
  ];
}

function importsOf(file: string, text: string): string[] {
  return importSpecifiers(text)
    .map((s) => resolveImport(file, s))
    .filter((s): s is string => s !== undefined);
}

/** Folders from the top of the page down; a module imports only its own folder or one further down. */
const folderOrder = ['tools', 'shell', 'frame', 'platform', 'services', 'utils', 'catalog', 'i18n'];
const upwardAllowed = new Set(['shell/screens.ts']);

function folderRank(path: string): number {
  const top = path.split('/')[0];
  const rank = folderOrder.indexOf(top);
  // Files at the root (the entry point and the application) stand above every folder.
  return path.includes('/') ? rank : -1;
}

/** Imports whose target sits in a folder above the importing module's. */
function upwardImports(graph: Map<string, string[]>, root: string): string[] {
  const found: string[] = [];
  for (const [file, targets] of graph) {
    const from = relative(root, file);
    if (upwardAllowed.has(from)) continue;
    for (const target of targets) {
      const to = relative(root, target);
      if (folderRank(to) < folderRank(from)) found.push(`${from} → ${to}`);
    }
  }
  return found;
}

function findCircles(graph: Map<string, string[]>): string[][] {
  const circles: string[][] = [];
  const state = new Map<string, 'open' | 'done'>();
  const stack: string[] = [];
  const visit = (node: string) => {
    state.set(node, 'open');
    stack.push(node);
    for (const next of graph.get(node) ?? []) {
      const s = state.get(next);
      if (s === 'open') circles.push([...stack.slice(stack.indexOf(next)), next]);
      else if (s === undefined) visit(next);
    }
    stack.pop();
    state.set(node, 'done');
  };
  for (const node of graph.keys()) if (!state.has(node)) visit(node);
  return circles;
}

describe('import graph of the page', () => {
  it('has no circle', () => {
    const graph = new Map<string, string[]>();
    for (const file of sourceFiles(srcRoot)) graph.set(file, importsOf(file, readFileSync(file, 'utf8')));
    const circles = findCircles(graph).map((c) => c.map((f) => relative(srcRoot, f)).join(' → '));
    expect(circles).toEqual([]);
  });

  it('imports only down the folder order', () => {
    const files = sourceFiles(srcRoot);
    const unknown = files.map((f) => relative(srcRoot, f)).filter((f) => f.includes('/') && folderRank(f) < 0);
    expect(unknown).toEqual([]);
    const graph = new Map<string, string[]>();
    for (const file of files) graph.set(file, importsOf(file, readFileSync(file, 'utf8')));
    expect(upwardImports(graph, srcRoot)).toEqual([]);
  });

  it('keeps React out of the folders below the screens', () => {
    // Hooks live beside the screens or the frame parts that use them; the
    // platform layer, services, utilities and catalogue are plain modules.
    const plain = ['platform', 'services', 'utils', 'catalog'];
    const withReact = sourceFiles(srcRoot)
      .map((file) => relative(srcRoot, file))
      .filter((file) => plain.includes(file.split('/')[0]))
      .filter((file) => /^\s*import\s[^;]*?from\s+['"](react|react-dom|lucide-react)(\/[^'"]*)?['"]/ms.test(readFileSync(join(srcRoot, file), 'utf8')));
    expect(withReact).toEqual([]);
  });

  it('finds an import that runs up, dynamic ones included', () => {
    const graph = new Map([
      ['/s/services/a.ts', ['/s/utils/b.ts', '/s/frame/c.ts']],
      ['/s/tools/x/d.tsx', ['/s/services/a.ts']],
      ['/s/utils/b.ts', ['/s/i18n/e.ts']],
      ['/s/shell/screens.ts', ['/s/tools/x/d.tsx']],
      ['/s/main.tsx', ['/s/shell/f.ts']],
    ]);
    expect(upwardImports(graph, '/s')).toEqual(['services/a.ts → frame/c.ts']);
    const text = [
      "import type { T } from '../y';",
      "export { z } from './z';",
      "import './side';",
      'const m = await import(\n  "../tools/x/d"\n);',
      "new Worker(new URL('./w.worker.ts', import.meta.url));",
    ].join('\n');
    expect(importSpecifiers(text)).toEqual(['../y', './z', './side', '../tools/x/d', './w.worker.ts']);
  });

  it('finds a circle of two modules', () => {
    const graph = new Map([
      ['a', ['b']],
      ['b', ['a']],
      ['c', ['a']],
    ]);
    expect(findCircles(graph)).toEqual([['a', 'b', 'a']]);
  });
});
