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


def comic_sheet():
    cmd = ["montage"]
    for i in range(1, 6):
        cmd += ["-label", f"comic_{i}", png(f"comic/comic_{i}.svg", 360)]
    cmd += ["-label", "loading_bg", png("ui/loading_bg.svg", 360)]
    cmd += ["-tile", "6x", "-geometry", "360x640+6+6", "-pointsize", "12", "-font", FONT, "-background", "#202020",
            "-fill", "white", OUT + "comic.png"]
    subprocess.run(cmd, check=True)
    print("wrote", OUT + "comic.png")


# ---- mocks of whole screens at the reference 1080 x 1920 (100 px per world unit) -----------

UNIT = 100


def tinted(path, w, h, colour):
    """A white-shaded sprite multiplied by a colour, the way the game tints it."""
    out = CACHE + os.path.basename(path)[:-4] + f"_{w}x{h}_{colour[1:]}.png"
    subprocess.run(["convert", png(path, w, h), "-channel", "RGB", "+level-colors", f"black,{colour}", out],
                   check=True)
    return out


def nine(path, w, h, border, size, scale=2):
    """9-slice: the art is size x size with a uniform border; corners stay, edges and middle stretch."""
    src = png(path, size * scale)
    b = border * scale
    m = size * scale - 2 * b
    out = CACHE + os.path.basename(path)[:-4] + f"_nine_{w}x{h}.png"
    bw, bh = b // scale * 1, b // scale * 1
    tw, th = w - 2 * bw, h - 2 * bh
    parts = [  # (crop x, y, w, h) -> (dest x, y, w, h)
        ((0, 0, b, b), (0, 0, bw, bh)), ((b, 0, m, b), (bw, 0, tw, bh)), ((b + m, 0, b, b), (bw + tw, 0, bw, bh)),
        ((0, b, b, m), (0, bh, bw, th)), ((b, b, m, m), (bw, bh, tw, th)), ((b + m, b, b, m), (bw + tw, bh, bw, th)),
        ((0, b + m, b, b), (0, bh + th, bw, bh)), ((b, b + m, m, b), (bw, bh + th, tw, bh)),
        ((b + m, b + m, b, b), (bw + tw, bh + th, bw, bh))]
    cmd = ["convert", "-size", f"{w}x{h}", "xc:none"]
    for (cx, cy, cw, ch), (dx, dy, dw, dh) in parts:
        cmd += ["(", src, "-crop", f"{cw}x{ch}+{cx}+{cy}", "+repage", "-resize", f"{dw}x{dh}!", ")", "-geometry",
                f"+{dx}+{dy}", "-composite"]
    cmd.append(out)
    subprocess.run(cmd, check=True)
    return out


def label(text, size, colour="white"):
    out = CACHE + "label_" + "".join(c for c in text if c.isalnum()) + f"_{size}_{colour.strip('#')}.png"
    subprocess.run(["convert", "-background", "none", "-fill", colour, "-font",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "-pointsize", str(size),
                    f"label:{text}", out], check=True)
    return out


class Screen:
    def __init__(self, base):
        self.cmd = ["convert", base]

    def put(self, img, x, y):
        self.cmd += [img, "-geometry", f"+{int(x)}+{int(y)}", "-composite"]

    def dim(self, op):
        self.cmd += ["(", "+clone", "-fill", "#0B0820", "-colorize", "100", "-alpha", "set", "-channel", "A",
                     "-evaluate", "set", f"{op * 100}%", "+channel", ")", "-composite"]

    def save(self, name):
        subprocess.run(self.cmd + [OUT + name], check=True)
        print("wrote", OUT + name)


