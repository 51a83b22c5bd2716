"""The wastes: sandy ochre roads with tyre ruts, cracked dry clay with scrub, rocks and bones."""
import math

from svg import S, Svg, rng_for, scatter, blob, wave_path, wave_line, wave_y

SAND = "#D6A864"
SAND_LIT = "#E4BD7E"
SAND_DARK = "#C2924F"
RUT = "#B2813F"
RUT_DARK = "#9C6D33"
CLAY = "#AD6B3C"
CLAY_LIT = "#BC7B4A"
CLAY_DARK = "#98592F"
CRACK = "#77411F"
SHADOW = "#3A1E0E"
SCRUB = "#7E8B3A"
SCRUB_DARK = "#5D6A28"
SCRUB_LIT = "#A2AF55"
ROCK = "#9A8A79"
ROCK_LIT = "#BCAE9C"
ROCK_DARK = "#746556"
BONE = "#EFE5CF"
BONE_SHADE = "#CDBFA3"
# the sand margin of a land edge follows this line (integer periods: identical at both sides)
EDGE_TERMS = [(3.5, 2, 0.3), (2.0, 3, 1.7), (1.2, 5, 0.9)]
EDGE_DEPTH = 24


def sand(s, rng, y0=0, y1=S, n=80):
    s.rect(0, y0, S, y1 - y0, SAND)
    for x, y in scatter(rng, n, 3, y0 + 3, S - 3, y1 - 3):
        s.circle(x, y, rng.uniform(0.8, 2.0), rng.choice([SAND_LIT, SAND_DARK, "#CC9C58"]),
                 rng.uniform(0.5, 0.9))


def pebble(s, rng, x, y, r):
    s.ellipse(x + r * 0.35, y + r * 0.35, r, r * 0.75, SHADOW, 0.22)
    s.ellipse(x, y, r, r * 0.75, rng.choice([ROCK, "#A89682", "#8E7E6D"]))
    s.ellipse(x - r * 0.3, y - r * 0.25, r * 0.45, r * 0.3, ROCK_LIT, 0.8)


def ruts(s):
    """Two wheel tracks per lane; identical on every road cell so they run on forever."""
    for base in (80, 176):
        terms = [(2.5, 1, 0.0), (1.0, 3, 1.0)]
        top = wave_line(base - 11, terms)
        bot = wave_line(base + 11, terms)
        d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in top)
        d += " L" + " L".join(f"{x:.1f} {y:.1f}" for x, y in reversed(bot)) + "Z"
        s.path(d, RUT, 0.55)
        # tread marks every 8 px
        for i in range(32):
            x = i * 8 + 4
            yc = wave_y(x, base, terms)
            s.rect(x - 1.5, yc - 8, 3, 16, RUT_DARK, 0.35)
        s.line(wave_line(base + 12, terms), SAND_LIT, 2, 0.6)
        s.line(wave_line(base - 12, terms), RUT_DARK, 1.5, 0.35)


def road(name):
    s = Svg(name)
    rng = rng_for(name)
    sand(s, rng)
    s.rect(0, 104, S, 48, SAND_LIT, 0.35)
    ruts(s)
    for x, y in scatter(rng, 6, 14, 20, S - 14, S - 20):
        pebble(s, rng, x, y, rng.uniform(2, 3.5))
    return s.text()


