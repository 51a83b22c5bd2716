"""City tiles: grey asphalt, white lane dashes on odd columns, concrete pavement, brick facades."""
import math

from svg import S, Svg, rng_for, scatter, blob

ASPHALT = "#4A4F59"
ASPHALT_LIGHT = "#5A606B"
ASPHALT_DARK = "#3D414A"
GUTTER = "#40444D"
PAINT = "#EEF1F5"
KERB = "#C7CBD2"
KERB_LIT = "#DCDFE4"
KERB_SHADE = "#9EA3AC"
SLAB = "#B4B8BF"
SLAB_ALT = "#ABAFB7"
JOINT = "#8F949C"
SETT = "#9A9FA7"
SETT_JOINT = "#80858D"
SHADOW = "#1C1F26"
LEAF = "#5FA35A"
LEAF_DARK = "#467F45"
LEAF_LIT = "#86C46E"
DASH_X0, DASH_X1 = 40, 216  # lane dash inside an odd column; the gap is the rest plus the even column
DASH_HALF = 6  # half the dash thickness: each road row carries its half of the shared divider


def asphalt(s, rng, y0=0, y1=S, n=70):
    s.rect(0, y0, S, y1 - y0, ASPHALT)
    # a few soft tonal patches keep the surface from looking flat
    for _ in range(2):
        x, y = rng.uniform(50, 206), rng.uniform(y0 + 40, y1 - 40)
        s.path(blob(x, y, rng.uniform(22, 38), rng, 8, 0.3, 1.6, 0.8),
               rng.choice([ASPHALT_DARK, ASPHALT_LIGHT]), 0.08)
    for x, y in scatter(rng, n, 3, y0 + 3, S - 3, y1 - 3):
        s.circle(x, y, rng.uniform(0.8, 1.9), rng.choice([ASPHALT_LIGHT, ASPHALT_DARK, "#666C77"]),
                 rng.uniform(0.5, 0.9))


def dash(s, rng, top, worn=False):
    """Half of the lane divider shared with the neighbouring road row."""
    y = 0 if top else S - DASH_HALF
    s.rect(DASH_X0, y, DASH_X1 - DASH_X0, DASH_HALF, PAINT, 0.92)
    if worn:
        for x, yy in scatter(rng, 14, DASH_X0 + 2, y + 1, DASH_X1 - 2, y + DASH_HALF - 1):
            s.circle(x, yy, rng.uniform(0.8, 1.6), ASPHALT, 0.7)


def kerb_top(s):
    """Kerb along the upper side: its road-facing face is in shade and casts a soft shadow."""
    s.rect(0, 0, S, 15, KERB)
    s.rect(0, 0, S, 3, KERB_LIT)
    s.rect(0, 15, S, 6, KERB_SHADE)
    for x in (32, 96, 160, 224):
        s.rect(x - 1, 0, 2, 21, "#A8ADB5")
    s.rect(0, 21, S, 12, GUTTER)
    s.rect(0, 21, S, 14, s.lin(0, 21, 0, 35, [(0, SHADOW, 0.35), (1, SHADOW, 0)]))


def kerb_bottom(s):
    """Kerb along the lower side: its road-facing face catches the light."""
    s.rect(0, S - 33, S, 12, GUTTER)
    s.rect(0, S - 21, S, 6, KERB_LIT)
    s.rect(0, S - 15, S, 15, KERB)
    s.rect(0, S - 3, S, 3, KERB_SHADE, 0.6)
    for x in (32, 96, 160, 224):
        s.rect(x - 1, S - 21, 2, 21, "#A8ADB5")


def drain(s, x, top):
    y = 22 if top else S - 32
    s.rect(x - 20, y, 40, 10, "#2A2D33", rx=1.5)
    for i in range(6):
        s.rect(x - 17 + i * 6.4, y + 2, 3, 6, "#555A63")


def manhole(s, cx, cy):
    s.circle(cx + 2, cy + 2, 19, SHADOW, 0.25)
    s.circle(cx, cy, 19, "#3A3E46")
    s.circle(cx, cy, 16, "#5B616B")
    for i in range(-2, 3):
        s.rect(cx - 12, cy + i * 5.5 - 1, 24, 2, "#474C55")
    s.circle(cx, cy, 16, None, stroke="#6E747E", sw=1.2, extra='opacity="0.7"')


