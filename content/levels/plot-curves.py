#!/usr/bin/env python3
"""Draws the difficulty curves of the shipped sets into a PNG, with nothing but the standard library.

    plot-curves.py SPINDLE_LEVELS DATATABLE_DIR OUT.png

Runs `spindle-levels stats` (held-out seeds) on the three sets and plots, per level, the proven
fewest moves (top panel), the casual player's share of wins (middle) and the novice's (bottom)
for the normal and hard sets, with the 25-level bucket means drawn over the per-level points; then
prints the figures the sets are held to, for both players.
"""
import re
import subprocess
import struct
import sys
import zlib

# A 5 x 7 pixel font for the labels: each glyph is seven rows of five bits.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "%": "11001 11010 00010 00100 01000 01011 10011", "-": "00000 00000 00000 11111 00000 00000 00000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    ",": "00000 00000 00000 00000 00110 00100 01000", " ": "00000 00000 00000 00000 00000 00000 00000",
}

W, H = 1200, 1260
WHITE, INK, GRID = (255, 255, 255), (40, 44, 52), (225, 228, 234)
NORMAL, HARD = (38, 110, 200), (214, 80, 50)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(WHITE * (w * h))

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            t = s / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2, c)

    def text(self, x, y, s, c, scale=2):
        for ch in s.upper():
            rows = FONT.get(ch, FONT[" "]).split()
            for r, bits in enumerate(rows):
                for k, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, c)
            x += 6 * scale

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def stats(tool, folder):
    out = subprocess.run([tool, "stats", folder, "--jobs", "4"], check=True, capture_output=True, text=True).stdout
    levels = {}
    for line in out.splitlines():
        m = re.match(r"Lv_(\d+) .* moves (\d+) .* casual ([0-9.]+)% .* novice ([0-9.]+)% deadends", line)
        if m:
            levels[int(m.group(1))] = (int(m.group(2)), float(m.group(3)), float(m.group(4)))
    return levels


def figures(normal, hard, special, k):
    """The figures the sets are held to, for the player in column k (1 casual, 2 novice)."""
    def falls(levels, g):  # every level of the group at least one point below the one before
        return all(levels[g + i][k] - levels[g + i + 1][k] >= 1.0 for i in range(4))

    def groups(levels, last):
        whole = [g for g in range(5, last, 5) if all(g + i in levels for i in range(5))]
        return sum(falls(levels, g) for g in whole), len(whole)

    pairs = [n for n in hard if n in normal]
    top = [normal[n][k] for n in range(250, 501) if n in normal]
    means = []
    for b in range(250, 500, 25):
        v = [normal[n][k] for n in range(b + 1, b + 26) if n in normal]
        if v:
            means.append(sum(v) / len(v))
    return [
        ("normal groups falling at every level", "%d of %d" % groups(normal, 500), "at least 80 of 99"),
        ("hard groups falling at every level", "%d of %d" % groups(hard, 500), ""),
        ("special groups falling at every level", "%d of %d" % groups(special, 100), ""),
        ("lowest of levels 1–10", "%.1f %%" % min(normal[n][k] for n in range(1, 11)), "at least 90 %"),
        ("lowest before level 50", "%.1f %%" % min(normal[n][k] for n in range(1, 50)), "at least 60 %"),
        ("hard stage below its first stage", "%d of %d" % (sum(hard[n][k] < normal[n][k] for n in pairs), len(pairs)),
         "at least 95 %"),
        ("span over levels 250–500, per level", "%.1f points" % (max(top) - min(top)), "at least 25 points"),
        ("span over levels 250–500, 25-level means", "%.1f points" % (max(means) - min(means)), ""),
        ("hard stages at 0 %", "%d" % sum(1 for n in hard if hard[n][k] == 0), "at most 10"),
    ]


def panel(c, top, bottom, ymax, ylabel, ticks, series, last):
    left, right = 90, W - 30
    for t in ticks:
        y = bottom - (bottom - top) * t / ymax
        c.line(left, y, right, y, GRID)
        c.text(left - 12 - 12 * len(str(t)), y - 7, str(t), INK)
    for n in range(0, last + 1, 50):
        x = left + (right - left) * n / last
        c.line(x, top, x, bottom, GRID)
        c.text(x - 6 * len(str(n)), bottom + 10, str(n), INK)
    c.line(left, bottom, right, bottom, INK, 2)
    c.line(left, top, left, bottom, INK, 2)
    c.text(left + 10, top - 26, ylabel, INK)
    for points, colour in series:
        xs = sorted(points)
        for n in xs:  # every level as a faint dot
            x = left + (right - left) * n / last
            y = bottom - (bottom - top) * points[n] / ymax
            c.dot(x, y, tuple((v + 255) // 2 for v in colour))
            c.dot(x + 1, y, tuple((v + 255) // 2 for v in colour))
        means = []
        for b in range(0, last, 25):
            v = [points[n] for n in xs if b < n <= b + 25]
            if v:
                means.append((b + 12.5, sum(v) / len(v)))
        for (n0, v0), (n1, v1) in zip(means, means[1:]):
            c.line(left + (right - left) * n0 / last, bottom - (bottom - top) * v0 / ymax,
                   left + (right - left) * n1 / last, bottom - (bottom - top) * v1 / ymax, colour, 3)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, root, out = sys.argv[1:]
    normal = stats(tool, root + "/level")
    hard = stats(tool, root + "/levelhard")
    special = stats(tool, root + "/speciallevel")
    last = max(normal)
    c = Canvas(W, H)
    c.text(90, 16, "DIFFICULTY OF THE SHIPPED LEVELS, PER LEVEL AND MEAN PER 25 LEVELS", INK)
    c.rect(880, 44, 900, 56, NORMAL)
    c.text(910, 44, "FIRST STAGE", INK)
    c.rect(880, 66, 900, 78, HARD)
    c.text(910, 66, "HARD STAGE", INK)
    moves_max = max(v[0] for v in list(normal.values()) + list(hard.values()))
    moves_max = (moves_max // 10 + 1) * 10
    panel(c, 110, 440, moves_max, "FEWEST MOVES (PAR)", list(range(0, moves_max + 1, 10)),
          [({n: v[0] for n, v in normal.items()}, NORMAL), ({n: v[0] for n, v in hard.items()}, HARD)], last)
    panel(c, 530, 846, 100, "CASUAL PLAYER WINS (% OF 601 HELD-OUT TRIES)", list(range(0, 101, 20)),
          [({n: v[1] for n, v in normal.items()}, NORMAL), ({n: v[1] for n, v in hard.items()}, HARD)], last)
    panel(c, 910, 1206, 100, "NOVICE WINS (% OF 601 HELD-OUT TRIES)", list(range(0, 101, 20)),
          [({n: v[2] for n, v in normal.items()}, NORMAL), ({n: v[2] for n, v in hard.items()}, HARD)], last)
    c.text(W // 2 - 30, H - 20, "LEVEL", INK)
    c.png(out)
    print("| figure | aim (casual player) | casual player | novice |\n|---|---|---|---|")
    for (name, casual, aim), (_, novice, _) in zip(figures(normal, hard, special, 1), figures(normal, hard, special, 2)):
        print("| %s | %s | %s | %s |" % (name, aim, casual, novice))


if __name__ == "__main__":
    main()
