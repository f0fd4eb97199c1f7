// The neural network runtime (WebAssembly, one thread: the web view has no
// shared memory; the bundler serves its module beside the check): a
// one-node model built here, run on four numbers.
import * as ort from 'onnxruntime-web/wasm';
import type { ProgramCheck } from '../checkKit';

// A few protocol-buffer writers, enough for a model description.
function varint(n: number): number[] {
  const out: number[] = [];
  while (n > 0x7f) {
    out.push((n & 0x7f) | 0x80);
    n >>>= 7;
  }
  out.push(n);
  return out;
}
const bytesField = (field: number, body: number[]) => [...varint((field << 3) | 2), ...varint(body.length), ...body];
const textField = (field: number, text: string) => bytesField(field, [...new TextEncoder().encode(text)]);
const numberField = (field: number, n: number) => [...varint(field << 3), ...varint(n)];

/** A float tensor of the shape, as a graph input or output. */
function valueInfo(name: string, shape: number[]): number[] {
  const dims = shape.flatMap((d) => bytesField(1, numberField(1, d)));
  const tensor = [...numberField(1, 1), ...bytesField(2, dims)];
  return [...textField(1, name), ...bytesField(2, bytesField(1, tensor))];
}

/** y = Relu(x) for x of shape [1, 4], opset 13. */
function reluModel(): Uint8Array {
  const node = [...textField(1, 'x'), ...textField(2, 'y'), ...textField(4, 'Relu')];
  const graph = [...bytesField(1, node), ...textField(2, 'relu'), ...bytesField(11, valueInfo('x', [1, 4])), ...bytesField(12, valueInfo('y', [1, 4]))];
  return new Uint8Array([...numberField(1, 8), ...bytesField(7, graph), ...bytesField(8, numberField(2, 13))]);
}

const check: ProgramCheck = {
  async run(ctx) {
    ort.env.wasm.numThreads = 1;
    const session = await ort.InferenceSession.create(reluModel(), { executionProviders: ['wasm'] });
    try {
      const x = new ort.Tensor('float32', Float32Array.from([-1, 2, -3, 4]), [1, 4]);
      const { y } = await session.run({ x });
      const values = [...(y.data as Float32Array)];
      ctx.expect('the model runs', JSON.stringify(values) === '[0,2,0,4]', values);
    } finally {
      await session.release();
    }
  },
};
export default check;
