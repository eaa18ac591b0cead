"""Pictures of the screens (assets/UIImage/): backgrounds, panels, buttons,
icon buttons, icons, the pass stamp, the balloon, the gift box, the title and
the digit strip for label atlases.

Layout files stretch a picture to the widget's size, so frames come in the
sizes the screens use instead of being stretched from one (the catalogue in
tools/art/README.md lists every name and size). Buttons come in pairs:
`<name>_normal.png` and `<name>_pressed.png`, the same size, the pressed face
sunk by a few pixels.
"""

import math
import os

import numpy as np

import draw
import icons
import palette as pal
import stars


# --- frames ----------------------------------------------------------------------

def drop_shadow(cv, m, dy, blur_px, alpha=0.45):
    cv.paint_under(draw.blur(draw.shift(m, 0, dy * cv.ss), blur_px * cv.ss), pal.INK, alpha)


def panel(w, h, radius=40, rim=16, ss=2):
    """A dialog frame: a purple rim, a gold line and a warm cream body."""
    cv = draw.Canvas(w, h, ss)
    m = 10
    outer = cv.rect(m, m - 2, w - m, h - m - 6, radius)
    cv.paint(outer, cv.vertical([(0, "#A27CF0"), (0.5, pal.PANEL_RIM), (1, pal.PANEL_RIM_DARK)], m, h - m))
    # Light along the rim's top edge.
    cv.paint(np.clip(outer - draw.shift(outer, 0, 3 * ss), 0, 1), "#FFFFFF", 0.35)
    gold = cv.rect(m + rim - 4, m + rim - 6, w - m - rim + 4, h - m - rim - 2, radius - rim + 4)
    cv.paint(gold, cv.vertical([(0, pal.GOLD_LIGHT), (1, pal.GOLD_DARK)], m, h - m))
    body = cv.rect(m + rim, m + rim - 2, w - m - rim, h - m - rim - 6, radius - rim)
    cv.paint(body, cv.vertical([(0, "#FFFDF6"), (0.6, pal.CREAM), (1, pal.CREAM_SHADE)], m + rim, h - m - rim))
    # A soft inner shade along the body's top edge, as if the rim stood above it.
    inner = np.clip(body - draw.shift(draw.shrink(body, 1 * ss), 0, 5 * ss), 0, 1)
    cv.paint(draw.blur(inner, 3 * ss) * body, pal.INK_SOFT, 0.18)
    # Corner sparkles.
    for (x, y) in [(m + rim * 0.9, m + rim * 0.8), (w - m - rim * 0.9, m + rim * 0.8)]:
        cv.paint(cv.star(x, y, 9, 2.2, n=4, rot=0), "#FFFFFF", 0.9)
    drop_shadow(cv, outer, 6, 5, 0.5)
    return cv.image()


def ribbon(w, h, ss=3):
    """The title ribbon across the top of a dialog."""
    cv = draw.Canvas(w, h, ss)
    band_h = h * 0.62
    top = (h - band_h) / 2 - 4
    tail = w * 0.12
    # Tails behind the band.
    for side in (-1, 1):
        x_in = w / 2 + side * (w / 2 - tail * 1.4)
        x_out = w / 2 + side * (w / 2 - 2)
        pts = [(x_in, top + 14), (x_out, top + 14), (x_out - side * tail * 0.45, top + 14 + band_h / 2),
               (x_out, top + 14 + band_h), (x_in, top + 14 + band_h)]
        tm = cv.polygon(pts)
        cv.paint(tm, cv.vertical([(0, "#E0457E"), (1, "#A3204F")], top, top + band_h + 14))
        fold = cv.polygon([(x_in, top + band_h), (x_in + side * tail * 0.9, top + band_h),
                           (x_in + side * tail * 0.9, top + band_h + 14)])
        cv.paint(fold, "#6E1235")
    band = cv.rect(tail * 0.9, top, w - tail * 0.9, top + band_h, 10)
    cv.paint(band, cv.vertical([(0, "#FF8AB8"), (0.5, "#F0508C"), (1, "#C23068")], top, top + band_h))
    cv.paint(np.clip(band - draw.shift(band, 0, 3 * ss), 0, 1), "#FFFFFF", 0.45)
    # Stitching along the band.
    for y in (top + 7, top + band_h - 7):
        for x in np.arange(tail * 0.9 + 14, w - tail * 0.9 - 10, 14):
            cv.paint(cv.rect(x, y - 1, x + 7, y + 1), "#FFFFFF", 0.45)
    drop_shadow(cv, cv.alpha(), 4, 3, 0.35)
    return cv.image()


