"""The six power-up cars: one bright livery each, a halo in the power-up's colour and a glowing
badge on the roof that says what it gives. Same body and sprite size for all six, so the one
template can swap sprites freely."""
import math

from bodies import car
from draw import CY, Pic, dark, glow, poly_d, rr, soft_ellipse, star_pts

BODY_L, BODY_B = 240, 136
W = 300  # 3.75 units: room for the halo, the flames and the beam
X0, X1 = (W - BODY_L) / 2, (W + BODY_L) / 2


def base(name, paint, aura, **kw):
    s = Pic(name, W)
    outline = rr(X0, CY - BODY_B / 2, BODY_L, BODY_B, 30, 44)
    soft_ellipse(s, W / 2, CY, BODY_L / 2 + 26, BODY_B / 2 + 24, aura, 0.55)
    glow(s, outline, aura, (14, 8, 3), (0.14, 0.22, 0.45))
    g = car(s, X0, X1, BODY_B, paint, **kw)
    return s, g


def badge(s, cx, cy, r, rim, face="#FFFFFF"):
    """A lit disc on the roof for the icon to sit on."""
    s.circle(cx, cy + 5, r + 2, "#1C1F26", 0.3)
    s.circle(cx, cy, r + 8, rim, 0.25)
    s.circle(cx, cy, r + 3, rim)
    s.circle(cx, cy, r, s.lin(0, cy - r, 0, cy + r, [(0, face, 1), (1, dark(face, 0.12), 1)]))


def roof_centre(g):
    return (g.r0 + g.r1) / 2 + 4, CY


def time_car():
    green = "#2FCB6B"
    s, g = base("timeCar", green, "#6BFFA6")
    cx, cy = roof_centre(g)
    r = 30
    badge(s, cx, cy, r, "#1E9E52")
    for k in range(12):
        a = k * math.pi / 6
        inner = r - (8 if k % 3 == 0 else 5)
        s.line([(cx + math.cos(a) * inner, cy + math.sin(a) * inner),
                (cx + math.cos(a) * (r - 2), cy + math.sin(a) * (r - 2))], "#1E9E52", 3.5 if k % 3 == 0 else 2)
    s.line([(cx, cy), (cx, cy - r * 0.68)], "#1B5E38", 4.5)
    s.line([(cx, cy), (cx + r * 0.5, cy + r * 0.1)], "#1B5E38", 4.5)
    s.circle(cx, cy, 4, "#2FCB6B")
    # the health it gives back
    heart(s, X1 - 44, CY, 13, "#FFFFFF")
    return s


def heart(s, cx, cy, r, colour, op=None):
    s.path(f"M{cx} {cy + r} C{cx - r * 1.6} {cy - r * 0.2} {cx - r * 0.8} {cy - r * 1.4} {cx} {cy - r * 0.5} "
           f"C{cx + r * 0.8} {cy - r * 1.4} {cx + r * 1.6} {cy - r * 0.2} {cx} {cy + r}Z", colour, op)


def boost_car():
    orange = "#FF8A1F"
    s = Pic("boostCar", W)
    # flames out of the exhausts, drawn first so the body covers their roots
    for y in (CY - 30, CY + 30):
        for length, w, c, o in ((44, 30, "#FF5A1F", 0.55), (36, 20, "#FFB020", 0.9), (24, 10, "#FFF1B0", 1)):
            s.path(f"M{X0 + 16} {y - w / 2} Q{X0 - length * 0.5} {y - w * 0.45} {X0 - length + 14} {y} "
                   f"Q{X0 - length * 0.5} {y + w * 0.45} {X0 + 16} {y + w / 2}Z", c, o)
    outline = rr(X0, CY - BODY_B / 2, BODY_L, BODY_B, 30, 44)
    soft_ellipse(s, W / 2, CY, BODY_L / 2 + 26, BODY_B / 2 + 24, "#FFB347", 0.55)
    glow(s, outline, "#FFB347", (14, 8, 3), (0.14, 0.22, 0.45))
    g = car(s, X0, X1, BODY_B, orange, cab=(0.22, 0.62))
    # racing chevrons on the bonnet, pointing the way it goes
    for i in range(3):
        x = g.cx1 + 14 + i * 22
        pts = [(x, CY - 40), (x + 16, CY - 40), (x + 38, CY), (x + 16, CY + 40), (x, CY + 40), (x + 22, CY)]
        s.path(poly_d([(px, py + 4) for px, py in pts]), "#1C1F26", 0.25)
        s.path(poly_d(pts), "#FFF3C4" if i == 2 else "#FFFFFF", 0.6 + 0.2 * i)
    for y in (CY - 30, CY + 30):
        s.rect(X0 - 2, y - 7, 12, 14, "#3A3C42", rx=5)
        s.rect(X0 - 2, y - 4, 6, 8, "#FFB020", rx=3)
    return s


