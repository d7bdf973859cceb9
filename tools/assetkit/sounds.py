#!/usr/bin/python3
"""Generates the open asset kit's voice clips, effects and music loops as MP3 files.

Voices are spoken by espeak-ng and fitted to the lengths the game times them by; effects and
music loops are synthesised with sox; lame encodes everything. The same inputs give the same
bytes, and clips whose inputs did not change are copied from a cache instead of being rendered.

  sounds.py build  --manifest M --words W --out DIR [--cache DIR] [--jobs N]
  sounds.py check  --manifest M --words W --out DIR    every clip there, decodable, on length
  sounds.py verify --manifest M --words W --out DIR    a fresh render gives the same bytes
"""

import argparse
import hashlib
import json
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile
import time
import wave

import kitfiles
import kitmanifest
from kitmanifest import ManifestError

RATE_HZ = 22050
VOICE = "en-us+f3"
VOICE_PITCH = "58"
BASE_WPM = 150
# Slower than this drawls and faster gabbles; the rest of a fit is padding or tempo.
MIN_WPM, MAX_WPM = 115, 230
# A fitted line fills this share of its slot, so it never runs into the clip that follows.
FILL = 0.88
LEAD_SECONDS = 0.03
TAIL_SECONDS = 0.12
LAME = ["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "48", "--cbr", "-q", "2"]
STAMP = ".sounds.stamp"

RECIPE = re.compile(r"^\[(\w+)((?:\s+\w+=[\w.,-]+)*)\]$")


# ---------------------------------------------------------------------------- manifest


def parse_manifest(text, words):
    """Returns [{name, says, target}] with every %d expanded, in manifest order.

    `says` is a voice line or a recipe {"recipe": name, params...}; `target` is seconds or None.
    """
    clips = []
    seen = set()
    for number, raw in enumerate(text.splitlines(), 1):
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        fields = raw.split("\t")
        try:
            head, ranges = kitmanifest.split_ranges(fields[0].rstrip())
        except ManifestError as error:
            raise ManifestError("line %d (%s): %s" % (number, fields[0].rstrip(), error)) from None
        where = "line %d (%s)" % (number, head)
        says = fields[1].strip() if len(fields) > 1 else ""
        targets = parse_targets(fields[2] if len(fields) > 2 else "", ranges, where)
        for name, numbers in kitmanifest.expand(head, ranges):
            if name in seen:
                raise ManifestError("%s: %s listed twice" % (where, name))
            seen.add(name)
            target = targets[numbers[0] - ranges[0][0]] if len(targets) > 1 else (targets or [None])[0]
            clips.append({"name": name, "says": resolve_says(says, name, numbers, words, where),
                          "target": target})
    return clips


def parse_targets(field, ranges, where):
    if not field.strip():
        return []
    try:
        values = [float(v) for v in field.split(",")]
    except ValueError:
        raise ManifestError("%s: bad length %r" % (where, field))
    if len(values) > 1 and (not ranges or len(values) != ranges[0][1] - ranges[0][0] + 1):
        raise ManifestError("%s: %d lengths for the first range" % (where, len(values)))
    if any(v <= 0 for v in values):
        raise ManifestError("%s: lengths must be positive" % where)
    return values


def resolve_says(says, name, numbers, words, where):
    n = numbers[0] if numbers else 0
    m = numbers[1] if len(numbers) > 1 else 0
    if not says:
        return os.path.splitext(name)[0].replace("_", " ")
    if "{letter}" in says and not 1 <= n <= 26:
        raise ManifestError("%s: {letter} needs a letter number" % where)
    if "{word}" in says and (n, m) not in words:
        raise ManifestError("%s: no word %d of letter %d" % (where, m, n))
    text = says.replace("{n}", str(n)).replace("{m}", str(m))
    text = text.replace("{letter}", chr(64 + n) if n else "").replace("{word}", words.get((n, m), ""))
    recipe = RECIPE.match(text)
    if text.startswith("[") and not recipe:
        raise ManifestError("%s: bad recipe %r" % (where, text))
    if not recipe:
        return text
    params = dict(p.split("=", 1) for p in recipe.group(2).split())
    if recipe.group(1) not in RECIPES:
        raise ManifestError("%s: no recipe %r" % (where, recipe.group(1)))
    params["recipe"] = recipe.group(1)
    return params


def load(manifest_path, words_path):
    words = kitmanifest.read_words(words_path)
    with open(manifest_path, encoding="utf-8") as f:
        return parse_manifest(f.read(), words)


# ---------------------------------------------------------------------------- tools


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (args[0], result.stderr.decode(errors="replace").strip()))
    return result.stdout


