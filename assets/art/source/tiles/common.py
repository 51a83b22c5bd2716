"""Tiles shared by every theme: the stone quay around a crossing, river water, the wooden
bridge, the beach and the open sea."""
import math

from svg import S, Svg, rng_for, scatter, blob, wave_path, wave_line, wave_y

STONE = "#B9A98D"
STONE_LIT = "#D0C2A8"
STONE_SHADE = "#9C8C71"
STONE_JOINT = "#7F7059"
COPING = "#D9CEB9"
MOSS = "#7C9A4A"
SHADOW = "#10161C"
WATER = "#2C86C4"
WATER_DEEP = "#2373AD"
WATER_LIT = "#8BD0F2"
SEA = "#1A8DB4"
SEA_DEEP = "#137599"
SEA_LIT = "#9BE7F2"
FOAM = "#F4FBFF"
SAND = "#EFD7A2"
SAND_LIT = "#F7E6BF"
SAND_DARK = "#DDBF85"
WET_SAND = "#CDB07A"
WOOD = "#A0693B"
WOOD_LIT = "#B98050"
WOOD_DARK = "#7C4E2A"
RAIL = "#6B4326"
FRAMES = 4


# ---- the riverside lawn around a crossing --------------------------------------------------

LAWN = "#6FA64E"
LAWN_STRIPE = "#66A047"
LAWN_DARK = "#4F8A3A"
LAWN_LIT = "#8DC062"
HEDGE = "#3F7A3A"
HEDGE_LIT = "#5E9E4C"
EDGING = "#CFC5B2"


def lawn(s, rng, y0=0, y1=S):
    """Mown grass: stripes 64 px wide keep the band calm and hide the tile repeat."""
    s.rect(0, y0, S, y1 - y0, LAWN)
    for x in (64, 192):
        s.rect(x, y0, 64, y1 - y0, LAWN_STRIPE)
    for x, y in scatter(rng, 90, 6, y0 + 8, S - 6, y1 - 4):
        a = rng.uniform(-0.5, 0.5)
        L = rng.uniform(4, 7)
        s.line([(x, y), (x + a * L, y - L)], rng.choice([LAWN_DARK, LAWN_LIT, LAWN_DARK]), 1.5, 0.55)
    for x, y in scatter(rng, 2, 30, y0 + 30, S - 30, y1 - 30, 90):
        for k in range(3):
            px, py = x + rng.uniform(-9, 9), y + rng.uniform(-6, 6)
            s.circle(px, py, 2.2, "#F4F8EC", 0.7)
            s.circle(px, py, 0.9, "#FFD84A", 0.8)
    for x, y in scatter(rng, 3, 20, y0 + 20, S - 20, y1 - 20, 60):
        for k in range(3):
            a = k * 2.1
            s.circle(x + math.cos(a) * 3, y + math.sin(a) * 3, 3.2, LAWN_DARK, 0.8)


def hedge(s, rng, y):
    """A box hedge along the land side of the band (y is its top); its bumps repeat every 32 px."""
    s.rect(0, y + 14, S, 44, SHADOW, 0.22)
    s.rect(0, y + 10, S, 40, HEDGE)
    for i in range(9):
        x = i * 32
        s.circle(x, y + 16, 16, HEDGE)
        s.circle(x + 16, y + 13, 13, HEDGE)
        s.circle(x + 8, y + 40, 14, HEDGE)
    for i in range(9):
        x = i * 32
        s.circle(x - 4, y + 11, 9, HEDGE_LIT, 0.9)
        s.circle(x + 12, y + 8, 7, HEDGE_LIT, 0.8)
        s.circle(x + 4, y + 34, 6, HEDGE_LIT, 0.5)
    for x, yy in scatter(rng, 20, 4, y + 4, S - 4, y + 48):
        s.circle(x, yy, 1.8, "#8CC86A", 0.8)


def edging(s, y):
    s.rect(0, y, S, 12, EDGING)
    s.rect(0, y, S, 2.5, "#E6DECF")
    s.rect(0, y + 10, S, 2, "#A89E8B")
    for x in (64, 192):
        s.rect(x - 1, y, 2, 12, "#A89E8B")


def border(name, kind):
    s = Svg(name)
    rng = rng_for(name)
    lawn(s, rng)
    if kind == "top":
        # the upper side meets the land of the next sector
        edging(s, 0)
        hedge(s, rng, 12)
    elif kind == "bottom":
        hedge(s, rng, S - 72)
        edging(s, S - 12)
    return s.text()


# ---- water ---------------------------------------------------------------------------------

def ripple(s, x, y, w, color, op, sw=2.2):
    s.path(f"M{x - w:.1f} {y:.1f} Q{x:.1f} {y - w * 0.35:.1f} {x + w:.1f} {y:.1f}", None, op, color, sw,
           'stroke-linecap="round"')