def cracks(s, rng, y0, y1, n):
    for _ in range(n):
        cx, cy = rng.uniform(40, 216), rng.uniform(y0 + 30, y1 - 30)
        arms = rng.randint(3, 4)
        a0 = rng.uniform(0, 2 * math.pi)
        for k in range(arms):
            a = a0 + k * 2 * math.pi / arms + rng.uniform(-0.4, 0.4)
            pts = [(cx, cy)]
            L = rng.uniform(22, 40)
            for _ in range(4):
                a += rng.uniform(-0.6, 0.6)
                x, y = pts[-1]
                nx = min(max(x + math.cos(a) * L / 4, 6), S - 6)
                ny = min(max(y + math.sin(a) * L / 4, y0 + 6), y1 - 6)
                pts.append((nx, ny))
            s.line([(x + 1.2, y + 1.2) for x, y in pts], CLAY_LIT, 1.6, 0.7)
            s.line(pts, CRACK, 2.2, 0.75)
            if rng.random() < 0.6:
                x, y = pts[2]
                b = a + rng.choice([-1, 1]) * 1.1
                s.line([(x, y), (x + math.cos(b) * 12, y + math.sin(b) * 12)], CRACK, 1.4, 0.6)


# crack ports: every land cell's crack network meets its sides at these points, so any two
# land cells (of any variant) continue each other's cracks
PORTS_Y = (76, 188)
PORTS_X = (92, 204)


def jagged(rng, a, b, depth=3, amp=0.18):
    pts = [a, b]
    for _ in range(depth):
        out = [pts[0]]
        for p, q in zip(pts, pts[1:]):
            mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            dx, dy = q[0] - p[0], q[1] - p[1]
            L = math.hypot(dx, dy)
            off = rng.uniform(-amp, amp) * L
            out += [(mx - dy / (L or 1) * off, my + dx / (L or 1) * off), q]
        pts = out
    return pts


def crack_line(s, pts, w):
    s.line([(x + 1.3, y + 1.3) for x, y in pts], "#C98A58", w * 0.55, 0.6)
    s.line(pts, CRACK, w, 0.9)


def crack_network(s, rng, top_open, bottom_open):
    j1 = (rng.uniform(70, 110), rng.uniform(100, 130))
    j2 = (rng.uniform(150, 190), rng.uniform(130, 160))
    links = [((0, PORTS_Y[0]), j1), ((0, PORTS_Y[1]), j1), (j1, j2), (j2, (S, PORTS_Y[0])),
             (j2, (S, PORTS_Y[1]))]
    if top_open:
        links += [((PORTS_X[0], 0), j1), ((PORTS_X[1], 0), j2)]
    if bottom_open:
        links += [((PORTS_X[0], S), j1), ((PORTS_X[1], S), j2)]
    for a, b in links:
        pts = jagged(rng, a, b)
        crack_line(s, pts, 2.8)
        # hairline branches into the plates
        for k in range(1, len(pts) - 1, 3):
            if rng.random() < 0.5:
                x, y = pts[k]
                ang = rng.uniform(0, 2 * math.pi)
                L = rng.uniform(10, 22)
                e = (min(max(x + math.cos(ang) * L, 8), S - 8), min(max(y + math.sin(ang) * L, 8), S - 8))
                crack_line(s, jagged(rng, (x, y), e, 2), 1.4)


def clay(s, rng, y0=0, y1=S, ncracks=4, top_open=True, bottom_open=True):
    s.rect(0, y0, S, y1 - y0, CLAY)
    for _ in range(5):
        x, y = rng.uniform(40, 216), rng.uniform(y0 + 30, y1 - 30)
        s.path(blob(x, y, rng.uniform(18, 34), rng, 8, 0.3, 1.4, 0.9),
               rng.choice([CLAY_LIT, CLAY_DARK]), 0.4)
    for x, y in scatter(rng, 50, 4, y0 + 4, S - 4, y1 - 4):
        s.circle(x, y, rng.uniform(0.8, 1.8), rng.choice([CLAY_LIT, CLAY_DARK, "#C58A5A"]), 0.7)
    crack_network(s, rng, top_open, bottom_open)
    cracks(s, rng, y0, y1, max(ncracks - 3, 0))


