// The page: the panel (panel.js) over the page's setting, the engine in an AudioWorklet
// (worklet.js) on the live context, the sources (the built-in material, a file, the input),
// the transport, and the offline render to a WAV download. The setting lives in the address and
// in localStorage (setting.js).
import { Panel } from './panel.js';
import { floatWav } from './wav.js';
import { defaultSetting, encodeSetting, decodeSetting } from './setting.js';
import { fileRate } from './sniff.js';

const storageKey = 'kalmoro.setting';
const $ = (id) => document.getElementById(id);
const say = (text) => { $('message').textContent = text; };

const page = {
  setting: null,
  panel: null,
  engine: null, // the compiled engine module
  context: null, // the live AudioContext, made at the first Play
  node: null,
  analyser: null,
  meter: null, // Float64Array over the worklet's shared meter, when the page is cross-origin isolated
  buffers: { demo: null, file: null },
  fileName: '',
  player: null, // what feeds the node now
  input: null, // the microphone's stream
  playing: false,
};

function startingSetting() {
  const fromAddress = location.hash.slice(1);
  if (fromAddress !== '') {
    const setting = decodeSetting(fromAddress);
    if (setting)
      return setting;
    say('This address holds no setting this page can read, so the defaults are loaded.');
    return defaultSetting();
  }
  let stored = null;
  try {
    stored = localStorage.getItem(storageKey);
  } catch { /* storage may be off */ }
  if (stored !== null) {
    const setting = decodeSetting(stored);
    if (setting)
      return setting;
    say('The setting kept from your last visit could not be read, so the defaults are loaded.');
  }
  return defaultSetting();
}

function keepSetting() {
  const text = encodeSetting(page.setting);
  history.replaceState(null, '', `#${text}`);
  try {
    localStorage.setItem(storageKey, text);
  } catch { /* storage may be off or full: the address still holds it */ }
}

// A value the panel, a preset or the page changed, as the engine's own double.
function setValue(id, value) {
  page.setting.values[id] = value;
  if (page.node)
    page.node.port.postMessage({ id, value });
}

const panelHost = {
  edited(id, value) {
    setValue(id, value);
    keepSetting();
    showPreset();
  },
  lookChanged(look) {
    if (look !== page.setting.look) {
      page.setting.look = look;
      keepSetting();
    }
  },
};

function showPreset() {
  const presets = page.presets;
  const k = presets.findIndex((p) => p.values.every((v, id) => Math.abs(v - page.setting.values[id]) <= 1e-5));
  $('preset').value = String(k);
}

function choosePreset(k) {
  page.presets[k].values.forEach((v, id) => {
    setValue(id, v);
    page.panel.setValue(id, v);
  });
  keepSetting();
}

// The built-in material, made by the demo module.
async function demoBuffer() {
  if (page.buffers.demo)
    return page.buffers.demo;
  const { instance } = await WebAssembly.instantiate(await (await fetch('demo.wasm')).arrayBuffer(), {});
  const d = instance.exports;
  d._initialize();
  const channels = d.channels();
  const buffer = new AudioBuffer({ numberOfChannels: channels, length: d.frames(), sampleRate: d.sampleRate() });
  const data = Array.from({ length: channels }, (_, c) => buffer.getChannelData(c));
  for (let at = 0, n; (n = d.read()) > 0; at += n) {
    const block = new Float32Array(d.memory.buffer, d.block(), n * channels);
    for (let i = 0; i < n; ++i)
      for (let c = 0; c < channels; ++c)
        data[c][at + i] = block[i * channels + c];
  }
  page.buffers.demo = buffer;
  return buffer;
}

function newNode(context, channels, meter) {
  return new AudioWorkletNode(context, 'kalmoro', {
    numberOfInputs: 1,
    numberOfOutputs: 1,
    outputChannelCount: [channels],
    channelCount: channels,
    channelCountMode: 'explicit',
    channelInterpretation: 'speakers',
    processorOptions: { module: page.engine, values: page.setting.values, meter },
  });
}

async function liveContext() {
  if (page.context)
    return page.context;
  const context = new AudioContext();
  await context.audioWorklet.addModule('worklet.js');
  const shared = self.crossOriginIsolated ? new SharedArrayBuffer(8) : null;
  page.meter = shared ? new Float64Array(shared) : null;
  page.node = newNode(context, 2, shared);
  page.analyser = new AnalyserNode(context, { fftSize: 2048 });
  page.node.connect(page.analyser).connect(context.destination);
  page.context = context;
  return context;
}

function stopPlayer() {
  if (page.player) {
    page.player.disconnect();
    if (page.player.stop)
      page.player.stop();
    page.player = null;
  }
  page.playing = false;
}

async function play() {
  const context = await liveContext();
  await context.resume();
  const source = $('source').value;
  let player;
  if (source === 'input') {
    try {
      page.input = page.input || await navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
      });
    } catch (error) {
      say(`The input could not be opened (${error.name}); the page plays what it played before.`);
      return;
    }
    player = new MediaStreamAudioSourceNode(context, { mediaStream: page.input });
  } else {
    const buffer = source === 'file' ? page.buffers.file : await demoBuffer();
    player = new AudioBufferSourceNode(context, { buffer, loop: $('loop').checked });
    player.onended = () => {
      if (page.player === player)
        page.playing = false;
    };
    player.start();
  }
  stopPlayer();
  player.connect(page.node);
  page.player = player;
  page.playing = true;
}

