"""The program's icon (assets/Icon/glimmer_<size>.png), up to the 512 pixels a phone
wants for the browser game on its home screen.

A night-sky tile with one big golden star and a glint, drawn afresh at every
size (not scaled down), so the 16-pixel icon stays crisp: small sizes drop the
fine details.
"""

import os

import numpy as np

import draw
import palette as pal

SIZES = (16, 32, 48, 64, 128, 256, 512)


def app_icon(size):
    ss = 8 if size <= 64 else 4
    cv = draw.Canvas(size, size, ss)
    k = size / 256.0
    m = max(1.0, 8 * k)
    tile = cv.rect(m, m, size - m, size - m, 56 * k)
    cv.paint(tile, cv.vertical([(0, "#3B2F9C"), (0.6, "#5A3AB0"), (1, "#D9739F")], m, size - m))
    if size >= 48:
        rng = np.random.default_rng(4)
        for _ in range(14):
            x, y = rng.uniform(m * 3, size - m * 3), rng.uniform(m * 3, size * 0.55)
            cv.paint(cv.ellipse(x, y, max(0.6, 2.2 * k)), "#FFFFFF", 0.6)
    cx, cy = size / 2, size / 2 + 6 * k
    r_out = 92 * k if size > 16 else 7.2
    st = cv.star(cx, cy, r_out, r_out * 0.46, rounded=(0.8 if size >= 32 else 0.0) * r_out / 40)
    cv.paint(draw.blur(draw.shift(st, 0, 6 * k * ss), 5 * k * ss), pal.INK, 0.5)
    cv.paint(draw.grow(st, max(1.0, 6 * k) * ss), "#FFFFFF", 0.95)
    cv.paint(st, cv.vertical([(0, "#FFF6B8"), (0.5, pal.GOLD), (1, "#F08A10")], cy - r_out, cy + r_out))
    if size >= 32:
        X, Y = cv._coords()
        cv.paint(st * (Y < cy - 4 * k).astype(np.float32), "#FFFFFF", 0.28)
        cv.paint(cv.star(cx + 70 * k, cy - 78 * k, 30 * k, 5 * k, n=4, rot=0), "#FFFFFF")
    # A thin light edge on the tile.
    cv.paint(np.clip(tile - draw.shrink(tile, max(1.0, 3 * k) * ss), 0, 1), "#FFFFFF", 0.25)
    return cv.image()


def generate(out_root):
    written = []
    for s in SIZES:
        written.append(draw.save_png(app_icon(s), os.path.join(out_root, "Icon", "glimmer_%d.png" % s)))
    return written
