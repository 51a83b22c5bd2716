"""Interface art: coin, bars, sector icons, the best-distance marker, panels, buttons and round
icon buttons, headers for the game-over and next-run screens, the tutorial hand. Sizes are in
reference pixels of a 1080 x 1920 portrait screen. Bars and panels keep a uniform rounded border
so they can be 9-sliced (the border width is noted at each); fills are white and shaded in grey so
the game's tint gives their colour."""
import math

from canvas import Canvas, INK, SHADOW, LIME, f, rrect, circle_d, sparkle_d, star_pts, smooth_closed, rng_for
from squids import MANTLE

PANEL = "#241D4A"
PANEL_LIT = "#3A2F72"
PANEL_DARK = "#150F2E"
GOLD = "#FFD23F"
GOLD_LIT = "#FFF1A8"
GOLD_SHADE = "#E3A82C"
GOLD_DARK = "#B87A14"
# button faces: face top, face bottom, lip, glyph shadow
FACES = {
    "primary": ("#E6FF4D", "#A8E000", "#5E9A00", "#4D7F00"),
    "secondary": ("#9C6BFF", "#6A35F0", "#3F1BA6", "#2E1280"),
    "round": ("#9C6BFF", "#6A35F0", "#3F1BA6", "#2E1280"),
    "round_go": ("#E6FF4D", "#A8E000", "#5E9A00", "#4D7F00"),
}


# ---- coin ---------------------------------------------------------------------------------

def coin_shapes(s, cx, cy, r):
    s.circle(cx + r * 0.08, cy + r * 0.12, r, SHADOW, 0.25)
    s.circle(cx, cy, r, GOLD_DARK)
    s.circle(cx - r * 0.03, cy - r * 0.05, r * 0.97, s.lin(cx - r, cy - r, cx + r, cy + r,
                                                           [(0, GOLD_LIT, 1), (0.45, GOLD, 1), (1, GOLD_SHADE, 1)]))
    s.circle(cx, cy, r * 0.74, GOLD_SHADE)
    s.circle(cx + r * 0.02, cy + r * 0.03, r * 0.7, s.lin(cx - r, cy - r, cx + r, cy + r,
                                                          [(0, GOLD_SHADE, 1), (0.55, GOLD, 1), (1, GOLD_LIT, 1)]))
    # a small squid stamped in the middle (the mantle of the saved squids, shrunk)
    k = r * 0.0105
    t = f"matrix({f(k)} 0 0 {f(k)} {f(cx - 128 * k)} {f(cy - 110 * k)})"
    s.group(t)
    emblem = MANTLE + " M104 70 L76 93 L101 117Z M152 70 L180 93 L155 117Z"
    s.path(emblem, GOLD_LIT, 0.8, extra='transform="translate(3 4)"')
    s.ellipse(131, 154, 30, 19, GOLD_LIT, 0.8)
    s.path(emblem, GOLD_DARK)
    s.ellipse(128, 150, 30, 19, GOLD_DARK)
    for ex in (114, 142):
        s.circle(ex, 150, 8, GOLD)
        s.circle(ex, 147, 3.6, GOLD_DARK)
    s.end()
    s.path(f"M{f(cx - r * 0.8)} {f(cy - r * 0.1)} A{f(r * 0.82)} {f(r * 0.82)} 0 0 1 {f(cx - r * 0.1)} {f(cy - r * 0.8)}",
           None, 0.8, "#FFFFFF", r * 0.09, 'stroke-linecap="round"')


def coin():
    s = Canvas("coin", 96, 96)
    coin_shapes(s, 46, 46, 42)
    return s.text()


# ---- bars ---------------------------------------------------------------------------------

def bar_track(name, w, h, colour=PANEL_DARK, op=0.75):
    """Slice border h/2."""
    s = Canvas(name, w, h)
    r = h / 2
    s.path(rrect(0, 0, w, h, r), colour, op)
    s.path(rrect(0, 0, w, h, r), s.lin(0, 0, 0, h, [(0, "#000000", 0.35), (0.45, "#000000", 0), (1, "#FFFFFF", 0.08)]))
    s.path(rrect(1, 1, w - 2, h - 2, r - 1), None, 0.1, "#FFFFFF", 2)
    return s.text()


def bar_fill(name, w, h):
    """White with grey shading: the tint is the colour. Slice border h/2."""
    s = Canvas(name, w, h)
    r = h / 2
    s.path(rrect(0, 0, w, h, r), "#C8CCD4")
    s.path(rrect(0, 0, w, h * 0.82, r), s.lin(0, 0, 0, h, [(0, "#FFFFFF", 1), (1, "#E6E8EC", 1)]))
    s.path(rrect(r * 0.6, h * 0.14, w - r * 1.2, h * 0.22, h * 0.11), "#FFFFFF", 0.9)
    return s.text()


