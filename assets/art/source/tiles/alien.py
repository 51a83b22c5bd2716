"""Utopia: deep purple ground and teal glass roads lit by cyan and magenta neon, with crystals."""
import math

from svg import S, Svg, rng_for, scatter, blob, smooth_open

ROAD = "#0F3142"
ROAD_LIT = "#174356"
ROAD_DARK = "#0A2331"
CYAN = "#3FF3FF"
CYAN_SOFT = "#9FFBFF"
MAGENTA = "#FF4FD8"
MAGENTA_SOFT = "#FFB3F0"
GROUND = "#2B1752"
GROUND_LIT = "#3A2170"
GROUND_DARK = "#21103F"
LEDGE = "#1A0C35"
SHADOW = "#07020F"


def glow_band(s, y, h, color, core, soft_h, op=1.0):
    """A neon line: a wide faint band, a narrower brighter band and a hot core."""
    s.rect(0, y - soft_h / 2, S, soft_h, color, 0.12 * op)
    s.rect(0, y - soft_h / 4, S, soft_h / 2, color, 0.25 * op)
    s.rect(0, y - h / 2, S, h, color, op)
    s.rect(0, y - h / 6, S, h / 3, core, op)


def road_base(s, rng):
    # each lane is brightest along its middle and darkens towards the dividers
    s.rect(0, 0, S, S, s.lin(0, 0, 0, S, [(0, ROAD_DARK, 1), (0.5, "#15475B", 1), (1, ROAD_DARK, 1)]))
    # glass panels on the shared 64/192 grid
    for jx in (64, 192):
        s.rect(jx - 1, 0, 2, S, ROAD_DARK)
        s.rect(jx + 1, 0, 1.2, S, ROAD_LIT)
    # maglev guide strips where the wheels would run
    for y in (72, 184):
        s.rect(0, y - 3, S, 6, ROAD_DARK, 0.8)
        s.rect(0, y - 1, S, 2, CYAN, 0.22)
        for i in range(8):
            s.rect(i * 32 + 11, y - 1.5, 10, 3, CYAN_SOFT, 0.45, rx=1.5)
    for x, y in scatter(rng, 24, 4, 10, S - 4, S - 10):
        s.circle(x, y, rng.uniform(0.7, 1.3), CYAN_SOFT, rng.uniform(0.15, 0.35))


def divider(s, top):
    """Half of the magenta lane divider shared with the neighbouring road row."""
    y = 0 if top else S
    glow_band(s, y, 8, MAGENTA, "#FFE3F8", 40)
    for x in (64, 192):
        s.circle(x, y, 9, CYAN, 0.25)
        s.circle(x, y, 4.5, "#E8FFFF")


def barrier(s, top):
    """The raised rim along an outer side of the road, edged with a cyan light strip."""
    if top:
        s.rect(0, 0, S, 16, LEDGE)
        s.rect(0, 0, S, 3, "#2E1A5C")
        glow_band(s, 18, 5, CYAN, "#E8FFFF", 30)
        s.rect(0, 21, S, 12, s.lin(0, 21, 0, 33, [(0, SHADOW, 0.35), (1, SHADOW, 0)]))
    else:
        s.rect(0, S - 16, S, 16, LEDGE)
        s.rect(0, S - 16, S, 2.5, "#3B2470")
        glow_band(s, S - 18, 5, CYAN, "#E8FFFF", 30)


def node_lights(s, top):
    y = 30 if top else S - 30
    for x in (32, 96, 160, 224):
        s.circle(x, y, 10, CYAN, 0.18)
        s.circle(x, y, 4, CYAN_SOFT)


def hex_path(cx, cy, r, sy=1.0):
    pts = [(cx + r * math.cos(math.pi / 3 * i), cy + r * math.sin(math.pi / 3 * i) * sy) for i in range(6)]
    return "M" + " ".join(f"{x:.1f} {y:.1f}" for x, y in pts) + "Z"


