"""Pieces the big pictures share: squids in any mood, vehicles, buildings, water and bubbles.
Repeated little shapes (windows, bubbles, lane dashes) go into one compound path each, which
keeps the files small."""
import math

from canvas import INK, SHADOW, f, rng_for, smooth_closed, circle_d, rrect
from squid import EYES, body_shapes, eye_default, eye_moving, eye_open
from squids import SKINS, tapered

SEA = "#1A8DB4"
SEA_DEEP = "#137599"
SEA_LIT = "#9BE7F2"
FOAM = "#F4FBFF"
SAND = "#EFD7A2"
SAND_LIT = "#F7E6BF"
SAND_DARK = "#DDBF85"
WET_SAND = "#CDB07A"


def rects_d(rects):
    """Many axis-aligned rectangles as one path: (x, y, w, h) each."""
    return "".join(f"M{f(x)} {f(y)}h{f(w)}v{f(h)}h{f(-w)}z" for x, y, w, h in rects)


def circles_d(circles):
    return "".join(circle_d(x, y, r) for x, y, r in circles)


# ---- squids -------------------------------------------------------------------------------

def eye_happy(s):
    for ex in EYES:
        s.path(f"M{ex - 7} 152 Q{ex} 141 {ex + 7} 152", None, None, INK, 3, 'stroke-linecap="round"')
    for ex in (100, 156):
        s.ellipse(ex, 158, 5, 3, "#FF4F9A", 0.35)


def eye_sad(s):
    for ex in EYES:
        inner = 1 if ex < 128 else -1
        s.circle(ex, 149, 9, "#FFFFFF")
        s.circle(ex + inner * 0.5, 152, 5, INK)
        s.circle(ex - 1 + inner, 150, 1.7, "#FFFFFF")
        # brows lifted in the middle
        s.line([(ex - 9 * inner, 139), (ex + 8 * inner, 136)], INK, 2, 0.55)
        s.path(f"M{ex - 6 * inner} 157 q-2 5 0 8 q2 -3 0 -8z", "#9BE7F2", 0.9)


def eye_determined(s):
    """Looking straight at the reader, brows down: this squid is going somewhere."""
    for ex in EYES:
        inner = 1 if ex < 128 else -1
        s.circle(ex, 149, 9, "#FFFFFF")
        s.circle(ex + inner * 1.2, 148, 5.2, INK)
        s.circle(ex - 0.6 + inner, 146, 1.7, "#FFFFFF")
        s.line([(ex - 10 * inner, 136), (ex + 8 * inner, 141)], INK, 3.4, 0.85)


FACES = {"determined": eye_determined, "default": eye_default, "open": eye_open, "moving": eye_moving, "happy": eye_happy, "sad": eye_sad}
MOUTHS = {"determined": "flat", "default": "smile", "open": "o", "moving": "flat", "happy": "big", "sad": "frown"}


def limb_d(pts, w0, w1):
    """A tapered limb along one cubic curve (pts: its four control points), in few numbers."""
    n = len(pts)
    left, right = [], []
    for i, (x, y) in enumerate(pts):
        x0, y0 = pts[max(i - 1, 0)]
        x1, y1 = pts[min(i + 1, n - 1)]
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1
        w = (w0 + (w1 - w0) * i / (n - 1)) / 2
        left.append((x - dy / L * w, y + dx / L * w))
        right.append((x + dy / L * w, y - dx / L * w))
    P = lambda p: f"{f(p[0])} {f(p[1])}"  # noqa: E731
    r = right[::-1]
    return (f"M{P(left[0])}C{P(left[1])} {P(left[2])} {P(left[3])}"
            f"Q{P((pts[3][0] * 2 - (left[3][0] + r[0][0]) / 2 + (pts[3][0] - pts[2][0]) * 0.3, pts[3][1] * 2 - (left[3][1] + r[0][1]) / 2 + (pts[3][1] - pts[2][1]) * 0.3))} {P(r[0])}"
            f"C{P(r[1])} {P(r[2])} {P(r[3])}Z")


