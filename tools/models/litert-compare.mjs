// Checks our runtime against real TensorFlow Lite (LiteRT, wasm + XNNPACK) on one model and input.
// Needs Node 20 and `npm install @litertjs/core` in a folder given as LITERT_DIR.
//   LITERT_DIR=/tmp/litert node litert-compare.mjs <ekyc-tflite-run> <model.tflite> [lo hi]
// The input is pseudo-random, uniform in [lo, hi] (default -1 1), the same for both runtimes.
import {createRequire} from 'node:module';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

const [runner, modelPath, lo = '-1', hi = '1'] = process.argv.slice(2);
if (!runner || !modelPath || !process.env.LITERT_DIR) {
  console.error('usage: LITERT_DIR=<dir with @litertjs/core> node litert-compare.mjs <ekyc-tflite-run> <model> [lo hi]');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(process.env.LITERT_DIR), 'package.json'));
const corePath = require.resolve('@litertjs/core');
const wasmDir = path.join(path.dirname(corePath), '..', 'wasm');

// The package is written for browsers and workers; these stand in for what it looks for.
globalThis.self = globalThis;
if (!globalThis.navigator) globalThis.navigator = {gpu: {requestAdapter: async () => null}}; // no WebGPU here
globalThis.require = require;
globalThis.__dirname = wasmDir;
globalThis.importScripts = (file) => vm.runInThisContext(fs.readFileSync(file, 'utf8'), {filename: file});
const {loadLiteRt, loadAndCompile, Tensor} = await import(corePath);

const silence = console.log; // LiteRT logs its set-up on stdout
console.log = () => {};
await loadLiteRt(wasmDir + '/');
const model = await loadAndCompile(new Uint8Array(fs.readFileSync(modelPath)), {accelerator: 'wasm'});
console.log = silence;

const shape = Array.from(model.getInputDetails()[0].shape);
const count = shape.reduce((a, b) => a * b, 1);
const input = new Float32Array(count);
let seed = 12345;
for (let i = 0; i < count; ++i) {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  input[i] = Number(lo) + (Number(hi) - Number(lo)) * (seed / 4294967296);
}
const inputFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'litert-')), 'input.f32');
fs.writeFileSync(inputFile, Buffer.from(input.buffer));

// Ours: the runner prints "output <i> <name> <shape>", then the values on one line.
const lines = execFileSync(runner, ['--raw', modelPath, inputFile], {encoding: 'utf8'}).split('\n');
const ours = [];
lines.forEach((line, i) => {
  if (line.startsWith('output ')) ours.push(lines[i + 1].trim().split(/\s+/).map(Number));
});

const outputs = await model.run(new Tensor(input, shape));
let worst = 0;
outputs.forEach((tensor, i) => {
  const theirs = tensor.toTypedArray();
  let maxDiff = 0, maxValue = 0;
  theirs.forEach((v, k) => {
    maxDiff = Math.max(maxDiff, Math.abs(v - ours[i][k]));
    maxValue = Math.max(maxValue, Math.abs(v));
  });
  worst = Math.max(worst, maxDiff / Math.max(maxValue, 1e-6));
  console.log(`output ${i}: ${theirs.length} values, max |difference| ${maxDiff.toExponential(2)}, max |value| ${maxValue.toFixed(3)}`);
});

const times = [];
for (let r = 0; r < 50; ++r) {
  const start = process.hrtime.bigint();
  const result = await model.run(new Tensor(input, shape));
  result.forEach((t) => t.toTypedArray());
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
console.log(`LiteRT wasm run: median ${times[25].toFixed(2)} ms`);
process.exit(worst < 1e-4 ? 0 : 1);
