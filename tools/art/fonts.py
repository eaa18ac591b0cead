"""Bitmap fonts (assets/res/num.fnt, font.fnt) in the AngelCode BMFont text format.

Glyphs are rendered with a gradient fill, an outline and a soft drop shadow, packed
into page pictures of at most MAX_PAGE x MAX_PAGE pixels (font.png, then font_1.png,
font_2.png ... when one page cannot hold them all), and described by a `.fnt` file
(`info`, `common`, `page`, `chars`, `char` lines and the font's kerning pairs). A glyph
is drawn at (pen x + xoffset, line top + yoffset); the pen then moves by xadvance (plus
the kerning amount for the next pair).

A font holds its fixed characters (printable ASCII and the letters names need for
font.fnt, the signs of numbers for num.fnt) and every character the translations in
po/*.po use, so a translated text never meets a missing glyph. Latin, Greek and
Cyrillic come from DejaVu Sans Bold; Han characters and CJK punctuation from Noto Sans
CJK SC Bold, set on the same baseline and styled the same way, and only those the
translations use.
"""

import glob
import os
import re

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import draw
import palette as pal

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The catalogues whose characters the fonts must hold. GLIMMER_PO_DIR points elsewhere
# for trying out translations that are not in the tree yet; the committed fonts are
# made from the tree's own po/.
PO_DIR = os.environ.get("GLIMMER_PO_DIR") or os.path.join(REPO, "po")

# num.fnt: the point labels and the scores: digits and the signs numbers use.
NUM_CHARS = "0123456789+-x/:%.,' "
# font.fnt: every printable ASCII character ...
ASCII_CHARS = "".join(chr(c) for c in range(32, 127))
# ... and the letters and marks a name or a word in a European language may need,
# whatever the translations happen to use today: the Latin-1 letters, Latin
# Extended-A (Polish, Czech, Turkish, ...), basic Cyrillic with Ё and ё, the no-break
# spaces and the common quotes and dashes.
LATIN1_LETTERS = "".join(chr(c) for c in range(0xC0, 0x100) if c not in (0xD7, 0xF7))
LATIN_EXTENDED_A = "".join(chr(c) for c in range(0x100, 0x180))
CYRILLIC = "\u0401" + "".join(chr(c) for c in range(0x410, 0x450)) + "\u0451"
MARKS = "\u00A0\u202F\u00AB\u00BB\u00A1\u00BF\u201E\u201C\u201D\u2018\u2019\u201A\u2013\u2014\u2026\u00B7\u00B0\u20AC"
BASE_CHARS = ASCII_CHARS + LATIN1_LETTERS + LATIN_EXTENDED_A + CYRILLIC + MARKS

STYLES = {
    "num": {
        "chars": NUM_CHARS, "ttf": pal.FONT_BOLD, "size": 44, "face": "DejaVu Sans Bold",
        "fill": [(0.0, "#FFFFFF"), (0.45, pal.GOLD_LIGHT), (1.0, pal.GOLD)],
        "outline": 3, "outline_colour": "#5A2A0A", "shadow": (0, 3), "shadow_alpha": 0.55,
        "bold": 1, "spacing": 0, "catalogue": "numbers",
    },
    "font": {
        "chars": BASE_CHARS, "ttf": pal.FONT_BOLD, "size": 30, "face": "DejaVu Sans Bold",
        "fill": [(0.0, "#FFFFFF"), (1.0, "#F4ECFF")],
        "outline": 2, "outline_colour": pal.INK, "shadow": (0, 2), "shadow_alpha": 0.45,
        "bold": 1, "spacing": 0, "catalogue": "all",
    },
}

# Han glyphs are this much of the style's size: at 1.0 an ideograph's em box is the
# Latin font's em, its ink about 1.2 times the Latin cap height.
CJK_SCALE = 1.0

PAD = 2          # transparent pixels kept around each packed glyph
MAX_PAGE = 1024  # the largest page side; more glyphs go onto more pages


