// The page's figures, in one run: node bench/web/web-bench.mjs NATIVE_BUILD PAGE_FOLDER
//  - the engine module in node (V8, as in Chromium) against the native engine
//    (kalmoro_engine_bench) on the same material, the demo, in the worklet's 128-frame quanta:
//    frames per second and the ratio of their times;
//  - in headless chromium: the whole OfflineAudioContext graph on the demo, what that gives per
//    render quantum as a share of a quantum's time at 48 kHz (the worklet's share of the budget,
//    with the graph's own work counted in), the time to the first drawn panel, and the size of
//    everything the page downloads, the demo module left out.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, startBrowser } from '../../tests/web/browser.mjs';

const [build, pageFolder] = process.argv.slice(2);
const quantum = 128, rounds = 30;
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function instance(name) {
  const { instance: i } = await WebAssembly.instantiate(readFileSync(join(pageFolder, name)), {});
  i.exports._initialize();
  return i.exports;
}

// The demo material, deinterleaved, as the page makes it.
const demo = await instance('demo.wasm');
const frames = demo.frames(), channels = [new Float32Array(frames), new Float32Array(frames)];
for (let at = 0, n; (n = demo.read()) > 0; at += n) {
  const block = new Float32Array(demo.memory.buffer, demo.block(), 2 * n);
  for (let i = 0; i < n; ++i) {
    channels[0][at + i] = block[2 * i];
    channels[1][at + i] = block[2 * i + 1];
  }
}

// The worklet's loop: the quantum copied in, processed, copied out.
async function wasmMs(lfo) {
  const e = await instance('engine.wasm');
  const load = new Float64Array(e.memory.buffer, e.loadBuffer(), 11);
  load[9] = lfo;
  e.start(48000);
  const ins = [0, 1].map((c) => new Float32Array(e.memory.buffer, e.inputBuffer(c), quantum));
  const outs = [0, 1].map((c) => new Float32Array(e.memory.buffer, e.outputBuffer(c), quantum));
  const out = [new Float32Array(quantum), new Float32Array(quantum)];
  const times = [];
  for (let r = 0; r < rounds; ++r) {
    const started = performance.now();
    for (let at = 0; at + quantum <= frames; at += quantum) {
      for (let c = 0; c < 2; ++c)
        ins[c].set(channels[c].subarray(at, at + quantum));
      e.process(2, 2, quantum);
      for (let c = 0; c < 2; ++c)
        out[c].set(outs[c]);
    }
    times.push(performance.now() - started);
  }
  return median(times);
}

const native = JSON.parse(execFileSync(join(build, 'bench/web/kalmoro_engine_bench'),
  ['--benchmark_format=json', '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true']).toString());
const nativeMs = (lfo) => native.benchmarks.find((b) => b.name === `engineQuanta/lfo:${lfo}_median`).real_time;
const seconds = frames / 48000;
for (const [lfo, name] of [[1, 'default (LFO)'], [0, 'Manual']]) {
  const w = await wasmMs(lfo), n = nativeMs(lfo);
  console.log(`engine, ${name}: wasm ${(frames / w / 1000).toFixed(1)} M frames/s, native ${(frames / n / 1000).toFixed(1)} M frames/s, ` +
    `wasm/native time ${(w / n).toFixed(2)}`);
}

const { origin, newPage, stop } = await startBrowser(pageFolder, 18731);
const page = await newPage();
const drawn = [];
for (let r = 0; r < 5; ++r) {
  await openPage(page, origin);
  drawn.push(await page.evaluate(() => performance.getEntriesByName('kalmoro-panel-drawn')[0].startTime));
}
const renders = [];
for (let r = 0; r < 7; ++r)
  renders.push(await page.evaluate(() => self.kalmoro.timeRender()));
await stop();
const graphMs = median(renders), quanta = Math.ceil(frames / quantum);
console.log(`OfflineAudioContext graph on the demo (${seconds} s): ${graphMs.toFixed(1)} ms, ${(frames / graphMs / 1000).toFixed(1)} M frames/s, ` +
  `${(seconds * 1000 / graphMs).toFixed(0)} x real time`);
console.log(`per render quantum: ${((graphMs / quanta) * 1000).toFixed(1)} us of ${((quantum / 48000) * 1e6).toFixed(1)} us at 48 kHz ` +
  `(${((graphMs / quanta / (quantum / 48)) * 100).toFixed(2)} % of the budget)`);
console.log(`first drawn panel: ${median(drawn).toFixed(0)} ms after the navigation started (median of 5, served from this machine)`);
const files = readdirSync(pageFolder).filter((f) => f !== 'demo.wasm');
const total = files.reduce((sum, f) => sum + statSync(join(pageFolder, f)).size, 0);
console.log(`download: ${(total / 1024).toFixed(0)} KiB in ${files.length} files without the demo module ` +
  `(${(statSync(join(pageFolder, 'demo.wasm')).size / 1024).toFixed(0)} KiB)`);