def sox(inputs, out, effects=(), mix=False, synth_hz=RATE_HZ):
    """Runs sox repeatably (fixed random seed, no dither) on WAV files or on synthesis ("-n")."""
    args = ["sox", "-R", "-D", "-V1"] + (["-m"] if mix else [])
    for name in inputs:
        args += ["-r", str(synth_hz), "-c", "1", "-n"] if name == "-n" else [name]
    run(args + ["-r", str(RATE_HZ), "-c", "1", "-b", "16", out] + [str(e) for e in effects])
    return out


def seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / w.getframerate()


class Work:
    """Names the scratch files of one clip."""

    def __init__(self, directory):
        self.directory = directory
        self.count = 0

    def wav(self):
        self.count += 1
        return os.path.join(self.directory, "%d.wav" % self.count)

    def synth(self, duration, *waveform, effects=()):
        # The plucked string only sounds at CD rates; sox brings it down to ours.
        hz = 44100 if "pluck" in waveform else RATE_HZ
        return sox(["-n"], self.wav(), ["synth", samples(duration, hz)] + list(waveform) + list(effects), synth_hz=hz)

    def silence(self, duration):
        return sox(["-n"], self.wav(), ["trim", "0", samples(duration)])

    def at(self, offsets_and_parts, effects=()):
        """Mixes parts starting at the given offsets in seconds."""
        padded = [sox([part], self.wav(), ["pad", "%.4f" % offset]) if offset else part
                  for offset, part in offsets_and_parts]
        if len(padded) == 1:
            return sox(padded, self.wav(), effects)
        return sox(padded, self.wav(), effects, mix=True)

    def then(self, parts, effects=()):
        """Plays parts one after the other (effects run on the whole, whose length sox then knows)."""
        joined = sox(parts, self.wav())
        return sox([joined], self.wav(), effects) if effects else joined


def samples(duration, hz=RATE_HZ):
    return "%ds" % max(1, round(duration * hz))


# ---------------------------------------------------------------------------- voices


def speak(work, text, wpm):
    raw = work.wav()
    run(["espeak-ng", "-v", VOICE, "-p", VOICE_PITCH, "-s", str(wpm), "-w", raw, "--", text])
    # Keep just the speech: espeak pads both ends with its own silences.
    quiet = ["silence", "1", "0.01", "0.3%"]
    return sox([raw], work.wav(), quiet + ["reverse"] + quiet + ["reverse"])


def render_voice(work, text, target):
    speech = speak(work, text, BASE_WPM)
    if target is None:
        return sox([speech], work.wav(), ["pad", LEAD_SECONDS, TAIL_SECONDS, "norm", "-1"])
    room = target * FILL - LEAD_SECONDS
    length = seconds(speech)
    wpm = min(MAX_WPM, max(MIN_WPM, round(BASE_WPM * length / room)))
    if wpm != BASE_WPM:
        speech = speak(work, text, wpm)
        length = seconds(speech)
    effects = []
    if length > room:
        effects += ["tempo", "-s", "%.4f" % (length / room)]
    # Exactly the slot: the game starts the next clip or gesture when it ends.
    effects += ["pad", LEAD_SECONDS, "%.4f" % target, "trim", "0", samples(target), "norm", "-1"]
    return sox([speech], work.wav(), effects)


# ---------------------------------------------------------------------------- effects
# Each recipe takes the scratch work, its parameters and the target length (or None) and
# returns a WAV; lengths without a target are what the game's reaction to the sound lasts.


def note_hz(semitones_from_a4):
    return "%.3f" % (440.0 * 2 ** (semitones_from_a4 / 12.0))


def decay(duration, fade_out=None):
    return ["fade", "q", "0.003", "%.4f" % duration, "%.4f" % min(fade_out or duration * 0.9, duration - 0.004)]


