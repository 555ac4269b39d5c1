#!/usr/bin/env python3
"""32-bit and 64-bit float WAV files, as the tests compare renderings, standard library only.

  wav.py same-audio GOT WANT TOLERANCE
      two float WAV files hold the same channels and frames, sample for sample within
      TOLERANCE; otherwise says where they differ first and most, and exits 1
  wav.py same-bits GOT WANT
      two float WAV files hold the same samples bit for bit (headers aside: libsndfile stamps
      them with the time); otherwise says how many differ and by how much, and exits 1
"""

import struct
import sys

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


def read_float_wav(path):
    """The channels of a 32-bit or 64-bit float WAV file, each a list of samples."""
    channels, bits, samples = read_samples(path)
    size = bits // 8
    flat = struct.unpack(f"<{len(samples) // size}{'f' if bits == 32 else 'd'}", samples[: len(samples) // size * size])
    return [flat[c::channels] for c in range(channels)]


def read_samples(path):
    """A float WAV file's channel count, sample size in bits, and sample bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    channels = bits = tag = None
    samples = None
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at : at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8 : at + 8 + size]
        if chunk == b"fmt ":
            tag, channels = struct.unpack_from("<HH", body)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == WAVE_FORMAT_EXTENSIBLE:
                tag = struct.unpack_from("<H", body, 24)[0]  # the sub-format GUID's first field
        elif chunk == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits not in (32, 64) or samples is None:
        sys.exit(f"{path}: not 32-bit or 64-bit float samples (format {tag}, {bits} bits)")
    return channels, bits, samples


def differing_bits(got_path, want_path):
    """The samples, as pairs, whose bits differ between two float WAV files of the same shape
    (headers aside: libsndfile stamps them with the time); None for files of other shapes."""
    (got_channels, got_bits, got), (want_channels, want_bits, want) = read_samples(got_path), read_samples(want_path)
    if (got_channels, got_bits, len(got)) != (want_channels, want_bits, len(want)):
        return None
    if got == want:
        return []
    return [(x, y) for a, b in zip(read_float_wav(got_path), read_float_wav(want_path)) for x, y in zip(a, b)
            if struct.pack("<d", x) != struct.pack("<d", y)]


def same_bits(got_path, want_path):
    differing = differing_bits(got_path, want_path)
    if differing is None:
        print(f"{got_path} and {want_path} differ in channels, sample size or length")
        return 1
    if differing:
        print(f"{len(differing)} samples of {got_path} differ from {want_path} in their bits, by up to "
              f"{max(abs(x - y) for x, y in differing):.3g}")
        return 1
    return 0


def same_audio(got_path, want_path, tolerance):
    got, want = read_float_wav(got_path), read_float_wav(want_path)
    if len(got) != len(want):
        print(f"{got_path} has {len(got)} channels, {want_path} {len(want)}")
        return 1
    if any(len(g) != len(w) for g, w in zip(got, want)):
        print(f"{got_path} has {len(got[0])} frames, {want_path} {len(want[0])}")
        return 1
    if max(abs(s) for channel in want for s in channel) < 1e-3:
        print(f"{want_path} is (near) silent: nothing to compare")
        return 1
    first = worst = None
    count = 0
    for c, (g, w) in enumerate(zip(got, want)):
        for n, (a, b) in enumerate(zip(g, w)):
            difference = abs(a - b)
            if difference > tolerance:
                count += 1
                first = first or (c, n, a, b)
                if not worst or difference > abs(worst[2] - worst[3]):
                    worst = (c, n, a, b)
    if not count:
        return 0
    print(f"{count} samples differ by more than {tolerance}")
    for what, (c, n, a, b) in (("first", first), ("largest", worst)):
        print(f"  {what}: channel {c} frame {n}: {a:.9g} in {got_path}, {b:.9g} in {want_path}")
    return 1


def main(args):
    if len(args) == 4 and args[0] == "same-audio":
        return same_audio(args[1], args[2], float(args[3]))
    if len(args) == 3 and args[0] == "same-bits":
        return same_bits(args[1], args[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
