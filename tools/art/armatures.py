"""Armature files (assets/Animation/*.ExportJson) and their pictures.

The files follow docs/armature-format.md: version 1, a list of textures beside
the file, armatures of flat bones, movements of keyframes per bone (values
tween linearly between keyframes; a keyframe lists only what changes) and named
frame events. Every movement here runs at 60 frames a second and plays once,
so the engine reports its completion at the end of its last frame.

  starsExplode_<colour>   "play": the star pops, a flash and a ring spread,
                          eight emblem-shaped bits fly out and fall (0.5 s)
  Popup_good              "play": "GOOD!" springs up over turning rays (1.0 s)
  Popup_prefect           "play": "PERFECT!", bigger, with a ring and more sparkle (1.2 s)
  Ani_pass                "play": the PASS stamp slams down in the centre with a
                          "TARGET REACHED!" ribbon, then only the stamp remains (1.25 s)
  TeXiao_Tongyong_Baozha  "play_chang": a plain burst of light (0.8 s);
                          "play_libao": a gift box drops, shakes and bursts open,
                          with the frame event "show" as it bursts (1.5 s)
  hanging_stars           (senceAnimation/) "sway": five stars on strings hanging from
                          the top edge; frame 60 hangs straight, frame 0 leans fully
                          left and frame 120 fully right, for a layer that picks the
                          frame from the device's tilt

Picture names are unique across the search paths (prefixes exp_, pop_, pass_,
fx_anim_, reward_) so no other folder's picture can stand in for one.
"""

import json
import math
import os

import numpy as np

import draw
import palette as pal
import stars
import ui

FPS = 60


# --- keyframes -------------------------------------------------------------------------

def kf(frame, **values):
    """One keyframe; numbers are rounded so the files stay small and stable."""
    out = {"frame": int(frame)}
    for k, v in values.items():
        if isinstance(v, float):
            v = round(v, 2)
            if v == int(v):
                v = int(v)
        out[k] = v
    return out


def movement(name, frames, tracks, events=None, loop=False):
    m = {"name": name, "frameCount": frames, "frameRate": FPS, "loop": loop, "tracks": tracks}
    if events:
        m["events"] = events
    return m


