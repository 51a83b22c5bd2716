"""Pedestrians seen from straight above, walking right: a four-frame loop per person
(stride forward, passing, stride back, passing)."""
import math

from draw import SHADOW, Pic, dark, lit

SIZE = 64  # drawn on a 64 px grid, scaled up to the 96 px (1.2 units) sprite
SCALE = 1.5
FRAMES = 4
C = SIZE / 2
SKIN = ("#E0B48F", "#F1C7A5", "#B9825C", "#8A5A3C")

# name: top colour, trousers/shoes, hair, skin, extra
PEOPLE = {
    "suit": ("#3A4150", "#22252B", "#4A3222", SKIN[0], "case"),
    "hoodie": ("#D8453B", "#2E3A55", "#1E1A18", SKIN[2], "hood"),
    "summer": ("#4FB3D9", "#F4F2EE", "#E8C46A", SKIN[1], "bun"),
    "jogger": ("#2FB38A", "#2A2D33", "#2A1E16", SKIN[3], "cap"),
    "wanderer": ("#8A6A46", "#4A3526", "#3A2A1E", SKIN[2], "hat"),
    "local": ("#ECEAF6", "#B7A6F0", "#3FF3FF", "#C9B8FF", "visor"),
    "umbrella": ("#5B7FB8", "#22252B", "#4A3222", SKIN[0], "umbrella"),
}


def person(name, frame):
    top, legs, hair, skin, extra = PEOPLE[name]
    s = Pic(f"person_{name}_{frame}", SIZE * SCALE, SIZE * SCALE)
    s.group(f"scale({SCALE})")
    stride = math.cos(2 * math.pi * frame / FRAMES)
    step = 9 * stride
    swing = -7 * stride
    cx, cy = C - 2, C
    s.ellipse(cx + 1, cy + 5, 13, 17, SHADOW, 0.25)
    # shoes step out in front of and behind the body
    for side, k in ((-1, 1), (1, -1)):
        s.ellipse(cx + k * step, cy + side * 6, 7, 4.2, legs)
        s.ellipse(cx + k * step + 1.5, cy + side * 6 - 1, 3.5, 1.8, lit(legs, 0.3), 0.8)
    # arms swing against the legs
    for side, k in ((-1, 1), (1, -1)):
        ax = cx + k * swing
        if extra == "case" and side > 0:
            ax = cx - 1
            s.rect(ax - 7, cy + 18, 14, 7, "#6B4A2E", rx=1.5)
            s.rect(ax - 7, cy + 18, 14, 2, "#8C6642", rx=1)
        s.ellipse(ax, cy + side * 13, 6.5, 4.2, dark(top, 0.15))
        s.circle(ax + 5 * (1 if k * swing >= 0 else -1) * (abs(swing) > 1), cy + side * 14, 2.8, skin)
    if extra == "umbrella":
        # only the canopy shows; it sways with the steps
        s.group(f"rotate({6 * stride:.1f} {cx + 2} {cy})")
        umbrella(s, cx + 2, cy)
        s.end()
        s.end()
        return s
    # torso: shoulders wide across the walk
    w = 16 if extra == "hat" else 15
    shade = s.lin(0, cy - w, 0, cy + w, [(0, lit(top, 0.3), 1), (0.5, top, 1), (1, dark(top, 0.25), 1)])
    s.ellipse(cx, cy, 9, w, shade)
    if extra == "hood":
        s.ellipse(cx - 7, cy, 6, 9, dark(top, 0.2))
    # head: the face shows a little at the front
    s.circle(cx + 2.5, cy, 7.5, skin)
    if extra == "hat":
        s.circle(cx + 1, cy + 3, 14, SHADOW, 0.25)
        s.circle(cx, cy, 14, "#D9B872")
        s.circle(cx, cy, 14, None, 0.8, "#B89550", 1.5)
        s.circle(cx, cy, 8, "#C9A560")
        s.circle(cx, cy, 8, None, 0.9, "#8C3B22", 2)
        s.ellipse(cx - 3, cy - 4, 5, 3, "#F0D69A", 0.6)
        s.end()
        return s
    if extra == "visor":
        s.circle(cx, cy, 12, hair, 0.18)
        s.circle(cx - 0.5, cy, 8, "#F4F2FB")
        s.path(f"M{cx + 3} {cy - 6.5} A8 8 0 0 1 {cx + 3} {cy + 6.5}", None, None, hair, 3.5,
               'stroke-linecap="round"')
        s.circle(cx - 3, cy - 3, 2, "#FFFFFF", 0.8)
        s.end()
        return s
    s.circle(cx - 0.5, cy, 7.5, hair)
    s.circle(cx - 2, cy - 2.5, 3, lit(hair, 0.3), 0.6)
    if extra == "bun":
        s.circle(cx - 7, cy, 3.5, dark(hair, 0.1))
    if extra == "cap":
        cap = "#2B4C8C"
        s.path(f"M{cx + 3} {cy - 6.5} Q{cx + 14} {cy} {cx + 3} {cy + 6.5}Z", dark(cap, 0.25))
        s.circle(cx - 0.5, cy, 7.4, cap)
        s.path(f"M{cx - 7.5} {cy} H{cx + 6.5} M{cx - 0.5} {cy - 7} V{cy + 7}", None, 0.5, lit(cap, 0.35), 1)
        s.circle(cx - 2.5, cy - 3, 2.5, lit(cap, 0.4), 0.7)
    if extra == "hood":
        s.path(f"M{cx - 3} {cy - 7} A7.5 7.5 0 0 0 {cx - 3} {cy + 7}", None, None, dark(top, 0.1), 3)
    s.end()
    return s


def umbrella(s, cx, cy, r=22):
    s.circle(cx + 1, cy + 5, r, SHADOW, 0.25)
    for i in range(8):
        a0, a1 = i * math.pi / 4, (i + 1) * math.pi / 4
        c = "#E8303A" if i % 2 == 0 else "#F4F2EE"
        shade = 0.0 if math.sin((a0 + a1) / 2) < 0 else 0.12
        s.path(f"M{cx} {cy} L{cx + r * math.cos(a0):.1f} {cy + r * math.sin(a0):.1f} "
               f"L{cx + r * math.cos(a1):.1f} {cy + r * math.sin(a1):.1f}Z", dark(c, shade))
    s.circle(cx, cy, 2.5, "#3A3C42")


def vehicles():
    return {f"person_{n}_{i}": person(n, i) for n in PEOPLE for i in range(FRAMES)}
