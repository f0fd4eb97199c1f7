// Loaded into the test page: the page grid over a real five-page PDF and a
// vertical list built on the reorder operation, with what they reported.
import { useState, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import '../../../src/styles/tokens.css';
import '../../../src/styles/pageGrid.css';
import { PageGrid } from '../../../src/frame/PageGrid';
import { pageItemsFromCounts, reorderItems, rotatePageItem, type PageItem } from '../../../src/frame/pageItems';
import { useReorder } from '../../../src/frame/useReorder';
import { openDocument, type OpenedPdfDocument } from '../../../src/services/pdfDocument';

export const record = {
  reorders: [] as [number, number][],
  clicks: [] as number[],
  buttonClicks: 0,
  order: [] as string[],
};

let root: Root | null = null;

function mount(element: ReactElement) {
  unmount();
  const host = document.createElement('div');
  host.id = 'host';
  document.body.append(host);
  root = createRoot(host);
  root.render(element);
}

export function unmount(): void {
  root?.unmount();
  root = null;
  document.getElementById('host')?.remove();
  record.reorders = [];
  record.clicks = [];
  record.buttonClicks = 0;
}

function Grid({ document: pdf }: { document: OpenedPdfDocument }) {
  const [pages, setPages] = useState<PageItem[]>(() => pageItemsFromCounts([pdf.numPages]));
  record.order = pages.map((p) => p.id);
  return (
    <div style={{ width: 900 }}>
      <PageGrid
        pages={pages}
        documents={[pdf]}
        onReorder={(from, to) => {
          record.reorders.push([from, to]);
          setPages((list) => reorderItems(list, from, to));
        }}
        onMove={() => {}}
        onRotate={(position, delta) => setPages((list) => rotatePageItem(list, position, delta))}
        onDelete={() => {}}
      />
    </div>
  );
}

export async function mountGrid(): Promise<void> {
  const response = await fetch('/tests/fixtures/generated/five-pages.pdf');
  const pdf = await openDocument(await response.blob());
  mount(<Grid document={pdf} />);
}

function List() {
  const [items, setItems] = useState(['A', 'B', 'C', 'D']);
  record.order = items;
  const { bindContainer, itemHandlers, draggingIndex, dropSide } = useReorder({
    count: items.length,
    axis: 'y',
    onReorder: (from, to) => {
      record.reorders.push([from, to]);
      setItems((list) => reorderItems(list, from, to));
    },
  });
  return (
    <div ref={bindContainer} style={{ display: 'flex', flexDirection: 'column', gap: 8, width: 300, margin: 40 }}>
      {items.map((name, position) => (
        <div
          key={name}
          className={['file-list-row', draggingIndex === position ? 'is-dragging' : '', dropSide(position) ? `drop-${dropSide(position)}` : '']
            .join(' ')
            .trim()}
          data-reorder-index={position}
          data-name={name}
          style={{ height: 60, background: '#eef', display: 'flex', alignItems: 'center', gap: 8 }}
          onClick={() => record.clicks.push(position)}
          {...itemHandlers}
        >
          {name}
          <button type="button" onClick={() => (record.buttonClicks += 1)}>
            act
          </button>
        </div>
      ))}
    </div>
  );
}

/** The list, inside an area of the given height that scrolls it when given. */
export function mountList(areaHeight?: number): void {
  mount(
    areaHeight === undefined ? (
      <List />
    ) : (
      <div id="area" style={{ height: areaHeight, overflowY: 'auto' }}>
        <List />
      </div>
    ),
  );
}
