#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
"""Measures the figures of docs/manual.md through the built plug-in, with trevak-render.

Renders test signals (a short 1 kHz tone burst, a steady 1 kHz tone) through the plug-in with
chosen settings, measures the outputs, and writes the tables between the figure markers of the
manual. About two minutes on one core. Plain Python, no packages beyond the standard library.

usage: tools/manual/measure.py [--render PATH] [--manual docs/manual.md] [--print]
"""

import argparse
import array
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 48000
HEAD_UNIT_MS = 74.39824945295405
BEGIN, END = "<!-- figures:begin -->", "<!-- figures:end -->"


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def read_float_wav(path):
    """The first channel of a 32-bit float WAV as trevak-render writes it."""
    data = open(path, "rb").read()
    channels, i = 1, 12
    while i < len(data):
        cid, size = data[i:i + 4], struct.unpack("<I", data[i + 4:i + 8])[0]
        if cid == b"fmt ":
            channels = struct.unpack("<H", data[i + 10:i + 12])[0]
        if cid == b"data":
            a = array.array("f")
            a.frombytes(data[i + 8:i + 8 + size])
            return a[::channels]
        i += 8 + size + (size & 1)
    raise RuntimeError(path + " holds no audio")


def run_quietly(cmd):
    """Runs a render; its notes on stderr (such as a faded end) are shown only if it fails."""
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("%s failed:\n%s" % (" ".join(cmd), done.stderr))


class Renderer:
    def __init__(self, exe, work):
        self.exe, self.work, self.count = exe, work, 0

    def __call__(self, input_path, settings, tail=0.0):
        self.count += 1
        out = os.path.join(self.work, "out%d.wav" % self.count)
        run_quietly([self.exe, "--in", input_path, "--out", out, "--tail", str(tail)] + settings)
        return read_float_wav(out)

    def demo(self, preset, tail):
        self.count += 1
        out = os.path.join(self.work, "out%d.wav" % self.count)
        run_quietly([self.exe, "--demo", "--preset", preset, "--out", out, "--tail", str(tail)])
        return read_float_wav(out)


def presets(exe):
    """(name, description) of each preset, as trevak-render --list-presets prints them."""
    listing = subprocess.run([exe, "--list-presets"], check=True, capture_output=True, text=True)
    rows = [line.split("  ", 1) for line in listing.stdout.splitlines() if line.strip()]
    return [(name.strip(), desc.strip()) for name, desc in rows]


def burst(seconds, start=0.05, level=0.25):
    """Five cycles of 1 kHz under a Hann window, then silence."""
    n, length = int(seconds * RATE), int(0.005 * RATE)
    s = [0.0] * n
    first = int(start * RATE)
    for k in range(length):
        s[first + k] = level * math.sin(2 * math.pi * 1000 * k / RATE) * \
            math.sin(math.pi * k / length) ** 2
    return s


def peak_near(y, t, half=0.02):
    a, b = max(0, int((t - half) * RATE)), min(len(y), int((t + half) * RATE))
    return max((abs(v) for v in y[a:b]), default=0.0)


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def echo_only(head, mains="50 Hz", extra=()):
    s = ["Mode=Echo", "Dry (trimmer TD)=0", "Mains (drum speed)=" + mains]
    for k in range(1, 5):
        s.append("Playback head %d=%s" % (k, "On" if k == head else "Off"))
        s.append("Feedback head %d=Off" % k)
    return s + list(extra)