def bell(work, semitones, duration):
    tone = work.synth(duration, "sine", note_hz(semitones), effects=decay(duration))
    over = work.synth(duration, "sine", note_hz(semitones + 19), effects=["vol", "0.3"] + decay(duration * 0.5))
    return work.at([(0, tone), (0, over)])


def click(work, params, target):
    tick = work.synth(0.05, "sine", "1800:500", effects=decay(0.05))
    snap = work.synth(0.02, "pinknoise", effects=["highpass", "2000"] + decay(0.02))
    return work.at([(0, tick), (0, snap)], ["norm", "-3"])


def bloop(work, params, target):
    up = work.synth(0.3, "sine", "300:1000", effects=decay(0.3, 0.2))
    shine = work.synth(0.3, "triangle", "600:2000", effects=["vol", "0.3"] + decay(0.3, 0.25))
    return work.at([(0, up), (0, shine)], ["norm", "-3"])


def pop(work, params, target):
    v = int(params.get("variant", 1))
    burst = work.synth(0.07, "whitenoise", effects=["highpass", 800 + 300 * v] + decay(0.07, 0.06))
    thump = work.synth(0.15, "sine", "%d:60" % (260 + 60 * v), effects=decay(0.15, 0.14))
    return work.at([(0, burst), (0, thump)], ["norm", "-2"])


def sparkle(work, params, target):
    rng = random.Random(7)
    notes = [(i * 0.09, work.synth(0.35, "pluck", note_hz(rng.choice([24, 27, 29, 31, 34, 36])),
                                   effects=decay(0.35))) for i in range(9)]
    return work.at(notes, ["reverb", "40", "norm", "-4"])


def chime(work, params, target):
    steps = [int(s) for s in params.get("notes", "0,7").split(",")]
    base = 12 + 2 * (int(params.get("variant", 1)) - 1)
    parts = [(i * 0.11, bell(work, base + s, 0.5)) for i, s in enumerate(steps)]
    return work.at(parts, ["reverb", "30", "norm", "-3"])


def buzz(work, params, target):
    low = work.synth(0.35, "square", "110", effects=["lowpass", "1200"] + decay(0.35, 0.15))
    beat = work.synth(0.35, "square", "117", effects=["lowpass", "1200"] + decay(0.35, 0.15))
    return work.at([(0, low), (0, beat)], ["norm", "-4"])


def fanfare(work, params, target):
    def brass(semitones, duration):
        return work.synth(duration, "sawtooth", note_hz(semitones),
                          effects=["lowpass", "2500", "fade", "q", "0.02", "%.3f" % duration, "0.15"])
    tune = [(0.0, 3, 0.18), (0.2, 7, 0.18), (0.4, 10, 0.18), (0.6, 15, 0.5), (1.15, 10, 0.18),
            (1.35, 15, 1.4)]
    parts = [(at, brass(s, d)) for at, s, d in tune]
    parts += [(1.35, brass(s, 1.4)) for s in (3, 7)]
    parts += [(1.35, work.synth(1.0, "whitenoise", effects=["highpass", "5000", "vol", "0.25"] + decay(1.0)))]
    length = target or 3.5
    body = work.at(parts, ["reverb", "50"])
    return sox([body], work.wav(), ["pad", "0", length, "trim", "0", samples(length), "fade", "0", "-0", "0.3",
                                    "norm", "-3"])


def scribble(work, params, target):
    length = target or 2.7
    noise = work.synth(length, "pinknoise", effects=["bandpass", "3200", "1500h", "tremolo", "7", "90",
                                                      "fade", "q", "0.05", "-0", "0.2", "norm", "-6"])
    return noise


def puffs(work, params, target):
    # Four chuffs in two seconds; each fades out inside its beat, so the loop has no seam.
    chuff = work.synth(0.5, "brownnoise", effects=["bandpass", "700", "600h", "fade", "q", "0.01", "0.5", "0.45"])
    clack = work.synth(0.03, "square", "900", effects=["vol", "0.2"] + decay(0.03))
    return work.then([work.at([(0, chuff), (0.25, clack)])] * 4, ["norm", "-4"])


