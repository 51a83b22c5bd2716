"""Preview only: puts the traffic on its theme's road tiles at game scale and writes contact sheets
to /tmp/vehicles-preview/ (needs rsvg-convert and ImageMagick).

Usage: preview.py [city] [dirt] [alien] [patrol] [people] [phone]   (default: all)
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.abspath(os.path.join(HERE, "..", "..")) + "/"
OUT = "/tmp/vehicles-preview/"
CACHE = OUT + "png/"
os.makedirs(CACHE, exist_ok=True)
PPU = 256 / 3  # the tiles' own density: one 256 px tile per 3 world units
COLS = 6  # 18 world units of road per row
GAP = 0.9

ROADS = {
    "city": ("tiles/city/land_bottom.svg", ("tiles/city/road_top.svg", "tiles/city/road_top_line.svg"),
             ("tiles/city/road_middle.svg", "tiles/city/road_middle_lines.svg"),
             ("tiles/city/road_bottom.svg", "tiles/city/road_bottom_line.svg"), "tiles/city/land_top.svg"),
    "dirt": ("tiles/dirt/land_bottom.svg", ("tiles/dirt/road.svg",) * 2, ("tiles/dirt/road.svg",) * 2,
             ("tiles/dirt/road.svg",) * 2, "tiles/dirt/land_top.svg"),
    "pavement": ("tiles/city/land_middle.svg",) + (("tiles/city/land_middle.svg",) * 2,) * 3 + (
        "tiles/city/land_middle.svg",),
    "alien": ("tiles/alien/land_bottom.svg", ("tiles/alien/road_top.svg",) * 2,
              ("tiles/alien/road_middle.svg", "tiles/alien/road_middle_traces.svg"),
              ("tiles/alien/road_bottom.svg",) * 2, "tiles/alien/land_top.svg"),
}


def svg_size(path):
    import re
    head = open(ART + path).read(300)
    m = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', head)
    return float(m.group(1)) / 80, float(m.group(2)) / 80


def png(path, w, h, flop=False):
    out = CACHE + path.replace("/", "_").replace(".svg", f"_{w}x{h}{'_m' if flop else ''}.png")
    src = ART + path
    if not os.path.exists(out) or os.path.getmtime(out) < os.path.getmtime(src):
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, src], check=True)
        if flop:
            subprocess.run(["convert", out, "-flop", out], check=True)
    return out


def pack(files, width):
    rows, row, used = [], [], GAP
    for p in files:
        w, _ = svg_size(p)
        if row and used + w + GAP > width:
            rows.append(row)
            row, used = [], GAP
        row.append((p, used))
        used += w + GAP
    if row:
        rows.append(row)
    return rows


def road_sheet(name, theme, files, cols=COLS):
    land_b, top, mid, bot, land_t = ROADS[theme]
    rows = pack(files, cols * 3)
    n = len(rows)
    kinds = [land_b] + [top if i == 0 else bot if i == n - 1 else mid for i in range(n)] + [land_t]
    if n == 1:
        kinds[1] = ("tiles/city/road_single.svg",) * 2 if theme == "city" else (
            "tiles/alien/road_single.svg",) * 2 if theme == "alien" else top
    t = round(3 * PPU)
    cmd = ["convert", "-size", f"{cols * t}x{len(kinds) * t}", "xc:#000000"]
    for r, k in enumerate(kinds):
        for c in range(cols):
            tile = k if isinstance(k, str) else k[c % 2]
            cmd += [png(tile, t, t), "-geometry", f"+{c * t}+{r * t}", "-composite"]
    for i, row in enumerate(rows):
        left = i % 2 == 1  # every other row drives left, mirrored as the game does
        yc = (i + 1) * 3 + 1.5
        for p, x in row:
            w, h = svg_size(p)
            xx = cols * 3 - x - w if left else x
            cmd += [png(p, round(w * PPU), round(h * PPU), left), "-geometry",
                    f"+{round(xx * PPU)}+{round((yc - h / 2) * PPU)}", "-composite"]
    cmd.append(OUT + name)
    subprocess.run(cmd, check=True)
    print("wrote", OUT + name)


def files_in(folder):
    d = ART + "vehicles/" + folder
    if not os.path.isdir(d):
        return []
    return sorted(f"vehicles/{folder}/{fn}" for fn in os.listdir(d) if fn.endswith(".svg"))


def by_kind(files):
    order = ["car", "van", "truck", "lorry"]
    return sorted(files, key=lambda p: (next((i for i, k in enumerate(order) if os.path.basename(p).startswith(k)),
                                             9), p))


def people_sheet():
    """Each walker's frames in a row on the pavement, a car alongside for scale."""
    names = sorted({os.path.basename(p).rsplit("_", 1)[0] for p in files_in("people")})
    t = round(3 * PPU)
    rows = -(-(len(names) * 1.4 + 3) // 3)
    cmd = ["convert", "-size", f"{3 * t}x{int(rows) * t}", "xc:#000000"]
    for r in range(int(rows)):
        for c in range(3):
            cmd += [png("tiles/city/land_middle.svg", t, t), "-geometry", f"+{c * t}+{r * t}", "-composite"]
    for i, n in enumerate(names):
        for fr in range(4):
            p = f"vehicles/people/{n}_{fr}.svg"
            w, h = svg_size(p)
            cmd += [png(p, round(w * PPU), round(h * PPU), fr == 3), "-geometry",
                    f"+{round((0.3 + fr * 1.6) * PPU)}+{round((0.2 + i * 1.4) * PPU)}", "-composite"]
    p = "vehicles/city/car_sedan.svg"
    w, h = svg_size(p)
    cmd += [png(p, round(w * PPU), round(h * PPU)), "-geometry",
            f"+{round(1 * PPU)}+{round((0.4 + len(names) * 1.4) * PPU)}", "-composite", OUT + "people.png"]
    subprocess.run(cmd, check=True)
    print("wrote", OUT + "people.png")


def phone(theme, files, name):
    """The 10.8-unit-wide view shrunk to a small phone's pixels, to judge readability."""
    road_sheet("_tmp.png", theme, files, cols=4)
    subprocess.run(["convert", OUT + "_tmp.png", "-crop", f"{round(10.8 * PPU)}x{round(19.2 * PPU)}+0+0",
                    "-resize", "50%", OUT + name], check=True)
    print("wrote", OUT + name)


if __name__ == "__main__":
    what = sys.argv[1:] or ["city", "dirt", "alien", "patrol", "people", "phone"]
    for th in ("city", "dirt", "alien"):
        if th in what:
            road_sheet(f"{th}.png", th, by_kind(files_in(th)))
    if "patrol" in what:
        sp = files_in("powerups") + files_in("patrol")
        for th in ("city", "dirt", "alien"):
            road_sheet(f"patrol_{th}.png", th, sp)
    if "people" in what and os.path.isdir(ART + "vehicles/people"):
        people_sheet()
    if "phone" in what:
        for th in ("city", "dirt", "alien"):
            mix = by_kind(files_in(th))
            if os.path.isdir(ART + "vehicles/powerups"):
                mix = mix[:4] + files_in("powerups")[:2] + mix[4:]
            phone(th, mix, f"phone_{th}.png")
