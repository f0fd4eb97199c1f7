// Every test run gets one scratch folder of its own under the system's
// temporary folder. Test helpers, browsers and office converters make their
// files through os.tmpdir(), which follows TMPDIR, so pointing TMPDIR here
// before the test files load keeps them all in one place, and the whole folder
// goes when the run ends, whatever the tests left behind.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export default function setup(): () => void {
  const previous = process.env.TMPDIR;
  const root = mkdtempSync(path.join(os.tmpdir(), 'zarvo-tests-'));
  process.env.TMPDIR = root;
  return () => {
    if (previous === undefined) delete process.env.TMPDIR;
    else process.env.TMPDIR = previous;
    rmSync(root, { recursive: true, force: true });
  };
}
