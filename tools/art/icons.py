"""Small symbols drawn as coverage masks: the pictograms of the icon buttons and
the coloured icons (coin, diamond, stars, check mark, lock, piggy bank, ...).

A glyph function takes a Canvas, a centre and a size and answers a mask, so
the same pictogram can be filled white on a button or in colour on its own.
"""

import math

import numpy as np

import draw
import palette as pal


# --- pictograms (masks) ----------------------------------------------------------

def g_pause(cv, cx, cy, s):
    w, h = s * 0.2, s * 0.62
    gap = s * 0.13
    return np.maximum(cv.rect(cx - gap - w, cy - h / 2, cx - gap, cy + h / 2, w * 0.35),
                      cv.rect(cx + gap, cy - h / 2, cx + gap + w, cy + h / 2, w * 0.35))


def g_play(cv, cx, cy, s):
    r = s * 0.36
    pts = [(cx - r * 0.7, cy - r), (cx + r * 1.0, cy), (cx - r * 0.7, cy + r)]
    m = cv.polygon(pts)
    return draw.smoothstep(0.3, 0.7, draw.blur(m, s * 0.03 * cv.ss))


def _speaker(cv, cx, cy, s):
    body = cv.rect(cx - s * 0.36, cy - s * 0.13, cx - s * 0.16, cy + s * 0.13, s * 0.04)
    cone = cv.polygon([(cx - s * 0.2, cy - s * 0.13), (cx + s * 0.02, cy - s * 0.32),
                       (cx + s * 0.02, cy + s * 0.32), (cx - s * 0.2, cy + s * 0.13)])
    return np.maximum(body, draw.smoothstep(0.3, 0.7, draw.blur(cone, s * 0.02 * cv.ss)))


def _arc(cv, cx, cy, r, a0, a1, width):
    pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
           for a in np.linspace(a0, a1, 24)]
    return cv.line(pts, width)


def g_sound_on(cv, cx, cy, s):
    m = _speaker(cv, cx, cy, s)
    m = np.maximum(m, _arc(cv, cx + s * 0.02, cy, s * 0.16, -45, 45, s * 0.07))
    m = np.maximum(m, _arc(cv, cx + s * 0.02, cy, s * 0.30, -48, 48, s * 0.07))
    return m


def g_sound_off(cv, cx, cy, s):
    m = _speaker(cv, cx, cy, s)
    d = s * 0.11
    x0 = cx + s * 0.22
    m = np.maximum(m, cv.line([(x0 - d, cy - d), (x0 + d, cy + d)], s * 0.08))
    m = np.maximum(m, cv.line([(x0 - d, cy + d), (x0 + d, cy - d)], s * 0.08))
    return m


def g_close(cv, cx, cy, s):
    d = s * 0.22
    return np.maximum(cv.line([(cx - d, cy - d), (cx + d, cy + d)], s * 0.15),
                      cv.line([(cx - d, cy + d), (cx + d, cy - d)], s * 0.15))


def g_plus(cv, cx, cy, s):
    d = s * 0.26
    return np.maximum(cv.line([(cx - d, cy), (cx + d, cy)], s * 0.15),
                      cv.line([(cx, cy - d), (cx, cy + d)], s * 0.15))


def g_minus(cv, cx, cy, s):
    d = s * 0.26
    return cv.line([(cx - d, cy), (cx + d, cy)], s * 0.15)


def g_question(cv, cx, cy, s):
    return cv.text(cx, cy + s * 0.02, "?", pal.FONT_BOLD, s * 0.72, "mm")


def g_home(cv, cx, cy, s):
    roof = cv.polygon([(cx - s * 0.38, cy - s * 0.02), (cx, cy - s * 0.36), (cx + s * 0.38, cy - s * 0.02)])
    roof = draw.smoothstep(0.3, 0.7, draw.blur(roof, s * 0.02 * cv.ss))
    house = cv.rect(cx - s * 0.26, cy - s * 0.06, cx + s * 0.26, cy + s * 0.32, s * 0.04)
    door = cv.rect(cx - s * 0.07, cy + s * 0.1, cx + s * 0.07, cy + s * 0.33, s * 0.03)
    return np.clip(np.maximum(roof, house) - door, 0, 1)