def nodes(s, rng):
    for cx in (64, 192):
        s.path(hex_path(cx, 128, 26, 0.8), None, 0.35, CYAN, 3)
        s.path(hex_path(cx, 128, 14, 0.8), CYAN, 0.14)
        s.circle(cx, 128, 3.5, CYAN_SOFT, 0.9)


def traces(s, rng):
    for y0 in (96, 160):
        pts = [(20, y0), (70, y0), (88, y0 + (14 if y0 < 128 else -14)), (168, y0 + (14 if y0 < 128 else -14)),
               (186, y0), (236, y0)]
        s.line(pts, CYAN, 5, 0.12)
        s.line(pts, CYAN, 1.6, 0.55)
        s.circle(20, y0, 3.5, CYAN_SOFT, 0.8)
        s.circle(236, y0, 3.5, CYAN_SOFT, 0.8)


def road(name, top, bottom, div_top, div_bottom, extra=None):
    s = Svg(name)
    rng = rng_for(name)
    road_base(s, rng)
    if extra:
        extra(s, rng)
    if div_top:
        divider(s, True)
    if div_bottom:
        divider(s, False)
    if top:
        barrier(s, True)
    if bottom:
        barrier(s, False)
    if "lights" in name:
        node_lights(s, top)
    return s.text()


# ---- land ----------------------------------------------------------------------------------

def spores(s, rng, n, y0, y1, avoid=()):
    for x, y in scatter(rng, n, 8, y0, S - 8, y1, 10, avoid):
        c = rng.choice([CYAN, CYAN, MAGENTA, "#7DFFB8"])
        r = rng.uniform(1.2, 2.6)
        s.circle(x, y, r * 3.2, c, 0.12)
        s.circle(x, y, r, c, 0.9)
        s.circle(x - r * 0.3, y - r * 0.3, r * 0.4, "#FFFFFF", 0.8)


def veins(s, rng, y0, y1, n=2):
    for _ in range(n):
        x, y = rng.uniform(30, 90), rng.uniform(y0 + 40, y1 - 40)
        pts = [(x, y)]
        a = rng.uniform(-0.6, 0.6)
        for _ in range(5):
            a += rng.uniform(-0.35, 0.35)
            px, py = pts[-1]
            pts.append((min(max(px + math.cos(a) * 30, 10), S - 10),
                        min(max(py + math.sin(a) * 22, y0 + 14), y1 - 14)))
        d = smooth_open(pts)
        s.path(d, None, 0.08, MAGENTA, 10, 'stroke-linecap="round"')
        s.path(d, None, 0.3, "#C85BFF", 2, 'stroke-linecap="round"')


def ground(s, rng, y0=0, y1=S):
    s.rect(0, y0, S, y1 - y0, GROUND)
    for _ in range(5):
        x, y = rng.uniform(40, 216), rng.uniform(y0 + 30, y1 - 30)
        s.path(blob(x, y, rng.uniform(18, 36), rng, 9, 0.3, 1.3, 0.9),
               rng.choice([GROUND_LIT, GROUND_DARK]), 0.3)
    for x, y in scatter(rng, 40, 4, y0 + 4, S - 4, y1 - 4):
        s.circle(x, y, rng.uniform(0.7, 1.5), rng.choice([GROUND_LIT, "#4A2A88"]), 0.8)


def ledge(s, top):
    """A land edge: a dark lip with small glowing studs, so it reads against the road rim."""
    y = 0 if top else S - 14
    s.rect(0, y, S, 14, LEDGE)
    s.rect(0, y + (11 if top else 0), S, 3, "#4A2A88")
    for x in (32, 96, 160, 224):
        s.circle(x, y + 7, 7, MAGENTA, 0.18)
        s.circle(x, y + 7, 2.6, MAGENTA_SOFT)
    if top:
        s.rect(0, 14, S, 10, s.lin(0, 14, 0, 24, [(0, SHADOW, 0.3), (1, SHADOW, 0)]))


