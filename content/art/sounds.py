"""Short game sounds and the music loop, synthesised from partials and noise, written as mono IMA ADPCM WAV."""
import io
import math
import random
import struct

RATE = 44100


IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724,
    796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026,
    4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500,
    20350, 22385, 24623, 27086, 29794, 32767]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]


def pcm16(samples):
    """Samples scaled so that every sound peaks at the same level (the game sets loudness by volume)."""
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.85 / peak
    return [int(max(-1.0, min(1.0, s * gain)) * 32767) for s in samples]


def _ima_code(x, predictor, index):
    """One sample's nibble and the decoder's predictor and step index after it."""
    step = IMA_STEPS[index]
    diff = x - predictor
    code = 8 if diff < 0 else 0
    diff = abs(diff)
    delta = step >> 3
    for bit, part in ((4, step), (2, step >> 1), (1, step >> 2)):
        if diff >= part:
            code |= bit
            diff -= part
            delta += part
    predictor = max(-32768, min(32767, predictor - delta if code & 8 else predictor + delta))
    return code, predictor, max(0, min(88, index + IMA_INDEX[code & 7]))


def _ima_block(pcm, predictor, index):
    """One IMA ADPCM block of mono samples: the first sample whole, then a nibble a sample."""
    out = bytearray(struct.pack("<hBB", predictor, index, 0))
    nibbles = []
    for x in pcm:
        code, predictor, index = _ima_code(x, predictor, index)
        nibbles.append(code)
    for k in range(0, len(nibbles), 2):
        out.append(nibbles[k] | (nibbles[k + 1] << 4))
    return out, predictor, index


def _ima_error(pcm, predictor, index):
    """Squared error of coding `pcm` from this predictor and step index."""
    err = 0
    for x in pcm:
        _, predictor, index = _ima_code(x, predictor, index)
        err += (x - predictor) ** 2
    return err


def _block_samples(n):
    """Samples a block: a size whose blocks tile `n` exactly where there is one (a looping track must
    not end in padding), else 1,017 (512-byte blocks). Decoders want a block's nibbles in whole
    32-bit words: 8k + 1 samples."""
    for spb in sorted(range(257, 2050, 8), key=lambda k: abs(k - 1017)):
        if n % spb == 0:
            return spb
    return 1017


def wav(samples, rate=RATE):
    """Mono IMA ADPCM WAV, a quarter of 16-bit PCM's size: the web build downloads every sound."""
    pcm = pcm16(samples)
    spb = _block_samples(len(pcm))
    align = (spb - 1) // 2 + 4
    pcm += [0] * (-len(pcm) % spb)
    data = bytearray()
    # The first block starts from the step size that follows its opening best (a click's attack
    # is over before a step grown from the smallest would reach it).
    index = min(range(89), key=lambda i: _ima_error(pcm[1:spb], pcm[0], i))
    for b in range(0, len(pcm), spb):
        block, _, index = _ima_block(pcm[b + 1:b + spb], pcm[b], index)
        data += block
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * align // spb, align, 4, 2, spb)
    fact = struct.pack("<I", len(samples))
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
    chunks += b"data" + struct.pack("<I", len(data)) + bytes(data)
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def tone(freq, length, decay, partials=((1.0, 1.0),), attack=0.003, start=0.0, total=None):
    n = int((total or (start + length)) * RATE)
    out = [0.0] * n
    s0 = int(start * RATE)
    for i in range(int(length * RATE)):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        v = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        if s0 + i < n:
            out[s0 + i] += v * env
    return out


def add(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def noise(length, decay, seed, lowpass=0.3):
    rng = random.Random(seed)
    out, y = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * math.exp(-t / decay))
    return out


def gem_lands():
    """102: a bright two-note chime as a gem reaches the counter."""
    bell = ((1.0, 1.0), (2.76, 0.3), (5.4, 0.1))
    return add(tone(1568, 0.35, 0.12, bell), tone(2093, 0.45, 0.16, bell, start=0.06, total=0.5))


def nut_lands():
    """104: a short metallic clink with a soft knock under it."""
    clink = tone(1250, 0.16, 0.035, ((1.0, 1.0), (2.37, 0.5), (4.1, 0.25)), attack=0.001)
    knock = tone(180, 0.12, 0.03, ((1.0, 1.0), (2.0, 0.3)), attack=0.001)
    tick = noise(0.03, 0.006, 104, 0.6)
    return add(clink, [k * 0.8 for k in knock], [t * 0.5 for t in tick])


