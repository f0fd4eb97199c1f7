import type { ReactNode } from 'react';
import { RotateCcw, RotateCw, Trash } from 'lucide-react';
import { formatBytes } from '../catalog/fileTypes';
import { useI18n } from '../i18n/useI18n';
import { ImageThumbnail } from './ImageThumbnail';
import { SheetButton } from './PageGrid';

export interface ImageGridItem {
  id: string;
  file: File;
  /** Degrees, shown as a turn of the thumbnail. */
  rotation: number;
}

export interface ImageGridProps {
  items: readonly ImageGridItem[];
  onRotate?: (position: number, delta: number) => void;
  onRemove?: (position: number) => void;
  /** Replaces the size line under an image. */
  renderMeta?: (item: ImageGridItem) => ReactNode;
}

const IMAGE_THUMBNAIL_EDGE = 320;

/** Images as sheets with their names; no drag reordering. */
export function ImageGrid({ items, onRotate, onRemove, renderMeta }: ImageGridProps) {
  const { m } = useI18n();
  return (
    <div className="paper-grid">
      {items.map((item, position) => (
        <div key={item.id} className="paper-page-item">
          <div className="paper-sheet">
            <ImageThumbnail
              file={item.file}
              maxEdge={IMAGE_THUMBNAIL_EDGE}
              alt={item.file.name}
              wrapperClassName="paper-sheet-render"
              imageStyle={{ transform: `rotate(${item.rotation}deg)`, transition: 'transform 0.25s ease' }}
            />
            {(onRotate || onRemove) && (
              <div className="paper-hover-actions">
                {onRotate && (
                  <>
                    <SheetButton label={m.pages.rotateLeft} onClick={() => onRotate(position, -90)}>
                      <RotateCcw size={15} aria-hidden="true" />
                    </SheetButton>
                    <SheetButton label={m.pages.rotateRight} onClick={() => onRotate(position, 90)}>
                      <RotateCw size={15} aria-hidden="true" />
                    </SheetButton>
                  </>
                )}
                {onRemove && (
                  <SheetButton label={m.pages.removeImage} danger onClick={() => onRemove(position)}>
                    <Trash size={15} aria-hidden="true" />
                  </SheetButton>
                )}
              </div>
            )}
          </div>
          <div className="image-grid-caption">
            <span className="image-grid-name" title={item.file.name}>
              {item.file.name}
            </span>
            {renderMeta ? renderMeta(item) : <span className="image-grid-size">{formatBytes(item.file.size)}</span>}
          </div>
        </div>
      ))}
    </div>
  );
}
