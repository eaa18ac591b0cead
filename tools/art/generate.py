#!/usr/bin/python3
"""Regenerate Glimmer's art: every picture, font, sound and armature file in assets/.

The generated files are committed, so the game and CI never run this. Run it
after changing a generator or the palette, look at the result (--contact-sheet),
and commit the changed files. See tools/art/README.md.
"""

import argparse
import glob
import importlib
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

# Group name -> (module, what it makes). Order matters: the armatures reuse the stars.
GROUPS = [
    ("stars", "stars", "the five board stars (res/Element_*.png)"),
    ("fonts", "fonts", "bitmap fonts num.fnt and font.fnt with their pages (res/)"),
    ("ui", "ui", "backgrounds, panels, buttons, icons, stamp, balloon, gift box (UIImage/)"),
    ("icons", "appicon", "the program's icon in seven sizes, 16 to 512 pixels (Icon/)"),
    ("armatures", "armatures", "explosions, popups, pass and reward effects (Animation/)"),
    ("sounds", "sounds", "sound effects and the background loop as MP3 (Music/)"),
]


def check_dependencies(groups):
    missing = []
    try:
        import numpy  # noqa: F401
    except ImportError:
        missing.append("python3-numpy")
    try:
        import PIL  # noqa: F401
    except ImportError:
        missing.append("python3-pil")
    import palette
    if not os.path.exists(palette.FONT_BOLD):
        missing.append("fonts-dejavu-core")
    if "sounds" in groups and not shutil.which("lame"):
        missing.append("lame")
    if missing:
        sys.exit("generate.py: missing %s; run tools/art/install-art-deps.sh as root "
                 "(and run this script with Debian's /usr/bin/python3)" % ", ".join(missing))


def contact_sheet(out_root, path):
    """All generated pictures on one sheet, each with its name and size."""
    from PIL import Image, ImageDraw, ImageFont
    import palette
    files = sorted(glob.glob(os.path.join(out_root, "*", "*.png")))
    label_font = ImageFont.truetype(palette.FONT_REGULAR, 12)
    cell_max, width = 220, 1800
    tiles = []
    for f in files:
        im = Image.open(f).convert("RGBA")
        s = min(1.0, cell_max / max(im.width, im.height))
        tiles.append(("%s %dx%d" % (os.path.relpath(f, out_root), im.width, im.height),
                      im.resize((max(1, int(im.width * s)), max(1, int(im.height * s))), Image.LANCZOS)))
    x = y = row_h = 0
    spots = []
    for name, t in tiles:
        w, h = max(t.width, 170) + 12, t.height + 26
        if x + w > width:
            x, y, row_h = 0, y + row_h, 0
        spots.append((x, y))
        x += w
        row_h = max(row_h, h)
    sheet = Image.new("RGBA", (width, y + row_h), (64, 54, 110, 255))
    d = ImageDraw.Draw(sheet)
    for (x, y), (name, t) in zip(spots, tiles):
        for cy in range(0, t.height, 8):          # a checker shows transparency
            for cx in range((cy // 8) % 2 * 8, t.width, 16):
                d.rectangle([x + cx, y + cy, x + min(cx + 7, t.width - 1), y + min(cy + 7, t.height - 1)],
                            fill=(84, 74, 132, 255))
        sheet.alpha_composite(t, (x, y))
        d.text((x, y + t.height + 5), name, font=label_font, fill=(255, 255, 255, 255))
    sheet.save(path)
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(
        prog="generate.py",
        description="Regenerate Glimmer's committed art assets (pictures, fonts, sounds, armatures).",
        epilog="Groups: " + "; ".join("%s = %s" % (g, d) for g, _, d in GROUPS))
    ap.add_argument("--out", default=os.path.join(REPO, "assets"),
                    help="root of the asset folders to write into (default: the repository's assets/)")
    ap.add_argument("--only", action="append", choices=[g for g, _, _ in GROUPS], metavar="GROUP",
                    help="regenerate only this group (repeatable); default: all")
    ap.add_argument("--contact-sheet", metavar="PNG",
                    help="also write a sheet of every generated picture to this file (keep it out of the repo)")
    ap.add_argument("--wav", metavar="DIR", help="also write every sound as WAV into DIR, for listening")
    ap.add_argument("--list", action="store_true", help="list the groups and exit")
    args = ap.parse_args(argv)

    if args.list:
        for g, _, d in GROUPS:
            print("%-10s %s" % (g, d))
        return 0
    groups = args.only or [g for g, _, _ in GROUPS]
    check_dependencies(groups)
    out_root = os.path.abspath(args.out)
    total = 0
    for g, module, _ in GROUPS:
        if g not in groups:
            continue
        t0 = time.time()
        mod = importlib.import_module(module)
        files = mod.generate(out_root)
        size = sum(os.path.getsize(f) for f in files)
        total += size
        print("%-10s %3d files %8.1f KB  %5.1f s" % (g, len(files), size / 1024.0, time.time() - t0))
    if args.wav:
        import sounds
        sounds.render_wavs(args.wav)
    if args.contact_sheet:
        print("contact sheet:", contact_sheet(out_root, args.contact_sheet))
    print("written: %.1f KB" % (total / 1024.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