def g_levels(cv, cx, cy, s):
    """A small map of three level dots joined by a path, the last one a star."""
    m = cv.line([(cx - s * 0.28, cy + s * 0.22), (cx - s * 0.02, cy + s * 0.02), (cx + s * 0.2, cy - s * 0.16)],
                s * 0.07)
    m = np.maximum(m, cv.ellipse(cx - s * 0.28, cy + s * 0.22, s * 0.1))
    m = np.maximum(m, cv.ellipse(cx - s * 0.02, cy + s * 0.02, s * 0.1))
    m = np.maximum(m, cv.star(cx + s * 0.22, cy - s * 0.2, s * 0.2, s * 0.09, rounded=0.4))
    return m


def g_more(cv, cx, cy, s):
    """Four rounded squares: more games."""
    m = np.zeros((cv.H, cv.W), np.float32)
    q = s * 0.15
    for dx in (-1, 1):
        for dy in (-1, 1):
            x, y = cx + dx * s * 0.17, cy + dy * s * 0.17
            m = np.maximum(m, cv.rect(x - q, y - q, x + q, y + q, q * 0.45))
    return m


def g_change(cv, cx, cy, s):
    """Two arrows chasing round a circle: shuffle the board."""
    r = s * 0.26
    w = s * 0.09
    m = np.maximum(_arc(cv, cx, cy, r, 200, 330, w), _arc(cv, cx, cy, r, 20, 150, w))
    for a in (330, 150):
        ar = math.radians(a)
        px, py = cx + r * math.cos(ar), cy + r * math.sin(ar)
        tx, ty = -math.sin(ar), math.cos(ar)       # direction of travel
        nx, ny = math.cos(ar), math.sin(ar)
        h = s * 0.16
        tri = cv.polygon([(px + tx * h, py + ty * h), (px + nx * h * 0.75, py + ny * h * 0.75),
                          (px - nx * h * 0.75, py - ny * h * 0.75)])
        m = np.maximum(m, tri)
    return m


def g_wand(cv, cx, cy, s):
    """A magic wand with a star at its tip: change one star's colour."""
    m = cv.line([(cx - s * 0.3, cy + s * 0.3), (cx + s * 0.06, cy - s * 0.06)], s * 0.1)
    m = np.maximum(m, cv.star(cx + s * 0.16, cy - s * 0.16, s * 0.22, s * 0.1, rounded=0.4))
    m = np.maximum(m, cv.star(cx - s * 0.2, cy - s * 0.26, s * 0.09, s * 0.025, n=4, rot=0))
    m = np.maximum(m, cv.star(cx + s * 0.3, cy + s * 0.18, s * 0.08, s * 0.022, n=4, rot=0))
    return m


def g_video(cv, cx, cy, s):
    body = cv.rect(cx - s * 0.36, cy - s * 0.22, cx + s * 0.14, cy + s * 0.22, s * 0.07)
    lens = cv.polygon([(cx + s * 0.1, cy - s * 0.02), (cx + s * 0.36, cy - s * 0.2),
                       (cx + s * 0.36, cy + s * 0.2), (cx + s * 0.1, cy + s * 0.02)])
    play = cv.polygon([(cx - s * 0.16, cy - s * 0.11), (cx - s * 0.0, cy), (cx - s * 0.16, cy + s * 0.11)])
    return np.clip(np.maximum(body, lens) - play, 0, 1)


def g_check(cv, cx, cy, s):
    return cv.line([(cx - s * 0.28, cy + s * 0.02), (cx - s * 0.08, cy + s * 0.22), (cx + s * 0.3, cy - s * 0.22)],
                   s * 0.16)