def crack(s, rng, x0, y0, length):
    pts = [(x0, y0)]
    a = rng.uniform(-0.5, 0.5)
    for _ in range(7):
        a += rng.uniform(-0.7, 0.7)
        x, y = pts[-1]
        pts.append((x + math.cos(a) * length / 7, y + math.sin(a) * length / 7 * 0.6))
    s.line(pts, "#2F333A", 1.8, 0.8)
    s.line([(x + 1, y + 1) for x, y in pts], ASPHALT_LIGHT, 1, 0.5)


def patch(s, rng, x, y, w, h):
    s.rect(x, y, w, h, "#42464F", rx=2)
    s.rect(x, y, w, h, None, rx=2, stroke="#363A42", sw=1.5)
    for px, py in scatter(rng, 12, x + 3, y + 3, x + w - 3, y + h - 3):
        s.circle(px, py, 1.2, ASPHALT_LIGHT, 0.6)


def oil(s, rng, x, y):
    s.path(blob(x, y, 14, rng, 8, 0.3, 1.4, 0.8), "#2E3138", 0.45)
    s.path(blob(x + 10, y + 4, 6, rng, 7, 0.3), "#2E3138", 0.35)


def road(name, top_kerb, bottom_kerb, dash_top, dash_bottom, extra=None):
    s = Svg(name)
    rng = rng_for(name)
    asphalt(s, rng)
    if top_kerb:
        kerb_top(s)
    if bottom_kerb:
        kerb_bottom(s)
    worn = "worn" in name
    if dash_top:
        dash(s, rng, True, worn)
    if dash_bottom:
        dash(s, rng, False, worn)
    if extra:
        extra(s, rng)
    return s.text()


# ---- pavement ------------------------------------------------------------------------------

def pavement(s, rng, y0=0, y1=S, stains=2):
    """Concrete slabs on a shared grid (joints at 64 and 192) so neighbours always line up."""
    s.rect(0, y0, S, y1 - y0, SLAB)
    cy0, cy1 = max(64, y0), min(192, y1)
    if cy1 > cy0:
        s.rect(64, cy0, 128, cy1 - cy0, SLAB_ALT)
    for x, y in scatter(rng, 40, 4, y0 + 4, S - 4, y1 - 4):
        s.circle(x, y, rng.uniform(0.7, 1.5), rng.choice(["#C3C7CD", "#A2A6AE"]), 0.7)
    for _ in range(stains):
        x, y = rng.uniform(30, 226), rng.uniform(y0 + 26, y1 - 26)
        s.path(blob(x, y, rng.uniform(8, 16), rng, 8, 0.35), "#A4A8B0", 0.25)
    for jx in (64, 192):
        s.rect(jx - 1.5, y0, 3, y1 - y0, JOINT)
        s.rect(jx + 1.5, y0, 1.5, y1 - y0, "#C6CAD0")
        s.rect(jx - 3, y0, 1.5, y1 - y0, "#A3A7AF")
    for jy in (64, 192):
        if y0 < jy < y1:
            s.rect(0, jy - 1.5, S, 3, JOINT)
            s.rect(0, jy + 1.5, S, 1.5, "#C6CAD0")
            s.rect(0, jy - 3, S, 1.5, "#A3A7AF")


def setts(s, top):
    """A band of granite setts along a land edge."""
    y = 0 if top else S - 18
    s.rect(0, y, S, 18, SETT)
    for i in range(8):
        x = i * 32 + 16
        s.rect(x - 14, y + 2, 28, 14, "#A2A7AE", rx=2)
        s.rect(x - 14, y + 2, 28, 3, "#B1B5BC", rx=1.5)
    s.rect(0, y + (17 if top else 0), S, 1.5, SETT_JOINT)


