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
for (const [rate, channels] of [[44100, 2], [48000, 2], [48000, 1], [96000, 2]]) {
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
for (const key of ['44100-2', '48000-2', '48000-1', '96000-2']) {
  // At 96 kHz the defaults and Manual only: the presets are the same path at another setting.
  const cases = key === '96000-2' ? [settings[0], settings[6]] : settings;
  tests.push([`offline renders equal kalmoro-render bit for bit at ${key}`, async () => {
    for (const [name, values, args, preset] of cases) {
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
  const automation = [['Centre', 1000.1, 0], ['Resonance', 3.3, 0], ['Blend', 40, 0]];
  const want = nativeRender(inputs['48000-2'], automation.flatMap(([n, v]) => ['--set', `${n}=${v}`]), 'audioparams');
  const worst = compare(await pageRender(page, inputs['48000-2'], address(0, defaults), automation), want, 1e-6);
  console.log(`  AudioParam render: largest difference ${worst}`);
}]);

// Automation within a render quantum reaches the engine at its frame: nothing before it changes.
tests.push(['an AudioParam event in the middle of a quantum, and a ramp after it, change nothing before their frame', async () => {
  const at = 7 * 128 + 37; // frame 37 of the eighth quantum
  const path = address(0, withValue(withValue(defaults, 9, 0), 3, 1)); // Manual, all filtered
  const plain = await pageRender(page, inputs['48000-2'], path);
  const moved = await pageRender(page, inputs['48000-2'], path,
    [['Centre', 2000, at / 48000], ['Centre', 300, (at + 2000) / 48000, 'ramp']]);
  const first = moved.samples.findIndex((s, i) => s !== plain.samples[i]);
  check(first === 2 * at, `the first changed sample is ${first}, not ${2 * at} (frame ${at}, stereo)`);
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

// Root mean square difference of two PNG pictures of one size, over red, green and blue (0 to 255).
const rmse = (p, a, b) => p.evaluate(async ([first, second]) => {
  const pixels = async (base64) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height);
  };
  const [x, y] = [await pixels(first), await pixels(second)];
  if (x.width !== y.width || x.height !== y.height)
    return `${x.width} x ${x.height} against ${y.width} x ${y.height}`;
  let sum = 0;
  for (let i = 0; i < x.data.length; i += 4)
    for (let c = 0; c < 3; ++c)
      sum += (x.data[i + c] - y.data[i + c]) ** 2;
  return Math.sqrt(sum / (x.width * x.height * 3));
}, [a.toString('base64'), b.toString('base64')]);

// Canvas 2D and cairo place and hint text differently (a glyph a pixel over here and there), which
// gives 11 to 13; the page in another look than the cairo picture's gives 49. The drawing stream
// test above is the exact one.
const screenshotTolerance = 15;
tests.push([`a screenshot of the panel is within RMSE ${screenshotTolerance} of the cairo panel in each look`, async () => {
  const p = await panelPage(1);
  const figures = [];
  for (const look of [0, 1, 2]) {
    await openPage(p, origin, address(look, defaults));
    const shot = await p.locator('#panel').screenshot();
    const cairo = join(work, `cairo-${look}.png`);
    execFileSync(panelTool, ['--look', String(look), '--meter', '0.5', '--out', cairo]);
    const figure = await rmse(p, shot, readFileSync(cairo));
    check(typeof figure === 'number' && figure <= screenshotTolerance, `look ${look}: ${figure}`);
    figures.push(figure.toFixed(2));
  }
  console.log(`  RMSE against cairo by look: ${figures.join(', ')}`);
  await p.context().close();
}]);

// The panel's point (panel pixels) on the page, in CSS pixels.
async function onPanel(p, x, y) {
  const box = await p.locator('#panel').boundingBox();
  return [box.x + (x * box.width) / 900, box.y + (y * box.height) / 560];
}
const state = (p) => p.evaluate(() => self.kalmoro.state());
const until = (p, condition, what) => p.waitForFunction(condition, null, { timeout: 10000 })
  .catch(() => { throw new Error(`never: ${what}`); });

const manual = withValue(defaults, 9, 0); // the meter then shows Centre's position
let kept = null; // the setting the input tests leave, for the storage tests
tests.push(['real pointer input: a drag on Centre reaches the worklet, the wheel, a double click, a preset key, a look key, a resize', async () => {
  await openPage(page, origin, address(0, manual));
  await page.click('#play');
  await until(page, () => Math.abs(self.kalmoro.state().meter - 0.5) < 0.01, 'the worklet\'s meter at Centre 0.5');
  const [x, y] = await onPanel(page, 208, 279);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y - 60, { steps: 6 });
  await page.mouse.up();
  const dragged = (await state(page)).values[1];
  check(dragged > 0.55, `Centre at ${dragged} after the drag`);
  await until(page, `Math.abs(self.kalmoro.state().meter - ${dragged}) < 0.01`, `the worklet's meter at Centre ${dragged}`);
  await page.mouse.wheel(0, -100); // one notch away from the user, over Centre
  check((await state(page)).values[1] > dragged, 'the wheel did not raise Centre');
  await page.mouse.dblclick(x, y - 60);
  check((await state(page)).values[1] === 0.5, 'a double click did not set Centre back');

  const presets = await page.evaluate(() => self.kalmoro.presets());
  await page.mouse.click(...await onPanel(page, 446, 142));
  check(JSON.stringify((await state(page)).values) === JSON.stringify(presets[2].values), 'the third preset key set its preset');
  check(await page.inputValue('#preset') === '2', 'the preset list shows the third preset');
  await page.mouse.click(...await onPanel(page, 729, 58));
  check((await state(page)).look === 1, 'the look key chose VINTAGE');
  kept = await state(page);

  for (const [width, height] of [[640, 500], [1300, 1000], [2400, 1700], [932, 900]]) {
    await page.setViewportSize({ width, height });
    await until(page, `self.kalmoro.state().width <= ${width}`, `the panel within a ${width} wide window`);
    const { width: w, height: h } = await state(page);
    check(Math.abs(w * 560 - h * 900) <= 900 && w >= 450 && w <= 3600, `${w} x ${h} in a ${width} x ${height} window`);
  }
}]);

tests.push(['a one-finger drag turns a knob; the page\'s controls are reached by Tab and labelled', async () => {
  const p = await newPage({ hasTouch: true });
  await openPage(p, origin, address(0, defaults));
  const touch = await p.context().newCDPSession(p);
  const [x, y] = await onPanel(p, 324, 279); // Depth
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let d = 10; d <= 50; d += 10)
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - d }] });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const depth = (await state(p)).values[2];
  check(depth > 0.5, `Depth at ${depth} after the touch drag`);

  const reached = new Set();
  for (let i = 0; i < 12; ++i) {
    await p.keyboard.press('Tab');
    reached.add(await p.evaluate(() => {
      const e = document.activeElement;
      const name = e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent.trim());
      return name ? e.id : `${e.id} without a name`;
    }));
  }
  for (const id of ['source', 'file', 'play', 'stop', 'loop', 'render', 'preset'])
    check(reached.has(id), `Tab never reached a labelled #${id} (reached: ${[...reached].join(', ')})`);
  await p.context().close();
}]);