def water(work, params, target):
    rush = work.synth(3.0, "pinknoise", effects=["highpass", "500", "lowpass", "6000"])
    babble = work.synth(3.0, "brownnoise", effects=["bandpass", "1200", "800h", "tremolo", "3", "40"])
    return work.at([(0, rush), (0, babble)], ["norm", "-8"])


def rocket(work, params, target):
    roar = work.synth(2.5, "brownnoise", effects=["lowpass", "1500", "fade", "q", "0.6", "2.5", "1.0"])
    rise = work.synth(2.5, "sine", "150:1400", effects=["vol", "0.4", "fade", "q", "0.3", "2.5", "1.0"])
    return work.at([(0, roar), (0, rise)], ["norm", "-3"])


def engine(work, params, target):
    part = params.get("part", "loop")
    length = target or {"start": 1.25, "loop": 4.44, "stop": 1.2}[part]
    sweep = {"start": "40:85", "loop": "85", "stop": "85:35"}[part]
    fades = {"start": ["fade", "q", "0.3", "-0", "0.05"], "loop": ["fade", "q", "0.05", "-0", "0.05"],
             "stop": ["fade", "q", "0.02", "-0", "0.8"]}[part]
    hum = work.synth(length, "sawtooth", sweep, effects=["lowpass", "700", "tremolo", "22", "50"])
    rumble = work.synth(length, "brownnoise", effects=["lowpass", "300", "vol", "0.6"])
    return work.at([(0, hum), (0, rumble)], fades + ["norm", "-4"])


def cymbals(work, params, target):
    crash = work.synth(0.9, "whitenoise", effects=["highpass", "4500", "fade", "q", "0.002", "0.9", "0.85"])
    ring = work.synth(0.9, "square", "3100", effects=["vol", "0.05"] + decay(0.9))
    hit = work.at([(0, crash), (0, ring)])
    return work.at([(0, hit), (0.55, hit), (1.1, hit)], ["norm", "-3"])


def aeroplane(work, params, target):
    drone = work.synth(2.4, "sawtooth", "95:150", effects=["lowpass", "900", "tremolo", "30", "40"])
    second = work.synth(2.4, "sawtooth", "98:154", effects=["lowpass", "900"])
    return work.at([(0, drone), (0, second)], ["fade", "q", "0.3", "-0", "0.6", "norm", "-4"])


def horn(work, params, target):
    def beep():
        a = work.synth(0.18, "square", note_hz(-5), effects=["lowpass", "1800", "fade", "q", "0.01", "0.18", "0.03"])
        b = work.synth(0.18, "square", note_hz(-1), effects=["lowpass", "1800", "fade", "q", "0.01", "0.18", "0.03"])
        return work.at([(0, a), (0, b)])
    tone = beep()
    return work.at([(0, tone), (0.26, tone)], ["norm", "-7"])


def ufo(work, params, target):
    up = work.synth(0.25, "sine", "500:900")
    down = work.synth(0.25, "sine", "900:500")
    return work.then([up, down] * 4, ["tremolo", "12", "30", "fade", "q", "0.05", "-0", "0.3",
                                      "echo", "0.8", "0.7", "60", "0.4", "norm", "-3"])


def xylophone(work, params, target):
    scale = [3, 5, 7, 10, 12, 15, 17]
    parts = [(i * 0.18, work.synth(0.45, "sine", note_hz(s + 12), effects=decay(0.45, 0.43)))
             for i, s in enumerate(scale)]
    return work.at(parts, ["norm", "-3"])


def whirr(work, params, target):
    spin = work.synth(1.2, "sine", "300:750", effects=["tremolo", "20", "60"])
    return sox([spin], work.wav(), ["fade", "q", "0.05", "-0", "0.3", "norm", "-4"])


def roll(work, params, target):
    wheels = work.synth(0.6, "brownnoise", effects=["lowpass", "900", "tremolo", "14", "60"])
    return sox([wheels], work.wav(), ["fade", "q", "0.05", "-0", "0.2", "norm", "-4"])


def shaker(work, params, target):
    shake = work.synth(0.12, "whitenoise", effects=["highpass", "5000", "fade", "q", "0.02", "0.12", "0.08"])
    return work.at([(i * 0.3, shake) for i in range(4)], ["norm", "-4"])


