"""Bitmap fonts (assets/res/num.fnt, font.fnt) in the AngelCode BMFont text format.

Glyphs are rendered from the DejaVu fonts with a gradient fill, an outline and a
soft drop shadow, packed into one page picture, and described by a `.fnt` file
(`info`, `common`, `page`, `chars`, `char` lines and the font's kerning pairs).
A glyph is drawn at (pen x + xoffset, line top + yoffset); the pen then moves by
xadvance (plus the kerning amount for the next pair).
"""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import draw
import palette as pal

# num.fnt: the point labels and the scores: digits and the signs numbers use.
NUM_CHARS = "0123456789+-x/:%.,' "
# font.fnt: every printable ASCII character.
ASCII_CHARS = "".join(chr(c) for c in range(32, 127))

STYLES = {
    "num": {
        "chars": NUM_CHARS, "ttf": pal.FONT_BOLD, "size": 44, "face": "DejaVu Sans Bold",
        "fill": [(0.0, "#FFFFFF"), (0.45, pal.GOLD_LIGHT), (1.0, pal.GOLD)],
        "outline": 3, "outline_colour": "#5A2A0A", "shadow": (0, 3), "shadow_alpha": 0.55,
        "bold": 1, "spacing": 0,
    },
    "font": {
        "chars": ASCII_CHARS, "ttf": pal.FONT_BOLD, "size": 30, "face": "DejaVu Sans Bold",
        "fill": [(0.0, "#FFFFFF"), (1.0, "#F4ECFF")],
        "outline": 2, "outline_colour": pal.INK, "shadow": (0, 2), "shadow_alpha": 0.45,
        "bold": 1, "spacing": 0,
    },
}

PAD = 2          # transparent pixels kept around each packed glyph