def inset(w, h, radius=22, colour="#EADBC8", ss=3):
    """A sunk area inside a dialog (score boxes, list rows' insides)."""
    cv = draw.Canvas(w, h, ss)
    m = cv.rect(2, 2, w - 2, h - 2, radius)
    cv.paint(m, cv.vertical([(0, pal.darken(colour, 0.08)), (1, pal.lighten(colour, 0.25))], 0, h))
    sh = np.clip(m - draw.shift(m, 0, 4 * ss), 0, 1)
    cv.paint(draw.blur(sh, 2 * ss) * m, pal.INK_SOFT, 0.35)
    cv.paint(np.clip(m - draw.shrink(m, 1.2 * ss), 0, 1), pal.darken(colour, 0.25), 0.6)
    return cv.image()


def dark_pill(w, h, alpha=0.55, ss=3, border=True):
    """A translucent dark capsule for HUD numbers and tips over the sky."""
    cv = draw.Canvas(w, h, ss)
    m = cv.rect(2, 2, w - 2, h - 2, h / 2 - 2)
    cv.paint(m, cv.vertical([(0, "#140E3A"), (1, "#2A1F62")], 0, h), alpha)
    if border:
        cv.paint(np.clip(m - draw.shrink(m, 2 * ss), 0, 1), "#FFFFFF", 0.25)
    return cv.image()


def row(w, h, ss=2):
    """A list row (level select): a light card with a coloured left band."""
    cv = draw.Canvas(w, h, ss)
    card = cv.rect(4, 3, w - 4, h - 8, 22)
    cv.paint(card, cv.vertical([(0, "#FFFFFF"), (1, "#F4E8FF")], 0, h))
    band = cv.rect(4, 3, 110, h - 8, 22) * card
    cv.paint(band, cv.vertical([(0, "#B58CFF"), (1, "#7A4FD0")], 0, h))
    cv.paint(np.clip(card - draw.shrink(card, 1.5 * ss), 0, 1), "#C9B2F0", 0.9)
    drop_shadow(cv, card, 3, 3, 0.35)
    return cv.image()


def hud_top(w=640, h=150, ss=2):
    """The HUD band across the top of the board screen."""
    cv = draw.Canvas(w, h, ss)
    m = cv.rect(-40, -40, w + 40, h - 12, 36)
    cv.paint(m, cv.vertical([(0, "#2A1F70"), (1, "#4A38A8")], 0, h), 0.92)
    edge = np.clip(m - draw.shift(m, 0, -4 * ss), 0, 1)
    cv.paint(edge, pal.GOLD, 0.9)
    cv.paint(np.clip(draw.shift(m, 0, -4 * ss) - draw.shift(m, 0, -7 * ss), 0, 1), "#FFFFFF", 0.25)
    drop_shadow(cv, m, 4, 4, 0.5)
    return cv.image()


def board_back(cells=10, cell=pal.BOARD_CELL, border=8, ss=2):
    """The tray behind the stars: a dark glass square with a faint checker of cells."""
    size = cells * cell + 2 * border
    cv = draw.Canvas(size, size, ss)
    tray = cv.rect(0, 0, size, size, 22)
    cv.paint(tray, cv.vertical([(0, "#150F3C"), (1, "#241A5C")], 0, size), 0.72)
    X, Y = cv._coords()
    cx = np.floor((X - border) / cell)
    cy = np.floor((Y - border) / cell)
    inside = ((X > border) & (X < size - border) & (Y > border) & (Y < size - border)).astype(np.float32)
    checker = (((cx + cy) % 2) == 0).astype(np.float32) * inside
    cv.paint(checker * tray, "#FFFFFF", 0.05)
    rim = np.clip(tray - draw.shrink(tray, 2 * ss), 0, 1)
    cv.paint(rim, cv.vertical([(0, "#9C86FF"), (1, "#5A44C0")], 0, size), 0.9)
    return cv.image()


def tips_bg(w=560, h=64):
    return dark_pill(w, h, 0.6)


