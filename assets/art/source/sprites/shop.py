"""Shop art: one icon per upgrade entry (the five power-ups in their cars' liveries, the five
permanent upgrades in colours of their own), the white entry tile and selection frame that the
game tints, and the new-skin badge. Icons are 256 x 256 and read at 96 px."""
import math

from canvas import Canvas, SHADOW, f, rrect, circle_d, star_pts

L = 'stroke-linecap="round" stroke-linejoin="round"'


def pts_d(pts):
    return "M" + " ".join(f"{f(x)} {f(y)}" for x, y in pts) + "Z"


def disc(s, lit, face, rim):
    """The icon's round base: a lit disc with a rim and a soft shadow."""
    s.circle(134, 138, 112, SHADOW, 0.25)
    s.circle(128, 128, 112, rim)
    s.circle(128, 128, 102, s.lin(40, 30, 210, 230, [(0, lit, 1), (0.55, face, 1), (1, rim, 1)]))
    s.path("M44 104 A88 88 0 0 1 104 42", None, 0.45, "#FFFFFF", 10, 'stroke-linecap="round"')


def heart_d(cx, cy, r):
    return (f"M{f(cx)} {f(cy + r)} C{f(cx - r * 1.6)} {f(cy - r * 0.2)} {f(cx - r * 0.8)} {f(cy - r * 1.4)} "
            f"{f(cx)} {f(cy - r * 0.5)} C{f(cx + r * 0.8)} {f(cy - r * 1.4)} {f(cx + r * 1.6)} {f(cy - r * 0.2)} "
            f"{f(cx)} {f(cy + r)}Z")


def coin(s, cx, cy, r):
    s.circle(cx + 3, cy + 5, r, SHADOW, 0.3)
    s.circle(cx, cy, r, "#C98A0E")
    s.circle(cx, cy - 2, r - 4, s.lin(0, cy - r, 0, cy + r, [(0, "#FFF2A8", 1), (0.5, "#FFD23F", 1),
                                                            (1, "#E0A21C", 1)]))
    s.circle(cx, cy - 1, r * 0.66, None, 0.9, "#D99A12", max(2, r * 0.09))
    s.path(pts_d(star_pts(cx, cy - 1, r * 0.4, r * 0.18)), "#E8A817")


def time_icon():
    s = Canvas("upgrade_TimePowerup", 256, 256)
    disc(s, "#8CF5B4", "#2FCB6B", "#1E9E52")
    s.circle(124, 132, 64, SHADOW, 0.25)
    s.circle(120, 126, 64, "#FFFFFF")
    s.circle(120, 126, 54, None, 1, "#BFF3D3", 6)
    for k in range(12):
        a = k * math.pi / 6
        inner = 54 - (14 if k % 3 == 0 else 8)
        s.line([(120 + math.cos(a) * inner, 126 + math.sin(a) * inner),
                (120 + math.cos(a) * 50, 126 + math.sin(a) * 50)], "#1E9E52", 7 if k % 3 == 0 else 4)
    s.line([(120, 126), (120, 84)], "#1B5E38", 9)
    s.line([(120, 126), (150, 134)], "#1B5E38", 9)
    s.circle(120, 126, 8, "#2FCB6B")
    s.path(heart_d(178, 178, 24), SHADOW, 0.3, extra='transform="translate(3 4)"')
    s.path(heart_d(178, 178, 24), "#FF4F9A")
    s.path(heart_d(176, 175, 20), "#FF8FB8")
    return s.text()


def boost_icon():
    s = Canvas("upgrade_BoostPowerup", 256, 256)
    disc(s, "#FFC77A", "#FF8A1F", "#D0600A")
    # flames under the chevrons, as the boost car trails them
    for w, h, c, o in ((64, 70, "#FF5A1F", 0.7), (44, 54, "#FFB020", 0.95), (24, 34, "#FFF1B0", 1)):
        s.path(f"M{128 - w / 2} 176 Q128 {176 + h * 1.4} {128 + w / 2} 176Z", c, o)
    for i, y in enumerate((58, 96, 134)):
        pts = [(80, y + 44), (128, y), (176, y + 44), (176, y + 66), (128, y + 22), (80, y + 66)]
        s.path(pts_d([(x + 3, yy + 5) for x, yy in pts]), SHADOW, 0.25)
        s.path(pts_d(pts), "#FFFFFF" if i < 2 else "#FFF3C4", 0.65 + 0.15 * (2 - i))
    return s.text()


