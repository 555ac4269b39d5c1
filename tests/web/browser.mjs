// What the page's tests share: the page's server and Debian's chromium, each started once and
// stopped by its PID, driven through playwright-core over the DevTools protocol; WAV files in
// and out; and a little test runner that prints "N passed, N failed".
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const chromiumFlags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0',
  // A microphone that plays a tone, granted without asking.
  '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'];

// Resolves with the first match of `pattern` in the child's output.
function waitForLine(child, stream, pattern) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`no ${pattern} from ${child.spawnfile}`)), 20000);
    child[stream].on('data', (chunk) => {
      text += chunk;
      const found = text.match(pattern);
      if (found) {
        clearTimeout(timer);
        resolve(found);
      }
    });
    child.on('exit', (code) => reject(new Error(`${child.spawnfile} ended (${code}) before ${pattern}`)));
  });
}

export async function startBrowser(pageFolder, port) {
  const server = spawn('python3', [new URL('../../web/serve.py', import.meta.url).pathname, pageFolder, String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await waitForLine(server, 'stdout', /http:\/\/127\.0\.0\.1:\d+\//);
  const profile = mkdtempSync(join(tmpdir(), 'kalmoro-chromium-'));
  const root = process.getuid && process.getuid() === 0;
  const browserProcess = spawn('/usr/bin/chromium',
    [...chromiumFlags, `--user-data-dir=${profile}`, ...(root ? ['--no-sandbox'] : []), 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const [, endpoint] = await waitForLine(browserProcess, 'stderr', /DevTools listening on (ws:\/\/\S+)/);
  const browser = await chromium.connectOverCDP(endpoint);
  const origin = `http://127.0.0.1:${port}/`;
  const requests = [];
  const stop = async () => {
    await browser.close().catch(() => {});
    for (const child of [browserProcess, server]) {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((resolve) => child.on('exit', resolve));
        process.kill(child.pid);
        await ended;
      }
    }
    // Chromium's helper processes may still be writing to the profile as it goes: retried.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  // A context per screen: its viewport and device pixel ratio; every request it makes is logged.
  const newPage = async (options = {}) => {
    const context = await browser.newContext({ viewport: { width: 932, height: 900 }, ...options });
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
    return page;
  };
  return { origin, newPage, requests, stop };
}

// Opens the page (address `path` after the origin) and waits until it has drawn its panel.
// A fresh document each time: a new address that differs only in its fragment would not load.
export async function openPage(page, origin, path = '') {
  await page.goto('about:blank');
  await page.goto(origin + path);
  await page.waitForFunction(() => document.body.dataset.ready === 'true', null, { timeout: 20000 });
}

// The samples of a 32-bit float WAV (or 16-bit PCM, read as float), interleaved, and its format.
export function readWav(bytes) {
  const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  let format = null;
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = v.getUint32(at + 4, true);
    if (text(at) === 'fmt ')
      format = { tag: v.getUint16(at + 8, true), channels: v.getUint16(at + 10, true), rate: v.getUint32(at + 12, true),
                 bits: v.getUint16(at + 22, true) };
    if (text(at) === 'data') {
      const data = new Uint8Array(bytes.subarray(at + 8, at + 8 + size)); // a copy: a Buffer may share its pool
      const samples = format.bits === 32 ? new Float32Array(data.buffer, 0, size / 4)
        : Float32Array.from(new Int16Array(data.buffer, 0, size / 2), (s) => s / 32768);
      return { ...format, samples };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error('no data chunk');
}

export function writeWav(channels, rate, samples, bits = 32) {
  const bytesPer = bits / 8, dataBytes = samples.length * bytesPer;
  const out = new Uint8Array(44 + dataBytes);
  const v = new DataView(out.buffer);
  const tag = (at, s) => [...s].forEach((ch, i) => v.setUint8(at + i, ch.charCodeAt(0)));
  tag(0, 'RIFF'); v.setUint32(4, 36 + dataBytes, true); tag(8, 'WAVE'); tag(12, 'fmt ');
  v.setUint32(16, 16, true); v.setUint16(20, bits === 32 ? 3 : 1, true); v.setUint16(22, channels, true);
  v.setUint32(24, rate, true); v.setUint32(28, rate * channels * bytesPer, true);
  v.setUint16(32, channels * bytesPer, true); v.setUint16(34, bits, true); tag(36, 'data'); v.setUint32(40, dataBytes, true);
  if (bits === 32)
    new Float32Array(out.buffer, 44).set(samples);
  else
    samples.forEach((s, i) => v.setInt16(44 + 2 * i, Math.round(Math.max(-1, Math.min(1, s)) * 32767), true));
  return out;
}

// Runs each test in turn and prints the tally; the exit code says whether all passed.
export async function run(tests) {
  let passed = 0, failed = 0;
  for (const [name, test] of tests) {
    const started = Date.now();
    try {
      await test();
      ++passed;
      console.log(`ok     ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      ++failed;
      console.log(`FAILED ${name}: ${error.stack || error}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0;
}

export function check(condition, message) {
  if (!condition)
    throw new Error(message);
}
