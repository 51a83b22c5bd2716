"""Drawing helpers for the sprites: the tile helpers on a canvas of any size, plus a few shapes
the squid, the interface and the comic share."""
import math
import os
import sys

TILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tiles")
sys.path.insert(0, os.path.abspath(TILES))

from svg import Svg as _TileSvg, f, rng_for, blob, smooth_closed, smooth_open, scatter  # noqa: E402,F401

SHADOW = "#1C1F26"
INK = "#1B1530"
WHITE = "#FFFFFF"
LIME = "#D6FF00"
CYAN = "#A3FEFF"
VIOLET = "#8048FF"
MINT = "#00FF94"
AMBER = "#FFB500"


class Canvas(_TileSvg):
    """An SVG of any size; same drawing calls as the tile writer."""

    def __init__(self, name, w=256, h=256):
        super().__init__(name)
        self.w, self.h = w, h

    def text(self):
        d = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">' + d + "".join(self.body) + "</svg>\n")

    def clip(self, d):
        """A clip path from path data; returns the attribute to put on a group."""
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        return f'clip-path="url(#{cid})"'

    def gclip(self, d, transform=None):
        t = f' transform="{transform}"' if transform else ""
        self.body.append(f"<g {self.clip(d)}{t}>")


def rrect(x, y, w, h, r):
    """Rounded rectangle as path data."""
    r = min(r, w / 2, h / 2)
    return (f"M{f(x + r)} {f(y)}H{f(x + w - r)}A{f(r)} {f(r)} 0 0 1 {f(x + w)} {f(y + r)}"
            f"V{f(y + h - r)}A{f(r)} {f(r)} 0 0 1 {f(x + w - r)} {f(y + h)}H{f(x + r)}"
            f"A{f(r)} {f(r)} 0 0 1 {f(x)} {f(y + h - r)}V{f(y + r)}A{f(r)} {f(r)} 0 0 1 {f(x + r)} {f(y)}Z")


def circle_d(cx, cy, r):
    return (f"M{f(cx - r)} {f(cy)}A{f(r)} {f(r)} 0 1 0 {f(cx + r)} {f(cy)}"
            f"A{f(r)} {f(r)} 0 1 0 {f(cx - r)} {f(cy)}Z")


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180 * i / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


def sparkle_d(cx, cy, r, thin=0.22):
    """A four-pointed twinkle with concave sides."""
    k = r * thin
    return (f"M{f(cx)} {f(cy - r)}Q{f(cx + k)} {f(cy - k)} {f(cx + r)} {f(cy)}"
            f"Q{f(cx + k)} {f(cy + k)} {f(cx)} {f(cy + r)}Q{f(cx - k)} {f(cy + k)} {f(cx - r)} {f(cy)}"
            f"Q{f(cx - k)} {f(cy - k)} {f(cx)} {f(cy - r)}Z")
