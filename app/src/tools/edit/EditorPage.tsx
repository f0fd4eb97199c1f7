// One page of the editor's page view: its rendered picture, placed pictures,
// the drawing overlay that previews edits and takes the tools' gestures, and
// the frames of the text runs that can be retyped in place.
import { memo, useEffect, useMemo, useRef, type PointerEvent } from 'react';
import { TaskQueue } from '../../frame/TaskQueue';
import { useI18n } from '../../i18n/useI18n';
import type { Annotation, Box, PageFrame } from '../../services/applyEdits';
import { editorFontFamily, normalizeFontStyle } from '../../services/fontRegistry';
import type { OpenedPdfDocument } from '../../services/pdfDocument';
import type { PageSize } from '../../services/pageSize';
import { renderPageCanvas } from '../../services/renderPageCanvas';
import { isModified, type TextEdit, type TextFit } from '../../services/textEdits';
import { isAbortError } from '../../utils/cancellation';
import { drawOverlay } from './drawOverlay';
import { pagePoint, renderPixelRatio, scaledBox, viewRect } from './editorGeometry';
import { PlacedImageLayer } from './PlacedImageLayer';

export type EditorTool = 'edit-text' | 'pen' | 'text' | 'highlight' | 'whiteout' | 'rect' | 'image';

export interface EditorSettings {
  mode: EditorTool;
  color: string;
  fontSize: number;
  strokeWidth: number;
  textValue: string;
}

/** Smallest side of a box gesture, in points: anything up to this is dropped. */
export const MIN_BOX_SIDE = 5;

/** Page renders of the editor, two at a time. */
export const pageCanvasQueue = new TaskQueue(2);

export interface EditorPageProps {
  pdf: OpenedPdfDocument;
  pageIndex: number;
  pageSize: PageSize;
  /** Where the page's view box lies in user space, once its runs were read. */
  frame: PageFrame | undefined;
  scale: number;
  renderScale: number | null;
  near: boolean;
  settings: EditorSettings;
  texts: readonly TextEdit[];
  annotations: readonly Annotation[];
  editingId: string | null;
  showTextFrames: boolean;
  fitOf: (edit: TextEdit) => TextFit;
  onAnnotation: (annotation: Annotation) => void;
  onEditStart: (id: string) => void;
  onEditEnd: () => void;
  onTextChange: (id: string, text: string) => void;
  selectedImageId: string | null;
  onSelectImage: (id: string | null) => void;
  onImageChange: (id: string, box: Box) => void;
  onImageRemove: (id: string) => void;
  registerPage: (pageIndex: number, element: HTMLElement | null) => void;
}