def baby(s, cx, cy, k, body, shade, tent):
    for dx in (-9, -3, 3, 9):
        s.path(f"M{f(cx + dx * k)} {f(cy + 10 * k)} Q{f(cx + dx * 1.6 * k)} {f(cy + 24 * k)} "
               f"{f(cx + dx * 1.1 * k)} {f(cy + 32 * k)}", None, None, tent, 3.6 * k, L)
    s.path(f"M{f(cx)} {f(cy - 26 * k)} C{f(cx + 16 * k)} {f(cy - 14 * k)} {f(cx + 18 * k)} {f(cy + 4 * k)} "
           f"{f(cx + 14 * k)} {f(cy + 12 * k)} H{f(cx - 14 * k)} C{f(cx - 18 * k)} {f(cy + 4 * k)} "
           f"{f(cx - 16 * k)} {f(cy - 14 * k)} {f(cx)} {f(cy - 26 * k)}Z", shade)
    s.path(f"M{f(cx)} {f(cy - 24 * k)} C{f(cx + 13 * k)} {f(cy - 13 * k)} {f(cx + 15 * k)} {f(cy + 2 * k)} "
           f"{f(cx + 12 * k)} {f(cy + 9 * k)} H{f(cx - 12 * k)} C{f(cx - 15 * k)} {f(cy + 2 * k)} "
           f"{f(cx - 13 * k)} {f(cy - 13 * k)} {f(cx)} {f(cy - 24 * k)}Z", body)
    for ex in (-6, 6):
        s.circle(cx + ex * k, cy + 3 * k, 4.4 * k, "#FFFFFF")
        s.circle(cx + ex * k, cy + 1.8 * k, 2.4 * k, "#1B1530")


def frogs_icon():
    s = Canvas("upgrade_FrogsPowerup", 256, 256)
    disc(s, "#FFC1DA", "#FF6FA8", "#D9488A")
    s.circle(128, 132, 76, "#FFFFFF", 0.85)
    baby(s, 92, 142, 1.25, "#FFD44F", "#E3A82C", "#8048FF")
    baby(s, 164, 142, 1.25, "#1F9A6A", "#13704C", "#00FF94")
    baby(s, 128, 110, 1.55, "#FF6FA8", "#D9488A", "#A3FEFF")
    return s.text()


def lazer_icon():
    s = Canvas("upgrade_LazerPowerup", 256, 256)
    disc(s, "#FF8A8F", "#E8303A", "#B01A24")
    s.rect(118, 34, 20, 96, "#E8FFFF", 0.5, rx=10)
    s.rect(123, 30, 10, 100, "#E8FFFF", rx=5)
    s.circle(128, 30, 14, "#E8FFFF", 0.8)
    s.circle(132, 160, 50, SHADOW, 0.3)
    s.circle(128, 154, 50, s.lin(0, 104, 0, 204, [(0, "#E6E9EE", 1), (1, "#5A5F69", 1)]))
    s.circle(128, 154, 33, "#22252B")
    s.circle(128, 154, 22, "#3FF3FF")
    s.circle(128, 154, 11, "#E8FFFF")
    for a in range(0, 360, 60):
        r = math.radians(a)
        s.circle(128 + math.cos(r) * 42, 154 + math.sin(r) * 42, 4, "#2A2D33")
    return s.text()


