# The bird family: one body construction, eight skins, each with its own colours and one feature.
from common import *

# Skin palettes. body, belly, wing, wing tip, dark (back wing, marks), beak top/bottom, feet, backdrop tint
SKINS = {
    1: dict(name="Sparrow", body="#c08552", belly="#f6e6cc", wing="#9a6338", tip="#6b4226", dark="#7a4e2d",
            beak="#ffc857", beak2="#f29e4c", feet="#f29e4c", tint="#ffe8cc", feature="mask"),
    2: dict(name="Dove", body="#e4e7f5", belly="#ffffff", wing="#c9cfe8", tip="#9ba3c9", dark="#aab2d5",
            beak="#ffb4a2", beak2="#e5989b", feet="#ff8fa3", tint="#e9ecff", feature="fantail"),
    3: dict(name="Robin", body="#8d6e63", belly="#ff6b35", wing="#6d4c41", tip="#4e342e", dark="#5d4037",
            beak="#ffd166", beak2="#f4a261", feet="#f4a261", tint="#ffe0d1", feature="breast"),
    4: dict(name="Bluejay", body="#3a86ff", belly="#eef4ff", wing="#2563d9", tip="#183f99", dark="#1f4fb0",
            beak="#4a4e69", beak2="#2b2d42", feet="#8d99ae", tint="#dbe8ff", feature="crest"),
    5: dict(name="Canary", body="#ffd23f", belly="#fff3b0", wing="#f4b400", tip="#d98e04", dark="#e0a000",
            beak="#ff9f1c", beak2="#f3722c", feet="#f3722c", tint="#fff6cc", feature="tuft"),
    6: dict(name="Parrot", body="#38b000", belly="#b5e48c", wing="#2d8cf0", tip="#1b5fb8", dark="#2a7a00",
            beak="#f1e4c3", beak2="#c9b79c", feet="#8d99ae", tint="#dcf5c9", feature="parrot"),
    7: dict(name="Owl", body="#a47148", belly="#f3dfc1", wing="#7f5539", tip="#583f2a", dark="#6f4a30",
            beak="#ffb703", beak2="#e09f00", feet="#ffb703", tint="#f2e3cf", feature="owl"),
    8: dict(name="Flamingo", body="#ff8fab", belly="#ffc2d1", wing="#ff5c8a", tip="#2b2d42", dark="#e05780",
            beak="#ffe5ec", beak2="#ffc2d1", feet="#ff5c8a", tint="#ffe0e9", feature="flamingo"),
}

BODY = dict(cx=94, cy=134, rx=62, ry=58)
SHOULDER = (88, 128)

WING_D = ("M8,-12 C-16,-32 -62,-30 -86,-10 Q-74,-2 -76,5 Q-62,5 -60,13 Q-46,12 -42,20 "
          "Q-22,24 -8,17 C6,10 14,0 8,-12 Z")
WING_TIP_D = ("M-54,-27 C-68,-24 -79,-17 -86,-10 Q-74,-2 -76,5 Q-62,5 -60,13 Q-52,12 -47,15 "
              "C-56,2 -58,-12 -54,-27 Z")


def wing(s, angle, pivot=SHOULDER, back=False, fold=1.0):
    t = f"translate({n(pivot[0])},{n(pivot[1])}) rotate({n(angle)}) scale(1,{n(fold)})"
    if back:
        return group(path(WING_D, fill=s["dark"], stroke=INK, sw=SW), t)
    body = path(WING_D, fill=s["wing"], stroke=INK, sw=SW)
    body += path(WING_TIP_D, fill=s["tip"])
    # feather separations
    body += path("M-36,-6 Q-30,4 -30,12 M-18,-4 Q-12,6 -14,16", stroke=s["tip"], sw=SW3, op=None)
    if s["feature"] == "mask":      # sparrow streaks
        body += path("M-24,-18 l-10,8 M-8,-16 l-10,8 M-40,-18 l-8,7", stroke=s["tip"], sw=SW3)
    if s["feature"] == "crest":     # bluejay bars
        body += path("M-30,-20 Q-34,-4 -28,12 M-46,-20 Q-50,-6 -46,8", stroke=INK, sw=SW3)
        body += path("M-38,-21 Q-42,-5 -37,10", stroke=WHITE, sw=SW3)
    if s["feature"] == "parrot":    # red shoulder
        body += path("M6,-10 C-6,-22 -24,-22 -30,-14 C-24,-2 -8,4 6,-10 Z", fill="#ef233c")
    # outline drawn again on top so the inner fills never cover it
    body += path(WING_D, stroke=INK, sw=SW)
    body += path("M-10,-20 C-28,-24 -44,-22 -56,-16", stroke=WHITE, sw=SW3, op=None,
                 extra='stroke-opacity="0.55"')
    return group(body, t)


