"""Nut, stick and marker models as OBJ text: outlines extruded with bevels, threaded holes and bodies."""
import math


class MeshOut:
    """Collects vertices with normals and triangles; bands keep their own vertices so edges stay crisp."""

    def __init__(self):
        self.v = []
        self.n = []
        self.f = []

    def band(self, rows, closed=True, flip=False):
        """rows: list of rings, each a list of (x, y, z); quads join ring k to ring k+1."""
        base = len(self.v)
        cols = len(rows[0])
        for ring in rows:
            self.v.extend(ring)
        normals = [[0.0, 0.0, 0.0] for _ in range(len(rows) * cols)]
        quads = []
        for r in range(len(rows) - 1):
            for c in range(cols if closed else cols - 1):
                a = r * cols + c
                b = r * cols + (c + 1) % cols
                quads.append((a, b, b + cols, a + cols))
        for q in quads:
            p = [self.v[base + i] for i in q]
            nx, ny, nz = _cross(_sub(p[1], p[0]), _sub(p[3], p[0]))
            if flip:
                nx, ny, nz = -nx, -ny, -nz
            for i in q:
                normals[i][0] += nx
                normals[i][1] += ny
                normals[i][2] += nz
            if flip:
                self.f.append((base + q[0], base + q[3], base + q[2]))
                self.f.append((base + q[0], base + q[2], base + q[1]))
            else:
                self.f.append((base + q[0], base + q[1], base + q[2]))
                self.f.append((base + q[0], base + q[2], base + q[3]))
        self.n.extend(_norm(n) for n in normals)

    def fan(self, centre, ring, up):
        """A flat cap: triangles from a centre point to a closed ring, facing `up` (+1 or -1 along y)."""
        base = len(self.v)
        self.v.append(centre)
        self.v.extend(ring)
        normal = (0.0, float(up), 0.0)
        self.n.extend([normal] * (len(ring) + 1))
        for i in range(len(ring)):
            a, b = base + 1 + i, base + 1 + (i + 1) % len(ring)
            self.f.append((base, b, a) if up > 0 else (base, a, b))

    def box(self, centre, size, rot_y=0.0, rot_z=0.0):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
                 ((0, 0, -1), [(1, -1, -1), (-1, -1, -1), (-1, 1, -1), (1, 1, -1)]),
                 ((1, 0, 0), [(1, -1, 1), (1, -1, -1), (1, 1, -1), (1, 1, 1)]),
                 ((-1, 0, 0), [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)]),
                 ((0, 1, 0), [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)]),
                 ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)])]

        def rot(p):
            x, y, z = p
            cz_, sz_ = math.cos(rot_z), math.sin(rot_z)
            x, y = x * cz_ - y * sz_, x * sz_ + y * cz_
            cy_, sy_ = math.cos(rot_y), math.sin(rot_y)
            x, z = x * cy_ + z * sy_, -x * sy_ + z * cy_
            return (x, y, z)

        for normal, corners in faces:
            base = len(self.v)
            for c in corners:
                x, y, z = rot((c[0] * hx, c[1] * hy, c[2] * hz))
                self.v.append((x + cx, y + cy, z + cz))
            self.n.extend([_norm(rot(normal))] * 4)
            self.f.append((base, base + 1, base + 2))
            self.f.append((base, base + 2, base + 3))

    def obj(self, name):
        lines = ["# Spindle model %s, written by content/art/generate.py" % name, "o " + name]
        lines += ["v %.5f %.5f %.5f" % p for p in self.v]
        lines += ["vn %.4f %.4f %.4f" % n for n in self.n]
        lines += ["f %d//%d %d//%d %d//%d" % (a + 1, a + 1, b + 1, b + 1, c + 1, c + 1) for a, b, c in self.f]
        return "\n".join(lines) + "\n"


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(n):
    length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
    return (n[0] / length, n[1] / length, n[2] / length)


# ---- outlines: radius as a function of the angle, sampled at N angles ----

N = 120
NUT_H = 0.36      # a slot is 0.3864 high; a small gap shows between stacked nuts
HOLE_R = 0.2
THREAD_PITCH = 0.09


def polygon_radius(sides, radius, phase=0.0):
    def r(t):
        seg = 2 * math.pi / sides
        local = (t - phase) % seg - seg / 2
        return radius * math.cos(seg / 2) / math.cos(local)
    return r


def outline_points(rfun, scale=1.0, n=None):
    n = n or N
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        r = rfun(t) * scale
        pts.append((r * math.cos(t), r * math.sin(t)))
    return pts


def ring(points, y):
    return [(x, y, z) for x, z in points]


