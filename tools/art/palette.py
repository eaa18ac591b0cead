"""The one palette and visual style of Glimmer's art.

Every generator takes its colours, fonts and shared measures from here, so the
whole game changes look in one place. Colours are "#RRGGBB" strings or RGB
tuples; helpers at the bottom convert and mix them.

The five star colours are told apart three ways, so that players with any kind
of colour blindness can still read the board:
  * hue (red, yellow, pink, blue, green),
  * lightness: yellow, pink and green are light (L* about 82, 75 and 68), red and
    blue dark (about 51 and 45), so red and green, the pair most often confused,
    stay apart for red-green colour-blind players,
  * an embossed emblem in the middle of each star: red a five-pointed star,
    yellow a round sun, pink a heart, blue a diamond, green a leaf.
"""

import os

# --- design ----------------------------------------------------------------

DESIGN_W, DESIGN_H = 640, 1136      # portrait design resolution of every screen
BOARD_CELL = 60                     # one board cell (design units) for a 600-unit board
STAR_PX = 64                        # star picture: 64 x 64 with a transparent margin
STAR_BODY = 58                      # the visible tile inside the star picture

# --- the five star colours, by the game's colour values 1..5 ----------------
# light: top of the body gradient; base: the body; dark: rim and shadow side;
# emblem: the shape pressed into the middle facet.
STARS = {
    "red": {
        "value": 1, "file": "Element_red.png", "emblem": "star",
        "light": "#F45C58", "base": "#C41A2C", "dark": "#6E0C1A", "glow": "#FF5A5A",
    },
    "yellow": {
        "value": 2, "file": "Element_yellow.png", "emblem": "sun",
        "light": "#FFF6A8", "base": "#FFCC1A", "dark": "#C27C00", "glow": "#FFE04A",
    },
    "pink": {
        "value": 3, "file": "Element_pink.png", "emblem": "heart",
        "light": "#FFD6EC", "base": "#FF8CCB", "dark": "#C23C8A", "glow": "#FF9ED6",
    },
    "blue": {
        "value": 4, "file": "Element_Blue.png", "emblem": "diamond",
        "light": "#3F7ADC", "base": "#163CA4", "dark": "#081A5C", "glow": "#4A8CFF",
    },
    "green": {
        "value": 5, "file": "Element_green.png", "emblem": "leaf",
        "light": "#ACE872", "base": "#3CAE3E", "dark": "#176A26", "glow": "#7CE060",
    },
}
STAR_ORDER = ["red", "yellow", "pink", "blue", "green"]   # colour values 1..5

# --- the interface ----------------------------------------------------------

# Night-sky backgrounds: deep indigo at the top, warm rose at the horizon.
SKY_TOP = "#1C1650"
SKY_MID = "#3B2F8C"
SKY_BOTTOM = "#D9739F"
SKY_BOARD_TOP = "#171240"
SKY_BOARD_BOTTOM = "#5A3A9A"

GOLD_LIGHT = "#FFF1A6"
GOLD = "#FFD24A"
GOLD_DARK = "#C07A10"
INK = "#2A1A4A"            # outlines of type and icons
INK_SOFT = "#4A3470"
CREAM = "#FFF8EC"          # dialog bodies
CREAM_SHADE = "#F3E3CF"
PANEL_RIM = "#7A4FD0"      # dialog frames
PANEL_RIM_DARK = "#4A2C96"
WHITE = "#FFFFFF"

# Buttons: light top, base, dark lip under the face.
BUTTONS = {
    "green":  {"light": "#9CF06A", "base": "#3DBA3A", "dark": "#1F7A24"},
    "orange": {"light": "#FFD36A", "base": "#FF9A1F", "dark": "#B85A00"},
    "blue":   {"light": "#8FD8FF", "base": "#2F9BF0", "dark": "#15589E"},
    "red":    {"light": "#FF9A8A", "base": "#F0463C", "dark": "#9E1A22"},
    "purple": {"light": "#D3A8FF", "base": "#9A5CF0", "dark": "#5A2AA8"},
}

# --- type -------------------------------------------------------------------

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
FONT_REGULAR = os.path.join(FONT_DIR, "DejaVuSans.ttf")
FONT_CONDENSED_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
# Han characters and CJK punctuation (fonts-noto-cjk): the collection holds every CJK
# language's face; the bitmap fonts take the Simplified Chinese one, named here.
FONT_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_CJK_FACE = ("Noto Sans CJK SC", "Bold")

# --- sound ------------------------------------------------------------------

SAMPLE_RATE = 44100
# Sounds are tuned to one key (C major) so that effects played together agree.
A4 = 440.0


# --- helpers ----------------------------------------------------------------

def rgb(colour):
    """'#RRGGBB' or an (r, g, b) tuple -> (r, g, b) ints."""
    if isinstance(colour, str):
        c = colour.lstrip("#")
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16))
    return tuple(int(v) for v in colour[:3])


def rgba(colour, alpha=255):
    return rgb(colour) + (int(alpha),)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ca, cb = rgb(a), rgb(b)
    return tuple(round(ca[i] + (cb[i] - ca[i]) * t) for i in range(3))


def lighten(colour, t):
    return mix(colour, "#FFFFFF", t)


def darken(colour, t):
    return mix(colour, "#000000", t)
