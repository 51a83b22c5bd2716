"""The playable squid seen from above, pointing up: one body per skin (no tentacles: the game
draws those as meshes), three eye overlays shared by every skin, the shield bubble, a version
with drawn tentacles and the shop icons. Shapes and colours are the saved squids' of the sea
tiles, scaled up, so the squid the player steers is the squid they rescue."""
import math

from canvas import Canvas, INK, SHADOW, CYAN, rrect, sparkle_d
from squids import SKINS, MANTLE, pattern, tentacles

# Body art: the sea tile's squid (mantle tip y 50 .. head y 170) scaled to fill 256 px = 2 units.
K = 1.75
BODY_T = f"matrix({K} 0 0 {K} {128 - 128 * K:.2f} {128 - 110 * K:.2f})"
# With tentacles the squid is taller; 256 px then holds the whole animal.
KF = 1.3
FULL_T = f"matrix({KF} 0 0 {KF} {128 - 128 * KF:.2f} {128 - 136 * KF:.2f})"
EYES = (110, 146)
HEAD = "M96 150 C96 136 112 129 128 129 C144 129 160 136 160 150 C160 163 146 170 128 170 C110 170 96 163 96 150Z"

# Shop icon backgrounds (top left, bottom right): soft, light, and clear of the squid's colours.
ICON_BG = {
    "topdownSquid": ("#DDFBFF", "#A8E6F2"),
    "squidSkin1": ("#ECE3FF", "#C5B0FF"),
    "squidSkin2": ("#D9CFFF", "#9C86F0"),
    "squidSkin3": ("#D8FFEE", "#98E3C0"),
    "squidSkin4": ("#FFEBD4", "#FFC48E"),
    "squidSkin5": ("#C3CDDA", "#8996AA"),
    "squidSkin6": ("#FFEAF2", "#FFC2D8"),
    "squidSkin7": ("#D2F1FF", "#86CFF2"),
    "squidSkin8": ("#E2E5E9", "#A9AFB8"),
}


def fins(s, body, shade):
    for side in (-1, 1):
        fx = 128 + side * 24
        s.path(f"M{fx} 68 Q{128 + side * 46} 78 {128 + side * 54} 93 Q{128 + side * 42} 108 {128 + side * 27} 117Z",
               shade)
        s.path(f"M{fx} 71 Q{128 + side * 42} 80 {128 + side * 48} 93 Q{128 + side * 38} 104 {128 + side * 28} 109Z",
               body, 0.85 if side < 0 else 0.5)


def body_shapes(s, skin, sockets=True, shadow=True, mouth="smile"):
    """The squid without tentacles or eyes, in sea-tile coordinates."""
    body, shade, col, _tent, kind = SKINS[skin]
    # soft shadow on the ground, down and to the right
    for i, (dx, dy, op) in enumerate(((7, 9, 0.12), (6, 8, 0.12), (5, 6, 0.1)) if shadow else ()):
        grow = 1 + 0.03 * (2 - i)
        t = f'transform="translate({128 + dx} {110 + dy}) scale({grow:.2f}) translate(-128 -110)"'
        s.path(MANTLE, SHADOW, op, extra=t)
        s.path(HEAD, SHADOW, op, extra=t)
        s.path("M104 70 L74 93 L101 117Z M152 70 L182 93 L155 117Z", SHADOW, op, extra=t)
    fins(s, body, shade)
    # head: a rounded block under the mantle, lit from the top left
    s.path(HEAD, shade)
    s.path(HEAD, body, extra='transform="translate(-1 -2)"')
    hg = s.lin(96, 130, 160, 170, [(0, "#FFFFFF", 0.22), (0.5, "#FFFFFF", 0), (1, "#000000", 0.2)])
    s.path(HEAD, hg, extra='transform="translate(-1 -2)"')
    # the mantle with its pattern, then the light across it
    grad = s.lin(96, 0, 160, 0, [(0, "#FFFFFF", 0.28), (0.45, "#FFFFFF", 0), (1, "#000000", 0.18)])
    s.path(MANTLE, body)
    pattern(s, kind, col, body)
    s.path(MANTLE, grad)
    s.path(MANTLE, None, 0.35, shade, 2.5)
    s.ellipse(114, 86, 6, 16, "#FFFFFF", 0.35, extra='transform="rotate(12 114 86)"')
    s.ellipse(111.5, 70, 2.2, 4.5, "#FFFFFF", 0.5, extra='transform="rotate(18 111.5 70)"')
    # mouth under the eyes
    m = {"smile": "M123 161 Q128 164 133 161", "big": "M121 160 Q128 167 135 160", "frown": "M123 164 Q128 160 133 164",
         "flat": "M123.5 162 L132.5 162", "o": None}[mouth]
    if m:
        s.path(m, None, 0.6 if mouth != "smile" else 0.45, shade if mouth == "smile" else INK, 1.6,
               'stroke-linecap="round"')
    else:
        s.ellipse(128, 162.5, 2.6, 3.2, INK, 0.75)
    if sockets:
        for ex in EYES:
            s.circle(ex, 150, 10.8, shade)
            s.circle(ex + 0.6, 150.8, 10.2, "#000000", 0.12)


