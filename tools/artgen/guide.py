# The two guide sequences, the loading screen and the app icon.
import math
from common import *
from birds import bird, feather
from bg import sky_grad, soft_cloud, merged
from fx import coin_body
from ui import ICONS, hand_body, word, g_bolt
import caged

W = H = 480


def frame_open():
    out = rect(4, 4, W - 8, H - 8, 32, fill="url(#gsky)", stroke=INK, sw=6)
    out += soft_cloud(110, 90, 0.7) + soft_cloud(380, 150, 0.55)
    # a strip of hills at the bottom, inside the frame
    out += path("M7,400 C80,380 150,392 240,384 C330,376 400,394 473,382 L473,440 A28,28 0 0 1 445,473 L35,473 "
                "A28,28 0 0 1 7,445 Z", fill="#8fd16f")
    return out


def frame_close():
    return rect(4, 4, W - 8, H - 8, 32, stroke=INK, sw=6)


def hud_button(cx, cy, kind, face, lip, pressed=False, r=40):
    dy = 6 if pressed else 0
    out = circle(cx, cy + 6, r, fill=lip, stroke=INK, sw=5)
    out += circle(cx, cy + dy, r, fill=face, stroke=INK, sw=5)
    out += group(ICONS[kind](), f"translate({n(cx - r * 0.72)},{n(cy + dy - r * 0.72)}) scale({n(r * 1.44 / 128)})")
    return out


def ring(cx, cy, r, frac, col="#ffd60a"):
    out = circle(cx, cy, r, stroke=INK, sw=14) + circle(cx, cy, r, stroke="#3d405b", sw=8)
    if frac >= 1:
        out += circle(cx, cy, r, stroke=col, sw=8)
    elif frac > 0:
        a = -math.pi / 2 + 2 * math.pi * frac
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        large = 1 if frac > 0.5 else 0
        out += path(f"M{n(cx)},{n(cy - r)} A{r},{r} 0 {large} 1 {n(x)},{n(y)}", stroke=col, sw=8)
    return out


HUD_Y = 372
HUD_X = dict(call=76, uncall=196, cast=400)


def hud(pressed=None, skill=0.0, glow=None):
    out = ""
    buttons = [("call", "#06d6a0", "#05a37a"), ("uncall", "#ef476f", "#b5174a"), ("cast", "#ffd23f", "#d97706")]
    for (kind, face, lip) in buttons:
        x = HUD_X[kind]
        if glow == kind:
            out += circle(x, HUD_Y, 60, fill="#fff3a3", op=0.7)
        if kind == "cast":
            out += ring(x, HUD_Y, 50, skill)
        out += hud_button(x, HUD_Y, kind, face, lip, pressed == kind)
        if pressed == kind:
            for r in (58, 70):
                out += circle(x, HUD_Y + 6, r, stroke=WHITE, sw=5, extra='stroke-opacity="0.9"')
    return out


def tap(kind, press=True):
    x = HUD_X[kind] + 8
    y = HUD_Y + (14 if press else -6)
    return finger(x, y, press=False)


def player(x, y, frame=1, s=0.5, k=1):
    return group(bird(k, frame), f"translate({n(x)},{n(y)}) scale({n(s)}) translate(-96,-128)")


def helper(x, y, s=0.36, k=1, frame=1, look="normal"):
    return group(bird(k, frame, look=look), f"translate({n(x)},{n(y)}) scale({n(s)}) translate(-96,-128)")


def stack(x, top_y, count, s=0.36):
    """Helpers stacked under a player whose feet are at top_y; returns (svg, next y)."""
    out = ""
    y = top_y
    step = 62
    for i in range(count):
        y += step
        out += helper(x, y, s, frame=(i % 2) * 2 + 1)
    return out


def finger(x, y, s=0.7, press=False):
    """The hand with its fingertip at (x, y)."""
    out = group(hand_body(), f"translate({n(x)},{n(y)}) rotate(-10) scale({n(s)}) translate(-40,-10)")
    if press:
        for r in (18, 30):
            out += circle(x, y, r, stroke=WHITE, sw=5, extra='stroke-opacity="0.85"')
    return out


def up_arrow(x, y, col="#06d6a0"):
    return path(f"M{x},{y - 34} L{x + 22},{y - 8} L{x + 9},{y - 8} L{x + 9},{y + 30} L{x - 9},{y + 30} L{x - 9},{y - 8} L{x - 22},{y - 8} Z",
                fill=col, stroke=INK, sw=5)


