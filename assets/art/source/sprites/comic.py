"""The intro comic, five portrait panels of 1080 x 1920 (the game writes the captions, so the
lowest ~300 px stay quiet), and the loading screen's background in the same style."""
from canvas import Canvas, SHADOW, f, rng_for, rrect, smooth_closed, sparkle_d
from scenery import (SEA, SEA_DEEP, SEA_LIT, FOAM, SAND, SAND_LIT, SAND_DARK, WET_SAND, CITY_BLOCKS,
                     CAR_COLOURS, rects_d, circles_d, squid_figure, bubbles, rays, wave_band, kelp, coral,
                     starfish, fish, building, car_top, lorry_top, wheel, puff, net_d, baby_face)
from squids import SKINS
from ui import heart_d

W, H = 1080, 1920


def sea_floor(s, rng, y, tint=0.35):
    d = smooth_closed([(-40, y + 60), (200, y - 10), (520, y + 40), (820, y - 30), (1120, y + 20), (1120, H + 40),
                       (-40, H + 40)])
    s.path(d, SAND_DARK)
    s.path(d, SEA_DEEP, tint)
    d2 = smooth_closed([(-40, y + 200), (300, y + 140), (700, y + 190), (1120, y + 130), (1120, H + 40),
                        (-40, H + 40)])
    s.path(d2, SAND)
    s.path(d2, SEA_DEEP, tint * 0.8)
    s.path("M120 %d q40 -8 80 0 M640 %d q50 -10 100 0 M420 %d q30 -6 60 0" % (y + 260, y + 300, y + 380), None,
           0.35, SAND_LIT, 4, 'stroke-linecap="round"')


def underwater(s, top="#7FDDEB"):
    s.rect(0, 0, W, H, s.lin(0, 0, 0, H, [(0, top, 1), (0.45, SEA, 1), (1, "#0C4F73", 1)]))
    rays(s, 540, 90, 60, 1400, 0.07, 6)
    wave_band(s, -20, W + 40, 70, 16, 180, -90, "#C8F6FA", 0.55)
    wave_band(s, -60, W + 40, 70, 16, 180, 10, FOAM, 0.6)


def panel1():
    """The family at home in the sea."""
    rng = rng_for("comic1")
    s = Canvas("comic_1", W, H)
    underwater(s)
    for x, y, sc in ((160, 420, 1.4), (230, 470, 1.0), (900, 560, 1.2), (960, 600, 0.9)):
        fish(s, x, y, sc, "#0E5F7F", x > 500)
    sea_floor(s, rng, 1480, 0.22)
    kelp(s, rng, 70, 1700, 620, "#1D6E58", "#2E9A6E", 30)
    kelp(s, rng, 150, 1760, 420, "#1D6E58", "#2E9A6E", 20, 12)
    kelp(s, rng, 1010, 1720, 560, "#1D6E58", "#2E9A6E", 26)
    coral(s, rng, 860, 1640, 70, "#FF7BAC", "#FFC1DA")
    coral(s, rng, 250, 1690, 50, "#FFB347", "#FFE3B0")
    starfish(s, 560, 1720, 34, 12)
    starfish(s, 930, 1790, 24, 40, "#FF7BAC", "#FFC1DA")
    bubbles(s, rng, 26, 40, 120, 1040, 1400)
    # the family
    squid_figure(s, 540, 700, 3.3, "topdownSquid", "happy", phase=0.4, rot=-4, spread=1.3)
    for x, y, sc, skin, face, rot, ph in ((240, 1090, 1.25, "squidSkin1", "happy", -16, 1.2),
                                          (850, 1040, 1.15, "squidSkin3", "default", 14, 2.6),
                                          (360, 1330, 1.0, "squidSkin6", "happy", -6, 3.1),
                                          (740, 1320, 1.05, "squidSkin7", "open", 10, 0.3)):
        squid_figure(s, x, y, sc, skin, face, phase=ph, rot=rot, spread=1.4)
    for x, y, r, op in ((440, 260, 26, 0.9), (640, 220, 18, 0.8), (700, 300, 12, 0.7), (380, 190, 12, 0.6)):
        s.path(heart_d(x, y, r), "#FF4F9A", op)
        s.path(heart_d(x - r * 0.2, y - r * 0.25, r * 0.35), "#FFFFFF", op * 0.5)
    return s.text()


