"""Preview only: contact sheets of the sprites and a mock of the in-run screen, written to
/tmp/art-preview/ (needs rsvg-convert and ImageMagick).
Usage: preview.py [squid] [particles] [ui] [comic] [hud] [all]"""
import glob
import os
import subprocess
import sys

ART = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")) + "/"
OUT = "/tmp/art-preview/"
CACHE = OUT + "png/"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
os.makedirs(CACHE, exist_ok=True)


def png(path, w, h=None):
    """Rasterize assets/art/<path> at w x h (h defaults to keeping the aspect)."""
    tag = f"{w}x{h}" if h else f"{w}"
    out = CACHE + path.replace("/", "_").replace(".svg", f"_{tag}.png")
    src = ART + path
    if not os.path.exists(out) or os.path.getmtime(out) < os.path.getmtime(src):
        cmd = ["rsvg-convert", "-w", str(w)] + (["-h", str(h)] if h else []) + ["-o", out, src]
        subprocess.run(cmd, check=True)
    return out


def rel(paths):
    return sorted(p[len(ART):] for p in paths)


def sheet(name, paths, size=160, cols=8, bg="#2A2F3A"):
    cmd = ["montage"]
    for p in paths:
        cmd += ["-label", os.path.basename(p)[:-4], png(p[len(ART):] if p.startswith(ART) else p, size)]
    cmd += ["-tile", f"{cols}x", "-geometry", f"{size}x{size}>+6+6", "-pointsize", "11", "-font", FONT,
            "-background", bg, "-fill", "white", OUT + name]
    subprocess.run(cmd, check=True)
    print("wrote", OUT + name)


def stack(layers, size, bg, out):
    """Layers (path, scale, dx, dy) centred on a square of size px over a background tile."""
    cmd = ["convert", "-size", f"{size}x{size}", f"xc:{bg}"] if bg.startswith("#") else \
        ["convert", png(bg, size)]
    for p, sc, dx, dy in layers:
        w = int(size * sc)
        cmd += [png(p, w), "-geometry", f"+{(size - w) // 2 + dx}+{(size - w) // 2 + dy}", "-composite"]
    cmd.append(out)
    subprocess.run(cmd, check=True)
    return out


def squid_sheet():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from squid import SKINS
    tiles = ["tiles/city/road_middle.svg", "tiles/common/sea_0.svg", "tiles/dirt/land_middle.svg", "tiles/alien/land_middle.svg"]
    cells = []
    for i, skin in enumerate(SKINS):
        for state in ("default", "moving", "open"):
            cells.append(stack([(f"squid/full/{skin}.svg", 1.0, 0, 0)] if False else
                               [(f"squid/body/{skin}.svg", 0.66, 0, 0), (f"squid/eye_{state}.svg", 0.66, 0, 0)],
                               256, tiles[i % len(tiles)], CACHE + f"cell_{skin}_{state}.png"))
        cells.append(stack([(f"squid/body/{skin}.svg", 0.66, 0, 0), ("squid/eye_default.svg", 0.66, 0, 0),
                            ("squid/shield_0.svg", 1.0, 0, 0)], 256, tiles[i % len(tiles)], CACHE + f"cell_{skin}_sh.png"))
    cmd = ["montage"] + cells + ["-tile", "8x", "-geometry", "200x200+2+2", "-background", "#202020",
                                 OUT + "squid_on_roads.png"]
    subprocess.run(cmd, check=True)
    print("wrote", OUT + "squid_on_roads.png")
    sheet("squid_full.png", [ART + p for p in rel(glob.glob(ART + "squid/full/*.svg"))], 200, 9)
    sheet("squid_parts.png", [ART + p for p in rel(glob.glob(ART + "squid/*.svg"))], 200, 8)
    sheet("skin_icons.png", [ART + p for p in rel(glob.glob(ART + "ui/skins/*.svg"))], 200, 9)


def fixpaths(ps):
    return [p[len(ART):] if p.startswith(ART) else p for p in ps]


def folder_sheet(name, pattern, size=160, cols=8, bg="#2A2F3A"):
    paths = [ART + p for p in rel(glob.glob(ART + pattern))]
    sheet(name, paths, size, cols, bg)


def particle_sheet():
    folder_sheet("particles_dark.png", "squid/particles/*.svg", 128, 10)
    folder_sheet("particles_light.png", "squid/particles/*.svg", 128, 10, "#B4B8BF")


def ui_sheet():
    folder_sheet("ui_buttons.png", "ui/buttons/*.svg", 128, 12)
    small = [p for p in rel(glob.glob(ART + "ui/*.svg"))]
    wide = [p for p in small if any(k in p for k in ("track", "fill", "frame", "button_", "header", "best_line"))]
    square = [p for p in small if p not in wide and "loading_bg" not in p and "logo" not in p]
    sheet("ui_icons.png", [ART + p for p in square], 128, 10)
    cmd = ["montage"]
    for p in wide:
        cmd += ["-label", os.path.basename(p)[:-4], png(p, 512)]
    cmd += ["-tile", "3x", "-geometry", "512x200>+8+8", "-pointsize", "12", "-font", FONT, "-background",
            "#2A2F3A", "-fill", "white", OUT + "ui_wide.png"]
    subprocess.run(cmd, check=True)
    print("wrote", OUT + "ui_wide.png")


if __name__ == "__main__":
    what = sys.argv[1:] or ["all"]
    if "squid" in what or "all" in what:
        squid_sheet()
    if "particles" in what or "all" in what:
        particle_sheet()
    if "ui" in what or "all" in what:
        ui_sheet()
