"""Colour marks: a plain symbol per nut colour, and the two small quads that carry it on each skin.

The symbols are white with a dark rim, so they read on the palest and the darkest nut colour alike
and under every theme; twelve shapes that differ in outline, not only in detail, so that the
smallest nut on the largest board still shows which is which.
"""
import math

import images
import meshes

SIZE = 64          # texture side in pixels
RIM = 5.0          # dark outline width in pixels
FILL = (1.0, 1.0, 1.0)
RIM_COLOR = (0.09, 0.09, 0.12)


def _circle(r):
    return lambda x, y: math.hypot(x, y) - r


def _box(hx, hy):
    def sdf(x, y):
        dx, dy = abs(x) - hx, abs(y) - hy
        return math.hypot(max(dx, 0.0), max(dy, 0.0)) + min(max(dx, dy), 0.0)
    return sdf


def _union(*parts):
    return lambda x, y: min(p(x, y) for p in parts)


def _rotated(sdf, angle):
    c, s = math.cos(angle), math.sin(angle)
    return lambda x, y: sdf(x * c + y * s, -x * s + y * c)


def _ring(r, width):
    return lambda x, y: abs(math.hypot(x, y) - r) - width / 2


def _hollow_box(h, width):
    outer, inner = _box(h, h), _box(h - width, h - width)
    return lambda x, y: max(outer(x, y), -inner(x, y))


def _polygon(points):
    return images.poly_sdf(points)


def _regular(n, r, phase):
    return _polygon([(r * math.cos(phase + 2 * math.pi * k / n), r * math.sin(phase + 2 * math.pi * k / n))
                     for k in range(n)])


def _star(points, outer, inner):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + math.pi * k / points
        r = outer if k % 2 == 0 else inner
        pts.append((r * math.cos(a), r * math.sin(a)))
    return _polygon(pts)


def _heart(size):
    pts = []
    for k in range(64):
        t = 2 * math.pi * k / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x * size / 17, -y * size / 17 - size * 0.08))
    return _polygon(pts)


# Colour id k wears SYMBOLS[k - 1]; coordinates are pixels from the centre, y pointing down.
SYMBOLS = [
    ("dot", _circle(19)),
    ("square", _box(17, 17)),
    ("triangle", _regular(3, 23, -math.pi / 2)),
    ("star", _star(5, 25, 11)),
    ("plus", _union(_box(21, 7), _box(7, 21))),
    ("diamond", _regular(4, 24, -math.pi / 2)),
    ("ring", _ring(16, 10)),
    ("heart", _heart(22)),
    ("cross", _rotated(_union(_box(22, 6.5), _box(6.5, 22)), math.pi / 4)),
    ("bar", _box(22, 8)),
    ("frame", _hollow_box(18, 9)),
    ("wedge", _regular(3, 23, math.pi / 2)),
]


def symbol_pixels(sdf):
    """The symbol over a transparent ground: fill inside, the rim around it, soft edges."""
    out = []
    c = SIZE / 2.0
    for py in range(SIZE):
        for px in range(SIZE):
            d = sdf(px + 0.5 - c, py + 0.5 - c)
            outer = 1.0 - images.smooth(-0.75, 0.75, d - RIM)   # anything within the rim
            inner = 1.0 - images.smooth(-0.75, 0.75, d)         # the symbol itself
            if outer <= 0.0:
                out.append((0.0, 0.0, 0.0, 0.0))
                continue
            col = images.mix(RIM_COLOR, FILL, inner)
            out.append((col[0], col[1], col[2], outer))
    return out


def symbol_png(index):
    return images.png(SIZE, SIZE, symbol_pixels(SYMBOLS[index][1]))


# ---- the quads: one on the top face in front of the hole, one on the front face ----

TOP_LIFT = 0.004    # above the top face, against depth fighting
FRONT_LIFT = 0.006  # in front of the front face
INNER = meshes.HOLE_R + 0.035  # the top mark keeps clear of the thread


def _outline(rfun, n=1440):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        r = rfun(t)
        pts.append((r * math.cos(t), r * math.sin(t)))
    return pts


def _front_z(outline, x):
    """Where the side of the nut is at `x`, seen from the front (+Z): the front-most crossing."""
    best = None
    for i in range(len(outline)):
        (x0, z0), (x1, z1) = outline[i], outline[(i + 1) % len(outline)]
        if (x0 - x) * (x1 - x) > 0 or x0 == x1:
            continue
        z = z0 + (z1 - z0) * (x - x0) / (x1 - x0)
        best = z if best is None else max(best, z)
    return best


