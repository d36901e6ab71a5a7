# Effects: coin, skill spark, lightning bolt, puff.
from common import *
from birds import feather

GOLD = "#ffc300"
GOLD_LIGHT = "#ffe066"
GOLD_DARK = "#d99a00"


def coin_body(cx, cy, r, sw=SW):
    k = r / 42.0
    out = circle(cx, cy + 3 * k, r, fill=GOLD_DARK, stroke=INK, sw=sw)
    out += circle(cx, cy, r, fill=GOLD, stroke=INK, sw=sw)
    out += circle(cx, cy, r * 0.74, fill=GOLD_LIGHT, stroke=GOLD_DARK, sw=max(2, 3 * k))
    # embossed star
    out += path(star_points(cx, cy + 1 * k, r * 0.46, r * 0.2), fill=GOLD, stroke=GOLD_DARK, sw=max(1.5, 2.5 * k))
    out += path(f"M{n(cx - r * 0.62)},{n(cy - r * 0.2)} A{n(r * 0.66)},{n(r * 0.66)} 0 0 1 {n(cx - r * 0.1)},{n(cy - r * 0.64)}",
                stroke=WHITE, sw=max(2, 5 * k), extra='stroke-opacity="0.8"')
    return out


def coin():
    out = coin_body(48, 46, 40)
    out += path(star_points(80, 16, 10, 3, 4), fill=WHITE, stroke=GOLD_DARK, sw=1.5)
    return svg(96, 96, out)


def spark():
    defs = radgrad("glow", 24, 24, 24, [("0%", "#fffbe0", 1), ("45%", "#ffe066", 0.7), ("100%", "#ffd60a", 0)])
    out = circle(24, 24, 24, fill="url(#glow)")
    out += path(star_points(24, 24, 22, 5, 4), fill="#fff6b0", stroke="#ffb703", sw=2)
    out += circle(24, 24, 5, fill=WHITE)
    return svg(48, 48, out, defs)


def lightning():
    pts = [(88, 4), (130, 4), (104, 146), (142, 142), (86, 300), (120, 296), (62, 476), (72, 326), (36, 330),
           (72, 180), (34, 184)]
    d = poly(pts)
    out = path(d, fill="#9bf6ff", op=0.35, stroke="#9bf6ff", sw=26, extra='stroke-opacity="0.35"')
    out += path(d, fill="#ffe066", stroke=INK, sw=SW)
    core = [(104, 14), (118, 14), (92, 160), (122, 158), (80, 290), (100, 288), (66, 440), (80, 310), (50, 314),
            (84, 172), (54, 176)]
    out += path(poly(core), fill="#fffbe0")
    return svg(160, 480, out)


def cloud_puff(circles, fill=WHITE, stroke="#8d99ae", sw=SW2):
    out = "".join(circle(x, y, r, fill=fill, stroke=stroke, sw=sw * 2) for (x, y, r) in circles)
    out += "".join(circle(x, y, r, fill=fill) for (x, y, r) in circles)
    return out


def puff():
    out = cloud_puff([(36, 54, 20), (58, 44, 24), (70, 62, 16), (48, 66, 16)], stroke="#8d99ae", sw=3)
    out += circle(50, 40, 7, fill="#eef2ff")
    out += feather(20, 26, -50, "#ffe1c4", 0.7)
    out += feather(82, 28, 35, "#dfe7ff", 0.55)
    out += circle(84, 78, 4, fill=WHITE, stroke="#8d99ae", sw=2)
    return svg(96, 96, out)


def alarm():
    """A fright mark: a yellow burst with an exclamation mark, over a bird that flees."""
    out = path(star_points(48, 48, 44, 30, 9), fill="#ffd60a", stroke=INK, sw=SW)
    out += path("M42,22 L54,22 L51,58 L45,58 Z", fill=INK, stroke=INK, sw=3)
    out += circle(48, 70, 6.5, fill=INK)
    return svg(96, 96, out)


def make():
    write("fx/coin", coin())
    write("fx/spark", spark())
    write("fx/lightning", lightning())
    write("fx/puff", puff())
    write("fx/alarm", alarm())