def sand_margin(s, rng, top):
    """The land edge frays into the road sand along a shared wavy line."""
    if top:
        s.path(wave_path(EDGE_DEPTH, EDGE_TERMS, True), SAND)
        s.line(wave_line(EDGE_DEPTH + 2, EDGE_TERMS), CLAY_DARK, 3, 0.5)
        s.line(wave_line(EDGE_DEPTH - 1, EDGE_TERMS), SAND_LIT, 2, 0.7)
        ys = (5, EDGE_DEPTH - 8)
    else:
        s.path(wave_path(S - EDGE_DEPTH, EDGE_TERMS, False), SAND)
        s.line(wave_line(S - EDGE_DEPTH - 2, EDGE_TERMS), CLAY_LIT, 2, 0.7)
        s.line(wave_line(S - EDGE_DEPTH + 1, EDGE_TERMS), SAND_DARK, 2, 0.6)
        ys = (S - EDGE_DEPTH + 8, S - 5)
    for x, y in scatter(rng, 18, 4, ys[0], S - 4, ys[1]):
        s.circle(x, y, rng.uniform(0.8, 1.8), rng.choice([SAND_LIT, SAND_DARK]), 0.8)
    for x, y in scatter(rng, 4, 20, ys[0] + 2, S - 20, ys[1] - 2, 30):
        pebble(s, rng, x, y, rng.uniform(2.2, 3.6))


def scrub(s, rng, cx, cy, r):
    s.path(blob(cx + r * 0.35, cy + r * 0.4, r, rng, 9, 0.3), SHADOW, 0.25)
    lobes = [(cx + math.cos(a) * r * 0.45, cy + math.sin(a) * r * 0.45)
             for a in [rng.uniform(0, 6.28) for _ in range(5)]]
    for x, y in lobes:
        s.circle(x, y, r * 0.55, SCRUB_DARK)
    for x, y in lobes:
        s.circle(x - r * 0.1, y - r * 0.12, r * 0.42, SCRUB)
    for x, y in lobes[:3]:
        s.circle(x - r * 0.2, y - r * 0.22, r * 0.18, SCRUB_LIT, 0.9)
    for _ in range(6):
        a = rng.uniform(0, 6.28)
        s.line([(cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6),
                (cx + math.cos(a) * r * 1.15, cy + math.sin(a) * r * 1.15)], "#6E5A36", 1.5, 0.8)


def rock(s, rng, cx, cy, r):
    n = 7
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.2, 0.2)
        rr = r * rng.uniform(0.75, 1.1)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr * 0.8))
    s.poly([(x + r * 0.35, y + r * 0.4) for x, y in pts], SHADOW, 0.28)
    s.poly(pts, ROCK)
    # lit facet towards the top left, shaded facet towards the bottom right
    lit = [p for p in pts if p[0] - cx + p[1] - cy < r * 0.2]
    s.poly([(cx - r * 0.1, cy - r * 0.1)] + lit, ROCK_LIT)
    dark = [p for p in pts if p[0] - cx + p[1] - cy > r * 0.5]
    if len(dark) >= 2:
        s.poly([(cx + r * 0.1, cy + r * 0.1)] + dark, ROCK_DARK)


def rocks(s, rng, cx, cy):
    rock(s, rng, cx, cy, 26)
    rock(s, rng, cx + 30, cy + 14, 14)
    rock(s, rng, cx - 26, cy + 18, 10)
    pebble(s, rng, cx + 8, cy - 22, 3)


def cactus(s, rng, cx, cy, r):
    """A barrel cactus from above: ribs radiating from the crown, a flower on the biggest."""
    s.circle(cx + r * 0.35, cy + r * 0.4, r, SHADOW, 0.25)
    s.circle(cx, cy, r, "#4F7A3A")
    s.circle(cx - r * 0.12, cy - r * 0.12, r * 0.82, "#6E9A48")
    for k in range(10):
        a = k * math.pi / 5
        s.line([(cx + math.cos(a) * r * 0.25, cy + math.sin(a) * r * 0.25),
                (cx + math.cos(a) * r * 0.95, cy + math.sin(a) * r * 0.95)], "#3F6630", 1.6, 0.8)
        s.circle(cx + math.cos(a + 0.3) * r * 0.7, cy + math.sin(a + 0.3) * r * 0.7, 1.1, "#F2E8C8")
    s.circle(cx - r * 0.3, cy - r * 0.3, r * 0.3, "#94BC62", 0.6)