def panel2():
    """A fishing truck nets the babies and drives off into the city; above and below the water."""
    rng = rng_for("comic2")
    s = Canvas("comic_2", W, H)
    sea_y, road_y, wall_x = 1150, 1140, 380
    s.rect(0, 0, W, sea_y, s.lin(0, 0, 0, sea_y, [(0, "#4B2E83", 1), (0.55, "#FF8A65", 1), (1, "#FFD59A", 1)]))
    s.circle(800, road_y - 300, 120, "#FFE3A0", 0.5)
    s.circle(800, road_y - 300, 80, "#FFF1C8")
    for x, y, sc in ((180, 260, 1.0), (700, 180, 0.8), (420, 420, 0.6)):
        s.path(smooth_closed([(x - 120 * sc, y), (x - 60 * sc, y - 40 * sc), (x, y - 56 * sc), (x + 70 * sc, y - 36 * sc),
                              (x + 130 * sc, y), (x, y + 12 * sc)]), "#FFD0B0", 0.5)
    # the city: a far silhouette, then lit blocks along the road
    far = []
    x = 380
    while x < W:
        w, h = rng.uniform(60, 120), rng.uniform(220, 470)
        far.append((x, road_y - h, w, h))
        x += w - 8
    s.path(rects_d(far), "#7A4E8E", 0.55)
    x = 430
    while x < W + 40:
        w = rng.uniform(110, 160)
        face, side, win, lit = CITY_BLOCKS[rng.randrange(len(CITY_BLOCKS))]
        building(s, rng, x, road_y, w, rng.uniform(380, 560), face, side, "#4A3A6A", "#FFE39A", 0.55)
        x += w + 4
    s.rect(380, road_y - 600, W, 600, s.lin(0, road_y - 600, 0, road_y, [(0, "#FF8A65", 0), (1, "#FFB38A", 0.45)]))
    # the sea on the left: surface, then the water below it
    s.rect(0, sea_y, wall_x + 20, H - sea_y, s.lin(0, sea_y, 0, H, [(0, "#2AA6C4", 1), (0.4, SEA, 1), (1, "#0C4F73", 1)]))
    wave_band(s, -30, wall_x + 20, sea_y + 12, 10, 90, -30, "#FFB38A", 0.25)
    wave_band(s, -30, wall_x + 20, sea_y + 12, 10, 90, 8, FOAM, 0.85)
    # quay wall under the road, stone blocks lit from the top left
    s.rect(wall_x, road_y + 30, W - wall_x, H - road_y, "#B9A98D")
    joints = []
    for r, y in enumerate(range(road_y + 30, H, 90)):
        joints.append((wall_x, y, W - wall_x, 5))
        for k in range(0, 8):
            joints.append((wall_x + 60 + k * 150 + (75 if r % 2 else 0), y, 5, 90))
    s.path(rects_d(joints), "#7F7059", 0.8)
    s.rect(wall_x, road_y + 30, 22, H - road_y, "#D0C2A8")
    s.rect(wall_x - 14, road_y + 20, W, 22, "#D9CEB9")
    s.path("M%d %d c-20 40 -10 120 -4 220" % (wall_x + 4, road_y + 60), None, 0.5, "#7C9A4A", 10, 'stroke-linecap="round"')
    # the sea runs in front of the quay, so the wall below the surface shows through the water
    s.rect(wall_x - 20, sea_y + 10, W, H - sea_y, s.lin(0, sea_y, 0, H, [(0, "#2AA6C4", 0.55), (0.5, SEA, 0.75),
                                                                       (1, "#0C4F73", 0.92)]))
    wave_band(s, wall_x - 40, W + 40, sea_y + 12, 10, 90, 8, FOAM, 0.85)
    # the road on top of the wall
    s.rect(wall_x - 14, road_y - 30, W, 50, "#4A4F59")
    s.path(rects_d([(wall_x + 40 + i * 140, road_y - 8, 60, 5) for i in range(5)]), "#EEF1F5", 0.8)
    s.rect(wall_x - 14, road_y - 34, W, 6, "#C7CBD2")
    # the truck, heading right into the city, and its crane's net lifted out of the water
    s.group(f"translate({400 - 1.3 * 450:.0f} {road_y - 8 - 1.3 * 995:.0f}) scale(1.3)")
    truck(s, 450, 990)
    s.end()
    # the parent below the surface, reaching up in shock
    bubbles(s, rng, 14, 30, 1200, 360, 1800, 4, 12, 0.35)
    squid_figure(s, 190, 1500, 2.2, "topdownSquid", "open", phase=2.0, rot=8, spread=1.6, length=1.1)
    s.path("M115 1330 l-26 -30 M190 1310 v-40 M265 1330 l26 -30", None, 0.9, "#FFFFFF", 7, 'stroke-linecap="round"')
    return s.text()