def day_card(w, h, today=False, ss=2):
    """One day of the daily sign-in."""
    cv = draw.Canvas(w, h, ss)
    card = cv.rect(6, 4, w - 6, h - 10, 20)
    if today:
        cv.paint(draw.blur(draw.grow(card, 4 * ss), 5 * ss), pal.GOLD, 0.8)
        cv.paint(card, cv.vertical([(0, "#FFF6C8"), (1, "#FFD66A")], 0, h))
        cv.paint(np.clip(card - draw.shrink(card, 3 * ss), 0, 1), "#E89A10")
    else:
        cv.paint(card, cv.vertical([(0, "#FFFFFF"), (1, "#EFE2FF")], 0, h))
        cv.paint(np.clip(card - draw.shrink(card, 2.5 * ss), 0, 1), "#B79CF0")
    head = cv.rect(6, 4, w - 6, 44, 20) * card
    cv.paint(head * (cv._coords()[1] < 44).astype(np.float32), "#9A5CF0" if not today else "#F08A10", 0.9)
    drop_shadow(cv, card, 4, 3, 0.35)
    return cv.image()


def item_slot(s=128, ss=3):
    cv = draw.Canvas(s, s, ss)
    m = cv.rect(6, 6, s - 6, s - 6, 26)
    cv.paint(m, cv.radial([(0, "#FFFFFF"), (1, "#E6D4FF")], s / 2, s / 2 - 10, s * 0.7))
    cv.paint(np.clip(m - draw.shrink(m, 3 * ss), 0, 1), cv.vertical([(0, "#C8AEFF"), (1, "#7A4FD0")], 0, s))
    drop_shadow(cv, m, 3, 3, 0.35)
    return cv.image()


def picker_bg(w=600, h=190, ss=2):
    """The colour picker that slides down from the top edge."""
    cv = draw.Canvas(w, h, ss)
    m = cv.rect(8, -40, w - 8, h - 10, 36)
    cv.paint(m, cv.vertical([(0, "#3A2C8E"), (1, "#5C46C8")], 0, h))
    cv.paint(np.clip(m - draw.shrink(m, 4 * ss), 0, 1), cv.vertical([(0, pal.GOLD_LIGHT), (1, pal.GOLD_DARK)], 0, h))
    drop_shadow(cv, m, 5, 5, 0.5)
    return cv.image()


# --- buttons -------------------------------------------------------------------------

