import { useEffect, useState } from 'react';
import { Download, LoaderCircle, RotateCcw, Scissors } from 'lucide-react';
import { formatBytes } from '../../catalog/fileTypes';
import { CancelProcessingButton } from '../../frame/CancelProcessingButton';
import { ImageGrid } from '../../frame/ImageGrid';
import { ImageThumbnail } from '../../frame/ImageThumbnail';
import { imageSize } from '../../frame/imageSize';
import { parseGridNumber, tileCutPositions, tileGridPresets, tilesArchiveName, validateTileGrid } from '../../frame/imageTiles';
import { ResultNameField } from '../../frame/ResultNameField';
import { splitIntoTiles, type ImageTile } from '../../frame/splitIntoTiles';
import { StatusAlert } from '../../frame/StatusAlert';
import { useResultName, useResultNames } from '../../frame/useResultNames';
import { useTask } from '../../frame/useTask';
import { zipFiles } from '../../frame/zipFiles';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { isAbortError } from '../../utils/cancellation';
import { errorText } from '../../utils/errorText';

interface TileItem {
  id: string;
  file: File;
  rotation: number;
  tile: ImageTile;
}

export interface ImageTileSplitProps {
  image: File;
  onChooseOther: () => void;
}

/** One image cut into a grid of tiles, each saved alone or all in one archive. */
export function ImageTileSplit({ image, onChooseOther }: ImageTileSplitProps) {
  const { m } = useI18n();
  const { startTask, cancelTask, finishTask } = useTask();
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const [rowsText, setRowsText] = useState('2');
  const [colsText, setColsText] = useState('2');
  const [error, setError] = useState<string | null>(null);
  const [working, setWorking] = useState<{ done: number; total: number } | null>(null);
  const [tiles, setTiles] = useState<TileItem[] | null>(null);
  const [zipping, setZipping] = useState(false);
  const names = useResultNames(tiles);
  const archive = useResultName(tilesArchiveName(image.name), tiles);

  useEffect(() => {
    const signal = startTask();
    imageSize(image, signal)
      .then((found) => setSize(found))
      .catch((failure: unknown) => {
        if (!isAbortError(failure)) setError(errorText(failure));
      })
      .finally(() => finishTask(signal));
    return cancelTask;
  }, [image, startTask, cancelTask, finishTask]);

  const rows = parseGridNumber(rowsText);
  const cols = parseGridNumber(colsText);
  const problem =
    rows === null || cols === null
      ? currentMessages().common.imageGrid.sizeRange
      : size
        ? validateTileGrid(size.width, size.height, rows, cols)
        : null;
  const valid = size !== null && problem === null && rows !== null && cols !== null;
  const count = valid ? rows * cols : 0;

  const split = async () => {
    if (!valid) return;
    const signal = startTask();
    setError(null);
    setWorking({ done: 0, total: count });
    try {
      const made = await splitIntoTiles(image, rows, cols, signal, (done, total) => setWorking({ done, total }));
      setTiles(made.map((tile, index) => ({ id: `tile-${index}-${tile.name}`, file: new File([tile.blob], tile.name, { type: tile.blob.type }), rotation: 0, tile })));
    } catch (failure) {
      setError(isAbortError(failure) ? currentMessages().split.image.cancelled : currentMessages().split.image.failed + errorText(failure));
    } finally {
      finishTask(signal);
      setWorking(null);
    }
  };

  const downloadAll = async () => {
    if (!tiles) return;
    const signal = startTask();
    setZipping(true);
    setError(null);
    try {
      const blob = await zipFiles(
        tiles.map((item) => ({ name: names.fieldFor(item.tile.name, item.id).downloadName, blob: item.tile.blob })),
        signal,
      );
      await saveBlob(blob, archive.downloadName);
    } catch (failure) {
      if (!isAbortError(failure)) setError(currentMessages().split.image.zipFailed + errorText(failure));
    } finally {
      finishTask(signal);
      setZipping(false);
    }
  };

  const busy = working !== null;
  return (
    <div className="single-tool-card">
      {error !== null && <StatusAlert message={error} />}
      {tiles ? (
        <>
          <div className="image-batch-toolbar">
            <span className="pill-count">{m.split.image.tiles(tiles.length)}</span>
          </div>
          <ImageGrid
            items={tiles}
            renderMeta={(item) => {
              const tile = (item as TileItem).tile;
              const name = names.fieldFor(tile.name, item.id);
              return (
                <div className="image-result-meta">
                  <ResultNameField stem={name.stem} extension={name.extension} onStemChange={name.onStemChange} disabled={zipping} />
                  <span className="image-grid-size">
                    {tile.width}×{tile.height} · {formatBytes(tile.blob.size)}
                  </span>
                  <button type="button" className="pill-action-btn" onClick={() => void saveBlob(tile.blob, name.downloadName)}>
                    <Download size={13} aria-hidden="true" />
                    {m.split.image.download}
                  </button>
                </div>
              );
            }}
          />
          <div className="image-archive-name">
            <ResultNameField stem={archive.stem} extension={archive.extension} onStemChange={archive.onStemChange} disabled={zipping} />
          </div>
          <div className="tool-bottom-actions">
            <button type="button" className="btn-secondary" onClick={onChooseOther}>
              {m.split.image.chooseOther}
            </button>
            <button type="button" className="btn-secondary" onClick={() => setTiles(null)}>
              <RotateCcw size={16} aria-hidden="true" />
              {m.split.image.again}
            </button>
            <button type="button" className="btn-primary" disabled={zipping} onClick={() => void downloadAll()}>
              <Download size={16} aria-hidden="true" />
              {zipping ? m.split.image.zipping : m.split.image.downloadAll}
            </button>
          </div>
        </>
      ) : (
        <>
          <div className="split-image-setup">
            <div className="split-image-stage">
              <ImageThumbnail file={image} maxEdge={1200} alt={image.name} wrapperClassName="split-image-preview" />
              {valid && size && (
                <div className="split-image-lines" aria-hidden="true">
                  {tileCutPositions(size.width, cols).map((x) => (
                    <span key={`v${x}`} className="split-image-line vertical" style={{ left: `${(x / size.width) * 100}%` }} />
                  ))}
                  {tileCutPositions(size.height, rows).map((y) => (
                    <span key={`h${y}`} className="split-image-line horizontal" style={{ top: `${(y / size.height) * 100}%` }} />
                  ))}
                </div>
              )}
            </div>
            <div className="split-image-controls">
              <div className="split-image-info">
                <strong>{image.name}</strong>
                {valid && size && (
                  <span>{m.split.image.summary(size.width, size.height, count, Math.round(size.width / cols), Math.round(size.height / rows))}</span>
                )}
              </div>
              <div className="split-image-presets" role="group" aria-label={m.split.image.presets}>
                {tileGridPresets.map((preset) => {
                  const active = rows === preset.rows && cols === preset.cols;
                  return (
                    <button
                      key={`${preset.rows}x${preset.cols}`}
                      type="button"
                      className={active ? 'split-image-preset active' : 'split-image-preset'}
                      aria-pressed={active}
                      disabled={busy}
                      onClick={() => {
                        setRowsText(String(preset.rows));
                        setColsText(String(preset.cols));
                      }}
                    >
                      {preset.rows}×{preset.cols}
                    </button>
                  );
                })}
              </div>
              <div className="split-image-size-inputs">
                <label>
                  {m.split.image.rows}
                  <input type="number" min={1} max={10} value={rowsText} disabled={busy} onChange={(event) => setRowsText(event.target.value)} />
                </label>
                <label>
                  {m.split.image.cols}
                  <input type="number" min={1} max={10} value={colsText} disabled={busy} onChange={(event) => setColsText(event.target.value)} />
                </label>
              </div>
              {problem !== null && <p className="split-image-problem">{problem}</p>}
              {busy ? (
                <div className="image-batch-progress">
                  <LoaderCircle size={16} className="spinner" aria-hidden="true" />
                  <span>{m.split.image.working(working.done, working.total)}</span>
                  <CancelProcessingButton onCancel={cancelTask} />
                </div>
              ) : (
                <div className="tool-bottom-actions">
                  <button type="button" className="btn-secondary" onClick={onChooseOther}>
                    {m.split.image.chooseOther}
                  </button>
                  <button type="button" className="btn-primary" disabled={!valid} onClick={() => void split()}>
                    <Scissors size={16} aria-hidden="true" />
                    {valid ? m.split.image.splitInto(count) : m.split.image.split}
                  </button>
                </div>
              )}
            </div>
          </div>
        </>
      )}
      <p className="tool-note">{m.split.image.note}</p>
    </div>
  );
}