def down_arrow(x, y, col="#ef476f"):
    return path(f"M{x},{y + 34} L{x + 22},{y + 8} L{x + 9},{y + 8} L{x + 9},{y - 30} L{x - 9},{y - 30} L{x - 9},{y + 8} L{x - 22},{y + 8} Z",
                fill=col, stroke=INK, sw=5)


def speed(x, y, n_=3, length=50):
    return "".join(path(f"M{x},{y + i * 14} L{x + length - i * 10},{y + i * 14}", stroke=WHITE, sw=5,
                        extra='stroke-opacity="0.9"') for i in range(n_))


def page(body):
    return svg(W, H, frame_open() + body + frame_close(), sky_grad("gsky", H))


def a0():
    out = player(230, 200)
    out += hud(glow="call")
    out += tap("call", press=False)
    return page(out)


def a1():
    out = player(230, 180)
    out += helper(110, 276, frame=0)
    out += speed(30, 250) + path("M150,280 Q190,290 214,262", stroke=WHITE, sw=5, extra='stroke-dasharray="8,8"')
    out += hud(pressed="call")
    out += tap("call")
    return page(out)


def a2():
    out = player(230, 130)
    out += stack(230, 150, 2)
    out += up_arrow(318, 170)
    out += path(star_points(160, 120, 14, 5, 4), fill=WHITE, stroke="#ffb703", sw=3)
    out += path(star_points(300, 80, 10, 4, 4), fill=WHITE, stroke="#ffb703", sw=3)
    out += hud()
    return page(out)


def b0():
    out = player(230, 140)
    out += helper(230, 212)
    out += helper(230, 274)
    out += group(helper(0, 0, frame=0), "translate(300,300) rotate(24)")
    out += down_arrow(360, 270)
    out += hud(pressed="uncall", skill=0.3)
    out += tap("uncall")
    return page(out)


def b1():
    out = player(200, 180)
    out += helper(200, 252)
    out += hud(pressed="cast", skill=1.0, glow="cast")
    for (x, y) in ((330, 300), (456, 300), (400, 280)):
        out += path(star_points(x, y, 12, 4, 4), fill=WHITE, stroke="#ffb703", sw=3)
    out += tap("cast")
    return page(out)


def b2():
    out = ""
    dome, lower, base = caged.cage_parts(1)
    # the cage the lightning broke: its dome flies off, the bird inside breaks free, a coin flies out
    out += group(lower + base, "translate(270,330) scale(0.6) translate(-100,-200)")
    out += group(dome, "translate(350,196) rotate(28) scale(0.6) translate(-100,-60)")
    out += group(caged.little_bird(2, 0), "translate(290,206) rotate(-12) scale(0.7) translate(-78,-92)")
    bolt = [(200, 14), (232, 14), (216, 110), (246, 108), (222, 200), (242, 198), (214, 290), (212, 218), (190, 220),
            (200, 124), (176, 126)]
    out += path(poly(bolt), fill="#9bf6ff", op=0.4, stroke="#9bf6ff", sw=18, extra='stroke-opacity="0.4"')
    out += path(poly(bolt), fill="#ffe066", stroke=INK, sw=5)
    out += path(star_points(222, 286, 34, 12, 4), fill="#fff3a3", stroke="#ffb703", sw=3)
    out += path("M330,150 Q356,110 392,100", stroke=WHITE, sw=5, extra='stroke-dasharray="8,8"')
    out += coin_body(416, 88, 26, sw=4)
    out += path(star_points(448, 60, 12, 4, 4), fill=WHITE, stroke="#ffb703", sw=3)
    out += player(80, 130, frame=0, s=0.42)
    out += speed(10, 120, 3, 34)
    out += hud(skill=0.6)
    return page(out)


def danger():
    """Storm clouds kill, balloons only bump: a cloud crossed out in red beside a balloon ticked green."""
    import obstacles
    out = ""
    cloud = obstacles.thunder(1)
    cloud = cloud[cloud.index(">", cloud.index("<svg")) + 1:cloud.rindex("</svg>")]
    out += group(cloud.replace("storm1", "gstorm"), "translate(24,70) scale(0.78)")
    ball = obstacles.balloon(1)
    ball = ball[ball.index(">", ball.index("<svg")) + 1:ball.rindex("</svg>")]
    out += group(ball.replace("bal1", "gbal"), "translate(318,150) scale(0.95)")
    # the verdicts: a red cross on the cloud, a green tick on the balloon
    out += circle(150, 290, 46, fill="#ef476f", stroke=INK, sw=6)
    out += path("M128,268 L172,312 M172,268 L128,312", stroke=WHITE, sw=12)
    out += circle(400, 400, 40, fill="#06d6a0", stroke=INK, sw=6)
    out += path("M382,400 L396,414 L420,386", stroke=WHITE, sw=11)
    out += player(236, 372, frame=1, s=0.34)
    return page(out)


