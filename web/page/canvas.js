// The panel module's drawing operations as Canvas 2D calls (its side is web/WebCanvas.cpp).
// Target 0 is the page's panel canvas; layers are off-screen canvases of the same size. Shapes
// are drawn in panel pixels at the target's scale, shifted by half a panel pixel (the panel puts
// pixel centres on whole numbers, Canvas 2D on halves); images, layers, clips and text are
// placed in device pixels. With `record` on, every operation is also kept as a line of text
// (numbers as their float bit patterns), for the test that compares it with the native stream.

// The faces the panel asks for, by the fonts the page carries: Liberation Sans has Arial's
// metrics, DejaVu Sans Mono is the nearest look to Consolas.
const families = { Arial: '"Liberation Sans"', Consolas: '"DejaVu Sans Mono"' };

const bits = new DataView(new ArrayBuffer(4));
const hex = (x) => {
  bits.setFloat32(0, x);
  return bits.getUint32(0).toString(16);
};
const colour = (argb, alpha = true) =>
  `rgba(${(argb >>> 16) & 255},${(argb >>> 8) & 255},${argb & 255},${alpha ? (argb >>> 24) / 255 : 1})`;

export class CanvasBackend {
  constructor(panelCanvas) {
    this.targets = new Map([[0, { context: panelCanvas.getContext('2d'), scale: 1, layer: 0 }]]);
    this.images = new Map();
    this.nextHandle = 1;
    this.record = new URLSearchParams(location.search).has('record'); // for the tests
    this.log = [];
    this.memory = null; // the panel module's memory, set once it is instantiated
  }

  setFrameScale(scale) {
    this.targets.get(0).scale = scale;
  }

  keep(target, line) {
    if (this.record)
      this.log.push(`${this.targets.get(target).layer} ${line}`);
  }

  shape(target) {
    const t = this.targets.get(target);
    t.context.save();
    t.context.setTransform(t.scale, 0, 0, t.scale, 0.5 * t.scale, 0.5 * t.scale);
    t.context.beginPath();
    return t.context;
  }

  // An outline in panel pixels, butt-ended: `path` adds its shape to the target's path.
  stroke(target, c, width, path) {
    const g = this.shape(target);
    g.strokeStyle = colour(c);
    g.lineWidth = width;
    g.lineCap = 'butt';
    path(g);
    g.stroke();
    g.restore();
  }

  fillStyle(g, kind, c1, c2, x1, y1, x2, y2) {
    if (kind === 0)
      return colour(c1);
    const gradient = g.createLinearGradient(x1, y1, x2, y2);
    gradient.addColorStop(0, colour(c1));
    gradient.addColorStop(1, colour(c2));
    return gradient;
  }

  text(pointer, length) {
    const codes = new Uint32Array(this.memory.buffer, pointer, length);
    return String.fromCodePoint(...codes);
  }