def light_tentacles(s, colour, shade, phase, spread=1.0, length=1.0, curl=0.0):
    """Six tentacles, lighter to write than the tile's: one curve each, no shadow copy."""
    roots = [104, 114, 123, 133, 142, 152]
    back, front = [], []
    for i, rx in enumerate(roots):
        sp = (rx - 128) * 0.55 * spread
        wig = 9 * math.sin(phase + i * 1.3)
        pts = []
        for k in range(4):
            t = k / 3
            x = rx + sp * t + wig * math.sin(t * 2.6) + curl * (rx - 128) * t * t * 0.8
            pts.append((x, 150 + t * 66 * length))
        back.append(limb_d(pts, 12, 2.6))
        front.append(limb_d([(x - 1.2, y - 0.5) for x, y in pts], 7, 1.3))
    s.path("".join(back), shade)
    s.path("".join(front), colour)


def squid_figure(s, cx, cy, sc, skin, face="default", phase=0.5, rot=0, spread=1.0, length=1.0, curl=0.0,
                 tentacles=True, shadow=False, colours=None):
    """A whole squid centred on its mantle's middle (tile point 128, 110) at (cx, cy)."""
    body, shade, _col, tent, _kind = SKINS[skin]
    t = f"translate({f(cx)} {f(cy)}) rotate({f(rot)}) scale({sc:.3f}) translate(-128 -110)"
    s.group(t)
    if tentacles:
        light_tentacles(s, tent, shade, phase, spread, length, curl)
    body_shapes(s, skin, sockets=face != "happy", shadow=shadow, mouth=MOUTHS[face])
    FACES[face](s)
    s.end()


# ---- water and air ------------------------------------------------------------------------

def bubbles(s, rng, n, x0, y0, x1, y1, rmin=4, rmax=14, op=0.35, colour="#FFFFFF"):
    cs = [(rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(rmin, rmax)) for _ in range(n)]
    s.path(circles_d(cs), None, op, colour, 2.5)
    s.path(circles_d([(x - r * 0.35, y - r * 0.35, r * 0.28) for x, y, r in cs]), colour, op * 1.8)


def rays(s, x_top, w_top, spread, y1, op=0.08, n=5, rng=None):
    """Shafts of light from the surface, fading out with depth."""
    rng = rng or rng_for("rays")
    fade = s.lin(0, 0, 0, y1, [(0, "#FFFFFF", op), (0.6, "#FFFFFF", op * 0.5), (1, "#FFFFFF", 0)])
    d = ""
    for i in range(n):
        x = x_top + (i - n / 2) * w_top * 1.6 + rng.uniform(-40, 40)
        w = w_top * rng.uniform(0.6, 1.2)
        lean = spread * (i - n / 2)
        d += (f"M{f(x)} 0H{f(x + w)}L{f(x + w + lean + w * 1.5)} {f(y1)}H{f(x + lean - w * 0.5)}Z")
    s.path(d, fade)


def wave_band(s, x0, x1, y, amp, period, depth, fill, op=None):
    d = f"M{f(x0)} {f(y + depth)} L{f(x0)} {f(y)}"
    x = x0
    while x < x1:
        d += f" q{f(period / 4)} {f(-amp)} {f(period / 2)} 0 t{f(period / 2)} 0"
        x += period
    s.path(d + f" L{f(x)} {f(y + depth)}Z", fill, op)


def kelp(s, rng, x, base, height, colour, lit, sway=20, w=40):
    pts = [(x + sway * math.sin(k * 1.1 + x) * k / 5, base - height * k / 5) for k in range(6)]
    tapered(s, pts, w, 6, colour)
    leaves = {colour: "", lit: ""}
    for k in range(1, 6):
        px, py = pts[k] if k < 5 else pts[5]
        for side in (-1, 1):
            if (k + (side > 0)) % 2:
                continue
            L = w * 2.0 * (1 - k / 9)
            leaves[lit if side < 0 else colour] += (
                f"M{f(px)} {f(py + 10)}q{f(side * L * 0.6)} {f(-L * 0.1)} {f(side * L)} {f(-L * 0.7)}"
                f"q{f(-side * L * 0.6)} {f(L * 0.05)} {f(-side * L)} {f(L * 0.7)}z")
    for c, d in leaves.items():
        if d:
            s.path(d, c)