def bar_frame(name, w, h, colour=PANEL_LIT):
    """A rounded ring around a bar; the bar sits inside with 8 px to spare. Slice border h/2."""
    s = Canvas(name, w, h)
    r = h / 2
    ring = rrect(0, 0, w, h, r) + rrect(8, 8, w - 16, h - 16, r - 8)
    s.path(ring, SHADOW, 0.3, extra='fill-rule="evenodd" transform="translate(0 3)"')
    s.path(ring, colour, extra='fill-rule="evenodd"')
    s.path(rrect(2, 2, w - 4, h - 4, r - 2) + rrect(8, 8, w - 16, h - 16, r - 8),
           s.lin(0, 0, 0, h, [(0, "#FFFFFF", 0.35), (0.5, "#FFFFFF", 0), (1, "#000000", 0.25)]),
           extra='fill-rule="evenodd"')
    return s.text()


def heart_d(cx, cy, r):
    return (f"M{f(cx)} {f(cy + r)} C{f(cx - r * 1.7)} {f(cy - r * 0.1)} {f(cx - r * 0.9)} {f(cy - r * 1.45)} "
            f"{f(cx)} {f(cy - r * 0.55)} C{f(cx + r * 0.9)} {f(cy - r * 1.45)} {f(cx + r * 1.7)} {f(cy - r * 0.1)} "
            f"{f(cx)} {f(cy + r)}Z")


def health_icon():
    s = Canvas("health_icon", 96, 96)
    s.path(heart_d(50, 52, 34), SHADOW, 0.25, extra='transform="translate(3 4)"')
    s.path(heart_d(48, 50, 34), "#C2185B")
    s.path(heart_d(47, 48, 31), s.lin(10, 10, 90, 90, [(0, "#FF8FB8", 1), (0.5, "#FF4F9A", 1), (1, "#E0307A", 1)]))
    s.rect(41, 30, 12, 32, "#FFFFFF", rx=4)
    s.rect(31, 40, 32, 12, "#FFFFFF", rx=4)
    s.ellipse(28, 32, 7, 4, "#FFFFFF", 0.55, extra='transform="rotate(-40 28 32)"')
    return s.text()


# ---- sector icons -------------------------------------------------------------------------

def badge(s, lit, dark, rim):
    s.circle(51, 52, 44, SHADOW, 0.25)
    s.circle(48, 48, 44, rim)
    s.circle(48, 48, 40, s.lin(10, 10, 86, 86, [(0, lit, 1), (1, dark, 1)]))
    s.gclip(circle_d(48, 48, 40))


def badge_end(s):
    s.end()
    s.path("M14 42 A35 35 0 0 1 42 14", None, 0.5, "#FFFFFF", 4, 'stroke-linecap="round"')


def sector_city():
    s = Canvas("sector_city", 96, 96)
    badge(s, "#7FA6FF", "#3A4FB8", "#E8EEFF")
    s.circle(66, 30, 9, "#FFE39A", 0.9)
    for x, w, h, col in ((14, 16, 30, "#39587E"), (28, 14, 44, "#2F5C73"), (40, 18, 36, "#244A5E"),
                         (56, 12, 52, "#39587E"), (66, 18, 30, "#2F5C73")):
        s.rect(x, 88 - h, w, h + 10, col)
        for wy in range(int(88 - h) + 5, 84, 8):
            for wx in range(x + 3, x + w - 3, 5):
                if (wx + wy) % 3:
                    s.rect(wx, wy, 2.4, 3.4, "#FFE39A", 0.85)
    s.rect(61, 28, 2, 10, "#244A5E")
    s.rect(0, 82, 96, 14, "#1E3550")
    badge_end(s)
    return s.text()