def tree(s, rng, cx, cy, r=44):
    s.rect(cx - 24, cy - 24, 48, 48, "#6F655A", rx=3)
    s.rect(cx - 20, cy - 20, 40, 40, "#5C5247", rx=2)
    for i in range(5):
        s.rect(cx - 20, cy - 14 + i * 7, 40, 1.5, "#4A4138")
    s.path(blob(cx + 9, cy + 10, r, rng, 10, 0.12), SHADOW, 0.25)
    s.path(blob(cx, cy, r, rng, 10, 0.12), LEAF_DARK)
    s.path(blob(cx - 4, cy - 4, r * 0.85, rng, 10, 0.15), LEAF)
    for _ in range(5):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0, r * 0.5)
        s.path(blob(cx - 8 + math.cos(a) * d, cy - 8 + math.sin(a) * d, r * 0.3, rng, 7, 0.2),
               LEAF_LIT, 0.7)


def bollards(s, cy, xs):
    for x in xs:
        s.circle(x + 3, cy + 3, 8, SHADOW, 0.25)
        s.circle(x, cy, 8, "#3C4049")
        s.circle(x, cy, 5.5, "#565B65")
        s.circle(x - 2, cy - 2, 2.2, "#8A909A")


def lamp(s, cx, cy):
    s.ellipse(cx + 10, cy + 8, 16, 7, SHADOW, 0.2)
    s.circle(cx, cy, 9, "#3C4049")
    s.rect(cx - 3, cy - 30, 6, 30, "#4A4F58", rx=3)
    s.ellipse(cx, cy - 32, 14, 8, "#3C4049")
    s.ellipse(cx, cy - 32, 10, 5, "#FFE9A8")
    s.ellipse(cx, cy - 32, 22, 14, "#FFE9A8", 0.18)


def bench(s, cx, cy):
    s.rect(cx - 30 + 4, cy - 9 + 5, 60, 18, SHADOW, 0.22, rx=3)
    s.rect(cx - 30, cy - 9, 60, 18, "#8A5A36", rx=3)
    for i in range(3):
        s.rect(cx - 28, cy - 7 + i * 5.5, 56, 3.5, "#A8744A", rx=1.5)
    s.rect(cx - 26, cy - 11, 5, 22, "#3C4049", rx=1.5)
    s.rect(cx + 21, cy - 11, 5, 22, "#3C4049", rx=1.5)


def hydrant(s, cx, cy):
    s.circle(cx + 3, cy + 3, 10, SHADOW, 0.25)
    s.circle(cx, cy, 10, "#C8402F")
    s.circle(cx, cy, 6, "#E3604A")
    s.rect(cx - 15, cy - 3, 30, 6, "#A83324", rx=3)
    s.circle(cx - 2, cy - 2, 2.5, "#F3A08E")


def land(name, top_edge, bottom_edge, feature=None):
    s = Svg(name)
    rng = rng_for(name)
    pavement(s, rng)
    if top_edge:
        setts(s, True)
    if bottom_edge:
        setts(s, False)
    if feature:
        feature(s, rng)
    return s.text()


# ---- checkpoint ----------------------------------------------------------------------------

HEAL = "#2FB38A"
HEAL_DARK = "#24936F"
HEAL_LIT = "#4FD3A4"


def checkpoint_ground(name):
    s = Svg(name)
    rng = rng_for(name)
    s.rect(0, 0, S, S, HEAL)
    for x, y in scatter(rng, 60, 4, 30, S - 4, S - 30):
        s.circle(x, y, rng.uniform(0.8, 1.6), rng.choice([HEAL_DARK, HEAL_LIT]), 0.7)
    # soft rubber tiles on the shared 64/192 grid
    for jx in (64, 192):
        s.rect(jx - 1, 22, 2, S - 44, HEAL_DARK)
    # concrete kerbs on both sides: a checkpoint is always a single row
    s.rect(0, 0, S, 22, KERB)
    s.rect(0, 0, S, 3, KERB_LIT)
    s.rect(0, 18, S, 4, KERB_SHADE)
    s.rect(0, 22, S, 8, s.lin(0, 22, 0, 30, [(0, SHADOW, 0.3), (1, SHADOW, 0)]))
    s.rect(0, S - 22, S, 4, KERB_LIT)
    s.rect(0, S - 18, S, 18, KERB)
    s.rect(0, S - 3, S, 3, KERB_SHADE, 0.6)
    for x in (32, 96, 160, 224):
        s.rect(x - 1, 0, 2, 22, "#A8ADB5")
        s.rect(x - 1, S - 22, 2, 22, "#A8ADB5")
    return s.text()


