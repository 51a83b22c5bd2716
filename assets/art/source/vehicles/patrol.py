"""The police car, the tank and its shell."""
from bodies import car
from draw import (CY, M, Pic, SHADOW, body_grad, blob_d, clip, lit, pic_for, poly_d, rng_for, roof_grad,
                  rr, shadow, soft_ellipse)


def police_car():
    s, x0, x1 = pic_for("policeCar", 240)
    navy = "#1F2A44"

    def livery(s, g):
        # white doors and roof between a dark bonnet and boot
        clip(s, g.d)
        s.rect(g.cx0 - 8, g.yt, g.cx1 - g.cx0 + 18, g.yb - g.yt, body_grad(s, g.yt, g.yb, "#F2F4F7"))
        for y in (g.yt + 4, g.yb - 12):
            s.rect(g.cx0 - 8, y, g.cx1 - g.cx0 + 18, 8, "#2F6BD8")
        s.end()

    g = car(s, x0, x1, 136, navy, roof="#F2F4F7", livery=livery)
    # light bar across the roof: red on one side, blue on the other
    cx = (g.r0 + g.r1) / 2
    y0, y1 = g.yt + 16, g.yb - 16
    s.rect(cx - 13, y0 + 5, 26, y1 - y0, SHADOW, 0.3, rx=6)
    soft_ellipse(s, cx, CY - 24, 36, 34, "#FF3B3B", 0.6)
    soft_ellipse(s, cx, CY + 24, 36, 34, "#3B7BFF", 0.6)
    s.rect(cx - 13, y0, 26, y1 - y0, "#2A2D33", rx=6)
    s.rect(cx - 10, y0 + 3, 20, CY - y0 - 5, s.lin(0, y0, 0, CY, [(0, "#FF9A9A", 1), (1, "#E02424", 1)]), rx=4)
    s.rect(cx - 10, CY + 2, 20, y1 - CY - 5, s.lin(0, CY, 0, y1, [(0, "#3B7BFF", 1), (1, "#1846B8", 1)]), rx=4)
    s.rect(cx - 6, y0 + 8, 12, 10, "#FFFFFF", 0.6, rx=3)
    s.rect(cx - 6, y1 - 18, 12, 10, "#BFD6FF", 0.6, rx=3)
    return s


# ---- tank ----------------------------------------------------------------------------------

OLIVE = "#66733A"
OLIVE_DARK = "#4B5629"
TRACK = "#2C2D29"
HULL_L, HULL_B = 300, 156
BARREL_TIP = 184  # from the hull centre


def track(s, x0, x1, y, h):
    s.rect(x0, y, x1 - x0, h, TRACK, rx=h / 2)
    s.path("".join(f"M{x} {y + 3:.0f}v{h - 6:.0f}" for x in range(int(x0 + 10), int(x1 - 6), 10)), None, 0.9,
           "#4A4B45", 4)
    s.rect(x0 + 6, y + 2, x1 - x0 - 12, 3, "#5E5F58", 0.7, rx=1.5)