def water(name, extra=None):
    s = Svg(name)
    rng = rng_for(name)
    s.rect(0, 0, S, S, WATER)
    for _ in range(4):
        x, y = rng.uniform(50, 206), rng.uniform(50, 206)
        s.path(blob(x, y, rng.uniform(24, 40), rng, 9, 0.3, 1.6, 0.7), WATER_DEEP, 0.22)
    for x, y in scatter(rng, 11, 24, 16, S - 24, S - 16, 36):
        w = rng.uniform(10, 18)
        ripple(s, x, y, w, WATER_LIT, 0.55)
        ripple(s, x + 3, y + 5, w * 0.8, WATER_DEEP, 0.6, 2)
    if extra:
        extra(s, rng)
    return s.text()


def sparkles(s, rng):
    for x, y in scatter(rng, 5, 30, 30, S - 30, S - 30, 40):
        r = rng.uniform(3, 5)
        s.path(f"M{x} {y - r * 2} L{x + r * 0.4} {y - r * 0.4} L{x + r * 2} {y} L{x + r * 0.4} {y + r * 0.4} "
               f"L{x} {y + r * 2} L{x - r * 0.4} {y + r * 0.4} L{x - r * 2} {y} L{x - r * 0.4} {y - r * 0.4}Z",
               "#FFFFFF", 0.85)


def lily(s, rng):
    for cx, cy, r in ((96, 110, 22), (140, 150, 15), (70, 160, 10)):
        s.circle(cx + 4, cy + 5, r, SHADOW, 0.22)
        a = rng.uniform(0, 6.28)
        s.path(f"M{cx} {cy} L{cx + math.cos(a) * r:.1f} {cy + math.sin(a) * r:.1f} "
               f"A{r} {r} 0 1 1 {cx + math.cos(a + 0.5) * r:.1f} {cy + math.sin(a + 0.5) * r:.1f}Z", "#5E9E48")
        s.circle(cx - r * 0.25, cy - r * 0.25, r * 0.45, "#7DBA5E", 0.6)
    s.circle(96, 110, 6, "#F7A8C8")
    s.circle(96, 110, 3, "#FFE08A")


def fish(s, rng):
    for cx, cy, a in ((110, 120, -0.3), (150, 146, 0.2)):
        s.group(f"rotate({a * 57:.0f} {cx} {cy})", 0.35)
        s.ellipse(cx, cy, 16, 6, "#0E3E63")
        s.path(f"M{cx + 14} {cy} L{cx + 26} {cy - 7} L{cx + 24} {cy + 7}Z", "#0E3E63")
        s.end()


# ---- the bridge (one column, drawn above the water and the quay) ---------------------------

DECK_X0, DECK_X1 = 58, 198


def deck(s, rng, y0, y1, worn=False, patched=False):
    # shadow on whatever lies below, falling to the lower right
    s.rect(DECK_X1, y0 + 10 if y0 > 0 else 0, 16, y1 - y0, SHADOW, 0.28)
    s.rect(DECK_X0, y0, DECK_X1 - DECK_X0, y1 - y0, WOOD_DARK)
    for i in range(8):
        py = i * 32
        if py + 32 <= y0 or py >= y1:
            continue
        a, b = max(py, y0), min(py + 32, y1)
        tone = WOOD
        if patched and i == 3:
            tone = "#B58A5A"
        if worn and i in (2, 6):
            tone = "#8E5E35"
        s.rect(DECK_X0 + 10, a + 1.5, DECK_X1 - DECK_X0 - 20, b - a - 3, tone, rx=1.5)
        if py + 2 >= y0:
            s.rect(DECK_X0 + 10, py + 1.5, DECK_X1 - DECK_X0 - 20, 3, WOOD_LIT, 0.8)
        for nx in (DECK_X0 + 18, DECK_X1 - 18):
            if a + 6 < py + 16 < b - 6:
                s.circle(nx, py + 16, 2, "#5A3A20")
        # grain
        if b - a > 20:
            gx = rng.uniform(DECK_X0 + 30, DECK_X1 - 70)
            s.rect(gx, py + 12 + rng.uniform(0, 8), rng.uniform(24, 50), 1.5, WOOD_DARK, 0.45)
    if worn:
        s.rect(DECK_X0 + 40, 2 * 32 + 6, 40, 3, "#5A3A20", 0.8)
    # side beams and railings
    for x, lit in ((DECK_X0, True), (DECK_X1 - 10, False)):
        s.rect(x, y0, 10, y1 - y0, RAIL)
        s.rect(x + (1 if lit else 6), y0, 3, y1 - y0, "#8C5D38" if lit else "#4E301B")
        for py in range(32, S, 64):
            if y0 + 6 < py < y1 - 6:
                s.rect(x - 3, py - 6, 16, 12, "#5A3820", rx=2)
                s.rect(x - 2, py - 5, 14, 3, "#8C5D38", rx=1)


