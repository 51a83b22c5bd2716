"""Utopia: sleek hover cars on neon underglow, glass pods, crystal haulers and maglev capsules."""
from draw import (CY, crystal, dark, gem, glow, lens, lit, pic_for, roof_grad, rr, soft_ellipse, rng_for)

CYAN = "#3FF3FF"
CYAN_SOFT = "#9FFBFF"
CYAN_CORE = "#E8FFFF"
MAGENTA = "#FF4FD8"
MAGENTA_SOFT = "#FFB3F0"
PEARL = "#ECEAF6"
LILAC = "#B7A6F0"
VIOLET = "#6A3FD0"
DEEP = "#1A0C35"
SHADOW = "#07020F"
GLASS_CYAN = ("#B9FBFF", "#2E8FA8", "#103A4E")
GLASS_VIOLET = ("#D7C9FF", "#5B44A8", "#22164D")
CRYSTAL_C = ("#C8FEFF", "#5EE9F7", "#2391AE")
CRYSTAL_M = ("#FFD3F6", "#FF74E2", "#A12D8F")
CAR_L, CAR_B = 240, 128
VAN_L, VAN_B = 288, 140
TRUCK_L, TRUCK_B = 384, 146
LORRY_L, LORRY_B = 528, 150


def hull_grad(s, y0, y1, base):
    """Pearly paint: a bright sheen along the upper flank, a cool dark belly edge."""
    return s.lin(0, y0, 0, y1, [(0, lit(base, 0.5), 1), (0.22, lit(base, 0.2), 1), (0.5, base, 1),
                                 (0.82, dark(base, 0.18), 1), (1, dark(base, 0.45), 1)])


def glass(s, y0, y1, tint):
    return s.lin(0, y0, 0, y1, [(0, tint[0], 1), (0.4, tint[1], 1), (1, tint[2], 1)])


def hover(s, d, colour, x0, x1, half, lift=16):
    """What makes it float: a neon pool on the road and a faint shadow dropped well below."""
    s.path(d, SHADOW, 0.22, extra=f'transform="translate(0 {lift})"')
    soft_ellipse(s, (x0 + x1) / 2, CY + 4, (x1 - x0) / 2 + 14, half + 20, colour, 0.55)
    glow(s, d, colour, (14, 8, 3), (0.12, 0.2, 0.4))


def pads(s, xs, half, colour):
    """Hover pads peeking out under the hull where wheels would be."""
    for x in xs:
        for y in (CY - half + 2, CY + half - 2):
            s.ellipse(x, y, 18, 8, colour, 0.35)
            s.ellipse(x, y, 11, 4.5, lit(colour, 0.6), 0.9)


def neon(s, x0, x1, y, colour, w=3):
    s.rect(x0, y - w * 1.5, x1 - x0, w * 3, colour, 0.22, rx=w * 1.5)
    s.rect(x0, y - w / 2, x1 - x0, w, lit(colour, 0.55), rx=w / 2)


def thrusters(s, x, ys, colour, r=8):
    for y in ys:
        s.circle(x, y, r * 2.2, colour, 0.18)
        s.circle(x, y, r * 1.3, colour, 0.4)
        s.circle(x, y, r * 0.7, CYAN_CORE)


# ---- cars ----------------------------------------------------------------------------------