def coral(s, rng, x, base, r, colour, lit):
    s.path(smooth_closed([(x - r, base), (x - r * 0.8, base - r * 0.9), (x - r * 0.3, base - r * 1.4),
                          (x + r * 0.2, base - r * 1.0), (x + r * 0.7, base - r * 1.5), (x + r, base - r * 0.5),
                          (x + r * 0.9, base)]), colour)
    s.path(circles_d([(x - r * 0.3, base - r * 1.3, r * 0.18), (x + r * 0.65, base - r * 1.35, r * 0.16),
                      (x - r * 0.75, base - r * 0.8, r * 0.14)]), lit, 0.9)


def starfish(s, cx, cy, r, rot, colour="#F15A24", lit="#FFB347"):
    pts = []
    for i in range(10):
        a = math.radians(rot + i * 36 - 90)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    s.path(smooth_closed(pts), colour)
    s.circle(cx - r * 0.1, cy - r * 0.1, r * 0.22, lit)


def fish(s, x, y, sc, colour, flip=False):
    k = -sc if flip else sc
    t = f'transform="matrix({f(k)} 0 0 {f(sc)} {f(x)} {f(y)})"'
    s.path("M-20 0 Q-4 -12 14 -2 L24 -10 L22 0 L24 10 L14 2 Q-4 12 -20 0Z", colour, 0.85, extra=t)


# ---- the city from the side ---------------------------------------------------------------

def building(s, rng, x, base, w, h, face, side, win, lit_win, lit_share=0.3, cols=None):
    """A block seen from the front with its lit side to the left; windows in one path each."""
    s.rect(x, base - h, w, h, face)
    s.rect(x + w - w * 0.12, base - h, w * 0.12, h, side)
    s.rect(x, base - h, w, 6, "#FFFFFF", 0.18)
    cols = cols or max(2, int(w / 34))
    gap = w / (cols + 0.5)
    rows = int((h - 30) / 42)
    dark, lit = [], []
    for r in range(rows):
        for c in range(cols):
            wx, wy = x + gap * 0.45 + c * gap, base - h + 22 + r * 42
            (lit if rng.random() < lit_share else dark).append((wx, wy, gap * 0.55, 24))
    if dark:
        s.path(rects_d(dark), win)
    if lit:
        s.path(rects_d(lit), lit_win)


CITY_BLOCKS = [("#A65C47", "#8C4B39", "#39587E", "#FFE39A"), ("#2F5C73", "#244A5E", "#6D93BD", "#FFE39A"),
               ("#B4B8BF", "#8F949C", "#39587E", "#FFB44D"), ("#D9CBB2", "#B5A68C", "#39587E", "#FFE39A")]


# ---- vehicles seen from above (the game's view) -------------------------------------------

CAR_COLOURS = ["#D64541", "#F2C14E", "#3B7DD8", "#EEF1F5", "#2FB38A", "#8048FF", "#F1892D"]


def car_top(s, cx, cy, sc, colour, length=1.0, facing=1):
    """A car driving along x (facing 1 = to the right); sc 1 = 120 px long."""
    L, W = 120 * sc * length, 58 * sc
    x0 = cx - L / 2
    s.path(rrect(x0 + 6 * sc, cy - W / 2 + 8 * sc, L, W, 14 * sc), SHADOW, 0.3)
    s.path(rrect(x0, cy - W / 2, L, W, 14 * sc), colour)
    s.path(rrect(x0 + 3 * sc, cy - W / 2 + 3 * sc, L - 6 * sc, W * 0.32, 10 * sc), "#FFFFFF", 0.25)
    front = x0 + L - 30 * sc if facing > 0 else x0 + 12 * sc
    back = x0 + 14 * sc if facing > 0 else x0 + L - 28 * sc
    s.path(rrect(front, cy - W / 2 + 7 * sc, 18 * sc, W - 14 * sc, 5 * sc), "#26323A", 0.85)
    s.path(rrect(back, cy - W / 2 + 9 * sc, 14 * sc, W - 18 * sc, 4 * sc), "#26323A", 0.7)
    s.path(rrect(x0 + L * 0.36, cy - W / 2 + 6 * sc, L * 0.3, W - 12 * sc, 6 * sc), "#000000", 0.08)
    hx = x0 + L - 3 * sc if facing > 0 else x0 + 3 * sc
    s.path(circles_d([(hx, cy - W / 2 + 9 * sc, 4 * sc), (hx, cy + W / 2 - 9 * sc, 4 * sc)]), "#FFF6C8")


