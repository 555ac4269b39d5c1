#!/usr/bin/env python3
"""Kalmoro.lv2 in real LV2 hosts and tools, nothing of them written here (standard library only).

  hosts.py valid BUNDLE
      sord_validate finds no error in the bundle's Turtle against the LV2 specifications' own
      data (Debian's lv2-dev, in /usr/lib/lv2)
  hosts.py render BUNDLE KALMORO_RENDER WORK
      lilv's lv2apply (one frame per run) and lv2file (blocks of 1, 64 and 4096, and each preset)
      render the same input as kalmoro-render through the VST 3 bundle, at the same setting
  hosts.py across BUNDLE REFERENCE LV2APPLY WORK
      the bundle of a cross build in LV2APPLY, that architecture's lv2apply (run under emulation),
      renders bit for bit what the native REFERENCE bundle renders in the native lv2apply, for
      the same input and port values: both plug-ins, at the defaults, Manual, Saw down x10 and
      bypassed
  hosts.py jalv BUNDLE WORK
      jalv, on a dummy JACK server of its own, runs the plug-in, loads each preset by its URI
      and reports the preset's values, but not the meter, which is not for generic views

Every file, log and rendering is left in WORK for a look after a failure. Exit code 0 when every
check passes; otherwise each failure is printed.
"""

import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wav import differing_bits, read_float_wav  # noqa: E402

STEREO = "http://kalmoro-dsp.example/lv2/kalmoro"
MONO = "http://kalmoro-dsp.example/lv2/kalmoro-mono"
SPEC_BUNDLES = "/usr/lib/lv2"

# The ports' symbols and the VST 3 parameter each is: the enabled port is Bypass inverted.
PARAMETERS = {
    "rate": "Rate",
    "centre": "Centre",
    "depth": "Depth",
    "blend": "Blend",
    "resonance": "Resonance",
    "input": "Input",
    "output": "Output",
    "enabled": "Bypass",
    "waveform": "Waveform",
    "mode": "Mode",
    "range": "Range",
}

# Settings as port values; the ports not named keep their defaults.
SETTINGS = {
    "defaults": {},
    "manual": {"mode": 0, "centre": 1000, "resonance": 5},
    "saw-down-x10": {"waveform": 2, "range": 1, "depth": 3},
    "bypassed": {"enabled": 0},
    "saw-up": {"waveform": 1},
    "range-x10": {"range": 1},
}

failures = []


def fail(what):
    print("FAIL: " + what)
    failures.append(what)


def exact_float(value):
    """The double a float port holds for `value`, written out so that it reads back exactly."""
    return repr(struct.unpack("<f", struct.pack("<f", float(value)))[0])


def turtle(bundle, name):
    with open(os.path.join(bundle, name), encoding="utf-8") as f:
        return f.read()


def control_ports(bundle):
    """Each input control port's default and scale points (value -> label), as the bundle
    declares them (both plug-ins alike)."""
    defaults, positions = {}, {}
    for port in re.split(r"lv2:port \[|\] , \[", turtle(bundle, "kalmoro.ttl")):
        symbol, default = re.search(r'lv2:symbol "(\w+)"', port), re.search(r"lv2:default ([-\d.]+)", port)
        if symbol and default and symbol.group(1) in PARAMETERS:
            defaults[symbol.group(1)] = float(default.group(1))
            points = re.findall(r'rdfs:label "([^"]+)" ; rdf:value (\d+)', port)
            positions[symbol.group(1)] = {int(v): label for label, v in points}
    missing = set(PARAMETERS) - set(defaults)
    if missing:
        sys.exit(f"kalmoro.ttl declares no default for {sorted(missing)}")
    return defaults, positions


def preset_values(bundle, plugin):
    """The presets of a plug-in: URI -> {symbol: value}."""
    presets = {}
    for uri, body in re.findall(r"<(" + re.escape(plugin) + r"/presets/[^>]+)>(.*?) \.\n", turtle(bundle, "presets.ttl"), re.S):
        presets[uri] = {s: float(v) for s, v in re.findall(r'lv2:symbol "(\w+)" ; pset:value ([-\d.]+)', body)}
    return presets