def hover_car(name, paint, under, trim):
    s, x0, x1 = pic_for(name, CAR_L)
    half = CAR_B / 2
    d = lens(x0, x1, half, tail=0.8)
    hover(s, d, under, x0, x1, half)
    pads(s, [x0 + 60, x1 - 66], half, under)
    thrusters(s, x0 + 4, [CY - 24, CY + 24], under, 7)
    s.path(d, hull_grad(s, CY - half, CY + half, paint))
    # swept fins at the tail
    for k in (-1, 1):
        fin = [(x0 + 14, CY + k * half * 0.62), (x0 + 64, CY + k * half * 0.95), (x0 + 86, CY + k * half * 0.95),
               (x0 + 56, CY + k * half * 0.5)]
        s.poly(fin, lit(paint, 0.35) if k < 0 else dark(paint, 0.25))
    neon(s, x0 + 40, x1 - 40, CY - half + 12, trim, 2.5)
    neon(s, x0 + 40, x1 - 40, CY + half - 12, trim, 2.5)
    canopy = lens(x0 + 70, x1 - 30, half * 0.56, tail=0.15)
    s.path(canopy, glass(s, CY - half * 0.56, CY + half * 0.56, GLASS_CYAN))
    s.path(lens(x0 + 110, x1 - 50, half * 0.16, tail=0.2, cy=CY - half * 0.28), "#FFFFFF", 0.4)
    s.ellipse(x1 - 8, CY, 4, 22, CYAN_CORE, 0.9)
    return s


def pod(name, paint, under):
    """A glass bubble for one: you can see the passenger."""
    s, x0, x1 = pic_for(name, CAR_L - 24)
    half = CAR_B / 2 + 2
    d = rr(x0, CY - half, x1 - x0, half * 2, 56, 64)
    hover(s, d, under, x0, x1, half)
    pads(s, [x0 + 50, x1 - 54], half, under)
    s.path(d, hull_grad(s, CY - half, CY + half, paint))
    neon(s, x0 + 20, x1 - 20, CY - half + 8, under, 2)
    neon(s, x0 + 20, x1 - 20, CY + half - 8, under, 2)
    cx, r = (x0 + x1) / 2 + 8, half - 16
    s.circle(cx, CY + 6, r, SHADOW, 0.25)
    s.circle(cx, CY, r, glass(s, CY - r, CY + r, GLASS_VIOLET))
    # the passenger: a round little local with big eyes, looking ahead
    s.circle(cx - 6, CY, 24, "#7DFFC6")
    s.circle(cx - 9, CY - 4, 24 * 0.55, "#B8FFE0", 0.6)
    for y in (CY - 9, CY + 9):
        s.circle(cx + 8, y, 6.5, "#FFFFFF")
        s.circle(cx + 10, y, 3.5, "#1B1530")
    s.path(f"M{cx - r * 0.7:.1f} {CY - r * 0.35:.1f} A{r} {r} 0 0 1 {cx + r * 0.35:.1f} {CY - r * 0.78:.1f}",
           None, 0.55, "#FFFFFF", 5, 'stroke-linecap="round"')
    s.circle(cx, CY, r, None, 0.8, lit(paint, 0.4), 3)
    s.ellipse(x1 - 6, CY, 4, 20, CYAN_CORE, 0.9)
    return s


def twin(name, paint, under):
    """A racer on two slim hulls joined by the cockpit."""
    s, x0, x1 = pic_for(name, CAR_L + 8)
    half = CAR_B / 2
    outline = rr(x0, CY - half, x1 - x0, 2 * half, 30, 50)
    hover(s, outline, under, x0, x1, half)
    for k in (-1, 1):
        hy = CY + k * (half - 20)
        d = lens(x0, x1, 20, tail=0.9, cy=hy)
        s.path(d, hull_grad(s, hy - 20, hy + 20, paint if k < 0 else dark(paint, 0.1)))
        neon(s, x0 + 30, x1 - 30, hy, under, 2)
        thrusters(s, x0 + 3, [hy], under, 6)
    wing = rr(x0 + 60, CY - half + 20, 120, 2 * half - 40, 12, 30)
    s.path(wing, hull_grad(s, CY - half + 20, CY + half - 20, lit(paint, 0.2)))
    canopy = lens(x0 + 96, x1 - 54, 22, tail=0.8)
    s.path(canopy, glass(s, CY - 22, CY + 22, GLASS_CYAN))
    s.path(lens(x0 + 120, x1 - 70, 6, tail=0.5, cy=CY - 10), "#FFFFFF", 0.4)
    return s


# ---- vans ----------------------------------------------------------------------------------

