// The sample rate a file's header gives, so that it decodes at its own rate (decodeAudioData
// resamples to its context's): WAV, FLAC, Ogg Vorbis and Opus, MP3; 48000 for anything else.
const fallbackRate = 48000;
const mp3Rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };

export function fileRate(buffer) {
  const b = new Uint8Array(buffer);
  const v = new DataView(buffer);
  const text = (at, n) => String.fromCharCode(...b.subarray(at, at + n));
  const sensible = (rate) => (rate >= 3000 && rate <= 768000 ? rate : fallbackRate);
  if (text(0, 4) === 'RIFF' && text(8, 4) === 'WAVE') {
    for (let at = 12; at + 8 <= b.length; at += 8 + v.getUint32(at + 4, true) + (v.getUint32(at + 4, true) & 1)) {
      if (text(at, 4) === 'fmt ' && at + 16 <= b.length)
        return sensible(v.getUint32(at + 12, true));
    }
    return fallbackRate;
  }
  if (text(0, 4) === 'fLaC' && b.length >= 21)
    return sensible((b[18] << 12) | (b[19] << 4) | (b[20] >> 4));
  if (text(0, 4) === 'OggS' && b.length >= 28 + 16) {
    const start = 28;
    if (text(start + 1, 6) === 'vorbis')
      return sensible(v.getUint32(start + 12, true));
    if (text(start, 8) === 'OpusHead')
      return 48000; // Opus always decodes at 48 kHz
  }
  let at = 0;
  if (text(0, 3) === 'ID3' && b.length >= 10)
    at = 10 + ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]);
  for (; at + 3 < b.length && at < 1 << 16; ++at) {
    if (b[at] === 0xff && (b[at + 1] & 0xe0) === 0xe0) {
      const version = (b[at + 1] >> 3) & 3, index = (b[at + 2] >> 2) & 3;
      if (version !== 1 && index !== 3)
        return mp3Rates[version][index];
    }
  }
  return fallbackRate;
}