def threaded_hole(mesh, y0, y1, radius, layers=8, n=None):
    n = n or N
    rows = []
    for j in range(layers + 1):
        y = y0 + (y1 - y0) * j / layers
        row = []
        for i in range(n):
            t = 2 * math.pi * i / n
            r = radius + 0.014 * math.sin(2 * math.pi * y / THREAD_PITCH - t)
            row.append((r * math.cos(t), y, r * math.sin(t)))
        rows.append(row)
    mesh.band(rows)  # faces the axis


def annulus(mesh, outer, inner, y, up):
    rows = [ring(inner, y), ring(outer, y)]
    mesh.band(rows, flip=(up < 0))


def zipped_annulus(mesh, outer, inner, y, up):
    """A flat ring between outlines of different sample counts, both starting at angle 0: triangles
    zip the two rings together in order of angle, so a coarse hole can sit in a finer outline."""
    base = len(mesh.v)
    no, ni = len(outer), len(inner)
    mesh.v.extend(ring(outer, y) + ring(inner, y))
    mesh.n.extend([(0.0, float(up), 0.0)] * (no + ni))
    i = j = 0
    while i < no or j < ni:
        # Advance on the ring whose next sample comes first around the circle.
        if j >= ni or (i < no and (i + 1) / no <= (j + 1) / ni):
            tri = (base + i % no, base + (i + 1) % no, base + no + j % ni)
            i += 1
        else:
            tri = (base + no + j % ni, base + i % no, base + no + (j + 1) % ni)
            j += 1
        a, b, c = tri
        mesh.f.append((a, c, b) if up > 0 else (a, b, c))


def extruded_nut(rfun, height=NUT_H, bevel=0.04, hole=HOLE_R, n=72, lod=None):
    """A nut from an outline: bevelled top and bottom edges, flat faces, a threaded hole. `n` angles
    around; outlines with corners need n to put a sample on every corner. With `lod` (the hole's
    sample count) the hole is a plain tube of that many sides: at phone size the stick fills it and
    its thread is never seen, so the triangles go to the outline."""
    m = MeshOut()
    outer = outline_points(rfun, n=n)
    inset = outline_points(rfun, 1.0 - bevel / max(rfun(0.0), 0.1) * 1.6, n=n)
    # Outer bands run bottom to top with the angle: reversed so their faces look outwards.
    m.band([ring(inset, 0.0), ring(outer, bevel)], flip=True)
    m.band([ring(outer, bevel), ring(outer, height - bevel)], flip=True)
    m.band([ring(outer, height - bevel), ring(inset, height)], flip=True)
    if lod:
        hole_pts = outline_points(lambda t: hole + 0.02, n=lod)
        zipped_annulus(m, inset, hole_pts, height, +1)
        zipped_annulus(m, inset, hole_pts, 0.0, -1)
        m.band([ring(hole_pts, 0.0), ring(hole_pts, height)])  # faces the axis
        return m
    hole_pts = outline_points(lambda t: hole + 0.02, n=n)
    annulus(m, inset, hole_pts, height, +1)
    annulus(m, inset, hole_pts, 0.0, -1)
    threaded_hole(m, 0.0, height, hole + 0.02, n=n)
    return m


# Levels of detail: `lod` is None for the full model, else the hole's sample count; outlines then
# take the fewest samples that still land on every corner, groove and tooth.
LOD_HOLE = 16


def hex_nut(lod=None):
    return extruded_nut(polygon_radius(6, 0.58), **({"n": 12, "lod": lod} if lod else {}))


def square_nut(lod=None):
    return extruded_nut(polygon_radius(4, 0.6, math.pi / 4), bevel=0.035, **({"n": 16, "lod": lod} if lod else {}))


def knurled_radius(t):
    # Fine straight grooves around a round body.
    return 0.52 - 0.03 * abs(math.sin(20 * t)) ** 0.5


def knurled_nut(lod=None):
    # 4 samples a groove, or 3 (a ridge and its two sides).
    return extruded_nut(knurled_radius, bevel=0.05, n=60 if lod else 160, lod=lod)


def star_radius(t):
    seg = 2 * math.pi / 5
    local = abs((t % seg) - seg / 2) / (seg / 2)  # 1 at a point, 0 between points
    return 0.36 + 0.26 * local ** 1.5


def star_nut(lod=None):
    return extruded_nut(star_radius, bevel=0.03, n=20 if lod else 80, lod=lod)  # a sample on each of the ten corners


def flower_radius(t):
    return 0.47 + 0.11 * math.cos(6 * t)


def flower_nut(lod=None):
    return extruded_nut(flower_radius, bevel=0.05, **({"n": 36, "lod": lod} if lod else {}))