def eye_default(s):
    for ex in EYES:
        inner = 1 if ex < 128 else -1
        s.circle(ex, 149, 9, "#FFFFFF")
        s.path(f"M{ex - 8} 152 A9 9 0 0 0 {ex + 8} 152 A11 11 0 0 1 {ex - 8} 152Z", "#C9D2E0", 0.8)
        s.circle(ex + inner, 146, 5.2, INK)
        s.circle(ex - 1 + inner, 144, 1.8, "#FFFFFF")


def eye_open(s):
    """Wide awake: the whites fill the sockets, small pupils, two glints."""
    for ex in EYES:
        inner = 1 if ex < 128 else -1
        s.circle(ex, 149.6, 10.3, "#FFFFFF")
        s.path(f"M{ex - 9} 153 A10.3 10.3 0 0 0 {ex + 9} 153 A12 12 0 0 1 {ex - 9} 153Z", "#C9D2E0", 0.8)
        s.circle(ex + 0.6 * inner, 147, 4.1, INK)
        s.circle(ex - 0.8 + 0.6 * inner, 145.3, 1.6, "#FFFFFF")
        s.circle(ex + 1.6 + 0.6 * inner, 148.6, 0.7, "#FFFFFF")


def eye_moving(s):
    """Set on the road ahead: the upper lids slant down towards the middle."""
    for ex in EYES:
        inner = 1 if ex < 128 else -1
        hi, lo = 141, 144.5  # lid height at the outer and inner side
        y_out, y_in = (hi, lo)
        x_out, x_in = ex - 10 * inner, ex + 10 * inner
        lid = f"M{x_out} {y_out} L{x_in} {y_in} L{x_in} 162 L{x_out} 162Z"
        s.gclip(lid)
        s.circle(ex, 149, 9, "#FFFFFF")
        s.path(f"M{ex - 8} 152 A9 9 0 0 0 {ex + 8} 152 A11 11 0 0 1 {ex - 8} 152Z", "#C9D2E0", 0.8)
        s.circle(ex + 1.2 * inner, 146.5, 5.3, INK)
        s.circle(ex - 0.5 + 1.2 * inner, 145.4, 1.6, "#FFFFFF")
        s.end()
        s.line([(ex - 9 * inner, y_out + 0.9), (ex + 8.5 * inner, y_in - 0.3)], INK, 1.8, 0.5)


def body(skin):
    s = Canvas(f"body_{skin}")
    s.group(BODY_T)
    body_shapes(s, skin)
    s.end()
    return s.text()


def eye(state):
    s = Canvas(f"eye_{state}")
    s.group(BODY_T)
    {"default": eye_default, "open": eye_open, "moving": eye_moving}[state](s)
    s.end()
    return s.text()