def sector_wastes():
    s = Canvas("sector_wastes", 96, 96)
    badge(s, "#FFD9A0", "#E4A45C", "#FFF2DC")
    s.circle(30, 30, 10, "#FFF5D6", 0.9)
    s.path("M0 70 Q30 60 56 68 Q80 74 96 66 V96 H0Z", "#C2924F")
    s.path(smooth_closed([(52, 74), (60, 62), (74, 60), (84, 70), (80, 78), (58, 80)]), "#746556")
    s.path(smooth_closed([(56, 70), (62, 63), (72, 62), (76, 67)]), "#9A8A79")
    # cactus: a trunk and two arms, lit on the left
    for dx, col in ((2, "#3E4A18"), (0, "#5D6A28")):
        s.rect(30 + dx, 34, 12, 46, col, rx=6)
        s.path(f"M{31 + dx} 58 H{22 + dx} Q{16 + dx} 58 {16 + dx} 52 V44", None, None, col, 8, 'stroke-linecap="round"')
        s.path(f"M{41 + dx} 52 H{48 + dx} Q{54 + dx} 52 {54 + dx} 46 V38", None, None, col, 8, 'stroke-linecap="round"')
    s.rect(32, 37, 3, 38, "#7E8B3A", rx=1.5)
    s.path("M0 82 Q40 76 96 84 V96 H0Z", "#B2813F")
    badge_end(s)
    return s.text()


def crystal(s, cx, base, w, h, lit, mid, dark, rot=0):
    t = f'transform="rotate({rot} {cx} {base})"' if rot else ""
    top = base - h
    s.poly([(cx - w, base), (cx - w, top + w * 1.2), (cx, top), (cx, base)], mid, extra=t)
    s.poly([(cx, base), (cx, top), (cx + w, top + w * 1.2), (cx + w, base)], dark, extra=t)
    s.poly([(cx - w, top + w * 1.2), (cx, top), (cx - w * 0.3, top + w * 1.6)], lit, extra=t)


def sector_utopia():
    s = Canvas("sector_utopia", 96, 96)
    badge(s, "#5B33A8", "#21103F", "#FFD3F6")
    for x, y in ((20, 22), (70, 18), (80, 44), (14, 50), (50, 14)):
        s.circle(x, y, 1.6, "#C8FEFF", 0.9)
    s.ellipse(48, 84, 38, 10, "#FF74E2", 0.3)
    crystal(s, 30, 84, 7, 34, "#FFD3F6", "#FF74E2", "#A12D8F", -18)
    crystal(s, 66, 84, 7, 36, "#FFD3F6", "#FF74E2", "#A12D8F", 16)
    crystal(s, 48, 86, 11, 60, "#C8FEFF", "#5EE9F7", "#2391AE")
    s.rect(0, 82, 96, 14, "#1A0C35")
    badge_end(s)
    return s.text()


def wave_d(x0, x1, y, amp, period, depth):
    d = f"M{f(x0)} {f(y + depth)} L{f(x0)} {f(y)}"
    x = x0
    while x < x1:
        d += f" q{f(period / 4)} {f(-amp)} {f(period / 2)} 0 t{f(period / 2)} 0"
        x += period
    return d + f" L{f(x)} {f(y + depth)}Z"


def sector_sea():
    s = Canvas("sector_sea", 96, 96)
    badge(s, "#9BE7F2", "#1A8DB4", "#F4FBFF")
    s.circle(62, 34, 12, "#FFF1A8")
    s.path(wave_d(-8, 110, 50, 8, 24, 60), "#1A8DB4")
    s.path(wave_d(-20, 110, 62, 7, 20, 50), "#137599")
    s.path(wave_d(-8, 110, 50, 8, 24, 3), "#F4FBFF", 0.9)
    s.path(wave_d(-20, 110, 62, 7, 20, 2.5), "#9BE7F2", 0.8)
    s.path(wave_d(-14, 110, 76, 5, 16, 30), "#0E5F7F")
    badge_end(s)
    return s.text()


# ---- best distance ------------------------------------------------------------------------

def best_line():
    """Stretched across the world at the best distance (the game sets its width and height)."""
    s = Canvas("best_line", 256, 16)
    s.rect(0, 0, 256, 16, LIME, 0.25)
    s.rect(0, 4, 256, 8, LIME)
    s.rect(0, 6.5, 256, 3, "#FFFFFF", 0.8)
    return s.text()


def gradient_edges():
    """The danger and invincible glow: clear in the middle, white towards the screen's edges,
    strongest in the corners; the game tints and fades it. Drawn at the screen's size."""
    s = Canvas("gradient_edges", 270, 480)
    s.rect(0, 0, 270, 480, s.rad(135, 240, 300, [(0, "#FFFFFF", 0), (0.55, "#FFFFFF", 0),
                                              (0.85, "#FFFFFF", 0.55), (1, "#FFFFFF", 1)]))
    s.rect(0, 0, 270, 480, s.lin(0, 0, 270, 0, [(0, "#FFFFFF", 0.8), (0.18, "#FFFFFF", 0),
                                              (0.82, "#FFFFFF", 0), (1, "#FFFFFF", 0.8)]))
    return s.text()