def bridge(name, worn=False, patched=False):
    s = Svg(name)
    deck(s, rng_for(name), 0, S, worn, patched)
    return s.text()


def abutment(s, y0, y1, lower_end):
    """The stone landing where the bridge meets the quay."""
    x0, x1 = DECK_X0 - 18, DECK_X1 + 18
    s.rect(x0 + 8, y0 + 8, x1 - x0, y1 - y0, SHADOW, 0.25, rx=6)
    s.rect(x0, y0, x1 - x0, y1 - y0, COPING, rx=6)
    s.rect(x0 + 6, y0 + 6, x1 - x0 - 12, y1 - y0 - 12, "#CFC3AC", rx=4)
    for x in (x0 + 4, x1 - 4):
        cy = y0 + (y1 - y0) / 2
        s.circle(x + 3, cy + 3, 11, SHADOW, 0.3)
        s.circle(x, cy, 11, "#4A4F58")
        s.circle(x, cy, 7.5, "#656B75")
        s.circle(x - 2.5, cy - 2.5, 2.5, "#9AA0AA")
    for i in range(4):
        yy = y0 + 8 + i * (y1 - y0 - 16) / 4
        s.rect(DECK_X0 + 6, yy, DECK_X1 - DECK_X0 - 12, 2, "#B4A78E")


def bridge_end(name, lower):
    s = Svg(name)
    rng = rng_for(name)
    if lower:
        # lower end: the deck leaves through the top of the tile, the landing sits below it
        deck(s, rng, 0, 120)
        abutment(s, 116, 176, True)
    else:
        deck(s, rng, 136, S)
        abutment(s, 80, 140, False)
    return s.text()


# ---- beach and sea -------------------------------------------------------------------------

def beach_texture(s, rng, y0, y1):
    s.rect(0, y0, S, y1 - y0, SAND)
    # wind ripples: integer periods so they continue into the neighbouring tile
    for k in range(int((y1 - y0) / 34)):
        base = y0 + 20 + k * 34
        terms = [(3, 2, k * 1.3), (1.5, 3, k * 0.7)]
        s.line(wave_line(base, terms), SAND_DARK, 2.2, 0.5)
        s.line(wave_line(base - 2.5, terms), SAND_LIT, 1.6, 0.7)
    for x, y in scatter(rng, 60, 4, y0 + 4, S - 4, y1 - 4):
        s.circle(x, y, rng.uniform(0.7, 1.6), rng.choice([SAND_LIT, SAND_DARK, "#E4C48C"]), 0.8)


def shell(s, cx, cy, r, rot):
    s.group(f"rotate({rot} {cx} {cy})")
    s.ellipse(cx + 1.5, cy + 2, r, r * 0.8, SHADOW, 0.15)
    s.path(f"M{cx - r} {cy} A{r} {r * 0.9} 0 0 1 {cx + r} {cy} L{cx} {cy + r * 0.7}Z", "#F6C6B0")
    for k in (-0.5, 0, 0.5):
        s.line([(cx + k * r * 1.2, cy - r * 0.6), (cx, cy + r * 0.6)], "#DE9A85", 1, 0.8)
    s.end()


