// A 32-bit float WAV (WAVE_FORMAT_IEEE_FLOAT) of an AudioBuffer's channels, interleaved.
export function floatWav(buffer) {
  const channels = buffer.numberOfChannels, frames = buffer.length;
  const dataBytes = frames * channels * 4;
  const bytes = new ArrayBuffer(44 + dataBytes);
  const v = new DataView(bytes);
  const tag = (at, s) => [...s].forEach((ch, i) => v.setUint8(at + i, ch.charCodeAt(0)));
  tag(0, 'RIFF');
  v.setUint32(4, 36 + dataBytes, true);
  tag(8, 'WAVE');
  tag(12, 'fmt ');
  v.setUint32(16, 16, true);
  v.setUint16(20, 3, true); // IEEE float
  v.setUint16(22, channels, true);
  v.setUint32(24, buffer.sampleRate, true);
  v.setUint32(28, buffer.sampleRate * channels * 4, true);
  v.setUint16(32, channels * 4, true);
  v.setUint16(34, 32, true);
  tag(36, 'data');
  v.setUint32(40, dataBytes, true);
  const samples = new Float32Array(bytes, 44);
  for (let c = 0; c < channels; ++c) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < frames; ++i)
      samples[i * channels + c] = data[i];
  }
  return bytes;
}
