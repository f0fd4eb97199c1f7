// Loaded into the test page: the result screen over a real file, with what
// its callbacks reported.
import { useState, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import '../../../src/styles/index.css';
import { ToolResult } from '../../../src/frame/ToolResult';
import { takeHandoff } from '../../../src/frame/handoffRegistry';

export const record = {
  discarded: 0,
  resets: 0,
  selected: [] as string[],
};

let root: Root | null = null;

function mount(element: ReactElement) {
  unmount();
  const host = document.createElement('div');
  host.id = 'host';
  host.style.width = '1000px';
  document.body.append(host);
  root = createRoot(host);
  root.render(element);
}

export function unmount(): void {
  root?.unmount();
  root = null;
  document.getElementById('host')?.remove();
  record.discarded = 0;
  record.resets = 0;
  record.selected = [];
}

function Screen({ blob, filename, withContinue }: { blob: Blob; filename: string; withContinue: boolean }) {
  const [result, setResult] = useState({ blob, filename });
  return (
    <ToolResult
      blob={result.blob}
      filename={result.filename}
      sourceToolId="crop-pdf"
      onReplaceResult={(b, f) => setResult({ blob: b, filename: f })}
      onDiscard={() => (record.discarded += 1)}
      onReset={() => (record.resets += 1)}
      onSelectTool={withContinue ? (id) => record.selected.push(id) : undefined}
    />
  );
}

/** Mounts the result screen over a fixture (or the given bytes) under `filename`. */
export async function mountResult(fixture: string | Uint8Array, filename: string, withContinue = true): Promise<void> {
  const blob =
    typeof fixture === 'string'
      ? await (await fetch(`/tests/fixtures/generated/${fixture}`)).blob()
      : new Blob([fixture as Uint8Array<ArrayBuffer>]);
  mount(<Screen blob={blob} filename={filename} withContinue={withContinue} />);
}

/** The files handed to a tool, by name, type and bytes. */
export async function handedTo(toolId: string) {
  const files = takeHandoff(toolId);
  return Promise.all(
    files.map(async (file) => ({ name: file.name, type: file.type, bytes: Array.from(new Uint8Array(await file.arrayBuffer())) })),
  );
}
