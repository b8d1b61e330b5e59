"""Pictures as PNG files: theme backgrounds and their icons, sprites for screens, particle textures."""
import math
import struct
import zlib


def png(width, height, pixels, alpha=True):
    """pixels: a flat list of (r, g, b[, a]) floats in 0..1, top row first."""
    channels = 4 if alpha else 3
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        row = pixels[y * width:(y + 1) * width]
        for p in row:
            for k in range(channels):
                v = p[k] if k < len(p) else 1.0
                raw.append(max(0, min(255, int(v * 255 + 0.5))))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0))) if e1 != e0 else (1.0 if x >= e1 else 0.0)
    return t * t * (3 - 2 * t)


def hexc(s):
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


# ---- theme backgrounds: a vertical gradient under a soft pattern of its own ----

THEMES = [
    ("Dawn", "#ffb88c", "#de6262", "dots"),
    ("Ocean", "#2b5876", "#4e4376", "waves"),
    ("Meadow", "#a8e063", "#56ab2f", "hills"),
    ("Dusk", "#41295a", "#2f0743", "stars"),
    ("Candy", "#fbc2eb", "#a6c1ee", "dots"),
    ("Forest", "#134e5e", "#71b280", "hills"),
    ("Sand", "#f7e1a1", "#d4a373", "waves"),
    ("Night", "#0f2027", "#2c5364", "stars"),
    ("Peach", "#ffecd2", "#fcb69f", "stripes"),
    ("Mint", "#d4fc79", "#96e6a1", "stripes"),
    ("Lava", "#f12711", "#f5af19", "waves"),
    ("Ice", "#e0eafc", "#cfdef3", "hexes"),
    ("Plum", "#8e2de2", "#4a00e0", "hexes"),
    ("Slate", "#606c88", "#3f4c6b", "dots"),
]