def gradient_bottom():
    """The soft colour along the bottom of the view: clear at the top, white at the bottom edge."""
    s = Canvas("gradient_bottom", 64, 256)
    s.rect(0, 0, 64, 256, s.lin(0, 0, 0, 256, [(0, "#FFFFFF", 0), (0.6, "#FFFFFF", 0.35),
                                              (1, "#FFFFFF", 1)]))
    return s.text()


def best_flag():
    """The flag beside the best-distance label; the foot of the pole stands on the line."""
    s = Canvas("best_flag", 96, 128)
    s.ellipse(30, 120, 18, 6, SHADOW, 0.3)
    s.rect(24, 10, 8, 112, "#6F6B63", rx=4)
    s.rect(24, 10, 4, 112, "#B5B0A6", rx=2)
    s.circle(28, 10, 7, GOLD)
    s.circle(26, 8, 3, GOLD_LIT)
    fl = "M32 16 Q56 10 86 22 Q70 34 86 50 Q58 42 32 52Z"
    s.path(fl, SHADOW, 0.25, extra='transform="translate(3 4)"')
    s.path(fl, "#8FB800")
    s.path("M32 16 Q56 10 86 22 Q72 30 78 40 Q56 34 32 44Z", LIME)
    s.path(star_pts(54, 32, 9, 4, 5), "#FFFFFF", 0.9)
    return s.text()


# ---- panels and buttons -------------------------------------------------------------------

def panel(name, face, lit, dark, op=0.94, rim="#FFFFFF"):
    """192 x 192, corner radius 40; slice border 48 on every side."""
    s = Canvas(name, 192, 192)
    s.path(rrect(6, 10, 184, 180, 40), SHADOW, 0.3)
    s.path(rrect(2, 2, 188, 184, 40), dark, op)
    s.path(rrect(2, 2, 188, 180, 40), s.lin(0, 0, 0, 192, [(0, lit, 1), (0.3, face, 1), (1, face, 1)]), op)
    s.path(rrect(5, 5, 182, 174, 37), None, 0.22, rim, 3)
    s.path("M9 60 V43 A34 34 0 0 1 43 9 H60", None, 0.35, rim, 4, 'stroke-linecap="round"')
    return s.text()


def inset(name="panel_inset"):
    """A sunken well for lists and numbers; slice border 32."""
    s = Canvas(name, 128, 128)
    s.path(rrect(0, 0, 128, 128, 28), PANEL_DARK, 0.85)
    s.path(rrect(0, 0, 128, 128, 28) + rrect(3, 6, 122, 119, 25), "#000000", 0.3, extra='fill-rule="evenodd"')
    s.path(rrect(1, 1, 126, 126, 27), None, 0.12, "#FFFFFF", 2)
    return s.text()


def button(name, kind, w=384, h=128, pressed=False):
    """A pill with a lip below it; slice border 64 (the label is the game's)."""
    top, bot, lip, _gs = FACES[kind]
    s = Canvas(name, w, h)
    r = (h - 16) / 2
    drop = 8 if pressed else 0
    s.path(rrect(6, 14, w - 12, h - 14, r), SHADOW, 0.25)
    s.path(rrect(4, 12, w - 8, h - 16, r), lip)
    s.path(rrect(4, 2 + drop, w - 8, h - 18, r), s.lin(0, 0, 0, h, [(0, top, 1), (1, bot, 1)]))
    s.path(rrect(18, 10 + drop, w - 36, (h - 18) * 0.32, (h - 18) * 0.16), "#FFFFFF", 0.35)
    s.path(rrect(5.5, 3.5 + drop, w - 11, h - 21, r - 1.5), None, 0.3, "#FFFFFF", 3)
    return s.text()


def round_base(s, kind):
    top, bot, lip, _ = FACES[kind]
    drop = 0
    s.ellipse(66, 70, 58, 56, SHADOW, 0.25)
    s.circle(64, 66, 58, lip)
    s.circle(64, 58 + drop, 58, s.lin(0, 0, 0, 128, [(0, top, 1), (1, bot, 1)]))
    s.path(f"M22 {42 + drop} A46 46 0 0 1 68 {12 + drop}", None, 0.45, "#FFFFFF", 6, 'stroke-linecap="round"')
    return drop


def arrow_head(x, y, ang, size):
    a = math.radians(ang)
    p1 = (x + math.cos(a) * size, y + math.sin(a) * size)
    p2 = (x + math.cos(a + 2.4) * size, y + math.sin(a + 2.4) * size)
    p3 = (x + math.cos(a - 2.4) * size, y + math.sin(a - 2.4) * size)
    return [p1, p2, p3]


