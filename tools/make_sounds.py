#!/usr/bin/env python3
"""Writes the game's sounds to content/sounds/*.wav: 16-bit mono PCM, synthesised here from
sines, noise and envelopes with the standard library alone. The same seed gives the same files.

Loops ("engine", "tyres", "beeper", "music") hold whole periods of every tone in them, so they
repeat without a click. The engine note is made at 1000 rpm (a six-cylinder four-stroke fires
three times a turn: 50 Hz), and the game plays it at the pitch rpm / 1000.

Run it from the repository root after changing a sound: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content/sounds")
RATE = 22050
TAU = 2 * math.pi


def write(name, samples, rate=RATE):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak  # every file peaks at the same level; the game sets the mix
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))


def n_of(seconds, rate=RATE):
    return int(round(seconds * rate))


def decay(i, seconds, rate=RATE):
    return math.exp(-i / (seconds * rate))


def lowpass(samples, cutoff, rate=RATE):
    a = 1 - math.exp(-TAU * cutoff / rate)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate=RATE):
    low = lowpass(samples, cutoff, rate)
    return [s - l for s, l in zip(samples, low)]


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def engine(rng):
    # 20 firing periods at 50 Hz: the fundamental leads (its pitch is what the ear follows), a
    # few harmonics and a clatter at each firing give the diesel's bark.
    period = RATE // 50
    n = period * 20
    clatter = lowpass(noise(rng, n), 2500)
    out = []
    for i in range(n):
        t = i / RATE
        phase = (i % period) / period
        tone = (math.sin(TAU * 50 * t) + 0.3 * math.sin(TAU * 100 * t + 0.4)
                + 0.15 * math.sin(TAU * 150 * t + 1.1) + 0.08 * math.sin(TAU * 250 * t))
        out.append(tone + 0.25 * clatter[i] * math.exp(-phase * 9))
    return out


def gear(rng):
    n = n_of(0.18)
    thud = [math.sin(TAU * (90 - 200 * i / RATE) * i / RATE) * decay(i, 0.04) for i in range(n)]
    click = [s * decay(i, 0.012) for i, s in enumerate(highpass(noise(rng, n), 1800))]
    second = [0.0] * n_of(0.07) + [0.6 * s * decay(i, 0.01) for i, s in
                                   enumerate(highpass(noise(rng, n), 2500))]
    return mix(thud, click, second[:n])


def handbrake(rng):
    # The air brake's hiss: a sharp start that tails off.
    n = n_of(0.7)
    hiss = highpass(noise(rng, n), 3000)
    return [s * min(1, i / n_of(0.01)) * decay(i, 0.22) for i, s in enumerate(hiss)]


def tyres(rng):
    # A squeal near 850 Hz that wavers 8 times a second; 0.5 s holds whole periods of both.
    n = n_of(0.5)
    rough = highpass(noise(rng, n), 1500)
    out = []
    for i in range(n):
        t = i / RATE
        phase = TAU * 850 * t + (40 / 8) * math.sin(TAU * 8 * t)
        out.append(math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.25 * rough[i])
    return out


def thump(rng, seconds, low, rough, ring=0.0):
    n = n_of(seconds)
    crunch = lowpass(noise(rng, n), 1800)
    out = []
    for i in range(n):
        t = i / RATE
        body = math.sin(TAU * (low - low * 0.5 * min(1, t / seconds)) * t) * decay(i, seconds / 4)
        metal = ring * math.sin(TAU * 430 * t) * math.sin(TAU * 1170 * t) * decay(i, seconds / 3)
        out.append(body + rough * crunch[i] * decay(i, seconds / 6) + metal)
    return out


def cargo_fall(rng):
    # The load slides, tips and lands in a few hits.
    out = [0.0] * n_of(1.3)
    for at, strength in ((0.0, 0.5), (0.18, 0.8), (0.42, 1.0), (0.7, 0.45), (0.95, 0.25)):
        place(out, thump(rng, 0.35, 70, 0.9, 0.3), at, strength)
    return out


def coupling(rng):
    # The fifth wheel's jaws close on the king pin: a metal clack, then the latch.
    n = n_of(0.45)
    out = []
    clack = highpass(noise(rng, n), 1200)
    for i in range(n):
        t = i / RATE
        first = (math.sin(TAU * 620 * t) + 0.6 * math.sin(TAU * 1580 * t)) * decay(i, 0.06)
        latch_i = i - n_of(0.2)
        latch = 0.0
        if latch_i >= 0:
            tl = latch_i / RATE
            latch = 0.7 * (math.sin(TAU * 900 * tl) + clack[latch_i]) * decay(latch_i, 0.03)
        out.append(first + 0.5 * clack[i] * decay(i, 0.02) + latch)
    return out


def barrier(rng, rate):
    # A geared motor runs up, turns for the stroke and runs down.
    n = n_of(1.6, rate)
    out = []
    hum = lowpass(noise(rng, n), 600, rate)
    for i in range(n):
        t = i / rate
        env = min(1, t / 0.15) * min(1, (1.6 - t) / 0.25)
        speed = 0.85 + 0.15 * min(1, t / 0.3)
        phase = TAU * 110 * speed * t
        buzz = math.sin(phase) + 0.5 * math.sin(3 * phase) + 0.3 * math.sin(5 * phase)
        whine = 0.25 * math.sin(TAU * 1320 * speed * t)
        out.append(env * (buzz + whine + 0.4 * hum[i]))
    return out


def beeper(_rng, rate):
    # Half a second on at 1 kHz, half off; soft edges so that it does not click.
    n = n_of(1.0, rate)
    on = n_of(0.45, rate)
    edge = n_of(0.01, rate)
    out = []
    for i in range(n):
        if i >= on:
            out.append(0.0)
            continue
        env = min(1, i / edge, (on - i) / edge)
        t = i / rate
        out.append(env * (math.sin(TAU * 1000 * t) + 0.2 * math.sin(TAU * 3000 * t)))
    return out


def tap(_rng):
    n = n_of(0.05)
    return [math.sin(TAU * 1400 * i / RATE) * decay(i, 0.008) for i in range(n)]


def tick(rng):
    # A soft clock-like tick: a short, dark click of filtered noise over a quiet wooden tone.
    n = n_of(0.06)
    click = lowpass(noise(rng, n), 2500)
    return [(0.8 * click[i] + 0.4 * math.sin(TAU * 900 * i / RATE)) * decay(i, 0.012) for i in range(n)]


def pip(_rng):
    # One parking-sensor pip, 2 kHz for 70 ms with soft edges; the game repeats it faster as an
    # obstacle comes closer.
    n = n_of(0.07)
    edge = n_of(0.005)
    return [min(1, i / edge, (n - i) / edge) * math.sin(TAU * 2000 * i / RATE) for i in range(n)]


def note(freq, seconds, rate=RATE, bright=0.3, attack=0.01):
    n = n_of(seconds, rate)
    out = []
    for i in range(n):
        t = i / rate
        env = min(1, t / attack) * math.exp(-t / (seconds * 0.45))
        out.append(env * (math.sin(TAU * freq * t) + bright * math.sin(TAU * 2 * freq * t)))
    return out


def place(out, sound, at, gain=1.0, rate=RATE):
    start = n_of(at, rate)
    for i, s in enumerate(sound):
        if start + i < len(out):
            out[start + i] += gain * s


def hz(semitones_from_a4):
    return 440 * 2 ** (semitones_from_a4 / 12)


def win(_rng, rate):
    out = [0.0] * n_of(1.4, rate)
    for k, (semi, at) in enumerate(((3, 0.0), (7, 0.12), (10, 0.24), (15, 0.36))):
        place(out, note(hz(semi), 0.9 if k == 3 else 0.4, rate), at, rate=rate)
    place(out, note(hz(-9), 1.0, rate, bright=0.1), 0.36, 0.6, rate)
    return out


def lose(_rng, rate):
    out = [0.0] * n_of(1.5, rate)
    for semi, at, length in ((-2, 0.0, 0.35), (-3, 0.3, 0.35), (-4, 0.6, 0.35), (-5, 0.9, 0.6)):
        place(out, note(hz(semi), length, rate, bright=0.6, attack=0.02), at, rate=rate)
    return out


def music(_rng, rate):
    # Four bars at 100 beats a minute: a walking bass, soft chords and a simple tune, looped on
    # the menu screens.
    beat = 0.6
    out = [0.0] * n_of(16 * beat, rate)
    chords = [(-9, -5, -2), (-4, 0, 3), (-7, -3, 0), (-5, -1, 2)]  # C, F, D minor, G
    bass = [-21, -16, -19, -17]
    tune = [3, 7, 8, 7, 5, 3, 2, 3, 0, 2, 3, 5, 7, 5, 2, -2]
    for bar in range(4):
        for b in range(4):
            at = (bar * 4 + b) * beat
            place(out, note(hz(bass[bar] + (7 if b % 2 else 0)), beat, rate, 0.2), at, 0.9, rate)
            if b % 2 == 0:
                for semi in chords[bar]:
                    place(out, note(hz(semi), 2 * beat, rate, 0.05, 0.05), at, 0.25, rate)
            place(out, note(hz(tune[bar * 4 + b] + 12), beat * 0.9, rate, 0.1), at, 0.45, rate)
    return out


SOUNDS = {
    "engine": engine, "gear": gear, "handbrake": handbrake, "tyres": tyres,
    "bump": lambda rng: thump(rng, 0.25, 110, 0.5),
    "crash": lambda rng: thump(rng, 0.7, 60, 1.0, 0.5),
    "cargo_fall": cargo_fall, "coupling": coupling, "barrier": barrier, "beeper": beeper,
    "tap": tap, "win": win, "lose": lose, "tick": tick, "sensor": pip, "music": music,
}
# Made at half the rate, which halves their bytes: every tone in them stays under 3.1 kHz, well
# below the 5.5 kHz that 11025 Hz holds, and the barrier's hum is filtered far lower.
LOW_RATE = 11025
LOW_RATE_SOUNDS = {"music", "win", "lose", "beeper", "barrier"}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        if name in LOW_RATE_SOUNDS:
            write(name, make(random.Random(name), LOW_RATE), LOW_RATE)
        else:
            write(name, make(random.Random(name)))


if __name__ == "__main__":
    main()