def crystal(s, cx, cy, h, w, lean, light, mid, dark):
    """One prism seen from above and the south: a lit left facet and a shaded right facet."""
    tip = (cx + lean, cy - h)
    base_l, base_r, base_c = (cx - w, cy), (cx + w, cy), (cx, cy + w * 0.45)
    s.poly([tip, base_l, base_c], light)
    s.poly([tip, base_c, base_r], dark)
    s.poly([tip, (cx - w * 0.35, cy - h * 0.15), base_c], mid, 0.8)
    s.line([tip, base_c], "#FFFFFF", 1, 0.35)


def crystals(s, rng, cx, cy, palette="cyan", scale=1.0):
    if palette == "cyan":
        light, mid, dark, glow = "#C8FEFF", "#5EE9F7", "#2391AE", CYAN
    else:
        light, mid, dark, glow = "#FFD3F6", "#FF74E2", "#A12D8F", MAGENTA
    scale *= 1.3
    s.ellipse(cx + 6, cy + 8, 46 * scale, 18 * scale, SHADOW, 0.3)
    s.ellipse(cx, cy, 52 * scale, 24 * scale, glow, 0.14)
    s.ellipse(cx, cy, 30 * scale, 13 * scale, glow, 0.18)
    for dx, h, w, lean in ((-22, 34, 9, -8), (20, 40, 10, 7), (-6, 58, 13, 2), (10, 28, 8, 4),
                           (32, 22, 7, 9)):
        crystal(s, cx + dx * scale, cy + abs(dx) * 0.15 * scale, h * scale, w * scale, lean * scale,
                light, mid, dark)


def mushrooms(s, rng, cx, cy):
    for i in range(6):
        a = i * math.pi / 3 + rng.uniform(-0.2, 0.2)
        x, y = cx + math.cos(a) * 34, cy + math.sin(a) * 24
        r = rng.uniform(9, 13)
        s.circle(x + 3, y + 4, r, SHADOW, 0.3)
        s.circle(x, y, r * 1.8, "#6DFFD0", 0.1)
        s.circle(x, y, r, "#1FAE8E")
        s.circle(x - r * 0.15, y - r * 0.15, r * 0.78, "#6DFFD0")
        s.circle(x - r * 0.3, y - r * 0.35, r * 0.25, "#E6FFF7", 0.9)
        for k in range(3):
            b = rng.uniform(0, 6.28)
            s.circle(x + math.cos(b) * r * 0.45, y + math.sin(b) * r * 0.45, 1.4, "#1FAE8E", 0.8)
    s.circle(cx, cy, 5, MAGENTA, 0.8)
    s.circle(cx, cy, 12, MAGENTA, 0.15)


def pool(s, rng, cx, cy):
    s.path(blob(cx, cy, 50, rng, 11, 0.12, 1.5, 0.6), CYAN, 0.12)
    s.path(blob(cx, cy, 44, rng, 11, 0.1, 1.5, 0.6), LEDGE)
    s.path(blob(cx + 1, cy + 1, 38, rng, 11, 0.1, 1.5, 0.56),
           s.rad(cx - 14, cy - 6, 64, [(0, "#8AFFF0", 1), (0.55, "#22BFD0", 1), (1, "#135C80", 1)]))
    for r in (14, 26):
        s.ellipse(cx + 8, cy + 2, r * 1.5, r * 0.55, None, 0.35, "#E8FFFF", 1.6)
    s.ellipse(cx - 28, cy - 8, 12, 3.5, "#FFFFFF", 0.45)
    for dx in (-58, 52, 60):
        crystal(s, cx + dx, cy + 10, 16, 5, 2, "#C8FEFF", "#5EE9F7", "#2391AE")


