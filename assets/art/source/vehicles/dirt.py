"""The wastes: rusty patched buggies, armoured vans, scrap trucks and spiked tanker lorries."""
from bodies import cab, car, chassis, van
from draw import (CY, HEADLIGHT, TAILLIGHT, blob_d, body_grad, clip, dark, lamps, lit, pic_for, poly_d,
                  rivets, roof_grad, rr, shadow, wheels, rng_for)

RUST = "#A2552C"
RUST_DARK = "#7A3A1C"
OIL = "#8C3B22"
STEEL = "#7E7A72"
STEEL_DARK = "#56524C"
PRIMER = "#8E8B80"
BONE = "#EFE5CF"
SAND = "#D6A864"
SAND_LIT = "#E4BD7E"
SAND_DARK = "#C2924F"
OLIVE = "#77733F"
TEAL = "#5F8A83"
KHAKI = "#A08C5B"
CAR_L, CAR_B = 232, 136
VAN_L, VAN_B = 288, 146
TRUCK_L, TRUCK_B = 384, 150
LORRY_L, LORRY_B = 528, 154


def rust(s, rng, d, x0, x1, y0, y1, n, op=0.7):
    """Rust blooms and streaks clipped to the panel they eat into."""
    clip(s, d)
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(6, 16)
        s.path(blob_d(x, y, r, rng, 7, 0.35, 1.4, 0.9), RUST, op)
        if r > 10:
            s.path(blob_d(x + 1, y + 1, r * 0.5, rng, 6, 0.3, 1.4, 0.9), RUST_DARK, op * 0.7)
    s.end()


def plate(s, x, y, w, h, colour, rng=None, riv=True):
    """A bolted-on patch panel."""
    s.rect(x, y + 3, w, h, "#1C1F26", 0.22, rx=2)
    s.rect(x, y, w, h, roof_grad(s, y, y + h, colour), rx=2)
    s.rect(x, y, w, 2, lit(colour, 0.35), 0.8, rx=1)
    if riv:
        rivets(s, [(x + 4, y + 4), (x + w - 4, y + 4), (x + 4, y + h - 4), (x + w - 4, y + h - 4)], 1.8, colour)


def spikes(s, xs, y, up, length=12, w=7, colour=STEEL):
    """Steel spikes pointing out of a side (up=True: out of the upper side)."""
    k = -1 if up else 1
    for x in xs:
        s.poly([(x - w / 2, y), (x, y + k * length), (x + w / 2, y)], lit(colour, 0.3) if up else dark(colour, 0.15))
        s.poly([(x, y), (x, y + k * length), (x + w / 2, y)], dark(colour, 0.25), 0.6)


def bars(s, x0, x1, y0, y1, n, colour=STEEL_DARK, w=3):
    """Mesh bars across a window: straight across so the mirror keeps them."""
    for i in range(n):
        x = x0 + (i + 0.5) * (x1 - x0) / n
        s.rect(x - w / 2, y0, w, y1 - y0, colour, 0.9, rx=1)


def tyre_top(s, cx, cy, r):
    """A spare tyre lying flat."""
    s.circle(cx, cy + 4, r, "#1C1F26", 0.3)
    s.circle(cx, cy, r, "#2A2B2F")
    s.circle(cx, cy, r * 0.8, None, 0.5, "#44464C", r * 0.12, 'stroke-dasharray="3 3"')
    s.circle(cx, cy, r * 0.5, "#5B5E66")
    s.circle(cx, cy, r * 0.28, "#3A3C42")
    s.circle(cx - r * 0.1, cy - r * 0.12, r * 0.12, "#8D9098")


def jerry(s, x, y, colour):
    s.rect(x, y + 3, 18, 26, "#1C1F26", 0.25, rx=2)
    s.rect(x, y, 18, 26, roof_grad(s, y, y + 26, colour), rx=2)
    s.line([(x + 3, y + 4), (x + 15, y + 22)], dark(colour, 0.3), 2, 0.8)
    s.line([(x + 15, y + 4), (x + 3, y + 22)], dark(colour, 0.3), 2, 0.8)
    s.rect(x + 13, y + 1, 4, 5, "#3A3C42", rx=1)