def gear_d(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i - 0.5) / (teeth * 4)
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return "M" + " ".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"


def glyph(s, kind, col, cy=58):
    """White symbols on the round buttons; centred at (64, cy)."""
    L = 'stroke-linecap="round" stroke-linejoin="round"'
    c = 64
    if kind == "pause":
        s.rect(c - 17, cy - 22, 12, 44, col, rx=4)
        s.rect(c + 5, cy - 22, 12, 44, col, rx=4)
    elif kind == "play":
        s.path(f"M{c - 13} {cy - 22} Q{c - 15} {cy - 26} {c - 10} {cy - 24} L{c + 21} {cy - 3} "
               f"Q{c + 25} {cy} {c + 21} {cy + 3} L{c - 10} {cy + 24} Q{c - 15} {cy + 26} {c - 13} {cy + 22}Z", col)
    elif kind == "restart":
        r = 22
        a0, a1 = math.radians(-60), math.radians(230)
        x0, y0 = c + math.cos(a0) * r, cy + math.sin(a0) * r
        x1, y1 = c + math.cos(a1) * r, cy + math.sin(a1) * r
        s.path(f"M{f(x0)} {f(y0)} A{r} {r} 0 1 1 {f(x1)} {f(y1)}", None, None, col, 9, L)
        s.poly(arrow_head(x0 + 3, y0 - 1, -60 + 95, 13), col)
    elif kind == "shop":
        s.path(f"M{c - 24} {cy - 10} H{c + 24} L{c + 20} {cy + 22} Q{c + 19} {cy + 26} {c + 15} {cy + 26} "
               f"H{c - 15} Q{c - 19} {cy + 26} {c - 20} {cy + 22}Z", col)
        s.path(f"M{c - 11} {cy - 8} V{cy - 16} A11 11 0 0 1 {c + 11} {cy - 16} V{cy - 8}", None, None, col, 6, L)
        s.circle(c - 11, cy - 2, 3.5, FACES['round'][3] if col == "#FFFFFF" else col, 0.6)
        s.circle(c + 11, cy - 2, 3.5, FACES['round'][3] if col == "#FFFFFF" else col, 0.6)
    elif kind == "home":
        s.path(f"M{c} {cy - 26} L{c + 28} {cy - 2} Q{c + 30} {cy + 2} {c + 25} {cy + 2} H{c + 21} V{cy + 22} "
               f"Q{c + 21} {cy + 26} {c + 17} {cy + 26} H{c + 7} V{cy + 10} H{c - 7} V{cy + 26} H{c - 17} "
               f"Q{c - 21} {cy + 26} {c - 21} {cy + 22} V{cy + 2} H{c - 25} Q{c - 30} {cy + 2} {c - 28} {cy - 2}Z", col)
    elif kind in ("sound_on", "sound_off"):
        s.path(f"M{c - 26} {cy - 9} H{c - 16} L{c - 2} {cy - 22} Q{c + 2} {cy - 24} {c + 2} {cy - 19} V{cy + 19} "
               f"Q{c + 2} {cy + 24} {c - 2} {cy + 22} L{c - 16} {cy + 9} H{c - 26} Q{c - 29} {cy + 9} {c - 29} {cy + 6} "
               f"V{cy - 6} Q{c - 29} {cy - 9} {c - 26} {cy - 9}Z", col)
        if kind == "sound_on":
            s.path(f"M{c + 10} {cy - 9} Q{c + 16} {cy} {c + 10} {cy + 9}", None, None, col, 5.5, L)
            s.path(f"M{c + 17} {cy - 18} Q{c + 29} {cy} {c + 17} {cy + 18}", None, None, col, 5.5, L)
        else:
            s.path(f"M{c + 11} {cy - 10} L{c + 29} {cy + 10} M{c + 29} {cy - 10} L{c + 11} {cy + 10}", None, None,
                   col, 6, L)
    elif kind in ("music_on", "music_off"):
        s.path(f"M{c - 10} {cy + 14} V{cy - 18} L{c + 20} {cy - 25} V{cy + 8}", None, None, col, 6, L)
        s.path(f"M{c - 10} {cy - 10} L{c + 20} {cy - 17}", None, None, col, 8, L)
        s.ellipse(c - 17, cy + 15, 9.5, 7.5, col, extra=f'transform="rotate(-20 {c - 17} {cy + 15})"')
        s.ellipse(c + 13, cy + 9, 9.5, 7.5, col, extra=f'transform="rotate(-20 {c + 13} {cy + 9})"')
        if kind == "music_off":
            s.path(f"M{c - 30} {cy - 28} L{c + 30} {cy + 30}", None, None, FACES['round'][2], 12, L)
            s.path(f"M{c - 30} {cy - 28} L{c + 30} {cy + 30}", None, None, col, 6, L)
    elif kind == "back":
        s.path(f"M{c + 22} {cy} H{c - 16}", None, None, col, 10, L)
        s.path(f"M{c - 2} {cy - 18} L{c - 20} {cy} L{c - 2} {cy + 18}", None, None, col, 10, L)
    elif kind == "close":
        s.path(f"M{c - 17} {cy - 17} L{c + 17} {cy + 17} M{c + 17} {cy - 17} L{c - 17} {cy + 17}", None, None, col, 10,
               L)
    elif kind == "plus":
        s.path(f"M{c} {cy - 22} V{cy + 22} M{c - 22} {cy} H{c + 22}", None, None, col, 12, L)
    elif kind == "settings":
        s.path(gear_d(c, cy, 27, 20, 8) + circle_d(c, cy, 8), col, extra='fill-rule="evenodd"')
    elif kind == "menu":
        for dy in (-17, 0, 17):
            s.path(f"M{c - 22} {cy + dy} H{c + 22}", None, None, col, 9, L)


