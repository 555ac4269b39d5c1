// Writes params.js, the page's and the worklet's copy of the parameter table's rows, from the
// engine module itself: node params.mjs engine.wasm params.js
import { readFileSync, writeFileSync } from 'node:fs';

const [wasmPath, outPath] = process.argv.slice(2);
const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath));
const e = instance.exports;
e._initialize();
const text = (pointer) => {
  const bytes = new Uint8Array(e.memory.buffer, pointer);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
};
const params = [];
for (let id = 0; id < e.paramCount(); ++id) {
  params.push({
    id,
    name: text(e.paramName(id)),
    unit: text(e.paramUnit(id)),
    minValue: e.paramMin(id),
    maxValue: e.paramMax(id),
    steps: e.paramSteps(id),
    defaultNormalized: e.paramDefault(id),
    defaultPlain: e.toPlain(id, e.paramDefault(id)),
  });
}
writeFileSync(outPath, `// Written at build time from the engine module's parameter table (web/tools/params.mjs).\n` +
  `export const params = ${JSON.stringify(params, null, 2)};\n`);