VP = (540, 640)  # vanishing point of the street in panel 3
FOCAL = 213      # px per unit at depth 1
EYE_H = 860 / FOCAL


def px(X, Z, Y=0.0):
    """Screen point of the street point X units across, Z deep, Y above the ground."""
    return VP[0] + X * FOCAL / Z, VP[1] + (EYE_H - Y) * FOCAL / Z


def quad(a, b, c, d):
    return "M" + "L".join(f"{round(x)} {round(y)}" for x, y in (a, b, c, d)) + "Z"


def street_block(s, rng, side, z0, z1, height, face, lit_face, win, lit_win):
    """One building along the street: its wall facing the road and its near end."""
    X = 4.2 * side
    far_out = 30 * side
    s.path(quad(px(X, z0), px(X, z1), px(X, z1, height), px(X, z0, height)), face)
    s.path(quad(px(X, z0), px(far_out, z0), px(far_out, z0, height), px(X, z0, height)), lit_face)
    s.path(quad(px(X, z0, height), px(X, z1, height), px(X, z1, height + 0.25), px(X, z0, height + 0.25)), lit_face)
    dark, lit = "", ""
    floors = int(height / 1.4) if z0 < 16 else 0
    cols = max(1, int((z1 - z0) / 0.9))
    for fl in range(floors):
        y0, y1 = 0.9 + fl * 1.4, 1.6 + fl * 1.4
        for c in range(cols):
            za = z0 + (c + 0.25) * (z1 - z0) / cols
            zb = z0 + (c + 0.75) * (z1 - z0) / cols
            d = quad(px(X, za, y0), px(X, zb, y0), px(X, zb, y1), px(X, za, y1))
            if rng.random() < 0.45:
                lit += d
            else:
                dark += d
    if dark:
        s.path(dark, win)
    if lit:
        s.path(lit, lit_win)