def round_button(kind, face="round"):
    """128 x 128; the game's button tint shows presses."""
    s = Canvas(f"round_{kind}", 128, 128)
    drop = round_base(s, face)
    gs = FACES[face][3]
    s.group(f"translate(2 {3 + drop})", 0.45)
    glyph(s, kind, gs)
    s.end()
    s.group(f"translate(0 {drop})")
    glyph(s, kind, "#FFFFFF")
    s.end()
    return s.text()


def selection_outline(name, w, h, r):
    """The ring round the control the keys have selected: a soft lime glow, a dark edge and a
    white core, so it shows on the lime and the violet buttons alike. Drawn over the control,
    a little larger; no fill."""
    s = Canvas(name, w, h)
    d = rrect(12, 12, w - 24, h - 24, r)
    s.path(d, None, 0.16, "#D6FF00", 24)
    s.path(d, None, 0.3, "#D6FF00", 16)
    s.path(d, None, 0.75, "#1B1530", 11)
    s.path(d, None, 1, "#FFFFFF", 6)
    return s.text()


# ---- screen decorations -------------------------------------------------------------------

def drip_d(x, y, w, ln):
    return (f"M{f(x - w)} {f(y)} C{f(x - w)} {f(y + ln * 0.6)} {f(x - w * 0.8)} {f(y + ln)} {f(x)} {f(y + ln)} "
            f"C{f(x + w * 0.8)} {f(y + ln)} {f(x + w)} {f(y + ln * 0.6)} {f(x + w)} {f(y)}Z")


def gameover_header():
    """A ribbon of ink with drips and splats; the game writes the title on it. 1024 x 320."""
    rng = rng_for("gameover")
    s = Canvas("gameover_header", 1024, 320)
    # the ribbon's folded ends, behind
    for side in (-1, 1):
        x0 = 512 + side * 380
        x1 = 512 + side * 500
        s.poly([(x0, 118), (x1, 118), (x1 - side * 44, 170), (x1, 222), (x0, 222)], "#4A1538")
        s.poly([(x0, 208), (x0 + side * 50, 222), (x0, 240)], "#2A0B20")
    ribbon = "M140 92 Q512 70 884 92 L884 212 Q512 190 140 212Z"
    s.path(ribbon, SHADOW, 0.3, extra='transform="translate(6 10)"')
    s.path(ribbon, "#2B2150")
    s.path(ribbon, s.lin(0, 70, 0, 212, [(0, "#4A3A8A", 1), (0.4, "#2B2150", 1), (1, INK, 1)]))
    s.path("M140 92 Q512 70 884 92 L884 100 Q512 78 140 100Z", "#FF4F9A", 0.9)
    s.path("M140 204 Q512 182 884 204 L884 212 Q512 190 140 212Z", "#FF4F9A", 0.7)
    # ink dripping from the ribbon's lower edge
    for x in (210, 300, 380, 470, 560, 650, 730, 820):
        if rng.random() < 0.8:
            y = 212 - 22 * (1 - ((x - 512) / 372) ** 2)
            ln = rng.uniform(26, 84)
            w = rng.uniform(8, 13)
            s.path(drip_d(x, y - 4, w, ln), INK)
            s.circle(x - w * 0.3, y + ln - w * 0.5, w * 0.3, "#6B5AA0", 0.6)
            if rng.random() < 0.5:
                s.circle(x, y + ln + 16, w * 0.55, INK)
    # splats at the ends and a few drops flung about
    from particles import splat_outline
    for cx, cy, r in ((120, 70, 30), (910, 252, 26), (975, 62, 14), (70, 255, 16)):
        d, _ = splat_outline(rng, cx, cy, r, 4, 8)
        s.path(d, INK, 0.95)
        s.ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.3, r * 0.14, "#6B5AA0", 0.55,
                  extra=f'transform="rotate(-35 {f(cx - r * 0.35)} {f(cy - r * 0.35)})"')
    for _ in range(14):
        x, y = rng.uniform(40, 990), rng.choice((rng.uniform(20, 70), rng.uniform(250, 300)))
        s.circle(x, y, rng.uniform(3, 8), INK, 0.9)
    s.path("M160 108 Q512 88 864 108", None, 0.25, "#FFFFFF", 4, 'stroke-linecap="round"')
    return s.text()