def run(command, log, **kwargs):
    with open(log, "w") as out:
        return subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, **kwargs).returncode


def largest_difference(got_path, want_path):
    got, want = read_float_wav(got_path), read_float_wav(want_path)
    if len(got) != len(want) or any(len(g) != len(w) for g, w in zip(got, want)):
        return None
    return max(abs(a - b) for g, w in zip(got, want) for a, b in zip(g, w))


def compare(case, got, want, tolerance):
    if want is None:
        return None
    difference = largest_difference(got, want)
    if difference is None:
        fail(f"{case}: {got} and {want} differ in shape")
    elif difference > tolerance:
        fail(f"{case}: {got} differs from {want} by up to {difference:.3g}")
    return difference


def valid(bundle):
    # The specifications as Debian's lv2-dev installs them, and no plug-in's data beside them (the
    # native architecture's package: a cross build's may be installed beside it).
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    listed = subprocess.run(["dpkg", "-L", "lv2-dev:" + native], capture_output=True, text=True, check=True).stdout
    specs = [path for path in listed.splitlines() if path.startswith(SPEC_BUNDLES + "/") and path.endswith(".ttl")]
    ours = [os.path.join(bundle, f) for f in sorted(os.listdir(bundle)) if f.endswith(".ttl")]
    result = subprocess.run(["sord_validate", *specs, *ours], capture_output=True, text=True)
    summary = (result.stdout + result.stderr).strip().splitlines()
    if result.returncode != 0 or not summary or not re.match(r"Found 0 errors", summary[-1]):
        fail("sord_validate: " + "\n".join(summary[-20:]))
    else:
        print(summary[-1])


def lv2_path(bundle, work):
    """A folder with only this bundle in it, for LV2_PATH, and the specifications' own."""
    folder = os.path.join(work, "lv2")
    os.makedirs(folder, exist_ok=True)
    link = os.path.join(folder, "Kalmoro.lv2")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(bundle), link)
    return folder + ":" + SPEC_BUNDLES