def drum(s, cx, cy, r, colour=OIL):
    """An oil drum seen from straight above."""
    s.circle(cx, cy + 4, r, "#1C1F26", 0.3)
    s.circle(cx, cy, r, dark(colour, 0.2))
    s.circle(cx, cy, r * 0.86, s.lin(0, cy - r, 0, cy + r, [(0, lit(colour, 0.3), 1), (1, dark(colour, 0.2), 1)]))
    s.circle(cx, cy, r * 0.6, None, 0.55, dark(colour, 0.35), 1.5)
    s.circle(cx + r * 0.4, cy - r * 0.1, r * 0.14, "#3A3C42")


def sand_heap(s, rng, cx, cy, r, sx=1.6, sy=0.8):
    s.path(blob_d(cx, cy + 2, r, rng, 9, 0.25, sx, sy), SAND_DARK, 0.9)
    s.path(blob_d(cx, cy, r * 0.85, rng, 9, 0.25, sx, sy), SAND)
    s.path(blob_d(cx - r * 0.2, cy - r * 0.25, r * 0.45, rng, 7, 0.25, sx, sy), SAND_LIT, 0.9)


# ---- cars ----------------------------------------------------------------------------------

def buggy(name):
    """An open-frame dune buggy: big knobbly tyres, a roll cage and the engine hanging out the back."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, CAR_L - 8)
    L = x1 - x0
    B = 104
    yt, yb = CY - B / 2, CY + B / 2
    frame = rr(x0 + 10, yt, L - 20, B, 18, 30)
    shadow(s, rr(x0 + 4, CY - 66, L - 8, 132, 20, 30), 9, 0.26)
    for x in (x0 + 40, x1 - 44):
        for y in (CY - 52, CY + 52):
            s.rect(x - 27, y - 16, 54, 32, "#232428", rx=10)
            for i in range(7):
                s.rect(x - 24 + i * 7.5, y - 16, 4, 32, "#3A3B40", rx=1.5)
            s.rect(x - 22, y - 14, 44, 3, "#4A4C52", 0.8, rx=1.5)
    # suspension arms to the hubs
    for x in (x0 + 40, x1 - 44):
        s.rect(x - 3, yt - 8, 6, B + 16, STEEL_DARK, rx=3)
    s.path(frame, body_grad(s, yt, yb, STEEL))
    # rusty bonnet with a patch
    nose = rr(x1 - 84, yt + 6, 70, B - 12, 8, 26)
    s.path(nose, body_grad(s, yt + 6, yb - 6, RUST))
    rust(s, rng, nose, x1 - 84, x1 - 14, yt, yb, 3, 0.5)
    plate(s, x1 - 66, CY - 8, 30, 24, PRIMER)
    # seats and the driver's helmet
    for y in (CY - 24, CY + 24):
        s.rect(x0 + 86, y - 17, 44, 34, "#4A3526", rx=10)
        s.rect(x0 + 92, y - 13, 30, 26, "#5E4430", rx=8)
    s.circle(x0 + 110, CY - 22, 15, "#1C1F26", 0.3)
    s.circle(x0 + 108, CY - 26, 15, roof_grad(s, CY - 41, CY - 11, BONE))
    s.rect(x0 + 114, CY - 36, 7, 20, "#2E3440", rx=3)
    # roll cage
    cage = rr(x0 + 76, yt + 6, 82, B - 12, 14, 14)
    s.path(cage, None, 0.9, "#3E3B37", 7)
    s.path(cage, None, 0.7, "#9C978D", 2.2, 'transform="translate(0 -1.5)"')
    s.rect(x0 + 114, yt + 6, 7, B - 12, "#3E3B37", 0.9)
    s.rect(x0 + 114, yt + 6, 7, 2.5, "#9C978D", 0.7)
    # the engine at the tail
    s.rect(x0 + 14, CY - 28, 50, 56, STEEL_DARK, rx=6)
    for i in range(6):
        s.rect(x0 + 18 + i * 7.5, CY - 24, 4, 48, lit(STEEL_DARK, 0.3), 0.8, rx=1)
    for y in (CY - 18, CY + 10):
        s.rect(x0 + 2, y, 14, 8, "#3A3B40", rx=3)
    # front bumper bar
    s.rect(x1 - 10, yt - 2, 8, B + 4, "#3E3B37", rx=4)
    s.rect(x1 - 9, yt - 1, 3, B + 2, "#9C978D", 0.6, rx=1.5)
    lamps(s, x1 - 14, yt, yb, HEADLIGHT, 6, 12, 10)
    return s


def patched(name, paint):
    """A sun-bleached saloon held together with bolted plates, a bull bar and a spare on the roof."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, CAR_L)
    # bull bar first so the car's own shadow falls over it
    g = car(s, x0, x1, CAR_B, paint, tint=("#9AA59A", "#4E5A52", "#303832"))
    rust(s, rng, g.d, x0, x1, g.yt, g.yb, 9)
    plate(s, g.cx0 + 6, g.yt + 2, 46, 20, PRIMER)
    plate(s, x1 - 64, g.yb - 36, 36, 26, "#9A6A44")
    bars(s, g.r1 + 2, g.cx1 - 4, g.ry0 - 3, g.ry1 + 3, 3)
    # bull bar
    s.rect(x1 - 4, g.yt + 10, 8, CAR_B - 20, "#3E3B37", rx=3)
    for y in (g.yt + 22, CY, g.yb - 22):
        s.rect(x1 - 14, y - 3, 16, 6, "#3E3B37", rx=2)
    s.rect(x1 - 3, g.yt + 11, 3, CAR_B - 22, "#9C978D", 0.6)
    tyre_top(s, (g.r0 + g.r1) / 2 - 4, CY, 26)
    s.rect((g.r0 + g.r1) / 2 - 8, g.ry0 - 2, 6, g.ry1 - g.ry0 + 4, "#6B4A2E", 0.9)
    return s


