// The engine in the audio thread: one instance of the engine module per node, 128-frame render
// quanta in, the engine's output out. Values come as the engine's own doubles in messages from
// the page, and as AudioParams (automation) in the table's plain units, float as Web Audio
// carries them; whichever changed last holds, at its frame. The meter goes back through shared
// memory, so the audio thread posts nothing, and nothing here allocates once running.
import { params } from './params.js';

const quantum = 128;
const noChannels = [];

class KalmoroProcessor extends AudioWorkletProcessor {
  static get parameterDescriptors() {
    return params.map((p) => ({
      name: p.name,
      minValue: p.minValue,
      maxValue: p.maxValue,
      defaultValue: p.defaultPlain,
      automationRate: 'a-rate',
    }));
  }

  // processorOptions: module (the compiled engine module), values (eleven normalized doubles
  // to start from), meter (a SharedArrayBuffer of one double, or none).
  constructor(options) {
    super();
    const { module, values, meter } = options.processorOptions;
    this.engine = new WebAssembly.Instance(module, {}).exports;
    this.engine._initialize();
    const memory = this.engine.memory.buffer;
    this.inputs = [0, 1].map((c) => new Float32Array(memory, this.engine.inputBuffer(c), quantum));
    this.outputs = [0, 1].map((c) => new Float32Array(memory, this.engine.outputBuffer(c), quantum));
    this.startValues = new Float64Array(memory, this.engine.loadBuffer(), params.length);
    this.startValues.set(values);
    this.meter = meter ? new Float64Array(meter) : null;
    // What each AudioParam last read, so that only its changes reach the engine.
    this.lastParam = new Float32Array(params.map((p) => p.defaultPlain));
    // The newest value from messages for each parameter, applied at the next quantum.
    this.pendingValue = new Float64Array(params.length);
    this.pending = new Uint8Array(params.length);
    this.started = false;
    this.port.onmessage = (event) => {
      const { id, value } = event.data;
      if (Number.isInteger(id) && id >= 0 && id < params.length && typeof value === 'number') {
        this.pendingValue[id] = value;
        this.pending[id] = 1;
      }
    };
  }

  // The first quantum starts the engine at the context's rate from the values it was given,
  // with any AudioParam already moved from its default standing over them, so no value glides
  // in from somewhere else.
  start(parameters) {
    for (let id = 0; id < params.length; ++id) {
      const value = parameters[params[id].name][0];
      if (value !== this.lastParam[id]) {
        this.startValues[id] = this.engine.toNormalized(id, value);
        this.lastParam[id] = value;
      }
    }
    this.engine.start(sampleRate);
    this.started = true;
  }

  process(inputs, outputs, parameters) {
    if (!this.started)
      this.start(parameters);
    for (let id = 0; id < params.length; ++id) {
      if (this.pending[id]) {
        this.engine.addPoint(0, id, this.pendingValue[id]);
        this.pending[id] = 0;
      }
      const values = parameters[params[id].name];
      let last = this.lastParam[id];
      for (let frame = 0; frame < values.length; ++frame) {
        if (values[frame] !== last) {
          last = values[frame];
          this.engine.addPoint(frame, id, this.engine.toNormalized(id, last));
        }
      }
      this.lastParam[id] = last;
    }

    const input = inputs[0] || noChannels;
    const output = outputs[0];
    const frames = output.length > 0 ? output[0].length : quantum;
    const inCount = Math.min(input.length, 2);
    for (let c = 0; c < inCount; ++c)
      this.inputs[c].set(input[c]);
    const outCount = Math.min(output.length, 2);
    const meter = this.engine.process(inCount, outCount, frames);
    for (let c = 0; c < outCount; ++c) {
      if (frames === quantum)
        output[c].set(this.outputs[c]);
      else
        output[c].set(this.outputs[c].subarray(0, frames)); // a quantum of another length: never in today's browsers
    }
    if (this.meter)
      this.meter[0] = meter;
    return true;
  }
}

registerProcessor('kalmoro', KalmoroProcessor);
