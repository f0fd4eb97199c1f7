// Adds up the results of every suite and prints one closing line.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

const dir = process.argv[2] ?? 'build/reports';
let passed = 0;
let failed = 0;
let skipped = 0;
const failures = [];

for (const name of ['unit.json', 'e2e.json']) {
  const file = path.join(dir, name);
  if (!existsSync(file)) {
    console.log(`${name}: no report (the suite did not run)`);
    failed += 1;
    continue;
  }
  const r = JSON.parse(readFileSync(file, 'utf8'));
  passed += r.numPassedTests ?? 0;
  failed += (r.numFailedTests ?? 0) + (r.numRuntimeErrorTestSuites ?? 0);
  skipped += (r.numPendingTests ?? 0) + (r.numTodoTests ?? 0);
  for (const suite of r.testResults ?? []) {
    const file = path.relative(process.cwd(), suite.name ?? '');
    const failedTests = (suite.assertionResults ?? []).filter((a) => a.status === 'failed');
    for (const a of failedTests) failures.push(`${file}: ${a.fullName}`);
    if (suite.status === 'failed' && failedTests.length === 0) {
      failed += 1;
      failures.push(`${file}: ${(suite.message ?? 'the file did not run').split('\n')[0]}`);
    }
  }
}

const ctest = path.join(dir, 'ctest.txt');
if (existsSync(ctest)) {
  const text = readFileSync(ctest, 'utf8');
  const m = text.match(/(\d+)% tests passed, (\d+) tests? failed out of (\d+)/);
  // ctest lists the tests that failed and, apart, those that did not run:
  // a disabled test is counted as skipped, not as a failure.
  for (const line of text.split('\n')) {
    const f = line.match(/^\s*\d+ - (\S+) \(([^)]*)\)/);
    if (!f) continue;
    if (f[2] === 'Disabled') skipped += 1;
    else failures.push(`ctest: ${f[1]} (${f[2]})`);
  }
  if (m) {
    const total = Number(m[3]);
    const f = Number(m[2]);
    passed += total - f;
    failed += f;
  } else if (!/No tests were found/.test(text)) {
    failed += 1;
  }
}
if (existsSync(path.join(dir, 'typecheck.txt'))) {
  failed += 1;
  failures.push('type check');
}

if (failures.length > 0) {
  console.log('Failed:');
  for (const f of failures) console.log(`  ${f}`);
}

console.log(`Total: ${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed > 0 ? 1 : 0);