  // The import object's "canvas" functions.
  imports() {
    return {
      fillRect: (t, x, y, w, h, kind, c1, c2, x1, y1, x2, y2) => {
        this.keep(t, `fillRect ${[x, y, w, h].map(hex)} ${kind} ${c1 >>> 0} ${c2 >>> 0} ${[x1, y1, x2, y2].map(hex)}`);
        const g = this.shape(t);
        g.fillStyle = this.fillStyle(g, kind, c1, c2, x1, y1, x2, y2);
        g.fillRect(x, y, w, h);
        g.restore();
      },
      fillEllipse: (t, x, y, w, h, kind, c1, c2, x1, y1, x2, y2) => {
        this.keep(t, `fillEllipse ${[x, y, w, h].map(hex)} ${kind} ${c1 >>> 0} ${c2 >>> 0} ${[x1, y1, x2, y2].map(hex)}`);
        const g = this.shape(t);
        g.fillStyle = this.fillStyle(g, kind, c1, c2, x1, y1, x2, y2);
        g.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
        g.fill();
        g.restore();
      },
      drawEllipse: (t, x, y, w, h, c, width) => {
        this.keep(t, `drawEllipse ${[x, y, w, h].map(hex)} ${c >>> 0} ${hex(width)}`);
        this.stroke(t, c, width, (g) => g.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI));
      },
      drawLine: (t, x1, y1, x2, y2, c, width) => {
        this.keep(t, `drawLine ${[x1, y1, x2, y2].map(hex)} ${c >>> 0} ${hex(width)}`);
        this.stroke(t, c, width, (g) => {
          g.moveTo(x1, y1);
          g.lineTo(x2, y2);
        });
      },
      drawArc: (t, x, y, w, h, start, sweep, c, width) => {
        this.keep(t, `drawArc ${[x, y, w, h, start, sweep].map(hex)} ${c >>> 0} ${hex(width)}`);
        const from = (start * Math.PI) / 180, to = ((start + sweep) * Math.PI) / 180;
        this.stroke(t, c, width, (g) => g.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, from, to, sweep < 0));
      },
      createImage: (pointer, w, h) => {
        const argb = new Uint32Array(this.memory.buffer, pointer, w * h);
        const rgba = new Uint8ClampedArray(w * h * 4);
        for (let i = 0; i < argb.length; ++i) {
          const p = argb[i];
          rgba[4 * i] = (p >>> 16) & 255;
          rgba[4 * i + 1] = (p >>> 8) & 255;
          rgba[4 * i + 2] = p & 255;
          rgba[4 * i + 3] = p >>> 24;
        }
        const picture = new OffscreenCanvas(w, h);
        picture.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
        const handle = this.nextHandle++;
        this.images.set(handle, { picture, w, h });
        return handle;
      },
      dropImage: (handle) => this.images.delete(handle),
      drawImage: (t, handle, x, y) => {
        const image = this.images.get(handle);
        this.keep(t, `drawImage ${image.w} ${image.h} ${x} ${y}`);
        const g = this.targets.get(t).context;
        g.save();
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.drawImage(image.picture, x, y);
        g.restore();
      },
      createLayer: (w, h, scale) => {
        const picture = new OffscreenCanvas(w, h);
        const handle = this.nextHandle++;
        this.targets.set(handle, { context: picture.getContext('2d'), scale, picture, layer: handle });
        return handle;
      },
      dropLayer: (handle) => this.targets.delete(handle),
      copyLayer: (t, handle, x, y, w, h) => {
        this.keep(t, `copyLayer ${handle} ${x} ${y} ${w} ${h}`);
        const g = this.targets.get(t).context;
        g.save();
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.beginPath();
        g.rect(x, y, w, h);
        g.clip();
        g.globalCompositeOperation = 'copy';
        g.drawImage(this.targets.get(handle).picture, 0, 0);
        g.restore();
      },
      // Placed as the native canvases place a line: its cell (ascent and descent, rounded)
      // centred in the box, the advance centred or flush left, whole device pixels, clipped.
      drawText: (t, textPointer, length, left, top, right, bottom, facePointer, faceLength, height, bold, c, centred) => {
        const text = this.text(textPointer, length), face = this.text(facePointer, faceLength);
        this.keep(t, `drawText ${JSON.stringify(text)} ${left} ${top} ${right} ${bottom} ${face} ${height} ${bold} ${c >>> 0} ${centred}`);
        const { context: g, scale } = this.targets.get(t);
        const d = (panel) => Math.round(panel * scale);
        const box = { left: d(left), top: d(top), right: d(right), bottom: d(bottom) };
        g.save();
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.beginPath();
        g.rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
        g.clip();
        g.font = `${bold ? 'bold ' : ''}${d(height)}px ${families[face] || face}`;
        g.textBaseline = 'alphabetic';
        const m = g.measureText(text);
        const ascent = Math.round(m.fontBoundingBoxAscent), descent = Math.round(m.fontBoundingBoxDescent);
        const y = box.top + Math.floor((box.bottom - box.top - (ascent + descent)) / 2) + ascent;
        let x = box.left;
        if (centred)
          x += Math.floor((box.right - box.left - Math.round(m.width)) / 2);
        g.fillStyle = colour(c, false);
        g.fillText(text, x, y);
        g.restore();
      },
      clip: (t, x, y, w, h) => {
        this.keep(t, `clip ${x} ${y} ${w} ${h}`);
        const g = this.targets.get(t).context;
        g.save();
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.beginPath();
        g.rect(x, y, w, h);
        g.clip();
      },
      unclip: (t) => {
        this.keep(t, 'unclip');
        this.targets.get(t).context.restore();
      },
    };
  }
}
