#!/usr/bin/python3
"""Writes the game's models, pictures, materials and sounds into the asset tree.

Run from anywhere: /usr/bin/python3 content/art/generate.py [asset root]. The output is committed;
running it again rewrites the same files byte for byte.
"""
import json
import multiprocessing
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import images  # noqa: E402
import marks  # noqa: E402
import meshes  # noqa: E402
import sounds  # noqa: E402

THEME_W, THEME_H = 540, 960

# Nut colours, colour id k is entry k - 1; strong, well separated hues that read on every theme.
NUT_COLORS = ["#e8402f", "#2f7de8", "#3cc24a", "#f5c518", "#9b4de0", "#ff8a1f",
              "#1fc7c7", "#ff5fa8", "#8a5a2b", "#f2f2f2", "#3a3a48", "#b5e61d"]

SKIN_OUTLINES = [
    meshes.polygon_radius(6, 0.58), meshes.polygon_radius(4, 0.6, 3.14159265 / 4),
    lambda t: 0.52 - 0.03 * abs(__import__("math").sin(20 * t)) ** 0.5, meshes.polygon_radius(6, 0.56),
    lambda t: 0.4, None, lambda t: 0.47 + 0.11 * __import__("math").cos(6 * t), None,
]


def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def material(color, emission=None, **extra):
    m = {"color": color}
    if emission:
        m["emission"] = emission
    m.update(extra)
    return json.dumps(m, indent=2) + "\n"


def dim(hex_color, k):
    r, g, b = images.hexc(hex_color)
    return [round(r * k, 3), round(g * k, 3), round(b * k, 3), 1.0]


def theme_job(args):
    index, (name, top, bottom, kind) = args
    px = images.theme_pixels(top, bottom, kind, THEME_W, THEME_H)
    return index, images.png(THEME_W, THEME_H, px, alpha=False), images.png(160, 160, images.icon_from(px, THEME_W, THEME_H, 160))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    art = "Assets/GamePlay/Art"

    for name, build in meshes.NUTS + meshes.STICK_PARTS + meshes.NUT_LODS + meshes.STICK_LODS:
        write(root, "%s/Models/%s.obj" % (art, name), build().obj(name))

    for k, c in enumerate(NUT_COLORS, start=1):
        write(root, "%s/Materials/NutColor%02d.json" % (art, k), material(c, dim(c, 0.08), glossiness=0.7))
    write(root, "%s/Materials/Stick.json" % art, material("#b8bcc6", glossiness=0.8))
    write(root, "%s/Materials/StickBase.json" % art, material("#6b5a4a", glossiness=0.3))
    write(root, "%s/Materials/HintX.json" % art, material("#ff3b30", [0.5, 0.08, 0.05, 1], lit=False))
    write(root, "%s/Materials/HintY.json" % art, material("#34c759", [0.05, 0.35, 0.1, 1], lit=False))
    write(root, "%s/Materials/HintFull.json" % art, material("#ff9500", [0.45, 0.25, 0.0, 1], lit=False))
    write(root, "%s/Materials/HintArrow.json" % art, material("#4dd0ff", [0.2, 0.55, 0.7, 1], lit=False))
    write(root, "%s/Materials/FocusRingEdge.json" % art, material("#101018", lit=False))
    write(root, "%s/Materials/FocusRingBand.json" % art, material("#ffffff", lit=False))

    # Colour marks: a symbol per colour (material k over picture k) and a pair of quads per skin.
    for k in range(1, len(NUT_COLORS) + 1):
        write(root, "%s/Marks/ColourMark%02d.png" % (art, k), marks.symbol_png(k - 1))
        write(root, "%s/Materials/ColourMark%02d.json" % (art, k),
              material([1.0, 1.0, 1.0, 1.0], texture="%s/Marks/ColourMark%02d.png" % (art, k), blend="transparent", lit=False))
    for k, (rfun, body_h, bevel) in enumerate(meshes.SKIN_SHAPES, start=1):
        top = meshes.cap_dome_height(marks.INNER) if body_h != meshes.NUT_H else meshes.NUT_H
        write(root, "%s/Models/ColourMarkSkin%d.obj" % (art, k), marks.mark_mesh(rfun, top, body_h, bevel).obj("ColourMarkSkin%d" % k))

    with multiprocessing.Pool() as pool:
        for index, bg, icon in pool.imap(theme_job, enumerate(images.THEMES)):
            # Addresses named by the theme rows of the table.
            write(root, "Assets/GamePlay/Texture/Theme/BG_%d.png" % (index + 1), bg)
            write(root, "Assets/GamePlay/Sprite/Theme/Icon_%d.png" % (index + 1), icon)

    import math
    star = lambda t: 0.36 + 0.26 * (abs((t % (2 * math.pi / 5)) - math.pi / 5) / (math.pi / 5)) ** 1.5

    def gear(t):
        phase = (t * 12 / (2 * math.pi)) % 1.0
        return 0.6 if phase < 0.35 else 0.6 - 0.12 * (phase - 0.35) / 0.15 if phase < 0.5 else 0.48 if phase < 0.85 else 0.48 + 0.12 * (phase - 0.85) / 0.15

    outlines = list(SKIN_OUTLINES)
    outlines[5], outlines[7] = star, gear
    for k, outline in enumerate(outlines, start=1):
        write(root, "Assets/GamePlay/Sprite/Skin/Nut_%d.png" % k, images.png(128, 128, images.nut_icon(outline, "#c9ced8")))

    sprites = {
        "Gem": images.gem(), "Chest": images.chest(), "PropUndo": images.prop_undo(),
        "PropAddStick": images.prop_add_stick(), "PropHint": images.prop_hint(),
        "Button_Green": images.rounded_rect(96, 28, "#7ed957", "#3fa535", "#b8f5a0"),
        "Button_Blue": images.rounded_rect(96, 28, "#5ab8ff", "#2a78d8", "#a9dcff"),
        "Button_Yellow": images.rounded_rect(96, 28, "#ffd84a", "#f0a020", "#fff0a8"),
        "Button_Red": images.rounded_rect(96, 28, "#ff7a6b", "#d83a2a", "#ffb8ae"),
        "Button_Grey": images.rounded_rect(96, 28, "#c9ced8", "#8a909c", "#eef0f4"),
        "Panel": images.rounded_rect(96, 32, "#fffaf0", "#f1e6d2", "#ffffff", shadow=False),
        "Banner": images.rounded_rect(96, 20, "#3a3f55", "#272b3b", None, shadow=False),
        "Circle": images.circle(128, "#ffffff"), "Ring": images.circle(128, "#ffffff", ring=True),
    }
    for name, px in sprites.items():
        size = int(len(px) ** 0.5)
        write(root, "%s/Sprites/%s.png" % (art, name), images.png(size, size, px))
    write(root, "%s/Effects/Glow.png" % art, images.png(64, 64, images.soft_glow()))
    write(root, "%s/Effects/Sparkle.png" % art, images.png(64, 64, images.sparkle()))

    for name, build in sounds.SOUNDS:
        write(root, "Assets/GamePlay/Sound/%s.wav" % name, sounds.wav(build()))
    write(root, "Assets/GamePlay/Sound/music.wav", sounds.wav(sounds.music_loop(), sounds.MUSIC_RATE))


if __name__ == "__main__":
    main()