def shield_d(cx, cy, w, h):
    return (f"M{f(cx)} {f(cy - h / 2)} C{f(cx + w * 0.3)} {f(cy - h * 0.38)} {f(cx + w / 2)} {f(cy - h * 0.4)} "
            f"{f(cx + w / 2)} {f(cy - h * 0.4)} C{f(cx + w / 2)} {f(cy + h * 0.1)} {f(cx + w * 0.3)} {f(cy + h * 0.36)} "
            f"{f(cx)} {f(cy + h / 2)} C{f(cx - w * 0.3)} {f(cy + h * 0.36)} {f(cx - w / 2)} {f(cy + h * 0.1)} "
            f"{f(cx - w / 2)} {f(cy - h * 0.4)} C{f(cx - w / 2)} {f(cy - h * 0.4)} {f(cx - w * 0.3)} {f(cy - h * 0.38)} "
            f"{f(cx)} {f(cy - h / 2)}Z")


def shakedown_icon():
    s = Canvas("upgrade_ShakedownPowerup", 256, 256)
    disc(s, "#C8A8FF", "#8048FF", "#5B2FD0")
    s.path(shield_d(128, 132, 132, 150), SHADOW, 0.3, extra='transform="translate(4 6)"')
    s.path(shield_d(128, 132, 132, 150), s.lin(0, 57, 0, 207, [(0, "#FFF6C8", 1), (1, "#F2B81F", 1)]))
    s.path(shield_d(128, 132, 100, 118), "#5B2FD0")
    s.path(pts_d(star_pts(128, 128, 38, 16)), "#FFFFFF")
    for x, y in ((70, 70), (190, 76), (196, 180)):
        s.path(pts_d(star_pts(x, y, 14, 6)), "#FFF3C4", 0.95)
    return s.text()


def speed_icon():
    s = Canvas("upgrade_SpeedUpgrade", 256, 256)
    disc(s, "#9FFBFF", "#19B5C8", "#0D7F91")
    for x, y0, y1 in ((72, 140, 196), (184, 140, 196), (100, 170, 214), (156, 170, 214)):
        s.line([(x, y0), (x, y1)], "#FFFFFF", 10)
    arrow = [(128, 36), (196, 110), (156, 110), (156, 176), (100, 176), (100, 110), (60, 110)]
    s.path(pts_d([(x + 4, y + 6) for x, y in arrow]), SHADOW, 0.3)
    s.path(pts_d(arrow), "#FFFFFF")
    s.path(pts_d([(128, 52), (176, 104), (128, 72)]), "#C8FEFF")
    return s.text()


def checkpoint_icon():
    s = Canvas("upgrade_CheckpointCoinUpgrade", 256, 256)
    disc(s, "#8FF0CC", "#2FB38A", "#24936F")
    s.rect(70, 44, 12, 170, "#F4F7F9", rx=6)
    # a chequered flag, as the checkpoints' chequer
    flag = (82, 50, 96, 72)
    s.path(rrect(flag[0] + 4, flag[1] + 6, flag[2], flag[3], 8), SHADOW, 0.3)
    s.path(rrect(*flag, 8), "#F4F7F9")
    for i in range(4):
        for j in range(3):
            if (i + j) % 2:
                s.rect(flag[0] + i * 24, flag[1] + j * 24, 24, 24, "#26323A")
    coin(s, 166, 168, 44)
    return s.text()


def defense_icon():
    s = Canvas("upgrade_DefenseUpgrade", 256, 256)
    disc(s, "#B9C4DA", "#5C6B8A", "#3E4A63")
    plate = [(128, 40), (200, 66), (192, 150), (128, 214), (64, 150), (56, 66)]
    s.path(pts_d([(x + 4, y + 6) for x, y in plate]), SHADOW, 0.3)
    s.path(pts_d(plate), s.lin(0, 40, 0, 214, [(0, "#FFFFFF", 1), (1, "#C9CDD3", 1)]))
    s.path(pts_d([(128, 40), (200, 66), (192, 150), (128, 214)]), "#AEB4BD", 0.6)
    for x, y in ((80, 76), (176, 76), (128, 60), (90, 146), (166, 146)):
        s.circle(x, y, 7, "#7E8696")
        s.circle(x - 2, y - 2, 3, "#FFFFFF", 0.8)
    s.path("M128 84 L128 190", None, 0.5, "#7E8696", 6, L)
    return s.text()


