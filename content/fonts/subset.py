#!/usr/bin/env python3
"""Cuts Debian's fonts down to the characters the game draws, into the asset tree.

The characters come from the localisation table (content/tables/all.json, every language column),
the icons named by the screen templates, and a fixed set for numbers and punctuation written by
code. Each font is rebuilt only when what it should hold has changed: content/fonts/subsets.lock
keeps a digest per font of its source, its characters and this script, so a fresh checkout
builds nothing and a changed text rebuilds only the fonts it touches, the same bytes each time.

Usage: subset.py REPO_ROOT [--check]   (--check: exit 1 when a font is stale, changing nothing)
"""
import glob
import hashlib
import io
import json
import os
import re
import sys

FONT_DIR = ("assets", "Assets", "Fonts")
LOCK = ("content", "fonts", "subsets.lock")

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
AWESOME = "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"
THAI = "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# Written by code whatever the language: digits, signs, the gem counter's and the ad overlay's.
ALWAYS = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                                              0x2026, 0x2022, 0xFFFD}

# (asset name, source, face of a collection by its full name, table columns whose characters it holds)
# The Latin font takes every column's characters it has (Latin, Cyrillic, Vietnamese, the
# digits inside CJK texts); each other script's font only its own language's, so that Han
# characters are drawn in the shapes each language expects. A collection's face is found by its
# name, not its place: the collection also holds the monospaced faces and other regions' shapes,
# and its order is the packager's.
FONTS = [
    ("DejaVuSans-Bold", DEJAVU, None, "*"),
    ("NotoSansThai-Bold", THAI, None, ["Thai"]),
    ("NotoSansCJKjp-Bold", CJK, "Noto Sans CJK JP Bold", ["Japanese"]),
    ("NotoSansCJKkr-Bold", CJK, "Noto Sans CJK KR Bold", ["Korean"]),
    ("NotoSansCJKsc-Bold", CJK, "Noto Sans CJK SC Bold", ["ChineseSimplified"]),
    ("NotoSansCJKtc-Bold", CJK, "Noto Sans CJK TC Bold", ["ChineseTraditional"]),
]


def table_columns(root):
    with open(os.path.join(root, "content", "tables", "all.json"), encoding="utf-8") as f:
        rows = json.load(f).get("Localization", [])
    cols = {}
    for row in rows:
        for k, v in row.items():
            if k not in ("Key", "ModuleType") and isinstance(v, str):
                cols.setdefault(k, set()).update(ord(c) for c in v if c != "\n")
    return cols


def template_icons(root):
    icons = set()
    for path in glob.glob(os.path.join(root, "assets", "Assets", "**", "*.json"), recursive=True):
        with open(path, encoding="utf-8") as f:
            icons.update(int(m, 16) for m in re.findall(r'"icon"\s*:\s*"([0-9a-fA-F]{3,5})"', f.read()))
    return icons


def face_index(source, face):
    """The index of the face named `face` (its full name) in the collection `source`."""
    if face is None:
        return None
    from fontTools.ttLib import TTCollection
    names = [f["name"].getDebugName(4) for f in TTCollection(source, lazy=True).fonts]
    if face not in names:
        sys.exit(f"subset.py: {source} has no face {face!r} (it has {', '.join(names)})")
    return names.index(face)


def cmap_of(source, index):
    from fontTools.ttLib import TTFont
    font = TTFont(source, fontNumber=index if index is not None else -1, lazy=True)
    return set(font.getBestCmap().keys())


def subset(source, index, chars, out):
    import logging
    from fontTools import subset as ft
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = ft.Options()
    options.layout_features = ["*"]  # shaping (Thai marks, CJK forms) needs the layout tables
    options.name_IDs = ["*"]
    options.hinting = False          # rasterised at one large size and scaled: hints buy nothing
    options.notdef_outline = True
    options.recalc_timestamp = False
    if index is not None:
        options.font_number = index
    font = ft.load_font(source, options, dontLoadGlyphNames=True)
    sub = ft.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    buf = io.BytesIO()
    ft.save_font(font, buf, options)
    return buf.getvalue()


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else ".")
    check = "--check" in argv
    lock_path = os.path.join(root, *LOCK)
    lock = {}
    if os.path.exists(lock_path):
        with open(lock_path, encoding="utf-8") as f:
            lock = json.load(f)
    with open(os.path.abspath(__file__), "rb") as f:
        script_digest = hashlib.sha256(f.read()).hexdigest()
    cols = table_columns(root)
    everything = set().union(*cols.values()) if cols else set()
    wanted = {"FontAwesome": (AWESOME, None, template_icons(root))}
    for name, source, face, columns in FONTS:
        chars = set(ALWAYS) if columns == "*" else set()
        for c in cols if columns == "*" else columns:
            chars |= cols.get(c, set())
        wanted[name] = (source, face, chars)
    # The Latin font holds what it can; every other character must be in some font, or the
    # game would draw an empty box for it.
    covered = set()
    stale = []
    new_lock = {}
    for name, (source, face, chars) in wanted.items():
        if not os.path.exists(source):
            sys.exit(f"subset.py: {source} is missing (scripts/install-deps installs the font packages)")
        index = face_index(source, face)
        have = cmap_of(source, index)
        if name != "FontAwesome":
            chars = chars & have if name == "DejaVuSans-Bold" else chars
            covered |= chars & have
        out = os.path.join(root, *FONT_DIR, name + ".ttf")
        digest = hashlib.sha256(json.dumps([os.path.basename(source), index, os.path.getsize(source),
                                            sorted(chars), script_digest]).encode()).hexdigest()
        new_lock[name] = digest
        if lock.get(name) == digest and os.path.exists(out):
            continue
        stale.append(name)
        if check:
            continue
        data = subset(source, index, chars, out)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "wb") as f:
            f.write(data)
        print(f"subset.py: {name}: {len(chars)} characters, {len(data)} bytes")
    missing = sorted(c for c in everything if c not in covered and not (0xE000 <= c <= 0xF8FF))
    if missing:
        sys.exit("subset.py: no font has " + ", ".join(f"U+{c:04X}" for c in missing))
    if check:
        if stale:
            sys.exit("subset.py: stale fonts: " + ", ".join(stale))
        return
    if new_lock != lock:
        with open(lock_path, "w", encoding="utf-8") as f:
            json.dump(new_lock, f, indent=2, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    main(sys.argv)