def gear_radius(t):
    teeth = 12
    phase = (t * teeth / (2 * math.pi)) % 1.0
    # Flat tooth tops and roots joined by short flanks.
    if phase < 0.35:
        return 0.6
    if phase < 0.5:
        return 0.6 - 0.12 * (phase - 0.35) / 0.15
    if phase < 0.85:
        return 0.48
    return 0.48 + 0.12 * (phase - 0.85) / 0.15


def gear_nut(lod=None):
    # Coarse: four samples a tooth, two on its top and two in its root.
    return extruded_nut(gear_radius, bevel=0.025, **({"n": 48, "lod": lod} if lod else {}))


def cap_nut(lod=None):
    """A hexagonal body under a dome; the dome stays open where the stick comes through."""
    body_h = 0.22
    top_r = HOLE_R + 0.02
    m = extruded_nut(polygon_radius(6, 0.56), height=body_h, bevel=0.03, **({"n": 12, "lod": lod} if lod else {}))
    a_end = math.acos(top_r / 0.46)
    cols, steps = (lod, 3) if lod else (72, 8)
    rows = []
    for j in range(steps + 1):
        a = a_end * j / steps
        r = 0.46 * math.cos(a)
        y = body_h + 0.14 * math.sin(a)
        rows.append([(r * math.cos(2 * math.pi * i / cols), y, r * math.sin(2 * math.pi * i / cols)) for i in range(cols)])
    m.band(rows, flip=True)
    if lod:
        m.band([ring(outline_points(lambda t: top_r, n=cols), y) for y in (body_h, body_h + 0.14 * math.sin(a_end))])
    else:
        threaded_hole(m, body_h, body_h + 0.14 * math.sin(a_end), top_r, layers=3, n=72)
    return m


def wing_nut(lod=None):
    """A round hub with two wings reaching out left and right."""
    m = extruded_nut(lambda t: 0.4, bevel=0.04, **({"n": 20, "lod": lod} if lod else {}))
    for side in (-1, 1):
        m.box((side * 0.52, 0.18, 0.0), (0.32, 0.26, 0.08), rot_z=side * 0.25)
        m.box((side * 0.68, 0.24, 0.0), (0.1, 0.18, 0.08), rot_z=side * 0.25)
    return m


CAP_BODY_H = 0.22
CAP_DOME_R = 0.46
CAP_DOME_H = 0.14

# Skin k's outline (radius by angle), its straight side's height and bevel; for the colour marks.
SKIN_SHAPES = [
    (polygon_radius(6, 0.58), NUT_H, 0.04), (polygon_radius(4, 0.6, math.pi / 4), NUT_H, 0.035),
    (knurled_radius, NUT_H, 0.05), (polygon_radius(6, 0.56), CAP_BODY_H, 0.03), (lambda t: 0.4, NUT_H, 0.04),
    (star_radius, NUT_H, 0.03), (flower_radius, NUT_H, 0.05), (gear_radius, NUT_H, 0.025),
]


def cap_dome_height(r):
    """Height of the cap nut's dome at radius r from the centre."""
    return CAP_BODY_H + CAP_DOME_H * math.sqrt(max(0.0, 1.0 - (r / CAP_DOME_R) ** 2))


# Skin k is NutSkin<k>: hex, square, knurled, cap, wing, star, flower, gear.
NUTS = [("NutSkin1", hex_nut), ("NutSkin2", square_nut), ("NutSkin3", knurled_nut),
        ("NutSkin4", cap_nut), ("NutSkin5", wing_nut), ("NutSkin6", star_nut),
        ("NutSkin7", flower_nut), ("NutSkin8", gear_nut)]
# The same at phone size (a nut some 60 pixels across): NutSkin<k>_LOD1.
NUT_LODS = [(name + "_LOD1", lambda build=build: build(lod=LOD_HOLE)) for name, build in NUTS]


# ---- stick ----

SLOT = 0.3864
STICK_R = 0.16


def stick_segment(lod=False):
    """One slot of threaded rod; segments stack without gaps. Coarse, about two rows a turn of the thread
    show it as ridges."""
    m = MeshOut()
    layers, cols = (8, 10) if lod else (12, 36)
    rows = []
    for j in range(layers + 1):
        y = SLOT * j / layers
        row = []
        for i in range(cols):
            t = 2 * math.pi * i / cols
            r = STICK_R + 0.016 * math.sin(2 * math.pi * y / THREAD_PITCH * 1.0 - t)
            row.append((r * math.cos(t), y, r * math.sin(t)))
        rows.append(row)
    m.band(rows, flip=True)
    # The ends are never seen (segments stack between a base and a top) but close the rod, so the
    # renderer may drop its back faces instead of shading its inside.
    m.fan((0.0, 0.0, 0.0), rows[0], -1)
    m.fan((0.0, SLOT, 0.0), rows[-1], +1)
    return m