def g_gift(cv, cx, cy, s):
    box = cv.rect(cx - s * 0.3, cy - s * 0.05, cx + s * 0.3, cy + s * 0.34, s * 0.05)
    lid = cv.rect(cx - s * 0.36, cy - s * 0.18, cx + s * 0.36, cy - s * 0.02, s * 0.04)
    ribbon = cv.rect(cx - s * 0.06, cy - s * 0.18, cx + s * 0.06, cy + s * 0.34)
    bow = np.maximum(cv.ellipse(cx - s * 0.13, cy - s * 0.28, s * 0.12, s * 0.08),
                     cv.ellipse(cx + s * 0.13, cy - s * 0.28, s * 0.12, s * 0.08))
    m = np.maximum(np.maximum(box, lid), bow)
    cut = cv.rect(cx - s * 0.36, cy - s * 0.05, cx + s * 0.36, cy - s * 0.01)
    return np.clip(m - cut - ribbon * 0.45, 0, 1)


def g_grid(cv, cx, cy, s):
    """Three by three stars of a board, one corner gone: the one-board game."""
    m = np.zeros((cv.H, cv.W), np.float32)
    q = s * 0.1
    for i in (-1, 0, 1):
        for j in (-1, 0, 1):
            if (i, j) == (1, -1):
                continue
            x, y = cx + i * s * 0.24, cy + j * s * 0.24
            m = np.maximum(m, cv.rect(x - q, y - q, x + q, y + q, q * 0.4))
    return m


def _turn_arrow(cv, cx, cy, s, mirror):
    """A curved arrow bending back to the left (right when mirrored): a step back (forward)."""
    k = -1 if mirror else 1
    r = s * 0.24
    w = s * 0.1
    pts = [(cx + k * r * math.cos(math.radians(a)), cy + s * 0.06 + r * math.sin(math.radians(a)))
           for a in np.linspace(-90, 150, 24)]
    m = cv.line(pts, w)
    # the head at the arc's upper end, pointing back
    hx, hy = cx - k * r * 0.05, cy + s * 0.06 - r
    h = s * 0.2
    tri = cv.polygon([(hx - k * h, hy), (hx + k * h * 0.25, hy - h * 0.8), (hx + k * h * 0.25, hy + h * 0.8)])
    return np.maximum(m, draw.smoothstep(0.3, 0.7, draw.blur(tri, s * 0.02 * cv.ss)))


def g_undo(cv, cx, cy, s):
    return _turn_arrow(cv, cx, cy, s, False)


def g_redo(cv, cx, cy, s):
    return _turn_arrow(cv, cx, cy, s, True)


def g_restart(cv, cx, cy, s):
    """One arrow nearly round a circle: the same board from its start."""
    r = s * 0.26
    w = s * 0.1
    m = _arc(cv, cx, cy, r, -60, 230, w)
    ar = math.radians(-60)
    px, py = cx + r * math.cos(ar), cy + r * math.sin(ar)
    tx, ty = math.sin(ar), -math.cos(ar)
    nx, ny = math.cos(ar), math.sin(ar)
    h = s * 0.18
    tri = cv.polygon([(px + tx * h, py + ty * h), (px + nx * h * 0.8, py + ny * h * 0.8),
                      (px - nx * h * 0.8, py - ny * h * 0.8)])
    return np.maximum(m, draw.smoothstep(0.3, 0.7, draw.blur(tri, s * 0.02 * cv.ss)))


def g_bulb(cv, cx, cy, s):
    """A light bulb: the bot's hint."""
    m = cv.ellipse(cx, cy - s * 0.08, s * 0.22)
    m = np.maximum(m, cv.polygon([(cx - s * 0.15, cy + s * 0.02), (cx + s * 0.15, cy + s * 0.02),
                                  (cx + s * 0.1, cy + s * 0.2), (cx - s * 0.1, cy + s * 0.2)]))
    m = np.maximum(m, cv.rect(cx - s * 0.1, cy + s * 0.23, cx + s * 0.1, cy + s * 0.28, s * 0.02))
    m = np.maximum(m, cv.rect(cx - s * 0.07, cy + s * 0.31, cx + s * 0.07, cy + s * 0.36, s * 0.02))
    return m


GLYPHS = {
    "pause": g_pause, "play": g_play, "sound_on": g_sound_on, "sound_off": g_sound_off,
    "close": g_close, "plus": g_plus, "help": g_question, "home": g_home, "levels": g_levels,
    "more": g_more, "change": g_change, "mofa": g_wand, "video": g_video, "check": g_check,
    "gift": g_gift, "grid": g_grid, "undo": g_undo, "redo": g_redo, "restart": g_restart,
    "bulb": g_bulb, "minus": g_minus,
}