# --- the catalogues ------------------------------------------------------------------

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def _unquote(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            i += 1
            out.append(_ESCAPES.get(body[i], body[i]))
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_catalogue(path):
    """The translated entries of a .po file: (msgid, [msgstr, ...]) pairs, the header
    and obsolete (#~) entries left out."""
    entries, entry, field = [], None, None
    keyword = re.compile(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s*"(.*)"\s*$')
    with open(path, encoding="utf-8") as fh:
        for raw in fh:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            m = keyword.match(line)
            if m:
                key, body = m.group(1), _unquote(m.group(2))
                if key in ("msgctxt", "msgid") and (entry is None or entry["msgstr"]):
                    entry = {"msgid": None, "msgstr": []}
                    entries.append(entry)
                if key == "msgid":
                    entry["msgid"] = body
                    field = ("msgid", None)
                elif key.startswith("msgstr"):
                    entry["msgstr"].append(body)
                    field = ("msgstr", len(entry["msgstr"]) - 1)
                else:
                    field = (None, None)
            elif line.startswith('"') and line.endswith('"') and entry is not None and field:
                body = _unquote(line[1:-1])
                if field[0] == "msgid":
                    entry["msgid"] += body
                elif field[0] == "msgstr":
                    entry["msgstr"][field[1]] += body
    return [(e["msgid"], e["msgstr"]) for e in entries if e["msgid"]]


# printf directives: what they stand for is drawn, not the directive itself.
_DIRECTIVE = re.compile(r"%(?:\d+\$)?[-+ 0#']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|j|z|t)?[diouxXeEfFgGaAcsp]")


def _without_directives(text):
    return _DIRECTIVE.sub("", text).replace("%%", "%")


def catalogue_chars(po_dir, which):
    """The characters the translations in `po_dir` draw in a font: every translation
    ("all"), or only those of texts written in the signs of numbers alone ("numbers",
    as "x%d"), which num.fnt shows."""
    chars = set()
    for path in sorted(glob.glob(os.path.join(po_dir, "*.po"))):
        for msgid, msgstrs in read_catalogue(path):
            if which == "numbers" and not set(_without_directives(msgid)) <= set(NUM_CHARS):
                continue
            for s in msgstrs:
                text = _without_directives(s) if which == "numbers" else s
                chars.update(c for c in text if ord(c) >= 0x20 and c != "\x7f")
    return chars


# --- faces -----------------------------------------------------------------------------

def _is_cjk(ch):
    """Han, kana, CJK punctuation and the full-width forms: drawn from the CJK face."""
    c = ord(ch)
    return (0x2E80 <= c <= 0xA4CF or 0xF900 <= c <= 0xFAFF or 0xFE30 <= c <= 0xFE4F or
            0xFF00 <= c <= 0xFFEF or 0x20000 <= c <= 0x3FFFF)


def _cjk_face(size):
    for index in range(16):
        try:
            f = ImageFont.truetype(pal.FONT_CJK_BOLD, size, index=index)
        except OSError:
            break
        if f.getname() == pal.FONT_CJK_FACE:
            return f
    raise SystemExit("fonts: %s has no face %s %s; run tools/art/install-art-deps.sh as root"
                     % (pal.FONT_CJK_BOLD, *pal.FONT_CJK_FACE))


def _mask_bytes(f, ch):
    im = Image.new("L", (f.size * 3, f.size * 3), 0)
    ImageDraw.Draw(im).text((f.size, f.size * 2), ch, font=f, anchor="ls", fill=255)
    return im.tobytes()


class _Faces:
    """The Latin face and, when some character needs it, the CJK one; answers which
    face draws a character (its .notdef box counts as not drawing it)."""

    def __init__(self, style):
        self.main = ImageFont.truetype(style["ttf"], style["size"])
        self.cjk_size = int(round(style["size"] * CJK_SCALE))
        self.cjk = None
        self.notdef = {}

    def _draws(self, f, ch):
        if f not in self.notdef:
            self.notdef[f] = _mask_bytes(f, "\U000F0000")  # a private-use character
        return _mask_bytes(f, ch) != self.notdef[f]

    def _cjk(self):
        if self.cjk is None:
            if not os.path.exists(pal.FONT_CJK_BOLD):
                raise SystemExit("fonts: %s is missing (fonts-noto-cjk); run tools/art/install-art-deps.sh "
                                 "as root" % pal.FONT_CJK_BOLD)
            self.cjk = _cjk_face(self.cjk_size)
        return self.cjk

    def face_for(self, ch):
        if not _is_cjk(ch) and self._draws(self.main, ch):
            return self.main
        if self._draws(self._cjk(), ch):
            return self.cjk
        if self._draws(self.main, ch):
            return self.main
        raise SystemExit("fonts: neither DejaVu Sans Bold nor %s draws U+%04X %r, which a catalogue in "
                         "%s uses" % (" ".join(pal.FONT_CJK_FACE), ord(ch), ch, PO_DIR))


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


def _page_size(sizes):
    """The smallest page that holds boxes of `sizes` (power-of-two sides, width first,
    the height at most twice the width and both at most MAX_PAGE) with the boxes'
    positions, or None when even the largest page is too small."""
    widest = max((w for w, _ in sizes), default=0)
    page_w = 128
    while page_w <= MAX_PAGE:
        if widest <= page_w:
            pos, used_h = _pack(sizes, page_w)
            page_h = 32
            while page_h < used_h:
                page_h *= 2
            if page_h <= min(page_w * 2, MAX_PAGE):
                return page_w, page_h, pos
        page_w *= 2
    return None


def _paginate(glyphs):
    """Splits the drawn glyphs, in character order, into runs that each fit one page:
    a label in one script then mostly draws from one page."""
    drawn = [g for g in sorted(glyphs, key=lambda g: ord(g["ch"])) if g["img"]]

    def fits(run):
        return _page_size([(g["w"] + 2 * PAD, g["h"] + 2 * PAD) for g in run]) is not None

    pages = []
    while drawn:
        if not fits(drawn[:1]):
            raise SystemExit("fonts: U+%04X is too large for a page" % ord(drawn[0]["ch"]))
        lo, hi = 1, len(drawn) + 1  # the first lo glyphs fit one page, the first hi do not
        if fits(drawn):
            lo = len(drawn)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            lo, hi = (mid, hi) if fits(drawn[:mid]) else (lo, mid)
        pages.append(drawn[:lo])
        drawn = drawn[lo:]
    return pages or [[]]


def page_file(name, page):
    return name + (".png" if page == 0 else "_%d.png" % page)


def build(name, style):
    faces = _Faces(style)
    f = faces.main
    ascent, descent = f.getmetrics()
    ol = style["outline"]
    line_h = ascent + descent + 2 * ol
    base = ascent + ol

    chars = set(style["chars"]) | catalogue_chars(PO_DIR, style["catalogue"])
    glyphs = []
    for ch in sorted(chars):
        face = faces.face_for(ch)
        img, pen_x, top_y = _render_glyph(ch, face, style, ascent, line_h)
        adv = int(round(face.getlength(ch) + ol * 0.5)) + style["spacing"]
        bbox = img.getbbox() if not ch.isspace() else None
        glyph = {"ch": ch, "face": face, "img": None, "w": 0, "h": 0, "xo": 0, "yo": 0, "adv": adv,
                 "x": 0, "y": 0, "page": 0}
        if bbox is not None:
            crop = img.crop(bbox)
            glyph.update({"img": crop, "w": crop.width, "h": crop.height,
                          "xo": bbox[0] - pen_x, "yo": bbox[1] - top_y})
        glyphs.append(glyph)

    pictures = []
    for number, run in enumerate(_paginate(glyphs)):
        page_w, page_h, pos = _page_size([(g["w"] + 2 * PAD, g["h"] + 2 * PAD) for g in run])
        page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
        for g, p in zip(run, pos):
            page.alpha_composite(g["img"], (p[0] + PAD, p[1] + PAD))
            g["x"], g["y"], g["page"] = p[0] + PAD, p[1] + PAD, number
        pictures.append((page_file(name, number), page))

    # Kerning within the Latin face (the CJK face sets every character on its em).
    kern = []
    kerned = [g["ch"] for g in glyphs if g["face"] is f and not g["ch"].isspace()]
    alone = {ch: f.getlength(ch) for ch in kerned}
    for a in kerned:
        for b in kerned:
            k = int(round(f.getlength(a + b) - alone[a] - alone[b]))
            if k != 0:
                kern.append((ord(a), ord(b), k))

    lines = [
        'info face="%s" size=%d bold=%d italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d outline=%d' % (style["face"], style["size"], style["bold"], PAD, PAD, ol),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=0 alphaChnl=0 redChnl=0 "
        "greenChnl=0 blueChnl=0" % (line_h, base, max(p.width for _, p in pictures),
                                    max(p.height for _, p in pictures), len(pictures)),
    ]
    for number, (file, _) in enumerate(pictures):
        lines.append('page id=%d file="%s"' % (number, file))
    lines.append("chars count=%d" % len(glyphs))
    for g in glyphs:
        lines.append("char id=%-5d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                     "xadvance=%-5d page=%-2d chnl=15" % (ord(g["ch"]), g["x"], g["y"], g["w"], g["h"],
                                                          g["xo"], g["yo"], g["adv"], g["page"]))
    if kern:
        lines.append("kernings count=%d" % len(kern))
        for a, b, k in kern:
            lines.append("kerning first=%-5d second=%-5d amount=%d" % (a, b, k))
    return "\n".join(lines) + "\n", pictures, {"lineHeight": line_h, "base": base}


def generate(out_root):
    written = []
    for name, style in STYLES.items():
        text, pictures, _ = build(name, style)
        folder = os.path.join(out_root, "res")
        os.makedirs(folder, exist_ok=True)
        fnt = os.path.join(folder, name + ".fnt")
        with open(fnt, "w", encoding="ascii", newline="\n") as fh:
            fh.write(text)
        written.append(fnt)
        for file, page in pictures:
            written.append(draw.save_png(page, os.path.join(folder, file)))
        # Pages of an earlier, larger font would lie about it: remove them.
        for stale in glob.glob(os.path.join(folder, name + "_*.png")):
            if os.path.basename(stale) not in {file for file, _ in pictures}:
                os.remove(stale)
    return written


def render_text(fnt_path, text, scale=1.0):
    """Lay out `text` with a generated font the way a BMFont label does (for previews)."""
    info = {"chars": {}, "kern": {}, "pages": {}}
    folder = os.path.dirname(fnt_path)
    for line in open(fnt_path):
        parts = line.split()
        if not parts:
            continue
        kv = dict(p.split("=", 1) for p in parts[1:] if "=" in p)
        if parts[0] == "common":
            info["lh"] = int(kv["lineHeight"])
        elif parts[0] == "page":
            info["pages"][int(kv["id"])] = Image.open(os.path.join(folder, kv["file"].strip('"'))).convert("RGBA")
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
            page = info["pages"][c.get("page", 0)]
            g = page.crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
            img.alpha_composite(g, (px + c["xoffset"] + 2, c["yoffset"] + 2))
    if scale != 1.0:
        img = img.resize((int(img.width * scale), int(img.height * scale)), Image.LANCZOS)
    return img
