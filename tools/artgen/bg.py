# Backgrounds: sky tile, far and near layers (tile horizontally), start and end pictures.
import math
import random
from common import *
from fx import coin_body

SKY_TOP = "#6ec6f5"
SKY_MID = "#b9e4fb"
SKY_LOW = "#ffe7c7"
SOFT = 'stroke-opacity="0.35"'


def sky_grad(gid, h):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="{h}" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0%" stop-color="{SKY_TOP}"/><stop offset="60%" stop-color="{SKY_MID}"/>'
            f'<stop offset="100%" stop-color="{SKY_LOW}"/></linearGradient>\n')


def merged(circles, fill, stroke=INK, sw=SW, extra=""):
    """Circles merged into one blob with one outline: all outlines first, then all fills."""
    out = "".join(circle(x, y, r, fill=fill, stroke=stroke, sw=sw * 2, extra=extra) for (x, y, r) in circles)
    out += "".join(circle(x, y, r, fill=fill) for (x, y, r) in circles)
    return out


def wrap(items, width, margin):
    """Copies of (x, ...) items shifted by the tile width where they cross an edge."""
    out = []
    for it in items:
        out.append(it)
        if it[0] - margin < 0:
            out.append((it[0] + width,) + tuple(it[1:]))
        if it[0] + margin > width:
            out.append((it[0] - width,) + tuple(it[1:]))
    return out


def soft_cloud(x, y, s, op=1.0, fill="#f7faff"):
    c = [(x - 40 * s, y + 6 * s, 26 * s), (x - 8 * s, y - 10 * s, 34 * s), (x + 30 * s, y, 28 * s),
         (x + 56 * s, y + 10 * s, 18 * s), (x, y + 14 * s, 24 * s)]
    out = "".join(circle(cx, cy, r, fill=fill) for (cx, cy, r) in c)
    out += rect(x - 58 * s, y + 8 * s, 130 * s, 24 * s, 12 * s, fill=fill)
    out += circle(x - 14 * s, y - 18 * s, 14 * s, fill=WHITE)
    return out


def hill_path(pts, bottom):
    d = smooth_path(pts)
    return d + f" L{n(pts[-1][0])},{bottom} L{n(pts[0][0])},{bottom} Z"


def sky():
    return svg(512, 512, rect(0, 0, 512, 512, fill="url(#sky)"), sky_grad("sky", 512))


def far():
    W, H = 1024, 512
    out = ""
    # distant clouds
    for (x, y, s) in wrap([(120, 120, 1.0), (430, 200, 0.8), (700, 110, 1.2), (960, 230, 0.7)], W, 90):
        out += soft_cloud(x, y, s, fill="#eef4ff")
    back = periodic_profile(W, 360, [(22, 2, 0.4), (12, 5, 1.3), (6, 11, 2.2)], step=32)
    out += path(hill_path(back, H), fill="#c9d6f2")
    front = periodic_profile(W, 404, [(26, 3, 1.9), (10, 7, 0.2), (5, 13, 1.0)], step=32)
    out += path(hill_path(front, H), fill="#aebfe6", stroke="#8a9bd0", sw=3, extra='stroke-opacity="0.6"')
    # light rims on the hill tops
    out += path(smooth_path([(x, y + 8) for (x, y) in front]), stroke=WHITE, sw=4, extra='stroke-opacity="0.35"')
    return svg(W, H, out)


def tree(x, y, s, green="#6cc551", light="#9be07a"):
    out = rect(x - 7 * s, y - 40 * s, 14 * s, 44 * s, 5 * s, fill="#a0653a", stroke=INK, sw=3 * s, extra=SOFT)
    c = [(x, y - 62 * s, 30 * s), (x - 22 * s, y - 46 * s, 22 * s), (x + 22 * s, y - 46 * s, 22 * s)]
    out += merged(c, green, stroke=INK, sw=1.5 * s, extra=SOFT)
    out += circle(x - 10 * s, y - 72 * s, 10 * s, fill=light, op=0.8)
    return out