export const EditorPage = memo(function EditorPage(props: EditorPageProps) {
  const { m } = useI18n();
  const { pdf, pageIndex, pageSize, frame, scale, renderScale, near, settings, texts, annotations, fitOf, registerPage } = props;
  const box = scaledBox(pageSize, scale);
  const ratio = renderPixelRatio(box);
  const overlayWidth = Math.floor(box.width * ratio);
  const overlayHeight = Math.floor(box.height * ratio);
  const background = useRef<HTMLCanvasElement>(null);
  const overlay = useRef<HTMLCanvasElement>(null);
  const element = useRef<HTMLDivElement>(null);
  const gesture = useRef<{ start: { x: number; y: number }; points: { x: number; y: number }[] } | null>(null);

  useEffect(() => {
    registerPage(pageIndex, element.current);
    return () => registerPage(pageIndex, null);
  }, [pageIndex, registerPage]);

  // The page's picture at the render scale, while near.
  useEffect(() => {
    if (!near || renderScale === null) return undefined;
    const controller = new AbortController();
    const { signal } = controller;
    const pixelRatio = renderPixelRatio(scaledBox(pageSize, renderScale));
    pageCanvasQueue
      .enqueue(() => renderPageCanvas(pdf, pageIndex + 1, renderScale, pixelRatio, signal), signal)
      .then((rendered) => {
        const target = background.current;
        if (signal.aborted || !target) {
          rendered.width = rendered.height = 0;
          return;
        }
        target.width = rendered.width;
        target.height = rendered.height;
        target.getContext('2d')?.drawImage(rendered, 0, 0);
        rendered.width = rendered.height = 0;
      })
      .catch((error: unknown) => {
        if (!isAbortError(error) && !signal.aborted) console.error('Error rendering page canvas:', error);
      });
    return () => controller.abort();
  }, [pdf, pageIndex, pageSize, renderScale, near]);

  // Free the picture when the page goes far from view.
  useEffect(() => {
    const canvas = background.current;
    return () => {
      if (canvas) canvas.width = canvas.height = 0;
    };
  }, [near]);

  // The edits' preview. A page without marks whose overlay was never drawn
  // on is left alone: it is clear already.
  const inked = useRef(false);
  useEffect(() => {
    const canvas = overlay.current;
    if (!near || !canvas) return;
    const marked = texts.some(isModified) || annotations.some((a) => a.type !== 'image');
    if (!marked && !inked.current) return;
    const ctx = canvas.getContext('2d');
    if (!ctx) return;
    drawOverlay(ctx, { width: canvas.width, height: canvas.height }, pageSize, frame, texts, annotations, fitOf);
    inked.current = marked;
  }, [near, texts, annotations, pageSize, frame, fitOf, overlayWidth, overlayHeight]);

  const pointAt = (event: PointerEvent<HTMLElement>) => pagePoint(event.currentTarget.getBoundingClientRect(), pageSize, event.clientX, event.clientY);
  const newId = () => `ann_${Date.now()}_${Math.random().toString(36).slice(2, 7)}`;

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    const mode = settings.mode;
    if (mode === 'edit-text' || mode === 'image') return;
    if (event.button !== 0) return;
    const point = pointAt(event);
    if (mode === 'text') {
      if (settings.textValue.trim() === '') return;
      props.onAnnotation({
        id: newId(),
        type: 'text',
        pageIndex,
        x: point.x,
        y: point.y,
        text: settings.textValue,
        fontSize: settings.fontSize,
        color: settings.color,
      });
      return;
    }
    event.preventDefault();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    gesture.current = { start: point, points: [point] };
  };

  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    const g = gesture.current;
    if (!g || settings.mode !== 'pen') return;
    const point = pointAt(event);
    const previous = g.points[g.points.length - 1];
    g.points.push(point);
    const canvas = event.currentTarget;
    const ctx = canvas.getContext('2d');
    if (!ctx || !(pageSize.width > 0) || !(pageSize.height > 0)) return;
    const sx = canvas.width / pageSize.width;
    const sy = canvas.height / pageSize.height;
    inked.current = true;
    ctx.save();
    ctx.strokeStyle = settings.color;
    ctx.lineWidth = settings.strokeWidth * sx;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    ctx.beginPath();
    ctx.moveTo(previous.x * sx, canvas.height - previous.y * sy);
    ctx.lineTo(point.x * sx, canvas.height - point.y * sy);
    ctx.stroke();
    ctx.restore();
  };

  const onPointerEnd = (event: PointerEvent<HTMLCanvasElement>) => {
    const g = gesture.current;
    if (!g) return;
    gesture.current = null;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    const end = pointAt(event);
    const mode = settings.mode;
    if (mode === 'pen') {
      props.onAnnotation({
        id: newId(),
        type: 'pen',
        pageIndex,
        x: 0,
        y: 0,
        points: [...g.points, end],
        strokeWidth: settings.strokeWidth,
        color: settings.color,
      });
      return;
    }
    if (mode !== 'highlight' && mode !== 'whiteout' && mode !== 'rect') return;
    const width = Math.abs(end.x - g.start.x);
    const height = Math.abs(end.y - g.start.y);
    if (!(width > MIN_BOX_SIDE && height > MIN_BOX_SIDE)) return;
    props.onAnnotation({
      id: newId(),
      type: mode,
      pageIndex,
      x: Math.min(end.x, g.start.x),
      y: Math.min(end.y, g.start.y),
      width,
      height,
      color: settings.color,
      strokeWidth: settings.strokeWidth,
    });
  };

  const images = useMemo(() => annotations.filter((a) => a.type === 'image'), [annotations]);
  const editing = props.editingId !== null && texts.some((t) => t.id === props.editingId);

  return (
    <div
      ref={element}
      className={editing ? 'editor-page is-editing' : 'editor-page'}
      role="group"
      aria-label={m.edit.pageTree.page(pageIndex + 1)}
      data-page-index={pageIndex}
      style={{ width: box.width, height: box.height }}
    >
      <div className="editor-page-placeholder">{pageIndex + 1}</div>
      {near && <canvas ref={background} className="pdf-background-canvas" />}
      {near && images.length > 0 && (
        <PlacedImageLayer
          images={images}
          page={pageSize}
          box={box}
          interactive={settings.mode === 'image'}
          selectedId={props.selectedImageId}
          onSelect={props.onSelectImage}
          onChange={props.onImageChange}
          onRemove={props.onImageRemove}
        />
      )}
      {near && (
        <canvas
          ref={overlay}
          className={`pdf-drawing-overlay mode-${settings.mode}`}
          width={overlayWidth}
          height={overlayHeight}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={onPointerEnd}
          onPointerCancel={onPointerEnd}
        />
      )}
      {near && settings.mode === 'edit-text' && (
        <TextFrameLayer
          texts={texts}
          frame={frame}
          box={box}
          pageSize={pageSize}
          editingId={props.editingId}
          showTextFrames={props.showTextFrames}
          fitOf={fitOf}
          onEditStart={props.onEditStart}
          onEditEnd={props.onEditEnd}
          onTextChange={props.onTextChange}
        />
      )}
    </div>
  );
});


