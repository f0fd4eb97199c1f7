// A tiny segmentation model for tests, written as ONNX protobuf by hand: the
// input "input" float32 [1, 3, 512, 512] goes through one 1x1 convolution
// with known weights into the score grid "mask" [1, 1, 512, 512], listed as
// the graph's last output; a first output "inverse" (the negated scores)
// stands before it, so that taking the wrong output shows.
//
// With the screen's normalisation, red scores about +44 (alpha 255), blue
// about -44 (alpha 0) and grey 128 a small positive score under 0.0157, whose
// alpha is 128.
//
//   node scripts/tiny-segmentation-model.mjs out.onnx
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const MEAN = [0.485, 0.456, 0.406];
const STD = [0.229, 0.224, 0.225];

/** Weights of red, green, blue, and the bias that gives grey 128 the score `GREY_SCORE`. */
export const WEIGHTS = [10, 0, -10];
export const GREY_SCORE = 0.008;
const greyInput = MEAN.map((mean, c) => (128 / 255 - mean) / STD[c]);
export const BIAS = GREY_SCORE - WEIGHTS.reduce((sum, w, c) => sum + w * greyInput[c], 0);

function varint(value) {
  const out = [];
  let v = BigInt(value);
  do {
    let byte = Number(v & 0x7fn);
    v >>= 7n;
    if (v > 0n) byte |= 0x80;
    out.push(byte);
  } while (v > 0n);
  return out;
}

const key = (field, wire) => varint((field << 3) | wire);
const intField = (field, value) => [...key(field, 0), ...varint(value)];
function bytesField(field, bytes) {
  const data = typeof bytes === 'string' ? [...Buffer.from(bytes, 'utf8')] : [...bytes];
  return [...key(field, 2), ...varint(data.length), ...data];
}
const message = (field, parts) => bytesField(field, parts.flat());

const FLOAT = 1;

function floatTensor(name, dims, values) {
  const raw = Buffer.alloc(values.length * 4);
  values.forEach((v, k) => raw.writeFloatLE(v, k * 4));
  return [...dims.map((d) => intField(1, d)).flat(), ...intField(2, FLOAT), ...bytesField(8, name), ...bytesField(9, raw)];
}

function valueInfo(name, dims) {
  const shape = dims.map((d) => message(1, [intField(1, d)]));
  const tensorType = [...intField(1, FLOAT), ...message(2, shape)];
  return [...bytesField(1, name), ...message(2, [message(1, [tensorType])])];
}

function node(op, inputs, outputs, name) {
  return [...inputs.map((i) => bytesField(1, i)).flat(), ...outputs.map((o) => bytesField(2, o)).flat(), ...bytesField(3, name), ...bytesField(4, op)];
}

export function tinySegmentationModel() {
  const graph = [
    message(1, [node('Conv', ['input', 'weight', 'bias'], ['mask'], 'score')]),
    message(1, [node('Neg', ['mask'], ['inverse'], 'invert')]),
    bytesField(2, 'tiny-segmentation'),
    message(5, [floatTensor('weight', [1, 3, 1, 1], WEIGHTS)]),
    message(5, [floatTensor('bias', [1], [BIAS])]),
    message(11, [valueInfo('input', [1, 3, 512, 512])]),
    message(12, [valueInfo('inverse', [1, 1, 512, 512])]),
    message(12, [valueInfo('mask', [1, 1, 512, 512])]),
  ];
  const model = [
    ...intField(1, 8), // IR version
    ...bytesField(2, 'zarvo-tests'),
    ...message(7, graph),
    ...message(8, [bytesField(1, ''), intField(2, 13)]),
  ];
  return Uint8Array.from(model);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: node scripts/tiny-segmentation-model.mjs out.onnx');
    process.exit(2);
  }
  writeFileSync(out, tinySegmentationModel());
}