def world_background(name):
    """A city stretch from the tile preview, 300 px tiles, cut to the portrait screen."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tiles"))
    import preview as tiles_preview
    k = "LRRRLLRCLRRLL" + "L"
    tiles_preview.compose("hud_world.png", tiles_preview.run(k), ["city"] * len(k), [-2, -1, 0, 1, 2], 300)
    out = CACHE + name
    subprocess.run(["convert", OUT + "hud_world.png", "-gravity", "center", "-crop", "1080x1920+0+0", "+repage",
                    out], check=True)
    return out


def squid_at(scr, skin, cx, cy, eye="moving", shield=False):
    """The body and eye at 2 x 2 units; tentacles from the drawn version, lined up under the body."""
    full = png(f"squid/full/{skin}.svg", 269)
    scr.put(full, cx - 134.5, cy - 99)
    scr.put(png(f"squid/body/{skin}.svg", 2 * UNIT), cx - UNIT, cy - UNIT)
    scr.put(png(f"squid/eye_{eye}.svg", 2 * UNIT), cx - UNIT, cy - UNIT)
    if shield:
        scr.put(png("squid/shield_0.svg", 3 * UNIT), cx - 1.5 * UNIT, cy - 1.5 * UNIT)


def hud_mock():
    scr = Screen(world_background("hud_bg.png"))
    # best distance across the world, with its flag and label
    scr.put(png("ui/best_line.svg", 1080, 10), 0, 700)
    scr.put(png("ui/best_flag.svg", 72), 60, 610)
    scr.put(label("BEST 213", 30, "#D6FF00"), 140, 650)
    squid_at(scr, "topdownSquid", 540, 1380)
    squid_at(scr, "squidSkin3", 840, 1000, "default", shield=True)
    # health bar above the squid
    scr.put(png("ui/health_frame.svg", 272, 64), 404, 1200)
    scr.put(png("ui/health_track.svg", 256, 48), 412, 1208)
    scr.put(nine_bar(tinted("ui/health_fill.svg", 256, 48, "#22E03A"), 160, 48), 412, 1208)
    # top strip: coins, distance, pause; then the sector bar with its badges and the skin icon
    scr.put(png("ui/coin.svg", 72), 32, 40)
    scr.put(label("1250", 44), 116, 50)
    scr.put(label("137", 80), 460, 24)
    scr.put(png("ui/buttons/round_pause.svg", 104), 944, 32)
    scr.put(png("ui/sector_frame.svg", 528, 48), 276, 160)
    scr.put(png("ui/sector_track.svg", 512, 32), 284, 168)
    scr.put(nine_bar(tinted("ui/sector_fill.svg", 512, 32, "#A3FEFF"), 210, 32), 284, 168)
    scr.put(png("ui/sector_city.svg", 88), 200, 140)
    scr.put(png("ui/sector_wastes.svg", 88), 792, 140)
    scr.put(png("ui/skins/icon_topdownSquid.svg", 72), 284 + 210 - 36, 148)
    scr.put(png("squid/particles/crash_star.svg", 80), 760, 1330)
    scr.put(png("squid/particles/crash_debris_1.svg", 40), 840, 1300)
    scr.put(png("squid/particles/coin_sparkle.svg", 48), 60, 30)
    scr.save("mock_hud.png")


def nine_bar(img, w, h):
    """Cut a bar's fill to a width the way a 9-slice would (ends kept, middle shortened)."""
    out = img[:-4] + f"_w{w}.png"
    half = h // 2
    src_w = int(subprocess.run(["identify", "-format", "%w", img], capture_output=True, text=True).stdout)
    cmd = ["convert", "-size", f"{w}x{h}", "xc:none",
           "(", img, "-crop", f"{half}x{h}+0+0", "+repage", ")", "-geometry", "+0+0", "-composite",
           "(", img, "-crop", f"{src_w - 2 * half}x{h}+{half}+0", "+repage", "-resize", f"{w - 2 * half}x{h}!", ")",
           "-geometry", f"+{half}+0", "-composite",
           "(", img, "-crop", f"{half}x{h}+{src_w - half}+0", "+repage", ")", "-geometry", f"+{w - half}+0",
           "-composite", out]
    subprocess.run(cmd, check=True)
    return out


