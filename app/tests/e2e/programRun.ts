// The real program under a virtual display, driven by a Python script through
// the WebKit driver, when a test build of it and the driver are at hand.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { APP_DIR } from './harness';

export const PROGRAM = process.env.ZARVO_PROGRAM ?? path.join(APP_DIR, '../build/desktop/zarvo-pdf');
export const WEBDRIVER = '/usr/bin/WebKitWebDriver';
export const XVFB_RUN = '/usr/bin/xvfb-run';

/** Whether the test build of the program, the WebKit driver and xvfb-run are all installed. */
export const programReady = [PROGRAM, WEBDRIVER, XVFB_RUN].every((p) => existsSync(p));

export interface ProgramScriptOptions {
  /** The script's own arguments after --program and --driver. */
  args: string[];
  timeout: number;
  /** Options for xvfb-run before the command, e.g. a larger screen. */
  display?: string[];
}

/** Runs a script below tests/e2e against the program; answers what it printed. */
export function runProgramScript(script: string, { args, timeout, display = [] }: ProgramScriptOptions): string {
  const file = path.join(APP_DIR, 'tests/e2e', script);
  const command = ['-a', ...display, 'python3', file, '--program', PROGRAM, '--driver', WEBDRIVER, ...args];
  return execFileSync(XVFB_RUN, command, { encoding: 'utf8', timeout });
}