def starfish(s, cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.42
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    s.poly([(x + 2, y + 2.5) for x, y in pts], SHADOW, 0.15)
    s.poly(pts, "#F08A4B")
    s.circle(cx, cy, r * 0.25, "#F9B27E")


def beach(name, kind):
    s = Svg(name)
    rng = rng_for(name)
    if kind == "border":
        # lowest beach row: a dune edge of grass; below it the land of the last sector shows
        beach_texture(s, rng, 0, S)
        terms = [(5, 2, 0.5), (3, 3, 2.1)]
        s.path(wave_path(S - 40, terms, False), SAND_DARK)
        s.line(wave_line(S - 42, terms), SAND_LIT, 2.5, 0.8)
        for x in range(8, S, 16):
            y = wave_y(x, S - 40, terms)
            for dx, h in ((-4, 16), (0, 22), (4, 14)):
                s.line([(x, y + 6), (x + dx * 1.5, y + 6 - h)], "#8CA552", 2.4, 0.95)
            s.line([(x + 1, y + 6), (x + 2, y - 12)], "#A9C26A", 1.6, 0.9)
        # the dune frays out at the bottom so the land below shows through
        s.defs.append(f'<clipPath id="dune"><path d="{wave_path(S - 16, [(4, 2, 1.0), (2, 5, 0.3)], True)}"/></clipPath>')
        s.body.insert(0, '<g clip-path="url(#dune)">')
        s.body.append("</g>")
        shell(s, 80, 120, 7, 20)
    elif kind == "middle":
        beach_texture(s, rng, 0, S)
        for x, y in scatter(rng, 3, 30, 30, S - 30, 230, 60):
            s.ellipse(x + 1, y + 1.5, 2.6, 2, SHADOW, 0.1)
            s.ellipse(x, y, 2.6, 2, "#D8C8A8")
    return s.text()


SEA_TERMS = [(2.5, 2, 0.0), (1.5, 3, 1.2)]


def surf_line(frame):
    """Where the sea meets the sand in this frame: the wash runs in and out."""
    phase = 2 * math.pi * frame / FRAMES
    return 120 + 14 * math.sin(phase)


def beach_sea(name, frame):
    s = Svg(name)
    rng = rng_for("beach_sea")  # same sand and shells in every frame
    beach_texture(s, rng, 0, S)
    shell(s, 70, 210, 6, 10)
    phase = 2 * math.pi * frame / FRAMES
    edge = surf_line(frame)
    wet = 150 + 6 * math.sin(phase - 0.8)
    s.path(wave_path(wet, SEA_TERMS, True), WET_SAND, 0.9)
    s.path(wave_path(edge + 6, SEA_TERMS, True), SEA_LIT, 0.55)
    s.path(wave_path(edge, SEA_TERMS, True), SEA)
    # the water deepens towards the open sea; flat colour at the very top meets the sea tile
    s.rect(0, 0, S, edge - 10, s.lin(0, 0, 0, edge, [(0, SEA, 1), (1, "#2AA6C4", 1)]), 0.9)
    s.line(wave_line(edge, SEA_TERMS), FOAM, 6, 0.9)
    s.line(wave_line(edge - 9, [(2, 3, phase), (1.5, 5, 0.4)]), FOAM, 2.5, 0.55)
    for x in range(12, S, 24):
        y = wave_y(x, edge, SEA_TERMS)
        s.circle(x + 4 * math.sin(phase + x), y + 4, 2.5, FOAM, 0.8)
    s.rect(0, 0, S, 6, SEA)
    return s.text()


def sea(name, frame):
    s = Svg(name)
    rng = rng_for("sea")  # the same waves in every frame, each at its own phase
    s.rect(0, 0, S, S, SEA)
    phase = 2 * math.pi * frame / FRAMES
    for x, y in scatter(rng, 26, 18, 14, S - 18, S - 14, 34):
        p = rng.uniform(0, 2 * math.pi)
        w = rng.uniform(6, 11) * (0.85 + 0.15 * math.sin(phase + p))
        dx = 4 * math.sin(phase + p)
        op = 0.45 + 0.35 * math.sin(phase + p)
        ripple(s, x + dx + 2, y + 4, w * 0.9, SEA_DEEP, 0.6, 2.2)
        ripple(s, x + dx, y, w, FOAM, max(op, 0.1) * 0.8, 2)
    for x, y in scatter(rng, 1, 40, 40, S - 40, S - 40, 60):
        p = rng.uniform(0, 2 * math.pi)
        a = max(0.0, math.sin(phase + p))
        if a > 0.2:
            r = 1.8 + 1.4 * a
            s.path(f"M{x:.1f} {y - r * 2:.1f} L{x + r * 0.4:.1f} {y - r * 0.4:.1f} L{x + r * 2:.1f} {y:.1f} "
                   f"L{x + r * 0.4:.1f} {y + r * 0.4:.1f} L{x:.1f} {y + r * 2:.1f} L{x - r * 0.4:.1f} {y + r * 0.4:.1f} "
                   f"L{x - r * 2:.1f} {y:.1f} L{x - r * 0.4:.1f} {y - r * 0.4:.1f}Z", "#FFFFFF", a)
    return s.text()


def tiles():
    t = {"border": border("border", "middle"), "border_top": border("border_top", "top"),
         "border_bottom": border("border_bottom", "bottom")}
    t["water"] = water("water")
    t["water_sparkle"] = water("water_sparkle", sparkles)
    t["water_lily"] = water("water_lily", lily)
    t["water_fish"] = water("water_fish", fish)
    t["bridge"] = bridge("bridge")
    t["bridge_worn"] = bridge("bridge_worn", worn=True)
    t["bridge_patched"] = bridge("bridge_patched", patched=True)
    t["bridge_end_lower"] = bridge_end("bridge_end_lower", True)
    t["bridge_end_upper"] = bridge_end("bridge_end_upper", False)
    t["beach_border"] = beach("beach_border", "border")
    t["beach_middle"] = beach("beach_middle", "middle")
    for i in range(FRAMES):
        t[f"beach_sea_{i}"] = beach_sea(f"beach_sea_{i}", i)
        t[f"sea_{i}"] = sea(f"sea_{i}", i)
    return t