def white_glyph(cv, name, cx, cy, s, shadow=True):
    """Paint a pictogram in white with a dark soft edge, as it sits on a button."""
    m = GLYPHS[name](cv, cx, cy, s)
    if shadow:
        cv.paint(draw.blur(draw.shift(m, 0, s * 0.04 * cv.ss), s * 0.03 * cv.ss), pal.INK, 0.55)
        cv.paint(draw.grow(m, s * 0.03 * cv.ss), pal.INK, 0.35)
    cv.paint(m, cv.vertical([(0, "#FFFFFF"), (1, "#EDE6FF")], cy - s * 0.4, cy + s * 0.4))
    return m


# --- coloured icons (whole pictures) ------------------------------------------------

def _soft_shadow(cv, m, s, alpha=0.45):
    cv.paint_under(draw.blur(draw.shift(m, 0, s * 0.05 * cv.ss), s * 0.04 * cv.ss), pal.INK, alpha)


def coin(cv, cx, cy, s):
    r = s * 0.44
    disc = cv.ellipse(cx, cy, r)
    cv.paint(disc, cv.vertical([(0, "#FFE27A"), (1, "#C07A10")], cy - r, cy + r))
    inner = cv.ellipse(cx, cy + r * 0.02, r * 0.76)
    cv.paint(draw.shift(inner, 0, -r * 0.05 * cv.ss) * disc, "#A8600A", 0.8)
    cv.paint(inner, cv.vertical([(0, "#FFD04A"), (1, "#FFE58A")], cy - r, cy + r))
    st = cv.star(cx, cy + r * 0.05, r * 0.52, r * 0.23, rounded=0.5)
    cv.paint(draw.shift(st, 0, r * 0.06 * cv.ss), "#FFF4C0", 0.9)
    cv.paint(st, cv.vertical([(0, "#D88A14"), (1, "#F0A820")], cy - r * 0.5, cy + r * 0.5))
    gl = np.clip(disc - draw.shift(cv.ellipse(cx, cy + r * 0.2, r * 1.05), 0, 0), 0, 1)
    cv.paint(gl * (cv._coords()[1] < cy).astype(np.float32), "#FFFFFF", 0.35)
    cv.paint(cv.star(cx + r * 0.5, cy - r * 0.55, r * 0.3, r * 0.05, n=4, rot=0), "#FFFFFF", 0.95)
    _soft_shadow(cv, disc, s)


def diamond(cv, cx, cy, s):
    w, top, mid, bot = s * 0.44, cy - s * 0.30, cy - s * 0.10, cy + s * 0.38
    outline = cv.polygon([(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, bot), (cx - w, mid)])
    cv.paint(outline, cv.vertical([(0, "#A8F4FF"), (1, "#2A7BE0")], top, bot))
    facets = [
        ([(cx - w * 0.55, top), (cx - w * 0.15, top), (cx - w * 0.35, mid), (cx - w, mid)], "#D8FBFF", 0.75),
        ([(cx - w * 0.15, top), (cx + w * 0.15, top), (cx + w * 0.35, mid), (cx - w * 0.35, mid)], "#FFFFFF", 0.55),
        ([(cx + w * 0.15, top), (cx + w * 0.55, top), (cx + w, mid), (cx + w * 0.35, mid)], "#7FD8FF", 0.7),
        ([(cx - w, mid), (cx - w * 0.35, mid), (cx, bot)], "#5CB8FF", 0.8),
        ([(cx - w * 0.35, mid), (cx + w * 0.35, mid), (cx, bot)], "#9CE6FF", 0.7),
        ([(cx + w * 0.35, mid), (cx + w, mid), (cx, bot)], "#1F5FC8", 0.8),
    ]
    for pts, col, a in facets:
        cv.paint(cv.polygon(pts) * outline, col, a)
    edge = np.clip(outline - draw.shrink(outline, s * 0.025 * cv.ss), 0, 1)
    cv.paint(edge, "#1A3F9E", 0.8)
    cv.paint(cv.star(cx - w * 0.45, top + s * 0.08, s * 0.14, s * 0.025, n=4, rot=0), "#FFFFFF")
    _soft_shadow(cv, outline, s)