def menu_mocks():
    bg = world_background("menu_bg.png")
    # game over
    scr = Screen(bg)
    scr.dim(0.55)
    scr.put(png("squid/particles/ink_1.svg", 300), 390, 1240)
    scr.put(nine("ui/panel.svg", 900, 1060, 48, 192), 90, 420)
    scr.put(png("ui/gameover_header.svg", 1000), 40, 250)
    scr.put(label("GAME OVER", 72), 330, 330)
    scr.put(label("DISTANCE", 34, "#A3FEFF"), 160, 620)
    scr.put(nine("ui/panel_inset.svg", 760, 140, 32, 128), 160, 670)
    scr.put(label("1,284", 70), 200, 700)
    scr.put(label("BEST 1,402", 34, "#D6FF00"), 160, 850)
    scr.put(png("ui/sector_frame.svg", 528, 48), 276, 930)
    scr.put(png("ui/sector_track.svg", 512, 32), 284, 938)
    scr.put(nine_bar(tinted("ui/sector_fill.svg", 512, 32, "#D6FF00"), 330, 32), 284, 938)
    scr.put(png("ui/sector_wastes.svg", 88), 190, 910)
    scr.put(png("ui/sector_utopia.svg", 88), 800, 910)
    scr.put(png("ui/button_primary.svg", 560, 187), 260, 1060)
    scr.put(label("Play", 64, "#2E4A00"), 470, 1100)
    scr.put(png("ui/button_secondary.svg", 420, 140), 330, 1240)
    scr.put(label("Upgrades", 44), 430, 1272)
    for i, b in enumerate(("home", "shop", "restart", "sound_on", "music_off")):
        scr.put(png(f"ui/buttons/round_{b}.svg", 120), 150 + i * 160, 1540)
    scr.save("mock_gameover.png")
    # next run
    scr = Screen(bg)
    scr.dim(0.45)
    scr.put(nine("ui/panel_light.svg", 900, 900, 48, 192), 90, 560)
    scr.put(png("ui/nextrun_header.svg", 1000), 40, 380)
    scr.put(label("You reached the sea!", 56, "#241D4A"), 250, 760)
    scr.put(png("ui/button_primary.svg", 560, 187), 260, 1000)
    scr.put(label("Continue", 60, "#2E4A00"), 410, 1040)
    scr.put(png("ui/buttons/round_close.svg", 120), 480, 1240)
    scr.save("mock_nextrun.png")
    # front end with the logo and the shop grid
    scr = Screen(png("ui/loading_bg.svg", 1080, 1920))
    scr.put(png("ui/logo.svg", 900), 90, 200)
    scr.put(nine("ui/panel.svg", 960, 760, 48, 192), 60, 760)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from squid import SKINS
    for i, skin in enumerate(SKINS):
        scr.put(png(f"ui/skins/icon_{skin}.svg", 240), 110 + (i % 3) * 300, 800 + (i // 3) * 240)
    scr.put(png("ui/button_primary.svg", 560, 187), 260, 1580)
    scr.put(png("ui/hint_hand.svg", 200), 600, 1640)
    scr.put(png("ui/loading_track.svg", 640, 48), 220, 1840)
    scr.put(nine_bar(tinted("ui/loading_fill.svg", 640, 48, "#A3FEFF"), 400, 48), 220, 1840)
    scr.save("mock_frontend.png")


if __name__ == "__main__":
    what = sys.argv[1:] or ["all"]
    if "squid" in what or "all" in what:
        squid_sheet()
    if "particles" in what or "all" in what:
        particle_sheet()
    if "ui" in what or "all" in what:
        ui_sheet()
    if "comic" in what or "all" in what:
        comic_sheet()
    if "hud" in what or "all" in what:
        hud_mock()
        menu_mocks()
