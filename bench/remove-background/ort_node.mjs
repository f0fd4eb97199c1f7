// The same model in onnxruntime's WebAssembly build under Node.js, on the
// CPU with one thread as in the program: session creation and one run on a
// 512 x 512 input. Prints {"createMs": …, "runMs": […]} on one line.
//   node ort_node.mjs MODEL [RUNS]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ort = await import(pathToFileURL(path.join(here, '../../app/node_modules/onnxruntime-web/dist/ort.wasm.min.mjs')).href);
const [model, runs = '2'] = process.argv.slice(2);
ort.env.wasm.numThreads = 1;
ort.env.logLevel = 'error';

let t = performance.now();
const session = await ort.InferenceSession.create(readFileSync(model), { executionProviders: ['wasm'] });
const createMs = performance.now() - t;
const input = new Float32Array(3 * 512 * 512);
for (let i = 0; i < input.length; i++) input[i] = Math.sin(i / 977) * 1.5;
const runMs = [];
for (let i = 0; i < Number(runs); i++) {
  t = performance.now();
  const out = await session.run({ [session.inputNames[0]]: new ort.Tensor('float32', input, [1, 3, 512, 512]) });
  runMs.push(performance.now() - t);
  out[session.outputNames.at(-1)].dispose?.();
}
await session.release();
console.log(JSON.stringify({ createMs, runMs }));