def button(w, h, colour, pressed=False, radius=None, glyph=None, glyph_size=None, ss=3, shape="rect"):
    """A raised candy button; `glyph` puts a white pictogram on its face."""
    c = pal.BUTTONS[colour]
    cv = draw.Canvas(w, h, ss)
    lip = 7
    sink = 5 if pressed else 0
    m = 4
    radius = (h - 2 * m - lip) * 0.5 if radius is None else radius

    def shape_mask(x0, y0, x1, y1):
        if shape == "circle":
            return cv.ellipse((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2)
        return cv.rect(x0, y0, x1, y1, radius)

    face_y0 = m + sink
    face_y1 = h - m - lip
    base_m = shape_mask(m, m + lip * 0.5, w - m, h - m)
    face = shape_mask(m, face_y0, w - m, face_y1 + (sink if pressed else 0) * 0.4)
    light, base, dark = c["light"], c["base"], c["dark"]
    if pressed:
        light, base = pal.mix(light, dark, 0.18), pal.mix(base, dark, 0.2)
    cv.paint(base_m, cv.vertical([(0, dark), (1, pal.darken(dark, 0.3))], m, h - m))
    cv.paint(face, cv.vertical([(0, light), (0.55, base), (1, pal.mix(base, dark, 0.35))], face_y0, face_y1))
    # Gloss on the top half and a fine bright rim.
    top_band = shape_mask(m + 6, face_y0 + 3, w - m - 6, face_y0 + (face_y1 - face_y0) * 0.5)
    X, Y = cv._coords()
    fade = np.clip(1 - (Y - face_y0) / ((face_y1 - face_y0) * 0.5), 0, 1)
    cv.paint(top_band * face * fade, "#FFFFFF", 0.32 if not pressed else 0.18)
    cv.paint(np.clip(face - draw.shrink(face, 1.5 * ss), 0, 1), "#FFFFFF", 0.28)
    cv.paint(np.clip(face - draw.shift(face, 0, -2 * ss), 0, 1), pal.darken(dark, 0.2), 0.5)
    if glyph:
        gs = glyph_size or min(w, h) * 0.62
        icons.white_glyph(cv, glyph, w / 2, (face_y0 + face_y1) / 2, gs)
    if not pressed:
        drop_shadow(cv, base_m, 3, 2.5, 0.4)
    else:
        drop_shadow(cv, base_m, 1.5, 1.5, 0.35)
    return cv.image()


# --- scenery -------------------------------------------------------------------------

def sky(w, h, top, mid, bottom, star_count, seed, clouds=True, glow=True, ss=2):
    cv = draw.Canvas(w, h, ss)
    full = np.ones((cv.H, cv.W), np.float32)
    cv.paint(full, cv.vertical([(0, top), (0.55, mid), (1, bottom)], 0, h))
    if glow:
        d = np.sqrt(((cv._coords()[0] - w / 2) / (w * 0.95)) ** 2 + ((cv._coords()[1] - h * 0.95) / (h * 0.5)) ** 2)
        cv.paint(np.clip(1 - d, 0, 1) ** 1.6, "#FFC8E8", 0.45)
        d2 = np.sqrt(((cv._coords()[0] - w * 0.2) / (w * 0.6)) ** 2 + ((cv._coords()[1] - h * 0.18) / (h * 0.3)) ** 2)
        cv.paint(np.clip(1 - d2, 0, 1) ** 2, "#7A6CFF", 0.35)
    rng = np.random.default_rng(seed)
    for _ in range(star_count):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.8) ** 1.0
        r = rng.choice([0.9, 1.1, 1.4, 1.8, 2.4], p=[0.35, 0.3, 0.2, 0.1, 0.05])
        a = rng.uniform(0.35, 0.95) * (1 - y / (h * 0.95))
        cv.paint(cv.ellipse(x, y, r), "#FFFFFF", a)
        if r >= 1.8:
            cv.paint(cv.star(x, y, r * 4.5, r * 0.5, n=4, rot=0), "#FFFFFF", a * 0.7)
            cv.paint(draw.blur(cv.ellipse(x, y, r * 2.5), r * 2 * ss), "#D8D0FF", a * 0.6)
    if clouds:
        for layer, (col, alpha, base_y, amp) in enumerate([("#B56CC0", 0.55, h * 0.86, 40),
                                                           ("#E08AB8", 0.6, h * 0.91, 34),
                                                           ("#F6B0CC", 0.75, h * 0.965, 26)]):
            m = np.zeros((cv.H, cv.W), np.float32)
            x = -40.0
            while x < w + 60:
                r = rng.uniform(50, 95)
                m = np.maximum(m, cv.ellipse(x, base_y + rng.uniform(-amp, amp) * 0.5, r, r * 0.8))
                x += r * rng.uniform(0.9, 1.4)
            m = np.maximum(m, cv.rect(-10, base_y, w + 10, h + 10))
            cv.paint(m, cv.vertical([(0, pal.lighten(col, 0.25)), (1, col)], base_y - 80, h), alpha)
            cv.paint(np.clip(m - draw.shift(m, 0, 3 * ss), 0, 1), "#FFFFFF", 0.25)
    return cv.image()


def title_logo(w=560, h=230, ss=2):
    """The game's name over five little stars."""
    cv = draw.Canvas(w, h, ss)
    text = "GLIMMER"
    size = 104
    y = 92
    outer = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm", stroke=12, spacing=-2)
    mid = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm", stroke=6, spacing=-2)
    face = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm", spacing=-2)
    cv.paint(draw.blur(draw.shift(outer, 0, 6 * ss), 4 * ss), pal.INK, 0.6)
    cv.paint(outer, "#FFFFFF")
    cv.paint(mid, cv.vertical([(0, "#6A3FD0"), (1, "#2A1A6A")], y - 50, y + 50))
    cv.paint(face, cv.vertical([(0, "#FFFFFF"), (0.35, pal.GOLD_LIGHT), (0.6, pal.GOLD), (1, "#F07A10")], y - 40, y + 40))
    X, Y = cv._coords()
    cv.paint(face * (Y < y - 6).astype(np.float32), "#FFFFFF", 0.3)
    for (sx, sy, r) in [(44, 40, 14), (520, 34, 11), (500, 138, 8), (70, 140, 7)]:
        cv.paint(cv.star(sx, sy, r, r * 0.22, n=4, rot=0), "#FFFFFF", 0.95)
    img = cv.image()
    tiles = [stars.draw_star(c, 48, 44, ss=6) for c in pal.STAR_ORDER]
    x0 = w / 2 - (5 * 50) / 2
    cv2 = draw.Canvas(w, h, 1)
    cv2.px = np.asarray(img, np.float32) / 255.0
    a = cv2.px[..., 3:4]
    cv2.px[..., :3] *= a
    for i, t in enumerate(tiles):
        cv2.blit(t, x0 + i * 50, 164 + (6 if i % 2 else 0))
    return cv2.image()