def cacti(s, rng, cx, cy):
    cactus(s, rng, cx, cy, 22)
    cactus(s, rng, cx + 30, cy + 16, 13)
    cactus(s, rng, cx - 24, cy + 20, 10)
    for k in range(5):
        a = k * 2 * math.pi / 5
        s.ellipse(cx + math.cos(a) * 5, cy + math.sin(a) * 5, 4.5, 3, "#FF6F91",
                  extra=f'transform="rotate({k * 72} {cx + math.cos(a) * 5:.1f} {cy + math.sin(a) * 5:.1f})"')
    s.circle(cx, cy, 3, "#FFD84A")


def skull(s, cx, cy):
    s.ellipse(cx + 4, cy + 5, 20, 16, SHADOW, 0.22)
    # horns
    s.path(f"M{cx - 12} {cy - 6} C{cx - 30} {cy - 10} {cx - 36} {cy - 24} {cx - 30} {cy - 32} "
           f"C{cx - 28} {cy - 20} {cx - 20} {cy - 14} {cx - 8} {cy - 12}Z", BONE_SHADE)
    s.path(f"M{cx + 12} {cy - 6} C{cx + 30} {cy - 10} {cx + 36} {cy - 24} {cx + 30} {cy - 32} "
           f"C{cx + 28} {cy - 20} {cx + 20} {cy - 14} {cx + 8} {cy - 12}Z", BONE_SHADE)
    s.path(f"M{cx - 14} {cy - 12} C{cx - 14} {cy - 20} {cx + 14} {cy - 20} {cx + 14} {cy - 12} "
           f"L{cx + 8} {cy + 18} C{cx + 6} {cy + 24} {cx - 6} {cy + 24} {cx - 8} {cy + 18}Z", BONE)
    s.ellipse(cx - 6, cy - 5, 4, 5, "#5A4634")
    s.ellipse(cx + 6, cy - 5, 4, 5, "#5A4634")
    s.ellipse(cx - 2, cy + 14, 1.6, 2.4, "#7A6450")
    s.ellipse(cx + 2, cy + 14, 1.6, 2.4, "#7A6450")
    s.line([(cx + 26, cy + 14), (cx + 44, cy + 8)], BONE, 4)
    s.circle(cx + 26, cy + 14, 3, BONE)
    s.circle(cx + 44, cy + 8, 3, BONE)


def tyre(s, cx, cy):
    s.circle(cx + 5, cy + 6, 20, SHADOW, 0.25)
    s.circle(cx, cy, 20, "#2E2A27")
    s.circle(cx, cy, 9, CLAY_DARK)
    s.circle(cx, cy, 20, None, stroke="#4A4541", sw=3, extra='stroke-dasharray="4 4"')
    s.circle(cx, cy, 12, None, stroke="#46403B", sw=2)


def barrel(s, cx, cy):
    s.circle(cx + 5, cy + 6, 17, SHADOW, 0.25)
    s.circle(cx, cy, 17, "#8C3B22")
    s.circle(cx, cy, 13, "#A5492A")
    s.circle(cx, cy, 13, None, stroke="#7A321C", sw=2)
    s.circle(cx + 5, cy - 4, 3, "#5E2616")
    s.path(f"M{cx - 10} {cy - 6} A13 13 0 0 1 {cx + 2} {cy - 12}", None, 0.6, "#D27A52", 2.5)


