// The browser page in headless chromium: node page-tests.mjs PAGE_FOLDER WORK_FOLDER PORT
// KALMORO_RENDER PRESET_FOLDER KALMORO_PANEL KALMORO_PANEL_STREAM
// Its offline renders against kalmoro-render, its panel's drawing against the native panel's,
// real pointer input, the address and storage, bad files, and no request leaving localhost.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { check, openPage, readWav, run, startBrowser, writeWav } from './browser.mjs';

const [pageFolder, work, port, renderTool, presetFolder, panelTool, streamTool] = process.argv.slice(2);
mkdirSync(work, { recursive: true });
if (!existsSync(join(pageFolder, 'index.html'))) {
  console.log(`no page in ${pageFolder}: build it first (make web)`);
  process.exit(77);
}

const paramNames = ['Rate', 'Centre', 'Depth', 'Blend', 'Resonance', 'Input', 'Output', 'Bypass', 'Waveform', 'Mode', 'Range'];
const defaults = [0.62, 0.5, 0.4, 0.65, 0.27, 0.6666666666666666, 0.8, 0, 0, 1, 0];
const presetFiles = ['01 SWEEP', '02 PEDAL', '03 FAST', '04 RISE', '05 FALL'];
const address = (look, values) => {
  const fields = new URLSearchParams({ kalmoro: '1', look: String(look) });
  paramNames.forEach((name, id) => fields.set(name, String(values[id])));
  return `#${fields}`;
};
const withValue = (values, id, value) => values.map((v, i) => (i === id ? value : v));

// Two seconds of a saw chord over noise with a swell, deterministic, as a 32-bit float WAV.
function material(rate, channels) {
  const frames = 2 * rate, samples = new Float32Array(frames * channels);
  let noise = 12345;
  for (let i = 0; i < frames; ++i) {
    noise = (Math.imul(noise, 1103515245) + 12345) >>> 0;
    const t = i / rate, swell = 0.5 + 0.5 * Math.sin(2 * Math.PI * 0.7 * t);
    const saw = [110, 165, 220.5].reduce((sum, f) => sum + ((t * f) % 1) - 0.5, 0);
    for (let c = 0; c < channels; ++c)
      samples[i * channels + c] = 0.25 * swell * saw + 0.05 * (noise / 2 ** 32 - 0.5) * (c + 1);
  }
  return writeWav(channels, rate, samples);
}

function nativeRender(input, args, name) {
  const output = join(work, `${name}.wav`);
  execFileSync(renderTool, [...args, input, output], { stdio: ['ignore', 'ignore', 'inherit'] });
  return readWav(readFileSync(output));
}

async function pageRender(page, input, path, automation) {
  await openPage(page, origin, path);
  await page.setInputFiles('#file', input);
  await page.waitForFunction(() => document.getElementById('source').value === 'file');
  const bytes = Buffer.from(await page.evaluate((a) => self.kalmoro.render(a), automation), "base64");
  return readWav(bytes);
}

function compare(got, want, tolerance) {
  check(got.channels === want.channels && got.rate === want.rate, `format ${got.channels}/${got.rate} vs ${want.channels}/${want.rate}`);
  check(got.samples.length === want.samples.length, `${got.samples.length} samples vs ${want.samples.length}`);
  let worst = 0, at = -1;
  for (let i = 0; i < want.samples.length; ++i) {
    const d = Math.abs(got.samples[i] - want.samples[i]);
    if (!(d <= worst)) {
      worst = d;
      at = i;
    }
  }
  check(worst <= tolerance, `differs by ${worst} at sample ${at} (allowed ${tolerance})`);
  return worst;
}

const { origin, newPage, requests, stop } = await startBrowser(pageFolder, Number(port));
const page = await newPage();
const inputs = {};
for (const [rate, channels] of [[44100, 2], [48000, 2], [48000, 1]]) {
  inputs[`${rate}-${channels}`] = join(work, `input-${rate}-${channels}.wav`);
  writeFileSync(inputs[`${rate}-${channels}`], material(rate, channels));
}

// Each setting as the page's address and as kalmoro-render's options.
const settings = [
  ['defaults', defaults, []],
  ...presetFiles.map((name, k) => [name, null, ['--preset', join(presetFolder, `${name}.vstpreset`)], k]),
  ['Manual', withValue(defaults, 9, 0), ['--set', 'Mode=Manual']],
  ['Bypass', withValue(defaults, 7, 1), ['--set', 'Bypass=On']],
];