def _quad(m, corners, normal):
    """corners: bottom-left, bottom-right, top-right, top-left of the picture, as it is seen."""
    base = len(m.v)
    m.v.extend(corners)
    m.n.extend([normal] * 4)
    m.uv.extend([(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)])
    m.f.append((base, base + 1, base + 2))
    m.f.append((base, base + 2, base + 3))


class MarkMesh(meshes.MeshOut):
    def __init__(self):
        super().__init__()
        self.uv = []

    def obj(self, name):
        lines = ["# Spindle model %s, written by content/art/generate.py" % name, "o " + name]
        lines += ["v %.5f %.5f %.5f" % p for p in self.v]
        lines += ["vt %.4f %.4f" % t for t in self.uv]
        lines += ["vn %.4f %.4f %.4f" % n for n in self.n]
        lines += ["f %d/%d/%d %d/%d/%d %d/%d/%d" % (a + 1, a + 1, a + 1, b + 1, b + 1, b + 1, c + 1, c + 1, c + 1)
                  for a, b, c in self.f]
        return "\n".join(lines) + "\n"


COLUMNS = 16  # the front mark follows the side in this many strips
BRIDGE = 0.07  # half the width of a gap the front mark spans rather than dips into (gear teeth)


def _front_envelope(outline, x):
    """The side's front as the mark lies on it: the nearest of the side within BRIDGE of `x`, so the
    mark bends with a star's faces but spans a gear's teeth, and never sinks into the nut."""
    return max(z for z in (_front_z(outline, x + BRIDGE * (k - 4) / 4) for k in range(9)) if z is not None)


# The board camera looks down at this angle (Prefabs/Board.json): a point nearer the viewer shows lower.
CAMERA_PITCH = math.radians(40.0)


def mark_mesh(rfun, top_y, body_h=meshes.NUT_H, bevel=0.04):
    """Both marks for a skin whose outline is `rfun`, whose top face in front of the hole is at
    `top_y` and whose straight side runs from `bevel` to `body_h - bevel`. The front mark lies on the
    side, strip by strip, so that it follows stars and gears instead of floating before them; each
    strip is raised by as much as its depth lowers it in the board camera's view, so that on a
    slanted face a circle still shows as a circle and not as a tilted ellipse."""
    m = MarkMesh()
    outline = _outline(rfun)
    room = body_h - 2 * bevel
    lift = math.tan(CAMERA_PITCH)

    def strips(size):
        xs = [-size / 2 + size * c / COLUMNS for c in range(COLUMNS + 1)]
        zs = [_front_envelope(outline, x) + FRONT_LIFT for x in xs]
        return xs, zs, (min(zs) + max(zs)) / 2

    # The largest picture whose raised strips all stay on the side.
    side = min(room, 0.3)
    while side > 0.1:
        xs, zs, zc = strips(side)
        if side / 2 + max(abs(z - zc) for z in zs) * lift <= room / 2 + 1e-9:
            break
        side -= 0.005
    xs, zs, zc = strips(side)
    h = side / 2
    for c in range(COLUMNS):
        xa, xb, za, zb = xs[c], xs[c + 1], zs[c], zs[c + 1]
        ya, yb = body_h / 2 + (za - zc) * lift, body_h / 2 + (zb - zc) * lift
        base = len(m.v)
        m.v.extend([(xa, ya - h, za), (xb, yb - h, zb), (xb, yb + h, zb), (xa, ya + h, za)])
        m.n.extend([(0.0, 0.0, 1.0)] * 4)
        ua, ub = c / COLUMNS, (c + 1) / COLUMNS
        m.uv.extend([(ua, 0.0), (ub, 0.0), (ub, 1.0), (ua, 1.0)])
        m.f.append((base, base + 1, base + 2))
        m.f.append((base, base + 2, base + 3))
    # Top: the largest square that fits between the thread and the front bevel, its picture upright
    # to the camera (its top edge away from the viewer).
    s = 0.08
    while s < 0.28:
        nxt = s + 0.005
        reach = min(_front_z(outline, -nxt / 2 + nxt * k / 8) for k in range(9)) - bevel * 1.2
        if INNER + nxt > reach:
            break
        s = nxt
    zc = INNER + s / 2
    y = top_y + TOP_LIFT
    t = s / 2
    _quad(m, [(-t, y, zc + t), (t, y, zc + t), (t, y, zc - t), (-t, y, zc - t)], (0.0, 1.0, 0.0))
    return m