def panel3():
    """Washed up at the foot of the city: the street climbs away into the night."""
    rng = rng_for("comic3")
    s = Canvas("comic_3", W, H)
    s.rect(0, 0, W, 900, s.lin(0, 0, 0, 900, [(0, "#1A0C35", 1), (0.5, "#4B2E83", 1), (0.8, "#C2527A", 1),
                                              (1, "#FF8A65", 1)]))
    s.path(circles_d([(rng.uniform(0, W), rng.uniform(0, 420), rng.uniform(1.5, 3.2)) for _ in range(30)]),
           "#FFFFFF", 0.7)
    s.circle(820, 170, 54, "#FFF1C8", 0.9)
    s.circle(842, 156, 50, "#2A1752", 0.95)
    s.circle(VP[0], VP[1], 260, s.rad(VP[0], VP[1], 260, [(0, "#FFD59A", 0.7), (1, "#FFD59A", 0)]))
    # ground: pavements either side, the road between
    s.rect(0, VP[1], W, H - VP[1], "#8F949C")
    s.path(quad(px(-4.2, 40), px(4.2, 40), px(4.2, 0.3), px(-4.2, 0.3)), "#B4B8BF")
    s.path(quad(px(-3, 40), px(3, 40), px(3, 0.3), px(-3, 0.3)), s.lin(0, VP[1], 0, 1500, [(0, "#8A6A8A", 1), (0.25, "#4A4F59", 1), (1, "#4A4F59", 1)]))
    for X in (-3, 3):
        s.path(quad(px(X, 40), px(X + 0.2 * (1 if X > 0 else -1), 40), px(X + 0.2 * (1 if X > 0 else -1), 0.3), px(X, 0.3)), "#DCDFE4")
    dashes = ""
    z = 0.55
    while z < 30:
        dashes += quad(px(-0.08, z), px(0.08, z), px(0.08, z * 1.35), px(-0.08, z * 1.35))
        z *= 1.9
    s.path(dashes, "#EEF1F5", 0.85)
    # distant tail lights climbing the street
    for X, z in ((-1.5, 9), (1.4, 14), (-1.4, 20), (1.6, 6)):
        x, y = px(X, z)
        w = 1.6 * FOCAL / z
        s.rect(x - w / 2, y - w * 0.55, w, w * 0.55, CAR_COLOURS[int(z) % len(CAR_COLOURS)], rx=w * 0.12)
        s.path(circles_d([(x - w * 0.35, y - w * 0.22, w * 0.09), (x + w * 0.35, y - w * 0.22, w * 0.09)]),
               "#FF4A4A" if X < 0 else "#FFF6C8")
    # buildings, far to near so the near ones cover the far
    blocks = []
    for side in (-1, 1):
        z = 36.0
        while z > 1.0:
            dz = z * rng.uniform(0.18, 0.3)
            blocks.append((z, side, z - dz, rng.uniform(5, 11)))
            z -= dz * 1.03
    blocks.sort(key=lambda b: -b[0])
    for z1, side, z0, h in blocks:
        face, side_c, win, lit = CITY_BLOCKS[int(z1 * 7 + side) % len(CITY_BLOCKS)]
        street_block(s, rng, side, max(z0, 0.6), z1, h, side_c, face, "#2A2F45", "#FFE39A")
    # haze down the street
    s.circle(VP[0], VP[1], 520, s.rad(VP[0], VP[1], 520, [(0, "#FFB38A", 0.55), (1, "#FFB38A", 0)]))
    # the beach the squid washed up on, and the last of the wave
    sand = smooth_closed([(-60, 1530), (200, 1500), (540, 1540), (880, 1495), (1140, 1530), (1140, 2000), (-60, 2000)])
    s.path(sand, WET_SAND)
    s.path(smooth_closed([(-60, 1610), (300, 1580), (700, 1620), (1140, 1590), (1140, 2000), (-60, 2000)]), SAND)
    wave_band(s, -40, W + 60, 1800, 12, 120, 200, SEA)
    wave_band(s, -40, W + 60, 1800, 12, 120, 10, FOAM, 0.9)
    s.path(circles_d([(180, 1700, 30), (860, 1680, 22)]), SEA_LIT, 0.5)
    s.ellipse(560, 1640, 230, 40, SHADOW, 0.25)
    squid_figure(s, 540, 1440, 2.6, "topdownSquid", "determined", phase=1.4, spread=2.0, length=0.95, curl=0.6)
    # a strand of weed still on its head, and drips
    s.path("M500 1334 q36 -26 76 -4 q10 6 14 22", None, None, "#2E9A6E", 9, 'stroke-linecap="round"')
    s.path(circles_d([(640, 1300, 7), (660, 1340, 5), (420, 1330, 6)]), SEA_LIT, 0.9)
    return s.text()


HORIZON = 400
ROW_H = 180     # the nearest strip's height on screen
SHRINK = 0.87   # each strip further away is drawn this much smaller


ROW_LOOK = {
    "beach": ("#EFD7A2", "#F7E6BF"), "pave": ("#B4B8BF", "#DCDFE4"), "road": ("#4A4F59", "#5A606B"),
    "check": ("#2FB38A", "#4FD3A4"), "lawn": ("#6FA64E", "#8DC062"), "water": ("#2C86C4", "#8BD0F2"),
    "sand": ("#D6A864", "#E4BD7E"), "clay": ("#AD6B3C", "#BC7B4A"), "aground": ("#2B1752", "#3A2170"),
    "aroad": ("#0F3142", "#174356"), "sea": ("#1A8DB4", "#1A8DB4"), "wet": ("#CDB07A", "#DDBF85"),
}


def f_(v):
    return round(v, 1)


def gx(X, k):
    """Screen x of a point X px (at full size) from the middle, on a strip drawn at scale k."""
    return 540 + X * k


