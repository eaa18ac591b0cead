#!/usr/bin/python3
"""Draws frames of an armature file (docs/armature-format.md) into one film strip,
so a movement can be looked at without running the game.

    /usr/bin/python3 tools/art/preview.py assets/Animation/Ani_pass.ExportJson \
        --movement play --frames 0,10,20,40,74 --out /tmp/pass.png
"""

import argparse
import json
import math
import os
import sys

from PIL import Image, ImageDraw

DEFAULTS = {"x": 0.0, "y": 0.0, "scaleX": 1.0, "scaleY": 1.0, "rotation": 0.0, "opacity": 255, "image": None}


def pose(keys, frame):
    """The bone's values at a frame: keyframes carry values over, tween linearly unless told not to."""
    filled = []
    cur = dict(DEFAULTS)
    for k in keys:
        cur = dict(cur)
        for name in DEFAULTS:
            if name in k:
                cur[name] = k[name] if not (name == "image" and k[name] == "") else None
        filled.append((k["frame"], cur, k.get("tween", True)))
    if frame <= filled[0][0]:
        return filled[0][1]
    for (f0, a, tween), (f1, b, _) in zip(filled, filled[1:]):
        if f0 <= frame < f1:
            if not tween:
                return a
            t = (frame - f0) / float(f1 - f0)
            out = dict(a)
            for name in ("x", "y", "scaleX", "scaleY", "rotation", "opacity"):
                out[name] = a[name] + (b[name] - a[name]) * t
            return out
    return filled[-1][1]


def render(doc, folder, armature, movement, frame, size):
    arm = next(a for a in doc["armatures"] if a["name"] == armature)
    mov = next(m for m in arm["movements"] if m["name"] == movement)
    canvas = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    order = sorted(range(len(arm["bones"])), key=lambda i: (arm["bones"][i].get("z", i), i))
    cache = {}
    for i in order:
        bone = arm["bones"][i]["name"]
        keys = mov["tracks"].get(bone)
        if not keys:
            continue
        p = pose(keys, frame)
        if not p["image"] or p["opacity"] <= 0:
            continue
        if p["image"] not in cache:
            cache[p["image"]] = Image.open(os.path.join(folder, p["image"])).convert("RGBA")
        img = cache[p["image"]]
        w = max(1, int(round(img.width * abs(p["scaleX"]))))
        h = max(1, int(round(img.height * abs(p["scaleY"]))))
        if w > 4 * size or h > 4 * size:
            continue
        im = img.resize((w, h), Image.LANCZOS)
        if p["rotation"]:
            im = im.rotate(-p["rotation"], resample=Image.BICUBIC, expand=True)
        if p["opacity"] < 255:
            a = im.getchannel("A").point(lambda v, o=p["opacity"]: int(v * o / 255))
            im.putalpha(a)
        cx, cy = size / 2 + p["x"], size / 2 - p["y"]
        layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
        layer.paste(im, (int(round(cx - im.width / 2)), int(round(cy - im.height / 2))), im)
        canvas = Image.alpha_composite(canvas, layer)
    return canvas, mov


def main(argv=None):
    ap = argparse.ArgumentParser(description="Draw frames of an armature movement into a film strip.")
    ap.add_argument("file", help="the .ExportJson file")
    ap.add_argument("--armature", help="armature name (default: the first)")
    ap.add_argument("--movement", help="movement name (default: the first)")
    ap.add_argument("--frames", help="comma-separated frames (default: eight spread over the movement)")
    ap.add_argument("--size", type=int, default=360, help="side of each frame's square, in pixels")
    ap.add_argument("--out", required=True, help="PNG to write")
    args = ap.parse_args(argv)

    doc = json.load(open(args.file, encoding="utf-8"))
    folder = os.path.dirname(os.path.abspath(args.file))
    arm = next((a for a in doc["armatures"] if a["name"] == args.armature), doc["armatures"][0])
    mov = next((m for m in arm["movements"] if m["name"] == args.movement), arm["movements"][0])
    n = mov["frameCount"]
    frames = [int(f) for f in args.frames.split(",")] if args.frames else \
        sorted(set(int(round(i * (n - 1) / 7.0)) for i in range(8)))
    strip = Image.new("RGBA", (args.size * len(frames), args.size + 18), (44, 36, 96, 255))
    d = ImageDraw.Draw(strip)
    for j, f in enumerate(frames):
        img, _ = render(doc, folder, arm["name"], mov["name"], f, args.size)
        strip.alpha_composite(img, (j * args.size, 0))
        d.text((j * args.size + 4, args.size + 3), "%s/%s frame %d" % (arm["name"], mov["name"], f),
               fill=(255, 255, 255, 255))
    strip.save(args.out)
    print(args.out, "%d frames of %d" % (len(frames), n), "events:",
          [(e["frame"], e["name"]) for e in mov.get("events", [])], )
    return 0


if __name__ == "__main__":
    sys.exit(main())
