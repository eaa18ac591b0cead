"""Drawing helpers shared by every picture generator.

A Canvas is a premultiplied RGBA float picture drawn at `ss` times its final
size and averaged down when saved, so every edge comes out anti-aliased. All
coordinates given to a Canvas are in final pixels; the canvas scales them.
Shapes are made as coverage masks (float arrays 0..1 at the supersampled size)
and painted with a flat colour or a gradient, so one shape can be filled,
outlined, shadowed and glossed by combining the same few masks.
"""

import math
import os
import shutil
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import palette as pal

_font_cache = {}


def font(path, size):
    key = (path, int(round(size)))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, key[1])
    return _font_cache[key]


class Canvas:
    def __init__(self, w, h, ss=4):
        self.w, self.h, self.ss = int(w), int(h), int(ss)
        self.W, self.H = self.w * self.ss, self.h * self.ss
        self.px = np.zeros((self.H, self.W, 4), np.float32)   # premultiplied, 0..1

    # --- masks --------------------------------------------------------------

    def _s(self, v):
        return v * self.ss

    def _draw_mask(self, fn):
        im = Image.new("L", (self.W, self.H), 0)
        fn(ImageDraw.Draw(im))
        return np.asarray(im, np.float32) / 255.0

    def rect(self, x0, y0, x1, y1, radius=0):
        s = self._s
        if radius <= 0:
            return self._draw_mask(lambda d: d.rectangle([s(x0), s(y0), s(x1) - 1, s(y1) - 1], fill=255))
        r = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)
        return self._draw_mask(lambda d: d.rounded_rectangle(
            [s(x0), s(y0), s(x1) - 1, s(y1) - 1], radius=s(r), fill=255))

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        s = self._s
        return self._draw_mask(lambda d: d.ellipse([s(cx - rx), s(cy - ry), s(cx + rx) - 1, s(cy + ry) - 1], fill=255))

    def polygon(self, points):
        pts = [(self._s(x), self._s(y)) for x, y in points]
        return self._draw_mask(lambda d: d.polygon(pts, fill=255))

    def line(self, points, width, round_caps=True):
        pts = [(self._s(x), self._s(y)) for x, y in points]
        w = max(1, int(round(self._s(width))))

        def fn(d):
            d.line(pts, fill=255, width=w, joint="curve")
            if round_caps:
                r = w / 2
                for x, y in (pts[0], pts[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._draw_mask(fn)

    def text(self, x, y, s, font_path, size, anchor="mm", stroke=0, spacing=0):
        """Mask of text drawn at (x, y) with a PIL anchor; stroke widens it (outline)."""
        f = font(font_path, self._s(size))
        sw = int(round(self._s(stroke)))

        def fn(d):
            if spacing == 0:
                d.text((self._s(x), self._s(y)), s, font=f, anchor=anchor, fill=255,
                       stroke_width=sw, stroke_fill=255)
            else:
                # Letter-spaced text: lay the glyphs out one by one, centred as a whole.
                widths = [f.getlength(c) for c in s]
                total = sum(widths) + self._s(spacing) * (len(s) - 1)
                px = self._s(x) - total / 2 if anchor[0] == "m" else self._s(x)
                for c, cw in zip(s, widths):
                    d.text((px, self._s(y)), c, font=f, anchor="l" + anchor[1], fill=255,
                           stroke_width=sw, stroke_fill=255)
                    px += cw + self._s(spacing)
        return self._draw_mask(fn)

    def star_points(self, cx, cy, r_out, r_in, n=5, rot=-90.0):
        pts = []
        for i in range(2 * n):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180.0 / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return pts

    def star(self, cx, cy, r_out, r_in=None, n=5, rot=-90.0, rounded=0.0):
        r_in = r_out * 0.45 if r_in is None else r_in
        m = self.polygon(self.star_points(cx, cy, r_out, r_in, n, rot))
        if rounded > 0:
            # Soften the points: blur, then re-threshold around the half level.
            m = smoothstep(0.35, 0.65, blur(m, rounded * self.ss))
        return m

    def heart(self, cx, cy, size):
        """A heart of about `size` width centred on (cx, cy)."""
        pts = []
        for i in range(200):
            t = 2 * math.pi * i / 200
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * size / 34.0, cy - (y + 2.5) * size / 34.0))
        return self.polygon(pts)

    # --- painting -----------------------------------------------------------

    def paint(self, mask, fill, opacity=1.0):
        """Paint `fill` (colour, RGB array 0..255 or RGBA array) through `mask`."""
        if isinstance(fill, np.ndarray):
            col = fill[..., :3].astype(np.float32) / 255.0
            a = mask * opacity
            if fill.shape[-1] == 4:
                a = a * (fill[..., 3].astype(np.float32) / 255.0)
        else:
            col = np.array(pal.rgb(fill), np.float32) / 255.0
            alpha = fill[3] / 255.0 if (not isinstance(fill, str) and len(fill) == 4) else 1.0
            a = mask * opacity * alpha
        a = np.clip(a, 0.0, 1.0)[..., None]
        self.px[..., :3] = col * a + self.px[..., :3] * (1.0 - a)
        self.px[..., 3:] = a + self.px[..., 3:] * (1.0 - a)

    def paint_under(self, mask, fill, opacity=1.0):
        """Paint behind what is already there (for shadows and glows added last)."""
        top = self.px
        self.px = np.zeros_like(top)
        self.paint(mask, fill, opacity)
        a = top[..., 3:4]
        self.px = top + self.px * (1.0 - a)

    def erase(self, mask):
        self.px = self.px * (1.0 - np.clip(mask, 0, 1)[..., None])

    def alpha(self):
        return self.px[..., 3].copy()

    def blit(self, img, x, y, opacity=1.0):
        """Draw a finished PIL RGBA picture with its top-left corner at (x, y)."""
        big = img.resize((img.width * self.ss, img.height * self.ss), Image.LANCZOS)
        arr = np.zeros((self.H, self.W, 4), np.float32)
        ox, oy = int(round(x * self.ss)), int(round(y * self.ss))
        src = np.asarray(big.convert("RGBA"), np.float32) / 255.0
        x0, y0 = max(ox, 0), max(oy, 0)
        x1, y1 = min(ox + big.width, self.W), min(oy + big.height, self.H)
        if x1 <= x0 or y1 <= y0:
            return
        arr[y0:y1, x0:x1] = src[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
        rgbarr = (arr[..., :3] * 255).astype(np.float32)
        self.paint(arr[..., 3], np.concatenate([rgbarr, np.full(rgbarr.shape[:2] + (1,), 255, np.float32)], -1), opacity)

    # --- gradients (arrays of RGB 0..255 at the supersampled size) -----------

    def _coords(self):
        ys = (np.arange(self.H, dtype=np.float32) + 0.5) / self.ss
        xs = (np.arange(self.W, dtype=np.float32) + 0.5) / self.ss
        return np.meshgrid(xs, ys)

    def linear(self, stops, x0, y0, x1, y1):
        X, Y = self._coords()
        dx, dy = x1 - x0, y1 - y0
        L2 = dx * dx + dy * dy or 1.0
        t = ((X - x0) * dx + (Y - y0) * dy) / L2
        return ramp(stops, t)

    def vertical(self, stops, y0, y1):
        return self.linear(stops, 0, y0, 0, y1)

    def radial(self, stops, cx, cy, r, ry=None):
        X, Y = self._coords()
        ry = r if ry is None else ry
        t = np.sqrt(((X - cx) / r) ** 2 + ((Y - cy) / ry) ** 2)
        return ramp(stops, t)

    def angular_rays(self, cx, cy, n, softness=0.35, rot=0.0):
        """Mask of n soft light rays around (cx, cy)."""
        X, Y = self._coords()
        a = np.arctan2(Y - cy, X - cx) + math.radians(rot)
        w = 0.5 + 0.5 * np.cos(a * n)
        return smoothstep(1.0 - softness - 0.3, 1.0 - 0.3 * softness, w)

    def dist(self, cx, cy):
        X, Y = self._coords()
        return np.sqrt((X - cx) ** 2 + (Y - cy) ** 2)

    # --- output -------------------------------------------------------------

    def image(self):
        s = self.ss
        p = self.px.reshape(self.h, s, self.w, s, 4).mean(axis=(1, 3))
        a = p[..., 3:4]
        rgbv = np.where(a > 1e-6, p[..., :3] / np.maximum(a, 1e-6), 0.0)
        out = np.concatenate([rgbv, a], -1)
        return Image.fromarray(np.clip(out * 255.0 + 0.5, 0, 255).astype(np.uint8), "RGBA")


# --- mask arithmetic -----------------------------------------------------------

def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def blur(mask, radius):
    """Gaussian blur of a mask; radius in supersampled pixels."""
    if radius <= 0:
        return mask
    im = Image.fromarray((np.clip(mask, 0, 1) * 255 + 0.5).astype(np.uint8), "L")
    return np.asarray(im.filter(ImageFilter.GaussianBlur(radius)), np.float32) / 255.0


def shift(mask, dx, dy):
    """Move a mask by whole supersampled pixels."""
    out = np.zeros_like(mask)
    H, W = mask.shape
    dx, dy = int(round(dx)), int(round(dy))
    xs0, xs1 = max(0, -dx), min(W, W - dx)
    ys0, ys1 = max(0, -dy), min(H, H - dy)
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = mask[ys0:ys1, xs0:xs1]
    return out


def grow(mask, radius):
    """Widen a mask by about `radius` supersampled pixels (blur and re-threshold)."""
    if radius <= 0:
        return mask
    b = blur(mask, radius * 0.7)
    return smoothstep(0.02, 0.25, b)


def shrink(mask, radius):
    return 1.0 - grow(1.0 - mask, radius)


def ramp(stops, t):
    """Colour ramp: stops = [(t, colour), ...] in increasing t; returns RGB 0..255."""
    ts = np.array([s[0] for s in stops], np.float32)
    cols = np.array([pal.rgb(s[1]) for s in stops], np.float32)
    t = np.clip(t, ts[0], ts[-1])
    out = np.empty(t.shape + (3,), np.float32)
    for c in range(3):
        out[..., c] = np.interp(t, ts, cols[:, c])
    return out


# --- saving --------------------------------------------------------------------

_OPTIPNG = shutil.which("optipng")


def save_png(img, path, palette_colours=0):
    """Write a PNG as small as it can be without visible loss.

    Pictures with few colours may be quantised to a palette (`palette_colours`);
    everything else stays true-colour RGBA and is recompressed with optipng when
    it is installed.
    """
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if palette_colours:
        img = img.quantize(colors=palette_colours, method=Image.FASTOCTREE, dither=Image.FLOYDSTEINBERG)
    img.save(path, optimize=True)
    if _OPTIPNG:
        subprocess.run([_OPTIPNG, "-quiet", "-o2", "-nb", "-nc", "-np", "-strip", "all", path], check=True)
    return path