def rod(name, paint):
    """A stripped-down hot rod: a long bonnet with the blower sticking out, a tiny cab and a bed."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, CAR_L + 8)
    L = x1 - x0
    B = CAR_B - 8
    yt, yb = CY - B / 2, CY + B / 2
    d = rr(x0, yt, L, B, 12, 40)
    shadow(s, d)
    wheels(s, [x0 + 46, x1 - 52], yt, yb, 50, 26, 8)
    s.path(d, body_grad(s, yt, yb, paint))
    rust(s, rng, d, x0, x1, yt, yb, 8, 0.6)
    # open bed with a drum
    s.rect(x0 + 8, yt + 10, 70, B - 20, dark(paint, 0.45), rx=4)
    s.rect(x0 + 8, yt + 10, 70, 4, dark(paint, 0.6), rx=2)
    drum(s, x0 + 42, CY, 24, "#5E7A4A")
    # cab
    s.path(rr(x0 + 84, yt + 8, 62, B - 16, 10, 18), s.lin(0, yt, 0, yb, [(0, "#8EA0A8", 1), (0.4, "#46545E", 1),
                                                                          (1, "#2B343B", 1)]))
    s.path(rr(x0 + 88, yt + 16, 36, B - 32, 6, 8), roof_grad(s, yt + 16, yb - 16, paint))
    bars(s, x0 + 126, x0 + 142, yt + 14, yb - 14, 2)
    # supercharger through the bonnet
    s.rect(x0 + 160, CY - 18 + 4, 56, 36, "#1C1F26", 0.3, rx=6)
    s.rect(x0 + 160, CY - 18, 56, 36, roof_grad(s, CY - 18, CY + 18, "#B8B6AE"), rx=6)
    for i in range(5):
        s.rect(x0 + 166 + i * 10, CY - 14, 4, 28, "#7E7A72", 0.8, rx=1)
    s.rect(x0 + 206, CY - 10, 18, 20, "#3A3B40", rx=4)
    for y in (yt + 2, yb - 8):
        for i in range(3):
            s.circle(x0 + 170 + i * 14, y + 3, 4, "#3A3B40")
            s.circle(x0 + 169 + i * 14, y + 2, 1.6, "#9C978D")
    lamps(s, x1 - 5, yt, yb, HEADLIGHT, 7, 14, 14)
    lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 12, 12)
    return s


# ---- vans ----------------------------------------------------------------------------------

def armoured(name, paint):
    """A van under riveted plate: slit windscreen, a ram on the nose and a roof hatch."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, VAN_L - 8)
    g = van(s, x0, x1 - 10, VAN_B, paint, nose=0.13, ws=0.1)
    # ram wedge over the nose
    ram = poly_d([(x1 - 44, g.yt + 4), (x1 - 14, g.yt + 4), (x1, CY), (x1 - 14, g.yb - 4), (x1 - 44, g.yb - 4)])
    s.path(ram, body_grad(s, g.yt, g.yb, STEEL))
    s.rect(x1 - 42, g.yt + 4, 4, VAN_B - 8, STEEL_DARK)
    spikes(s, [x1 - 26, x1 - 16], g.yt + 4, True, 10, 6)
    spikes(s, [x1 - 26, x1 - 16], g.yb - 4, False, 10, 6)
    # windscreen covered but for two slits
    s.rect(g.w0 - 8, g.yt + 8, g.w1 - g.w0 + 6, VAN_B - 16, body_grad(s, g.yt + 8, g.yb - 8, STEEL_DARK), rx=4)
    for y in (CY - 30, CY + 18):
        s.rect(g.w0 + 4, y, 14, 12, "#26374D", rx=2)
        s.rect(g.w0 + 4, y, 14, 3, "#86A9CC", 0.6, rx=1.5)
    # roof plates
    pw = (g.r1 - g.r0 - 8) / 3
    for i in range(3):
        px = g.r0 + 4 + i * pw
        s.rect(px + 1, g.ry0 + 2, pw - 2, g.ry1 - g.ry0 - 4, roof_grad(s, g.ry0, g.ry1, lit(paint, 0.05 * i)), rx=3)
        rivets(s, [(px + 6, g.ry0 + 7), (px + pw - 6, g.ry0 + 7), (px + 6, g.ry1 - 7), (px + pw - 6, g.ry1 - 7)],
               2, paint)
    rust(s, rng, g.d, x0, x1, g.yt, g.yb, 6, 0.5)
    cx = g.r0 + 4 + pw * 1.5
    s.circle(cx, CY + 4, 24, "#1C1F26", 0.25)
    s.circle(cx, CY, 24, STEEL_DARK)
    s.circle(cx, CY, 19, s.lin(0, CY - 19, 0, CY + 19, [(0, lit(STEEL, 0.3), 1), (1, dark(STEEL, 0.2), 1)]))
    s.rect(cx - 12, CY - 3, 24, 6, STEEL_DARK, rx=3)
    spikes(s, [g.r0 + 30, g.r0 + 90, g.r0 + 150], g.yt, True, 9, 6)
    spikes(s, [g.r0 + 30, g.r0 + 90, g.r0 + 150], g.yb, False, 9, 6)
    return s


