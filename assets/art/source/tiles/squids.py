"""Saved squids bobbing in the sea: one four-frame loop per skin; transparent around the ripples."""
import math

from svg import S, Svg, smooth_open

FRAMES = 4
FOAM = "#F4FBFF"
EYE = "#1B1530"
# skin: body, body shade, pattern colour, tentacles (the catalogue colour), pattern
SKINS = {
    "topdownSquid": ("#FF6FA8", "#D9488A", "#FFC1DA", "#A3FEFF", "belly"),
    "squidSkin1": ("#FFD44F", "#E3A82C", "#8048FF", "#8048FF", "spots"),
    "squidSkin2": ("#2E2166", "#1C1445", "#A98BFF", "#8048FF", "glowspots"),
    "squidSkin3": ("#1F9A6A", "#13704C", "#7DFFC6", "#00FF94", "stripes"),
    "squidSkin4": ("#FFB347", "#E98A2A", "#F15A24", "#F15A24", "stripes"),
    "squidSkin5": ("#F5F6F8", "#C9CDD3", "#E2E5EA", "#CCCCCC", "belly"),
    "squidSkin6": ("#FFB9D3", "#F08AB2", "#FF7BAC", "#FF7BAC", "hearts"),
    "squidSkin7": ("#14509F", "#0C3670", "#00ADFF", "#00ADFF", "stripes"),
    "squidSkin8": ("#60656D", "#44484F", "#999999", "#999999", "rivets"),
}
MANTLE = ("M128 50 C148 60 161 94 160 128 C159 150 97 150 96 128 C95 94 108 60 128 50Z")


def tapered(s, pts, w0, w1, fill, op=None):
    """A filled limb along a centre line, from width w0 at the root to w1 at the tip."""
    n = len(pts)
    left, right = [], []
    for i, (x, y) in enumerate(pts):
        x0, y0 = pts[max(i - 1, 0)]
        x1, y1 = pts[min(i + 1, n - 1)]
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1
        nx, ny = -dy / L, dx / L
        w = (w0 + (w1 - w0) * i / (n - 1)) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    tip = pts[-1]
    d = smooth_open(left)[0:] + f" L{tip[0]:.1f} {tip[1]:.1f} "
    r = smooth_open(list(reversed(right)))
    d += "L" + r[1:] + "Z"
    s.path(d, fill, op)


def tentacles(s, colour, shade, phase):
    roots = [104, 114, 123, 133, 142, 152]
    for i, rx in enumerate(roots):
        spread = (rx - 128) * 0.55
        wig = 7 * math.sin(phase + i * 1.3)
        pts = []
        for k in range(6):
            t = k / 5
            pts.append((rx + spread * t + wig * math.sin(t * 2.6), 150 + t * 66 + 3 * math.sin(phase + i)))
        tapered(s, [(x + 3, y + 4) for x, y in pts], 12, 2, "#0B4D6B", 0.35)
        tapered(s, pts, 12, 2.4, shade)
        tapered(s, [(x - 1.2, y - 0.5) for x, y in pts], 7, 1.2, colour)


def pattern(s, kind, col, body):
    if kind == "spots":
        for x, y, r in ((118, 84, 5), (138, 98, 6), (116, 114, 4.5), (142, 124, 4), (128, 70, 3.5)):
            s.circle(x, y, r, col, 0.85)
    elif kind == "glowspots":
        for x, y, r in ((118, 84, 5), (138, 98, 6), (116, 114, 4.5), (142, 124, 4), (128, 70, 3.5)):
            s.circle(x, y, r * 2, col, 0.2)
            s.circle(x, y, r, col)
    elif kind == "stripes":
        for y in (80, 100, 120):
            s.path(f"M{104 - (y - 80) * 0.15:.1f} {y} Q128 {y + 8} {152 + (y - 80) * 0.15:.1f} {y}", None, 0.9,
                   col, 6, 'stroke-linecap="round"')
    elif kind == "hearts":
        for x, y, r in ((120, 90, 6), (138, 112, 7), (124, 126, 4.5)):
            s.path(f"M{x} {y + r} C{x - r * 1.6} {y - r * 0.2} {x - r * 0.8} {y - r * 1.4} {x} {y - r * 0.5} "
                   f"C{x + r * 0.8} {y - r * 1.4} {x + r * 1.6} {y - r * 0.2} {x} {y + r}Z", col)
    elif kind == "rivets":
        s.path("M104 100 L152 100", None, 0.8, "#3A3E44", 2)
        for x in (110, 122, 134, 146):
            s.circle(x, 108, 2.6, col)
            s.circle(x - 0.7, 107.3, 1, "#D8DADD")
        s.circle(128, 80, 7, "#FF4A4A", 0.9)
        s.circle(128, 80, 13, "#FF4A4A", 0.2)
    elif kind == "belly":
        s.ellipse(128, 118, 16, 22, col, 0.5)


def squid(skin, frame):
    body, shade, col, tent, kind = SKINS[skin]
    s = Svg(f"sea_{skin}_{frame}")
    phase = 2 * math.pi * frame / FRAMES
    # ripples spreading from the bobbing squid
    for k in range(2):
        t = ((frame / FRAMES) + k * 0.5) % 1.0
        rx = 62 + 46 * t
        s.ellipse(128, 140, rx, rx * 0.55, None, 0.55 * (1 - t) + 0.05, FOAM, 3.5 - 2 * t)
    s.ellipse(128, 140, 56, 30, "#0B4D6B", 0.28)
    bob = math.sin(phase)
    sc = 1 + 0.035 * bob
    s.group(f"translate(128 {132 + 3 * bob:.1f}) scale({sc:.3f}) rotate({4 * math.sin(phase + 0.8):.1f}) "
            f"translate(-128 -132)")
    tentacles(s, tent, shade, phase)
    # shadow of the body on the water
    s.path(MANTLE, "#0B4D6B", 0.35, extra='transform="translate(6 8)"')
    for side in (-1, 1):
        fx = 128 + side * 24
        s.path(f"M{fx} 70 L{128 + side * 52} {92} L{128 + side * 27} {116}Z", shade)
        s.path(f"M{fx} 72 L{128 + side * 47} {92} L{128 + side * 28} {108}Z", body, 0.8 if side < 0 else 0.5)
    s.ellipse(128, 150, 32, 20, shade)
    s.ellipse(127, 148, 29, 17, body)
    grad = s.lin(96, 0, 160, 0, [(0, "#FFFFFF", 0.28), (0.45, "#FFFFFF", 0), (1, "#000000", 0.18)])
    s.path(MANTLE, body)
    pattern(s, kind, col, body)
    s.path(MANTLE, grad)
    s.path(MANTLE, None, 0.35, shade, 2.5)
    s.ellipse(114, 86, 6, 16, "#FFFFFF", 0.35, extra='transform="rotate(12 114 86)"')
    for ex in (110, 146):
        s.circle(ex, 150, 10.5, shade)
        s.circle(ex, 149, 9, "#FFFFFF")
        s.circle(ex + (1 if ex < 128 else -1), 146, 5.2, EYE)
        s.circle(ex - 1, 144, 1.8, "#FFFFFF")
    s.end()
    return s.text()


def tiles():
    return {f"sea_{k}_{i}": squid(k, i) for k in SKINS for i in range(FRAMES)}
