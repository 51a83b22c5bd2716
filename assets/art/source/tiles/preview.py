"""Preview only: lays tiles out like the game does and writes contact sheets to /tmp/art-preview/
(needs rsvg-convert and ImageMagick). Usage: preview.py [city] [dirt] [alien] [water] [sea] [all]"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from manifest import FIELDS, entries  # noqa: E402

ART = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")) + "/"
OUT = "/tmp/art-preview/"
CACHE = OUT + "png/"
os.makedirs(CACHE, exist_ok=True)
rng = random.Random(7)


def png(path, size):
    out = CACHE + path.replace("/", "_").replace(".svg", f"_{size}.png")
    src = ART + path
    if not os.path.exists(out) or os.path.getmtime(out) < os.path.getmtime(src):
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, src], check=True)
    return out


def W(field, frame=0):
    fl = entries(field)
    if fl[1] in ("anim", "anims"):
        return fl[2][0][frame]
    items = fl[2]
    return rng.choices([p for p, _ in items], weights=[wt for _, wt in items])[0]


def E(field, i):
    return entries(field)[2][i][0]


class Strip:
    def __init__(self, kind, border=False, beach=False):
        self.kind, self.border, self.beach = kind, border, beach

    def land(self):
        return self.kind == "land"


def pick(fn_theme, name):
    return {"dirt": "dirt_" + name, "alien": "alien_" + name}.get(fn_theme)


def land_tile(theme, below, above):
    bl, al = below, above
    if bl and al:
        return {"dirt": W("dirt_landMiddle"), "alien": W("alien_landMiddle")}.get(theme, E("land_middle", 0))
    if bl:
        return {"dirt": W("dirt_landTop"), "alien": W("alien_landTop")}.get(theme) or W("landTop")
    if al:
        return {"dirt": W("dirt_landBottom"), "alien": W("alien_landBottom")}.get(theme) or W("landBottom")
    return {"dirt": W("dirt_landSingle"), "alien": W("alien_landSingle")}.get(theme) or W("landSingle")


def ground(strips, s, x, theme):
    st, b, a = strips[s], strips[s - 1] if s > 0 else None, strips[s + 1]
    if st.kind == "land":
        return land_tile(theme, b is not None and b.land(), a.land())
    if st.kind == "road":
        if theme == "dirt":
            return E("dirt_middle", 0)
        br, ar = b is not None and b.kind == "road", a.kind == "road"
        odd = abs(x % 2) == 1 if x >= 0 else abs(x) % 2 == 1
        alien = theme == "alien"
        if br and ar:
            return (W("alien_roadMiddle") if alien else W("roadMiddleLines")) if (odd or alien) else E("road_middle", 0)
        if br:
            if odd and not alien:
                return E("road_top_line", 0)
            return W("alien_roadTop") if alien else W("roadTop")
        if ar:
            return (W("alien_roadBottom") if alien else W("roadBottomLine")) if (odd or alien) else E("road_bottom", 0)
        return E("alien_road", 0) if alien else W("roadSingle")
    if st.kind == "checkpoint":
        return {"dirt": E("dirt_checkpointTile", 0), "alien": E("alien_checkpointTile", 0)}.get(theme, E("checkpointTile", 0))
    if st.kind == "transition":
        bl = b is not None and b.kind in ("land", "transition")
        al = a.kind in ("land", "transition")
        return land_tile(theme, bl, al)
    if st.kind == "blocker":
        m = int(x - 5 * int(x / 5))  # remainder with the sign of x
        if a.kind == "blocker":
            if m in (3, -4):
                return E("buildingTiles", 5)
            if m in (4, -3):
                return E("buildingTiles", 4)
            return W("buildingMiddles")
        if m in (3, -4):
            return E("buildingTiles", 2)
        if m in (4, -3):
            return E("buildingTiles", 1)
        return E("buildingTiles", 0)
    return E("road_middle", 0)


def overlay(strips, s, theme, frame):
    st, b, a = strips[s], strips[s - 1], strips[s + 1]
    if st.kind == "land" and st.border:
        bb = b.kind == "land" and b.border
        if st.beach:
            if bb:
                return E("beachMiddle", 0) if (a.border or a.kind == "transition") else W("beachSea", frame)
            return E("beachMiddle", 0) if b.kind == "transition" else E("beachBorder", 0)
        if bb:
            return E("transitionTiles", 0) if (a.border or a.kind == "transition") else E("transitionStartEnd", 0)
        return E("transitionTiles", 0) if b.kind == "transition" else E("transitionStartEnd", 1)
    if st.kind == "checkpoint":
        return {"dirt": W("dirt_checkpointOver"), "alien": W("alien_checkpointOver")}.get(theme) or W("checkpointOver")
    if st.kind == "transition":
        return W("waterTiles")
    if st.kind == "sea":
        return W("seaAnimated", frame)
    return None


def compose(name, strips, themes, cols, size=128, frame=0, squids=()):
    """strips: list bottom-up plus one look-ahead strip at the end (not drawn)."""
    n = len(strips) - 1
    wpx, hpx = len(cols) * size, n * size
    layers = []
    bridge = {}
    for s in range(n):
        y = (n - 1 - s) * size
        theme = themes[s]
        for ci, x in enumerate(cols):
            layers.append((png(ground(strips, s, x, theme), size), ci * size, y))
            ov = overlay(strips, s, theme, frame)
            if ov:
                layers.append((png(ov, size), ci * size, y))
        if strips[s].kind == "transition":
            bridge[s] = W("bridgeTiles")
            if strips[s - 1].kind != "transition":
                bridge[s - 1] = E("bridgeStartEnd", 0)
            if strips[s + 1].kind != "transition":
                bridge[s + 1] = E("bridgeStartEnd", 1)
    c0 = cols.index(0) if 0 in cols else None
    if c0 is not None:
        for s, p in bridge.items():
            if 0 <= s < n:
                layers.append((png(p, size), c0 * size, (n - 1 - s) * size))
    for s, ci, path in squids:
        layers.append((png(path, size), ci * size, (n - 1 - s) * size))
    cmd = ["convert", "-size", f"{wpx}x{hpx}", "xc:#000000"]
    for p, x, y in layers:
        cmd += [p, "-geometry", f"+{x}+{y}", "-composite"]
    cmd.append(OUT + name)
    subprocess.run(cmd, check=True)
    print("wrote", OUT + name)


def run(kinds):
    """'R' road, 'L' land, 'C' checkpoint, 'B' blocker, 'T' transition, 'b' border, 'h' beach, 'S' sea."""
    m = {"R": ("road",), "L": ("land",), "C": ("checkpoint",), "B": ("blocker",),
         "T": ("transition",), "b": ("land", True), "h": ("land", True, True), "S": ("sea",)}
    return [Strip(*m[k]) for k in kinds]


def sheet_all(size=160):
    """Every file, labelled."""
    files = []
    for fl in FIELDS:
        if fl[1] in ("anim", "anims"):
            for a in fl[2]:
                files += a
        else:
            files += [p for p, _ in fl[2]]
    seen = []
    for p in files:
        if p not in seen:
            seen.append(p)
    by = {}
    for p in seen:
        by.setdefault(p.split("/")[1], []).append(p)
    for folder, ps in by.items():
        cmd = ["montage"]
        for p in ps:
            cmd += ["-label", os.path.basename(p)[:-4], png(p, size)]
        cmd += ["-tile", "8x", "-geometry", f"{size}x{size}+4+4", "-pointsize", "11", "-font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                "-background", "#202020", "-fill", "white", OUT + f"all_{folder}.png"]
        subprocess.run(cmd, check=True)
        print("wrote", OUT + f"all_{folder}.png")


if __name__ == "__main__":
    what = sys.argv[1:] or ["city"]
    cols = list(range(-2, 6))
    if "city" in what:
        k = "BBBB" + "LRRRLLRCLRRLLRL" + "L"
        compose("mock_city.png", run(k), ["city"] * len(k), cols)
    if "dirt" in what:
        k = "LLRRRLRLLLCRRLRRRRL" + "L"
        compose("mock_dirt.png", run(k), ["dirt"] * len(k), cols)
    if "alien" in what:
        k = "LLRRRLRLLLCRRLRRRRL" + "L"
        compose("mock_alien.png", run(k), ["alien"] * len(k), cols)
    if "water" in what:
        k = "RLC" + "bbbbbbb" + "TTTTT" + "bbbbbbb" + "CLR" + "L"
        th = ["city"] * 15 + ["dirt"] * 11
        compose("mock_water.png", run(k), th, cols)
    if "sea" in what:
        k = "RLC" + "hhhhhhh" + "SSSSSSS" + "S"
        th = ["alien"] * len(k)
        from manifest import SKINS
        sq = [(10 + i // 3 * 2, 1 + (i % 3) * 2, f"tiles/squids/sea_{sk}_0.svg") for i, sk in enumerate(SKINS[:6])]
        sq = [(10, 1, "tiles/squids/sea_topdownSquid_0.svg"), (12, 4, "tiles/squids/sea_squidSkin3_0.svg"),
              (14, 2, "tiles/squids/sea_squidSkin6_0.svg"), (16, 5, "tiles/squids/sea_squidSkin7_0.svg")]
        compose("mock_sea.png", run(k), th, cols, squids=sq)
    if "all" in what:
        sheet_all()
