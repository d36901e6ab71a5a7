# Caged birds (three little species), cages in four colours, break-free bursts, and two extra looks.
from common import *
from birds import feather

SPECIES = {
    1: dict(body="#ffa45c", belly="#ffe1c4", wing="#f07f3c", tip="#c85a1e", beak="#ffd166", beak2="#f4a261",
            feature="tuft"),
    2: dict(body="#52d1a0", belly="#dcf8ec", wing="#2aa87a", tip="#1b7a58", beak="#ffd166", beak2="#f4a261",
            feature="tail"),
    3: dict(body="#b388ff", belly="#f0e6ff", wing="#8c5ee6", tip="#6a3fc4", beak="#ffb4a2", beak2="#f08080",
            feature="lashes"),
}

CX, CY, R = 78, 92, 46
WING = "M6,-8 C-10,-24 -44,-22 -58,-6 Q-48,0 -50,6 Q-38,6 -36,12 Q-20,16 -6,12 C6,6 10,0 6,-8 Z"
FRAMES = [(56, 1.0), (14, 1.0), (-34, 0.9), (16, 0.7)]


def little_bird(k, frame):
    s = SPECIES[k]
    wa, fold = FRAMES[frame]
    out = ""
    # far wing
    if frame != 2:
        out += group(path(WING, fill=s["tip"], stroke=INK, sw=SW2), f"translate(84,80) rotate({n(wa + 18)})")
    # tail
    if s["feature"] == "tail":
        out += path("M40,90 L6,74 Q14,88 4,98 Q18,104 10,116 L42,106 Z", fill=s["wing"], stroke=INK, sw=SW2)
    else:
        out += path("M38,88 Q20,76 10,82 Q16,92 10,100 Q22,110 40,104 Z", fill=s["wing"], stroke=INK, sw=SW2)
    if s["feature"] == "tuft":
        out += path("M74,50 Q66,30 78,24 Q78,38 84,46 Q86,30 98,28 Q92,42 92,52 Z", fill=s["body"], stroke=INK, sw=SW2)
    # feet
    for x in (70, 86):
        out += line2(f"M{x},136 L{x - 4},146 l-6,2 M{x - 4},146 l-1,6", "#f4a261", 3, border=SW3)
    out += circle(CX, CY, R, fill=s["body"], stroke=INK, sw=SW2)
    out += ellipse(90, 108, 30, 24, fill=s["belly"])
    out += ellipse(62, 66, 15, 8, fill=WHITE, op=0.45, extra='transform="rotate(-30 62 66)"')
    # eye
    out += ellipse(102, 80, 11, 13, fill=WHITE, stroke=INK, sw=SW3)
    out += circle(105, 82, 6.5, fill=INK)
    out += circle(107, 78, 2.6, fill=WHITE)
    if s["feature"] == "lashes":
        out += path("M104,67 l3,-7 M110,70 l5,-5 M98,67 l-1,-7", stroke=INK, sw=SW3)
    # beak
    out += path("M120,84 Q134,86 142,94 L120,98 Z", fill=s["beak"], stroke=INK, sw=SW2)
    out += path("M120,98 L138,98 Q130,106 120,106 Z", fill=s["beak2"], stroke=INK, sw=SW2)
    out += ellipse(100, 102, 7, 4.5, fill="#ff6f91", op=0.45)
    # wing
    w = path(WING, fill=s["wing"], stroke=INK, sw=SW2)
    w += path("M-24,-4 Q-20,4 -20,12 M-38,-6 Q-34,2 -34,8", stroke=s["tip"], sw=2.5)
    w += path(WING, stroke=INK, sw=SW2)
    out += group(w, f"translate(74,98) rotate({n(wa)}) scale(1,{n(fold)})")
    return out


CAGES = {
    1: dict(c="#ffc300", light="#ffe066", dark="#c98f00", emblem="star"),
    2: dict(c="#b8c4d9", light="#e3e9f3", dark="#7d8aa3", emblem="moon"),
    3: dict(c="#ef476f", light="#ff8fa3", dark="#b5174a", emblem="heart"),
    4: dict(c="#2ec27e", light="#7ee2b0", dark="#1e8a57", emblem="diamond"),
}


def emblem(kind, x, y, fill):
    if kind == "star":
        return path(star_points(x, y, 11, 5), fill=fill, stroke=INK, sw=SW3)
    if kind == "moon":
        return path(f"M{x + 4},{y - 11} A11,11 0 1 0 {x + 4},{y + 11} A8,8 0 1 1 {x + 4},{y - 11} Z",
                    fill=fill, stroke=INK, sw=SW3)
    if kind == "heart":
        return path(f"M{x},{y + 10} C{x - 16},{y} {x - 10},{y - 14} {x},{y - 5} C{x + 10},{y - 14} {x + 16},{y} {x},{y + 10} Z",
                    fill=fill, stroke=INK, sw=SW3)
    return path(f"M{x},{y - 12} L{x + 10},{y} L{x},{y + 12} L{x - 10},{y} Z", fill=fill, stroke=INK, sw=SW3)