def drum(work, params, target):
    skin = work.synth(0.35, "sine", "130:50", effects=decay(0.35, 0.33))
    slap = work.synth(0.03, "whitenoise", effects=["lowpass", "3000", "vol", "0.4"] + decay(0.03))
    hit = work.at([(0, skin), (0, slap)])
    return work.at([(0, hit), (0.3, hit)], ["norm", "-2"])


def boat(work, params, target):
    low = work.synth(1.0, "square", "147", effects=["lowpass", "700"])
    fifth = work.synth(1.0, "sawtooth", "220", effects=["lowpass", "700", "vol", "0.5"])
    return work.at([(0, low), (0, fifth)], ["fade", "q", "0.08", "-0", "0.25", "norm", "-8"])


def boing(work, params, target):
    bounce = work.synth(0.25, "sine", "180:650", effects=["tremolo", "25", "30"] + decay(0.25, 0.2))
    parts = [(i * 0.3, sox([bounce], work.wav(), ["vol", "%.2f" % (1.0 - 0.18 * i)])) for i in range(4)]
    return work.at(parts, ["norm", "-3"])


def creak(work, params, target):
    hinge = work.synth(0.45, "sawtooth", "70:110", effects=["bandpass", "1400", "500h", "tremolo", "28", "70"])
    thud = work.synth(0.12, "sine", "120:60", effects=decay(0.12))
    return work.at([(0, hinge), (0.45, thud)], ["norm", "-3"])


def squeak(work, params, target):
    chirp = work.synth(0.08, "sine", "2400:3300", effects=decay(0.08, 0.05))
    return work.at([(0, chirp), (0.14, chirp)], ["norm", "-4"])


def flip(work, params, target):
    v = int(params.get("variant", 1))
    swish = work.synth(0.16, "whitenoise", effects=["bandpass", 1600 + 500 * v, "1200h",
                                                    "fade", "q", "0.06", "0.16", "0.09"])
    return sox([swish], work.wav(), ["norm", "-4"])


def knock(work, params, target):
    v = int(params.get("variant", 1))
    wood = work.synth(0.1, "sine", "%d:%d" % (420 + 45 * v, 300 + 30 * v), effects=decay(0.1, 0.09))
    tap = work.synth(0.015, "whitenoise", effects=["bandpass", 2500, "1000h", "vol", "0.5"] + decay(0.015))
    return work.at([(0, wood), (0, tap)], ["norm", "-3"])


def slide(work, params, target):
    wah = work.synth(0.3, "triangle", "520:430", effects=["fade", "q", "0.01", "0.3", "0.05"])
    down = work.synth(0.55, "triangle", "410:200", effects=["fade", "q", "0.01", "0.55", "0.3"])
    return work.then([wah, down], ["lowpass", "2000", "norm", "-6"])


# ---------------------------------------------------------------------------- music
# Eight bars over I - V - vi - IV twice; the melody walks the major pentatonic over the chord,
# drawn from a generator seeded by the file name, and comes home to the tonic at the end so the
# loop closes on itself.

STYLES = {
    # beats per bar, melody rhythm per bar (beats), bass pattern (beat offset, chord tone)
    "march": (4, [[1, 1, 1, 1], [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 0.5, 0.5, 1]], [(0, 0), (1, 2), (2, 1), (3, 2)]),
    "waltz": (3, [[1, 1, 1], [2, 1], [1, 0.5, 0.5, 1]], [(0, 0), (1, 1), (2, 2)]),
    "skip": (4, [[1.5, 0.5, 1.5, 0.5], [0.5, 0.5, 1, 1.5, 0.5], [1, 1, 2]], [(0, 0), (1.5, 2), (2, 1), (3.5, 2)]),
    "bounce": (4, [[0.5] * 8, [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 0.5, 0.5, 2]], [(0, 0), (0.5, 3), (2, 0), (2.5, 3)]),
}
CHORDS = [[0, 4, 7], [7, 11, 14], [9, 12, 16], [5, 9, 12]]
PENTATONIC = [0, 2, 4, 7, 9, 12, 14, 16]