def coin(s, cx, cy, r):
    s.circle(cx, cy + 5, r, "#1C1F26", 0.3)
    s.circle(cx, cy, r + 7, "#FFE36A", 0.3)
    s.circle(cx, cy, r, "#C98A0E")
    s.circle(cx, cy - 1.5, r - 2.5, s.lin(0, cy - r, 0, cy + r, [(0, "#FFF2A8", 1), (0.5, "#FFD23F", 1),
                                                                   (1, "#E0A21C", 1)]))
    s.circle(cx, cy, r * 0.7, None, 0.9, "#D99A12", 3)
    s.path(poly_d(star_pts(cx, cy, r * 0.44, 0.45)), "#E8A817")
    s.path(f"M{cx - r * 0.62:.1f} {cy - r * 0.3:.1f} A{r * 0.7:.1f} {r * 0.7:.1f} 0 0 1 {cx - r * 0.05:.1f} "
           f"{cy - r * 0.7:.1f}", None, 0.8, "#FFFFFF", 3, 'stroke-linecap="round"')


def coin_car():
    s, g = base("coinCar", "#F2B81F", "#FFE36A", roof="#FFD84A")
    # gold: a second sheen band along the upper flank
    s.rect(g.cx1 + 6, g.yt + 8, X1 - g.cx1 - 30, 6, "#FFF6C8", 0.55, rx=3)
    s.rect(X0 + 20, g.yt + 8, g.cx0 - X0 - 24, 6, "#FFF6C8", 0.55, rx=3)
    cx, cy = roof_centre(g)
    coin(s, cx, cy, 32)
    for x, y, r in ((X1 - 42, CY - 30, 10), (X1 - 40, CY + 28, 9)):
        coin(s, x, y, r)
    return s


def baby_squid(s, cx, cy, body, shade, tent, k=1.0):
    """A tiny squid pointing up, like the player's."""
    for i in range(4):
        rx = cx + (i - 1.5) * 5 * k
        s.path(f"M{rx:.1f} {cy + 6 * k:.1f} q{(i - 1.5) * 3 * k:.1f} {8 * k:.1f} {(i - 1.5) * 1.5 * k:.1f} "
               f"{16 * k:.1f}", None, None, tent, 3.2 * k, 'stroke-linecap="round"')
    s.path(f"M{cx - 11 * k:.1f} {cy - 4 * k:.1f} L{cx - 17 * k:.1f} {cy + 3 * k:.1f} L{cx - 8 * k:.1f} "
           f"{cy + 4 * k:.1f}Z M{cx + 11 * k:.1f} {cy - 4 * k:.1f} L{cx + 17 * k:.1f} {cy + 3 * k:.1f} "
           f"L{cx + 8 * k:.1f} {cy + 4 * k:.1f}Z", shade)
    s.path(f"M{cx} {cy - 20 * k:.1f} C{cx + 9 * k:.1f} {cy - 16 * k:.1f} {cx + 12 * k:.1f} {cy - 2 * k:.1f} "
           f"{cx + 11 * k:.1f} {cy + 6 * k:.1f} L{cx - 11 * k:.1f} {cy + 6 * k:.1f} C{cx - 12 * k:.1f} "
           f"{cy - 2 * k:.1f} {cx - 9 * k:.1f} {cy - 16 * k:.1f} {cx} {cy - 20 * k:.1f}Z", body)
    s.ellipse(cx - 4 * k, cy - 9 * k, 2.5 * k, 6 * k, "#FFFFFF", 0.45)
    for ex in (-5, 5):
        s.circle(cx + ex * k, cy + 4 * k, 4 * k, "#FFFFFF")
        s.circle(cx + ex * k, cy + 3 * k, 2.2 * k, "#1B1530")


def frogs_car():
    s, g = base("frogsCar", "#FF6FA8", "#FFB3D6", roof="#FF9CC4")
    kids = [("#FF6FA8", "#D9488A", "#A3FEFF"), ("#FFD44F", "#E3A82C", "#8048FF"),
            ("#1F9A6A", "#13704C", "#00FF94"), ("#14509F", "#0C3670", "#00ADFF"), ("#FFB9D3", "#F08AB2", "#FF7BAC")]
    cx, cy = roof_centre(g)
    s.path(rr(g.r0 - 14, g.ry0 - 6, g.r1 - g.r0 + 28, g.ry1 - g.ry0 + 12, 16), "#FFFFFF", 0.85)
    s.path(rr(g.r0 - 14, g.ry0 - 6, g.r1 - g.r0 + 28, g.ry1 - g.ry0 + 12, 16), None, 0.9, "#FF9CC4", 4)
    spots = [(cx - 22, cy - 22), (cx + 22, cy - 20), (cx, cy + 2), (cx - 22, cy + 28), (cx + 22, cy + 28)]
    for (x, y), (b, sh, t) in zip(spots, kids):
        baby_squid(s, x, y, b, sh, t, 0.9)
    # one more riding on the bonnet
    baby_squid(s, X1 - 46, CY + 2, *kids[2], 1.1)
    return s


