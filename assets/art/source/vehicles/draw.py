"""Shared drawing helpers for the traffic art: seen from straight above, nose to the right.

Vehicles are drawn at 80 px per world unit. Every sprite is 2.4 units high (192 px) with the body
centred on the middle line, so the sprite's centre is the vehicle's centre and a mirrored sprite
(left-going traffic) stays in its lane. Shading is kept top-to-bottom (lit upper side, darker
lower side, shadow straight down) because the mirror keeps that and would flip any left-right
cue; front-to-back cues stay faint.
"""
import math
import os
import re
import sys

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tiles"))
from svg import Svg, f, rng_for, smooth_closed, smooth_open  # noqa: E402,F401

PX = 80  # px per world unit
H = 192  # sprite height, 2.4 units
CY = H / 2
M = 12  # clear margin at the nose and the tail
SHADOW = "#1C1F26"
TYRE = "#23252B"
TYRE_LIT = "#3B3E46"
GLASS = ("#86A9CC", "#3E5D7E", "#26374D")  # lit top, middle, shaded bottom
HEADLIGHT = "#FFF3C4"
TAILLIGHT = "#E0383C"


class Pic(Svg):
    """An SVG of any size; `units` is its size in world units."""

    def __init__(self, name, w, h=H):
        super().__init__(name)
        self.w, self.h = w, h

    @property
    def units(self):
        return (self.w / PX, self.h / PX)

    def text(self):
        d = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(self.w)}" height="{f(self.h)}" '
                f'viewBox="0 0 {f(self.w)} {f(self.h)}">' + d + "".join(self.body) + "</svg>\n")


def pic_for(name, length, h=H):
    """A picture for a body `length` px long: returns (pic, x0, x1) with the body between x0 and x1."""
    p = Pic(name, length + 2 * M, h)
    return p, M, M + length


# ---- colour ---------------------------------------------------------------------------------

def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#" + "".join(f"{max(0, min(255, round(v))):02X}" for v in (r, g, b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def lit(c, t=0.3):
    return mix(c, "#FFFFFF", t)


def dark(c, t=0.3):
    return mix(c, "#10121A", t)


# ---- paths ----------------------------------------------------------------------------------

def rr(x, y, w, h, rl, rr_=None, ryl=None, ryr=None):
    """Rounded rectangle path with its own corner radii at the tail (left) and the nose (right)."""
    if rr_ is None:
        rr_ = rl
    ryl = rl if ryl is None else ryl
    ryr = rr_ if ryr is None else ryr
    rl, rr_ = min(rl, w / 2), min(rr_, w / 2)
    ryl, ryr = min(ryl, h / 2), min(ryr, h / 2)
    return (f"M{f(x + rl)} {f(y)} L{f(x + w - rr_)} {f(y)} A{f(rr_)} {f(ryr)} 0 0 1 {f(x + w)} {f(y + ryr)} "
            f"L{f(x + w)} {f(y + h - ryr)} A{f(rr_)} {f(ryr)} 0 0 1 {f(x + w - rr_)} {f(y + h)} "
            f"L{f(x + rl)} {f(y + h)} A{f(rl)} {f(ryl)} 0 0 1 {f(x)} {f(y + h - ryl)} "
            f"L{f(x)} {f(y + ryl)} A{f(rl)} {f(ryl)} 0 0 1 {f(x + rl)} {f(y)}Z")


def poly_d(pts):
    return "M" + " ".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"


def lens(x0, x1, half, tail=0.6, cy=CY):
    """A smooth streamlined outline (utopia hulls): fullest a little behind the middle."""
    L = x1 - x0
    pts = [(x1, cy)]
    for t, w in ((0.92, 0.55), (0.75, 0.9), (0.5, 1.0), (0.25, 0.97), (0.06, 0.75 + 0.2 * tail)):
        pts.append((x0 + L * t, cy - half * w))
    pts.append((x0, cy - half * 0.35 * tail))
    pts.append((x0, cy + half * 0.35 * tail))
    for t, w in ((0.06, 0.75 + 0.2 * tail), (0.25, 0.97), (0.5, 1.0), (0.75, 0.9), (0.92, 0.55)):
        pts.append((x0 + L * t, cy + half * w))
    return smooth_closed(pts)


# ---- paint ----------------------------------------------------------------------------------

def body_grad(s, y0, y1, base, hi=0.38, lo=0.32):
    """Top-lit paint: a bright upper edge, flat middle, darker lower edge."""
    return s.lin(0, y0, 0, y1, [(0, lit(base, hi), 1), (0.1, lit(base, hi * 0.35), 1), (0.45, base, 1),
                                 (0.86, dark(base, lo * 0.45), 1), (1, dark(base, lo), 1)])


def roof_grad(s, y0, y1, base):
    return s.lin(0, y0, 0, y1, [(0, lit(base, 0.3), 1), (0.5, lit(base, 0.1), 1), (1, dark(base, 0.12), 1)])


def glass_grad(s, y0, y1, tint=GLASS):
    return s.lin(0, y0, 0, y1, [(0, tint[0], 1), (0.35, tint[1], 1), (1, tint[2], 1)])