def music(work, params, target):
    style = params.get("style", "march")
    beats, rhythms, bass_pattern = STYLES[style]
    key = int(params.get("key", 60)) - 69  # semitones from A4
    beat_seconds = 60.0 / float(params.get("bpm", 120))
    rng = random.Random(int(hashlib.sha256(json.dumps(params, sort_keys=True).encode()).hexdigest()[:8], 16))
    cache = {}

    def piece(kind, semitones, length):
        key_ = (kind, semitones, samples(length))
        if key_ not in cache:
            if kind == "melody":
                cache[key_] = work.synth(length, "pluck", note_hz(semitones), effects=decay(length, length * 0.7))
            elif kind == "bass":
                cache[key_] = work.synth(length, "triangle", note_hz(semitones), effects=decay(length, length * 0.6))
            else:
                cache[key_] = work.synth(length, "whitenoise", effects=["highpass", "7000", "vol", "0.3"] + decay(length))
        return cache[key_]

    melody, bass, hats = [], [], []
    position = len(PENTATONIC) // 2
    bars = 8
    for bar in range(bars):
        chord = CHORDS[bar % 4]
        rhythm = rhythms[rng.randrange(len(rhythms))] if bar < bars - 1 else [beats]
        start = bar * beats * beat_seconds
        t = start
        for length in rhythm:
            if bar == bars - 1:
                position = PENTATONIC.index(12)
            else:
                position = max(0, min(len(PENTATONIC) - 1, position + rng.choice([-2, -1, -1, 0, 1, 1, 2])))
            melody.append((t, piece("melody", key + PENTATONIC[position] + 12, length * beat_seconds)))
            t += length * beat_seconds
        for offset, tone in bass_pattern:
            semitones = key + chord[tone % 3] + (12 if tone == 3 else 0) - 12
            bass.append((start + offset * beat_seconds, piece("bass", semitones, beat_seconds * 0.9)))
        if style in ("march", "bounce"):
            hats += [(start + (b + 0.5) * beat_seconds, piece("hat", 0, 0.05)) for b in range(beats)]
    length = bars * beats * beat_seconds
    layers = [work.at(melody), work.at([(o, sox([p], work.wav(), ["vol", "0.6"])) for o, p in bass])]
    if hats:
        layers.append(work.at(hats))
    mixed = work.at([(0, layer) for layer in layers])
    # Quieter than the voices, which speak over it.
    return sox([mixed], work.wav(), ["pad", "0", length, "trim", "0", samples(length), "norm", "-7"])


RECIPES = {f.__name__: f for f in [click, bloop, pop, sparkle, chime, buzz, fanfare, scribble, puffs, water,
                                    rocket, engine, cymbals, aeroplane, horn, ufo, xylophone, whirr, roll,
                                    shaker, drum, boat, boing, creak, squeak, flip, knock, slide, music]}


# ---------------------------------------------------------------------------- building


def clip_key(clip):
    return hashlib.sha256((GENERATOR_HASH + json.dumps(clip, sort_keys=True)).encode()).hexdigest()[:24]


def render(clip):
    """Returns the MP3 bytes of one clip."""
    with tempfile.TemporaryDirectory(prefix="sound") as directory:
        work = Work(directory)
        says = clip["says"]
        if isinstance(says, dict):
            wav = RECIPES[says["recipe"]](work, says, clip["target"])
        else:
            wav = render_voice(work, says, clip["target"])
        mp3 = os.path.join(directory, "out.mp3")
        run(LAME + [wav, mp3])
        with open(mp3, "rb") as f:
            return f.read()


def render_job(job):
    clip, cache_path = job
    if cache_path and os.path.exists(cache_path):
        return clip["name"], None, False
    try:
        data = render(clip)
    except RuntimeError as error:
        raise RuntimeError("%s: %s" % (clip["name"], error)) from None
    if cache_path:
        temporary = cache_path + ".%d" % os.getpid()
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, cache_path)
    return clip["name"], data, True


def ordered(clips):
    # Longest renders first, so the pool ends with the short ones.
    weight = {"music": 0, "fanfare": 1, "engine": 1}
    return sorted(clips, key=lambda c: weight.get(c["says"].get("recipe"), 2) if isinstance(c["says"], dict) else 3)