def tank():
    """Turns as a whole, so hull and turret are one picture; the hull centre is the sprite centre."""
    rng = rng_for("tank")
    w = 2 * (BARREL_TIP + M)
    s = Pic("tank", w)
    cx = w / 2
    x0, x1 = cx - HULL_L / 2, cx + HULL_L / 2
    yt, yb = CY - HULL_B / 2, CY + HULL_B / 2
    hull = rr(x0, yt, HULL_L, HULL_B, 16, 22)
    shadow(s, hull, 10, 0.32)
    tr = 32
    track(s, x0, x1, yt, tr)
    track(s, x0, x1, yb - tr, tr)
    # the hull deck between the tracks, with a sloped glacis at the front
    deck = rr(x0 + 8, yt + tr - 6, HULL_L - 16, HULL_B - 2 * tr + 12, 10, 14)
    s.path(deck, body_grad(s, yt + tr - 6, yb - tr + 6, OLIVE))
    s.path(rr(x1 - 58, yt + tr - 4, 48, HULL_B - 2 * tr + 8, 6, 14), body_grad(s, yt + tr, yb - tr, lit(OLIVE, 0.07)))
    s.rect(x1 - 60, yt + tr - 2, 3, HULL_B - 2 * tr + 4, OLIVE_DARK, 0.8)
    for y in (CY - 30, CY + 24):
        s.rect(x1 - 24, y, 10, 6, "#FFF3C4", 0.8, rx=3)
    # side skirts over the tracks
    for y in (yt + 4, yb - 16):
        s.rect(x0 + 30, y, HULL_L - 66, 12, body_grad(s, y, y + 12, OLIVE_DARK), rx=3)
    # engine grille at the back
    s.rect(x0 + 14, CY - 34, 56, 68, OLIVE_DARK, rx=4)
    s.path("".join(f"M{x0 + 18:.0f} {y}h48" for y in range(int(CY - 28), int(CY + 32), 8)), None, 0.9,
           "#3A4220", 3)
    clip(s, deck)
    for _ in range(5):
        s.path(blob_d(rng.uniform(x0 + 60, x1 - 40), rng.uniform(yt + 30, yb - 30), rng.uniform(12, 20), rng, 7,
                      0.35, 1.6, 0.8), "#4E5A2B", 0.6)
    s.end()
    # turret, barrel along the nose
    tx = cx - 14
    s.rect(tx + 20, CY - 9 + 8, BARREL_TIP - 20, 18, SHADOW, 0.3, rx=6)
    s.rect(tx + 20, CY - 9, BARREL_TIP - 20, 18, s.lin(0, CY - 9, 0, CY + 9, [(0, "#9AA65C", 1), (1, "#3E4722", 1)]),
           rx=6)
    s.rect(cx + BARREL_TIP - 28, CY - 13, 28, 26, s.lin(0, CY - 13, 0, CY + 13, [(0, "#8A9650", 1),
                                                                                 (1, "#394120", 1)]), rx=5)
    s.rect(cx + BARREL_TIP - 20, CY - 13, 4, 26, "#2C3218", 0.8)
    s.rect(tx + 60, CY - 14, 18, 28, s.lin(0, CY - 14, 0, CY + 14, [(0, "#7D8848", 1), (1, "#394120", 1)]), rx=4)
    turret = poly_d([(tx - 56, CY - 34), (tx - 30, CY - 50), (tx + 34, CY - 48), (tx + 62, CY - 24),
                     (tx + 62, CY + 24), (tx + 34, CY + 48), (tx - 30, CY + 50), (tx - 56, CY + 34)])
    s.path(turret, SHADOW, 0.22, extra='transform="translate(0 12)"')
    s.path(turret, SHADOW, 0.35, extra='transform="translate(0 7)"')
    s.path(turret, body_grad(s, CY - 50, CY + 50, lit(OLIVE, 0.2)), extra='stroke-linejoin="round"')
    s.path(turret, None, 0.5, lit(OLIVE, 0.35), 2.5, 'stroke-linejoin="round" transform="translate(0 -1)"')
    # hatches and a periscope
    s.circle(tx - 18, CY - 16, 15, OLIVE_DARK)
    s.circle(tx - 18, CY - 17, 12, roof_grad(s, CY - 29, CY - 5, OLIVE))
    s.rect(tx - 24, CY - 19, 12, 4, OLIVE_DARK, rx=2)
    s.circle(tx - 14, CY + 22, 9, OLIVE_DARK)
    s.circle(tx - 14, CY + 21, 6.5, lit(OLIVE, 0.15))
    s.rect(tx + 16, CY - 36, 16, 10, "#2A2F1A", rx=2)
    s.rect(tx + 18, CY - 34, 12, 3, "#7FA0B8", 0.8)
    return s


def bullet():
    """A hot shell flying right, with a short trail behind it; the shell is the sprite centre."""
    w, h = 128, 48
    s = Pic("bullet", w, h)
    cx, cy = w / 2, h / 2
    for length, th, o in ((58, 22, 0.16), (46, 12, 0.35), (34, 5, 0.8)):
        s.path(f"M{cx - 6} {cy - th / 2} L{cx - 6 - length} {cy - 1} L{cx - 6 - length} {cy + 1} "
               f"L{cx - 6} {cy + th / 2}Z", "#FF8A1F", o)
    s.ellipse(cx + 2, cy + 6, 24, 8, SHADOW, 0.25)
    soft_ellipse(s, cx + 2, cy, 40, 23, "#FF5A1F", 0.75)
    soft_ellipse(s, cx + 4, cy, 26, 15, "#FFE36A", 0.9)
    body = f"M{cx - 22} {cy - 8} L{cx + 6} {cy - 8} C{cx + 18} {cy - 8} {cx + 25} {cy - 4} {cx + 28} {cy} " \
           f"C{cx + 25} {cy + 4} {cx + 18} {cy + 8} {cx + 6} {cy + 8} L{cx - 22} {cy + 8}Z"
    s.path(body, s.lin(0, cy - 8, 0, cy + 8, [(0, "#FFF3C4", 1), (0.35, "#F2B84B", 1), (1, "#A8651E", 1)]))
    s.rect(cx - 22, cy - 8, 9, 16, s.lin(0, cy - 8, 0, cy + 8, [(0, "#E8C070", 1), (1, "#8A5418", 1)]), rx=1.5)
    s.path(f"M{cx + 4} {cy - 8} C{cx + 18} {cy - 8} {cx + 25} {cy - 4} {cx + 28} {cy} "
           f"C{cx + 25} {cy + 4} {cx + 18} {cy + 8} {cx + 4} {cy + 8}Z", "#FF5A1F", 0.6)
    s.rect(cx - 10, cy - 5.5, 20, 3, "#FFFFFF", 0.75, rx=1.5)
    return s


def vehicles():
    return {"policeCar": police_car(), "tank": tank(), "bullet": bullet()}