def sparkle_track(image, frame, x, y, size=1.0, life=10, turn=90):
    """A glint that grows, turns and shrinks away between `frame` and `frame + life`."""
    return [
        kf(0, image=image, x=x, y=y, scaleX=0.0, scaleY=0.0, opacity=0, tween=False),
        kf(frame, opacity=255),
        kf(frame + life // 2, scaleX=size, scaleY=size, rotation=turn / 2),
        kf(frame + life, scaleX=0.0, scaleY=0.0, rotation=float(turn), opacity=0),
    ]


# --- pictures ----------------------------------------------------------------------------

def flash_picture(colour, s=96):
    cv = draw.Canvas(s, s, 1)
    d = cv.dist(s / 2, s / 2) / (s / 2)
    cv.paint(np.clip(1 - d, 0, 1) ** 1.8, pal.STARS[colour]["glow"])
    cv.paint(np.clip(1 - d * 2.2, 0, 1) ** 1.5, "#FFFFFF")
    return cv.image()


def ring_picture(colour, s=128, width=0.12):
    cv = draw.Canvas(s, s, 2)
    d = cv.dist(s / 2, s / 2) / (s / 2)
    band = np.exp(-((d - (1 - width * 1.5)) / width) ** 2)
    cv.paint(band, pal.lighten(colour, 0.35))
    cv.paint(np.exp(-((d - (1 - width * 1.5)) / (width * 0.35)) ** 2), "#FFFFFF", 0.8)
    return cv.image()


def bit_picture(colour, s=26):
    """A small piece of a burst star: its emblem in the star's colours."""
    spec = pal.STARS[colour]
    cv = draw.Canvas(s, s, 6)
    m = stars.emblem_mask(cv, spec["emblem"], s / 2, s / 2, s * 0.78)
    m = draw.grow(m, 0.6 * cv.ss) if spec["emblem"] in ("sun", "leaf") else m
    cv.paint(draw.grow(m, 1.5 * cv.ss), spec["dark"])
    cv.paint(m, cv.vertical([(0, spec["light"]), (1, spec["base"])], 0, s))
    cv.paint(m * (cv._coords()[1] < s * 0.45).astype(np.float32), "#FFFFFF", 0.35)
    return cv.image()


def text_art(text, w, h, size, fill_stops, outline="#FFFFFF", inner="#5A2AA8", ss=2):
    cv = draw.Canvas(w, h, ss)
    y = h / 2
    outer = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm", stroke=size * 0.13)
    mid = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm", stroke=size * 0.07)
    face = cv.text(w / 2, y, text, pal.FONT_BOLD, size, "mm")
    cv.paint(draw.blur(draw.shift(outer, 0, size * 0.06 * ss), size * 0.04 * ss), pal.INK, 0.6)
    cv.paint(outer, outline)
    cv.paint(mid, inner)
    cv.paint(face, cv.vertical(fill_stops, y - size * 0.4, y + size * 0.4))
    X, Y = cv._coords()
    cv.paint(face * (Y < y - size * 0.08).astype(np.float32), "#FFFFFF", 0.3)
    return cv.image()


def banner_picture(text, w=420, h=96):
    base = ui.ribbon(w, h)
    cv = draw.Canvas(w, h, 2)
    arr = np.asarray(base, np.float32) / 255.0
    arr[..., :3] *= arr[..., 3:4]
    cv.px = np.repeat(np.repeat(arr, 2, axis=0), 2, axis=1)
    y = h / 2 - 4
    o = cv.text(w / 2, y, text, pal.FONT_BOLD, 28, "mm", stroke=3)
    f = cv.text(w / 2, y, text, pal.FONT_BOLD, 28, "mm")
    cv.paint(o, "#7A1238")
    cv.paint(f, "#FFFFFF")
    return cv.image()


PICTURES = {}


def picture(name, fn):
    PICTURES[name] = fn
    return name


# --- the armatures ---------------------------------------------------------------------------

def explosion(colour):
    c = colour
    core = picture("exp_%s_core.png" % c, lambda: stars.draw_star(c))
    flash = picture("exp_%s_flash.png" % c, lambda: flash_picture(c))
    ring = picture("exp_%s_ring.png" % c, lambda: ring_picture(pal.STARS[c]["glow"]))
    bit = picture("exp_%s_bit.png" % c, lambda: bit_picture(c))
    spark = picture("fx_anim_sparkle.png", lambda: ui.sparkle(32))
    frames = 30
    # Drawn from the back: flash, bits, ring, the star itself, glints.
    bones = [{"name": "flash", "z": 0}, {"name": "ring", "z": 2}, {"name": "core", "z": 3}]
    tracks = {
        "core": [kf(0, image=core), kf(4, scaleX=1.22, scaleY=1.22), kf(10, scaleX=0.3, scaleY=0.3, opacity=0)],
        "flash": [kf(0, image=flash, scaleX=0.3, scaleY=0.3, opacity=255), kf(6, scaleX=1.3, scaleY=1.3, opacity=210),
                  kf(16, scaleX=1.8, scaleY=1.8, opacity=0)],
        "ring": [kf(0, image=ring, scaleX=0.2, scaleY=0.2, opacity=0), kf(2, scaleX=0.45, scaleY=0.45, opacity=255),
                 kf(18, scaleX=1.5, scaleY=1.5, opacity=0)],
    }
    rng = np.random.default_rng(pal.STARS[c]["value"])
    for i in range(8):
        name = "bit%d" % i
        bones.append({"name": name, "z": 1})
        a = math.radians(i * 45 + rng.uniform(-15, 15))
        speed = rng.uniform(62, 92)
        lift = rng.uniform(18, 34)       # an upward start, then the fall
        turn = rng.choice([-1, 1]) * rng.uniform(180, 420)
        # The bits wait under the popping star and fly out once it bursts (frame 4).
        keys = [kf(0, image=bit, x=math.cos(a) * 8, y=math.sin(a) * 8, opacity=0, tween=False)]
        for f in (4, 10, 16, 22, 29):
            t = (f - 4) / 25.0
            x = math.cos(a) * (8 + speed * t)
            y = math.sin(a) * (8 + speed * t) + lift * t - 70 * t * t
            v = {"x": x, "y": y, "rotation": turn * t, "scaleX": 1 - 0.45 * t, "scaleY": 1 - 0.45 * t}
            v["opacity"] = 255 if f < 16 else (0 if f == 29 else 200)
            keys.append(kf(f, **v))
        tracks[name] = keys
    for i in range(3):
        name = "spark%d" % i
        bones.append({"name": name, "z": 20 + i})
        a = math.radians(rng.uniform(0, 360))
        r = rng.uniform(14, 30)
        tracks[name] = sparkle_track(spark, 3 + i * 4, math.cos(a) * r, math.sin(a) * r, rng.uniform(0.7, 1.1), 10)
    return {"name": "starsExplode_" + c, "bones": bones, "movements": [movement("play", frames, tracks)]}


def popup(name, text, frames, big):
    tex = picture("pop_%s_text.png" % ("perfect" if big else "good"),
                  (lambda: text_art("PERFECT!", 360, 120, 70,
                                    [(0, "#FFFFFF"), (0.35, "#FFF1A6"), (0.65, "#FF9ED6"), (1, "#C26CFF")]))
                  if big else
                  (lambda: text_art("GOOD!", 260, 104, 64,
                                    [(0, "#FFFFFF"), (0.4, "#D8FF9A"), (1, "#3DBA3A")], inner="#1F6E22")))
    rays = picture("fx_anim_rays.png", lambda: ui.rays(320, 14))
    spark = picture("fx_anim_sparkle.png", lambda: ui.sparkle(32))
    bones = [{"name": "rays", "z": 0}]
    end = frames - 1
    tracks = {
        "rays": [kf(0, image=rays, scaleX=0.2, scaleY=0.2, opacity=0),
                 kf(8, scaleX=0.9 if not big else 1.1, scaleY=0.9 if not big else 1.1, opacity=190, rotation=30.0),
                 kf(end - 18, rotation=110.0, opacity=150), kf(end, scaleX=1.2, scaleY=1.2, rotation=150.0, opacity=0)],
        "text": [kf(0, image=tex, scaleX=0.1, scaleY=0.1, opacity=0),
                 kf(7, scaleX=1.2, scaleY=1.2, opacity=255), kf(12, scaleX=0.95, scaleY=0.95),
                 kf(16, scaleX=1.0, scaleY=1.0), kf(end - 16, y=0.0), kf(end, y=50.0, opacity=0)],
    }
    if big:
        ring = picture("fx_anim_ring.png", lambda: ring_picture(pal.GOLD, 160, 0.08))
        bones.append({"name": "ring", "z": 1})
        tracks["ring"] = [kf(0, image=ring, scaleX=0.3, scaleY=0.3, opacity=0), kf(5, opacity=255),
                          kf(24, scaleX=2.6, scaleY=2.6, opacity=0)]
    bones.append({"name": "text", "z": 2})
    rng = np.random.default_rng(11 if big else 12)
    n = 7 if big else 4
    for i in range(n):
        b = "spark%d" % i
        bones.append({"name": b, "z": 3 + i})
        x, y = rng.uniform(-140 if big else -110, 140 if big else 110), rng.uniform(-45, 50)
        tracks[b] = sparkle_track(spark, 8 + i * 5, x, y, rng.uniform(0.8, 1.4), 14)
    return {"name": name, "bones": bones, "movements": [movement("play", frames, tracks)]}


def pass_armature():
    stamp = picture("pass_stamp.png", lambda: ui.pass_stamp(400, 266))
    banner = picture("pass_banner.png", lambda: banner_picture("TARGET REACHED!"))
    rays = picture("fx_anim_rays.png", lambda: ui.rays(320, 14))
    dust = picture("pass_ring.png", lambda: ring_picture("#FFFFFF", 160, 0.1))
    spark = picture("fx_anim_sparkle.png", lambda: ui.sparkle(32))
    frames = 75
    end = frames - 1
    bones = [{"name": "rays", "z": 0}, {"name": "dust", "z": 1}, {"name": "stamp", "z": 2}, {"name": "banner", "z": 3}]
    tracks = {
        "rays": [kf(0, image=rays, scaleX=0.5, scaleY=0.5, opacity=0), kf(12, scaleX=1.6, scaleY=1.6, opacity=220),
                 kf(54, rotation=70.0, opacity=200), kf(end, scaleX=1.0, scaleY=1.0, rotation=95.0, opacity=0)],
        "dust": [kf(0, image=dust, scaleX=0.5, scaleY=0.5, opacity=0, tween=False), kf(10, opacity=255),
                 kf(28, scaleX=2.4, scaleY=2.4, opacity=0)],
        # The stamp slams down and settles at 0.8: 320 x 213 at the armature's scale 1.
        "stamp": [kf(0, image=stamp, scaleX=3.0, scaleY=3.0, opacity=0), kf(10, scaleX=0.72, scaleY=0.72, opacity=255),
                  kf(14, scaleX=0.85, scaleY=0.85), kf(18, scaleX=0.8, scaleY=0.8)],
        "banner": [kf(0, image=banner, y=-150.0, scaleX=0.6, scaleY=0.6, opacity=0, tween=False),
                   kf(14, opacity=0), kf(22, scaleX=1.0, scaleY=1.0, opacity=255),
                   kf(56, opacity=255), kf(68, y=-165.0, scaleX=0.9, scaleY=0.9, opacity=0)],
    }
    rng = np.random.default_rng(21)
    for i in range(6):
        b = "spark%d" % i
        bones.append({"name": b, "z": 4 + i})
        a = math.radians(i * 60 + 20)
        tracks[b] = sparkle_track(spark, 11 + i * 5, math.cos(a) * rng.uniform(150, 190),
                                  math.sin(a) * rng.uniform(90, 120), rng.uniform(1.0, 1.6), 16)
    return {"name": "Ani_pass", "bones": bones, "movements": [movement("play", frames, tracks)]}


def reward_armature():
    glow = picture("reward_glow.png", lambda: ui.glow(256, pal.GOLD_LIGHT))
    rays = picture("fx_anim_rays.png", lambda: ui.rays(320, 14))
    ring = picture("fx_anim_ring.png", lambda: ring_picture(pal.GOLD, 160, 0.08))
    body = picture("reward_box_body.png", lambda: ui.gift_box(160, 3, body_only=True))
    lid = picture("reward_box_lid.png", lambda: ui.gift_box(160, 3, lid_only=True))
    spark = picture("fx_anim_sparkle.png", lambda: ui.sparkle(32))
    bones = [{"name": "glow", "z": 0}, {"name": "rays", "z": 1}, {"name": "ring", "z": 2},
             {"name": "box", "z": 3}, {"name": "lid", "z": 4}]
    n_sparks = 8
    for i in range(n_sparks):
        bones.append({"name": "spark%d" % i, "z": 10 + i})

    def burst(start, end, tracks):
        """Light that bursts at `start` and has faded by `end`."""
        def hidden(image, opacity=0, **v):
            # Hidden until `start`, then shown with `opacity` (one keyframe when start is 0).
            if start == 0:
                return [kf(0, image=image, opacity=opacity, **v)]
            return [kf(0, image=image, opacity=0, tween=False, **v), kf(start, opacity=opacity)]

        tracks["glow"] = hidden(glow, 0, scaleX=0.2, scaleY=0.2) + [
            kf(start + 8, scaleX=1.3, scaleY=1.3, opacity=255), kf(end, scaleX=1.6, scaleY=1.6, opacity=0)]
        tracks["rays"] = hidden(rays, 0, scaleX=0.3, scaleY=0.3) + [
            kf(start + 10, scaleX=1.1, scaleY=1.1, opacity=230, rotation=20.0),
            kf(end, scaleX=1.3, scaleY=1.3, rotation=90.0, opacity=0)]
        tracks["ring"] = hidden(ring, 255, scaleX=0.3, scaleY=0.3) + [
            kf(start + 20, scaleX=2.4, scaleY=2.4, opacity=0)]
        for i in range(n_sparks):
            a = math.radians(i * 360.0 / n_sparks + 10)
            r = 150 if i % 2 else 115
            tracks["spark%d" % i] = hidden(spark, 255, scaleX=0.3, scaleY=0.3) + [
                kf(start + 14, x=math.cos(a) * r * 0.8, y=math.sin(a) * r * 0.8, scaleX=1.3, scaleY=1.3, rotation=90.0),
                kf(min(start + 30, end), x=math.cos(a) * r, y=math.sin(a) * r, scaleX=0.4, scaleY=0.4,
                   rotation=180.0, opacity=0),
            ]

    plain = {}
    burst(0, 47, plain)
    plain_move = movement("play_chang", 48, plain)

    gift = {}
    burst(48, 89, gift)
    box_keys = [kf(0, image=body, y=320.0, opacity=0), kf(4, opacity=255), kf(12, y=0.0, scaleX=1.12, scaleY=0.86),
                kf(17, y=14.0, scaleX=0.96, scaleY=1.05), kf(22, y=0.0, scaleX=1.0, scaleY=1.0)]
    lid_keys = [kf(0, image=lid, y=320.0, opacity=0), kf(4, opacity=255), kf(12, y=0.0, scaleX=1.12, scaleY=0.86),
                kf(17, y=14.0, scaleX=0.96, scaleY=1.05), kf(22, y=0.0, scaleX=1.0, scaleY=1.0)]
    # The box shakes harder and harder before it bursts.
    for j, f in enumerate(range(26, 47, 3)):
        angle = (4 + j * 1.5) * (1 if j % 2 == 0 else -1)
        box_keys.append(kf(f, rotation=angle))
        lid_keys.append(kf(f, rotation=angle))
    box_keys += [kf(47, rotation=0.0), kf(48, scaleX=1.0, scaleY=1.0, opacity=255),
                 kf(56, scaleX=1.3, scaleY=1.3, opacity=0)]
    lid_keys += [kf(47, rotation=0.0, y=0.0, x=0.0), kf(60, x=70.0, y=170.0, rotation=55.0, opacity=0)]
    gift["box"] = box_keys
    gift["lid"] = lid_keys
    gift_move = movement("play_libao", 90, gift, events=[{"frame": 50, "name": "show", "bone": "box"}])
    return {"name": "TeXiao_Tongyong_Baozha", "bones": bones, "movements": [plain_move, gift_move]}


def hanging_stars():
    """Stars on strings from the top edge that lean with the device.

    Bones are flat, so each string and star is posed directly: a string of length L
    hanging from (x, top) at angle a (clockwise) has its middle at
    (x + sin a * L / 2, top - cos a * L / 2). Keyframes every 5 frames keep the swing
    on its arc.
    """
    string = picture("deco_string.png", lambda: _string_picture(8, 400))
    tiles = {c: picture("deco_star_%s.png" % c, lambda c=c: stars.draw_star(c, 56, 52, 6)) for c in pal.STAR_ORDER}
    top = pal.DESIGN_H / 2.0
    pendants = [(-250, 210, "red", 1.0), (-130, 330, "yellow", 0.8), (0, 250, "pink", 1.1),
                (130, 370, "blue", 0.85), (250, 190, "green", 1.05)]
    frames = 121
    bones, tracks = [], {}
    for i, (x, length, colour, swing) in enumerate(pendants):
        sb, tb = "string%d" % i, "star%d" % i
        bones += [{"name": sb, "z": i * 2}, {"name": tb, "z": i * 2 + 1}]
        skeys, tkeys = [], []
        for f in range(0, frames, 5):
            a = math.radians((f - 60) / 60.0 * 16.0 * swing)
            mx, my = x + math.sin(a) * length / 2, top - math.cos(a) * length / 2
            ex, ey = x + math.sin(a) * length, top - math.cos(a) * length
            # Screen rotation is clockwise: a bottom end swung left is a clockwise turn.
            sv = {"x": mx, "y": my, "rotation": -math.degrees(a), "scaleY": length / 400.0}
            tv = {"x": ex, "y": ey - 22, "rotation": -math.degrees(a) * 0.6}
            if f == 0:
                sv["image"], tv["image"] = string, tiles[colour]
            skeys.append(kf(f, **sv))
            tkeys.append(kf(f, **tv))
        tracks[sb], tracks[tb] = skeys, tkeys
    return {"name": "hanging_stars", "bones": bones, "movements": [movement("sway", frames, tracks)]}


def _string_picture(w, h):
    cv = draw.Canvas(w, h, 4)
    cv.paint(cv.rect(w / 2 - 1, 0, w / 2 + 1, h), cv.vertical([(0, "#FFFFFF"), (1, pal.GOLD_LIGHT)], 0, h), 0.8)
    return cv.image()


FILES = {
    "Popup_prefect": lambda: [popup("Popup_prefect", "PERFECT!", 72, True)],
    "Popup_good": lambda: [popup("Popup_good", "GOOD!", 60, False)],
    "starsExplode_blue": lambda: [explosion("blue")],
    "starsExplode_green": lambda: [explosion("green")],
    "starsExplode_red": lambda: [explosion("red")],
    "starsExplode_pink": lambda: [explosion("pink")],
    "starsExplode_yellow": lambda: [explosion("yellow")],
    "Ani_pass": lambda: [pass_armature()],
    "TeXiao_Tongyong_Baozha": lambda: [reward_armature()],
}
# Decoration for the tilt layer; it lives in its own search-path folder.
SCENERY = {"hanging_stars": lambda: [hanging_stars()]}


def _used_pictures(armature_list):
    names = []
    for a in armature_list:
        for m in a["movements"]:
            for keys in m["tracks"].values():
                for k in keys:
                    img = k.get("image")
                    if img and img not in names:
                        names.append(img)
    return names


def dumps(doc):
    """JSON with one keyframe per line: small, and readable in a diff."""
    def enc(v, indent):
        pad = "  " * indent
        if isinstance(v, dict) and "frame" in v:
            return json.dumps(v, separators=(", ", ": "))
        if isinstance(v, dict):
            if not v:
                return "{}"
            items = [pad + "  " + json.dumps(k) + ": " + enc(x, indent + 1) for k, x in v.items()]
            return "{\n" + ",\n".join(items) + "\n" + pad + "}"
        if isinstance(v, list):
            if all(not isinstance(x, (dict, list)) for x in v) or all(isinstance(x, dict) and "z" in x for x in v):
                return "[" + ", ".join(json.dumps(x, separators=(", ", ": ")) for x in v) + "]"
            return "[\n" + ",\n".join(pad + "  " + enc(x, indent + 1) for x in v) + "\n" + pad + "]"
        return json.dumps(v)
    return enc(doc, 0) + "\n"


def generate(out_root):
    written = []
    drawn = set()
    for folder_name, files in (("Animation", FILES), ("senceAnimation", SCENERY)):
        folder = os.path.join(out_root, folder_name)
        os.makedirs(folder, exist_ok=True)
        for file_name, build in files.items():
            arms = build()
            textures = _used_pictures(arms)
            doc = {"version": 1, "textures": textures, "armatures": arms}
            path = os.path.join(folder, file_name + ".ExportJson")
            with open(path, "w", encoding="utf-8", newline="\n") as fh:
                fh.write(dumps(doc))
            written.append(path)
            for t in textures:
                if (folder_name, t) not in drawn:
                    drawn.add((folder_name, t))
                    written.append(draw.save_png(PICTURES[t](), os.path.join(folder, t)))
    return written