def pattern_value(kind, x, y, w, h):
    """0..1 strength of the pattern at pixel (x, y)."""
    u, v = x / w, y / h
    if kind == "dots":
        cell = w / 6.0
        cx, cy = (x % cell) - cell / 2, ((y + (cell / 2 if int(x / cell) % 2 else 0)) % cell) - cell / 2
        return 1.0 - smooth(cell * 0.12, cell * 0.16, math.hypot(cx, cy))
    if kind == "waves":
        s = math.sin(v * 40 + math.sin(u * 6.0) * 2.0)
        return smooth(0.85, 0.95, s)
    if kind == "hills":
        edge = 0.72 + 0.06 * math.sin(u * 7.0) + 0.03 * math.sin(u * 17.0 + 1.0)
        edge2 = 0.84 + 0.05 * math.sin(u * 5.0 + 2.0)
        return 0.5 * smooth(edge - 0.004, edge + 0.004, v) + 0.5 * smooth(edge2 - 0.004, edge2 + 0.004, v)
    if kind == "stars":
        # A fixed scatter from a small hash, no random source needed.
        cell = 48
        gx, gy = x // cell, y // cell
        hsh = (gx * 73856093) ^ (gy * 19349663)
        sx, sy = (hsh % cell), ((hsh // cell) % cell)
        d = math.hypot(x % cell - sx, y % cell - sy)
        size = 1.2 + (hsh % 3)
        return 1.0 - smooth(size * 0.6, size, d)
    if kind == "stripes":
        s = ((x + y * 0.6) / (w / 9.0)) % 1.0
        return 0.35 if s < 0.5 else 0.0
    if kind == "hexes":
        size = w / 8.0
        qx = x / (size * 1.5)
        col = int(qx)
        oy = (y / (size * math.sqrt(3))) + (0.5 if col % 2 else 0.0)
        fx, fy = qx - col - 0.5, oy - int(oy) - 0.5
        d = max(abs(fx) * 1.2, abs(fy))
        return smooth(0.44, 0.48, d) * 0.8
    return 0.0


def theme_pixels(top, bottom, kind, w, h):
    top, bottom = hexc(top), hexc(bottom)
    light = tuple(min(1.0, c * 1.18 + 0.06) for c in mix(top, bottom, 0.5))
    px = []
    for y in range(h):
        base = mix(top, bottom, y / (h - 1))
        for x in range(w):
            p = pattern_value(kind, x, y, w, h)
            # A soft light from the top centre gives the board a stage.
            glow = 0.12 * math.exp(-(((x / w - 0.5) * 2.2) ** 2 + ((y / h - 0.35) * 2.5) ** 2))
            c = mix(base, light, p * 0.55)
            px.append((min(1.0, c[0] + glow), min(1.0, c[1] + glow), min(1.0, c[2] + glow)))
    return px


def rounded_mask(x, y, w, h, radius):
    """Coverage of pixel (x, y) by a w x h rectangle at the origin with rounded corners."""
    qx = max(abs(x + 0.5 - w / 2) - (w / 2 - radius), 0.0)
    qy = max(abs(y + 0.5 - h / 2) - (h / 2 - radius), 0.0)
    inner = max(abs(x + 0.5 - w / 2) - w / 2, abs(y + 0.5 - h / 2) - h / 2)
    d = math.hypot(qx, qy) - radius if (qx > 0 and qy > 0) else inner
    return 1.0 - smooth(-0.75, 0.75, d)


def icon_from(px, w, h, size, radius=20):
    """A square thumbnail of a background with rounded corners and a thin light frame."""
    out = []
    for y in range(size):
        for x in range(size):
            sx, sy = int((x + 0.5) / size * w), int(((y + 0.5) / size * 0.6 + 0.2) * h)
            c = px[sy * w + sx]
            a = rounded_mask(x, y, size, size, radius)
            frame = rounded_mask(x - 4, y - 4, size - 8, size - 8, radius - 4) if 4 <= x < size - 4 and 4 <= y < size - 4 else 0.0
            c = mix((1.0, 1.0, 1.0), c, frame)
            out.append((c[0], c[1], c[2], a))
    return out


# ---- sprites ----

def shape_sprite(size, inside, color_at):
    """inside(x, y) -> signed distance (negative inside) in pixels; color_at(x, y) -> rgb."""
    out = []
    for y in range(size):
        for x in range(size):
            d = inside(x + 0.5, y + 0.5)
            a = 1.0 - smooth(-0.75, 0.75, d)
            c = color_at(x + 0.5, y + 0.5) if a > 0 else (0, 0, 0)
            out.append((c[0], c[1], c[2], a))
    return out


def poly_sdf(points):
    def sdf(x, y):
        d = 1e9
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return sdf


def gem(size=128):
    s = size
    pts = [(s * 0.5, s * 0.92), (s * 0.08, s * 0.4), (s * 0.26, s * 0.14), (s * 0.74, s * 0.14), (s * 0.92, s * 0.4)]
    sdf = poly_sdf(pts)

    def col(x, y):
        # Facets: light upper crown, darker pavilion, a highlight stripe.
        if y < s * 0.4:
            c = (0.55, 0.95, 1.0) if x < s * 0.5 else (0.35, 0.8, 0.98)
        else:
            c = (0.2, 0.6, 0.95) if x < s * 0.5 else (0.1, 0.45, 0.85)
        if abs((x - s * 0.35) - (y - s * 0.3) * 0.3) < s * 0.04 and y < s * 0.7:
            c = mix(c, (1, 1, 1), 0.6)
        return c
    return shape_sprite(s, sdf, col)


def chest(size=128):
    s = size

    def sdf(x, y):
        body = max(abs(x - s * 0.5) - s * 0.4, abs(y - s * 0.62) - s * 0.26)
        lid = math.hypot((x - s * 0.5) / 1.55, (y - s * 0.38) * 1.0) - s * 0.26
        lid = max(lid, y - s * 0.38)
        return min(body, lid)

    def col(x, y):
        wood = (0.72, 0.42, 0.18) if int(y / (s * 0.09)) % 2 else (0.64, 0.36, 0.14)
        if abs(y - s * 0.38) < s * 0.04 or abs(x - s * 0.5) < s * 0.05:
            return (0.98, 0.8, 0.25)
        if abs(x - s * 0.14) < s * 0.04 or abs(x - s * 0.86) < s * 0.04:
            return (0.9, 0.7, 0.2)
        return wood
    return shape_sprite(s, sdf, col)


def prop_undo(size=128):
    s = size

    def sdf(x, y):
        cx, cy = s * 0.52, s * 0.54
        r = math.hypot(x - cx, y - cy)
        ang = math.atan2(y - cy, x - cx)
        arc = abs(r - s * 0.28) - s * 0.07
        if -2.4 < ang < -1.2:
            arc = 1e3  # the gap where the arrow head sits
        head = poly_sdf([(s * 0.12, s * 0.3), (s * 0.42, s * 0.3), (s * 0.27, s * 0.06)])(x, y)
        return min(arc, head)
    return shape_sprite(s, sdf, lambda x, y: (1.0, 1.0, 1.0))


def prop_add_stick(size=128):
    s = size

    def sdf(x, y):
        rod = max(abs(x - s * 0.4) - s * 0.07, abs(y - s * 0.52) - s * 0.36)
        base = max(abs(x - s * 0.4) - s * 0.26, abs(y - s * 0.86) - s * 0.05)
        plus = min(max(abs(x - s * 0.76) - s * 0.16, abs(y - s * 0.28) - s * 0.05),
                   max(abs(x - s * 0.76) - s * 0.05, abs(y - s * 0.28) - s * 0.16))
        return min(rod, base, plus)
    return shape_sprite(s, sdf, lambda x, y: (1.0, 1.0, 1.0))


def prop_hint(size=128):
    """A light bulb: the hint prop."""
    s = size

    def sdf(x, y):
        bulb = math.hypot(x - s * 0.5, y - s * 0.38) - s * 0.27
        neck = max(abs(x - s * 0.5) - s * 0.14, abs(y - s * 0.66) - s * 0.08)
        cap = max(abs(x - s * 0.5) - s * 0.12, abs(y - s * 0.8) - s * 0.04)
        tip = max(abs(x - s * 0.5) - s * 0.07, abs(y - s * 0.89) - s * 0.03)
        # A gap between the neck and the screw cap, as the cap's thread shows it.
        return max(min(bulb, neck, cap, tip), -(abs(y - s * 0.745) - s * 0.012))
    return shape_sprite(s, sdf, lambda x, y: (1.0, 1.0, 1.0))


def rounded_rect(size, radius, top, bottom, border=None, shadow=True):
    """A button or panel face for 9-slicing: a gradient, a lighter rim and a shadow lip at the bottom."""
    out = []
    for y in range(size):
        for x in range(size):
            lip = 6 if shadow else 0
            a_face = rounded_mask(x, y, size, size - lip, radius)
            a_all = rounded_mask(x, y, size, size, radius)
            c = mix(hexc(top), hexc(bottom), y / size)
            if a_face < 0.5 and a_all > 0:
                c = tuple(v * 0.6 for v in hexc(bottom))
            rim = rounded_mask(x - 3, y - 3, size - 6, size - lip - 6, radius - 3) if 3 <= x < size - 3 and 3 <= y < size - lip - 3 else 0
            if border:
                c = mix(hexc(border), c, rim)
            out.append((c[0], c[1], c[2], a_all))
    return out


def circle(size, color, ring=False):
    def sdf(x, y):
        d = math.hypot(x - size / 2, y - size / 2) - size * 0.46
        return abs(d + size * 0.06) - size * 0.06 if ring else d
    c = hexc(color)
    return shape_sprite(size, sdf, lambda x, y: mix(c, (1, 1, 1), max(0.0, 0.35 - y / size) if not ring else 0.0))


def soft_glow(size=64):
    out = []
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            a = max(0.0, 1.0 - d) ** 2
            out.append((1.0, 1.0, 1.0, a))
    return out


def sparkle(size=64):
    out = []
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x + 0.5 - size / 2) / (size / 2), abs(y + 0.5 - size / 2) / (size / 2)
            core = max(0.0, 1.0 - math.hypot(dx, dy) * 3.0)
            rays = max(0.0, 1.0 - dx * 12.0) * max(0.0, 1.0 - dy) + max(0.0, 1.0 - dy * 12.0) * max(0.0, 1.0 - dx)
            out.append((1.0, 1.0, 1.0, min(1.0, core + rays * 0.8)))
    return out


def nut_icon(outline, color, size=128):
    """A skin's icon: the nut seen from above, its outline shaded like brushed metal, the hole dark."""
    scale = size * 0.42 / 0.62

    def sdf(x, y):
        px, py = (x - size / 2) / scale, (y - size / 2) / scale
        r = math.hypot(px, py)
        t = math.atan2(py, px) % (2 * math.pi)
        return (r - outline(t)) * scale

    c = hexc(color)

    def col(x, y):
        px, py = (x - size / 2) / scale, (y - size / 2) / scale
        r = math.hypot(px, py)
        if r < 0.22:
            return (0.12, 0.12, 0.14)
        shade = 0.75 + 0.25 * math.cos(math.atan2(py, px) + 2.2)
        return tuple(min(1.0, v * shade + 0.1 * (1 - r)) for v in c)
    return shape_sprite(size, sdf, col)