def near():
    W, H = 1024, 512
    out = ""
    prof = periodic_profile(W, 430, [(28, 2, 0.9), (14, 5, 2.4), (6, 9, 0.3)], step=32)

    def ground_y(x):
        y = 430 + 28 * math.sin(2 * math.pi * 2 * x / W + 0.9) + 14 * math.sin(2 * math.pi * 5 * x / W + 2.4) \
            + 6 * math.sin(2 * math.pi * 9 * x / W + 0.3)
        return y

    for (x, s) in wrap([(90, 0.9), (150, 0.7), (390, 1.0), (610, 0.8), (660, 1.1), (880, 0.9), (1000, 0.75)], W, 40):
        out += tree(x, ground_y(x % W) + 8, s)
    out += path(hill_path(prof, H), fill="#8fd16f", stroke=INK, sw=3, extra=SOFT)
    out += path(smooth_path([(x, y + 10) for (x, y) in prof]), stroke="#c3ee9f", sw=6, extra='stroke-opacity="0.8"')
    low = periodic_profile(W, 482, [(10, 3, 0.2), (6, 8, 1.4)], step=32)
    out += path(hill_path(low, H), fill="#74bd57")
    # bushes and flowers
    for (x, s) in wrap([(240, 1.0), (520, 0.8), (800, 1.1)], W, 50):
        gy = ground_y(x % W) + 18
        out += merged([(x - 20 * s, gy, 16 * s), (x, gy - 8 * s, 20 * s), (x + 22 * s, gy, 15 * s)], "#5fb548",
                      stroke=INK, sw=1.5, extra=SOFT)
    for (x, col) in wrap([(60, "#ff6f91"), (300, "#ffd60a"), (470, WHITE), (720, "#ff6f91"), (950, "#ffd60a")], W, 10):
        gy = ground_y(x % W) + 30
        out += circle(x, gy, 5, fill=col) + circle(x, gy, 2, fill="#ffb703")
    return svg(W, H, out)


def nest(cx, cy, w, h, fill="#b5793f", dark="#7f4f25"):
    bowl = f"M{n(cx - w)},{n(cy)} Q{n(cx - w)},{n(cy + h * 1.3)} {n(cx)},{n(cy + h * 1.3)} Q{n(cx + w)},{n(cy + h * 1.3)} {n(cx + w)},{n(cy)} Z"
    out = path(bowl, fill=fill, stroke=INK, sw=SW)
    for i in range(4):
        yy = cy + h * (0.25 + 0.25 * i)
        out += path(f"M{n(cx - w * (0.95 - 0.15 * i))},{n(yy)} Q{n(cx)},{n(yy + h * 0.3)} {n(cx + w * (0.95 - 0.15 * i))},{n(yy)}",
                    stroke=dark, sw=SW3)
    out += ellipse(cx, cy, w, h * 0.28, fill="#d49a5c", stroke=INK, sw=SW)
    out += ellipse(cx, cy + 2, w * 0.8, h * 0.16, fill="#6b4120")
    for i in range(-3, 4):
        x = cx + i * w * 0.26
        out += path(f"M{n(x - 10)},{n(cy - 4)} l20,6", stroke=dark, sw=SW3)
    return out


# The big pictures are wider than any view (2.5:1) and have no sky of their own: the scene's sky shows
# through, the hills run out past the view's sides and the scene itself stands in the middle square.
BIG_W, BIG_H = 2560, 1024
BIG_X = (BIG_W - BIG_H) // 2


def scenery(horizon):
    """Sun, clouds, far hills and near hills for the big pictures; the sun and the clouds in the middle."""
    W, H, ox = BIG_W, BIG_H, BIG_X
    out = circle(ox + H * 0.8, H * 0.16, 70, fill="#fff3b0", op=0.5)
    out += circle(ox + H * 0.8, H * 0.16, 50, fill="#ffe066", stroke="#ffb703", sw=4)
    for (x, y, s) in [(180, 160, 1.2), (520, 250, 0.9), (760, 380, 0.8)]:
        out += soft_cloud(ox + x, y, s)
    back = [(x, horizon - 40 + 30 * math.sin((x - ox) / 130.0 + 1)) for x in range(0, W + 64, 64)]
    out += path(hill_path(back, H), fill="#c9d6f2")
    front = [(x, horizon + 20 * math.sin((x - ox) / 170.0 + 2.2)) for x in range(0, W + 64, 64)]
    out += path(hill_path(front, H), fill="#aebfe6")
    ground = [(x, horizon + 110 + 26 * math.sin((x - ox) / 200.0 + 0.4)) for x in range(0, W + 64, 64)]
    out += path(hill_path(ground, H), fill="#8fd16f", stroke=INK, sw=4, extra=SOFT)
    out += path(smooth_path([(x, y + 12) for (x, y) in ground]), stroke="#c3ee9f", sw=8, extra='stroke-opacity="0.8"')
    return out


def big(horizon, body, defs=""):
    """The scenery with the scene drawn in the middle square."""
    return svg(BIG_W, BIG_H, scenery(horizon) + group(body, f"translate({BIG_X},0)"), defs)