def lazer_car():
    red = "#E8303A"
    cyan = "#3FF3FF"
    s, g = base("lazerCar", red, "#FF6B6B", cab=(0.18, 0.56))
    # the emitter: a turret on the roof and a barrel along the bonnet, lens glowing cyan
    cx, cy = (g.r0 + g.r1) / 2, CY
    s.rect(cx, cy - 9 + 5, X1 - 30 - cx, 18, "#1C1F26", 0.3, rx=6)
    s.rect(cx, cy - 9, X1 - 30 - cx, 18, s.lin(0, cy - 9, 0, cy + 9, [(0, "#9AA0AA", 1), (1, "#3A3E46", 1)]), rx=6)
    for x in (X1 - 80, X1 - 60):
        s.rect(x, cy - 11, 6, 22, "#2A2D33", rx=2)
    s.circle(cx, cy + 5, 28, "#1C1F26", 0.3)
    s.circle(cx, cy, 28, s.lin(0, cy - 28, 0, cy + 28, [(0, "#A7ADB7", 1), (1, "#3A3E46", 1)]))
    s.circle(cx, cy, 18, "#22252B")
    s.circle(cx, cy, 14, cyan, 0.45)
    s.circle(cx, cy, 8, "#E8FFFF")
    # a short beam out of the nose
    bx = X1 - 30
    s.rect(bx, cy - 8, W - bx, 16, cyan, 0.25, rx=8)
    s.rect(bx, cy - 4, W - bx - 2, 8, cyan, 0.7, rx=4)
    s.rect(bx, cy - 1.5, W - bx - 4, 3, "#E8FFFF", rx=1.5)
    s.circle(bx, cy, 10, "#E8FFFF", 0.9)
    return s


def invincible_car():
    purple = "#8048FF"
    s, g = base("invincibleCar", purple, "#C8A8FF", roof="#9A6BFF")
    cx, cy = roof_centre(g)
    shield = (f"M{cx} {cy - 36} C{cx + 14} {cy - 28} {cx + 24} {cy - 30} {cx + 32} {cy - 30} "
              f"C{cx + 34} {cy + 4} {cx + 20} {cy + 26} {cx} {cy + 38} "
              f"C{cx - 20} {cy + 26} {cx - 34} {cy + 4} {cx - 32} {cy - 30} "
              f"C{cx - 24} {cy - 30} {cx - 14} {cy - 28} {cx} {cy - 36}Z")
    s.path(shield, "#1C1F26", 0.3, extra='transform="translate(0 5)"')
    s.path(shield, "#FFE36A", 0.3, extra='transform="translate(0 0)" stroke="#FFE36A" stroke-width="14" '
                                         'stroke-linejoin="round"')
    s.path(shield, s.lin(0, cy - 36, 0, cy + 38, [(0, "#FFF6C8", 1), (1, "#F2B81F", 1)]))
    inner = (f"M{cx} {cy - 28} C{cx + 11} {cy - 22} {cx + 18} {cy - 23} {cx + 25} {cy - 23} "
             f"C{cx + 26} {cy + 2} {cx + 15} {cy + 19} {cx} {cy + 29} "
             f"C{cx - 15} {cy + 19} {cx - 26} {cy + 2} {cx - 25} {cy - 23} "
             f"C{cx - 18} {cy - 23} {cx - 11} {cy - 22} {cx} {cy - 28}Z")
    s.path(inner, "#5B2FD0")
    s.path(poly_d(star_pts(cx, cy - 1, 17, 0.45)), "#FFFFFF")
    for x, y in ((X1 - 44, CY - 28), (X1 - 38, CY + 26), (X1 - 56, CY)):
        s.path(poly_d(star_pts(x, y, 7, 0.45)), "#FFF3C4", 0.9)
    return s


def vehicles():
    return {"timeCar": time_car(), "boostCar": boost_car(), "coinCar": coin_car(), "frogsCar": frogs_car(),
            "lazerCar": lazer_car(), "invincibleCar": invincible_car()}