def cage_parts(k):
    """The cage in two parts: the dome (ring, knob, dome bars, top rim) and the rest (bars, band, base)."""
    c = CAGES[k]
    dome = line2("M100,8 A9,9 0 1 1 99.9,8", c["c"], 5, border=SW3)
    dome += circle(100, 34, 9, fill=c["c"], stroke=INK, sw=SW2)
    for x in (28, 64, 100, 136, 172):
        if x == 100:
            d = "M100,40 L100,86"
        else:
            d = f"M100,40 Q{n(x + (100 - x) * 0.08)},{44 if abs(x - 100) > 50 else 38} {x},86"
        dome += line2(d, c["c"], 5, border=SW3)
    dome += rect(18, 80, 164, 14, 7, fill=c["c"], stroke=INK, sw=SW2)
    dome += rect(24, 83, 60, 4, 2, fill=c["light"])
    lower = ""
    for x in (28, 64, 100, 136, 172):
        lower += line2(f"M{x},90 L{x},186", c["c"], 5, border=SW3)
    base = rect(10, 180, 180, 32, 12, fill=c["c"], stroke=INK, sw=SW2)
    base += rect(18, 200, 164, 7, 3.5, fill=c["dark"])
    base += rect(18, 184, 90, 5, 2.5, fill=c["light"])
    base += emblem(c["emblem"], 100, 196, c["light"])
    base += path("M64,100 L64,130", stroke=WHITE, sw=2, extra='stroke-opacity="0.8"')
    return dome, lower, base


def cage(k):
    dome, lower, base = cage_parts(k)
    # bars first, then the rims over their ends
    return svg(200, 220, lower + dome + base)


def burst(k):
    c = CAGES[k]
    out = path(star_points(32, 32, 24, 9, 4, rot=-90), fill=c["c"], stroke=INK, sw=SW3)
    out += path(star_points(32, 32, 12, 5, 4, rot=-45), fill=c["light"])
    out += circle(52, 12, 4.5, fill=c["light"], stroke=INK, sw=2)
    out += circle(10, 50, 3.5, fill=c["c"], stroke=INK, sw=2)
    out += circle(54, 52, 3, fill=WHITE, stroke=INK, sw=2)
    out += feather(12, 14, -40, c["light"], 0.55)
    return svg(64, 64, out)


def crown():
    d = "M56,44 L52,18 L66,30 L78,10 L90,30 L104,18 L100,44 Z"
    out = path(d, fill="#ffd60a", stroke=INK, sw=SW2)
    out += rect(54, 38, 48, 10, 4, fill="#ffb703", stroke=INK, sw=SW3)
    for (x, col) in ((66, "#ef476f"), (78, "#3a86ff"), (90, "#2ec27e")):
        out += circle(x, 43, 3, fill=col)
    out += circle(52, 18, 3.5, fill="#fff3a3", stroke=INK, sw=2)
    out += circle(78, 10, 3.5, fill="#fff3a3", stroke=INK, sw=2)
    out += circle(104, 18, 3.5, fill="#fff3a3", stroke=INK, sw=2)
    out += path("M62,36 L60,24", stroke=WHITE, sw=2.5, extra='stroke-opacity="0.8"')
    return svg(160, 160, group(out, "rotate(8 78 40)"))


def scarf():
    band = "M38,110 Q80,132 122,112 L124,126 Q80,148 36,124 Z"
    out = path("M46,120 Q36,138 24,148 L40,152 Q48,138 56,126 Z", fill="#e63946", stroke=INK, sw=SW3)
    out += path("M54,124 Q50,144 44,158 L58,156 Q62,142 64,128 Z", fill="#ff6b6b", stroke=INK, sw=SW3)
    out += path(band, fill="#e63946", stroke=INK, sw=SW2)
    out += path("M58,120 L62,136 M80,124 L80,140 M102,120 L100,136", stroke="#ffd6d6", sw=4)
    out += path(band, stroke=INK, sw=SW2)
    return svg(160, 160, group(out, "translate(0,-6)"))


def make():
    for k in SPECIES:
        for f in range(4):
            write(f"caged/bird{k}_{f}", svg(160, 160, little_bird(k, f)))
    for k in CAGES:
        write(f"caged/cage{k}", cage(k))
        write(f"caged/burst{k}", burst(k))
    write("caged/extra2", crown())
    write("caged/extra3", scarf())
