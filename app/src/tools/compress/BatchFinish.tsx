import { useState } from 'react';
import { Archive, Download, RotateCcw } from 'lucide-react';
import { ResultNameField } from '../../frame/ResultNameField';
import type { ResultName, ResultNames } from '../../frame/useResultNames';
import { zipFiles } from '../../frame/zipFiles';
import { currentMessages } from '../../i18n/language';
import { useI18n } from '../../i18n/useI18n';
import { saveBlob } from '../../platform/platform';
import { isAbortError } from '../../utils/cancellation';
import {
  allPicked,
  batchTotals,
  doneEntryIds,
  isDoneResult,
  pickedIds,
  toggledAll,
  toggledPick,
  type BatchEntry,
  type BatchResult,
  type DoneResult,
} from './compressState';
import { errorText } from '../../utils/errorText';

/** A finished entry ready to save: its blob under its download name. */
export interface PickedOutput {
  id: string;
  name: string;
  blob: Blob;
}

/** The pick list of a batch's done entries; a new run forgets every unpick. */
export function usePicks(doneIds: readonly string[], run: number) {
  const [state, setState] = useState<{ run: number; unpicked: Set<string> }>({ run, unpicked: new Set() });
  const unpicked = state.run === run ? state.unpicked : new Set<string>();
  return {
    picked: pickedIds(doneIds, unpicked),
    allPicked: allPicked(doneIds, unpicked),
    isPicked: (id: string) => !unpicked.has(id),
    toggle: (id: string) => setState({ run, unpicked: toggledPick(unpicked, id) }),
    toggleAll: () => setState({ run, unpicked: toggledAll(doneIds, unpicked) }),
  };
}

/** What a done entry is saved as: the blob, under its default name. */
export interface BatchOutput {
  blob: Blob;
  name: string;
}

/**
 * What both batches show of their results: the pick list of the done
 * entries, the picked outputs under their download names, and the totals
 * before and after compression. `outputOf` says what a done entry saves.
 */
export function useBatchOutputs<R extends BatchResult>(
  entries: readonly BatchEntry[],
  results: ReadonlyMap<string, R>,
  run: number,
  names: ResultNames,
  outputOf: (entry: BatchEntry, result: DoneResult<R>) => BatchOutput,
) {
  const doneIds = doneEntryIds(entries, results);
  const picks = usePicks(doneIds, run);
  const entryById = new Map(entries.map((entry) => [entry.id, entry]));
  const outputs: PickedOutput[] = picks.picked.flatMap((id) => {
    const result = results.get(id);
    const entry = entryById.get(id);
    if (!isDoneResult(result) || !entry) return [];
    const output = outputOf(entry, result);
    return [{ id, name: names.fieldFor(output.name, id).downloadName, blob: output.blob }];
  });
  const totals = batchTotals(entries, results, (entry, result) => outputOf(entry, result).blob.size);
  return { picks, canPickAll: doneIds.length > 1, outputs, totalBefore: totals.before, totalAfter: totals.after };
}

export type BatchOutputs = ReturnType<typeof useBatchOutputs>;

export interface DownloadPickedProps {
  outputs: readonly PickedOutput[];
  archive: ResultName;
  startTask: () => AbortSignal;
  finishTask: (signal: AbortSignal) => void;
  packing: boolean;
  onPacking: (packing: boolean) => void;
  onError: (message: string) => void;
  retryLabel: string;
  onRetry: () => void;
}

/** The archive name (several picked), retry, and the download of the picked results. */
export function DownloadPicked({ outputs, archive, startTask, finishTask, packing, onPacking, onError, retryLabel, onRetry }: DownloadPickedProps) {
  const { m } = useI18n();
  const download = async () => {
    if (outputs.length === 0) return;
    if (outputs.length === 1) {
      await saveBlob(outputs[0].blob, outputs[0].name);
      return;
    }
    const signal = startTask();
    onPacking(true);
    try {
      const blob = await zipFiles(outputs, signal);
      await saveBlob(blob, archive.downloadName);
    } catch (error) {
      if (!isAbortError(error)) onError(currentMessages().compress.selection.zipError(errorText(error)));
    } finally {
      finishTask(signal);
      onPacking(false);
    }
  };
  return (
    <>
      {outputs.length > 1 && (
        <div className="image-archive-name">
          <ResultNameField stem={archive.stem} extension={archive.extension} onStemChange={archive.onStemChange} disabled={packing} />
        </div>
      )}
      <div className="tool-bottom-actions">
        <button type="button" className="btn-secondary" onClick={onRetry}>
          <RotateCcw size={16} aria-hidden="true" />
          {retryLabel}
        </button>
        <button type="button" className="btn-primary compress-download-picked" disabled={packing || outputs.length === 0} onClick={() => void download()}>
          {outputs.length > 1 ? <Archive size={16} aria-hidden="true" /> : <Download size={16} aria-hidden="true" />}
          {packing ? m.compress.selection.zipping : m.compress.selection.downloadPicked(outputs.length)}
        </button>
      </div>
    </>
  );
}