def stick_top(lod=False):
    """A rounded cap that closes the rod."""
    m = MeshOut()
    cols, steps = (12, 3) if lod else (36, 7)
    rows = []
    for j in range(steps + 1):
        a = (math.pi / 2) * j / steps
        r = (STICK_R + 0.03) * math.cos(a)
        y = 0.06 + 0.14 * math.sin(a)
        rows.append([(max(r, 0.001) * math.cos(2 * math.pi * i / cols), y, max(r, 0.001) * math.sin(2 * math.pi * i / cols))
                     for i in range(cols)])
    foot = [(p[0], 0.0, p[2]) for p in rows[0]]
    m.band([foot, rows[0]], flip=True)
    m.band(rows, flip=True)
    # Closed underneath and at the pinhole of the crown, like the segments.
    m.fan((0.0, 0.0, 0.0), foot, -1)
    m.fan((0.0, rows[-1][0][1], 0.0), rows[-1], +1)
    return m


def stick_base(lod=False):
    """A wide bevelled foot the rod stands on."""
    m = MeshOut()
    r = lambda t: 0.62
    outer = outline_points(r, n=20 if lod else 48)
    inset = outline_points(r, 0.9, n=20 if lod else 48)
    m.band([ring(inset, -0.14), ring(outer, -0.1)], flip=True)
    m.band([ring(outer, -0.1), ring(outer, -0.04)], flip=True)
    m.band([ring(outer, -0.04), ring(inset, 0.0)], flip=True)
    m.fan((0.0, 0.0, 0.0), ring(inset, 0.0), +1)
    m.fan((0.0, -0.14, 0.0), ring(inset, -0.14), -1)
    return m


# ---- hint markers: flat badges facing the camera (+Z) ----

def marker_x():
    m = MeshOut()
    m.box((0, 0, 0), (0.5, 0.11, 0.05), rot_z=math.pi / 4)
    m.box((0, 0, 0), (0.5, 0.11, 0.05), rot_z=-math.pi / 4)
    return m


def marker_y():
    m = MeshOut()
    m.box((-0.1, -0.04, 0), (0.22, 0.1, 0.05), rot_z=-math.pi / 4 - 0.1)
    m.box((0.1, 0.06, 0), (0.42, 0.1, 0.05), rot_z=math.pi / 4 + 0.15)
    return m


def marker_full():
    """A bar with a dot over it: the stick holds no more."""
    m = MeshOut()
    m.box((0, -0.08, 0), (0.46, 0.1, 0.05))
    m.box((0, 0.1, 0), (0.46, 0.1, 0.05))
    return m


def marker_arrow():
    """A shaft and a head pointing down: the stick the hint says to move onto."""
    m = MeshOut()
    m.box((0, 0.1, 0), (0.12, 0.36, 0.05))
    m.box((-0.085, -0.07, 0), (0.27, 0.11, 0.05), rot_z=-math.pi / 4)
    m.box((0.085, -0.07, 0), (0.27, 0.11, 0.05), rot_z=math.pi / 4)
    return m


# ---- the key focus: a flat ring around the stick's foot, a light band laid on a wider dark one ----

FOCUS_EDGE = (0.55, 0.80, 0.0, 0.03)   # inner and outer radius, bottom and top
FOCUS_BAND = (0.60, 0.75, 0.03, 0.05)


def focus_ring(inner, outer, y0, y1):
    """A closed flat ring: read on a dark background by the light band, on a light one by the dark
    edge; outside the foot's radius, so a neighbour 1.4 away keeps its own."""
    m = MeshOut()
    circle = lambda r: outline_points(lambda t: r, n=72)
    o, i = circle(outer), circle(inner)
    annulus(m, o, i, y1, +1)
    annulus(m, o, i, y0, -1)
    m.band([ring(o, y0), ring(o, y1)], flip=True)
    m.band([ring(i, y0), ring(i, y1)])
    return m


STICK_PARTS = [("StickSegment", stick_segment), ("StickTop", stick_top), ("StickBase", stick_base),
               ("HintX", marker_x), ("HintY", marker_y), ("HintFull", marker_full), ("HintArrow", marker_arrow),
               ("FocusRingEdge", lambda: focus_ring(*FOCUS_EDGE)), ("FocusRingBand", lambda: focus_ring(*FOCUS_BAND))]
STICK_LODS = [("StickSegment_LOD1", lambda: stick_segment(lod=True)), ("StickTop_LOD1", lambda: stick_top(lod=True)),
              ("StickBase_LOD1", lambda: stick_base(lod=True))]