def rating_star(cv, cx, cy, s, filled=True):
    m = cv.star(cx, cy + s * 0.03, s * 0.47, s * 0.22, rounded=0.8)
    edge = np.clip(m - draw.shrink(m, s * 0.06 * cv.ss), 0, 1)
    if filled:
        cv.paint(m, cv.vertical([(0, "#FFF3A0"), (0.5, pal.GOLD), (1, "#F08A10")], cy - s * 0.45, cy + s * 0.45))
        cv.paint(edge, pal.GOLD_DARK, 0.9)
        gl = cv.star(cx - s * 0.04, cy - s * 0.02, s * 0.3, s * 0.14, rounded=0.6)
        cv.paint(gl * np.clip((cv._coords()[1] < cy).astype(np.float32), 0, 1), "#FFFFFF", 0.35)
    else:
        cv.paint(m, cv.vertical([(0, "#6A5A9A"), (1, "#3E3270")], cy - s * 0.45, cy + s * 0.45))
        cv.paint(edge, "#2A1F55", 0.9)
    _soft_shadow(cv, m, s, 0.35)


def check_badge(cv, cx, cy, s):
    disc = cv.ellipse(cx, cy, s * 0.44)
    cv.paint(disc, cv.vertical([(0, "#9CF06A"), (1, "#2E9E34")], cy - s * 0.44, cy + s * 0.44))
    cv.paint(np.clip(disc - draw.shrink(disc, s * 0.05 * cv.ss), 0, 1), "#1F6E22", 0.9)
    white_glyph(cv, "check", cx, cy + s * 0.02, s * 0.9)
    _soft_shadow(cv, disc, s)


def lock(cv, cx, cy, s):
    shackle = _arc(cv, cx, cy - s * 0.06, s * 0.2, 180, 360, s * 0.1)
    shackle = np.maximum(shackle, cv.line([(cx - s * 0.2, cy - s * 0.06), (cx - s * 0.2, cy + s * 0.05)], s * 0.1))
    shackle = np.maximum(shackle, cv.line([(cx + s * 0.2, cy - s * 0.06), (cx + s * 0.2, cy + s * 0.05)], s * 0.1))
    cv.paint(shackle, cv.vertical([(0, "#E8E4F4"), (1, "#8A84A8")], cy - s * 0.3, cy))
    body = cv.rect(cx - s * 0.32, cy - s * 0.02, cx + s * 0.32, cy + s * 0.4, s * 0.08)
    cv.paint(body, cv.vertical([(0, "#FFD86A"), (1, "#D08A12")], cy, cy + s * 0.4))
    hole = np.maximum(cv.ellipse(cx, cy + s * 0.15, s * 0.06), cv.rect(cx - s * 0.025, cy + s * 0.15, cx + s * 0.025, cy + s * 0.28))
    cv.paint(hole, "#6A3A0A")
    _soft_shadow(cv, np.maximum(body, shackle), s)


