"""The five star pictures of the board (assets/res/Element_*.png).

Each star is a glossy bevelled tile with an emblem pressed into its middle
facet. The picture is STAR_PX square; the tile fills STAR_BODY of it, centred,
so that neighbouring stars on 60-unit cells just touch and on 64-unit cells keep
a thin gap. Sprites are placed by their centre.
"""

import math
import os

import numpy as np

import draw
import palette as pal


def emblem_mask(cv, kind, cx, cy, size):
    """The emblem of one colour, about `size` pixels across."""
    if kind == "star":
        return cv.star(cx, cy + size * 0.04, size * 0.56, size * 0.25, rounded=0.6)
    if kind == "sun":
        disc = cv.ellipse(cx, cy, size * 0.30)
        rays = np.zeros_like(disc)
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            x0, y0 = cx + math.cos(a) * size * 0.40, cy + math.sin(a) * size * 0.40
            x1, y1 = cx + math.cos(a) * size * 0.52, cy + math.sin(a) * size * 0.52
            rays = np.maximum(rays, cv.line([(x0, y0), (x1, y1)], size * 0.10))
        return np.maximum(disc, rays)
    if kind == "heart":
        return cv.heart(cx, cy + size * 0.02, size * 1.0)
    if kind == "diamond":
        h = size * 0.56
        w = size * 0.42
        m = cv.polygon([(cx, cy - h), (cx + w, cy), (cx, cy + h), (cx - w, cy)])
        return draw.smoothstep(0.3, 0.7, draw.blur(m, 0.5 * cv.ss))
    if kind == "leaf":
        # A lens of two circle arcs (pointed at both ends), tilted, with a short
        # stem and a centre vein.
        half = size * 0.50                       # half length, tip to tip
        bulge = size * 0.22                      # half width at the middle
        R = (half * half + bulge * bulge) / (2 * bulge)
        pts = []
        for side in (1, -1):
            for i in range(41):
                u = -half + 2 * half * i / 40.0
                v = side * (math.sqrt(max(R * R - u * u, 0.0)) - (R - bulge))
                pts.append((u, v) if side == 1 else (-u, v))
        rot = math.radians(-45)
        ca, sa = math.cos(rot), math.sin(rot)
        ox, oy = cx + size * 0.04, cy - size * 0.04

        def tr(u, v):
            return (ox + u * ca - v * sa, oy + u * sa + v * ca)
        leaf = cv.polygon([tr(u, v) for u, v in pts])
        stem = cv.line([tr(-half * 0.95, 0), tr(-half * 1.22, size * 0.06)], size * 0.08)
        vein = cv.line([tr(-half * 0.7, 0), tr(half * 0.55, 0)], size * 0.06)
        return np.clip(np.maximum(leaf, stem) - vein * 0.75, 0, 1)
    raise ValueError(kind)


def sparkle_mask(cv, cx, cy, r):
    """A four-pointed glint."""
    return np.maximum(cv.star(cx, cy, r, r * 0.22, n=4, rot=0),
                      cv.ellipse(cx, cy, r * 0.28))


def draw_star(colour, size=pal.STAR_PX, body=pal.STAR_BODY, ss=8):
    spec = pal.STARS[colour]
    light, base, dark = spec["light"], spec["base"], spec["dark"]
    cv = draw.Canvas(size, size, ss)
    m = (size - body) / 2.0
    x0, y0, x1, y1 = m, m, size - m, size - m
    k = body / 58.0                              # every measure below is for a 58-pixel tile
    rad = 13 * k

    rim = cv.rect(x0, y0, x1, y1, rad)
    cv.paint(rim, cv.vertical([(0, pal.mix(dark, base, 0.25)), (1, pal.darken(dark, 0.25))], y0, y1))

    b = 2.2 * k
    body_m = cv.rect(x0 + b, y0 + b, x1 - b, y1 - b - 0.6 * k, rad - b)
    cv.paint(body_m, cv.vertical([(0, light), (0.45, base), (1, pal.mix(base, dark, 0.45))], y0 + b, y1 - b))

    # Bevel: light from the top left, shade to the bottom right.
    f = 8.5 * k
    facet = cv.rect(x0 + f, y0 + f, x1 - f, y1 - f, rad - f * 0.6)
    ring = np.clip(body_m - facet, 0, 1)
    X, Y = cv._coords()
    t = np.clip((X - x0 + Y - y0) / (2 * body), 0, 1)
    cv.paint(ring * np.clip(1.0 - t * 1.8, 0, 1), "#FFFFFF", 0.42)
    cv.paint(ring * np.clip(t * 1.8 - 0.8, 0, 1), pal.darken(dark, 0.3), 0.45)

    cv.paint(facet, cv.vertical([(0, pal.mix(light, base, 0.35)), (1, pal.mix(base, dark, 0.15))],
                                y0 + f, y1 - f))
    # A thin bright edge along the facet's top gives it a cut look.
    cv.paint(np.clip(facet - draw.shift(facet, 0, 1.2 * k * ss), 0, 1), "#FFFFFF", 0.35)

    # Emblem: a soft dark bed and a light face, pressed slightly in.
    cx, cy = size / 2.0, size / 2.0 + 0.5 * k
    em = emblem_mask(cv, spec["emblem"], cx, cy, 23 * k)
    cv.paint(draw.blur(draw.shift(em, 0, 1.2 * k * ss), 0.8 * ss), pal.darken(dark, 0.35), 0.55)
    cv.paint(em, cv.vertical([(0, pal.lighten(light, 0.65)), (1, pal.lighten(light, 0.15))],
                             cy - 12 * k, cy + 12 * k), 0.92)

    # Gloss across the top half, kept inside the body.
    gloss = cv.ellipse(size / 2.0 - 4 * k, y0 + 10 * k, 22 * k, 11 * k) * body_m
    gy = np.clip(1.0 - (Y - y0) / (21 * k), 0, 1)
    cv.paint(gloss * gy, "#FFFFFF", 0.5)
    cv.paint(sparkle_mask(cv, x0 + 11 * k, y0 + 10 * k, 5.5 * k), "#FFFFFF", 0.95)

    # Soft contact shadow below the tile.
    # (Inset at the sides, so the margin around the tile stays clear.)
    base_sh = cv.rect(x0 + 1.6 * k, y0 + 3 * k, x1 - 1.6 * k, y1 + 1.2 * k, rad)
    sh = draw.blur(base_sh, 1.0 * ss)
    cv.paint_under(sh, pal.INK, 0.55)
    return cv.image()


def generate(out_root):
    written = []
    for colour in pal.STAR_ORDER:
        path = os.path.join(out_root, "res", pal.STARS[colour]["file"])
        draw.save_png(draw_star(colour), path)
        written.append(path)
    return written