interface TextFrameLayerProps {
  texts: readonly TextEdit[];
  frame: PageFrame | undefined;
  box: { width: number; height: number };
  pageSize: PageSize;
  editingId: string | null;
  showTextFrames: boolean;
  fitOf: (edit: TextEdit) => TextFit;
  onEditStart: (id: string) => void;
  onEditEnd: () => void;
  onTextChange: (id: string, text: string) => void;
}

/** The frames of a page's text runs, and the in-place input of the one being retyped. */
function TextFrameLayer({ texts, frame, box, pageSize, editingId, showTextFrames, fitOf, onEditStart, onEditEnd, onTextChange }: TextFrameLayerProps) {
  const { m } = useI18n();
  const sx = pageSize.width > 0 ? box.width / pageSize.width : 0;
  const sy = pageSize.height > 0 ? box.height / pageSize.height : 0;
  return (
    <div className={showTextFrames ? 'pdf-text-interactive-layer' : 'pdf-text-interactive-layer frames-hidden'} style={{ width: box.width, height: box.height }}>
      {texts.map((edit) => {
        const place = viewRect(frame, { x: edit.x, y: edit.y, width: edit.width, height: edit.height });
        const left = place.x * sx;
        const top = box.height - (place.y + place.height) * sy;
        const width = Math.max(place.width * sx, 18);
        const height = Math.max(place.height * sy, 14);
        const modified = isModified(edit);
        if (edit.id !== editingId) {
          return (
            <div
              key={edit.id}
              className={modified ? 'interactive-text-box modified' : 'interactive-text-box'}
              style={{ left, top, width, height }}
              title={m.edit.textFrames.clickToEdit(edit.originalText)}
              data-edit-id={edit.id}
              onClick={() => onEditStart(edit.id)}
            >
              {modified && <span className="text-modified-indicator" />}
            </div>
          );
        }
        const fit = fitOf(edit);
        const shrunk = fit.fontSize < edit.fontSize - 0.01;
        const inputLeft = Math.max(left - 2, 0);
        const inputTop = Math.max(top - 2, 0);
        return (
          <div key={edit.id} className="interactive-text-editing">
            <input
              className={fit.overflow ? 'interactive-text-input too-long' : 'interactive-text-input'}
              data-edit-id={edit.id}
              autoFocus
              value={edit.newText}
              style={{
                left: inputLeft,
                top: inputTop,
                width: Math.max(width + 20, 80),
                height: height + 6,
                fontSize: Math.max(Math.round(edit.fontSize * sy), 11),
                fontWeight: edit.bold ? 700 : 400,
                fontStyle: edit.italic ? 'italic' : 'normal',
                fontFamily: `"${editorFontFamily(normalizeFontStyle(edit))}", inherit`,
              }}
              onChange={(event) => onTextChange(edit.id, event.currentTarget.value)}
              onBlur={onEditEnd}
              onKeyDown={(event) => {
                if (event.key === 'Enter' || event.key === 'Escape') {
                  event.preventDefault();
                  onEditEnd();
                }
              }}
            />
            {(fit.overflow || shrunk) && (
              <div
                className={fit.overflow ? 'interactive-text-note too-long' : 'interactive-text-note'}
                role="status"
                style={{ left: inputLeft, top: inputTop + height + 10 }}
              >
                {fit.overflow ? m.edit.textFrames.tooLong : m.edit.textFrames.shrunk(Math.round((fit.fontSize / edit.fontSize) * 100))}
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