def land(name, top, bottom, feature=None, ncr=4):
    s = Svg(name)
    rng = rng_for(name)
    clay(s, rng, ncracks=ncr, top_open=not top, bottom_open=not bottom)
    if top:
        sand_margin(s, rng, True)
    if bottom:
        sand_margin(s, rng, False)
    if feature:
        feature(s, rng)
    return s.text()


# ---- checkpoint: a riveted steel pit-stop pad with a chequered line --------------------------

STEEL = "#8F8B82"
STEEL_LIT = "#A7A39A"
STEEL_DARK = "#6F6B63"
RUST = "#A2552C"


HAZARD = "#E8B23A"
HAZARD_DARK = "#2D2620"


def hazard_strip(s, y, h):
    """Yellow and black warning paint; its diagonals repeat every 32 px along the row."""
    s.rect(0, y, S, h, HAZARD)
    for i in range(-1, 9):
        x = i * 32
        s.poly([(x, y + h), (x + 16, y + h), (x + 16 + h, y), (x + h, y)], HAZARD_DARK)
    s.rect(0, y, S, 2, "#F6D27A", 0.8)


def checkpoint_ground(name):
    """A riveted diamond-plate pit stop, trimmed with warning paint, sand drifting over its rims."""
    s = Svg(name)
    rng = rng_for(name)
    sand(s, rng, n=50)
    s.rect(0, 24, S, 208, STEEL_DARK)
    s.rect(0, 28, S, 200, STEEL)
    # raised diamonds, alternately leaning, on a grid that repeats every 32 px
    for r in range(6):
        for c in range(8):
            x = c * 32 + 16 + (8 if r % 2 else 0)
            y = 62 + r * 26
            ang = 45 if (r + c) % 2 else -45
            s.rect(x - 7 + 1, y - 1.8 + 1.2, 14, 3.6, STEEL_DARK, 0.8, rx=1.8,
                   extra=f'transform="rotate({ang} {x} {y})"')
            s.rect(x - 7, y - 1.8, 14, 3.6, STEEL_LIT, rx=1.8, extra=f'transform="rotate({ang} {x} {y})"')
    for jx in (64, 192):
        s.rect(jx - 1.5, 28, 3, 200, STEEL_DARK)
        s.rect(jx + 1.5, 28, 1.5, 200, STEEL_LIT)
        for y in range(60, 212, 30):
            for dx in (-8, 8):
                s.circle(jx + dx, y, 2.4, STEEL_DARK)
                s.circle(jx + dx - 0.7, y - 0.7, 1.1, "#C4C0B6")
    # rust gathers along the seams
    for jx in (64, 192):
        s.rect(jx - 10, 28, 20, 200, s.lin(jx - 10, 0, jx + 10, 0, [(0, RUST, 0), (0.5, RUST, 0.28),
                                                                    (1, RUST, 0)]))
    hazard_strip(s, 28, 14)
    hazard_strip(s, 214, 14)
    s.rect(0, 228, S, 5, SHADOW, 0.25)
    for top in (True, False):
        y = 24 if top else 226
        for x, yy in scatter(rng, 6, 10, y, S - 10, y + 6, 30):
            s.ellipse(x, yy, rng.uniform(6, 14), rng.uniform(2, 3.5), SAND, 0.9)
    return s.text()


