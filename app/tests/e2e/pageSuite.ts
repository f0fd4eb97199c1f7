// The start-up most browser test files share: fixtures made, the built page
// served beside a fake shell, one Chromium for the file, and a fresh context
// per test closed after it.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { BrowserContext } from 'playwright-core';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import {
  launchBrowser,
  makeFixtures,
  openApp,
  startServer,
  type BrowserSession,
  type FakeShell,
  type OpenOptions,
  type TestServer,
} from './harness';

export interface PageSuiteOptions {
  /** Whether the generated fixtures are made first; default true. */
  fixtures?: boolean;
  /** Prefix of a fresh temporary folder made for the file's outputs. */
  scratch?: string;
  /** Writes the file's own inputs (into the scratch folder) before the server starts. */
  prepare?: (scratch: string) => Promise<void>;
  /** Whether the fake shell forgets its calls, files and handlers after each test; default true. */
  resetShell?: boolean;
}

export interface PageSuite {
  readonly server: TestServer;
  /** The server's fake shell. */
  readonly shell: FakeShell;
  readonly session: BrowserSession;
  /** The folder for outputs ('' when no prefix was given). */
  readonly scratch: string;
  /** The context of the page the running test opened, if any. */
  readonly context: BrowserContext | null;
  /** Opens the page in a fresh context that is closed after the test. */
  open(options: OpenOptions): ReturnType<typeof openApp>;
  /** Closes the page the running test opened, before the test ends. */
  closeContext(): Promise<void>;
  /** Waits for the one file saved through the shell and writes it into the scratch folder. */
  savedFile(): Promise<{ name: string; file: string }>;
}

/** Registers the file's hooks and answers the server, browser and scratch folder they set up. */
export function usePageSuite(options: PageSuiteOptions = {}): PageSuite {
  let server: TestServer | undefined;
  let session: BrowserSession | undefined;
  let scratch = '';
  let context: BrowserContext | null = null;

  beforeAll(async () => {
    if (options.fixtures ?? true) makeFixtures();
    if (options.scratch !== undefined) scratch = mkdtempSync(path.join(tmpdir(), options.scratch));
    await options.prepare?.(scratch);
    server = await startServer();
    session = await launchBrowser();
  });

  afterAll(async () => {
    await session?.close();
    await server?.close();
  });

  const closeContext = async () => {
    await context?.close();
    context = null;
  };

  afterEach(async () => {
    await closeContext();
    if (options.resetShell ?? true) server?.shell.reset();
  });

  return {
    get server() {
      return server!;
    },
    get shell() {
      return server!.shell;
    },
    get session() {
      return session!;
    },
    get scratch() {
      return scratch;
    },
    get context() {
      return context;
    },
    async open(openOptions) {
      const opened = await openApp(session!, server!, openOptions);
      context = opened.context;
      return opened;
    },
    closeContext,
    async savedFile() {
      const shell = server!.shell;
      await expect.poll(() => shell.saved.length, { timeout: 120_000 }).toBe(1);
      const saved = shell.saved[0];
      const file = path.join(scratch, `${Date.now()}-${saved.name}`);
      writeFileSync(file, saved.bytes);
      return { name: saved.name, file };
    },
  };
}