const sameSetting = (a, b) => a.look === b.look && JSON.stringify(a.values) === JSON.stringify(b.values);
tests.push(['the setting survives a reload and a visit without it in the address; a damaged address or store loads the defaults', async () => {
  await page.reload();
  await until(page, () => document.body.dataset.ready === 'true', 'the page ready');
  check(sameSetting(await state(page), kept), 'the address kept the setting');
  await openPage(page, origin);
  check(sameSetting(await state(page), kept), 'localStorage kept the setting');
  for (const damaged of [address(7, defaults), address(0, withValue(defaults, 8, 0.25)), '#kalmoro=2', '#%E0%A4%A']) {
    await openPage(page, origin, damaged);
    check(sameSetting(await state(page), { look: 0, values: defaults }), `${damaged} loads the defaults`);
    check((await page.textContent('#message')).includes('defaults'), `${damaged}: no message`);
  }
  await openPage(page, origin);
  check(sameSetting(await state(page), kept), 'a damaged address changed the stored setting');
  await page.evaluate(() => localStorage.setItem('kalmoro.setting', 'kalmoro=1&look=2&Rate=0.3'));
  await openPage(page, origin);
  check(sameSetting(await state(page), { look: 0, values: defaults }), 'a damaged stored setting loads the defaults');
  check((await page.textContent('#message')).includes('defaults'), 'a damaged stored setting: no message');
}]);

tests.push(['bad files are refused with a message while the source before plays on; a 10-minute file plays', async () => {
  await openPage(page, origin);
  await page.click('#play');
  await until(page, () => self.kalmoro.state().playing, 'playing');
  const silentWav = writeWav(2, 48000, new Float32Array(0));
  for (const [name, bytes, message] of [['notes.wav', Buffer.from('not audio at all'), /not audio/],
    ['empty.flac', Buffer.alloc(0), /is empty/], ['silent.wav', Buffer.from(silentWav), /not audio|no audio/]]) {
    await page.setInputFiles('#file', { name, mimeType: 'audio/wav', buffer: bytes });
    await until(page, `document.getElementById('message').textContent.includes(${JSON.stringify(name)})`, `a message for ${name}`);
    check(message.test(await page.textContent('#message')), `${name}: ${await page.textContent('#message')}`);
    check((await state(page)).playing && await page.inputValue('#source') === 'demo', `${name} stopped the demo`);
  }
  const long = writeWav(1, 8000, new Float32Array(8000 * 600).map((_, i) => Math.sin(i / 10) * 0.3), 16);
  await page.setInputFiles('#file', { name: 'long.wav', mimeType: 'audio/wav', buffer: Buffer.from(long) });
  await until(page, () => document.getElementById('message').textContent.includes('10:00'), 'the long file taken');
  check((await state(page)).playing && await page.inputValue('#source') === 'file', 'the long file plays');
  await page.click('#stop');
}]);

tests.push(['the input (a fake microphone) plays through the worklet', async () => {
  await openPage(page, origin, address(0, defaults));
  await page.selectOption('#source', 'input');
  await page.click('#play');
  await until(page, () => self.kalmoro.state().playing && document.getElementById('level').value > 0, 'the input heard');
  await page.click('#stop');
}]);

const ok = await run(tests);
await stop();
const foreign = requests.filter((url) => !url.startsWith(origin) && !url.startsWith('data:') && !url.startsWith('blob:'));
console.log(foreign.length === 0 ? `${requests.length} requests, all to ${origin}` : `requests elsewhere: ${foreign.join(' ')}`);
process.exit(ok && foreign.length === 0 ? 0 : 1);