def grass(s, rng, n, y0, y1):
    """Tufts of glowing blades, lit tips towards the light."""
    for x, y in scatter(rng, n, 24, y0, S - 24, y1, 36):
        c = rng.choice(["#39E8C8", "#6CF0FF", "#C77DFF"])
        s.ellipse(x + 4, y + 3, 16, 5, SHADOW, 0.3)
        for k in range(5):
            a = -math.pi / 2 + (k - 2) * 0.35 + rng.uniform(-0.1, 0.1)
            L = rng.uniform(20, 32)
            tip = (x + math.cos(a) * L, y + math.sin(a) * L)
            s.path(f"M{x - 3.5:.1f} {y:.1f} Q{x + math.cos(a) * L * 0.5 - 1:.1f} {y + math.sin(a) * L * 0.5:.1f} "
                   f"{tip[0]:.1f} {tip[1]:.1f} Q{x + math.cos(a) * L * 0.5 + 2:.1f} {y + math.sin(a) * L * 0.5:.1f} "
                   f"{x + 3.5:.1f} {y:.1f}Z", "#1D6E78")
            s.circle(tip[0], tip[1], 3, c)
            s.circle(tip[0], tip[1], 7, c, 0.18)


def land(name, top, bottom, feature=None, nspores=10):
    s = Svg(name)
    rng = rng_for(name)
    ground(s, rng)
    veins(s, rng, 0, S, 1)
    spores(s, rng, nspores, 26 if top else 12, S - 26 if bottom else S - 12)
    if top:
        ledge(s, True)
    if bottom:
        ledge(s, False)
    if feature:
        feature(s, rng)
    return s.text()


# ---- checkpoint: a hexagonal landing pad with a holographic gate ----------------------------

def checkpoint_ground(name):
    s = Svg(name)
    rng = rng_for(name)
    s.rect(0, 0, S, S, "#1C2057")
    # hex cells on a lattice that repeats every 128 px across and 64 px up
    r = 128 / 3 / 2 * 1.33
    for row in range(-1, 6):
        for col in range(-1, 5):
            cx = col * 64 + (32 if row % 2 else 0)
            cy = 24 + row * 42
            s.path(hex_path(cx, cy, 24, 0.9), "#232870", None)
            s.path(hex_path(cx, cy, 24, 0.9), None, 0.4, CYAN, 1.6)
    s.rect(0, 0, S, 20, LEDGE)
    s.rect(0, S - 20, S, 20, LEDGE)
    glow_band(s, 21, 4, CYAN, "#E8FFFF", 20)
    glow_band(s, S - 21, 4, CYAN, "#E8FFFF", 20)
    s.rect(0, 24, S, 10, s.lin(0, 24, 0, 34, [(0, SHADOW, 0.35), (1, SHADOW, 0)]))
    del r, rng
    return s.text()


def checkpoint_over(name, kind):
    s = Svg(name)
    # holographic gate: a bright cyan beam with chevron scanlines
    s.rect(0, 84, S, 88, s.lin(0, 84, 0, 172, [(0, CYAN, 0.05), (0.5, CYAN, 0.3), (1, CYAN, 0.05)]))
    for i in range(4):
        x = i * 64 + 32
        for dy, op in ((0, 0.9), (18, 0.45)):
            y = 138 - dy
            s.path(f"M{x - 18} {y + 10} L{x} {y - 8} L{x + 18} {y + 10} L{x + 10} {y + 10} L{x} {y} "
                   f"L{x - 10} {y + 10}Z", CYAN_SOFT, op)
    glow_band(s, 88, 5, CYAN, "#FFFFFF", 24)
    glow_band(s, 168, 5, CYAN, "#FFFFFF", 24)
    if kind == "heal":
        s.circle(128, 128, 44, MAGENTA, 0.12)
        s.circle(128, 128, 34, "#2A0E3F", 0.85)
        s.circle(128, 128, 34, None, stroke=MAGENTA, sw=4)
        s.rect(119, 106, 18, 44, MAGENTA_SOFT, rx=3)
        s.rect(106, 119, 44, 18, MAGENTA_SOFT, rx=3)
        s.rect(122, 109, 12, 38, "#FFFFFF", rx=2)
        s.rect(109, 122, 38, 12, "#FFFFFF", rx=2)
    elif kind == "rings":
        for cx in (64, 192):
            s.ellipse(cx, 128, 30, 14, None, stroke=MAGENTA, sw=3)
            s.ellipse(cx, 128, 18, 8, None, 0.7, MAGENTA_SOFT, 2)
            s.ellipse(cx, 128, 40, 20, MAGENTA, 0.1)
    return s.text()


