"""Writes the squid, particle, interface and comic SVGs under assets/art/.

Usage: python3 assets/art/source/sprites/make_sprites.py   (from anywhere; needs only Python 3)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import canvas  # noqa: E402,F401  (puts the tile helpers on the path)
import particles  # noqa: E402
import squid  # noqa: E402

MODULES = [squid, particles]


def main():
    total = 0
    for mod in MODULES:
        for rel, text in mod.files().items():
            path = os.path.join(ART, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as fh:
                fh.write(text)
            total += 1
            if len(text) > 20000:
                print(f"note: {rel} is {len(text) // 1024} KB")
    print(f"wrote {total} files")


if __name__ == "__main__":
    main()