def world_rows(s, rng, rows, bottom=H):
    """The game's strips seen from far above at a slant: each one a little smaller than the one
    before, nearest at the bottom. Returns (kind, top, bottom, scale) per strip."""
    out = []
    y, k = bottom, 1.0
    for kind in rows:
        h = ROW_H * k
        out.append((kind, y - h, y, k))
        y -= h
        k *= SHRINK
    for kind, y0, y1, k in out:
        base, lit = ROW_LOOK[kind]
        s.rect(0, f_(y0 - 0.5), W, f_(y1 - y0 + 1), base)
        s.rect(0, f_(y0), W, f_(max(1.0, 10 * k)), lit, 0.8)
        mid = (y0 + y1) / 2
        if y1 - y0 < 5:
            continue
        if kind == "road":
            s.path(rects_d([(f_(gx(X, k) - 40 * k), f_(y0 - 4 * k), f_(80 * k), f_(8 * k))
                            for X in range(-2400, 2401, 320)]), "#EEF1F5", 0.8)
        elif kind == "aroad":
            s.rect(0, f_(y0 - 2 * k), W, f_(4 * k + 0.5), "#FF4FD8", 0.9)
            s.rect(0, f_(y1 - 4 * k), W, f_(4 * k + 0.5), "#3FF3FF", 0.8)
        elif kind == "check":
            sq = 32 * k
            cells = [(f_(i * sq), f_(mid - sq + (sq if i % 2 else 0)), f_(sq), f_(sq)) for i in range(int(W / sq) + 1)]
            s.rect(0, f_(mid - sq), W, f_(2 * sq), "#F4F7F9")
            s.path(rects_d(cells), "#26323A")
        elif kind == "water":
            s.path(rects_d([(f_(rng.uniform(0, W)), f_(rng.uniform(y0 + 4, y1 - 8)), f_(50 * k), f_(5 * k))
                            for _ in range(12)]), "#8BD0F2", 0.7)
        elif kind == "aground":
            pts = [(f_(rng.uniform(0, W)), f_(rng.uniform(y0 + 4, y1 - 4)), f_(rng.uniform(3, 6) * k)) for _ in range(6)]
            s.path(circles_d(pts), "#5EE9F7", 0.8)
    return out


def vehicle(s, x, y, k, kind, colour, facing):
    """A car or lorry on a strip drawn at scale k; far ones are simple blocks."""
    if 190 * k < 50:
        L = 190 * k * (1.7 if kind == "lorry" else 1)
        s.rect(f_(x - L / 2 + 4 * k), f_(y - 40 * k + 6 * k), f_(L), f_(80 * k), SHADOW, 0.3, rx=f_(10 * k))
        s.rect(f_(x - L / 2), f_(y - 40 * k), f_(L), f_(80 * k), colour, rx=f_(10 * k))
        s.rect(f_(x + (L / 2 - 26 * k if facing > 0 else -L / 2 + 8 * k)), f_(y - 30 * k), f_(18 * k), f_(60 * k),
               "#26323A", 0.8)
        return
    s.group(f"translate({f(x)} {f(y)}) scale({k:.3f})")
    if kind == "lorry":
        lorry_top(s, 0, 0, 1.3, colour, facing=facing)
    else:
        car_top(s, 0, 0, 1.55, colour, facing=facing)
    s.path(f"M{-190 * facing} -18 h{-100 * facing} M{-200 * facing} 18 h{-80 * facing}", None, 0.5,
           "#FFFFFF", 7, 'stroke-linecap="round"')
    s.end()


def traffic(s, rng, out, kinds=("road", "sand", "aroad"), kmin=0.0, skip=0.35):
    lane = 0
    for kind, y0, y1, k in out:
        if kind not in kinds or k < kmin:
            continue
        lane += 1
        facing = 1 if lane % 2 else -1
        for X in (-380 + rng.uniform(-60, 60), rng.uniform(-80, 80), 390 + rng.uniform(-60, 60)):
            if rng.random() < skip:
                continue
            if kind == "aroad":
                col, vk = ("#FF4FD8" if rng.random() < 0.5 else "#3FF3FF"), "car"
            else:
                col, vk = CAR_COLOURS[rng.randrange(7)], ("lorry" if rng.random() < 0.25 else "car")
            vehicle(s, gx(X, k), (y0 + y1) / 2, k, vk, col, facing)


