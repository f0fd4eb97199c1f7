// Pictures placed on a page: shown from their bytes, moved and resized with
// the pointer in the picture tool, deleted with the keyboard.
import { memo, useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { moveImageBox, resizeImageBox, type Annotation, type AnnotationImage, type Box } from '../../services/applyEdits';
import type { Size } from './editorGeometry';

/** An object URL of a picture's bytes, revoked when the picture changes or goes away. */
export function useImageUrl(image: AnnotationImage | undefined): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!image) {
      setUrl(null);
      return undefined;
    }
    const made = URL.createObjectURL(new Blob([image.bytes as Uint8Array<ArrayBuffer>], { type: image.format === 'jpg' ? 'image/jpeg' : 'image/png' }));
    setUrl(made);
    return () => URL.revokeObjectURL(made);
  }, [image]);
  return url;
}

interface Drag {
  id: string;
  kind: 'move' | 'resize';
  startX: number;
  startY: number;
  box: Box;
}

export interface PlacedImageLayerProps {
  images: readonly Annotation[];
  page: Size;
  box: Size;
  interactive: boolean;
  selectedId: string | null;
  onSelect: (id: string | null) => void;
  onChange: (id: string, box: Box) => void;
  onRemove: (id: string) => void;
}

const boxOf = (a: Annotation): Box => ({ x: a.x, y: a.y, width: a.width ?? 0, height: a.height ?? 0 });

export const PlacedImageLayer = memo(function PlacedImageLayer({ images, page, box, interactive, selectedId, onSelect, onChange, onRemove }: PlacedImageLayerProps) {
  const drag = useRef<Drag | null>(null);
  const [live, setLive] = useState<{ id: string; box: Box } | null>(null);
  const k = page.width > 0 ? box.width / page.width : 0;

  const boxAt = (d: Drag, clientX: number, clientY: number): Box => {
    const dx = (clientX - d.startX) / k;
    const dy = -(clientY - d.startY) / k;
    return d.kind === 'move' ? moveImageBox(d.box, dx, dy, page) : resizeImageBox(d.box, dx, page);
  };

  const start = (event: PointerEvent<HTMLElement>, image: Annotation, kind: Drag['kind']) => {
    if (!interactive || event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    onSelect(image.id);
    const target = (kind === 'resize' ? event.currentTarget.parentElement : event.currentTarget) as HTMLElement | null;
    target?.focus();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = { id: image.id, kind, startX: event.clientX, startY: event.clientY, box: boxOf(image) };
  };
  const move = (event: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d || !(k > 0)) return;
    setLive({ id: d.id, box: boxAt(d, event.clientX, event.clientY) });
  };
  const end = (event: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d) return;
    drag.current = null;
    setLive(null);
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    if (k > 0) onChange(d.id, boxAt(d, event.clientX, event.clientY));
  };

  return (
    <div
      className={interactive ? 'placed-image-layer interactive' : 'placed-image-layer'}
      style={{ width: box.width, height: box.height }}
      onPointerDown={(event) => {
        if (interactive && event.target === event.currentTarget) onSelect(null);
      }}
    >
      {images.map((image) => {
        const shown = live?.id === image.id ? live.box : boxOf(image);
        const selected = image.id === selectedId;
        return (
          <PlacedImage
            key={image.id}
            image={image}
            left={shown.x * k}
            top={box.height - (shown.y + shown.height) * k}
            width={shown.width * k}
            height={shown.height * k}
            interactive={interactive}
            selected={selected}
            onPointerDown={(event) => start(event, image, 'move')}
            onHandleDown={(event) => start(event, image, 'resize')}
            onPointerMove={move}
            onPointerEnd={end}
            onKeyDown={(event) => {
              if (selected && (event.key === 'Delete' || event.key === 'Backspace')) {
                event.preventDefault();
                onRemove(image.id);
              }
            }}
          />
        );
      })}
    </div>
  );
});

interface PlacedImageProps {
  image: Annotation;
  left: number;
  top: number;
  width: number;
  height: number;
  interactive: boolean;
  selected: boolean;
  onPointerDown: (event: PointerEvent<HTMLElement>) => void;
  onHandleDown: (event: PointerEvent<HTMLElement>) => void;
  onPointerMove: (event: PointerEvent<HTMLElement>) => void;
  onPointerEnd: (event: PointerEvent<HTMLElement>) => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
}

export function PlacedImage(props: PlacedImageProps) {
  const { image, left, top, width, height, interactive, selected } = props;
  const url = useImageUrl(image.image);
  const classes = ['placed-image', interactive ? 'interactive' : '', selected ? 'selected' : ''].filter(Boolean).join(' ');
  return (
    <div
      className={classes}
      data-image-id={image.id}
      style={{ left, top, width, height }}
      tabIndex={interactive ? 0 : undefined}
      onPointerDown={props.onPointerDown}
      onPointerMove={props.onPointerMove}
      onPointerUp={props.onPointerEnd}
      onPointerCancel={props.onPointerEnd}
      onKeyDown={props.onKeyDown}
    >
      {url && <img src={url} alt="" draggable={false} />}
      {interactive && selected && (
        <span
          className="placed-image-handle"
          onPointerDown={props.onHandleDown}
          onPointerMove={props.onPointerMove}
          onPointerUp={props.onPointerEnd}
          onPointerCancel={props.onPointerEnd}
        />
      )}
    </div>
  );
}
