# Deadly thunderclouds (dark, jagged, heavy outline, a bolt) and harmless balloons (round, glossy, a string).
import math
from common import *

STORM = "#5a5f82"
STORM_DARK = "#3a3d5c"
STORM_LIGHT = "#8389b0"
HEAVY = 9          # the thundercloud outline: clearly heavier than anything else in the world
BOLT = "#ffd60a"


def arc_to(x0, y0, x1, y1, k=0.56):
    r = math.hypot(x1 - x0, y1 - y0) * k
    return f" A{n(r)},{n(r)} 0 0 1 {n(x1)},{n(y1)}"


def cloud_path(top, teeth):
    """top: points left to right joined by outward bumps; teeth: points right to left, straight zigzag."""
    d = f"M{n(top[0][0])},{n(top[0][1])}"
    for (a, b) in zip(top, top[1:]):
        d += arc_to(a[0], a[1], b[0], b[1])
    for (x, y) in teeth:
        d += f" L{n(x)},{n(y)}"
    return d + " Z"


def bolt_shape(x, y, s=1.0, flip=False, sx=None):
    pts = [(0, 0), (22, 0), (12, 22), (26, 22), (-2, 58), (6, 32), (-8, 32)]
    sx = s if sx is None else sx
    out = []
    for (px, py) in pts:
        px = -px if flip else px
        out.append((x + px * sx, y + py * s))
    return out


def face(cx, cy, spread=30):
    out = ""
    for sx in (-1, 1):
        ex = cx + sx * spread
        out += ellipse(ex, cy, 13, 11, fill=WHITE, stroke=INK, sw=SW2)
        out += circle(ex - sx * 3, cy + 3, 6, fill=INK)
        out += path(f"M{n(ex + sx * 18)},{n(cy - 20)} L{n(ex - sx * 14)},{n(cy - 8)}", stroke=INK, sw=7)
    mx = cx
    my = cy + 30
    out += path(f"M{n(mx - 20)},{n(my + 4)} l8,-7 l8,7 l8,-7 l8,7 l8,-7", stroke=INK, sw=SW2)
    return out


CLOUDS = {
    1: dict(top=[(26, 122), (62, 70), (118, 42), (186, 40), (246, 62), (294, 118)],
            teeth=[(314, 134), (274, 148), (252, 130), (230, 156), (206, 134), (182, 158), (158, 136), (134, 158),
                   (110, 134), (86, 156), (64, 132), (42, 150), (6, 138)],
            face=(158, 96), bolts=[((200, 118), 1.3, False)]),
    2: dict(top=[(34, 130), (54, 84), (100, 46), (158, 26), (214, 40), (262, 78), (288, 128)],
            teeth=[(312, 146), (266, 158), (246, 138), (222, 166), (198, 142), (172, 168), (148, 144), (122, 166),
                   (98, 142), (74, 164), (54, 142), (10, 150)],
            face=(160, 92), bolts=[((104, 126), 1.2, False), ((214, 126), 1.2, True)]),
    3: dict(top=[(40, 118), (70, 66), (126, 48), (168, 30), (226, 46), (260, 82), (282, 118)],
            teeth=[(306, 132), (262, 146), (240, 128), (220, 152), (196, 130), (172, 154), (148, 130), (124, 154),
                   (100, 130), (78, 152), (58, 132), (14, 132)],
            face=(160, 94), bolts=[((150, 118), 1.32, False)]),
}


def thunder(k):
    c = CLOUDS[k]
    d = cloud_path(c["top"], c["teeth"])
    # gradient in user space so it runs top to bottom of this picture
    defs = (f'<linearGradient id="storm{k}" x1="0" y1="30" x2="0" y2="165" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0%" stop-color="{STORM_LIGHT}"/><stop offset="55%" stop-color="{STORM}"/>'
            f'<stop offset="100%" stop-color="{STORM_DARK}"/></linearGradient>\n')
    out = ""
    for (pos, s, flip) in c["bolts"]:     # bolts hang behind the cloud
        out += path(poly(bolt_shape(pos[0], pos[1], s, flip, sx=s * 1.35)), fill=BOLT, stroke=INK, sw=SW)
    out += path(d, fill=f"url(#storm{k})", stroke=INK, sw=HEAVY)
    # rim-light on the upper bumps, a darker underbelly band
    top = c["top"]
    hl = f"M{n(top[1][0] + 4)},{n(top[1][1] + 12)}"
    for (a, b) in zip(top[1:-2], top[2:-1]):
        hl += arc_to(a[0] + 4, a[1] + 12, b[0], b[1] + 12)
    out += path(hl, stroke="#b8bde0", sw=6, extra='stroke-opacity="0.6"')
    # a lightning mark on the cloud itself
    fx, fy = c["face"]
    out += face(fx, fy)
    out += path(poly(bolt_shape(fx + 74, fy - 38, 0.75)), fill=BOLT, stroke=INK, sw=SW2)
    return svg(320, 200, out, defs)


BALLOONS = {
    1: dict(c="#ff4d6d", light="#ff8fa3", dark="#c9184a", deco="none"),
    2: dict(c="#ffb703", light="#ffd670", dark="#d97706", deco="stars"),
    3: dict(c="#2ec4b6", light="#7ae0d6", dark="#168a80", deco="band"),
}


def balloon(k):
    b = BALLOONS[k]
    body = "M80,14 C120,14 144,48 144,88 C144,126 114,156 80,162 C46,156 16,126 16,88 C16,48 40,14 80,14 Z"
    defs = radgrad(f"bal{k}", 58, 60, 120, [("0%", b["light"]), ("45%", b["c"]), ("100%", b["dark"])])
    out = path("M80,172 C94,186 66,200 80,214 C90,224 72,230 80,238", stroke="#6c6f93", sw=3)
    out += path("M70,174 L80,160 L90,174 Q80,178 70,174 Z", fill=b["c"], stroke=b["dark"], sw=SW3)
    out += path(body, fill=f"url(#bal{k})", stroke=b["dark"], sw=SW3)
    if b["deco"] == "stars":
        for (x, y, r) in ((108, 96, 12), (66, 122, 9), (110, 136, 7)):
            out += path(star_points(x, y, r, r * 0.45), fill="#fff3c4", op=0.9)
    if b["deco"] == "band":
        out += path("M20,104 Q80,122 140,104 L137,118 Q80,136 24,118 Z", fill="#e8fffb", op=0.85)
    # gloss
    out += ellipse(50, 56, 13, 25, fill=WHITE, op=0.75, extra='transform="rotate(28 50 56)"')
    out += circle(48, 96, 6, fill=WHITE, op=0.6)
    out += path("M112,140 Q126,126 132,104", stroke=WHITE, sw=4, extra='stroke-opacity="0.35"')
    return svg(160, 240, out, defs)


def make():
    for k in (1, 2, 3):
        write(f"obstacles/thunder{k}", thunder(k))
        write(f"obstacles/balloon{k}", balloon(k))