def full_squid(s, skin, transform=FULL_T, phase=0.6):
    _body, shade, _col, tent, _kind = SKINS[skin]
    s.group(transform)
    tentacles(s, tent, shade, phase)
    body_shapes(s, skin)
    eye_default(s)
    s.end()


def full(skin):
    s = Canvas(f"full_{skin}")
    full_squid(s, skin)
    return s.text()


def icon(skin):
    """Shop tile: the squid with its tentacles on a soft rounded square."""
    s = Canvas(f"icon_{skin}")
    lit, dark = ICON_BG[skin]
    box = rrect(4, 4, 248, 248, 52)
    s.path(box, s.lin(0, 0, 256, 256, [(0, lit, 1), (1, dark, 1)]))
    s.path(box, s.rad(80, 70, 200, [(0, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)]))
    s.gclip(box)
    for x, y, r in ((44, 60, 7), (62, 38, 4), (206, 196, 9), (220, 170, 4.5), (38, 200, 5)):
        s.circle(x, y, r, "#FFFFFF", 0.35)
        s.circle(x - r * 0.3, y - r * 0.3, r * 0.35, "#FFFFFF", 0.6)
    s.ellipse(136, 196, 78, 22, SHADOW, 0.08)
    s.end()
    s.path(rrect(5.5, 5.5, 245, 245, 51), None, 0.55, "#FFFFFF", 3)
    full_squid(s, skin, f"matrix(1.2 0 0 1.2 {128 - 128 * 1.2:.1f} {128 - 134 * 1.2:.1f})")
    return s.text()


def shield(frame, frames=4):
    """The invincible field: a glassy bubble, 3 x 3 units, centred on the squid."""
    s = Canvas(f"shield_{frame}")
    t = frame / frames
    pulse = 0.5 + 0.5 * math.cos(2 * math.pi * t)
    r = 112
    for k, op in enumerate((0.16, 0.1, 0.05)):
        s.circle(128, 128, r + 3 + 4 * k, None, op * (0.7 + 0.3 * pulse), CYAN, 5)
    s.circle(128, 128, r, s.rad(128, 128, r, [(0, CYAN, 0.02), (0.7, CYAN, 0.1), (0.93, CYAN, 0.32),
                                               (1, "#E8FFFF", 0.75)]))
    # rim: bright where the light meets it, dimmer in the lower right
    s.circle(128, 128, r - 2, None, 0.55 + 0.25 * pulse, CYAN, 3.5)
    s.path(f"M{128 - r + 10} {128 - 8} A{r - 10} {r - 10} 0 0 1 {128 - 8} {128 - r + 10}", None, 0.75, "#FFFFFF", 7,
           'stroke-linecap="round"')
    s.path(f"M{128 + r - 14} {128 + 30} A{r - 14} {r - 14} 0 0 1 {128 + 30} {128 + r - 14}", None, 0.3, "#FFFFFF", 4,
           'stroke-linecap="round"')
    s.ellipse(70, 66, 22, 11, "#FFFFFF", 0.45, extra='transform="rotate(-42 70 66)"')
    s.circle(96, 48, 4, "#FFFFFF", 0.6)
    # a ring of light travelling round the rim
    for k in range(3):
        a = 2 * math.pi * (t + k / 3) - math.pi / 2
        x, y = 128 + math.cos(a) * (r - 2), 128 + math.sin(a) * (r - 2)
        s.circle(x, y, 10, "#FFFFFF", 0.18)
        s.path(sparkle_d(x, y, 9), "#FFFFFF", 0.9)
    return s.text()


def files():
    out = {}
    for skin in SKINS:
        out[f"squid/body/{skin}.svg"] = body(skin)
        out[f"squid/full/{skin}.svg"] = full(skin)
        out[f"ui/skins/icon_{skin}.svg"] = icon(skin)
    for state in ("default", "open", "moving"):
        out[f"squid/eye_{state}.svg"] = eye(state)
    for i in range(4):
        out[f"squid/shield_{i}.svg"] = shield(i)
    return out