def chequer(s, y0, size, rows, light, dark, op=0.95):
    s.rect(0, y0 - 4, S, size * rows + 8, light, op)
    for r in range(rows):
        for c in range(S // size):
            if (r + c) % 2 == 0:
                s.rect(c * size, y0 + r * size, size, size, dark, op)


def heal_badge(s, cx, cy, r, ring, cross, disc="#FFFFFF"):
    s.circle(cx + 3, cy + 4, r, SHADOW, 0.25)
    s.circle(cx, cy, r, ring)
    s.circle(cx, cy, r - 5, disc)
    w, l = r * 0.36, r * 0.62
    s.rect(cx - w / 2, cy - l, w, 2 * l, cross, rx=2)
    s.rect(cx - l, cy - w / 2, 2 * l, w, cross, rx=2)


def chevrons(s, cx, cy, color, op):
    for i in range(2):
        y = cy + i * 16
        s.line([(cx - 16, y + 10), (cx, y - 4), (cx + 16, y + 10)], color, 6, op)


def checkpoint_over(name, kind):
    s = Svg(name)
    chequer(s, 100, 28, 2, "#F4F7F9", "#26323A")
    if kind == "heal":
        heal_badge(s, 128, 128, 38, HEAL_DARK, "#2FB38A")
    elif kind == "arrows":
        chevrons(s, 64, 42, "#FFFFFF", 0.85)
        chevrons(s, 192, 42, "#FFFFFF", 0.85)
        chevrons(s, 64, 180, "#FFFFFF", 0.85)
        chevrons(s, 192, 180, "#FFFFFF", 0.85)
    return s.text()


# ---- the wall of buildings at the bottom of the world --------------------------------------

BRICK = "#A65C47"
BRICK_LIT = "#B96C54"
BRICK_MORTAR = "#8C4B39"
STONE = "#D9CBB2"
STONE_LIT = "#EDE2CE"
STONE_SHADE = "#B5A68C"
TOWER = "#2F5C73"
TOWER_DARK = "#244A5E"
TOWER_LIT = "#3E7391"


def brick_wall(s):
    s.rect(0, 0, S, S, BRICK)
    for k in range(16):
        y = k * 16
        s.rect(0, y, S, 1.6, BRICK_MORTAR, 0.55)
        off = 8 if k % 2 == 0 else 24
        for j in range(8):
            x = off + 32 * j
            s.rect(x - 0.8, y, 1.6, 16, BRICK_MORTAR, 0.4)
    # pilasters at the tile sides join into one column between neighbouring tiles
    s.rect(0, 0, 11, S, BRICK_LIT)
    s.rect(S - 11, 0, 11, S, BRICK_LIT)
    s.rect(9, 0, 2, S, BRICK_MORTAR, 0.7)
    s.rect(S - 11, 0, 2, S, "#C9806A", 0.6)


def window(s, x, y, w, h, lit=False, blind=0.0, plant=False, ac=False):
    # stone lintel and sill
    s.rect(x - 6, y - 12, w + 12, 12, STONE)
    s.rect(x - 6, y - 12, w + 12, 3, STONE_LIT)
    s.rect(x - 8, y + h, w + 16, 10, STONE)
    s.rect(x - 8, y + h, w + 16, 2.5, STONE_LIT)
    s.rect(x - 8, y + h + 10, w + 16, 5, SHADOW, 0.22)
    s.rect(x, y, w, h, "#E9E0CF")
    gx, gy, gw, gh = x + 5, y + 5, w - 10, h - 10
    if lit:
        glass = s.lin(0, gy, 0, gy + gh, [(0, "#FFE39A", 1), (1, "#FFB44D", 1)])
    else:
        glass = s.lin(0, gy, 0, gy + gh, [(0, "#39587E", 1), (1, "#6D93BD", 1)])
    s.rect(gx, gy, gw, gh, glass)
    if blind > 0:
        s.rect(gx, gy, gw, gh * blind, "#D8CDB8" if not lit else "#F6D9A0")
        for i in range(int(gh * blind / 6)):
            s.rect(gx, gy + i * 6 + 4, gw, 1.2, "#B9AC95" if not lit else "#E2B873")
    if not lit:
        s.poly([(gx + gw * 0.15, gy + gh), (gx + gw * 0.55, gy), (gx + gw * 0.75, gy),
                (gx + gw * 0.35, gy + gh)], "#FFFFFF", 0.14)
    s.rect(x + w / 2 - 2, y + 3, 4, h - 6, "#E9E0CF")
    s.rect(x + 3, y + h * 0.34 - 2, w - 6, 4, "#E9E0CF")
    s.rect(gx, gy, gw, 3, SHADOW, 0.25)
    if plant:
        s.rect(x - 4, y + h - 14, w + 8, 16, "#7B4A2E", rx=2)
        s.rect(x - 4, y + h - 14, w + 8, 4, "#935A38", rx=2)
        for i in range(7):
            cx = x + 2 + i * (w - 4) / 6
            s.circle(cx, y + h - 16, 8, LEAF_DARK)
            s.circle(cx - 1.5, y + h - 18, 5.5, LEAF)
            if i % 2 == 0:
                s.circle(cx + 2, y + h - 22, 3, "#F06A8A")
    if ac:
        ax, ay = x + w / 2, y + h + 30
        s.rect(ax - 22 + 3, ay + 3, 44, 28, SHADOW, 0.25, rx=2)
        s.rect(ax - 22, ay, 44, 28, "#C9CDD3", rx=2)
        s.rect(ax - 22, ay, 44, 4, "#E1E4E8", rx=2)
        s.circle(ax - 6, ay + 15, 9, "#9EA3AC")
        s.circle(ax - 6, ay + 15, 6, "#7D828B")
        for i in range(4):
            s.rect(ax + 7, ay + 7 + i * 5, 11, 2, "#8D929B")


def string_course(s, y):
    s.rect(0, y, S, 12, STONE)
    s.rect(0, y, S, 3, STONE_LIT)
    s.rect(0, y + 12, S, 5, SHADOW, 0.22)


def cornice(s):
    s.rect(0, 0, S, 32, STONE)
    s.rect(0, 0, S, 5, STONE_LIT)
    s.rect(0, 22, S, 10, STONE_SHADE)
    for i in range(16):
        s.rect(4 + i * 16, 32, 8, 8, STONE)
        s.rect(4 + i * 16, 38, 8, 2, STONE_SHADE)
    s.rect(0, 40, S, 10, s.lin(0, 40, 0, 50, [(0, SHADOW, 0.3), (1, SHADOW, 0)]))


def brick_top(name, lit=(False, False), ac=False):
    s = Svg(name)
    brick_wall(s)
    cornice(s)
    window(s, 38, 84, 68, 112, lit=lit[0], blind=0.3)
    window(s, 150, 84, 68, 112, lit=lit[1], blind=0.0 if not lit[1] else 0.25, ac=ac)
    string_course(s, 238)
    return s.text()


def brick_middle(name, lit=(False, False), plant=(False, False), ac=(False, False),
                 blind=(0.25, 0.0)):
    s = Svg(name)
    brick_wall(s)
    window(s, 38, 60, 68, 118, lit=lit[0], blind=blind[0], plant=plant[0], ac=ac[0])
    window(s, 150, 60, 68, 118, lit=lit[1], blind=blind[1], plant=plant[1], ac=ac[1])
    string_course(s, 238)
    return s.text()


def tower_grid(s, y0, rng, left, lit_cells):
    """Glass curtain wall of the tall building spanning two columns."""
    s.rect(0, y0, S, S - y0, TOWER)
    for r in range((S - y0) // 64):
        for c in range(4):
            x = c * 64 + 8
            y = y0 + r * 64 + 8
            lit = (r, c) in lit_cells
            if lit:
                g = s.lin(0, y, 0, y + 48, [(0, "#FFE7A6", 1), (1, "#FFC163", 1)])
            else:
                g = s.lin(0, y, 0, y + 48, [(0, "#4E86A6", 1), (1, "#8CC3DB", 1)])
            s.rect(x, y, 48, 48, g)
            if not lit:
                s.poly([(x + 6, y + 48), (x + 26, y), (x + 36, y), (x + 16, y + 48)], "#FFFFFF", 0.16)
            s.rect(x, y, 48, 3, SHADOW, 0.2)
    # outer frame only on the outside of the pair, so the two halves read as one building
    if left:
        s.rect(0, y0, 8, S - y0, TOWER_LIT)
        s.rect(0, y0, 3, S - y0, "#5A93B3")
    else:
        s.rect(S - 8, y0, 8, S - y0, TOWER_DARK)
        s.rect(S - 3, y0, 3, S - y0, "#1B3A4A")


def neon_ring(s, cx, cy, r, color):
    for w, op in ((22, 0.12), (12, 0.25), (6, 1.0)):
        s.circle(cx, cy, r, None, stroke=color, sw=w, extra=f'opacity="{op}"')
    s.circle(cx, cy, r, None, stroke="#FFE0F0", sw=2)


def tower_top(name, left):
    s = Svg(name)
    rng = rng_for(name)
    tower_grid(s, 0, rng, left, {(3, 1)} if left else {(3, 2), (0, 0)})
    # parapet with a metal cap
    s.rect(0, 0, S, 30, TOWER_DARK)
    s.rect(0, 0, S, 6, "#A9CAD6")
    s.rect(0, 26, S, 8, s.lin(0, 26, 0, 34, [(0, SHADOW, 0.3), (1, SHADOW, 0)]))
    # sign board and the neon ring logo centred on the seam between the halves
    cx = S if left else 0
    s.rect(0, 66, S, 124, "#1D2F3C")
    s.rect(0, 66, S, 4, "#3C566A")
    s.rect(0, 186, S, 4, "#0F1A22")
    s.rect(0, 190, S, 8, s.lin(0, 190, 0, 198, [(0, SHADOW, 0.35), (1, SHADOW, 0)]))
    neon_ring(s, cx, 128, 40, "#FF4F9A")
    s.circle(cx, 128, 17, "#FF4F9A", 0.9)
    s.circle(cx, 128, 9, "#FFE0F0")
    for i in range(3):
        y = 104 + i * 22
        x0, x1 = (40, 176) if left else (80, 216)
        s.rect(x0, y, x1 - x0, 8, "#4FE3FF", 0.9, rx=4)
        s.rect(x0 - 6, y - 4, x1 - x0 + 12, 16, "#4FE3FF", 0.15, rx=8)
    if left:
        s.rect(0, 0, 8, S, TOWER_LIT)
        s.rect(0, 0, 3, S, "#5A93B3")
    else:
        s.rect(S - 8, 0, 8, S, TOWER_DARK)
        s.rect(S - 3, 0, 3, S, "#1B3A4A")
    return s.text()


def tower_middle(name, left):
    s = Svg(name)
    rng = rng_for(name)
    tower_grid(s, 0, rng, left, {(0, 2), (2, 0), (3, 3)} if left else {(1, 1), (2, 3)})
    return s.text()


def blocker(name):
    s = Svg(name)
    s.rect(0, 0, S, S, "#7D828B")
    for r in range(4):
        off = 0 if r % 2 == 0 else 64
        for c in range(3):
            x = off + c * 128 - 64
            s.rect(x + 3, r * 64 + 3, 122, 58, "#8E939C", rx=3)
            s.rect(x + 3, r * 64 + 3, 122, 5, "#A3A8B0", rx=2)
    return s.text()


def tiles():
    t = {}
    # roads: each row carries its half of the shared lane divider; only odd columns are dashed
    t["road_middle"] = road("road_middle", False, False, False, False)
    t["road_middle_lines"] = road("road_middle_lines", False, False, True, True)
    t["road_middle_lines_worn"] = road(
        "road_middle_lines_worn", False, False, True, True,
        lambda s, r: crack(s, r, 70, 120, 110))
    t["road_middle_lines_patch"] = road(
        "road_middle_lines_patch", False, False, True, True,
        lambda s, r: patch(s, r, 90, 70, 86, 58))
    t["road_middle_lines_manhole"] = road(
        "road_middle_lines_manhole", False, False, True, True, lambda s, r: manhole(s, 128, 128))
    t["road_top_line"] = road("road_top_line", True, False, False, True)
    t["road_top"] = road("road_top", True, False, False, False)
    t["road_top_drain"] = road("road_top_drain", True, False, False, False,
                               lambda s, r: drain(s, 128, True))
    t["road_top_oil"] = road("road_top_oil", True, False, False, False,
                             lambda s, r: oil(s, r, 110, 150))
    t["road_bottom"] = road("road_bottom", False, True, False, False)
    t["road_bottom_line"] = road("road_bottom_line", False, True, True, False)
    t["road_bottom_line_drain"] = road("road_bottom_line_drain", False, True, True, False,
                                       lambda s, r: drain(s, 128, False))
    t["road_bottom_line_worn"] = road("road_bottom_line_worn", False, True, True, False,
                                      lambda s, r: crack(s, r, 60, 110, 120))
    t["road_single"] = road("road_single", True, True, False, False)
    t["road_single_drain"] = road("road_single_drain", True, True, False, False,
                                  lambda s, r: drain(s, 128, False))
    t["road_single_manhole"] = road("road_single_manhole", True, True, False, False,
                                    lambda s, r: manhole(s, 128, 128))
    # pavement
    t["land_middle"] = land("land_middle", False, False)
    t["land_top"] = land("land_top", True, False)
    t["land_top_tree"] = land("land_top_tree", True, False, lambda s, r: tree(s, r, 128, 76))
    t["land_top_bollards"] = land("land_top_bollards", True, False,
                                  lambda s, r: bollards(s, 40, (64, 128, 192)))
    t["land_top_lamp"] = land("land_top_lamp", True, False, lambda s, r: lamp(s, 128, 70))
    t["land_bottom"] = land("land_bottom", False, True)
    t["land_bottom_tree"] = land("land_bottom_tree", False, True, lambda s, r: tree(s, r, 128, 176))
    t["land_bottom_bench"] = land("land_bottom_bench", False, True, lambda s, r: bench(s, 128, 200))
    t["land_bottom_hydrant"] = land("land_bottom_hydrant", False, True,
                                    lambda s, r: hydrant(s, 150, 214))
    t["land_single"] = land("land_single", True, True)
    t["land_single_tree"] = land("land_single_tree", True, True, lambda s, r: tree(s, r, 128, 128, 42))
    t["land_single_bollards"] = land("land_single_bollards", True, True,
                                     lambda s, r: bollards(s, 128, (64, 128, 192)))
    # checkpoint
    t["checkpoint"] = checkpoint_ground("checkpoint")
    t["checkpoint_over"] = checkpoint_over("checkpoint_over", "plain")
    t["checkpoint_over_heal"] = checkpoint_over("checkpoint_over_heal", "heal")
    t["checkpoint_over_arrows"] = checkpoint_over("checkpoint_over_arrows", "arrows")
    # wall of buildings
    t["building_top"] = brick_top("building_top")
    t["building_top_tower_right"] = tower_top("building_top_tower_right", False)
    t["building_top_tower_left"] = tower_top("building_top_tower_left", True)
    t["building_top_lit"] = brick_top("building_top_lit", (True, False))
    t["building_tower_right"] = tower_middle("building_tower_right", False)
    t["building_tower_left"] = tower_middle("building_tower_left", True)
    t["building_middle"] = brick_middle("building_middle")
    t["building_middle_lit"] = brick_middle("building_middle_lit", lit=(False, True),
                                            blind=(0.25, 0.3))
    t["building_middle_plants"] = brick_middle("building_middle_plants", plant=(True, True),
                                               blind=(0.0, 0.45))
    t["building_middle_ac"] = brick_middle("building_middle_ac", lit=(True, False),
                                           ac=(False, True), blind=(0.0, 0.2))
    t["blocker"] = blocker("blocker")
    return t