# --- objects ---------------------------------------------------------------------------

def pass_stamp(w=240, h=160, ss=3, text="PASS"):
    """The stamp shown on the HUD once the target score is reached (tilted, worn red ink)."""
    k = w / 240.0
    cv = draw.Canvas(w, h, ss)
    cx, cy = w / 2, h / 2
    tmp = draw.Canvas(w, h, ss)
    bw, bh = w * 0.8, h * 0.62
    outer = tmp.rect(cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2, 22 * k)
    inner = tmp.rect(cx - bw / 2 + 8 * k, cy - bh / 2 + 8 * k, cx + bw / 2 - 8 * k, cy + bh / 2 - 8 * k, 16 * k)
    inner2 = tmp.rect(cx - bw / 2 + 12 * k, cy - bh / 2 + 12 * k, cx + bw / 2 - 12 * k, cy + bh / 2 - 12 * k, 13 * k)
    red = "#E8333F"
    tmp.paint(np.clip(outer - inner, 0, 1), red)
    txt = tmp.text(cx, cy + 2 * k, text, pal.FONT_BOLD, bh * 0.56, "mm", spacing=2 * k)
    tmp.paint(inner2, "#FFFBF4", 0.96)
    tmp.paint(txt, tmp.vertical([(0, "#FF5A5A"), (1, "#C01A2A")], cy - 30 * k, cy + 30 * k))
    for sx in (cx - bw / 2 + 24 * k, cx + bw / 2 - 24 * k):
        tmp.paint(tmp.star(sx, cy - bh / 2 - 1 * k, 12 * k, 5.2 * k, rounded=0.4 * k), pal.GOLD)
    # A little ink wear: a few specks erased so it reads as a stamp.
    rng = np.random.default_rng(3)
    for _ in range(40):
        x, y = rng.uniform(cx - bw / 2, cx + bw / 2), rng.uniform(cy - bh / 2, cy + bh / 2)
        tmp.erase(tmp.ellipse(x, y, rng.uniform(0.6, 1.6) * k) * 0.7)
    img = tmp.image().rotate(12, resample=3, center=(cx, cy))
    cv.blit(img, 0, 0)
    return cv.image()


def balloon(w=110, h=160, ss=3):
    cv = draw.Canvas(w, h, ss)
    cx, cy, rx, ry = w / 2, 58, 44, 52
    body = cv.ellipse(cx, cy, rx, ry)
    knot = cv.polygon([(cx - 7, cy + ry + 6), (cx + 7, cy + ry + 6), (cx, cy + ry - 4)])
    string = cv.line([(cx, cy + ry + 6), (cx - 6, cy + ry + 26), (cx + 5, cy + ry + 40), (cx - 2, h - 6)], 1.8)
    cv.paint(string, "#FFFFFF", 0.85)
    cv.paint(knot, "#C2243A")
    cv.paint(body, cv.radial([(0, "#FF9A8A"), (0.6, "#F0463C"), (1, "#A81A2A")], cx - 14, cy - 18, rx * 1.5, ry * 1.5))
    # Stripes of gold and the gift star.
    X, Y = cv._coords()
    stripe = ((np.abs(X - cx) < 9).astype(np.float32)) * body
    cv.paint(stripe, pal.GOLD, 0.85)
    cv.paint(cv.star(cx, cy + 4, 17, 7.5, rounded=0.5), "#FFFFFF")
    cv.paint(cv.star(cx, cy + 4, 13, 5.6, rounded=0.5), pal.GOLD)
    gl = cv.ellipse(cx - 17, cy - 26, 12, 17) * body
    cv.paint(gl, "#FFFFFF", 0.55)
    drop_shadow(cv, body, 4, 3, 0.3)
    return cv.image()