def panel4():
    """The long climb begins: traffic ahead, and far off the wastes and the glow of utopia."""
    rng = rng_for("comic4")
    s = Canvas("comic_4", W, H)
    s.rect(0, 0, W, HORIZON + 20, s.lin(0, 0, 0, HORIZON, [(0, "#1A0C35", 1), (0.6, "#5B33A8", 1), (1, "#FF74E2", 1)]))
    # utopia on the horizon: crystal spires and their glow
    s.ellipse(540, HORIZON, 620, 120, "#3FF3FF", 0.25)
    spires = [(120, 90, 16, "#FF74E2"), (220, 150, 22, "#5EE9F7"), (330, 80, 14, "#FF74E2"), (470, 210, 26, "#5EE9F7"),
              (560, 160, 20, "#C8FEFF"), (650, 240, 28, "#5EE9F7"), (760, 110, 18, "#FF74E2"), (880, 170, 22, "#5EE9F7"),
              (990, 90, 16, "#FF74E2")]
    for x, h, w, c in spires:
        s.poly([(x - w, HORIZON + 4), (x - w * 0.55, HORIZON - h * 0.8), (x, HORIZON - h), (x + w * 0.5, HORIZON - h * 0.75),
                (x + w, HORIZON + 4)], c, 0.85)
        s.poly([(x - w * 0.55, HORIZON - h * 0.8), (x, HORIZON - h), (x - w * 0.1, HORIZON + 4), (x - w, HORIZON + 4)],
               "#FFFFFF", 0.3)
    rows = ["pave", "road", "road", "pave", "road", "road", "check", "pave", "road", "lawn", "water", "lawn",
            "sand", "clay", "sand", "sand", "clay", "sand", "clay", "aground", "aroad", "aroad", "aground", "aroad",
            "aground", "aroad", "aground", "aroad", "aground", "aground"]
    s.rect(0, HORIZON, W, H - HORIZON, "#2B1752")
    out = world_rows(s, rng, rows, H - 110)
    s.rect(0, H - 112, W, 112, "#EFD7A2")
    s.rect(0, H - 112, W, 8, "#CDB07A")
    # things standing on the strips: trees on the pavements, cactus and rocks in the wastes
    for kind, y0, y1, k in out:
        mid = (y0 + y1) / 2
        if kind == "pave" and y1 < H - 200:
            for X in (-420, -140, 160, 440):
                x = gx(X, k)
                s.ellipse(f_(x + 10 * k), f_(mid + 10 * k), f_(56 * k), f_(54 * k), SHADOW, 0.25)
                s.ellipse(f_(x), f_(mid), f_(52 * k), f_(50 * k), "#467F45")
                s.ellipse(f_(x - 8 * k), f_(mid - 8 * k), f_(38 * k), f_(36 * k), "#5FA35A")
        elif kind == "clay" and k > 0.12:
            for X in (-430, -150, 170, 450):
                x = gx(X + rng.uniform(-40, 40), k)
                s.ellipse(f_(x + 8 * k), f_(mid + 8 * k), f_(30 * k), f_(30 * k), SHADOW, 0.2)
                s.circle(f_(x), f_(mid), f_(28 * k), "#5D6A28")
                s.circle(f_(x - 4 * k), f_(mid - 4 * k), f_(18 * k), "#7E8B3A")
                s.ellipse(f_(x + 60 * k), f_(mid + 16 * k), f_(26 * k), f_(20 * k), "#9A8A79")
    traffic(s, rng, out, kmin=0.06)
    # distance haze, tinted by the sectors ahead
    s.rect(0, HORIZON, W, 700, s.lin(0, HORIZON, 0, HORIZON + 700, [(0, "#FF9AE8", 0.7), (0.25, "#FFD59A", 0.2),
                                                                      (0.6, "#FFD59A", 0)]))
    # the squid on the first pavement, setting off
    squid_figure(s, 540, H - 110 - ROW_H * 0.66, 1.35, "topdownSquid", "determined", phase=0.9, spread=0.7,
                 length=1.1, shadow=True)
    return s.text()


