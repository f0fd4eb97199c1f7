// The preview of a page's edits on its drawing overlay: retyped runs over
// white boxes, then the user's marks. The saved file is drawn by the writer;
// this only shows the same things in place.
import type { Annotation, PageFrame } from '../../services/applyEdits';
import { editorFontFamily, normalizeFontStyle } from '../../services/fontRegistry';
import { isModified, whiteoutBox, type TextEdit, type TextFit } from '../../services/textEdits';
import { viewPoint, viewRect, type Size } from './editorGeometry';

export const HIGHLIGHT_FILL = 'rgba(254, 240, 138, 0.45)';
export const WHITEOUT_OUTLINE = '#cbd5e1';

/** The canvas font of a retyped run at a size in canvas pixels. */
export function editFont(edit: Pick<TextEdit, 'family' | 'bold' | 'italic'>, pixels: number): string {
  const style = normalizeFontStyle(edit);
  const generic = style.family === 'serif' ? 'serif' : 'sans-serif';
  return `${edit.italic ? 'italic ' : ''}${edit.bold ? 700 : 400} ${pixels}px "${editorFontFamily(style)}", ${generic}`;
}

export function drawOverlay(
  ctx: CanvasRenderingContext2D,
  canvas: Size,
  page: Size,
  frame: PageFrame | undefined,
  texts: readonly TextEdit[],
  annotations: readonly Annotation[],
  fitOf: (edit: TextEdit) => TextFit,
): void {
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  if (!(page.width > 0) || !(page.height > 0)) return;
  const sx = canvas.width / page.width;
  const sy = canvas.height / page.height;
  const px = (x: number) => x * sx;
  const py = (y: number) => canvas.height - y * sy;

  for (const edit of texts) {
    if (!isModified(edit)) continue;
    const fit = fitOf(edit);
    const box = viewRect(frame, whiteoutBox(edit, fit.width, edit.limitRight));
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(px(box.x), py(box.y + box.height), box.width * sx, box.height * sy);
    if (edit.newText.trim() === '') continue;
    const start = viewPoint(frame, { x: edit.x, y: edit.y });
    ctx.save();
    ctx.translate(px(start.x), py(start.y));
    if (frame?.rotate) ctx.rotate((frame.rotate * Math.PI) / 180);
    ctx.font = editFont(edit, fit.fontSize * sy * (frame?.userUnit ?? 1));
    ctx.fillStyle = edit.color;
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(edit.newText, 0, 0);
    ctx.restore();
  }

  for (const a of annotations) {
    // Each mark starts from the context's defaults: a pen's round joins must
    // not round a rectangle drawn after it.
    ctx.save();
    drawAnnotation(ctx, a, px, py, sx, sy);
    ctx.restore();
  }
}

function drawAnnotation(
  ctx: CanvasRenderingContext2D,
  a: Annotation,
  px: (x: number) => number,
  py: (y: number) => number,
  sx: number,
  sy: number,
): void {
  const color = a.color ?? '#000000';
  const w = a.width ?? 0;
  const h = a.height ?? 0;
  switch (a.type) {
    case 'text':
      if (!a.text) break;
      ctx.font = `bold ${(a.fontSize ?? 16) * sx}px Calibri, sans-serif`;
      ctx.fillStyle = color;
      ctx.textBaseline = 'alphabetic';
      ctx.fillText(a.text, px(a.x), py(a.y));
      break;
    case 'whiteout':
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(px(a.x), py(a.y + h), w * sx, h * sy);
      ctx.lineWidth = 1;
      ctx.strokeStyle = WHITEOUT_OUTLINE;
      ctx.strokeRect(px(a.x), py(a.y + h), w * sx, h * sy);
      break;
    case 'highlight':
      ctx.fillStyle = HIGHLIGHT_FILL;
      ctx.fillRect(px(a.x), py(a.y + h), w * sx, h * sy);
      break;
    case 'rect':
      ctx.lineWidth = (a.strokeWidth ?? 2) * sx;
      ctx.strokeStyle = color;
      ctx.strokeRect(px(a.x), py(a.y + h), w * sx, h * sy);
      break;
    case 'pen': {
      const points = a.points ?? [];
      if (points.length === 0) break;
      ctx.lineWidth = (a.strokeWidth ?? 2) * sx;
      ctx.strokeStyle = color;
      ctx.lineCap = 'round';
      ctx.lineJoin = 'round';
      ctx.beginPath();
      ctx.moveTo(px(points[0].x), py(points[0].y));
      for (const p of points.slice(1)) ctx.lineTo(px(p.x), py(p.y));
      if (points.length === 1) ctx.lineTo(px(points[0].x), py(points[0].y));
      ctx.stroke();
      break;
    }
    default:
      break;
  }
}