def hover_van(name, paint, under):
    s, x0, x1 = pic_for(name, VAN_L)
    half = VAN_B / 2
    d = rr(x0, CY - half, x1 - x0, 2 * half, 34, 70, 50, 60)
    hover(s, d, under, x0, x1, half)
    pads(s, [x0 + 56, x1 - 70], half, under)
    thrusters(s, x0 + 4, [CY - 30, CY + 30], under, 6)
    s.path(d, hull_grad(s, CY - half, CY + half, paint))
    # panoramic glass wrapping the nose
    gl = rr(x1 - 96, CY - half + 8, 88, 2 * half - 16, 14, 60, 30, 54)
    s.path(gl, glass(s, CY - half, CY + half, GLASS_CYAN))
    s.path(rr(x1 - 80, CY - half + 16, 50, 10, 5), "#FFFFFF", 0.35)
    # roof: a long light strip and cargo seams
    roof = rr(x0 + 14, CY - half + 12, x1 - x0 - 118, 2 * half - 24, 20, 10)
    s.path(roof, roof_grad(s, CY - half + 12, CY + half - 12, lit(paint, 0.15)))
    neon(s, x0 + 30, x1 - 120, CY, under, 3)
    for x in (x0 + 60, x0 + 120):
        s.rect(x - 1, CY - half + 14, 2, 2 * half - 28, dark(paint, 0.25), 0.5)
    # cargo hatches either side of the light strip, and beacons at the roof's front corners
    for y in (CY - 36, CY + 16):
        s.rect(x0 + 70, y, 44, 20, dark(paint, 0.12), rx=5)
        s.rect(x0 + 70, y, 44, 4, lit(paint, 0.4), 0.8, rx=2)
    for y in (CY - half + 22, CY + half - 22):
        s.circle(x1 - 112, y, 8, under, 0.3)
        s.circle(x1 - 112, y, 4, lit(under, 0.6))
    s.ellipse(x1 - 5, CY, 4, 26, CYAN_CORE, 0.9)
    return s


def shuttle(name, paint, under):
    """A glass-roofed people mover: rows of passengers under the canopy."""
    s, x0, x1 = pic_for(name, VAN_L + 8)
    half = VAN_B / 2
    d = rr(x0, CY - half, x1 - x0, 2 * half, 60, 70)
    hover(s, d, under, x0, x1, half)
    pads(s, [x0 + 60, x1 - 66], half, under)
    s.path(d, hull_grad(s, CY - half, CY + half, paint))
    gl = rr(x0 + 26, CY - half + 12, x1 - x0 - 48, 2 * half - 24, 44, 54)
    s.path(gl, glass(s, CY - half, CY + half, GLASS_VIOLET))
    heads = ["#7DFFC6", "#FFD44F", "#FF9BC8", "#9FFBFF", "#C77DFF", "#7DFFC6", "#FFB347", "#9FFBFF"]
    i = 0
    for x in (x0 + 78, x0 + 128, x0 + 178, x0 + 228):
        for y in (CY - 26, CY + 26):
            s.circle(x, y + 3, 14, SHADOW, 0.3)
            s.circle(x, y, 14, heads[i % len(heads)])
            s.circle(x - 3, y - 4, 6, "#FFFFFF", 0.35)
            i += 1
    # ribs of the canopy
    for x in (x0 + 103, x0 + 153, x0 + 203):
        s.rect(x - 2, CY - half + 12, 4, 2 * half - 24, lit(paint, 0.2), 0.85)
    s.path(rr(x0 + 60, CY - half + 18, x1 - x0 - 120, 8, 4), "#FFFFFF", 0.3)
    neon(s, x0 + 30, x1 - 30, CY - half + 6, under, 2)
    neon(s, x0 + 30, x1 - 30, CY + half - 6, under, 2)
    s.ellipse(x1 - 5, CY, 4, 24, CYAN_CORE, 0.9)
    return s


# ---- trucks and lorries --------------------------------------------------------------------