def loading_bg():
    # Landscape like the screens it is shown on, and every shape runs past the picture's edges: a
    # stretched picture whose edge pixels are only partly covered shows a dark seam there.
    Wl, Hl = 1920, 1080
    out = rect(-20, -20, Wl + 40, Hl + 40, fill="url(#lsky)")
    for (x, y, s) in ((330, 170, 2.6), (1400, 310, 2.2), (560, 560, 1.8), (1650, 650, 1.6)):
        out += soft_cloud(x, y, s)
    out += path(f"M-20,860 C300,820 700,860 1000,840 C1400,815 1700,850 {Wl + 20},830 L{Wl + 20},{Hl + 20} L-20,{Hl + 20} Z",
                fill="#aebfe6")
    out += path(f"M-20,940 C400,900 800,950 1200,925 C1500,905 1750,915 {Wl + 20},905 L{Wl + 20},{Hl + 20} "
                f"L-20,{Hl + 20} Z", fill="#8fd16f")
    # the hill's outline along its top only, never along the picture's edges
    out += path(f"M-20,940 C400,900 800,950 1200,925 C1500,905 1750,915 {Wl + 20},905", stroke=INK, sw=4,
                extra='stroke-opacity="0.35"')
    out += path(f"M-20,954 C400,914 800,964 1200,939 C1500,919 1750,929 {Wl + 20},919", stroke="#c3ee9f", sw=8)
    return svg(Wl, Hl, out, sky_grad("lsky", Hl))


def emblem(cx, cy, r):
    out = circle(cx, cy + 8, r, fill="#2a8fc0", stroke=INK, sw=7)
    out += circle(cx, cy, r, fill="url(#emb)", stroke=INK, sw=7)
    out += path(f"M{n(cx - r * 0.75)},{n(cy - r * 0.2)} A{n(r * 0.8)},{n(r * 0.8)} 0 0 1 {n(cx - r * 0.1)},{n(cy - r * 0.78)}",
                stroke=WHITE, sw=10, extra='stroke-opacity="0.6"')
    s = r / 170.0
    out += group(bird(3, 2, look="happy"), f"translate({n(cx + 4 * s)},{n(cy + 88 * s)}) scale({n(0.55 * s)}) translate(-96,-128)")
    out += group(bird(4, 2, look="happy"), f"translate({n(cx + 4 * s)},{n(cy + 30 * s)}) scale({n(0.55 * s)}) translate(-96,-128)")
    out += group(bird(5, 0), f"translate({n(cx)},{n(cy - 56 * s)}) scale({n(0.8 * s)}) translate(-96,-128)")
    return out


def emb_grad(cx, cy, r):
    return radgrad("emb", cx - r * 0.3, cy - r * 0.4, r * 1.5, [("0%", "#d7f1ff"), ("60%", "#8fd3f7"), ("100%", "#4cc9f0")])


def loading_logo():
    out = emblem(256, 196, 170)
    txt, w = word(0, 0, 0.72, width=22)
    out += group(txt, f"translate({n((512 - w) / 2)},408)")
    return svg(512, 512, out, emb_grad(256, 196, 170))


def icon():
    defs = (f'<linearGradient id="ico" x1="0" y1="0" x2="0" y2="256" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0%" stop-color="#6ec6f5"/><stop offset="100%" stop-color="#ffe7c7"/></linearGradient>\n')
    out = rect(6, 6, 244, 244, 56, fill="url(#ico)", stroke=INK, sw=8)
    out += soft_cloud(70, 70, 0.5) + soft_cloud(200, 210, 0.45)
    out += group(bird(3, 2, look="happy"), "translate(132,186) scale(0.42) translate(-96,-128)")
    out += group(bird(5, 0), "translate(128,112) scale(0.66) translate(-96,-128)")
    out += rect(6, 6, 244, 244, 56, stroke=INK, sw=8)
    return svg(256, 256, out, defs)


def make():
    for name, f in (("a0", a0), ("a1", a1), ("a2", a2), ("b0", b0), ("b1", b1), ("b2", b2),
                    ("danger", danger)):
        write(f"guide/{name}", f())
    write("loading/bg", loading_bg())
    write("loading/logo", loading_logo())
    write("icon", icon())