def tiles():
    t = {}
    t["road_middle"] = road("road_middle", False, False, True, True)
    t["road_middle_nodes"] = road("road_middle_nodes", False, False, True, True, nodes)
    t["road_middle_traces"] = road("road_middle_traces", False, False, True, True, traces)
    t["road_top"] = road("road_top", True, False, False, True)
    t["road_top_lights"] = road("road_top_lights", True, False, False, True)
    t["road_bottom"] = road("road_bottom", False, True, True, False)
    t["road_bottom_lights"] = road("road_bottom_lights", False, True, True, False)
    t["road_single"] = road("road_single", True, True, False, False)
    t["land_middle"] = land("land_middle", False, False)
    t["land_middle_2"] = land("land_middle_2", False, False, lambda s, r: grass(s, r, 1, 60, 200), 8)
    t["land_middle_grass"] = land("land_middle_grass", False, False, lambda s, r: grass(s, r, 4, 40, 216), 6)
    t["land_middle_crystals"] = land("land_middle_crystals", False, False,
                                     lambda s, r: crystals(s, r, 128, 150), 6)
    t["land_middle_magenta"] = land("land_middle_magenta", False, False,
                                    lambda s, r: crystals(s, r, 120, 150, "magenta", 0.85), 6)
    t["land_middle_mushrooms"] = land("land_middle_mushrooms", False, False,
                                      lambda s, r: mushrooms(s, r, 128, 128), 5)
    t["land_middle_pool"] = land("land_middle_pool", False, False, lambda s, r: pool(s, r, 128, 128), 5)
    t["land_top"] = land("land_top", True, False)
    t["land_top_2"] = land("land_top_2", True, False, lambda s, r: grass(s, r, 2, 60, 220), 8)
    t["land_top_crystals"] = land("land_top_crystals", True, False,
                                  lambda s, r: crystals(s, r, 90, 110, "cyan", 0.8), 6)
    t["land_top_spores"] = land("land_top_spores", True, False, None, 22)
    t["land_bottom"] = land("land_bottom", False, True)
    t["land_bottom_2"] = land("land_bottom_2", False, True, lambda s, r: grass(s, r, 2, 50, 200), 8)
    t["land_bottom_crystals"] = land("land_bottom_crystals", False, True,
                                     lambda s, r: crystals(s, r, 170, 190, "magenta", 0.8), 6)
    t["land_bottom_spores"] = land("land_bottom_spores", False, True, None, 22)
    t["land_single"] = land("land_single", True, True)
    t["land_single_2"] = land("land_single_2", True, True, lambda s, r: grass(s, r, 2, 70, 200), 8)
    t["land_single_crystals"] = land("land_single_crystals", True, True,
                                     lambda s, r: crystals(s, r, 150, 160, "cyan", 0.75), 6)
    t["land_single_mushrooms"] = land("land_single_mushrooms", True, True,
                                      lambda s, r: mushrooms(s, r, 110, 128), 5)
    t["checkpoint"] = checkpoint_ground("checkpoint")
    t["checkpoint_over"] = checkpoint_over("checkpoint_over", "plain")
    t["checkpoint_over_heal"] = checkpoint_over("checkpoint_over_heal", "heal")
    t["checkpoint_over_rings"] = checkpoint_over("checkpoint_over_rings", "rings")
    return t
