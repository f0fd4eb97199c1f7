// Runs page-side services in headless Chromium: a Vite development server
// over app/ (modules served from source, public/ at the root) with the
// page's content security policy, and a blank page on that origin from
// which a test imports modules ("/src/services/...").
import type { Page } from 'playwright-core';
import { startDevServer } from '../devServer';
import { launchBrowser, type BrowserSession } from '../harness';

export const CSP = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "worker-src 'self' blob:",
  "connect-src 'self' blob: data:",
  "img-src 'self' blob: data:",
  "style-src 'self' 'unsafe-inline'",
  "font-src 'self' data:",
  "object-src 'none'",
].join('; ');

export interface WorkerRecord {
  started: string[];
  terminated: number;
  actions: Record<string, number>;
  /** What each new OCR engine was handed from earlier runs. */
  warmStarts: { module: boolean; trained: string[] }[];
}

export interface ServicesPage {
  page: Page;
  /** Console errors and warnings, page errors. */
  messages: string[];
  /** Workers the page started and ended, and the library's requests to them by action. */
  workers(): Promise<WorkerRecord>;
  close(): Promise<void>;
}

/** `include`: libraries the test's modules import beyond the PDF ones. */
export async function openServicesPage(include: string[] = []): Promise<ServicesPage> {
  const server = await startDevServer({
    headers: { 'Content-Security-Policy': CSP },
    include: ['pdfjs-dist', 'pdf-lib', '@pdf-lib/fontkit', '@neslinesli93/qpdf-wasm', 'fflate', 'pptxgenjs', '@e965/xlsx', ...include],
  });
  const session: BrowserSession = await launchBrowser();
  const context = await session.browser.newContext({ locale: 'en-US' });
  await context.addInitScript(() => {
    localStorage.setItem('zarvo-lang', 'en');
    // Workers started and ended, and the documents the library asked its
    // workers to open ("GetDocRequest") and to end ("Terminate").
    const record = {
      started: [] as string[],
      terminated: 0,
      actions: {} as Record<string, number>,
      warmStarts: [] as { module: boolean; trained: string[] }[],
    };
    (window as unknown as { __workers: typeof record }).__workers = record;
    const Native = window.Worker;
    class CountedWorker extends Native {
      constructor(url: string | URL, options?: WorkerOptions) {
        super(url, options);
        record.started.push(String(url));
      }
      postMessage(message: unknown, transfer?: unknown): void {
        const action = (message as { action?: unknown } | null)?.action;
        if (typeof action === 'string') record.actions[action] = (record.actions[action] ?? 0) + 1;
        const warm = (message as { warmStart?: { compiled: { module: unknown } | null; trained: object } } | null)?.warmStart;
        if (warm) record.warmStarts.push({ module: warm.compiled?.module instanceof WebAssembly.Module, trained: Object.keys(warm.trained) });
        super.postMessage(message, transfer as Transferable[]);
      }
      terminate(): void {
        record.terminated++;
        super.terminate();
      }
    }
    window.Worker = CountedWorker;
  });
  const page = await context.newPage();
  const messages: string[] = [];
  page.on('pageerror', (e) => messages.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') messages.push(m.text());
  });
  await page.goto(server.blankPage);
  return {
    page,
    messages,
    workers: () => page.evaluate(() => (window as unknown as { __workers: WorkerRecord }).__workers),
    close: async () => {
      await session.close();
      await server.close();
    },
  };
}

export const FIXTURES_URL = '/tests/fixtures/generated/';
export { GENERATED_DIR } from '../harness';