def baby_head(s, cx, cy, sc, body, shade, tent):
    """A little squid peeking out of the water: mantle, eyes, two waving tentacles."""
    t = f"matrix({f(sc)} 0 0 {f(sc)} {f(cx - 128 * sc)} {f(cy - 130 * sc)})"
    s.group(t)
    s.path("M106 146 Q92 132 88 118", None, None, tent, 8, 'stroke-linecap="round"')
    s.path("M150 146 Q164 132 170 116", None, None, tent, 8, 'stroke-linecap="round"')
    s.path(MANTLE, shade, extra='transform="translate(2 2)"')
    s.path(MANTLE, body)
    s.path(MANTLE, s.lin(96, 0, 160, 0, [(0, "#FFFFFF", 0.3), (0.5, "#FFFFFF", 0), (1, "#000000", 0.15)]))
    s.ellipse(114, 86, 6, 16, "#FFFFFF", 0.35, extra='transform="rotate(12 114 86)"')
    for ex in (114, 142):
        s.circle(ex, 124, 10, "#FFFFFF")
        s.circle(ex + (1.5 if ex < 128 else -1.5), 121, 5.5, INK)
        s.circle(ex - 1, 119, 1.8, "#FFFFFF")
    s.end()


def nextrun_header():
    """The sea reached: sun, waves, and the saved squids popping up. 1024 x 320."""
    from squids import SKINS
    s = Canvas("nextrun_header", 1024, 320)
    s.circle(512, 190, 140, "#FFB500", 0.12)
    s.circle(512, 190, 110, "#FFD23F", 0.2)
    s.circle(512, 190, 84, s.lin(430, 100, 600, 270, [(0, "#FFF1A8", 1), (1, "#FFB347", 1)]))
    skins = list(SKINS.values())
    for i, (x, sc, k) in enumerate(((190, 1.2, 1), (340, 1.4, 0), (690, 1.35, 6), (840, 1.2, 3))):
        body, shade, _c, tent, _k = skins[k]
        baby_head(s, x, 196 - (i % 2) * 8 + (1.4 - sc) * 20, sc, body, shade, tent)
    s.path(wave_d(40, 1000, 210, 14, 80, 120), "#1A8DB4")
    s.path(wave_d(0, 1030, 240, 12, 64, 90), "#137599")
    s.path(wave_d(40, 1000, 210, 14, 80, 5), "#F4FBFF", 0.95)
    s.path(wave_d(0, 1030, 240, 12, 64, 4), "#9BE7F2", 0.8)
    s.path(wave_d(20, 1010, 272, 9, 48, 60), "#0E5F7F")
    # round the band's ends so it floats on the panel
    s.body.insert(0, f"<g {s.clip(rrect(40, 0, 944, 320, 60))}>")
    s.end()
    for x, y, r in ((170, 90, 16), (860, 80, 20), (930, 170, 10), (100, 170, 11), (700, 50, 9)):
        s.path(sparkle_d(x, y, r), "#FFFFFF", 0.9)
    return s.text()