def render(bundle, kalmoro_render, work):
    env = dict(os.environ, LV2_PATH=lv2_path(bundle, work))
    defaults, positions = control_ports(bundle)
    # The built-in demo signal, bypassed: kalmoro-render's own dry input, 6 s of stereo.
    dry = os.path.join(work, "input.wav")
    if run([kalmoro_render, "--set", "Bypass=On", dry], os.path.join(work, "input.log")) != 0:
        return fail("kalmoro-render cannot write the input")

    def vst3(name, ports, exact):
        """kalmoro-render at the ports' setting: with exact, every parameter at the very value its
        float port holds (so both formats work with the same normalized values); otherwise only
        the ports set, the others at the VST 3 defaults."""
        out = os.path.join(work, f"vst3-{name}.wav")
        args = []
        for symbol, parameter in PARAMETERS.items():
            if symbol not in ports and not exact:
                continue
            value = ports.get(symbol, defaults[symbol])
            if symbol == "enabled":
                args += ["--set", "Bypass=" + ("Off" if value > 0 else "On")]
            elif positions[symbol]:
                args += ["--set", f"{parameter}={positions[symbol][round(value)]}"]
            else:
                args += ["--set", f"{parameter}={exact_float(value)}"]
        if run([kalmoro_render, *args, dry, out], out + ".log") != 0:
            fail(f"{name}: kalmoro-render refuses {args} (see {out}.log)")
            return None
        return out

    for name, ports in SETTINGS.items():
        got = os.path.join(work, f"lv2apply-{name}.wav")
        controls = [arg for symbol, value in ports.items() for arg in ("-c", symbol, str(value))]
        if run(["lv2apply", "-i", dry, "-o", got, *controls, STEREO], got + ".log", env=env) != 0:
            fail(f"{name}: lv2apply failed (see {got}.log)")
            continue
        if compare(f"lv2apply {name}", got, vst3(name + "-exact", ports, True), 0.0) == 0.0:
            print(f"{name}: lv2apply gives kalmoro-render's output bit for bit at the ports' own values")
        # At the VST 3 defaults, the float ports' defaults are the only difference; an LFO's rate
        # a float apart drifts in phase over the seconds rendered.
        difference = compare(f"lv2apply {name} at the VST 3 defaults", got, vst3(name, ports, False), 1e-3)
        if difference is not None:
            print(f"{name}: at the VST 3 defaults, the largest difference is {difference:.3g}")

    # lv2file at other block lengths gives lv2apply's output, since a change takes effect at a
    # block's start and none comes in between.
    for block in (1, 64, 4096):
        got = os.path.join(work, f"lv2file-{block}.wav")
        ports = SETTINGS["saw-down-x10"]
        params = [f"--parameters={symbol}:{value}" for symbol, value in ports.items()]
        if run(["lv2file", "-i", dry, "-o", got, f"--blocksize={block}", *params, STEREO], got + ".log", env=env) != 0:
            fail(f"lv2file --blocksize={block} failed (see {got}.log)")
            continue
        compare(f"lv2file blocks of {block}", got, os.path.join(work, "lv2apply-saw-down-x10.wav"), 0.0)

    # Each preset, loaded by lv2file by its label, gives the output of its values set by hand.
    labels = dict(re.findall(r"<([^>]+)>\s+a pset:Preset ;\s+lv2:appliesTo <" + re.escape(STEREO) + r"> ;\s+rdfs:label \"([^\"]+)\"",
                             turtle(bundle, "presets.ttl")))
    for uri, values in preset_values(bundle, STEREO).items():
        slug = uri.rsplit("/", 1)[1]
        by_preset = os.path.join(work, f"lv2file-preset-{slug}.wav")
        by_hand = os.path.join(work, f"lv2file-by-hand-{slug}.wav")
        params = [f"--parameters={symbol}:{value}" for symbol, value in values.items()]
        if (run(["lv2file", "-i", dry, "-o", by_preset, f"--preset={labels[uri]}", STEREO], by_preset + ".log", env=env) != 0
                or run(["lv2file", "-i", dry, "-o", by_hand, *params, STEREO], by_hand + ".log", env=env) != 0):
            fail(f"lv2file cannot render preset {labels[uri]} (see {by_preset}.log)")
            continue
        compare(f"preset {labels[uri]}", by_preset, by_hand, 0.0)


def across(bundle, reference, lv2apply, work):
    # Two seconds of two sweeping tones: emulation runs many times slower than the native code.
    stereo, mono = os.path.join(work, "stereo.wav"), os.path.join(work, "mono.wav")
    if (run(["sox", "-n", "-r", "48000", "-c", "2", "-e", "floating-point", "-b", "32", stereo,
             "synth", "2", "sine", "200-4000", "sine", "300-2000"], stereo + ".log") != 0
            or run(["sox", stereo, mono, "remix", "1"], mono + ".log") != 0):
        return fail("sox cannot make the input")
    hosts = {"native": ("lv2apply", lv2_path(reference, os.path.join(work, "native"))),
             "target": (lv2apply, lv2_path(bundle, os.path.join(work, "target")))}
    for name in ("defaults", "manual", "saw-down-x10", "bypassed"):
        controls = [arg for symbol, value in SETTINGS[name].items() for arg in ("-c", symbol, str(value))]
        for uri, dry in ((STEREO, stereo), (MONO, mono)):
            case = name + ("-mono" if uri == MONO else "")
            outputs = []
            for which, (host, path) in hosts.items():
                out = os.path.join(work, f"{case}-{which}.wav")
                if run([host, "-i", dry, "-o", out, *controls, uri], out + ".log", env=dict(os.environ, LV2_PATH=path)) != 0:
                    fail(f"{case}: {host} failed (see {out}.log)")
                    break
                outputs.append(out)
            if len(outputs) < 2:
                continue
            differing = differing_bits(*outputs)
            if differing is None:
                fail(f"{case}: {outputs[0]} and {outputs[1]} differ in shape")
            elif differing:
                fail(f"{case}: {len(differing)} samples differ in their bits, by up to "
                     f"{max(abs(a - b) for a, b in differing):.3g}")
            else:
                print(f"{case}: the same output bit for bit")


