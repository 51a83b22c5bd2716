"""Particles: the ink splash left where the squid dies, the crash sparks and debris thrown at a
contact point, and the sparkle of a coin."""
import math

from canvas import Canvas, INK, f, rng_for, smooth_closed, sparkle_d, star_pts

INK_LIT = "#3B2D63"
INK_SHEEN = "#6B5AA0"


def splat_outline(rng, cx, cy, r, arms, bumps=10):
    """A round blot with a lumpy rim, pulled out into a few splash arms."""
    pts = []
    n = 56
    arm_at = [2 * math.pi * (k + rng.uniform(-0.3, 0.3)) / arms for k in range(arms)]
    arm_len = [rng.uniform(0.25, 0.55) for _ in range(arms)]
    bump = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.05, 0.14), rng.uniform(0.12, 0.25)) for _ in range(bumps)]
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r
        for aa, ln in zip(arm_at, arm_len):
            d = math.atan2(math.sin(a - aa), math.cos(a - aa))
            rr += r * ln * math.exp(-(d / 0.1) ** 2)
        for aa, ln, w in bump:
            d = math.atan2(math.sin(a - aa), math.cos(a - aa))
            rr += r * ln * math.exp(-(d / w) ** 2)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return smooth_closed(pts), list(zip(arm_at, arm_len))


def ink(variant):
    rng = rng_for(f"ink{variant}")
    s = Canvas(f"ink_{variant}")
    cx, cy = 128 + rng.uniform(-6, 6), 128 + rng.uniform(-6, 6)
    r = 52 + rng.uniform(-5, 5)
    d, arms = splat_outline(rng, cx, cy, r, 4 + variant)
    s.path(d, INK)
    # a second, smaller pool inside: the ink is thicker in the middle
    d2, _ = splat_outline(rng, cx - 5, cy - 5, r * 0.6, 3, 5)
    s.path(d2, INK_LIT, 0.35)
    # drops flung past the arms' tips, and a spray of smaller ones
    for aa, ln in arms:
        rr = rng.uniform(5, 9)
        dist = min(r * (1 + ln) + rng.uniform(12, 24), 122 - rr)
        x, y = cx + math.cos(aa) * dist, cy + math.sin(aa) * dist
        s.circle(x, y, rr, INK)
        s.circle(x - rr * 0.3, y - rr * 0.3, rr * 0.32, INK_SHEEN, 0.7)
    for _ in range(10):
        a = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(r * 1.15, min(116, r * 1.85))
        x, y = cx + math.cos(a) * dist, cy + math.sin(a) * dist
        s.circle(x, y, rng.uniform(1.8, 4.2), INK, 0.95)
    # wet sheen from the top left light
    s.ellipse(cx - r * 0.42, cy - r * 0.45, r * 0.26, r * 0.1, INK_SHEEN, 0.55,
              extra=f'transform="rotate(-38 {f(cx - r * 0.42)} {f(cy - r * 0.45)})"')
    s.circle(cx - r * 0.15, cy - r * 0.62, 3.2, "#FFFFFF", 0.35)
    return s.text()


def ink_drop():
    s = Canvas("ink_drop", 64, 64)
    s.path("M32 6 C40 20 52 30 52 40 C52 52 43 58 32 58 C21 58 12 52 12 40 C12 30 24 20 32 6Z", INK)
    s.ellipse(24, 38, 5, 9, INK_SHEEN, 0.6, extra='transform="rotate(20 24 38)"')
    s.circle(23, 32, 2.2, "#FFFFFF", 0.45)
    return s.text()


def crash_star():
    """A hot little burst for a contact point; the game spins and fades it."""
    s = Canvas("crash_star", 64, 64)
    s.circle(32, 32, 30, "#FFB500", 0.18)
    s.poly(star_pts(32, 32, 30, 12, 8, -90), "#FF7A1A")
    s.poly(star_pts(32, 32, 23, 9, 8, -67.5), "#FFD23F")
    s.poly(star_pts(32, 32, 14, 6, 4, -45), "#FFF6C8")
    s.circle(32, 32, 5, "#FFFFFF")
    return s.text()


def crash_spark():
    """A streak; the game points it along the particle's motion (drawn pointing up)."""
    s = Canvas("crash_spark", 32, 64)
    s.path("M16 2 C20 14 21 40 16 62 C11 40 12 14 16 2Z", "#FF9A2E", 0.9)
    s.path("M16 6 C18 16 18.5 36 16 52 C13.5 36 14 16 16 6Z", "#FFF3B0")
    return s.text()


def crash_debris(variant):
    """Chips of paint and glass from the vehicle and the road."""
    rng = rng_for(f"debris{variant}")
    s = Canvas(f"crash_debris_{variant}", 64, 64)
    col, lit, dark = (("#C7CBD2", "#EEF1F5", "#8F949C"), ("#6D93BD", "#BFE3FF", "#39587E"),
                      ("#FF4F4F", "#FF9A8A", "#B22A2A"))[variant]
    pts = []
    n = 5 + variant
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.3, 0.3)
        rr = rng.uniform(14, 26)
        pts.append((32 + math.cos(a) * rr, 32 + math.sin(a) * rr * 0.8))
    s.poly([(x + 3, y + 4) for x, y in pts], "#1C1F26", 0.25)
    s.poly(pts, dark)
    s.poly([(32 + (x - 32) * 0.86 - 1.5, 32 + (y - 32) * 0.86 - 1.5) for x, y in pts], col)
    s.poly([pts[-1], pts[0], (32 - 3, 32 - 3)], lit, 0.8)
    return s.text()


def coin_sparkle():
    s = Canvas("coin_sparkle", 64, 64)
    s.circle(32, 32, 18, "#FFE9A0", 0.25)
    s.path(sparkle_d(32, 32, 30, 0.18), "#FFD23F")
    s.path(sparkle_d(32, 32, 22, 0.16), "#FFFBE6")
    s.path(sparkle_d(32, 32, 14, 0.2), "#FFFFFF", extra='transform="rotate(45 32 32)"')
    return s.text()


def files():
    out = {f"squid/particles/ink_{i}.svg": ink(i) for i in range(3)}
    out["squid/particles/ink_drop.svg"] = ink_drop()
    out["squid/particles/crash_star.svg"] = crash_star()
    out["squid/particles/crash_spark.svg"] = crash_spark()
    for i in range(3):
        out[f"squid/particles/crash_debris_{i}.svg"] = crash_debris(i)
    out["squid/particles/coin_sparkle.svg"] = coin_sparkle()
    return out