def _render_glyph(ch, f, style, ascent, line_h):
    """One glyph as an RGBA picture of the whole line box (pen at x = margin)."""
    ol = style["outline"]
    sx, sy = style["shadow"]
    margin = ol + 4
    adv = f.getlength(ch)
    w = int(adv + 2 * margin + abs(sx) + f.size // 2)
    h = line_h + 2 * margin
    base_y = margin + ol + ascent

    def mask(stroke):
        im = Image.new("L", (w, h), 0)
        ImageDraw.Draw(im).text((margin, base_y), ch, font=f, anchor="ls", fill=255,
                                stroke_width=stroke, stroke_fill=255)
        return np.asarray(im, np.float32) / 255.0

    fill = mask(0)
    outline = mask(ol) if ol else fill
    shadow = draw.shift(outline, sx, sy)
    shadow = np.asarray(Image.fromarray((shadow * 255).astype(np.uint8)).filter(
        ImageFilter.GaussianBlur(1.2)), np.float32) / 255.0

    # The fill gradient spans the cap height so every glyph shares one light.
    ys = np.arange(h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
    t = (ys - (base_y - ascent * 0.78)) / (ascent * 0.78)
    grad = draw.ramp(style["fill"], t) / 255.0

    out = np.zeros((h, w, 4), np.float32)

    def over(m, col, alpha=1.0):
        a = np.clip(m * alpha, 0, 1)[..., None]
        c = col if isinstance(col, np.ndarray) else np.array(pal.rgb(col), np.float32) / 255.0
        out[..., :3] = c * a + out[..., :3] * (1 - a)
        out[..., 3:] = a + out[..., 3:] * (1 - a)

    over(shadow, pal.INK, style["shadow_alpha"])
    over(outline, style["outline_colour"])
    over(fill, grad)
    a = out[..., 3:4]
    rgbv = np.where(a > 1e-6, out[..., :3] / np.maximum(a, 1e-6), 0)
    img = Image.fromarray(np.clip(np.concatenate([rgbv, a], -1) * 255 + 0.5, 0, 255).astype(np.uint8), "RGBA")
    return img, margin, margin  # picture, pen x, line top y


def _pack(sizes, width):
    """Shelf packing: returns positions for (w, h) boxes, and the height used."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0]))
    pos = [None] * len(sizes)
    x = y = shelf_h = 0
    for i in order:
        w, h = sizes[i]
        if x + w > width:
            x, y, shelf_h = 0, y + shelf_h, 0
        pos[i] = (x, y)
        x += w
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h


def build(name, style):
    f = ImageFont.truetype(style["ttf"], style["size"])
    ascent, descent = f.getmetrics()
    ol = style["outline"]
    line_h = ascent + descent + 2 * ol
    base = ascent + ol

    glyphs = []
    for ch in style["chars"]:
        img, pen_x, top_y = _render_glyph(ch, f, style, ascent, line_h)
        adv = int(round(f.getlength(ch) + ol * 0.5)) + style["spacing"]
        bbox = img.getbbox() if ch != " " else None
        if bbox is None:
            glyphs.append({"ch": ch, "img": None, "w": 0, "h": 0, "xo": 0, "yo": 0, "adv": adv})
            continue
        crop = img.crop(bbox)
        glyphs.append({"ch": ch, "img": crop, "w": crop.width, "h": crop.height,
                       "xo": bbox[0] - pen_x, "yo": bbox[1] - top_y, "adv": adv})

    # The smallest power-of-two page (width first) that holds every glyph.
    sizes = [(g["w"] + 2 * PAD, g["h"] + 2 * PAD) if g["img"] else (0, 0) for g in glyphs]
    page_w = 128
    while True:
        pos, used_h = _pack(sizes, page_w)
        page_h = 32
        while page_h < used_h:
            page_h *= 2
        if page_h <= page_w * 2:
            break
        page_w *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for g, p in zip(glyphs, pos):
        if g["img"]:
            page.alpha_composite(g["img"], (p[0] + PAD, p[1] + PAD))
            g["x"], g["y"] = p[0] + PAD, p[1] + PAD
        else:
            g["x"] = g["y"] = 0

    kern = []
    chars = style["chars"]
    for a in chars:
        for b in chars:
            if a == " " or b == " ":
                continue
            k = f.getlength(a + b) - f.getlength(a) - f.getlength(b)
            k = int(round(k))
            if k != 0:
                kern.append((ord(a), ord(b), k))

    page_file = name + ".png"
    lines = [
        'info face="%s" size=%d bold=%d italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d outline=%d' % (style["face"], style["size"], style["bold"], PAD, PAD, ol),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
        "greenChnl=0 blueChnl=0" % (line_h, base, page_w, page_h),
        'page id=0 file="%s"' % page_file,
        "chars count=%d" % len(glyphs),
    ]
    for g in sorted(glyphs, key=lambda g: ord(g["ch"])):
        lines.append("char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                     "xadvance=%-5d page=0  chnl=15" % (ord(g["ch"]), g["x"], g["y"], g["w"], g["h"],
                                                         g["xo"], g["yo"], g["adv"]))
    if kern:
        lines.append("kernings count=%d" % len(kern))
        for a, b, k in kern:
            lines.append("kerning first=%-4d second=%-4d amount=%d" % (a, b, k))
    return "\n".join(lines) + "\n", page, page_file, {"lineHeight": line_h, "base": base}


def generate(out_root):
    written = []
    for name, style in STYLES.items():
        text, page, page_file, _ = build(name, style)
        fnt = os.path.join(out_root, "res", name + ".fnt")
        os.makedirs(os.path.dirname(fnt), exist_ok=True)
        with open(fnt, "w", encoding="ascii", newline="\n") as fh:
            fh.write(text)
        written.append(fnt)
        written.append(draw.save_png(page, os.path.join(out_root, "res", page_file)))
    return written


def render_text(fnt_path, text, scale=1.0):
    """Lay out `text` with a generated font the way a BMFont label does (for previews)."""
    info = {"chars": {}, "kern": {}}
    folder = os.path.dirname(fnt_path)
    for line in open(fnt_path):
        parts = line.split()
        if not parts:
            continue
        kv = dict(p.split("=", 1) for p in parts[1:] if "=" in p)
        if parts[0] == "common":
            info["lh"] = int(kv["lineHeight"])
        elif parts[0] == "page":
            info["page"] = Image.open(os.path.join(folder, kv["file"].strip('"'))).convert("RGBA")
        elif parts[0] == "char":
            info["chars"][int(kv["id"])] = {k: int(v) for k, v in kv.items()}
        elif parts[0] == "kerning":
            info["kern"][(int(kv["first"]), int(kv["second"]))] = int(kv["amount"])
    x, width = 0, 0
    placed = []
    prev = None
    for ch in text:
        c = info["chars"].get(ord(ch))
        if c is None:
            continue
        if prev is not None:
            x += info["kern"].get((prev, ord(ch)), 0)
        placed.append((x, c))
        width = max(width, x + c["xoffset"] + c["width"])
        x += c["xadvance"]
        prev = ord(ch)
    img = Image.new("RGBA", (max(width, x) + 4, info["lh"] + 4), (0, 0, 0, 0))
    for px, c in placed:
        if c["width"]:
            g = info["page"].crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            img.alpha_composite(g, (px + c["xoffset"] + 2, c["yoffset"] + 2))
    if scale != 1.0:
        img = img.resize((int(img.width * scale), int(img.height * scale)), Image.LANCZOS)
    return img