def tail(s):
    f = s["feature"]
    if f == "fantail":
        d = ("M54,122 C34,100 14,92 4,100 Q12,108 4,118 Q14,126 4,136 Q14,144 6,156 "
             "Q16,166 8,174 C24,176 44,160 56,150 Z")
        return (path(d, fill=WHITE, stroke=INK, sw=SW) +
                path("M44,130 L14,114 M44,138 L12,140 M46,146 L16,164", stroke=s["tip"], sw=SW3))
    if f == "parrot":
        out = ""
        for ang, col in ((52, "#ffd60a"), (34, "#2d8cf0"), (16, "#ef233c")):
            d = "M0,-9 C-22,-14 -48,-8 -64,0 C-48,8 -22,14 0,9 Z"
            out += group(path(d, fill=col, stroke=INK, sw=SW), f"translate(60,140) rotate({-ang})")
        return out
    if f == "flamingo":
        d = "M52,122 Q28,112 10,118 Q20,128 12,136 Q26,146 14,154 Q36,158 54,148 Z"
        return path(d, fill=s["wing"], stroke=INK, sw=SW) + path("M20,120 Q16,128 22,134", stroke=s["tip"], sw=SW3)
    d = "M50,122 Q24,100 8,106 Q16,122 10,132 Q22,146 8,156 Q30,162 52,150 Z"
    return path(d, fill=s["wing"], stroke=INK, sw=SW) + path("M44,132 L18,124 M44,140 L18,148", stroke=s["tip"], sw=SW3)


def head_feature_back(s):
    """Features drawn behind the body (their base is hidden by it)."""
    f = s["feature"]
    if f == "crest":
        d = "M100,88 L74,40 L104,66 L100,30 L124,66 L128,44 L140,84 Z"
        return path(d, fill=s["body"], stroke=INK, sw=SW) + path("M104,66 L94,52 M122,64 L116,50", stroke=s["wing"], sw=SW3)
    if f == "owl":
        return (path("M98,88 L86,50 L118,78 Z", fill=s["wing"], stroke=INK, sw=SW) +
                path("M124,80 L138,46 L148,90 Z", fill=s["wing"], stroke=INK, sw=SW))
    if f == "tuft":
        d = "M112,84 C104,62 124,48 136,58 C146,68 134,80 124,74 C118,70 124,62 130,66"
        return line2(d, s["body"], 7, border=SW)
    if f == "flamingo":
        # long legs trailing behind in flight
        d1 = "M78,176 L46,196 L14,200"
        d2 = "M92,182 L62,206 L28,214"
        out = ""
        for d in (d1, d2):
            out += line2(d, s["feet"], 5, border=SW2)
        out += line2("M14,200 l-8,-6 M14,200 l-8,6", s["feet"], 4, border=SW3)
        out += line2("M28,214 l-8,-6 M28,214 l-8,5", s["feet"], 4, border=SW3)
        return out
    return ""


def feet(s):
    if s["feature"] == "flamingo":
        return ""
    out = ""
    for x in (84, 104):
        out += line2(f"M{x},186 L{x - 6},200 M{x - 6},200 l-8,2 M{x - 6},200 l-3,8", s["feet"], 4, border=SW3)
    return out


def body(s):
    b = BODY
    out = ellipse(b["cx"], b["cy"], b["rx"], b["ry"], fill=s["body"], stroke=INK, sw=SW)
    f = s["feature"]
    if f == "breast":
        out += ellipse(114, 148, 36, 36, fill=s["belly"])
        out += ellipse(106, 160, 20, 14, fill="#ff9a5c", op=0.7)
    elif f == "owl":
        out += ellipse(106, 156, 40, 32, fill=s["belly"])
        for (x, y) in ((94, 146), (112, 144), (104, 160), (122, 158), (92, 170), (112, 174)):
            out += path(f"M{x - 5},{y} l5,5 l5,-5", stroke=s["wing"], sw=SW3)
    else:
        out += ellipse(108, 152, 40, 34, fill=s["belly"])
    if f == "crest":     # black necklace
        out += path("M120,128 Q134,144 152,136", stroke=INK, sw=6)
    if f == "mask":      # dark eye stripe and bib
        out += path("M98,114 Q110,100 128,102 L152,110 L152,118 Q130,120 112,122 Q100,122 98,114 Z", fill=s["tip"])
    if f == "parrot":    # bright cheek
        out += ellipse(130, 128, 14, 10, fill="#ffd60a", op=0.9)
    if f == "owl":       # facial disc
        out += ellipse(130, 114, 26, 28, fill="#f7e8d2", stroke=INK, sw=SW2)
    # soft highlight, top-left light
    out += ellipse(74, 100, 22, 11, fill=WHITE, op=0.45, extra='transform="rotate(-25 74 100)"')
    out += circle(104, 88, 5, fill=WHITE, op=0.5)
    return out