def gift_box(s=100, ss=3, lid_only=False, body_only=False, colour="#F0508C", ribbon_col=None):
    """The gift box (HUD button and reward effect). Parts can be drawn apart for animation."""
    ribbon_col = ribbon_col or pal.GOLD
    cv = draw.Canvas(s, s, ss)
    bx0, bx1, by0, by1 = s * 0.16, s * 0.84, s * 0.44, s * 0.92
    lx0, lx1, ly0, ly1 = s * 0.1, s * 0.9, s * 0.3, s * 0.48
    if not lid_only:
        body = cv.rect(bx0, by0, bx1, by1, s * 0.05)
        cv.paint(body, cv.vertical([(0, pal.lighten(colour, 0.2)), (1, pal.darken(colour, 0.25))], by0, by1))
        rib = cv.rect(s * 0.44, by0, s * 0.56, by1) * body
        cv.paint(rib, cv.vertical([(0, pal.GOLD_LIGHT), (1, pal.GOLD_DARK)], by0, by1))
        cv.paint(np.clip(body - draw.shift(body, 0, 4 * ss), 0, 1), pal.darken(colour, 0.45), 0.5)
    if not body_only:
        lid = cv.rect(lx0, ly0, lx1, ly1, s * 0.05)
        cv.paint(lid, cv.vertical([(0, pal.lighten(colour, 0.35)), (1, colour)], ly0, ly1))
        rib = cv.rect(s * 0.43, ly0, s * 0.57, ly1) * lid
        cv.paint(rib, cv.vertical([(0, pal.GOLD_LIGHT), (1, pal.GOLD)], ly0, ly1))
        for side in (-1, 1):
            loop = cv.ellipse(s * 0.5 + side * s * 0.13, s * 0.22, s * 0.14, s * 0.09)
            hole = cv.ellipse(s * 0.5 + side * s * 0.12, s * 0.22, s * 0.06, s * 0.035)
            cv.paint(np.clip(loop - hole, 0, 1), cv.vertical([(0, pal.GOLD_LIGHT), (1, pal.GOLD_DARK)], s * 0.12, s * 0.32))
        cv.paint(cv.ellipse(s * 0.5, s * 0.27, s * 0.055), pal.GOLD_DARK)
        cv.paint(np.clip(lid - draw.shift(lid, 0, 2 * ss), 0, 1), "#FFFFFF", 0.4)
    a = cv.alpha()
    drop_shadow(cv, a, 3, 2.5, 0.4)
    return cv.image()


def digit_atlas(cw=36, ch=48, chars="0123456789", ss=3):
    """A strip of equally wide digit cells for label atlases (start character '0')."""
    w = cw * len(chars)
    cv = draw.Canvas(w, ch, ss)
    for i, c in enumerate(chars):
        x = i * cw + cw / 2
        y = ch / 2 + 1
        outer = cv.text(x, y, c, pal.FONT_BOLD, ch * 0.78, "mm", stroke=3)
        face = cv.text(x, y, c, pal.FONT_BOLD, ch * 0.78, "mm")
        cv.paint(draw.shift(outer, 0, 2 * ss), pal.INK, 0.5)
        cv.paint(outer, "#5A2A0A")
        cv.paint(face, cv.vertical([(0, "#FFFFFF"), (0.5, pal.GOLD_LIGHT), (1, pal.GOLD)], y - ch * 0.35, y + ch * 0.35))
    return cv.image()


def glow(s=128, colour="#FFFFFF", ss=1):
    cv = draw.Canvas(s, s, ss)
    d = cv.dist(s / 2, s / 2) / (s / 2)
    cv.paint(np.clip(1 - d, 0, 1) ** 2.2, colour)
    return cv.image()


def rays(s=512, n=12, colour="#FFF2B0", ss=1):
    cv = draw.Canvas(s, s, ss)
    d = cv.dist(s / 2, s / 2) / (s / 2)
    m = cv.angular_rays(s / 2, s / 2, n, 0.45) * np.clip(1 - d, 0, 1) ** 1.3
    cv.paint(m, colour, 0.9)
    cv.paint(np.clip(1 - d * 2.2, 0, 1) ** 2, "#FFFFFF", 0.8)
    return cv.image()


def sparkle(s=64, colour="#FFFFFF", ss=3):
    cv = draw.Canvas(s, s, ss)
    cv.paint(draw.blur(cv.ellipse(s / 2, s / 2, s * 0.18), s * 0.1 * ss), colour, 0.8)
    cv.paint(cv.star(s / 2, s / 2, s * 0.48, s * 0.07, n=4, rot=0), colour)
    cv.paint(cv.star(s / 2, s / 2, s * 0.26, s * 0.05, n=4, rot=45), colour, 0.7)
    return cv.image()