def panel5():
    """The sea at last, and the saved babies waiting in it."""
    rng = rng_for("comic5")
    s = Canvas("comic_5", W, H)
    hz = 560
    s.rect(0, 0, W, hz + 10, s.lin(0, 0, 0, hz, [(0, "#4B2E83", 1), (0.5, "#FF7BAC", 1), (1, "#FFD59A", 1)]))
    s.circle(540, hz, 230, "#FFE3A0", 0.35)
    s.circle(540, hz, 150, s.lin(0, hz - 150, 0, hz, [(0, "#FFF6C8", 1), (1, "#FFB347", 1)]))
    for x, y, sc in ((190, 180, 1.0), (820, 260, 0.8), (640, 110, 0.6)):
        s.path(smooth_closed([(x - 130 * sc, y), (x - 60 * sc, y - 40 * sc), (x, y - 56 * sc), (x + 70 * sc, y - 36 * sc),
                              (x + 140 * sc, y), (x, y + 14 * sc)]), "#FFD0C0", 0.6)
    s.rect(0, hz, W, H - hz, "#1A8DB4")
    rows = ["aground", "beach", "beach", "wet"] + ["sea"] * 22
    out = world_rows(s, rng, rows, H + 60)
    # the surf where the sand ends
    _, y0, y1, k = out[3]
    wave_band(s, -20, W + 40, y0 + 10, 8, 90, 30, FOAM, 0.9)
    # the sea: ripples and the sun's path across it
    glitter = []
    for kind, y0, y1, k in out[4:]:
        for _ in range(3):
            x = 540 + rng.uniform(-160, 160) * (0.4 + k)
            glitter.append((f_(x), f_(rng.uniform(y0, y1)), f_(rng.uniform(30, 70) * k), f_(max(1.0, 5 * k))))
        for _ in range(4):
            glitter.append((f_(rng.uniform(0, W)), f_(rng.uniform(y0, y1)), f_(40 * k), f_(max(1.0, 4 * k))))
    s.path(rects_d(glitter), "#FFF1C8", 0.75)
    s.rect(0, hz, W, 160, s.lin(0, hz, 0, hz + 160, [(0, "#FFD59A", 0.7), (1, "#FFD59A", 0)]))
    # the saved babies, bobbing and waving, nearest biggest
    babies = [(5, -270, "squidSkin1"), (5, 250, "squidSkin6"), (7, -20, "squidSkin3"), (8, 380, "squidSkin7"),
              (9, -420, "squidSkin4")]
    for row, X, skin in babies:
        _, y0, y1, k = out[row]
        x, y = gx(X, k), (y0 + y1) / 2
        for r, op in ((200, 0.35), (150, 0.6)):
            s.ellipse(f_(x), f_(y + 40 * k), f_(r * k), f_(r * 0.45 * k), None, op, FOAM, f_(7 * k))
        squid_figure(s, x, y - 14 * k, 2.3 * k, skin, "happy", phase=row, spread=1.5, length=0.8)
        s.path(heart_d(x + 95 * k, y - 200 * k, 30 * k), "#FF4F9A", 0.9)
    # the squid on the beach, seeing them
    _, y0, y1, k = out[1]
    squid_figure(s, 540, y0 + 10, 1.45, "topdownSquid", "open", phase=0.3, spread=0.8, length=1.1, shadow=True)
    for x, y, r in ((350, 700, 22), (760, 660, 26), (900, 800, 16), (200, 820, 14)):
        s.path(sparkle_d(x, y, r), "#FFFFFF", 0.9)
    return s.text()