def build(clips, out, cache, jobs):
    started = time.monotonic()
    os.makedirs(out, exist_ok=True)
    os.makedirs(cache, exist_ok=True)
    keys = {c["name"]: clip_key(c) for c in clips}
    paths = {name: os.path.join(cache, key + ".mp3") for name, key in keys.items()}
    rendered = 0
    with multiprocessing.Pool(jobs) as pool:
        for name, data, fresh in pool.imap_unordered(render_job, [(c, paths[c["name"]]) for c in ordered(clips)]):
            rendered += fresh
    for clip in clips:
        with open(paths[clip["name"]], "rb") as f:
            kitfiles.write_if_changed(os.path.join(out, clip["name"]), f.read())
    wanted = set(os.path.basename(p) for p in paths.values())
    for stale in os.listdir(cache):
        if stale not in wanted:
            os.remove(os.path.join(cache, stale))
    kitfiles.update_stamp(os.path.join(out, STAMP), [c["name"] for c in clips])
    print("sounds: %d clips, %d rendered, %.1f s" % (len(clips), rendered, time.monotonic() - started))


# ---------------------------------------------------------------------------- checking


def decoded_seconds(path):
    """Decodes the whole MP3 and returns its length, or None if it does not decode."""
    result = subprocess.run(["sox", "-V1", path, "-t", "s16", "-r", str(RATE_HZ), "-c", "1", "-"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        return None
    return len(result.stdout) / 2 / RATE_HZ


def check(clips, out, jobs, tolerance):
    """Returns the problems found: missing, undecodable, empty, or too far off their target."""
    problems = []
    present = [c for c in clips if os.path.isfile(os.path.join(out, c["name"]))]
    problems += ["missing: " + c["name"] for c in clips if c not in present]
    with multiprocessing.Pool(jobs) as pool:
        lengths = pool.map(decoded_seconds, [os.path.join(out, c["name"]) for c in present])
    off = []
    for clip, length in zip(present, lengths):
        if not length:
            problems.append("does not decode or is empty: " + clip["name"])
        elif clip["target"]:
            off.append((abs(length / clip["target"] - 1.0), clip["name"], length, clip["target"]))
    off.sort(reverse=True)
    for error, name, length, target in off[:5]:
        print("worst: %s %.3f s for %.2f s (%+.0f %%)" % (name, length, target, 100 * (length / target - 1)))
    problems += ["off its length: %s %.3f s for %.2f s" % (name, length, target)
                 for error, name, length, target in off if error > tolerance]
    return problems


def verify(clips, out, jobs):
    """Renders every clip afresh and returns the names whose bytes differ from those in out."""
    clips = ordered(clips)
    with multiprocessing.Pool(jobs) as pool:
        fresh = pool.map(render, clips)
    differ = []
    for clip, data in zip(clips, fresh):
        path = os.path.join(out, clip["name"])
        if not os.path.exists(path):
            differ.append(clip["name"])
            continue
        with open(path, "rb") as f:
            if f.read() != data:
                differ.append(clip["name"])
    return differ


def generator_hash():
    digest = hashlib.sha256()
    with open(os.path.abspath(__file__), "rb") as f:
        digest.update(f.read())
    digest.update(" ".join(LAME + [VOICE, VOICE_PITCH]).encode())
    return digest.hexdigest()


GENERATOR_HASH = generator_hash()


def main():
    parser = argparse.ArgumentParser(description="Generates the asset kit's sounds.")
    parser.add_argument("mode", choices=["build", "check", "verify"])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--words", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", help="where rendered clips are kept between builds")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 2))
    parser.add_argument("--tolerance", type=float, default=0.25, help="allowed share off a target length")
    args = parser.parse_args()
    try:
        clips = load(args.manifest, args.words)
    except (OSError, ManifestError) as error:
        print("sounds: %s" % error, file=sys.stderr)
        return 2
    if args.mode == "build":
        build(clips, args.out, args.cache or os.path.join(args.out, ".sound_cache"), args.jobs)
        return 0
    if args.mode == "check":
        problems = check(clips, args.out, args.jobs, args.tolerance)
    else:
        problems = ["not repeatable: " + name for name in verify(clips, args.out, args.jobs)]
    for problem in problems:
        print("sounds: " + problem, file=sys.stderr)
    print("sounds: %d clips, %d problems" % (len(clips), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
