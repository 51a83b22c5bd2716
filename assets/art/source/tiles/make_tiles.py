"""Writes every tile SVG under assets/art/tiles/ and the table in src/content/TileArt.cpp.

Usage: python3 assets/art/source/tiles/make_tiles.py   (from anywhere; needs only Python 3)
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, HERE)

import alien  # noqa: E402
import city  # noqa: E402
import common  # noqa: E402
import dirt  # noqa: E402
import squids  # noqa: E402
from manifest import FIELDS  # noqa: E402

FOLDERS = {"city": city, "dirt": dirt, "alien": alien, "common": common, "squids": squids}
HELPERS = {"city": "City", "dirt": "Dirt", "alien": "Alien", "common": "Common"}
# why a list is read by position, for whoever edits the table next
COMMENTS = {
    "transitionTiles": "only the first entry is ever drawn",
    "bridgeStartEnd": "read by position: 0 is the landing below the water, 1 the landing above it",
    "buildingTiles": "read by position: 0 plain roofline; 2 and 1 the left and right halves of the tower top; "
                     "3 spare; 5 and 4 the tower's lower floors, left and right",
    "transitionStartEnd": "read by position: 0 closes the band's upper side, 1 its lower side",
}


def write_svgs():
    written = set()
    for folder, mod in FOLDERS.items():
        d = os.path.join(ROOT, "assets", "art", "tiles", folder)
        os.makedirs(d, exist_ok=True)
        for name, text in mod.tiles().items():
            with open(os.path.join(d, name + ".svg"), "w") as fh:
                fh.write(text)
            written.add(f"tiles/{folder}/{name}.svg")
    return written


def ref(path):
    _, folder, fn = path.split("/")
    return f'{HELPERS[folder]}("{fn[:-4]}")'


def table_rows():
    out = []
    for fl in FIELDS:
        name, kind, data = fl[0], fl[1], fl[2]
        if name in COMMENTS:
            out.append(f"      // {COMMENTS[name]}")
        if kind == "single":
            out.append(f'      Single("{name}", {ref(data[0][0])}),')
        elif kind in ("weighted", "list"):
            items = ", ".join(f"{{{ref(p)}, {w if kind == 'weighted' else 1}}}" for p, w in data)
            out.append(f'      Weighted("{name}", {{{items}}}),')
        elif kind == "anim":
            stem = data[0][0].rsplit("_", 1)[0]
            out.append(f'      Animated("{name}", {{Frames("{stem}", {len(data[0])})}}, {fl[3]}f),')
        else:
            out.append(f'      Animated("{name}", SavedSquidFrames(), {fl[3]}f),')
    return "\n".join(out) + "\n"


CPP_HEAD = '''// The world's tile art: which SVG files stand behind every tile field of the TileManager, with the
// weights that keep the ground from repeating. Files live under assets/art/tiles/; the style guide
// is assets/art/README.md. Written by assets/art/source/tiles/make_tiles.py.
#include "content/TileArt.h"

#include <utility>

#include "progression/Skins.h"

namespace content {
namespace {

constexpr int kSavedSquidFrames = %FRAMES%;

std::string Tile(const char* folder, const char* name) {
  return std::string("tiles/") + folder + "/" + name + ".svg";
}
std::string City(const char* name) { return Tile("city", name); }
std::string Dirt(const char* name) { return Tile("dirt", name); }
std::string Alien(const char* name) { return Tile("alien", name); }
std::string Common(const char* name) { return Tile("common", name); }

// "tiles/common/sea" with 4 frames gives tiles/common/sea_0.svg .. sea_3.svg.
std::vector<std::string> Frames(const std::string& stem, int count) {
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i) frames.push_back(stem + "_" + std::to_string(i) + ".svg");
  return frames;
}

std::vector<std::vector<std::string>> SavedSquidFrames() {
  std::vector<std::vector<std::string>> tiles;
  // In catalogue order; a saved squid's tile is found by its file name containing the skin.
  for (const auto& skin : upgrade_catalogue::kSkins)
    tiles.push_back(Frames("tiles/squids/sea_" + std::string(skin.id), kSavedSquidFrames));
  return tiles;
}

TileArtField Single(const char* field, std::string file) {
  return TileArtField{field, {TileArtVariant{std::move(file), 1}}, {}, 0};
}

// Plain lists use the same shape; their weights stay at 1 and are never read.
TileArtField Weighted(const char* field, std::vector<TileArtVariant> variants) {
  return TileArtField{field, std::move(variants), {}, 0};
}

TileArtField Animated(const char* field, std::vector<std::vector<std::string>> animations,
                      float framesPerSecond) {
  return TileArtField{field, {}, std::move(animations), framesPerSecond};
}

std::vector<TileArtField> Build() {
  return {
'''

CPP_TAIL = '''  };
}

}  // namespace

const std::vector<TileArtField>& TileArtSet() {
  static const std::vector<TileArtField> set = Build();
  return set;
}

const TileArtField* FindTileArt(const std::string& field) {
  for (const TileArtField& entry : TileArtSet())
    if (entry.field == field) return &entry;
  return nullptr;
}

}  // namespace content
'''


def write_table():
    path = os.path.join(ROOT, "src", "content", "TileArt.cpp")
    with open(path, "w") as fh:
        fh.write(CPP_HEAD.replace("%FRAMES%", str(squids.FRAMES)) + table_rows() + CPP_TAIL)
    subprocess.run(["clang-format", "-i", path], cwd=ROOT, check=False)


def main():
    written = write_svgs()
    listed = set()
    for fl in FIELDS:
        if fl[1] in ("anim", "anims"):
            for frames in fl[2]:
                listed.update(frames)
        else:
            listed.update(p for p, _ in fl[2])
    for p in sorted(listed - written):
        print("listed but not drawn:", p)
    for p in sorted(written - listed):
        print("drawn but not listed:", p)
    write_table()
    print(f"{len(written)} tiles")


if __name__ == "__main__":
    main()