def truck(s, tx, base):
    """The fishing truck, side on, rear at tx, wheels on base (drawn at base 990)."""
    s.ellipse(tx + 280, base - 2, 290, 14, SHADOW, 0.35)
    s.path(rrect(tx, 830, 350, 140, 10), "#2F5C73")
    s.rect(tx, 830, 350, 16, "#4E7F96")
    s.rect(tx, 900, 350, 14, "#EEF1F5")
    # babies heaped under a net in the bed
    for i, (bx, k) in enumerate(((tx + 70, 1), (tx + 150, 3), (tx + 230, 6), (tx + 300, 7))):
        body, shade = SKINS[list(SKINS)[k]][:2]
        baby_face(s, bx, 818 - (i % 2) * 10, 30, body, shade)
    s.path(net_d(tx + 10, 760, tx + 340, 834, 26), None, 0.85, "#CFC5B2", 3)
    s.path(f"M{tx} 834 Q{tx + 175} 740 {tx + 350} 834", None, None, "#CFC5B2", 5)
    # cab
    cab = f"M{tx + 350} 970 V800 Q{tx + 350} 770 {tx + 380} 770 H{tx + 440} Q{tx + 470} 770 {tx + 490} 820 L{tx + 520} 880 Q{tx + 530} 900 {tx + 530} 920 V970Z"
    s.path(cab, "#D64541")
    s.path(f"M{tx + 372} 790 H{tx + 440} Q{tx + 458} 790 {tx + 470} 820 L{tx + 490} 860 H{tx + 372}Z", "#6D93BD")
    s.path(f"M{tx + 380} 798 H{tx + 420} L{tx + 392} 852 H{tx + 380}Z", "#FFFFFF", 0.35)
    s.rect(tx + 350, 930, 180, 16, "#A83324")
    s.circle(tx + 522, 912, 8, "#FFF6C8")
    fishy = f"M{tx + 380} 900 q20 -16 44 -2 l10 -8 v20 l-10 -8 q-24 14 -44 -2z"
    s.path(fishy, "#FFFFFF", 0.9)
    for wx in (tx + 80, tx + 270, tx + 450):
        wheel(s, wx, 966, 34)
    # exhaust and speed lines behind the truck
    for i, (px, py, r) in enumerate(((tx - 30, 940, 26), (tx - 80, 920, 34), (tx - 140, 896, 40))):
        puff(s, px, py, r, 0.8 - i * 0.2)
    s.path("M200 880 H380 M250 920 H400 M170 960 H330", None, 0.6, "#FFFFFF", 6, 'stroke-linecap="round"')
    # the crane's net, lifted out of the water with the last babies
    s.path(f"M{tx + 20} 830 L{tx - 200} 560", None, None, "#F2C14E", 16, 'stroke-linecap="round"')
    s.path(f"M{tx - 200} 560 V650", None, None, "#26323A", 4)
    bag = "M200 650 C150 660 140 760 190 800 C230 830 290 820 320 790 C360 740 330 660 280 650Z"
    s.path(bag, SHADOW, 0.15, extra='transform="translate(6 8)"')
    baby_face(s, 220, 760, 28, *SKINS["squidSkin3"][:2])
    baby_face(s, 282, 752, 24, *SKINS["squidSkin4"][:2])
    s.path(bag, None, 0.9, "#CFC5B2", 4)
    s.gclip(bag)
    s.path(net_d(120, 640, 360, 830, 22), None, 0.85, "#CFC5B2", 3)
    s.end()
    s.path(circles_d([(210, 850, 6), (250, 880, 5), (292, 860, 4), (236, 930, 5)]), SEA_LIT, 0.9)


def loading_bg():
    """Deep water, light from above, a squid swimming up towards it."""
    rng = rng_for("loading")
    s = Canvas("loading_bg", W, H)
    s.rect(0, 0, W, H, s.lin(0, 0, 0, H, [(0, "#2FB5D6", 1), (0.35, SEA_DEEP, 1), (1, "#0A2F4F", 1)]))
    rays(s, 540, 100, 70, 1500, 0.06, 6, rng)
    wave_band(s, -20, W + 40, 60, 14, 160, -80, "#C8F6FA", 0.4)
    sea_floor(s, rng, 1650, 0.6)
    for x, h in ((60, 520), (140, 360), (980, 600), (1040, 380)):
        kelp(s, rng, x, H + 20, h, "#0E4B4B", "#15605A", 24)
    bubbles(s, rng, 34, 40, 100, 1040, 1600, 3, 12, 0.3)
    for x, y, sc in ((200, 700, 1.2), (880, 1000, 1.0), (300, 1250, 0.8)):
        fish(s, x, y, sc, "#0B4D6B", x > 500)
    squid_figure(s, 540, 1000, 2.2, "topdownSquid", "open", phase=1.0, spread=0.6, length=1.25)
    s.rect(0, 0, W, H, s.rad(540, 900, 1100, [(0.55, "#000000", 0), (1, "#000000", 0.35)]))
    return s.text()


def files():
    return {
        "comic/comic_1.svg": panel1(),
        "comic/comic_2.svg": panel2(),
        "comic/comic_3.svg": panel3(),
        "comic/comic_4.svg": panel4(),
        "comic/comic_5.svg": panel5(),
        "ui/loading_bg.svg": loading_bg(),
    }