def eye(s, look):
    f = s["feature"]
    ex, ey, rx, ry = (132, 112, 16, 18) if f == "owl" else (128, 110, 14, 16)
    out = ""
    if look == "dead":
        k = 9
        out += path(f"M{ex - k},{ey - k} L{ex + k},{ey + k} M{ex + k},{ey - k} L{ex - k},{ey + k}", stroke=INK, sw=6)
        return out
    if look == "happy":
        out += path(f"M{ex - 11},{ey + 4} Q{ex},{ey - 12} {ex + 11},{ey + 4}", stroke=INK, sw=6)
        return out
    if f == "breast":
        out += ellipse(ex, ey, rx + 4, ry + 4, fill=WHITE)
    out += ellipse(ex, ey, rx, ry, fill=WHITE, stroke=INK, sw=SW2)
    if f == "owl":
        out += circle(ex + 3, ey + 2, 11, fill="#ffb703")
    out += circle(ex + 4, ey + 3, 8, fill=INK)
    out += circle(ex + 7, ey - 2, 3.2, fill=WHITE)
    out += circle(ex + 1, ey + 8, 1.6, fill=WHITE)
    return out


def beak(s, look):
    f = s["feature"]
    if f == "parrot":
        out = path("M144,104 C170,96 190,114 184,142 C178,132 168,128 150,130 Z", fill=s["beak"], stroke=INK, sw=SW)
        out += path("M150,128 L170,130 Q164,142 150,140 Z", fill=s["beak2"], stroke=INK, sw=SW)
        return out
    if f == "flamingo":
        out = path("M146,110 Q170,104 180,118 Q186,132 176,148 Q172,136 164,132 L146,132 Z", fill=s["beak"], stroke=INK, sw=SW)
        out += path("M176,114 Q186,128 176,148 Q172,136 166,130 Q172,122 176,114 Z", fill=INK)
        out += path("M146,122 L166,124", stroke=INK, sw=SW3)
        return out
    if f == "owl":
        return path("M146,116 Q162,116 158,138 Q150,132 144,128 Z", fill=s["beak"], stroke=INK, sw=SW2)
    if look == "dead":
        out = path("M148,112 Q168,110 184,124 L148,126 Z", fill=s["beak"], stroke=INK, sw=SW)
        out += path("M148,126 L178,130 Q166,142 148,138 Z", fill=s["beak2"], stroke=INK, sw=SW)
        out += path("M160,134 Q168,146 160,150 Q154,146 156,136", fill="#ff8fa3", stroke=INK, sw=SW3)
        return out
    out = path("M148,110 Q168,110 184,123 L148,126 Z", fill=s["beak"], stroke=INK, sw=SW)
    out += path("M148,126 L180,126 Q166,136 148,136 Z", fill=s["beak2"], stroke=INK, sw=SW)
    return out


def cheek(s):
    if s["feature"] in ("owl", "parrot"):
        return ""
    return ellipse(122, 134, 9, 6, fill="#ff6f91", op=0.45)


# wing angle (deg, up is positive), fold, back-wing angle or None
FRAMES = [
    (54, 1.0, 70),
    (14, 1.0, 32),
    (-38, 0.9, None),
    (12, 0.72, 26),
]


def bird(k, frame=1, look="normal", wing_angle=None, back_angle="auto"):
    s = SKINS[k]
    wa, fold, ba = FRAMES[frame]
    if wing_angle is not None:
        wa = wing_angle
    if back_angle != "auto":
        ba = back_angle
    out = ""
    if ba is not None:
        out += wing(s, ba, pivot=(98, 118), back=True)
    out += tail(s)
    out += head_feature_back(s)
    out += feet(s)
    out += body(s)
    out += eye(s, look)
    out += beak(s, look)
    out += cheek(s)
    out += wing(s, wa, fold=fold)
    return out


def feather(x, y, ang, col, size=1.0):
    d = "M0,-14 C8,-8 8,8 0,14 C-8,8 -8,-8 0,-14 Z"
    return group(path(d, fill=col, stroke=INK, sw=SW3) + path("M0,-12 L0,16", stroke=INK, sw=2.5),
                 f"translate({n(x)},{n(y)}) rotate({n(ang)}) scale({n(size)})")


def make():
    for k, s in SKINS.items():
        for f in range(4):
            write(f"skins/{k}/fly{f}", svg(192, 224, bird(k, f)))
        dead = group(bird(k, 0, look="dead", wing_angle=70, back_angle=86),
                     "translate(100,116) rotate(28) scale(0.8) translate(-96,-128)")
        dead += feather(30, 40, -30, s["wing"], 0.9) + feather(168, 196, 40, s["body"], 0.8)
        dead += path(star_points(158, 40, 12, 5, 4), fill="#ffd60a", stroke=INK, sw=SW3)
        dead += path(star_points(30, 192, 9, 4, 4), fill="#ffd60a", stroke=INK, sw=SW3)
        write(f"skins/{k}/dead", svg(192, 224, dead))
        called = group(bird(k, 0, look="happy", wing_angle=48, back_angle=70),
                       "translate(80,82) scale(0.74) translate(-96,-126)")
        write(f"skins/{k}/called", svg(160, 160, called))
        icon = circle(128, 128, 116, fill=s["tint"], stroke=INK, sw=6)
        icon += path("M40,100 A96,96 0 0 1 112,30", stroke=WHITE, sw=10, extra='stroke-opacity="0.7"')
        icon += group(bird(k, 1), "translate(128,134) scale(1.08) translate(-96,-128)")
        write(f"birds/mid{k}", svg(256, 256, icon))