def front_pod(s, x0, x1, half, paint, under, cast=True):
    """The driving pod of a hauler."""
    d = lens(x0, x1, half, tail=1.0)
    if cast:
        hover(s, d, under, x0, x1, half)
    s.path(d, hull_grad(s, CY - half, CY + half, paint))
    c = lens(x0 + (x1 - x0) * 0.4, x1 - 12, half * 0.62, tail=0.9)
    s.path(c, glass(s, CY - half * 0.6, CY + half * 0.6, GLASS_CYAN))
    s.path(lens(x0 + (x1 - x0) * 0.55, x1 - 24, half * 0.18, tail=0.5, cy=CY - half * 0.3), "#FFFFFF", 0.35)
    s.ellipse(x1 - 4, CY, 3.5, half * 0.45, CYAN_CORE, 0.9)


def tray(s, x0, x1, half, under, deck="#241447"):
    """A floating cargo deck with a lit rim."""
    d = rr(x0, CY - half, x1 - x0, 2 * half, 24, 16)
    hover(s, d, under, x0, x1, half)
    s.path(d, hull_grad(s, CY - half, CY + half, LILAC))
    s.path(rr(x0 + 8, CY - half + 8, x1 - x0 - 16, 2 * half - 16, 16, 10), deck)
    neon(s, x0 + 14, x1 - 14, CY - half + 4, under, 2)
    neon(s, x0 + 14, x1 - 14, CY + half - 4, under, 2)
    thrusters(s, x0 + 3, [CY - half + 24, CY + half - 24], under, 6)


def cluster(s, rng, cx, cy, scale, pal):
    """A bunch of prisms like the ones growing in the utopia ground, tallest in the middle."""
    for dx, h, w, lean in ((-22, 30, 9, -8), (22, 36, 10, 7), (-6, 52, 13, 2), (10, 26, 8, 4), (30, 20, 7, 9)):
        crystal(s, cx + dx * scale, cy + abs(dx) * 0.2 * scale, h * scale * rng.uniform(0.9, 1.1), w * scale,
                lean * scale, *pal)


def crystal_load(s, rng, x0, x1, half, pal, glowc):
    """Crystal bunches on a deck: flat gems lying in front, prisms standing behind."""
    soft_ellipse(s, (x0 + x1) / 2, CY, (x1 - x0) / 2, half * 0.9, glowc, 0.5)
    n = max(1, int((x1 - x0) / 96))
    step = (x1 - x0) / n
    for i in range(n):
        cx = x0 + step * (i + 0.5)
        gem(s, cx - step * 0.22, CY + half * 0.5, 17, 12, *pal)
        cluster(s, rng, cx, CY + half * 0.3, min(1.35, step / 74), pal)
        gem(s, cx + step * 0.28, CY + half * 0.62, 13, 9, *pal)


def crystal_truck(name, paint, under, pal):
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, TRUCK_L)
    half = TRUCK_B / 2
    t1 = x1 - 112
    tray(s, x0, t1 - 6, half, under)
    neon(s, t1 - 14, t1 + 14, CY, under, 5)
    crystal_load(s, rng, x0 + 12, t1 - 18, half - 12, pal, under)
    front_pod(s, t1, x1, half - 8, paint, under)
    return s


def cells_truck(name, paint, under):
    """Energy cells in racks: glowing cubes with bright cores."""
    s, x0, x1 = pic_for(name, TRUCK_L - 8)
    half = TRUCK_B / 2
    t1 = x1 - 112
    tray(s, x0, t1 - 6, half, under, "#1B2A4A")
    neon(s, t1 - 14, t1 + 14, CY, under, 5)
    cols = ["#FF4FD8", "#3FF3FF", "#3FF3FF", "#FF4FD8", "#7DFFB8", "#3FF3FF", "#FF4FD8", "#3FF3FF"]
    i = 0
    for x in range(int(x0 + 36), int(t1 - 30), 56):
        for y in (CY - 30, CY + 30):
            c = cols[i % len(cols)]
            s.rect(x - 22, y - 22 + 4, 44, 44, SHADOW, 0.3, rx=8)
            s.rect(x - 22, y - 22, 44, 44, roof_grad(s, y - 22, y + 22, "#3A2C6E"), rx=8)
            s.rect(x - 14, y - 14, 28, 28, c, 0.35, rx=6)
            s.rect(x - 8, y - 8, 16, 16, lit(c, 0.6), rx=4)
            s.rect(x - 20, y - 20, 40, 3, "#FFFFFF", 0.25, rx=1.5)
            i += 1
    front_pod(s, t1, x1, half - 8, paint, under)
    return s