def hint_hand():
    """A hand pressing down with its index finger; the fingertip is at (96, 20). 192 x 192."""
    s = Canvas("hint_hand", 192, 192)
    skin, shade, dark = "#FFE0C7", "#F2B995", "#D9936E"
    hand = ("M84 30 Q84 14 96 14 Q108 14 108 30 V92 Q114 80 124 84 Q134 88 132 102 Q140 92 150 98 Q160 104 156 120 "
            "Q164 114 170 122 Q176 132 170 146 L160 168 Q150 186 126 186 H98 Q80 186 70 170 L46 128 "
            "Q40 116 50 110 Q60 104 70 116 L84 134Z")
    s.path(hand, SHADOW, 0.3, extra='transform="translate(8 10)"')
    s.path(hand, dark)
    s.path(hand, skin, extra='transform="translate(-2 -2)"')
    s.path(hand, s.lin(40, 0, 180, 0, [(0, "#FFFFFF", 0.25), (0.55, "#FFFFFF", 0), (1, "#000000", 0.12)]),
           extra='transform="translate(-2 -2)"')
    for d in ("M108 96 Q110 110 108 122", "M130 104 Q132 114 130 126", "M154 122 Q154 130 152 138"):
        s.path(d, None, 0.8, shade, 3.5, 'stroke-linecap="round"')
    s.path("M88 22 Q96 16 104 22 L103 36 Q96 32 89 36Z", "#FFFFFF", 0.55)
    s.path("M86 36 Q88 24 94 20", None, 0.5, "#FFFFFF", 4, 'stroke-linecap="round"')
    # a cuff at the wrist
    s.path("M96 176 H132 Q148 176 152 168 L160 182 Q150 192 126 192 H98 Q86 192 80 184Z", "#8048FF")
    return s.text()


def hint_tap():
    """Rings under the fingertip; the game scales and fades them. 128 x 128."""
    s = Canvas("hint_tap", 128, 128)
    s.circle(64, 64, 58, None, 0.35, "#FFFFFF", 5)
    s.circle(64, 64, 38, None, 0.65, "#FFFFFF", 6)
    s.circle(64, 64, 18, "#FFFFFF", 0.85)
    return s.text()


def files():
    out = {
        "ui/coin.svg": coin(),
        "ui/health_icon.svg": health_icon(),
        "ui/health_frame.svg": bar_frame("health_frame", 272, 64),
        "ui/health_track.svg": bar_track("health_track", 256, 48),
        "ui/health_fill.svg": bar_fill("health_fill", 256, 48),
        "ui/sector_track.svg": bar_track("sector_track", 512, 32),
        "ui/sector_fill.svg": bar_fill("sector_fill", 512, 32),
        "ui/sector_frame.svg": bar_frame("sector_frame", 528, 48),
        "ui/sector_city.svg": sector_city(),
        "ui/sector_wastes.svg": sector_wastes(),
        "ui/sector_utopia.svg": sector_utopia(),
        "ui/sector_sea.svg": sector_sea(),
        "ui/best_line.svg": best_line(),
        "ui/best_flag.svg": best_flag(),
        "ui/gradient_edges.svg": gradient_edges(),
        "ui/gradient_bottom.svg": gradient_bottom(),
        "ui/panel.svg": panel("panel", PANEL, PANEL_LIT, PANEL_DARK),
        "ui/panel_light.svg": panel("panel_light", "#F4F1FF", "#FFFFFF", "#C9C1EE", 1, "#FFFFFF"),
        "ui/panel_inset.svg": inset(),
        "ui/button_primary.svg": button("button_primary", "primary"),
        "ui/button_primary_pressed.svg": button("button_primary_pressed", "primary", pressed=True),
        "ui/button_secondary.svg": button("button_secondary", "secondary"),
        "ui/button_secondary_pressed.svg": button("button_secondary_pressed", "secondary", pressed=True),
        "ui/gameover_header.svg": gameover_header(),
        "ui/nextrun_header.svg": nextrun_header(),
        "ui/hint_hand.svg": hint_hand(),
        "ui/hint_tap.svg": hint_tap(),
        "ui/loading_track.svg": bar_track("loading_track", 640, 48),
        "ui/loading_fill.svg": bar_fill("loading_fill", 640, 48),
    }
    for kind in ("pause", "restart", "shop", "home", "sound_on", "sound_off", "music_on", "music_off", "back",
                 "close", "settings"):
        out[f"ui/buttons/round_{kind}.svg"] = round_button(kind)
    out["ui/buttons/round_play.svg"] = round_button("play", "round_go")
    out["ui/buttons/round_plus.svg"] = round_button("plus", "round_go")
    out["ui/buttons/round_menu.svg"] = round_button("menu")
    # Pill: slice border 80 (the corner radius 68 plus the margin); ring: drawn whole.
    out["ui/selection_pill.svg"] = selection_outline("selection_pill", 256, 176, 76)
    out["ui/selection_ring.svg"] = selection_outline("selection_ring", 160, 160, 68)
    return out