def jalv(bundle, work):
    env = dict(os.environ, LV2_PATH=lv2_path(bundle, work))
    server = f"kalmoro-test-{os.getpid()}"
    env["JACK_DEFAULT_SERVER"] = server
    jackd = subprocess.Popen(["jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"],
                             stdout=open(os.path.join(work, "jackd.log"), "w"), stderr=subprocess.STDOUT, env=env)
    try:
        if subprocess.run(["jack_wait", "--wait", "--timeout", "10"], env=env, capture_output=True).returncode != 0:
            return fail(f"the dummy JACK server {server} does not start (see {work}/jackd.log)")
        for uri in (STEREO, MONO):
            # jalv prints every control port, "symbol = value", as it starts and after each preset
            # it loads, from the presets it lists first; it reads its commands as it runs, the
            # pauses letting the server run blocks, and ends at the end of its input.
            presets = preset_values(bundle, uri)
            commands = ["presets"] + [f"preset {preset}" for preset in presets] + ["monitors"]
            script = "sleep 1; " + "".join(f"printf '%s\\n' '{line}'; sleep 0.3; " for line in commands)
            log = os.path.join(work, "jalv-" + ("mono" if uri == MONO else "stereo") + ".log")
            feeder = subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE)
            with open(log, "w") as out:
                status = subprocess.run(["jalv", "-n", "kalmoro", uri], stdin=feeder.stdout, stdout=out,
                                        stderr=subprocess.STDOUT, env=env, timeout=60).returncode
            feeder.wait()
            with open(log) as f:
                text = f.read()
            if status != 0:
                fail(f"jalv {uri} ended with {status} (see {log})")
                continue
            seen = []
            for block in re.split(r"\n(?=> )", text):
                values = {s: float(v) for s, v in re.findall(r"(\w+) = ([-\d.]+)", block)}
                if set(PARAMETERS) <= set(values):
                    seen.append(values)
            if len(seen) < len(presets) + 1:
                fail(f"jalv {uri}: {len(seen)} reports of the controls in {log}, expected {len(presets) + 1}")
                continue
            # The first report is the start-up's; then one per preset loaded.
            for (preset, wanted), got in zip(presets.items(), seen[1:]):
                for symbol, value in wanted.items():
                    if abs(got[symbol] - value) > 1e-5 * max(1.0, abs(value)):
                        fail(f"jalv {uri}: after {preset}, {symbol} is {got[symbol]}, expected {value}")
            # The meter is the panel's needle, not a number for generic views (pprops:notOnGUI).
            if re.search(r"meter = ", text):
                fail(f"jalv {uri}: lists the meter among the controls in {log}")
    finally:
        jackd.terminate()
        try:
            jackd.wait(timeout=10)
        except subprocess.TimeoutExpired:
            jackd.kill()


def main(args):
    if len(args) == 2 and args[0] == "valid":
        valid(args[1])
    elif len(args) == 4 and args[0] == "render":
        os.makedirs(args[3], exist_ok=True)
        render(args[1], args[2], args[3])
    elif len(args) == 5 and args[0] == "across":
        os.makedirs(args[4], exist_ok=True)
        across(args[1], args[2], args[3], args[4])
    elif len(args) == 3 and args[0] == "jalv":
        os.makedirs(args[2], exist_ok=True)
        jalv(args[1], args[2])
    else:
        sys.exit(__doc__)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
