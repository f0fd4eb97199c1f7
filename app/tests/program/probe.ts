// The program suite's page side: every file in checks/ is one library check,
// loaded only when it runs. The runner imports this module into the page and
// calls `window.__zarvoProbe`.
import {
  describeError,
  fromBase64,
  toBase64,
  type CheckContext,
  type CheckReport,
  type ProgramCheck,
} from './checkKit';
import { compressPhases, ocrPhases, ocrPreparation, pictureDrawVariants, timeCompress, timeOcr, wasmFeatures } from './benchTiming';
import { mergePhases, timeMerge, timeMergeKept } from './mergeTiming';
import { savePhases } from './saveTiming';
import { textPhases } from './textTiming';
import { tiffPhases, timeTiff } from './tiffTiming';

const modules = import.meta.glob<{ default: ProgramCheck }>('./checks/*.ts');
const byName = new Map(
  Object.entries(modules).map(([path, load]) => [path.replace(/^.*\/(.*)\.ts$/, '$1'), load] as const),
);

async function checkOf(name: string): Promise<ProgramCheck> {
  const load = byName.get(name);
  if (!load) throw new Error(`no check named ${name}`);
  return (await load()).default;
}

async function run(name: string, inputs: Record<string, string>): Promise<CheckReport> {
  const report: CheckReport = { facts: [], outputs: [], pdftotext: [], renders: [], same: {} };
  const ctx: CheckContext = {
    input(file) {
      const text = inputs[file];
      if (text === undefined) throw new Error(`input ${file} is not among the check's inputs`);
      return fromBase64(text);
    },
    expect(what, ok, detail) {
      report.facts.push({ what, ok, detail: detail === undefined ? undefined : JSON.stringify(detail)?.slice(0, 400) });
    },
    output(file, bytes, kind, expect = {}) {
      report.outputs.push({ name: file, kind, expect, base64: toBase64(bytes) });
    },
    matchesPdftotext(input, page, text, layout) {
      report.pdftotext.push({ input, page, text, layout });
    },
    matchesPdftoppm(input, page, scale, png) {
      report.renders.push({ input, page, scale, base64Png: toBase64(png) });
    },
    same(key, value) {
      report.same[key] = value;
    },
  };
  const errors: string[] = [];
  const onError = (event: ErrorEvent | PromiseRejectionEvent) => {
    errors.push(describeError('reason' in event ? event.reason : event.error ?? event.message));
  };
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onError);
  try {
    await (await checkOf(name)).run(ctx);
  } catch (error) {
    report.facts.push({ what: 'the check runs to its end', ok: false, detail: describeError(error) });
  } finally {
    window.removeEventListener('error', onError);
    window.removeEventListener('unhandledrejection', onError);
  }
  for (const error of errors) report.facts.push({ what: 'no uncaught page error', ok: false, detail: error });
  return report;
}

declare global {
  interface Window {
    __zarvoProbe?: {
      names(): string[];
      inputs(name: string): Promise<string[]>;
      run(name: string, inputs: Record<string, string>): Promise<CheckReport>;
      timeExtractText: typeof timeExtractText;
      textPhases: typeof textPhases;
      timeMerge: typeof timeMerge;
      timeMergeKept: typeof timeMergeKept;
      mergePhases: typeof mergePhases;
      timeCompress: typeof timeCompress;
      compressPhases: typeof compressPhases;
      timeOcr: typeof timeOcr;
      ocrPhases: typeof ocrPhases;
      ocrPreparation: typeof ocrPreparation;
      wasmFeatures: typeof wasmFeatures;
      pictureDrawVariants: typeof pictureDrawVariants;
      timeTiff: typeof timeTiff;
      tiffPhases: typeof tiffPhases;
      savePhases: typeof savePhases;
    };
  }
}

/**
 * Milliseconds `extractText` takes on the bytes (benchmarks, run by hand):
 * as the program extracts ("shared"), or with this many helper workers
 * whatever the page count (0: every page in the document's own worker).
 */
async function timeExtractText(base64: string, workers: 'shared' | number = 'shared'): Promise<{ ms: number; chars: number }> {
  const [{ openDocument, destroyDocument }, { extractText, workerHelpers }] = await Promise.all([
    import('../../src/services/pdfDocument'),
    import('../../src/services/extractText'),
  ]);
  const helpers = workers === 'shared' ? workerHelpers : { ...workerHelpers, count: () => workers };
  const bytes = fromBase64(base64);
  const start = performance.now();
  const doc = await openDocument(bytes);
  try {
    const text = await extractText(doc, undefined, undefined, helpers);
    return { ms: performance.now() - start, chars: text.length };
  } finally {
    await destroyDocument(doc);
  }
}

window.__zarvoProbe = {
  names: () => [...byName.keys()].sort(),
  inputs: async (name) => (await checkOf(name)).inputs ?? [],
  run,
  timeExtractText,
  textPhases,
  timeMerge,
  timeMergeKept,
  mergePhases,
  timeCompress,
  compressPhases,
  timeOcr,
  ocrPhases,
  ocrPreparation,
  wasmFeatures,
  pictureDrawVariants,
  timeTiff,
  tiffPhases,
  savePhases,
};