def shadow(s, d, dy=9, op=0.3):
    """A soft drop shadow straight down: two stacked copies fake the blur."""
    s.path(d, SHADOW, op * 0.45, extra=f'transform="translate(0 {f(dy + 3)})" stroke="{SHADOW}" '
                                        f'stroke-width="8" stroke-linejoin="round"')
    s.path(d, SHADOW, op, extra=f'transform="translate(0 {f(dy)})"')


def glow(s, d, colour, spread=(16, 9, 4), ops=(0.1, 0.16, 0.26)):
    """Neon light around a shape: widening translucent strokes behind it."""
    for w, o in zip(spread, ops):
        s.path(d, None, o, colour, w * 2, 'stroke-linejoin="round"')


def soft_ellipse(s, cx, cy, rx, ry, colour, op=0.5):
    """A glow pool: radial gradient squashed into an ellipse."""
    gid = s.uid("e")
    s.defs.append(f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">'
                  f'<stop offset="0" stop-color="{colour}" stop-opacity="{f(op)}"/>'
                  f'<stop offset="0.55" stop-color="{colour}" stop-opacity="{f(op * 0.45)}"/>'
                  f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>')
    s.ellipse(cx, cy, rx, ry, f"url(#{gid})")


def wheel(s, x, y, w=44, h=22, rim=None):
    s.rect(x - w / 2, y - h / 2, w, h, TYRE, rx=h * 0.35)
    s.rect(x - w / 2 + 3, y - h / 2 + 1.5, w - 6, 3, TYRE_LIT, 0.9, rx=1.5)
    d = "".join(f"M{f(x - w / 2 + i * w / 5)} {f(y - h / 2 + 4)}v{f(h - 7)}" for i in range(1, 5))
    s.path(d, None, 0.8, "#15161A", 2)
    if rim:
        s.rect(x - w * 0.22, y - 2, w * 0.44, 4, rim, 0.8, rx=2)


def wheels(s, xs, yt, yb, w=44, h=22, out=5, rim=None):
    """Tyres showing `out` px beyond the body sides at yt (upper) and yb (lower)."""
    for x in xs:
        wheel(s, x, yt - out + h / 2, w, h, rim)
        wheel(s, x, yb + out - h / 2, w, h, rim)


def lamps(s, x, yt, yb, colour, w=6, h=16, inset=14, op=1.0):
    for y in (yt + inset, yb - inset - h):
        s.rect(x - w / 2, y, w, h, colour, op, rx=w / 2)


def rivets(s, pts, r=2.2, base="#6B6660"):
    for x, y in pts:
        s.circle(x, y, r, dark(base, 0.35))
        s.circle(x - 0.6, y - 0.7, r * 0.55, lit(base, 0.45))


def ribs(s, x0, x1, y0, y1, step, colour, op=0.35, w=2):
    """Transverse ribs (roof bows, corrugations): straight across, so they survive the mirror."""
    n = int((x1 - x0) // step)
    pad = ((x1 - x0) - n * step) / 2
    d = "".join(f"M{f(x0 + pad + i * step)} {f(y0)}v{f(y1 - y0)}" for i in range(n + 1))
    s.path(d, None, op, colour, w)


def crystal(s, cx, cy, h, w, lean, light, mid, deep):
    """A prism seen from above: lit upper facet, shaded lower facet (matches the ground crystals)."""
    tip = (cx + lean, cy - h)
    bl, br, bc = (cx - w, cy), (cx + w, cy), (cx, cy + w * 0.45)
    s.poly([tip, bl, bc], light)
    s.poly([tip, bc, br], deep)
    s.poly([tip, (cx - w * 0.35, cy - h * 0.15), bc], mid, 0.8)
    s.line([tip, bc], "#FFFFFF", 1, 0.4)


def gem(s, cx, cy, rx, ry, light, mid, deep):
    """A flat-topped crystal seen straight down: a hexagon with lit and shaded facets."""
    pts = [(cx + rx * math.cos(a), cy + ry * math.sin(a)) for a in [i * math.pi / 3 for i in range(6)]]
    s.poly(pts, mid)
    c = (cx, cy)
    s.poly([c, pts[3], pts[4]], light)
    s.poly([c, pts[4], pts[5]], lit(light, 0.3))
    s.poly([c, pts[0], pts[1]], deep)
    s.poly([c, pts[1], pts[2]], dark(mid, 0.2))
    s.poly([(cx - rx * 0.3, cy - ry * 0.35), (cx + rx * 0.25, cy - ry * 0.45), (cx, cy)], "#FFFFFF", 0.35)


def star_pts(cx, cy, r, inner=0.45, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        a = rot + i * math.pi / n
        rr_ = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr_, cy + math.sin(a) * rr_))
    return pts


def clip(s, d):
    """Opens a group clipped to path d; close it with s.end()."""
    cid = s.uid("c")
    s.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
    s.raw(f'<g clip-path="url(#{cid})">')


def blob_d(cx, cy, r, rng, n=8, jitter=0.3, sx=1.0, sy=1.0):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = r * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + math.cos(a) * k * sx, cy + math.sin(a) * k * sy))
    # whole pixels are plenty for a stain and keep the files small
    return re.sub(r"\d+\.\d", lambda m: str(round(float(m.group()))), smooth_closed(pts))