def crystal_lorry(name, paint, under, pal, pal2):
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, LORRY_L)
    half = LORRY_B / 2
    t1 = x1 - 120
    mid = x0 + (t1 - x0) / 2
    tray(s, x0, mid - 8, half, under)
    tray(s, mid + 8, t1 - 8, half, under)
    for x in (mid, t1 - 4):
        neon(s, x - 16, x + 16, CY, under, 5)
    crystal_load(s, rng, x0 + 12, mid - 20, half - 12, pal, under)
    crystal_load(s, rng, mid + 20, t1 - 20, half - 12, pal2, CYAN if under != CYAN else MAGENTA)
    front_pod(s, t1, x1, half - 10, paint, under)
    return s


def capsule_lorry(name, paint, under):
    """Two maglev capsules coupled by light."""
    s, x0, x1 = pic_for(name, LORRY_L)
    half = LORRY_B / 2 - 6
    segs = [(x0, x0 + 252), (x0 + 270, x1)]
    for i, (a, b) in enumerate(segs):
        nose = i == len(segs) - 1
        d = rr(a, CY - half, b - a, 2 * half, 40, 80 if nose else 40)
        hover(s, d, under, a, b, half)
    for a, b in zip(segs, segs[1:]):
        neon(s, a[1] - 10, b[0] + 10, CY, under, 5)
    for i, (a, b) in enumerate(segs):
        nose = i == len(segs) - 1
        d = rr(a, CY - half, b - a, 2 * half, 40, 80 if nose else 40)
        s.path(d, hull_grad(s, CY - half, CY + half, paint))
        band_end = b - (70 if nose else 20)
        s.path(rr(a + 20, CY - half + 12, band_end - a - 20, 2 * half - 24, 24, 24),
               glass(s, CY - half, CY + half, GLASS_VIOLET))
        # a row of lit windows along each side of the roof
        for x in range(int(a + 40), int(band_end - 16), 30):
            for y in (CY - half + 20, CY + half - 34):
                s.rect(x - 9, y, 18, 14, "#FFE39A", 0.55, rx=5)
                s.rect(x - 6, y + 3, 12, 5, "#FFF6D6", 0.7, rx=2.5)
        neon(s, a + 34, band_end - 14, CY, under, 2)
        if nose:
            s.path(lens(b - 90, b - 6, half * 0.7, tail=1.0), glass(s, CY - half, CY + half, GLASS_CYAN))
            s.ellipse(b - 5, CY, 4, 26, CYAN_CORE, 0.9)
    thrusters(s, x0 + 3, [CY - 28, CY + 28], under, 6)
    return s


def vehicles():
    return {
        "car_hover": hover_car("car_hover", PEARL, MAGENTA, CYAN),
        "car_hover_ice": hover_car("car_hover_ice", "#9CC8FF", CYAN, MAGENTA),
        "car_pod": pod("car_pod", "#DDE9FF", CYAN),
        "car_twin": twin("car_twin", "#C8CDE0", CYAN),
        "van_hover": hover_van("van_hover", "#D9D2F5", MAGENTA),
        "van_shuttle": shuttle("van_shuttle", PEARL, CYAN),
        "truck_crystal": crystal_truck("truck_crystal", PEARL, CYAN, CRYSTAL_C),
        "truck_cells": cells_truck("truck_cells", "#C9BEF5", MAGENTA),
        "lorry_crystal": crystal_lorry("lorry_crystal", PEARL, MAGENTA, CRYSTAL_M, CRYSTAL_C),
        "lorry_capsule": capsule_lorry("lorry_capsule", "#E4E0F7", CYAN),
    }