def camper(name, paint):
    """A scavenger's camper: cream paint gone to rust, a rack of jerry cans, a tarp and a solar panel."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, VAN_L - 8)
    g = van(s, x0, x1, VAN_B - 2, paint, nose=0.15, tint=("#A4AFA4", "#55625A", "#333C36"))
    rust(s, rng, g.d, x0, x1, g.yt, g.yb, 10, 0.65)
    # rack rails
    for y in (g.ry0 + 4, g.ry1 - 8):
        s.rect(g.r0 + 4, y, g.r1 - g.r0 - 8, 4, "#4E4A44", rx=2)
    # solar panel, one cell cracked
    px, py, pw, ph = g.r0 + 120, g.ry0 + 12, 66, g.ry1 - g.ry0 - 24
    s.rect(px, py + 4, pw, ph, "#1C1F26", 0.25, rx=2)
    s.rect(px, py, pw, ph, "#2D3E5C", rx=2)
    for i in range(3):
        for j in range(4):
            c = "#3E5680" if (i + j) % 2 else "#36496C"
            s.rect(px + 3 + i * 21, py + 3 + j * (ph - 6) / 4, 19, (ph - 6) / 4 - 2, c)
    s.line([(px + 24, py + 30), (px + 34, py + 40), (px + 30, py + 52)], "#9FB6D6", 1.2, 0.8)
    # rolled tarp
    s.rect(g.r0 + 76, g.ry0 + 8 + 4, 34, g.ry1 - g.ry0 - 16, "#1C1F26", 0.25, rx=14)
    s.rect(g.r0 + 76, g.ry0 + 8, 34, g.ry1 - g.ry0 - 16,
           s.lin(g.r0 + 76, 0, g.r0 + 110, 0, [(0, "#5E6B3A", 1), (0.4, "#8A9656", 1), (1, "#4E5A30", 1)]), rx=14)
    for y in (CY - 30, CY + 26):
        s.rect(g.r0 + 74, y, 38, 4, "#6B4A2E")
    for i, c in enumerate(("#A63A2A", "#5E7A4A", "#A63A2A")):
        jerry(s, g.r0 + 12 + i * 20, CY - 13, c)
    return s


# ---- trucks --------------------------------------------------------------------------------

def scrap_pile(s, rng, x0, x1, y0, y1):
    """Heaped scrap in an open bed: plates, pipes, a tyre and a door."""
    for _ in range(16):
        x, y = rng.uniform(x0 + 10, x1 - 10), rng.uniform(y0 + 10, y1 - 10)
        w, h = rng.uniform(20, 44), rng.uniform(14, 30)
        a = rng.uniform(-35, 35)
        c = rng.choice([STEEL, "#8A8680", RUST, "#6E6A62", "#9C978D", OIL, "#5E7A4A"])
        s.group(f"rotate({a:.0f} {x:.0f} {y:.0f})")
        s.rect(x - w / 2, y - h / 2 + 4, w, h, "#1C1F26", 0.3, rx=2)
        s.rect(x - w / 2, y - h / 2, w, h, c, rx=2)
        s.rect(x - w / 2, y - h / 2, w, 3, lit(c, 0.35), rx=1.5)
        s.end()
    for _ in range(3):
        x, y = rng.uniform(x0 + 20, x1 - 40), rng.uniform(y0 + 12, y1 - 12)
        a = rng.uniform(-25, 25)
        s.group(f"rotate({a:.0f} {x:.0f} {y:.0f})")
        s.rect(x, y - 5 + 3, 70, 10, "#1C1F26", 0.3, rx=5)
        s.rect(x, y - 5, 70, 10, s.lin(0, y - 5, 0, y + 5, [(0, "#C9C5BB", 1), (1, "#6E6A62", 1)]), rx=5)
        s.end()
    tyre_top(s, x0 + (x1 - x0) * 0.3, (y0 + y1) / 2 + 8, 24)
    s.group(f"rotate(-12 {x0 + (x1 - x0) * 0.68:.0f} {(y0 + y1) / 2:.0f})")
    dx, dy = x0 + (x1 - x0) * 0.68, (y0 + y1) / 2
    s.rect(dx - 30, dy - 24 + 4, 60, 48, "#1C1F26", 0.3, rx=6)
    s.rect(dx - 30, dy - 24, 60, 48, roof_grad(s, dy - 24, dy + 24, "#4F7F96"), rx=6)
    s.rect(dx - 24, dy - 18, 26, 36, "#26374D", 0.85, rx=4)
    s.end()


def scrap_truck(name, cab_paint):
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, TRUCK_L)
    cab_x0 = x1 - 104
    B = TRUCK_B
    yt, yb = CY - B / 2, CY + B / 2
    wheels(s, [x0 + 56, x0 + 106], yt, yb, 48, 26, 7)
    chassis(s, cab_x0 - 14, cab_x0 + 6, B)
    c = cab(s, cab_x0, x1, B - 12, cab_paint, wheel_x=x1 - 50, deflector=False,
            tint=("#9AA59A", "#4E5A52", "#303832"))
    rust(s, rng, c.d, cab_x0, x1, c.yt, c.yb, 6, 0.6)
    bars(s, c.g0 + 2, x1 - 8, c.yt + 10, c.yb - 10, 4)
    for y in (CY - 34, CY + 26):
        s.circle(cab_x0 + 12, y + 3, 6, "#1C1F26", 0.3)
        s.circle(cab_x0 + 12, y, 6, "#2A2B2F")
        s.circle(cab_x0 + 11, y - 1, 2.5, "#6E6A62")
    # the open bed: steel walls, a dark floor, a heap of scrap
    bed = rr(x0, yt, cab_x0 - x0 - 8, B, 5, 5)
    shadow(s, bed, 10)
    s.path(bed, body_grad(s, yt, yb, STEEL))
    rust(s, rng, bed, x0, cab_x0, yt, yb, 8, 0.6)
    s.rect(x0 + 8, yt + 8, cab_x0 - x0 - 24, B - 16, "#3A3631", rx=3)
    s.rect(x0 + 8, yt + 8, cab_x0 - x0 - 24, 5, "#24211E", 0.8)
    clip(s, rr(x0 + 8, yt + 8, cab_x0 - x0 - 24, B - 16, 3))
    scrap_pile(s, rng, x0 + 8, cab_x0 - 16, yt + 8, yb - 8)
    s.end()
    lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 14, 8)
    return s


def drum_truck(name, cab_paint):
    """A flatbed of oil drums behind a cab wearing a spiked plough."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, TRUCK_L - 8)
    cab_x0 = x1 - 124
    B = TRUCK_B - 2
    yt, yb = CY - B / 2, CY + B / 2
    wheels(s, [x0 + 56, x0 + 106], yt, yb, 48, 26, 7)
    chassis(s, cab_x0 - 14, cab_x0 + 6, B)
    c = cab(s, cab_x0, x1 - 22, B - 14, cab_paint, wheel_x=x1 - 72, deflector=False,
            tint=("#9AA59A", "#4E5A52", "#303832"))
    rust(s, rng, c.d, cab_x0, x1, c.yt, c.yb, 5, 0.55)
    plate(s, cab_x0 + 16, c.yt + 4, 40, 22, PRIMER)
    # the plough: a steel blade with a row of spikes
    blade = poly_d([(x1 - 26, yt - 4), (x1 - 12, yt - 4), (x1, CY), (x1 - 12, yb + 4), (x1 - 26, yb + 4),
                    (x1 - 16, CY)])
    s.path(blade, "#1C1F26", 0.25, extra='transform="translate(0 8)"')
    s.path(blade, body_grad(s, yt, yb, STEEL))
    for y in (yt + 14, yt + 40, CY, yb - 40, yb - 14):
        t = abs(y - CY) / (B / 2)
        bx = x1 - 2 - 10 * t
        s.poly([(bx - 4, y - 5), (bx + 9, y), (bx - 4, y + 5)], lit(STEEL, 0.35))
    # flatbed
    bed = rr(x0, yt, cab_x0 - x0 - 8, B, 4, 4)
    shadow(s, bed, 10)
    s.path(bed, body_grad(s, yt, yb, "#7A5A3A"))
    for i in range(1, 6):
        s.rect(x0 + 2, yt + i * B / 6 - 1, cab_x0 - x0 - 12, 2, "#5A3E26", 0.6)
    for i in range(4):
        for j in range(2):
            drum(s, x0 + 34 + i * 58, CY - 34 + j * 68, 28, rng.choice([OIL, OIL, "#5E7A4A", "#4F6E8A"]))
    for i in range(2):
        x = x0 + 63 + i * 116
        s.rect(x - 3, yt + 2, 6, B - 4, "#3A3631", 0.9)
    lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 14, 8)
    return s