def stick_finished():
    """105: a quick rising arpeggio with a shimmer."""
    notes = (523.25, 659.25, 783.99, 1046.5)
    bell = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.1))
    parts = [tone(f, 0.4, 0.14, bell, start=0.07 * i, total=0.7) for i, f in enumerate(notes)]
    shimmer = tone(2093, 0.5, 0.2, ((1.0, 0.3), (1.5, 0.15)), attack=0.05, start=0.2, total=0.7)
    return add(*parts, shimmer)


def level_won():
    """108: a small fanfare ending on a held major chord."""
    brass = ((1.0, 1.0), (2.0, 0.5), (3.0, 0.3), (4.0, 0.15), (5.0, 0.08))
    total = 1.6
    seq = [(392.0, 0.0), (523.25, 0.14), (659.25, 0.28)]
    parts = [tone(f, 0.3, 0.12, brass, attack=0.01, start=s, total=total) for f, s in seq]
    chord = [tone(f, 1.15, 0.5, brass, attack=0.02, start=0.44, total=total) for f in (523.25, 659.25, 783.99, 1046.5)]
    sparkle = [tone(f, 0.3, 0.1, ((1.0, 0.4),), start=0.5 + 0.08 * i, total=total)
               for i, f in enumerate((2093, 2637, 3136, 4186))]
    return add(*parts, *chord, *sparkle)


def button_click():
    """A crisp, short tick."""
    return add(tone(1800, 0.05, 0.01, ((1.0, 1.0), (2.3, 0.3)), attack=0.0005), noise(0.02, 0.004, 7, 0.8))


def button_toggle():
    """Two quick ticks, low then high, for a switch."""
    return add(tone(1200, 0.05, 0.01, ((1.0, 1.0),), attack=0.0005),
               tone(1800, 0.05, 0.01, ((1.0, 1.0),), attack=0.0005, start=0.05, total=0.1))


def button_buy():
    """A coin-like ping with a bright second partial."""
    return add(tone(1975, 0.3, 0.08, ((1.0, 1.0), (1.5, 0.4)), attack=0.001),
               tone(2637, 0.3, 0.1, ((1.0, 0.8),), start=0.06, total=0.36))


def button_close():
    """A soft falling blip."""
    out = []
    for i in range(int(0.12 * RATE)):
        t = i / RATE
        f = 900 - 3000 * t
        out.append(math.sin(2 * math.pi * f * t) * math.exp(-t / 0.035) * min(1.0, t / 0.002))
    return out


def reward_claim():
    """A sparkling run upwards for a reward."""
    notes = (659.25, 783.99, 987.77, 1318.5, 1567.98)
    bell = ((1.0, 1.0), (2.0, 0.3), (4.0, 0.1))
    return add(*[tone(f, 0.35, 0.12, bell, start=0.06 * i, total=0.7) for i, f in enumerate(notes)])


MUSIC_RATE = 22050


def music_loop():
    """music: a calm four-bar loop (C, A minor, F, G) of soft pads under a plucked arpeggio. Notes
    that ring past the end wrap to the start, so the loop joins without a click."""
    beat = 0.8
    bars = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    n = int(len(bars) * 4 * beat * MUSIC_RATE)
    out = [0.0] * n

    def put(freq, start, length, decay, level, partials, attack):
        s0 = int(start * MUSIC_RATE)
        for i in range(int(length * MUSIC_RATE)):
            t = i / MUSIC_RATE
            env = min(1.0, t / attack) * math.exp(-t / decay)
            out[(s0 + i) % n] += level * env * sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)

    for b, chord in enumerate(bars):
        t0 = b * 4 * beat
        for f in chord:  # the pad: slow swell, long fade
            put(f / 2, t0, 4 * beat + 1.0, 1.6, 0.22, ((1.0, 1.0), (2.0, 0.15)), 0.6)
        up = list(chord) + [chord[0] * 2, chord[1] * 2, chord[0] * 2, chord[2], chord[1]]
        for k, f in enumerate(up):  # the arpeggio, on every half beat
            put(f * 2, t0 + k * beat / 2, 0.9, 0.25, 0.16, ((1.0, 1.0), (2.0, 0.2), (3.0, 0.05)), 0.004)
    return out


SOUNDS = [("button_toggle", button_toggle), ("button_buy", button_buy), ("button_close", button_close),
          ("reward_claim", reward_claim), ("102", gem_lands), ("104", nut_lands), ("105", stick_finished), ("108", level_won),
          ("button_click", button_click)]