def help_board(w=420, h=250, ss=2):
    """Help picture: a group of three touching stars marked, a hand tapping it."""
    cv = draw.Canvas(w, h, ss)
    tray = cv.rect(4, 4, w - 4, h - 4, 20)
    cv.paint(tray, cv.vertical([(0, "#2A1F70"), (1, "#4A38A8")], 0, h))
    layout = ["rygbr", "bggpy", "pgbry"]
    colours = {"r": "red", "y": "yellow", "g": "green", "b": "blue", "p": "pink"}
    tile = 54
    x0, y0 = w / 2 - 5 * tile / 2 - 60, h / 2 - 3 * tile / 2
    imgs = {k: stars.draw_star(v, tile, tile - 4, ss=4) for k, v in colours.items()}
    img = cv.image()
    cv2 = draw.Canvas(w, h, 1)
    arr = np.asarray(img, np.float32) / 255.0
    arr[..., :3] *= arr[..., 3:4]
    cv2.px = arr
    group = {(1, 1), (2, 1), (1, 2)}
    for r, line in enumerate(layout):
        for c, k in enumerate(line):
            cv2.blit(imgs[k], x0 + c * tile, y0 + r * tile, 1.0 if (c, r) in group else 0.45)
    # The green group (three touching stars) is ringed.
    ring = draw.Canvas(w, h, ss)
    grp = np.maximum.reduce([ring.rect(x0 + 1 * tile, y0 + 1 * tile, x0 + 3 * tile, y0 + 2 * tile, 14),
                             ring.rect(x0 + 1 * tile, y0 + 1 * tile, x0 + 2 * tile, y0 + 3 * tile, 14)])
    edge = np.clip(draw.grow(grp, 4 * ss) - draw.grow(grp, 1 * ss), 0, 1)
    ring.paint(draw.blur(edge, 2 * ss), "#FFFFFF", 0.9)
    ring.paint(edge, pal.GOLD)
    cv2.blit(ring.image(), 0, 0)
    hc = draw.Canvas(110, 120, 3)
    icons.hand(hc, 55, 62, 100)
    cv2.blit(hc.image(), x0 + 2.5 * tile - 52, y0 + 1.45 * tile)
    # The points: 5 x n x n for a group of n.
    pts = draw.Canvas(w, h, ss)
    tx = x0 + 5 * tile + 70
    o = pts.text(tx, h / 2 - 16, "+45", pal.FONT_BOLD, 44, "mm", stroke=4)
    f = pts.text(tx, h / 2 - 16, "+45", pal.FONT_BOLD, 44, "mm")
    pts.paint(o, "#5A2A0A")
    pts.paint(f, pts.vertical([(0, "#FFFFFF"), (1, pal.GOLD)], h / 2 - 40, h / 2 + 10))
    t2 = pts.text(tx, h / 2 + 34, "3 Blocks", pal.FONT_BOLD, 22, "mm")
    pts.paint(t2, "#FFFFFF", 0.9)
    cv2.blit(pts.image(), 0, 0)
    return cv2.image()


# --- catalogue ------------------------------------------------------------------------

def _icon_picture(fn, s, ss=4, **kw):
    cv = draw.Canvas(s, s, ss)
    fn(cv, s / 2, s / 2, s * 0.92, **kw)
    return cv.image()


def _glyph_picture(name, s, ss=4):
    cv = draw.Canvas(s, s, ss)
    icons.white_glyph(cv, name, s / 2, s / 2, s * 0.9)
    return cv.image()


