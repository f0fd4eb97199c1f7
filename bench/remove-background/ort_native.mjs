// The model in the native runtime (onnxruntime-node, CPU, one thread), the
// reference of the background-removal measures. Its packages are pinned in
// node/package.json beside this file (`npm ci --ignore-scripts` there).
//
//   node ort_native.mjs iou MODEL FOLDER NAME...
//       For each NAME: FOLDER/NAME.rgba (512 x 512 RGBA bytes, the picture as
//       the model sees it) and FOLDER/NAME.truth (512 x 512 gray bytes, the
//       true mask); prints {"iou": [...], "runMs": [...]}: the intersection
//       over union of the model's mask (a score >= 0 is inside, as alpha >= 128
//       in the program) with the true one.
//   node ort_native.mjs use MODEL PICTURE OUT [USES]
//       What the program does with a picture, in the native runtime and image
//       library: session creation, then per use decode, squeeze to 512 x 512,
//       run, mask, stretch the mask to the picture's size as its alpha, encode
//       the PNG and write it. Prints {"createMs": …, "useMs": [...], "phases": {...}}.
import { writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, 'node', 'package.json'));
const ort = require('onnxruntime-node');

const SIDE = 512;
const MEAN = [0.485, 0.456, 0.406];
const STD = [0.229, 0.224, 0.225];
const OPTIONS = { executionProviders: ['cpu'], intraOpNumThreads: 1, interOpNumThreads: 1, executionMode: 'sequential' };

function inputTensor(rgba) {
  const plane = SIDE * SIDE;
  const out = new Float32Array(3 * plane);
  for (let p = 0; p < plane; p++) {
    for (let c = 0; c < 3; c++) out[c * plane + p] = (rgba[p * 4 + c] / 255 - MEAN[c]) / STD[c];
  }
  return new ort.Tensor('float32', out, [1, 3, SIDE, SIDE]);
}

async function scores(session, rgba) {
  const outputs = await session.run({ [session.inputNames[0]]: inputTensor(rgba) });
  const output = outputs[session.outputNames.at(-1)];
  const data = output.data;
  output.dispose?.();
  return data;
}

async function iou(model, folder, names) {
  const session = await ort.InferenceSession.create(model, OPTIONS);
  const result = { iou: [], runMs: [] };
  for (const name of names) {
    const rgba = readFileSync(path.join(folder, `${name}.rgba`));
    const truth = readFileSync(path.join(folder, `${name}.truth`));
    const started = performance.now();
    const values = await scores(session, rgba);
    result.runMs.push(performance.now() - started);
    let both = 0;
    let either = 0;
    for (let p = 0; p < values.length; p++) {
      const inside = values[p] >= 0;
      const known = truth[p] >= 128;
      if (inside && known) both++;
      if (inside || known) either++;
    }
    result.iou.push(either ? both / either : 0);
  }
  await session.release();
  return result;
}

async function use(model, picture, out, uses) {
  const sharp = require('sharp');
  sharp.concurrency(1);
  let t = performance.now();
  const session = await ort.InferenceSession.create(model, OPTIONS);
  const createMs = performance.now() - t;
  const useMs = [];
  const phases = { decode: [], run: [], mask: [], encode: [] };
  for (let i = 0; i < uses; i++) {
    const started = performance.now();
    t = started;
    const image = sharp(readFileSync(picture)).ensureAlpha();
    const { data: pixels, info } = await image.clone().raw().toBuffer({ resolveWithObject: true });
    const small = await sharp(pixels, { raw: info }).resize(SIDE, SIDE, { fit: 'fill' }).raw().toBuffer();
    phases.decode.push(performance.now() - t);
    t = performance.now();
    const values = await scores(session, small);
    phases.run.push(performance.now() - t);
    t = performance.now();
    const mask = Buffer.alloc(SIDE * SIDE);
    for (let p = 0; p < values.length; p++) mask[p] = Math.floor(255 / (1 + Math.exp(-values[p])) + 0.5);
    // The library gives a stretched one-channel picture back as three
    // channels unless told to keep the one.
    const { data: alpha, info: stretched } = await sharp(mask, { raw: { width: SIDE, height: SIDE, channels: 1 } })
      .resize(info.width, info.height, { fit: 'fill' })
      .extractChannel(0)
      .raw()
      .toBuffer({ resolveWithObject: true });
    if (stretched.channels !== 1 || alpha.length !== info.width * info.height) {
      throw new Error(`the stretched mask has ${stretched.channels} channels, ${alpha.length} bytes`);
    }
    for (let p = 0; p < alpha.length; p++) pixels[p * 4 + 3] = Math.round((pixels[p * 4 + 3] * alpha[p]) / 255);
    phases.mask.push(performance.now() - t);
    t = performance.now();
    const png = await sharp(pixels, { raw: info }).png().toBuffer();
    writeFileSync(out, png);
    phases.encode.push(performance.now() - t);
    useMs.push(performance.now() - started);
  }
  await session.release();
  return { createMs, useMs, phases };
}

const [mode, model, ...rest] = process.argv.slice(2);
let result;
if (mode === 'iou') result = await iou(model, rest[0], rest.slice(1));
else if (mode === 'use') result = await use(model, rest[0], rest[1], Number(rest[2] ?? 2));
else throw new Error('usage: ort_native.mjs iou MODEL FOLDER NAME... | use MODEL PICTURE OUT [USES]');
console.log(JSON.stringify(result));
