// The page's window for the panel module (web/PanelModule.cpp), as PanelWindow is a plug-in
// host's: it sizes the canvas to the room the page gives it, at the screen's device pixel ratio,
// turns pointer events (drag, wheel, double-click, a one-finger touch drag) into the panel's
// input calls in device pixels, renders on a repaint request and on the repaint tick, and tells
// the page about edits and look or size changes.
import { CanvasBackend } from './canvas.js';

const repaintPeriodMs = 100; // PanelWindow::repaintPeriodMs
const wheelPixelsPerNotch = 100; // a browser's DOM_DELTA_PIXEL for one notch

export class Panel {
  // host: { edited(id, value), lookChanged(look) }. The size follows the page, so the page keeps
  // only the look.
  // setting: { look, values } to open at.
  static async open(canvas, room, host, setting) {
    const backend = new CanvasBackend(canvas);
    const panel = new Panel(canvas, room, host, backend);
    const bytes = await (await fetch('panel.wasm')).arrayBuffer();
    const { instance } = await WebAssembly.instantiate(bytes, {
      canvas: backend.imports(),
      page: panel.imports(),
      wasi_snapshot_preview1: { proc_exit: () => { throw new Error('the panel module stopped'); } },
    });
    panel.module = instance.exports;
    backend.memory = instance.exports.memory;
    panel.module._initialize();
    if (!panel.module.open(setting.look, 1.0))
      throw new Error('the panel did not open');
    setting.values.forEach((v, id) => panel.module.setValue(id, v));
    panel.listen();
    panel.fit();
    panel.render();
    return panel;
  }

  constructor(canvas, room, host, backend) {
    this.canvas = canvas;
    this.room = room;
    this.host = host;
    this.backend = backend;
    this.paintDue = false;
    this.pointer = null; // the pointer that drags
  }

  imports() {
    return {
      edit: (what, id, value) => {
        if (what === 1)
          this.host.edited(id, value);
      },
      lookOrSizeChanged: () => this.host.lookChanged(this.module.look()),
      captureMouse: () => {},
      requestPaint: () => this.requestPaint(),
      resize: (width, height, scale) => {
        const ratio = this.ratio();
        this.canvas.width = width;
        this.canvas.height = height;
        this.canvas.style.width = `${width / ratio}px`;
        this.canvas.style.height = `${height / ratio}px`;
        this.backend.setFrameScale(scale);
      },
    };
  }

  requestPaint() {
    if (!this.paintDue) {
      this.paintDue = true;
      requestAnimationFrame(() => this.render());
    }
  }

  // The screen's device pixels per CSS pixel, as the panel takes a content scale (1 to 4).
  ratio() {
    return Math.min(Math.max(window.devicePixelRatio || 1, 1), 4);
  }

  // The panel at the largest size of its shape the room holds, from half its size to four times.
  fit() {
    const ratio = this.ratio();
    this.module.setContentScale(ratio);
    const width = Math.floor(this.room.clientWidth * ratio);
    const height = Math.floor(Math.max(window.innerHeight - this.room.getBoundingClientRect().top - 8, 1) * ratio);
    this.module.takeSize(width, height);
  }

  render() {
    this.paintDue = false;
    this.module.render();
  }

  devicePosition(event) {
    const box = this.canvas.getBoundingClientRect();
    const ratio = this.canvas.width / box.width;
    return [Math.floor((event.clientX - box.left) * ratio), Math.floor((event.clientY - box.top) * ratio)];
  }

  listen() {
    const c = this.canvas;
    c.style.touchAction = 'none'; // a finger on the panel turns knobs, not the page
    c.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || this.pointer !== null || !event.isPrimary)
        return;
      event.preventDefault();
      this.pointer = event.pointerId;
      c.setPointerCapture(event.pointerId);
      const [x, y] = this.devicePosition(event);
      this.module.press(x, y, event.timeStamp);
    });
    c.addEventListener('pointermove', (event) => {
      if (event.pointerId !== this.pointer)
        return;
      this.module.move(this.devicePosition(event)[1], event.shiftKey ? 1 : 0);
    });
    const end = (event) => {
      if (event.pointerId !== this.pointer)
        return;
      this.pointer = null;
      if (event.type === 'pointercancel' || event.type === 'lostpointercapture')
        this.module.captureLost();
      else
        this.module.release();
    };
    c.addEventListener('pointerup', end);
    c.addEventListener('pointercancel', end);
    c.addEventListener('lostpointercapture', end);
    c.addEventListener('wheel', (event) => {
      event.preventDefault();
      const [x, y] = this.devicePosition(event);
      const lines = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? event.deltaY / 3 : event.deltaY / wheelPixelsPerNotch;
      this.module.wheel(x, y, -lines);
    }, { passive: false });
    c.addEventListener('contextmenu', (event) => event.preventDefault());
    window.addEventListener('resize', () => this.fit());
    setInterval(() => {
      if (this.module.tick())
        this.render();
    }, repaintPeriodMs);
  }

  // The page's copy of the values (normalized), shown at the next frame.
  setValue(id, value) {
    this.module.setValue(id, value);
    this.requestPaint();
  }
  value(id) { return this.module.value(id); }
  setMeter(meter) { this.module.setMeter(meter); }
  look() { return this.module.look(); }
  zoom() { return this.module.zoom(); }
  show(look, zoom) { this.module.show(look, zoom); }
  presets() {
    const titles = [];
    for (let k = 0; k < this.module.presetCount(); ++k) {
      const words = new Uint32Array(this.module.memory.buffer, this.module.presetTitle(k));
      const title = String.fromCodePoint(...words.subarray(0, words.indexOf(0)));
      titles.push({ title, values: Array.from({ length: 11 }, (_, id) => this.module.presetValue(k, id)) });
    }
    return titles;
  }
}