def catalogue():
    """Every picture of UIImage/: name -> function returning a PIL picture."""
    items = {}
    items["bg_main.png"] = lambda: sky(640, 1136, pal.SKY_TOP, pal.SKY_MID, pal.SKY_BOTTOM, 170, 1)
    items["bg_fight.png"] = lambda: sky(640, 1136, pal.SKY_BOARD_TOP, "#2C226E", pal.SKY_BOARD_BOTTOM, 110, 2,
                                        clouds=True)
    items["board_bg.png"] = board_back
    items["title_logo.png"] = title_logo
    items["panel_large.png"] = lambda: panel(600, 800)
    items["panel_medium.png"] = lambda: panel(580, 560)
    items["panel_small.png"] = lambda: panel(540, 380)
    items["panel_title.png"] = lambda: ribbon(440, 110)
    items["panel_inset.png"] = lambda: inset(480, 140)
    items["panel_row.png"] = lambda: row(540, 120)
    items["hud_top.png"] = hud_top
    items["hud_box.png"] = lambda: dark_pill(200, 60)
    items["tips_bg.png"] = tips_bg
    items["picker_bg.png"] = picker_bg
    items["slot_item.png"] = item_slot
    items["day_slot.png"] = lambda: day_card(140, 180)
    items["day_slot_today.png"] = lambda: day_card(140, 180, today=True)
    for colour in pal.BUTTONS:
        for state in ("normal", "pressed"):
            p = state == "pressed"
            items["btn_%s_%s.png" % (colour, state)] = (lambda c=colour, p=p: button(260, 96, c, p))
            items["btn_small_%s_%s.png" % (colour, state)] = (lambda c=colour, p=p: button(180, 72, c, p))
    round_buttons = {
        "btn_pause": ("purple", "pause", 96), "btn_sound_on": ("blue", "sound_on", 96),
        "btn_sound_off": ("blue", "sound_off", 96), "btn_help": ("green", "help", 96),
        "btn_levels": ("orange", "levels", 96), "btn_more": ("purple", "more", 96),
        "btn_home": ("blue", "home", 96), "btn_play": ("green", "play", 136),
        "btn_change": ("orange", "change", 96), "btn_mofa": ("purple", "mofa", 96),
        "btn_video": ("red", "video", 96), "btn_gift": ("red", "gift", 96),
        "btn_close": ("red", "close", 72), "btn_coin_add": ("green", "plus", 52),
        "btn_classic": ("blue", "grid", 96), "btn_undo": ("purple", "undo", 96),
        "btn_redo": ("purple", "redo", 96), "btn_restart": ("orange", "restart", 96),
        "btn_hint": ("green", "bulb", 96), "btn_minus": ("purple", "minus", 60),
        "btn_plus": ("purple", "plus", 60), "btn_check": ("blue", "check", 60), "btn_blank": ("blue", None, 60),
    }
    for name, (colour, glyph, s) in round_buttons.items():
        for state in ("normal", "pressed"):
            p = state == "pressed"
            items["%s_%s.png" % (name, state)] = (
                lambda c=colour, g=glyph, s=s, p=p: button(s, s + 6, c, p, glyph=g, glyph_size=s * 0.55, shape="circle"))
    items["icon_coin.png"] = lambda: _icon_picture(icons.coin, 64)
    items["icon_coin_big.png"] = lambda: _icon_picture(icons.coin, 128, 3)
    items["icon_diamond.png"] = lambda: _icon_picture(icons.diamond, 64)
    items["icon_diamond_big.png"] = lambda: _icon_picture(icons.diamond, 128, 3)
    items["icon_star.png"] = lambda: _icon_picture(icons.rating_star, 64)
    items["icon_star_empty.png"] = lambda: _icon_picture(icons.rating_star, 64, filled=False)
    items["icon_check.png"] = lambda: _icon_picture(icons.check_badge, 64)
    items["icon_lock.png"] = lambda: _icon_picture(icons.lock, 64)
    items["icon_pause.png"] = lambda: _glyph_picture("pause", 48)
    items["icon_sound_on.png"] = lambda: _glyph_picture("sound_on", 48)
    items["icon_sound_off.png"] = lambda: _glyph_picture("sound_off", 48)
    items["icon_video.png"] = lambda: _glyph_picture("video", 64)
    items["icon_hand.png"] = lambda: _icon_picture(icons.hand, 96, 3)
    items["bank_filling.png"] = lambda: _icon_picture(icons.piggy, 128, 3)
    items["bank_full.png"] = lambda: _icon_picture(icons.piggy, 128, 3, full=True)
    items["stamp_pass.png"] = pass_stamp
    items["balloon.png"] = balloon
    items["gift_box.png"] = gift_box
    items["atlas_digits.png"] = digit_atlas
    items["fx_glow.png"] = glow
    items["fx_rays.png"] = rays
    items["fx_sparkle.png"] = sparkle
    items["help_board.png"] = help_board
    return items


def generate(out_root, only=None):
    written = []
    for name, fn in catalogue().items():
        if only and name not in only:
            continue
        written.append(draw.save_png(fn(), os.path.join(out_root, "UIImage", name)))
    return written
