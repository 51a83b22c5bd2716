"""Writes every traffic SVG under assets/art/vehicles/.

Usage: python3 assets/art/source/vehicles/make_vehicles.py   (from anywhere; needs only Python 3)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, HERE)

import alien  # noqa: E402
import city  # noqa: E402
import dirt  # noqa: E402
import people  # noqa: E402
import powerups  # noqa: E402
import patrol  # noqa: E402

FOLDERS = {"city": city, "dirt": dirt, "alien": alien, "powerups": powerups, "patrol": patrol, "people": people}


def main():
    for folder, mod in FOLDERS.items():
        d = os.path.join(ROOT, "assets", "art", "vehicles", folder)
        os.makedirs(d, exist_ok=True)
        made = mod.vehicles()
        # drop pictures of designs that no longer exist
        for fn in os.listdir(d):
            if fn.endswith(".svg") and fn[:-4] not in made:
                os.remove(os.path.join(d, fn))
        for name, pic in made.items():
            text = pic.text()
            with open(os.path.join(d, name + ".svg"), "w") as fh:
                fh.write(text)
            w, h = pic.units
            kb = len(text) / 1024
            flag = "  <-- large" if kb > 20 else ""
            print(f"vehicles/{folder}/{name}.svg  {w:g} x {h:g} units  {kb:.1f} KB{flag}")


if __name__ == "__main__":
    main()
