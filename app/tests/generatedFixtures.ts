// The fixtures that scripts/make-fixtures.mjs generates, for the unit and the
// browser tests alike: where they are, their bytes, and making them.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const APP_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const GENERATED_DIR = path.join(APP_DIR, 'tests/fixtures/generated');

export function generatedPath(name: string): string {
  return path.join(GENERATED_DIR, name);
}

export function fixtureBytes(name: string): Uint8Array<ArrayBuffer> {
  return new Uint8Array(readFileSync(generatedPath(name)));
}

/** Makes the fixtures that are missing, so that a test file also runs on its own. */
export function makeFixtures(): void {
  execFileSync('node', ['scripts/make-fixtures.mjs'], { cwd: APP_DIR, stdio: ['ignore', 'ignore', 'inherit'] });
}