def piggy(cv, cx, cy, s, full=False):
    body = cv.ellipse(cx, cy + s * 0.04, s * 0.38, s * 0.3)
    legs = np.zeros_like(body)
    for dx in (-0.22, -0.06, 0.1, 0.24):
        legs = np.maximum(legs, cv.rect(cx + s * (dx - 0.06), cy + s * 0.18, cx + s * (dx + 0.06), cy + s * 0.4, s * 0.04))
    ear = cv.polygon([(cx - s * 0.2, cy - s * 0.2), (cx - s * 0.05, cy - s * 0.25), (cx - s * 0.16, cy - s * 0.38)])
    snout = cv.ellipse(cx + s * 0.36, cy + s * 0.04, s * 0.09, s * 0.11)
    if full:
        cy += s * 0.08                  # room above for the coins
        body = cv.ellipse(cx, cy + s * 0.04, s * 0.38, s * 0.3)
        legs = np.zeros_like(body)
        for dx in (-0.22, -0.06, 0.1, 0.24):
            legs = np.maximum(legs, cv.rect(cx + s * (dx - 0.06), cy + s * 0.18, cx + s * (dx + 0.06),
                                            cy + s * 0.4, s * 0.04))
        ear = cv.polygon([(cx - s * 0.2, cy - s * 0.2), (cx - s * 0.05, cy - s * 0.25), (cx - s * 0.16, cy - s * 0.38)])
        snout = cv.ellipse(cx + s * 0.36, cy + s * 0.04, s * 0.09, s * 0.11)
    pig = np.maximum.reduce([body, legs, ear, snout])
    cv.paint(pig, cv.vertical([(0, "#FFC4DA"), (1, "#F07AA8")], cy - s * 0.3, cy + s * 0.4))
    cv.paint(snout, "#F58AB4")
    cv.paint(cv.ellipse(cx + s * 0.34, cy + s * 0.02, s * 0.02, s * 0.03), "#B8457A")
    cv.paint(cv.ellipse(cx + s * 0.39, cy + s * 0.02, s * 0.02, s * 0.03), "#B8457A")
    cv.paint(cv.ellipse(cx + s * 0.16, cy - s * 0.06, s * 0.035), pal.INK)
    cv.paint(cv.rect(cx - s * 0.1, cy - s * 0.22, cx + s * 0.1, cy - s * 0.18, s * 0.02), "#A8386A")
    cv.paint(cv.ellipse(cx - s * 0.08, cy - s * 0.08, s * 0.18, s * 0.08) * body, "#FFFFFF", 0.35)
    edge = np.clip(pig - draw.shrink(pig, s * 0.03 * cv.ss), 0, 1)
    cv.paint(edge, "#B8457A", 0.8)
    if full:
        for dx, dy in [(-0.05, -0.34), (0.12, -0.4), (-0.2, -0.42)]:
            coin(cv, cx + s * dx, cy + s * dy, s * 0.28)
        for a in range(0, 360, 45):
            ar = math.radians(a)
            cv.paint(cv.star(cx + math.cos(ar) * s * 0.46, cy + math.sin(ar) * s * 0.42, s * 0.05, s * 0.012, n=4, rot=0),
                     "#FFF6B0", 0.9)
    else:
        # A small clock: the bank is filling.
        ccx, ccy, r = cx - s * 0.28, cy + s * 0.26, s * 0.15
        cv.paint(cv.ellipse(ccx, ccy, r), "#FFFFFF")
        cv.paint(np.clip(cv.ellipse(ccx, ccy, r) - cv.ellipse(ccx, ccy, r * 0.8), 0, 1), pal.PANEL_RIM)
        cv.paint(cv.line([(ccx, ccy), (ccx, ccy - r * 0.6)], s * 0.025), pal.INK)
        cv.paint(cv.line([(ccx, ccy), (ccx + r * 0.45, ccy)], s * 0.025), pal.INK)
    _soft_shadow(cv, pig, s)


def hand(cv, cx, cy, s):
    """A pointing hand (for the help pictures)."""
    finger = cv.rect(cx - s * 0.07, cy - s * 0.42, cx + s * 0.07, cy + s * 0.05, s * 0.07)
    palm = cv.rect(cx - s * 0.2, cy - s * 0.05, cx + s * 0.26, cy + s * 0.36, s * 0.12)
    knuckles = np.zeros_like(palm)
    for i in range(3):
        x = cx + s * (0.02 + i * 0.11)
        knuckles = np.maximum(knuckles, cv.ellipse(x + s * 0.04, cy - s * 0.02, s * 0.065, s * 0.09))
    thumb = cv.line([(cx - s * 0.18, cy + s * 0.12), (cx - s * 0.3, cy - s * 0.02)], s * 0.12)
    m = np.maximum.reduce([finger, palm, knuckles, thumb])
    edge = np.clip(m - draw.shrink(m, s * 0.035 * cv.ss), 0, 1)
    cv.paint(m, cv.vertical([(0, "#FFFFFF"), (1, "#F2E4DA")], cy - s * 0.4, cy + s * 0.4))
    cv.paint(edge, pal.INK, 0.9)
    _soft_shadow(cv, m, s)
