"""Tiny SVG writing helpers for the tile set (256 x 256 tiles, y down, light from the top left)."""
import math
import random
import zlib

S = 256


def f(v):
    """Compact number formatting."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def rng_for(name):
    return random.Random(zlib.crc32(name.encode()))


class Svg:
    def __init__(self, name):
        self.name = name
        self.defs = []
        self.body = []
        self.nid = 0

    def uid(self, prefix):
        self.nid += 1
        return f"{prefix}{self.nid}"

    # ---- defs -------------------------------------------------------------------------------
    def lin(self, x1, y1, x2, y2, stops):
        """Linear gradient in user space; stops = [(offset, colour, opacity)]."""
        gid = self.uid("g")
        st = "".join(
            f'<stop offset="{f(o)}" stop-color="{c}"' + (f' stop-opacity="{f(a)}"' if a != 1 else "") + "/>"
            for o, c, a in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">{st}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, cx, cy, r, stops, fx=None, fy=None):
        gid = self.uid("r")
        st = "".join(
            f'<stop offset="{f(o)}" stop-color="{c}"' + (f' stop-opacity="{f(a)}"' if a != 1 else "") + "/>"
            for o, c, a in stops)
        foc = ""
        if fx is not None:
            foc = f' fx="{f(fx)}" fy="{f(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{f(cx)}" cy="{f(cy)}" '
            f'r="{f(r)}"{foc}>{st}</radialGradient>')
        return f"url(#{gid})"

    # ---- shapes -----------------------------------------------------------------------------
    @staticmethod
    def _paint(fill, op, stroke, sw, extra):
        a = f' fill="{fill}"' if fill is not None else ' fill="none"'
        if op is not None and op != 1:
            a += f' opacity="{f(op)}"'
        if stroke:
            a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
        if extra:
            a += " " + extra
        return a

    def rect(self, x, y, w, h, fill, op=None, rx=None, stroke=None, sw=1, extra=""):
        r = f' rx="{f(rx)}"' if rx else ""
        self.body.append(
            f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r}'
            f'{self._paint(fill, op, stroke, sw, extra)}/>')

    def circle(self, cx, cy, r, fill, op=None, stroke=None, sw=1, extra=""):
        self.body.append(
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{self._paint(fill, op, stroke, sw, extra)}/>')

    def ellipse(self, cx, cy, rx, ry, fill, op=None, stroke=None, sw=1, extra=""):
        self.body.append(
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"'
            f'{self._paint(fill, op, stroke, sw, extra)}/>')

    def path(self, d, fill=None, op=None, stroke=None, sw=1, extra=""):
        self.body.append(f'<path d="{d}"{self._paint(fill, op, stroke, sw, extra)}/>')

    def poly(self, pts, fill, op=None, stroke=None, sw=1, extra=""):
        d = "M" + " ".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"
        self.path(d, fill, op, stroke, sw, extra)

    def line(self, pts, stroke, sw, op=None, cap="round", extra=""):
        d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
        self.path(d, None, op, stroke, sw, f'stroke-linecap="{cap}" stroke-linejoin="round" {extra}'.strip())

    def raw(self, s):
        self.body.append(s)

    def group(self, transform=None, op=None):
        a = ""
        if transform:
            a += f' transform="{transform}"'
        if op is not None:
            a += f' opacity="{f(op)}"'
        self.body.append(f"<g{a}>")

    def end(self):
        self.body.append("</g>")

    def text(self):
        d = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{S}" height="{S}" '
                f'viewBox="0 0 {S} {S}">' + d + "".join(self.body) + "</svg>\n")


def wave_y(x, base, terms):
    """A wavy line that is the same at x = 0 and x = 256 (integer periods per tile)."""
    y = base
    for amp, k, ph in terms:
        y += amp * math.sin(2 * math.pi * k * x / S + ph)
    return y


def wave_path(base, terms, top, step=8):
    """Closed path between a wavy line and the tile's top (top=True) or bottom edge."""
    pts = [(x, wave_y(x, base, terms)) for x in range(0, S + 1, step)]
    edge = 0 if top else S
    d = f"M0 {f(edge)} " + " ".join(f"L{f(x)} {f(y)}" for x, y in pts) + f" L{S} {f(edge)}Z"
    return d


def wave_line(base, terms, step=8):
    return [(x, wave_y(x, base, terms)) for x in range(0, S + 1, step)]


def blob(cx, cy, r, rng, n=9, jitter=0.25, sx=1.0, sy=1.0):
    """A soft irregular closed shape as a smooth path."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + math.cos(a) * rr * sx, cy + math.sin(a) * rr * sy))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Catmull-Rom through the points, closed, as cubic beziers."""
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n):
        p0 = pts[(i - 1) % n]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d + "Z"


def smooth_open(pts):
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1 = pts[i]
        p2 = pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d


def scatter(rng, n, x0, y0, x1, y1, min_dist=0, avoid=()):
    """Random points in a box, kept apart and away from (x, y, r) circles."""
    pts = []
    tries = 0
    while len(pts) < n and tries < n * 60:
        tries += 1
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if any((x - px) ** 2 + (y - py) ** 2 < min_dist ** 2 for px, py in pts):
            continue
        if any((x - ax) ** 2 + (y - ay) ** 2 < ar ** 2 for ax, ay, ar in avoid):
            continue
        pts.append((x, y))
    return pts