def start():
    from birds import bird
    # the home tree
    trunk = "M150,1024 C170,860 150,720 190,560 L250,560 C260,700 280,860 320,1024 Z"
    out = path(trunk, fill="#a0653a", stroke=INK, sw=7)
    out += path("M200,640 C230,600 300,590 420,600 L420,628 C320,624 260,640 230,680 Z", fill="#a0653a", stroke=INK, sw=6)
    out += path("M196,760 C200,820 206,880 222,960 M260,700 C262,760 270,820 286,900", stroke="#7f4f25", sw=6)
    canopy = [(220, 380, 150), (90, 470, 110), (350, 470, 110), (140, 300, 100), (320, 300, 100), (230, 540, 90)]
    out += merged(canopy, "#5fb548", sw=3.5)
    for (x, y, r) in [(180, 300, 40), (90, 430, 30), (300, 260, 30), (360, 420, 24)]:
        out += circle(x, y, r, fill="#8fd86f", op=0.8)
    for (x, y) in [(150, 400), (300, 360), (240, 480), (100, 520)]:
        out += circle(x, y, 12, fill="#ff6f91", stroke=INK, sw=3)
    # the nest on the branch with its eggs: no bird in the scenery, so the only birds on screen are
    # the player's and its helpers
    for (x, y, col) in ((392, 566, "#fff6e0"), (424, 560, "#d7f1ff"), (454, 568, "#fff6e0")):
        out += ellipse(x, y, 17, 22, fill=col, stroke=INK, sw=4)
        out += ellipse(x - 5, y - 8, 5, 7, fill=WHITE, op=0.7)
    out += nest(420, 596, 96, 56)
    return big(640, out)


def end():
    from birds import bird
    # sun rays behind the nest, fading out before the picture's top edge
    out = ""
    for i in range(12):
        a = math.radians(i * 30 + 8)
        x1, y1 = 512 + 900 * math.cos(a), 640 + 900 * math.sin(a)
        a2 = a + math.radians(10)
        x2, y2 = 512 + 900 * math.cos(a2), 640 + 900 * math.sin(a2)
        out += path(f"M512,640 L{n(x1)},{n(y1)} L{n(x2)},{n(y2)} Z", fill="url(#rays)")
    # the finish flags
    for (x, flip) in ((180, False), (844, True)):
        out += rect(x - 6, 420, 12, 360, 6, fill="#8d99ae", stroke=INK, sw=5)
        fx0 = x + 6 if not flip else x - 126
        for r in range(3):
            for c in range(4):
                col = INK if (r + c) % 2 == 0 else WHITE
                out += rect(fx0 + c * 30, 430 + r * 30, 30, 30, fill=col)
        out += rect(fx0, 430, 120, 90, 4, stroke=INK, sw=5)
        out += circle(x, 416, 12, fill="#ffd60a", stroke=INK, sw=4)
    # the big nest with a pile of gold
    out += ellipse(512, 900, 300, 40, fill="#5c9e45", op=0.5)
    coins = [(512, 610, 52), (430, 650, 46), (594, 650, 46), (360, 700, 40), (664, 700, 40), (470, 690, 50),
             (556, 690, 50), (512, 560, 44), (450, 600, 40), (580, 600, 40)]
    for (x, y, r) in sorted(coins, key=lambda c: c[1]):
        out += coin_body(x, y, r, sw=5)
    out += nest(512, 730, 300, 150)
    # gems and sparkles
    out += path("M300,690 L320,660 L340,690 L320,716 Z", fill="#4cc9f0", stroke=INK, sw=4)
    out += path("M700,690 L718,664 L736,690 L718,712 Z", fill="#ef476f", stroke=INK, sw=4)
    for (x, y, r) in [(380, 520, 22), (660, 500, 26), (520, 470, 18), (760, 600, 16), (270, 610, 16)]:
        out += path(star_points(x, y, r, r * 0.3, 4), fill=WHITE, stroke="#ffb703", sw=3)
    # balloons of the finish party (no bird in the scenery: the birds on screen are the player's)
    for (x, y, col, dark) in ((250, 330, "#ff4d6d", "#c9184a"), (790, 310, "#2ec4b6", "#168a80"),
                              (520, 300, "#ffb703", "#d97706")):
        out += path(f"M{x},{y + 62} C{x + 14},{y + 90} {x - 14},{y + 110} {x},{y + 140}", stroke="#6c6f93", sw=4)
        out += ellipse(x, y, 46, 58, fill=col, stroke=dark, sw=5)
        out += ellipse(x - 16, y - 20, 10, 18, fill=WHITE, op=0.7, extra=f'transform="rotate(28 {x - 16} {y - 20})"')
    # confetti
    rnd = random.Random(7)
    cols = ["#ef476f", "#ffd60a", "#06d6a0", "#4cc9f0", "#b388ff"]
    for i in range(40):
        x, y = rnd.uniform(30, 990), rnd.uniform(40, 560)
        a = rnd.uniform(0, 180)
        out += rect(x - 6, y - 3, 12, 6, 2, fill=cols[i % 5], extra=f'transform="rotate({n(a)} {n(x)} {n(y)})"')
    rays = radgrad("rays", 512, 640, 620, [("0%", "#fff6c8", 0.35), ("75%", "#fff6c8", 0.3), ("100%", "#fff6c8", 0)])
    return big(620, out, rays)


def make():
    write("bg/sky", sky())
    write("bg/far", far())
    write("bg/near", near())
    write("bg/start", start())
    write("bg/end", end())
