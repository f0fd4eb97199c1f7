// The real program under a virtual display, driven by a Python script through
// the WebKit driver. `make test` builds the program's test build and setup
// installs the rest, so a missing piece fails the test that needs it.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { APP_DIR } from './harness';

export const PROGRAM = process.env.ZARVO_PROGRAM ?? path.join(APP_DIR, '../build/desktop/zarvo-pdf');
export const WEBDRIVER = '/usr/bin/WebKitWebDriver';
export const XVFB_RUN = '/usr/bin/xvfb-run';

/** Throws, naming them, when the test build of the program, the WebKit driver or xvfb-run is missing. */
export function requireProgram(): void {
  const missing = [PROGRAM, WEBDRIVER, XVFB_RUN].filter((p) => !existsSync(p));
  if (missing.length) throw new Error(`the program cannot run: missing ${missing.join(', ')} (make build-test-desktop builds the program; scripts/setup installs the rest)`);
}

/**
 * Hang guards of a program script and of the test that runs it: each script
 * waits for the states it checks with guards of its own, and a script of a
 * minute on a quiet machine takes several on one loaded to four times its
 * cores.
 */
export const PROGRAM_SCRIPT_GUARD_MS = 900_000;
export const PROGRAM_TEST_GUARD_MS = PROGRAM_SCRIPT_GUARD_MS + 60_000;

export interface ProgramScriptOptions {
  /** The script's own arguments after --program and --driver. */
  args: string[];
  /** Hang guard of the script, PROGRAM_SCRIPT_GUARD_MS unless given. */
  timeout?: number;
  /** Options for xvfb-run before the command, e.g. a larger screen. */
  display?: string[];
}

/** Runs a script below tests/e2e against the program; answers what it printed. */
export function runProgramScript(script: string, { args, timeout = PROGRAM_SCRIPT_GUARD_MS, display = [] }: ProgramScriptOptions): string {
  requireProgram();
  const file = path.join(APP_DIR, 'tests/e2e', script);
  const command = ['-a', ...display, 'python3', file, '--program', PROGRAM, '--driver', WEBDRIVER, ...args];
  try {
    return execFileSync(XVFB_RUN, command, { encoding: 'utf8', timeout });
  } catch (error) {
    // A try that is retried and then passes shows no error of its own: what
    // the script printed is kept in the log for finding out why it failed.
    const { stdout, stderr } = error as { stdout?: string; stderr?: string };
    console.error(`${script} failed:\n${stdout ?? ''}${stderr ?? ''}`);
    throw error;
  }
}
