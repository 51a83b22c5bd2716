"""The wordmark: "Squid" drawn as thick rounded strokes (no font), pink like the first skin,
extruded down and to the right, with a curled tentacle for the tail of the q."""
from canvas import Canvas, SHADOW, INK, CYAN, sparkle_d

W_LETTER = 52
FACE_TOP, FACE_BOTTOM = "#FF9CC4", "#FF4F9A"
EXTRUDE = "#B8306F"
EXTRUDE_DARK = "#7E1D4C"


def letters(x0=0):
    """Centre lines of the letters; baseline y 300, x-height 140, cap height 60."""
    S = (f"M{x0 + 250} 100 C{x0 + 215} 58 {x0 + 110} 62 {x0 + 114} 128 C{x0 + 118} 190 {x0 + 250} 168 "
         f"{x0 + 252} 236 C{x0 + 254} 304 {x0 + 140} 306 {x0 + 100} 262")
    qx = x0 + 390
    q = (f"M{qx + 62} 222 A62 70 0 1 0 {qx + 62} 224 M{qx + 62} 150 V330 "
         f"C{qx + 62} 376 {qx + 96} 386 {qx + 118} 366 C{qx + 134} 350 {qx + 120} 330 {qx + 104} 338")
    ux = x0 + 540
    u = f"M{ux} 150 V236 A60 62 0 0 0 {ux + 120} 236 V150 M{ux + 120} 236 V300"
    ix = x0 + 730
    i = f"M{ix} 160 V300"
    dx = x0 + 840
    d = f"M{dx + 62} 228 A62 70 0 1 0 {dx + 62} 230 M{dx + 62} 52 V300"
    return [S, q, u, i, d], (ix, 84)


def logo():
    s = Canvas("logo", 1024, 440)
    paths, dot = letters(24)
    all_d = " ".join(paths)
    L = 'stroke-linecap="round" stroke-linejoin="round"'
    # bubbles behind
    for x, y, r in ((40, 120, 14), (70, 70, 8), (990, 120, 16), (960, 70, 9), (1000, 200, 6), (300, 30, 7)):
        s.circle(x, y, r, CYAN, 0.35)
        s.circle(x - r * 0.3, y - r * 0.3, r * 0.3, "#FFFFFF", 0.7)
    # a soft shadow, then the extruded depth, then the face
    for dx, dy, op, extra in ((16, 22, 0.12, 14), (14, 20, 0.14, 6), (12, 18, 0.18, 0)):
        s.path(all_d, None, op, SHADOW, W_LETTER + extra, L + f' transform="translate({dx} {dy})"')
    for k in range(12, 0, -2):
        col = EXTRUDE_DARK if k > 8 else EXTRUDE
        s.path(all_d, None, None, col, W_LETTER, L + f' transform="translate({k * 0.5:.0f} {k})"')
    face = s.lin(0, 50, 0, 330, [(0, FACE_TOP, 1), (0.6, FACE_BOTTOM, 1), (1, "#E23A86", 1)])
    s.path(all_d, None, None, face, W_LETTER, L)
    # highlight: the same lines, thin and nudged towards the light, so they stay inside the letters
    s.path(all_d, None, 0.32, "#FFFFFF", 11, L + ' transform="translate(-8 -10)"')
    # the i's dot is a drop of sea water
    x, y = dot
    drop = (f"M{x} {y - 40} C{x + 12} {y - 20} {x + 30} {y - 6} {x + 30} {y + 10} C{x + 30} {y + 28} {x + 16} {y + 36} "
            f"{x} {y + 36} C{x - 16} {y + 36} {x - 30} {y + 28} {x - 30} {y + 10} C{x - 30} {y - 6} {x - 12} {y - 20} "
            f"{x} {y - 40}Z")
    s.path(drop, SHADOW, 0.3, extra='transform="translate(12 18)"')
    s.path(drop, "#2391AE", extra='transform="translate(4 8)"')
    s.path(drop, s.lin(0, y - 40, 0, y + 36, [(0, "#E6FFFF", 1), (1, "#4FD3E8", 1)]))
    s.ellipse(x - 12, y + 8, 7, 12, "#FFFFFF", 0.7, extra=f'transform="rotate(20 {x - 12} {y + 8})"')
    # eyes on the S, a wink at the mascot
    for ex, ey in ((128 + 24 - 2, 112), (166 + 24 - 2, 98)):
        s.circle(ex, ey, 13, "#FFFFFF")
        s.circle(ex + 1, ey - 3, 7, INK)
        s.circle(ex - 1, ey - 6, 2.4, "#FFFFFF")
    s.path(sparkle_d(1000, 330, 18), "#FFFFFF", 0.9)
    s.path(sparkle_d(80, 300, 14), "#FFFFFF", 0.8)
    return s.text()


def files():
    return {"ui/logo.svg": logo()}