# ---- lorries -------------------------------------------------------------------------------

def war_tractor(s, rng, x1, B, paint):
    """A lorry tractor with exhaust stacks and a spiked bumper; returns the trailer's front."""
    x0 = x1 - 130
    wheels(s, [x1 - 62, x0 + 20, x0 + 62], CY - B / 2 + 4, CY + B / 2 - 4, 46, 26, 6)
    c = cab(s, x1 - 100, x1 - 8, B - 14, paint, deflector=False, tint=("#9AA59A", "#4E5A52", "#303832"))
    rust(s, rng, c.d, x1 - 100, x1, c.yt, c.yb, 6, 0.6)
    bars(s, c.g0 + 2, x1 - 14, c.yt + 10, c.yb - 10, 3)
    s.rect(x1 - 10, c.yt - 2, 10, B - 10, "#3E3B37", rx=3)
    for y in (c.yt + 12, CY - 14, CY + 14, c.yb - 12):
        s.poly([(x1 - 2, y - 5), (x1 + 10, y), (x1 - 2, y + 5)], lit(STEEL, 0.3))
    for y in (c.yt + 4, c.yb - 4):
        s.circle(x1 - 98, y, 8, "#1C1F26", 0.3)
        s.circle(x1 - 100, y - 2, 8, "#3E3B37")
        s.circle(x1 - 100, y - 2, 4.5, "#151515")
    return x0


