"""Sound effects and the background loop (assets/Music/*.mp3).

Every sound is synthesised with numpy (bells by frequency modulation, soft
plucks and pads by additive partials, whooshes from filtered noise, a small
convolution reverb) in one key, C major, so effects that overlap agree. Each
sound is written as a 16-bit WAV and encoded to MP3 with lame. The random
parts use fixed seeds, so a regeneration gives the same files.
"""

import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

import palette as pal

SR = pal.SAMPLE_RATE


# --- building blocks -----------------------------------------------------------

def note(name):
    """'C5', 'F#4', 'Bb3' -> frequency in Hz."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    n = names[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n += 1
        rest = rest[1:]
    elif rest[0] == "b":
        n -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + n
    return pal.A4 * 2.0 ** ((midi - 69) / 12.0)


def times(dur):
    return np.arange(int(dur * SR)) / SR


def silence(dur):
    return np.zeros(int(dur * SR))


def env(dur, attack=0.005, decay=0.3, sustain=0.0, release=0.05, hold=None):
    """Attack, then an exponential fall to `sustain` with time constant `decay`, then a release."""
    t = times(dur)
    a = np.minimum(t / max(attack, 1e-4), 1.0)
    d = sustain + (1 - sustain) * np.exp(-np.maximum(t - attack, 0) / max(decay, 1e-4))
    e = a * d
    rel_start = dur - release if hold is None else hold
    r = np.clip(1 - (t - rel_start) / max(release, 1e-4), 0, 1)
    return e * np.where(t > rel_start, r, 1.0)


def glide(f0, f1, dur, curve=1.0):
    """Phase of a tone gliding exponentially from f0 to f1."""
    t = times(dur)
    k = (t / dur) ** curve
    f = f0 * (f1 / f0) ** k
    return 2 * np.pi * np.cumsum(f) / SR


def bell(freq, dur, index=2.5, ratio=3.5, decay=0.35, bright_decay=0.12):
    """A struck bell or glockenspiel (FM: the brightness fades faster than the tone)."""
    t = times(dur)
    mod_index = index * np.exp(-t / bright_decay)
    s = np.sin(2 * np.pi * freq * t + mod_index * np.sin(2 * np.pi * freq * ratio * t))
    s += 0.25 * np.sin(2 * np.pi * freq * 2.0 * t) * np.exp(-t / (decay * 0.5))
    return s * env(dur, 0.002, decay, 0, min(0.05, dur / 4))


def pluck(freq, dur, decay=0.25, harmonics=(1.0, 0.5, 0.25, 0.12, 0.06)):
    """A soft marimba-like pluck: higher partials die first."""
    t = times(dur)
    s = np.zeros_like(t)
    for i, amp in enumerate(harmonics, start=1):
        s += amp * np.sin(2 * np.pi * freq * i * t) * np.exp(-t * i / decay)
    return s * env(dur, 0.003, 10, 1, min(0.04, dur / 4))


def pad(freq, dur, attack=0.4, release=0.6, detune=0.004, harmonics=(1.0, 0.35, 0.18, 0.08)):
    """A warm sustained chord voice: two slightly detuned additive tones."""
    t = times(dur)
    s = np.zeros_like(t)
    for d in (1 - detune, 1 + detune):
        for i, amp in enumerate(harmonics, start=1):
            s += amp * np.sin(2 * np.pi * freq * d * i * t + i * 0.7)
    return s * 0.5 * env(dur, attack, 10, 1, release)


def brass(freq, dur, attack=0.02, decay=0.5):
    t = times(dur)
    s = np.zeros_like(t)
    for i in range(1, 9):
        s += np.sin(2 * np.pi * freq * i * t) / i * np.exp(-t * (i - 1) * 1.5)
    vib = 1 + 0.003 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.2, 1)
    s2 = np.zeros_like(t)
    for i in range(1, 9):
        s2 += np.sin(2 * np.pi * freq * i * np.cumsum(vib) / SR) / i * np.exp(-t * (i - 1) * 1.5)
    return s2 * env(dur, attack, decay, 0.5, 0.08)


def noise(dur, seed):
    return np.random.default_rng(seed).standard_normal(int(dur * SR))


def band(sig, lo, hi, soft=0.3):
    """Band-pass by shaping the spectrum (soft edges, no ringing).

    The signal is padded to twice its length first, so the filter's smear does
    not wrap around from the end to the start.
    """
    n = len(sig)
    size = 2 * n
    spec = np.fft.rfft(sig, size)
    f = np.fft.rfftfreq(size, 1 / SR)
    logf = np.log(np.maximum(f, 1))
    lo_edge = 1 / (1 + np.exp(-(logf - np.log(max(lo, 1))) / soft)) if lo > 0 else 1.0
    hi_edge = 1 / (1 + np.exp((logf - np.log(hi)) / soft))
    return np.fft.irfft(spec * lo_edge * hi_edge, size)[:n]


def reverb(sig, time=1.2, mix=0.25, seed=7, predelay=0.012, tone=6000.0):
    """Convolution with a decaying noise tail (a small bright room)."""
    n_ir = int(time * SR)
    rng = np.random.default_rng(seed)
    t = np.arange(n_ir) / SR
    ir = rng.standard_normal(n_ir) * np.exp(-t * 6.9 / time)
    ir = band(ir, 150, tone)
    ir[: int(predelay * SR)] = 0
    ir[-int(0.1 * n_ir):] *= np.linspace(1, 0, int(0.1 * n_ir))
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-9
    n = len(sig) + n_ir
    size = 1 << (n - 1).bit_length()
    wet = np.fft.irfft(np.fft.rfft(sig, size) * np.fft.rfft(ir, size), size)[:n]
    out = np.zeros(n)
    out[: len(sig)] += sig * (1 - mix)
    out += wet * mix * 2.2
    return out


class Mix:
    """A growing mono (or stereo) buffer that sounds are placed into by start time."""

    def __init__(self, channels=1):
        self.ch = channels
        self.buf = np.zeros((0, channels))

    def add(self, at, sig, gain=1.0, pan=0.0):
        # Every piece ends with a 3 ms fade, so a cut-off tail never clicks.
        sig = np.array(sig, np.float64)
        k = min(len(sig), int(0.003 * SR))
        sig[len(sig) - k:] *= np.linspace(1, 0, k)
        start = int(at * SR)
        end = start + len(sig)
        if end > len(self.buf):
            self.buf = np.vstack([self.buf, np.zeros((end - len(self.buf), self.ch))])
        if self.ch == 1:
            self.buf[start:end, 0] += sig * gain
        else:
            left = np.cos((pan + 1) * np.pi / 4)
            right = np.sin((pan + 1) * np.pi / 4)
            self.buf[start:end, 0] += sig * gain * left * 1.41
            self.buf[start:end, 1] += sig * gain * right * 1.41
        return self

    def out(self):
        return self.buf[:, 0] if self.ch == 1 else self.buf


def finish(sig, peak_db=-3.0, fade_out=0.03):
    """Remove DC, fade the ends to avoid clicks and set the peak level."""
    sig = np.asarray(sig, np.float64)
    sig = sig - np.mean(sig, axis=0)
    n_in = min(int(0.002 * SR), len(sig))
    n_out = min(int(fade_out * SR), len(sig))
    ramp_in = np.linspace(0, 1, n_in)
    ramp_out = np.linspace(1, 0, n_out)
    if sig.ndim == 2:
        ramp_in, ramp_out = ramp_in[:, None], ramp_out[:, None]
    sig[:n_in] *= ramp_in
    sig[len(sig) - n_out:] *= ramp_out
    peak = np.max(np.abs(sig)) or 1.0
    return sig * (10 ** (peak_db / 20.0)) / peak


def trim(sig, threshold_db=-60.0):
    """Cut the silent tail (reverb below the threshold)."""
    level = np.abs(sig) if sig.ndim == 1 else np.max(np.abs(sig), axis=1)
    thr = np.max(level) * 10 ** (threshold_db / 20.0)
    idx = np.nonzero(level > thr)[0]
    end = (idx[-1] + int(0.02 * SR)) if len(idx) else len(sig)
    return sig[: min(end, len(sig))]


# --- the effects ---------------------------------------------------------------

def snd_click():
    m = Mix()
    t = times(0.07)
    body = np.sin(glide(1400, 700, 0.07, 0.6)) * np.exp(-t / 0.018)
    m.add(0, body, 0.9)
    m.add(0, band(noise(0.012, 1), 2500, 7000) * np.exp(-times(0.012) / 0.003), 0.35)
    return finish(trim(reverb(m.out(), 0.3, 0.12)), -6.0, 0.01)


def snd_select():
    m = Mix()
    m.add(0.00, bell(note("E6"), 0.35, 1.5, 2.0, 0.15), 0.6)
    m.add(0.06, bell(note("B6"), 0.40, 1.5, 2.0, 0.18), 0.6)
    return finish(trim(reverb(m.out(), 0.6, 0.2)), -5.0)


def snd_collect():
    m = Mix()
    for i, n in enumerate(["C6", "E6", "G6", "C7", "E7", "G7"]):
        m.add(i * 0.045, bell(note(n), 0.6, 2.0, 3.5, 0.25), 0.45)
    sh = band(noise(0.7, 2), 5000, 14000) * env(0.7, 0.08, 0.15, 0, 0.2)
    m.add(0.02, sh, 0.12)
    return finish(trim(reverb(m.out(), 1.0, 0.3)))


def snd_bonus_time():
    m = Mix()
    scale = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7", "A7", "C8"]
    for i, n in enumerate(scale):
        f = note(n)
        ping = bell(f, 0.25, 1.2, 1.5, 0.08) + 0.5 * bell(f * 1.5, 0.25, 0.8, 2.0, 0.06)
        m.add(i * 0.075, ping, 0.35 + 0.03 * i)
    m.add(len(scale) * 0.075, bell(note("C7"), 0.9, 2.0, 3.5, 0.35), 0.5)
    m.add(len(scale) * 0.075, bell(note("G7"), 0.9, 2.0, 3.5, 0.3), 0.3)
    return finish(trim(reverb(m.out(), 1.2, 0.28)))


def snd_pass():
    m = Mix()
    for i, n in enumerate(["C5", "E5", "G5"]):
        m.add(i * 0.09, brass(note(n), 0.25, 0.01, 0.12), 0.35)
    for n in ["C5", "E5", "G5", "C6"]:
        m.add(0.27, brass(note(n), 0.9, 0.015, 0.4), 0.28)
    for i, n in enumerate(["C7", "E7", "G7", "C8"]):
        m.add(0.3 + i * 0.05, bell(note(n), 0.7, 1.5, 3.5, 0.25), 0.2)
    return finish(trim(reverb(m.out(), 1.4, 0.28)))


def snd_game_end_win():
    m = Mix()
    melody = [("G5", 0.0, 0.18), ("C6", 0.18, 0.18), ("E6", 0.36, 0.18), ("G6", 0.54, 0.36),
              ("E6", 0.90, 0.18), ("G6", 1.08, 0.18), ("C7", 1.26, 1.1)]
    for n, at, d in melody:
        m.add(at, brass(note(n), d + 0.15, 0.012, 0.3), 0.32)
        m.add(at, bell(note(n) * 2, d + 0.4, 1.2, 3.5, 0.3), 0.12)
    for n in ["C4", "G4", "C5", "E5"]:
        m.add(1.26, pad(note(n), 1.4, 0.05, 0.6), 0.18)
    for i in range(8):
        m.add(1.3 + i * 0.06, bell(note(["C7", "E7", "G7", "C8"][i % 4]), 0.6, 2, 3.5, 0.2), 0.12)
    return finish(trim(reverb(m.out(), 1.8, 0.3)))


def snd_gameover():
    m = Mix()
    seq = [("E5", 0.0), ("D5", 0.28), ("C5", 0.56), ("A4", 0.84)]
    for n, at in seq:
        m.add(at, pluck(note(n), 0.6, 0.35, (1.0, 0.3, 0.1)), 0.45)
        m.add(at, pad(note(n), 0.45, 0.02, 0.2), 0.12)
    for n in ["A3", "E4", "A4", "C5"]:
        m.add(1.12, pad(note(n), 1.3, 0.1, 0.9), 0.2)
    return finish(trim(reverb(m.out(), 1.6, 0.3)))


def snd_petskillup():
    m = Mix()
    d = 0.55
    t = times(d)
    sweep = np.sin(glide(300, 1500, d, 1.4)) * (0.6 + 0.4 * np.sin(2 * np.pi * 18 * t)) * env(d, 0.05, 10, 1, 0.08)
    m.add(0, sweep, 0.35)
    for i, n in enumerate(["G6", "C7", "E7", "G7"]):
        m.add(0.45 + i * 0.05, bell(note(n), 0.6, 2.0, 3.5, 0.25), 0.35)
    m.add(0.05, band(noise(0.6, 3), 6000, 15000) * env(0.6, 0.3, 0.2, 0, 0.1), 0.1)
    return finish(trim(reverb(m.out(), 1.2, 0.3)))


def snd_charm_star_burst():
    m = Mix()
    d = 0.5
    t = times(d)
    whoosh = noise(d, 4) * env(d, 0.18, 0.12, 0, 0.05, hold=0.2)
    m.add(0, band(whoosh, 700, 5000, 0.5), 0.35)
    thump = np.sin(glide(160, 50, 0.35, 0.7)) * np.exp(-times(0.35) / 0.09)
    m.add(0.22, thump, 0.7)
    rng = np.random.default_rng(5)
    notes = ["C7", "E7", "G7", "C8", "A6", "D7"]
    for i in range(14):
        at = 0.22 + rng.uniform(0, 0.55)
        m.add(at, bell(note(notes[i % len(notes)]), 0.45, 2.0, 3.5, 0.15), 0.13)
    m.add(0.22, band(noise(0.5, 6), 4000, 12000) * env(0.5, 0.005, 0.12, 0, 0.05), 0.2)
    del t
    return finish(trim(reverb(m.out(), 1.3, 0.3)))


def snd_boom():
    m = Mix()
    d = 1.1
    t = times(d)
    thump = np.sin(glide(110, 32, d, 0.5)) * np.exp(-t / 0.28)
    m.add(0, thump, 1.0)
    rumble = band(noise(d, 8), 40, 700, 0.4) * np.exp(-t / 0.25)
    m.add(0, rumble, 0.8)
    crack = band(noise(0.15, 9), 1500, 8000) * np.exp(-times(0.15) / 0.03)
    m.add(0, crack, 0.35)
    return finish(trim(reverb(m.out(), 1.0, 0.18, tone=3000)), -2.0)


def snd_broken():
    m = Mix()
    pop = np.sin(glide(520, 180, 0.06, 0.6)) * np.exp(-times(0.06) / 0.015)
    m.add(0, pop, 0.6)
    m.add(0.004, bell(note("E7"), 0.22, 1.8, 2.76, 0.07, 0.03), 0.35)
    m.add(0.012, bell(note("B7"), 0.2, 1.5, 3.1, 0.05, 0.02), 0.25)
    crunch = band(noise(0.05, 10), 3000, 11000) * np.exp(-times(0.05) / 0.012)
    m.add(0, crunch, 0.3)
    return finish(trim(reverb(m.out(), 0.5, 0.15)), -5.0, 0.02)


def snd_good():
    m = Mix()
    for i, n in enumerate(["C6", "E6", "G6"]):
        m.add(i * 0.03, bell(note(n), 0.9, 1.8, 3.5, 0.35), 0.35)
    for i, n in enumerate(["E6", "G6", "C7"]):
        m.add(0.18 + i * 0.03, bell(note(n), 0.9, 1.8, 3.5, 0.35), 0.35)
    return finish(trim(reverb(m.out(), 1.2, 0.3)))


def snd_excellent():
    m = Mix()
    for i, n in enumerate(["C6", "E6", "G6", "C7", "E7", "G7", "C8"]):
        m.add(i * 0.04, bell(note(n), 0.9, 2.0, 3.5, 0.35), 0.3)
    for n in ["C5", "G5", "C6", "E6"]:
        m.add(0.05, pad(note(n), 1.0, 0.05, 0.6), 0.12)
    for i, n in enumerate(["G6", "C7", "E7"]):
        m.add(0.36 + i * 0.05, brass(note(n), 0.5, 0.01, 0.25), 0.12)
    m.add(0.3, band(noise(0.8, 11), 6000, 15000) * env(0.8, 0.05, 0.25, 0, 0.2), 0.08)
    return finish(trim(reverb(m.out(), 1.5, 0.32)))


# --- the background loop -------------------------------------------------------

BGM_BPM = 96.0
BGM_CHORDS = [  # one chord per bar: root, then the chord tones used by the pad and the arpeggio
    ("C3", ["C4", "E4", "G4"], ["C5", "E5", "G5", "C6"]),
    ("A2", ["A3", "C4", "E4"], ["A4", "C5", "E5", "A5"]),
    ("F2", ["F3", "A3", "C4"], ["F4", "A4", "C5", "F5"]),
    ("G2", ["G3", "B3", "D4"], ["G4", "B4", "D5", "G5"]),
    ("C3", ["C4", "E4", "G4"], ["C5", "E5", "G5", "C6"]),
    ("E2", ["E3", "G3", "B3"], ["E4", "G4", "B4", "E5"]),
    ("F2", ["F3", "A3", "C4"], ["F4", "A4", "C5", "F5"]),
    ("G2", ["G3", "B3", "D4"], ["G4", "B4", "D5", "G5"]),
]
BGM_PATTERN = [0, 1, 2, 3, 2, 1, 2, 1]           # arpeggio index per eighth note
BGM_MELODY = {  # bar -> [(eighth, note, eighths long)]: a gentle bell tune on top
    0: [(0, "E6", 3), (4, "G6", 2), (6, "E6", 2)],
    1: [(0, "C6", 4), (4, "E6", 4)],
    2: [(0, "A5", 2), (2, "C6", 2), (4, "F6", 4)],
    3: [(0, "D6", 3), (4, "B5", 4)],
    4: [(0, "E6", 2), (2, "G6", 2), (4, "C7", 4)],
    5: [(0, "B6", 3), (4, "G6", 4)],
    6: [(0, "A6", 2), (2, "F6", 2), (4, "C6", 4)],
    7: [(0, "D6", 4), (4, "G5", 4)],
}


def snd_bgm(repeats=2):
    """A calm loop of 8 bars played `repeats` times (the second time a bit richer)."""
    beat = 60.0 / BGM_BPM
    bar = 4 * beat
    eighth = beat / 2
    bars = len(BGM_CHORDS) * repeats
    loop_len = bars * bar
    m = Mix(2)
    for b in range(bars):
        root, chord, arp = BGM_CHORDS[b % len(BGM_CHORDS)]
        at = b * bar
        for i, n in enumerate(chord):
            m.add(at, pad(note(n), bar + 0.3, 0.35, 0.5), 0.07, pan=(-0.5, 0.0, 0.5)[i])
        m.add(at, pluck(note(root), bar * 0.48, 0.6, (1.0, 0.25, 0.05)), 0.22)
        m.add(at + bar / 2, pluck(note(root) * (1.5 if b % 2 else 1.0), bar * 0.48, 0.6, (1.0, 0.25, 0.05)), 0.16)
        for e in range(8):
            n = arp[BGM_PATTERN[e]]
            vel = 0.10 if e % 2 == 0 else 0.07
            m.add(at + e * eighth, pluck(note(n), eighth * 2.5, 0.22), vel, pan=-0.35 if e % 2 == 0 else 0.35)
        if b >= len(BGM_CHORDS) or b % 2 == 0:
            for e, n, length in BGM_MELODY[b % len(BGM_CHORDS)]:
                m.add(at + e * eighth, bell(note(n), length * eighth + 0.8, 1.2, 3.5, 0.5, 0.1), 0.09, pan=0.1)
        # A soft shaker on the off-beats keeps the pulse without drums.
        for e in range(1, 8, 2):
            sh = band(noise(0.06, 100 + b * 8 + e), 6000, 14000) * np.exp(-times(0.06) / 0.015)
            m.add(at + e * eighth, sh, 0.05, pan=0.2)
    dry = m.out()
    wet = np.stack([reverb(dry[:, 0], 2.2, 0.35, seed=21), reverb(dry[:, 1], 2.2, 0.35, seed=22)], axis=1)
    # Fold everything that rings past the loop's end back onto its start, so the loop is seamless.
    n_loop = int(round(loop_len * SR))
    out = wet[:n_loop].copy()
    tail = wet[n_loop:]
    while len(tail):
        k = min(len(tail), n_loop)
        out[:k] += tail[:k]
        tail = tail[k:]
    out = out - np.mean(out, axis=0)
    return out * (10 ** (-4.0 / 20.0)) / (np.max(np.abs(out)) or 1.0)


EFFECTS = {
    "click": snd_click,
    "select": snd_select,
    "snd_collect": snd_collect,
    "sound_bonus_time": snd_bonus_time,
    "pass": snd_pass,
    "gameEndWin": snd_game_end_win,
    "gameover": snd_gameover,
    "UI_petskillup": snd_petskillup,
    "charm_star_burst": snd_charm_star_burst,
    "boom": snd_boom,
    "broken": snd_broken,
    "sound_good": snd_good,
    "sound_excellent": snd_excellent,
}
MUSIC = {"bgm": snd_bgm}


# --- encoding ------------------------------------------------------------------

def write_wav(path, sig):
    sig = np.asarray(sig)
    channels = 1 if sig.ndim == 1 else sig.shape[1]
    data = np.clip(sig * 32767.0, -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def encode_mp3(sig, path, music=False):
    lame = shutil.which("lame")
    if not lame:
        raise SystemExit("lame is not installed: run tools/art/install-art-deps.sh")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, sig)
        if music:
            args = [lame, "--quiet", "--noreplaygain", "-m", "j", "-b", "96", wav, path]
        else:
            args = [lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "80", wav, path]
        subprocess.run(args, check=True)
    return path


def generate(out_root, names=None):
    written = []
    for name, fn in list(EFFECTS.items()) + list(MUSIC.items()):
        if names and name not in names:
            continue
        path = os.path.join(out_root, "Music", name + ".mp3")
        written.append(encode_mp3(fn(), path, music=name in MUSIC))
    return written


def render_wavs(folder):
    """Write every sound as a WAV too (for listening or measuring with sox)."""
    os.makedirs(folder, exist_ok=True)
    for name, fn in list(EFFECTS.items()) + list(MUSIC.items()):
        write_wav(os.path.join(folder, name + ".wav"), fn())
