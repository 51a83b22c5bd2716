"""Writes the squid, particle, interface and comic SVGs under assets/art/.

Usage: python3 assets/art/source/sprites/make_sprites.py   (from anywhere; needs only Python 3)
"""
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import canvas  # noqa: E402,F401  (puts the tile helpers on the path)
import comic  # noqa: E402
import logo  # noqa: E402
import particles  # noqa: E402
import shop  # noqa: E402
import squid  # noqa: E402
import ui  # noqa: E402

MODULES = [squid, particles, ui, shop, logo, comic]


FORBIDDEN = ("text", "image", "filter", "use", "foreignObject", "script")


def check(rel, text):
    """Well-formed, and only the elements the style guide allows."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        raise SystemExit(f"{rel}: {e}")
    for el in root.iter():
        tag = el.tag.split("}")[-1]
        if tag in FORBIDDEN:
            raise SystemExit(f"{rel}: <{tag}> is not allowed in the art")
        for k, v in el.attrib.items():
            if "href" in k or (k == "filter"):
                raise SystemExit(f"{rel}: attribute {k} is not allowed in the art")


def main():
    total = 0
    for mod in MODULES:
        for rel, text in mod.files().items():
            check(rel, text)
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