def tanker(name, tractor_paint):
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, LORRY_L)
    B = LORRY_B
    yt, yb = CY - B / 2, CY + B / 2
    t0 = x1 - 130
    wx = [x0 + 44, x0 + 92, x0 + 140]
    wheels(s, wx, yt, yb, 46, 26, 6)
    for x in wx:
        spikes(s, [x], yt - 6, True, 12, 8)
        spikes(s, [x], yb + 6, False, 12, 8)
    chassis(s, x0 + 380, x1 - 80, B)
    war_tractor(s, rng, x1, B, tractor_paint)
    # the tank: a long cylinder lit along its upper flank
    tx0, tx1 = x0 + 2, t0 + 24
    ty0, ty1 = yt + 6, yb - 6
    tank = rr(tx0, ty0, tx1 - tx0, ty1 - ty0, 40, 40, 60, 60)
    shadow(s, tank, 12)
    s.path(tank, s.lin(0, ty0, 0, ty1, [(0, "#8E8A80", 1), (0.18, "#D2CEC2", 1), (0.34, "#B4AFA4", 1),
                                          (0.7, "#8A857B", 1), (1, "#5A564F", 1)]))
    rust(s, rng, tank, tx0, tx1, ty0, ty1, 14, 0.55)
    for x in range(int(tx0 + 70), int(tx1 - 30), 86):
        s.rect(x - 3, ty0, 6, ty1 - ty0, "#5A564F", 0.55)
        s.rect(x - 3, ty0 + 6, 2, ty1 - ty0 - 12, "#E0DCD0", 0.45)
    # walkway and hatches along the top
    s.rect(tx0 + 40, CY - 8, tx1 - tx0 - 80, 16, "#5A564F", 0.55, rx=2)
    for i in range(int((tx1 - tx0 - 80) / 10)):
        s.rect(tx0 + 42 + i * 10, CY - 6, 5, 12, "#8A857B", 0.6)
    for x in (tx0 + 90, tx0 + 200, tx0 + 310):
        s.circle(x, CY + 3, 15, "#1C1F26", 0.3)
        s.circle(x, CY, 15, "#6E6A62")
        s.circle(x, CY, 11, s.lin(0, CY - 11, 0, CY + 11, [(0, "#C9C5BB", 1), (1, "#7E7A72", 1)]))
    # drifted sand at both ends
    sand_heap(s, rng, tx0 + 36, ty1 - 22, 16)
    sand_heap(s, rng, tx1 - 50, ty0 + 22, 13)
    lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 14, 12)
    return s


