#!/usr/bin/env python3
"""Writes the program's sounds: short tones, mono 16-bit PCM.

Usage: make_sounds.py OUTPUT_FOLDER NAME...

Each sound is a list of notes; a note is (seconds, frequencies, level),
silence being a note without frequencies. Every note fades in and out over a
few milliseconds so that no sound clicks, and the output is the same on every
run, so the resources only change when a tone does.
"""

import math
import os
import struct
import sys
import wave

RATE = 16000
FADE_SECONDS = 0.006


def ring(freqs, on, off, bursts, level=0.45):
    notes = []
    for _ in range(bursts):
        notes.append((on, freqs, level))
        notes.append((off, (), 0.0))
    return notes


def melody(freqs, step, pause=0.0, level=0.4):
    notes = []
    for f in freqs:
        notes.append((step, (f,), level))
        if pause:
            notes.append((pause, (), 0.0))
    return notes


def warble(low, high, seconds, rate_hz, level=0.4):
    # alternating notes fast enough to sound like a trill
    step = 1.0 / rate_hz / 2
    notes = []
    for i in range(int(seconds / step)):
        notes.append((step, ((low if i % 2 == 0 else high),), level))
    return notes


SOUNDS = {
    "ringing": ring((440, 480), 1.0, 0.6, 1) + ring((440, 480), 1.0, 0.4, 1),
    "digital1": ring((1200,), 0.08, 0.06, 6) + [(0.6, (), 0.0)],
    "digital2": ring((880, 1320), 0.12, 0.08, 4) + [(0.5, (), 0.0)],
    "mobile1": melody((659, 587, 370, 415, 554, 494, 294, 330), 0.14) + [(0.4, (), 0.0)],
    "mobile2": melody((784, 988, 1175, 988), 0.18, 0.04) + [(0.5, (), 0.0)],
    "mobile3": warble(1046, 1318, 0.8, 12) + [(0.3, (), 0.0)] + warble(1046, 1318, 0.8, 12),
    "moog": melody((131, 196, 262, 196), 0.25, 0.02, 0.5) + [(0.4, (), 0.0)],
    "moogdualtone": ring((220, 330), 0.3, 0.1, 3, 0.45) + [(0.5, (), 0.0)],
    "phone": warble(420, 520, 1.2, 20, 0.45) + [(0.6, (), 0.0)],
    "tune": melody((523, 659, 784, 1046, 784, 659), 0.16, 0.02) + [(0.4, (), 0.0)],
    "incoming_message": melody((988, 1318), 0.09, 0.02, 0.35),
    "call_waiting": ring((440,), 0.2, 0.2, 2, 0.3) + [(1.2, (), 0.0)],
    "calling": ring((425,), 1.0, 3.0, 1, 0.35),
    "contact_online": melody((660, 880), 0.1, 0.0, 0.3),
    "contact_offline": melody((880, 660), 0.1, 0.0, 0.3),
    "session_join": melody((523, 784), 0.08, 0.0, 0.3),
    "session_leave": melody((784, 523), 0.08, 0.0, 0.3),
    "hand_raised": melody((1046, 1046), 0.06, 0.04, 0.3),
    "session_chat": melody((1318,), 0.07, 0.0, 0.3),
}


def samples(notes):
    fade = int(RATE * FADE_SECONDS)
    for seconds, freqs, level in notes:
        count = int(RATE * seconds)
        for n in range(count):
            if not freqs:
                yield 0
                continue
            edge = min(n, count - 1 - n)
            gain = level * (min(edge, fade) / fade)
            value = sum(math.sin(2 * math.pi * f * n / RATE) for f in freqs) / len(freqs)
            yield int(round(32767 * gain * value))


def write(path, notes):
    frames = b"".join(struct.pack("<h", s) for s in samples(notes))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: make_sounds.py OUTPUT_FOLDER NAME...")
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name in argv[2:]:
        if name not in SOUNDS:
            sys.exit("no such sound: " + name)
        write(os.path.join(folder, name + ".wav"), SOUNDS[name])


if __name__ == "__main__":
    main(sys.argv)