// A file picked or dropped: it becomes the source once it has decoded, and a file that does not
// leaves the source as it was, playing on.
async function takeFile(file) {
  const name = `"${file.name}"`;
  if (file.size === 0)
    return say(`${name} is empty.`);
  const bytes = await file.arrayBuffer();
  let buffer;
  try {
    const decoder = new OfflineAudioContext({ numberOfChannels: 1, length: 1, sampleRate: fileRate(bytes) });
    buffer = await decoder.decodeAudioData(bytes);
  } catch {
    return say(`${name} is not audio this browser can read (WAV, FLAC, Ogg or MP3).`);
  }
  if (buffer.length === 0)
    return say(`${name} holds no audio.`);
  if (buffer.numberOfChannels > 2)
    return say(`${name} has ${buffer.numberOfChannels} channels; only mono and stereo are taken.`);
  page.buffers.file = buffer;
  page.fileName = file.name;
  const option = $('source').querySelector('option[value=file]');
  option.disabled = false;
  option.textContent = `Your file: ${file.name}`;
  $('source').value = 'file';
  const seconds = Math.round(buffer.duration);
  say(`${name}: ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}, ` +
      `${buffer.numberOfChannels === 1 ? 'mono' : 'stereo'}, ${buffer.sampleRate} Hz.`);
  if (page.playing)
    await play();
}

// The whole buffer through the engine in an OfflineAudioContext at the buffer's own rate, with
// the page's values; `automate` may set the node's AudioParams first.
async function renderOffline(buffer, automate) {
  const context = new OfflineAudioContext({
    numberOfChannels: buffer.numberOfChannels, length: buffer.length, sampleRate: buffer.sampleRate,
  });
  await context.audioWorklet.addModule('worklet.js');
  const node = newNode(context, buffer.numberOfChannels, null);
  if (automate)
    automate(node.parameters);
  const source = new AudioBufferSourceNode(context, { buffer });
  source.connect(node).connect(context.destination);
  source.start(0);
  return context.startRendering();
}

async function currentBuffer() {
  return $('source').value === 'file' ? page.buffers.file : demoBuffer();
}

async function renderAndDownload() {
  if ($('source').value === 'input')
    return say('Choose the built-in material or a file to render.');
  say('Rendering…');
  const buffer = await currentBuffer();
  const rendered = await renderOffline(buffer);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([floatWav(rendered)], { type: 'audio/wav' }));
  link.download = `kalmoro-${$('source').value === 'file' ? page.fileName.replace(/\.[^.]*$/, '') : 'demo'}.wav`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  say(`Rendered ${link.download}.`);
}

function showLevel() {
  if (page.analyser) {
    const samples = new Float32Array(page.analyser.fftSize);
    page.analyser.getFloatTimeDomainData(samples);
    $('level').value = Math.min(samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0), 1);
  }
  if (page.meter)
    page.panel.setMeter(page.meter[0]);
}

async function main() {
  say('');
  if (!self.WebAssembly || !self.AudioWorkletNode || !self.OfflineAudioContext) {
    say('This browser cannot run Kalmoro: it needs WebAssembly and the Web Audio AudioWorklet.');
    return;
  }
  page.setting = startingSetting();
  page.engine = await WebAssembly.compile(await (await fetch('engine.wasm')).arrayBuffer());
  await Promise.all(['normal 10px "Liberation Sans"', 'bold 10px "Liberation Sans"', '10px "DejaVu Sans Mono"']
    .map((font) => document.fonts.load(font)));
  page.panel = await Panel.open($('panel'), $('room'), panelHost, page.setting);
  performance.mark('kalmoro-panel-drawn');
  page.presets = page.panel.presets();
  $('preset').append(new Option('Preset…', '-1'));
  page.presets.forEach((p, k) => $('preset').append(new Option(p.title.replace(/\s+/g, ' '), String(k))));
  showPreset();
  $('preset').addEventListener('change', () => {
    const k = Number($('preset').value);
    if (k >= 0)
      choosePreset(k);
  });

  $('play').addEventListener('click', () => play());
  $('stop').addEventListener('click', () => stopPlayer());
  $('loop').addEventListener('change', () => {
    if (page.player && 'loop' in page.player)
      page.player.loop = $('loop').checked;
  });
  $('source').addEventListener('change', () => page.playing && play());
  $('file').addEventListener('change', () => $('file').files[0] && takeFile($('file').files[0]));
  $('render').addEventListener('click', () => renderAndDownload());
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file)
      takeFile(file);
  });
  setInterval(showLevel, 50);

  // For the page's tests and `make demo`: renders of the current source as WAV bytes.
  self.kalmoro = {
    state: () => ({ look: page.panel.look(), values: [...page.setting.values], playing: page.playing,
                    meter: page.meter ? page.meter[0] : null, width: $('panel').width, height: $('panel').height }),
    // automation: [name, plain value, seconds, 'set' or 'ramp'] events on the node's AudioParams.
    render: async (automation) => {
      const rendered = await renderOffline(await currentBuffer(), automation && ((parameters) => {
        for (const [name, value, seconds, kind] of automation) {
          if (kind === 'ramp')
            parameters.get(name).linearRampToValueAtTime(value, seconds);
          else
            parameters.get(name).setValueAtTime(value, seconds);
        }
      }));
      const bytes = new Uint8Array(floatWav(rendered));
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    presets: () => page.presets,
    // Milliseconds the offline render of the current source takes, the WAV left out.
    timeRender: async () => {
      const buffer = await currentBuffer(), started = performance.now();
      await renderOffline(buffer);
      return performance.now() - started;
    },
    // The drawing operations the panel's canvas received (with ?record in the address).
    drawing: () => page.panel.backend.log,
  };
  document.body.dataset.ready = 'true';
}

main().catch((error) => say(`The page could not start: ${error.message}`));