def hulk_lorry(name, tractor_paint):
    """A flatbed hauling a car wreck and crates under drifted sand."""
    rng = rng_for(name)
    s, x0, x1 = pic_for(name, LORRY_L)
    B = LORRY_B
    yt, yb = CY - B / 2, CY + B / 2
    t0 = x1 - 130
    wheels(s, [x0 + 44, x0 + 92, x0 + 140], yt, yb, 46, 26, 6)
    chassis(s, x0 + 380, x1 - 80, B)
    war_tractor(s, rng, x1, B, tractor_paint)
    bed = rr(x0, yt + 4, t0 + 20 - x0, B - 8, 4, 4)
    shadow(s, bed, 10)
    s.path(bed, body_grad(s, yt + 4, yb - 4, "#8A6A46"))
    s.path("".join(f"M{x} {yt + 6:.0f}v{B - 12:.0f}" for x in range(int(x0 + 24), int(t0 + 16), 24)), None, 0.55,
           "#5A3E26", 2)
    for x in (x0 + 6, t0 + 10):
        s.rect(x, yt + 4, 6, B - 8, STEEL_DARK)
    # the wreck: a rusted saloon with its glass gone
    wx0, wx1 = x0 + 150, x0 + 370
    wb = B - 30
    wd = rr(wx0, CY - wb / 2, wx1 - wx0, wb, 24, 34)
    shadow(s, wd, 8)
    s.path(wd, body_grad(s, CY - wb / 2, CY + wb / 2, "#6F8A8C"))
    rust(s, rng, wd, wx0, wx1, CY - wb / 2, CY + wb / 2, 12, 0.8)
    s.path(rr(wx0 + 50, CY - wb / 2 + 10, 110, wb - 20, 16, 22), "#2A2622")
    s.path(rr(wx0 + 78, CY - wb / 2 + 16, 50, wb - 32, 8, 8), roof_grad(s, CY - 40, CY + 40, "#7E6048"))
    rust(s, rng, rr(wx0 + 78, CY - wb / 2 + 16, 50, wb - 32, 8, 8), wx0 + 78, wx0 + 128, CY - 50, CY + 50, 4, 0.7)
    # chains over it
    for x in (wx0 + 40, wx1 - 40):
        s.rect(x - 2.5, yt + 4, 5, B - 8, "#4A4640", 0.9)
        s.line([(x, yt + 8), (x, yb - 6)], "#9C978D", 4, 0.7, "butt", 'stroke-dasharray="4 4"')
    # crates
    for i, (cx, cy) in enumerate(((x0 + 50, CY - 30), (x0 + 50, CY + 30), (x0 + 110, CY - 14))):
        s.rect(cx - 26, cy - 24 + 5, 52, 48, "#1C1F26", 0.3)
        s.rect(cx - 26, cy - 24, 52, 48, roof_grad(s, cy - 24, cy + 24, "#B08A58"), rx=2)
        s.rect(cx - 22, cy - 20, 44, 40, None, 0.8, stroke="#7E6038", sw=3)
        s.line([(cx - 20, cy - 18), (cx + 20, cy + 18)], "#7E6038", 3, 0.8)
    sand_heap(s, rng, x0 + 70, yb - 20, 16, 2.2, 0.6)
    sand_heap(s, rng, x0 + 300, yt + 18, 12, 2.0, 0.6)
    lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 14, 12)
    return s


def vehicles():
    return {
        "car_buggy": buggy("car_buggy"),
        "car_patched": patched("car_patched", TEAL),
        "car_rod": rod("car_rod", "#5A4E44"),
        "van_armoured": armoured("van_armoured", OLIVE),
        "van_camper": camper("van_camper", "#D8CDB0"),
        "truck_scrap": scrap_truck("truck_scrap", "#9C4A2A"),
        "truck_drums": drum_truck("truck_drums", KHAKI),
        "lorry_tanker": tanker("lorry_tanker", "#9C4A2A"),
        "lorry_hulk": hulk_lorry("lorry_hulk", OLIVE),
    }