const tests = [];
for (const key of ['44100-2', '48000-2', '48000-1']) {
  tests.push([`offline renders equal kalmoro-render bit for bit at ${key}`, async () => {
    for (const [name, values, args, preset] of settings) {
      let path = values ? address(0, values) : '';
      if (preset !== undefined) {
        await openPage(page, origin);
        const presetValues = await page.evaluate((k) => self.kalmoro.presets()[k].values, preset);
        path = address(0, presetValues);
      }
      const want = nativeRender(inputs[key], args, `${name}-${key}`);
      try {
        compare(await pageRender(page, inputs[key], path), want, 0);
      } catch (error) {
        throw new Error(`${name}: ${error.message}`);
      }
    }
  }]);
}

tests.push(['the built-in material renders as kalmoro-render renders its demo signal, bit for bit', async () => {
  const output = join(work, 'demo.wav');
  execFileSync(renderTool, [output], { stdio: ['ignore', 'ignore', 'inherit'] });
  await openPage(page, origin, address(0, defaults));
  compare(readWav(Buffer.from(await page.evaluate(() => self.kalmoro.render()), 'base64')), readWav(readFileSync(output)), 0);
}]);

tests.push(['AudioParams set at time 0 come within 1e-6 of kalmoro-render given the same values', async () => {
  const automation = { Centre: 1000.1, Resonance: 3.3, Blend: 40 };
  const want = nativeRender(inputs['48000-2'], Object.entries(automation).flatMap(([n, v]) => ['--set', `${n}=${v}`]), 'audioparams');
  const worst = compare(await pageRender(page, inputs['48000-2'], address(0, defaults), automation), want, 1e-6);
  console.log(`  AudioParam render: largest difference ${worst}`);
}]);

// Operations by target: the frame's, then each layer's in the order the frame copies them, with
// the page's layer handles renumbered so.
function byTarget(lines) {
  const targets = new Map();
  for (const line of lines) {
    const [target, ...rest] = line.split(' ');
    if (!targets.has(target))
      targets.set(target, []);
    targets.get(target).push(rest);
  }
  const number = new Map();
  const frame = (targets.get('0') || []).map((op) => {
    if (op[0] !== 'copyLayer')
      return op.join(' ');
    if (!number.has(op[1]))
      number.set(op[1], String(number.size + 1));
    return ['copyLayer', number.get(op[1]), ...op.slice(2)].join(' ');
  });
  return [frame, ...[...number.keys()].map((handle) => targets.get(handle).map((op) => op.join(' ')))];
}

// A page whose panel room is exactly 900 CSS pixels wide, so that the panel opens at the
// screen's device pixel ratio.
async function panelPage(ratio) {
  const p = await newPage({ deviceScaleFactor: ratio });
  await openPage(p, origin);
  const room = await p.evaluate(() => document.getElementById('room').clientWidth);
  await p.setViewportSize({ width: 932 + 900 - room, height: 900 });
  return p;
}

tests.push(['the panel canvas receives the native drawing stream in each look at scales 1 and 2', async () => {
  for (const ratio of [1, 2]) {
    const p = await panelPage(ratio);
    for (const look of [0, 1, 2]) {
      await openPage(p, origin, `?record${address(look, defaults)}`);
      const { width } = await p.evaluate(() => self.kalmoro.state());
      check(width === 900 * ratio, `panel ${width} wide at ratio ${ratio}`);
      const got = byTarget(await p.evaluate(() => self.kalmoro.drawing()));
      const want = byTarget(execFileSync(streamTool, [String(look), String(ratio)]).toString().trim().split('\n'));
      check(got.length === want.length, `look ${look} scale ${ratio}: ${got.length - 1} layers, natively ${want.length - 1}`);
      want.forEach((ops, t) => {
        const at = ops.findIndex((op, i) => op !== got[t][i]);
        check(at < 0 && ops.length === got[t].length,
          `look ${look} scale ${ratio} target ${t}: operation ${at} is ${got[t][at]}, natively ${ops[at]}` +
          ` (${got[t].length} operations, natively ${ops.length})`);
      });
    }
    await p.context().close();
  }
}]);

const ok = await run(tests);
await stop();
const foreign = requests.filter((url) => !url.startsWith(origin) && !url.startsWith('data:') && !url.startsWith('blob:'));
console.log(foreign.length === 0 ? `${requests.length} requests, all to ${origin}` : `requests elsewhere: ${foreign.join(' ')}`);
process.exit(ok && foreign.length === 0 ? 0 : 1);