def checkpoint_over(name, kind):
    s = Svg(name)
    rng = rng_for(name)
    s.rect(0, 96, S, 64, "#EFE5CF", 0.95)
    for r in range(2):
        for c in range(8):
            if (r + c) % 2 == 0:
                s.rect(c * 32, 96 + r * 32, 32, 32, "#2D2620", 0.95)
    s.rect(0, 92, S, 4, "#C65A2E", 0.95)
    s.rect(0, 160, S, 4, "#C65A2E", 0.95)
    # scuffs so the paint looks sun-bleached and driven over
    for x, y in scatter(rng, 16, 8, 98, S - 8, 158):
        s.ellipse(x, y, rng.uniform(3, 8), rng.uniform(1, 2), SAND, 0.55)
    if kind == "flags":
        for x in (44, 212):
            s.ellipse(x + 16, 128 + 10, 24, 6, SHADOW, 0.25)
            s.path(f"M{x} {128 - 4} L{x + 34} {128 - 18} L{x + 30} {128 + 2} Z", "#E0432B")
            s.path(f"M{x} {128 - 4} L{x + 34} {128 - 18} L{x + 32} {128 - 10} Z", "#F06A48")
            s.circle(x, 128, 6, "#3A332D")
            s.circle(x - 1.5, 126.5, 2.5, "#8A8178")
    elif kind == "heal":
        s.circle(131, 132, 36, SHADOW, 0.28)
        s.circle(128, 128, 36, "#C65A2E")
        s.circle(128, 128, 30, "#EFE5CF")
        s.rect(119, 106, 18, 44, "#5DBB4E", rx=2)
        s.rect(106, 119, 44, 18, "#5DBB4E", rx=2)
    return s.text()


def tiles():
    t = {"road": road("road")}
    t["land_middle"] = land("land_middle", False, False)
    t["land_middle_2"] = land("land_middle_2", False, False, None, 5)
    t["land_middle_3"] = land("land_middle_3", False, False, lambda s, r: pebble(s, r, 170, 90, 3.5), 3)
    t["land_middle_scrub"] = land("land_middle_scrub", False, False,
                                  lambda s, r: (scrub(s, r, 96, 110, 34), scrub(s, r, 176, 166, 20)), 3)
    t["land_middle_rocks"] = land("land_middle_rocks", False, False, lambda s, r: rocks(s, r, 140, 120), 3)
    t["land_middle_cactus"] = land("land_middle_cactus", False, False, lambda s, r: cacti(s, r, 124, 118), 2)
    t["land_middle_skull"] = land("land_middle_skull", False, False, lambda s, r: skull(s, 120, 140), 3)
    t["land_top"] = land("land_top", True, False)
    t["land_top_2"] = land("land_top_2", True, False, None, 5)
    t["land_top_rocks"] = land("land_top_rocks", True, False, lambda s, r: rocks(s, r, 80, 80), 3)
    t["land_top_scrub"] = land("land_top_scrub", True, False, lambda s, r: scrub(s, r, 170, 92, 32), 3)
    t["land_top_barrel"] = land("land_top_barrel", True, False,
                                lambda s, r: (barrel(s, 120, 76), barrel(s, 150, 96)), 3)
    t["land_bottom"] = land("land_bottom", False, True)
    t["land_bottom_2"] = land("land_bottom_2", False, True, None, 5)
    t["land_bottom_rocks"] = land("land_bottom_rocks", False, True, lambda s, r: rocks(s, r, 170, 170), 3)
    t["land_bottom_scrub"] = land("land_bottom_scrub", False, True, lambda s, r: scrub(s, r, 84, 166, 32), 3)
    t["land_bottom_tyre"] = land("land_bottom_tyre", False, True, lambda s, r: tyre(s, 140, 176), 3)
    t["land_single"] = land("land_single", True, True, None, 3)
    t["land_single_2"] = land("land_single_2", True, True, None, 4)
    t["land_single_rocks"] = land("land_single_rocks", True, True, lambda s, r: rocks(s, r, 110, 124), 2)
    t["land_single_scrub"] = land("land_single_scrub", True, True,
                                  lambda s, r: (scrub(s, r, 160, 128, 30), scrub(s, r, 64, 140, 16)), 2)
    t["checkpoint"] = checkpoint_ground("checkpoint")
    t["checkpoint_over"] = checkpoint_over("checkpoint_over", "plain")
    t["checkpoint_over_flags"] = checkpoint_over("checkpoint_over_flags", "flags")
    t["checkpoint_over_heal"] = checkpoint_over("checkpoint_over_heal", "heal")
    return t