def magnet_icon():
    s = Canvas("upgrade_PowerupMagnetUpgrade", 256, 256)
    disc(s, "#A9B8FF", "#3B5BD9", "#2640A6")
    for r, o in ((96, 0.25), (78, 0.45)):
        s.path(f"M{128 - r} 96 A{r} {r} 0 0 1 {128 + r} 96", None, o, "#FFFFFF", 6, L)
    horseshoe = (f"M72 128 V150 A56 56 0 0 0 184 150 V128 H152 V150 A24 24 0 0 1 104 150 V128Z")
    s.path(horseshoe, SHADOW, 0.3, extra='transform="translate(4 6)"')
    s.path(horseshoe, "#E8303A")
    s.path("M80 150 A48 48 0 0 0 110 194", None, 0.4, "#FFFFFF", 6, L)
    s.rect(72, 106, 32, 26, "#F4F7F9", rx=4)
    s.rect(152, 106, 32, 26, "#F4F7F9", rx=4)
    return s.text()


def coin_value_icon():
    s = Canvas("upgrade_CoinValueUpgrade", 256, 256)
    disc(s, "#FFE89A", "#F2B81F", "#C98A0E")
    for i in range(4):
        y = 196 - i * 20
        s.ellipse(100, y + 6, 46, 16, SHADOW, 0.25)
        s.ellipse(98, y, 46, 16, "#C98A0E")
        s.ellipse(98, y - 4, 46, 16, "#FFD23F")
    coin(s, 160, 110, 52)
    s.path(pts_d(star_pts(196, 58, 14, 5)), "#FFFFFF", 0.95)
    return s.text()


def tile():
    """A white rounded tile with a lit edge; slice border 40. The game tints it."""
    s = Canvas("shop_tile", 160, 160)
    s.path(rrect(0, 0, 160, 160, 34), "#FFFFFF")
    s.path(rrect(0, 0, 160, 160, 34) + rrect(6, 6, 148, 148, 28), "#FFFFFF", 0.8, extra='fill-rule="evenodd"')
    s.path("M10 56 V40 A30 30 0 0 1 40 10 H56", None, 0.9, "#FFFFFF", 5, 'stroke-linecap="round"')
    return s.text()


def frame():
    """A bold ring around the selected tile; slice border 48. White, so the game's tint colours it."""
    s = Canvas("shop_frame", 192, 192)
    ring = rrect(0, 0, 192, 192, 44) + rrect(12, 12, 168, 168, 34)
    s.path(ring, "#FFFFFF", 0.35, extra='fill-rule="evenodd"')
    ring = rrect(3, 3, 186, 186, 42) + rrect(11, 11, 170, 170, 35)
    s.path(ring, "#FFFFFF", extra='fill-rule="evenodd"')
    return s.text()


def badge_new():
    """The new-skin badge: a red disc with an exclamation mark."""
    s = Canvas("badge_new", 96, 96)
    s.circle(50, 52, 40, SHADOW, 0.3)
    s.circle(48, 48, 40, "#FFFFFF")
    s.circle(48, 48, 34, s.lin(0, 14, 0, 82, [(0, "#FF6B78", 1), (1, "#E8303A", 1)]))
    s.rect(42, 24, 12, 32, "#FFFFFF", rx=6)
    s.circle(48, 68, 7, "#FFFFFF")
    return s.text()


ICONS = {
    "TimePowerup": time_icon,
    "BoostPowerup": boost_icon,
    "FrogsPowerup": frogs_icon,
    "LazerPowerup": lazer_icon,
    "ShakedownPowerup": shakedown_icon,
    "SpeedUpgrade": speed_icon,
    "CheckpointCoinUpgrade": checkpoint_icon,
    "DefenseUpgrade": defense_icon,
    "PowerupMagnetUpgrade": magnet_icon,
    "CoinValueUpgrade": coin_value_icon,
}


def files():
    out = {f"ui/upgrades/icon_{name}.svg": draw() for name, draw in ICONS.items()}
    out["ui/shop_tile.svg"] = tile()
    out["ui/shop_frame.svg"] = frame()
    out["ui/badge_new.svg"] = badge_new()
    return out