def lorry_top(s, cx, cy, sc, colour, box="#EEF1F5", facing=1):
    L, W = 250 * sc, 66 * sc
    x0 = cx - L / 2
    s.path(rrect(x0 + 8 * sc, cy - W / 2 + 10 * sc, L, W, 8 * sc), SHADOW, 0.3)
    cab_x = x0 + L - 58 * sc if facing > 0 else x0
    box_x = x0 if facing > 0 else x0 + 62 * sc
    s.path(rrect(box_x, cy - W / 2, L - 62 * sc, W, 6 * sc), box)
    s.path(rrect(box_x + 4 * sc, cy - W / 2 + 4 * sc, L - 70 * sc, W * 0.3, 4 * sc), "#FFFFFF", 0.35)
    s.path(rects_d([(box_x + (20 + 40 * i) * sc, cy - W / 2 + 6 * sc, 3 * sc, W - 12 * sc) for i in range(4)]),
           "#000000", 0.07)
    s.path(rrect(cab_x, cy - W / 2 + 2 * sc, 58 * sc, W - 4 * sc, 12 * sc), colour)
    wx = cab_x + 34 * sc if facing > 0 else cab_x + 8 * sc
    s.path(rrect(wx, cy - W / 2 + 9 * sc, 16 * sc, W - 18 * sc, 5 * sc), "#26323A", 0.85)


# ---- vehicles from the side ---------------------------------------------------------------

def wheel(s, cx, cy, r):
    s.circle(cx, cy, r, "#26323A")
    s.circle(cx, cy, r * 0.55, "#9EA3AC")
    s.circle(cx - r * 0.12, cy - r * 0.12, r * 0.22, "#DCDFE4")


def puff(s, cx, cy, r, op=0.8):
    s.path(smooth_closed([(cx - r, cy), (cx - r * 0.6, cy - r * 0.8), (cx, cy - r), (cx + r * 0.7, cy - r * 0.7),
                          (cx + r, cy), (cx + r * 0.5, cy + r * 0.6), (cx - r * 0.5, cy + r * 0.6)]), "#EEF1F5", op)


def net_d(x0, y0, x1, y1, step):
    d = ""
    x = x0
    while x <= x1:
        d += f"M{f(x)} {f(y0)}L{f(x + (y1 - y0) * 0.3)} {f(y1)}M{f(x)} {f(y0)}L{f(x - (y1 - y0) * 0.3)} {f(y1)}"
        x += step
    return d


def baby_face(s, cx, cy, r, body, shade, mood="sad"):
    """A baby squid's round mantle top and face, for netted babies where little else shows."""
    s.path(f"M{f(cx - r)} {f(cy + r * 0.5)} C{f(cx - r)} {f(cy - r * 0.8)} {f(cx - r * 0.4)} {f(cy - r * 1.6)} "
           f"{f(cx)} {f(cy - r * 1.9)} C{f(cx + r * 0.4)} {f(cy - r * 1.6)} {f(cx + r)} {f(cy - r * 0.8)} "
           f"{f(cx + r)} {f(cy + r * 0.5)}Z", body)
    s.ellipse(cx - r * 0.35, cy - r * 0.9, r * 0.18, r * 0.45, "#FFFFFF", 0.35)
    s.path(f"M{f(cx + r * 0.55)} {f(cy - r * 1.0)} Q{f(cx + r * 0.95)} {f(cy - r * 0.2)} {f(cx + r)} {f(cy + r * 0.5)}",
           None, 0.5, shade, r * 0.18)
    for ex in (-0.42, 0.42):
        x = cx + ex * r
        s.circle(x, cy, r * 0.3, "#FFFFFF")
        s.circle(x, cy + (r * 0.08 if mood == "sad" else -r * 0.05), r * 0.17, INK)
        if mood == "sad":
            s.path(f"M{f(x - ex * r * 0.2)} {f(cy + r * 0.32)} q{f(-r * 0.08)} {f(r * 0.2)} 0 {f(r * 0.3)} "
                   f"q{f(r * 0.08)} {f(-r * 0.1)} 0 {f(-r * 0.3)}z", SEA_LIT)