def envelope_peak_time(y, start):
    """Energy centroid (s) of the strongest echo after `start` s: within 10 ms of its largest
    sample, so that the result does not jump by the burst's half periods."""
    i0 = int(start * RATE)
    best = max(range(i0, len(y)), key=lambda i: abs(y[i]))
    a, b = max(i0, best - RATE // 100), min(len(y), best + RATE // 100)
    energy = sum(y[i] * y[i] for i in range(a, b))
    return sum(i * y[i] * y[i] for i in range(a, b)) / energy / RATE


def head_delays(render, click):
    rows = []
    for head in range(1, 5):
        row = [head]
        for mains in ("50 Hz", "60 Hz"):
            y = render(click, echo_only(head, mains))
            row.append(1000 * (envelope_peak_time(y, 0.06) - 0.05 - 0.0025))
        rows.append(row)
    return rows


def varispeed_delays(render, click):
    rows = []
    for v in ("0.5", "1", "1.5", "2"):
        y = render(click, echo_only(2, extra=["Varispeed (mod)=" + v]))
        rows.append((float(v), 1000 * (envelope_peak_time(y, 0.06) - 0.05 - 0.0025)))
    return rows


def loss_per_pass(render, pulse, swell, passes=4):
    """Mean level change per pass (dB) of the repeats of head 2 fed back by itself."""
    s = ["Mode=Repeat", "Dry (trimmer TD)=0", "Length of swell=%g" % swell]
    y = render(pulse, s)
    d = 2 * HEAD_UNIT_MS / 1000
    peaks = [peak_near(y, 0.0525 + n * d) for n in range(1, passes + 1)]
    steps = [db(b) - db(a) for a, b in zip(peaks, peaks[1:]) if a > 0 and b > 0]
    return db(peaks[0]), sum(steps) / len(steps)


def noise_burst(seconds):
    """20 ms of white noise at 0.05 s: every frequency the loop might sustain."""
    rng = __import__("random").Random(1)
    s = [0.0] * int(seconds * RATE)
    for i in range(int(0.05 * RATE), int(0.07 * RATE)):
        s[i] = rng.uniform(-0.25, 0.25)
    return s


def rms_db(y, t0, t1):
    seg = y[int(t0 * RATE):int(t1 * RATE)]
    return db(math.sqrt(sum(v * v for v in seg) / len(seg)))


def decay_rate(render, noise, swell):
    """Level change (dB per second) of the recirculating echo 0.6 s to 2.3 s after a noise burst
    (Mode Repeat, head 2 played and fed back)."""
    y = render(noise, ["Mode=Repeat", "Dry (trimmer TD)=0", "Length of swell=%g" % swell])
    return (rms_db(y, 2.0, 2.3) - rms_db(y, 0.6, 0.9)) / 1.4


def zero_crossing(table):
    """Where the second column crosses 0, by linear interpolation; None if it does not."""
    for (s0, l0), (s1, l1) in zip(table, table[1:]):
        if l0 < 0 <= l1:
            return s0 + (0 - l0) * (s1 - s0) / (l1 - l0)
    return None


def wobble_cents(render, tone, amount):
    """Half the peak-to-peak pitch swing (cents) of a 1 kHz tone's echo from head 2."""
    y = render(tone, echo_only(2, extra=["Wobble (worn drum)=%g" % amount]))
    start = int(0.5 * RATE)
    crossings = []
    for i in range(start, len(y) - 1):
        if y[i] <= 0 < y[i + 1]:
            crossings.append(i + y[i] / (y[i] - y[i + 1]))
    # Frequency over windows of 20 periods (20 ms), in cents against their mean.
    freqs = [20 * RATE / (crossings[k + 20] - crossings[k]) for k in range(0, len(crossings) - 20, 5)]
    mean = sum(freqs) / len(freqs)
    cents = [1200 * math.log2(f / mean) for f in freqs]
    return (max(cents) - min(cents)) / 2


def tables(render, work):
    click = os.path.join(work, "burst.wav")
    write_wav(click, burst(1.0))
    long_burst = click
    tone = os.path.join(work, "tone.wav")
    write_wav(tone, [0.25 * math.sin(2 * math.pi * 1000 * i / RATE) for i in range(int(4.0 * RATE))])

    out = ["Echo delay of each playback head (Mode Echo, that head alone, heads at their default "
           "positions, Varispeed 1.00x):", "",
           "| head | 50 Hz | 60 Hz |", "|---|---|---|"]
    for head, a, b in head_delays(render, click):
        out.append("| %d | %.1f ms | %.1f ms |" % (head, a, b))
    out += ["", "Echo delay of head 2 against Varispeed (50 Hz):", "",
            "| Varispeed | delay |", "|---|---|"]
    for v, ms in varispeed_delays(render, click):
        out.append("| %.2fx | %.1f ms |" % (v, ms))

    swells = [0, 2.5, 5, 7.5, 8.5, 9.5]
    losses = [(s, loss_per_pass(render, long_burst, s)[1]) for s in swells]
    out += ["", "Level change per pass of the repeats (Mode Repeat, head 2 played and fed back, "
            "a 5 ms 1 kHz burst at -12 dBFS; mean of the first passes):", "",
            "| Length of swell | per pass |", "|---|---|"]
    for s, l in losses:
        out.append("| %.1f | %+.1f dB |" % (s, l))
    noise = os.path.join(work, "noise.wav")
    write_wav(noise, noise_burst(2.5))
    rates = [(s, decay_rate(render, noise, s)) for s in (8.5, 9, 9.25, 9.5, 9.75, 10)]
    out += ["", "Decay of the recirculating echo after a 20 ms noise burst (Mode Repeat, head 2 "
            "played and fed back; level change from 0.6 s to 2.3 s):", "",
            "| Length of swell | decay |", "|---|---|"]
    for s, r in rates:
        out.append("| %.2f | %+.1f dB/s |" % (s, r))
    point = zero_crossing(rates)
    out += ["", "The loop starts to sustain at Length of swell %s, where the decay reaches "
            "0 dB/s (50 Hz, Varispeed 1.00x)." % ("%.1f" % point if point is not None else "above 10")]

    out += ["", "Pitch wobble of an echo (1 kHz tone, head 2 alone; half the peak-to-peak "
            "swing of the pitch measured over 20 ms windows):", "",
            "| Wobble | depth |", "|---|---|"]
    for w in (0, 5, 10):
        out.append("| %g | %.1f cents |" % (w, wobble_cents(render, tone, w)))
    out += ["", "The factory presets, with what each is for and how it treats the demo phrase "
            "(48 kHz): the output's peak, and its level 1 s after the phrase ends against that "
            "peak:", "",
            "| preset | intent | peak | 1 s after the phrase |", "|---|---|---|---|"]
    for name, description in presets(render.exe):
        y = render.demo(name, tail=1.5)
        peak = max(abs(v) for v in y)
        after = rms_db(y, 4.6, 5.0)
        out.append("| %s | %s | %+.1f dBFS | %.0f dB |" %
                   (name, description, db(peak), after - db(peak)))
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--render", default=os.path.join(root, "build/release/tools/render/trevak-render"))
    p.add_argument("--manual", default=os.path.join(root, "docs/manual.md"))
    p.add_argument("--print", action="store_true", help="print the tables, leave the manual alone")
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as work:
        text = tables(Renderer(a.render, work), work)
    if a.print:
        print(text)
        return 0
    manual = open(a.manual).read()
    if BEGIN not in manual or END not in manual:
        sys.exit("%s has no %s ... %s markers" % (a.manual, BEGIN, END))
    head, rest = manual.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    open(a.manual, "w").write(head + BEGIN + "\n" + text + "\n" + END + tail)
    print("wrote the figures into " + a.manual)
    return 0


if __name__ == "__main__":
    sys.exit(main())
