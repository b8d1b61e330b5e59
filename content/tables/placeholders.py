#!/usr/bin/env python3
"""Writes the placeholder pictures and sounds that the table rows point to, until the real art lands.

Each theme background is a vertical two-colour gradient, each icon a flat tile with a darker rim,
each sound a short beep at its own pitch, so that a screenshot or a recording tells them apart.
Run from the repository root: python3 content/tables/placeholders.py
"""
import colorsys
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join("assets", "Assets", "GamePlay")


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    write(path, data)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, "rb").read() == data:
        return
    with open(path, "wb") as f:
        f.write(data)


def hue(i, n, light=0.55, sat=0.6):
    r, g, b = colorsys.hls_to_rgb((i % n) / n, light, sat)
    return int(r * 255), int(g * 255), int(b * 255)


def gradient(top, bottom):
    def pixel(x, y):
        t = y / 191
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return pixel


def tile(colour, size=64):
    dark = tuple(c // 2 for c in colour)

    def pixel(x, y):
        rim = x < 4 or y < 4 or x >= size - 4 or y >= size - 4
        return (dark if rim else colour) + (255,)
    return pixel


def beep(path, freq):
    rate, seconds = 22050, 0.12
    n = int(rate * seconds)
    frames = b"".join(
        struct.pack("<h", int(12000 * math.sin(2 * math.pi * freq * i / rate) * (1 - i / n))) for i in range(n))
    tmp = path + ".tmp"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    data = open(tmp, "rb").read()
    os.remove(tmp)
    write(path, data)


def main():
    for tid in range(1, 13):
        top, bottom = hue(tid, 12, 0.7), hue(tid, 12, 0.35)
        png(os.path.join(ROOT, "Texture", "Theme", f"BG_{tid}.png"), 108, 192, gradient(top, bottom))
        png(os.path.join(ROOT, "Sprite", "Theme", f"Icon_{tid}.png"), 64, 64, tile(hue(tid, 12)))
    for sid in range(1, 9):
        png(os.path.join(ROOT, "Sprite", "Skin", f"Nut_{sid}.png"), 64, 64, tile(hue(sid, 8, 0.5, 0.8)))
    sounds = {"102": 1320, "104": 440, "105": 660, "108": 880, "button_click": 1000, "button_close": 700,
              "button_buy": 1180, "button_toggle": 900, "reward_claim": 1560}
    for sid, freq in sounds.items():
        beep(os.path.join(ROOT, "Sound", f"{sid}.wav"), freq)


if __name__ == "__main__":
    main()
