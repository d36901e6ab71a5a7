# UI: panels, buttons, pictogram icons, toggles, badges, lock, bars, skill ring, logo, message box, toast, hand.
import math
from common import *
from fx import coin_body

YEL, YEL_D = "#ffb703", "#d97706"
GRN, GRN_D = "#06d6a0", "#05a37a"
RED, RED_D = "#ef476f", "#b5174a"
BLU, BLU_D = "#4cc9f0", "#2a8fc0"
PUR = "#9b5de5"


# ---- pictograms (each drawn in a 128 x 128 box)

def g_bird(cx=58, cy=66, s=1.0, col="#ffd23f", wingcol="#f4b400"):
    t = f"translate({n(cx)},{n(cy)}) scale({n(s)})"
    out = path("M-30,-4 L-48,-14 L-46,6 L-30,10 Z", fill=wingcol, stroke=INK, sw=6)
    out += circle(0, 0, 34, fill=col, stroke=INK, sw=6)
    out += path("M30,-10 L52,-2 L30,8 Z", fill="#ff9f1c", stroke=INK, sw=5)
    out += circle(14, -10, 6, fill=INK) + circle(16, -12, 2, fill=WHITE)
    out += path("M-22,2 Q-6,-16 8,4 Q-6,18 -22,2 Z", fill=wingcol, stroke=INK, sw=5)
    out += ellipse(-12, -20, 10, 5, fill=WHITE, op=0.5, extra='transform="rotate(-25 -12 -20)"')
    return group(out, t)


def g_plus(cx, cy, r=22, col=GRN):
    out = circle(cx, cy, r, fill=col, stroke=INK, sw=5)
    k = r * 0.5
    out += path(f"M{n(cx - k)},{n(cy)} L{n(cx + k)},{n(cy)} M{n(cx)},{n(cy - k)} L{n(cx)},{n(cy + k)}", stroke=WHITE, sw=7)
    return out


def g_down(cx, cy, r=22, col=RED):
    out = circle(cx, cy, r, fill=col, stroke=INK, sw=5)
    k = r * 0.5
    out += path(f"M{n(cx)},{n(cy - k)} L{n(cx)},{n(cy + k)} M{n(cx - k)},{n(cy + 1)} L{n(cx)},{n(cy + k)} L{n(cx + k)},{n(cy + 1)}",
                stroke=WHITE, sw=6)
    return out


def g_bolt(cx=64, cy=64, s=1.0, col="#ffd60a"):
    pts = [(6, -50), (-30, 8), (-4, 8), (-14, 52), (30, -10), (4, -10), (16, -50)]
    d = poly([(cx + x * s, cy + y * s) for (x, y) in pts])
    return path(d, fill=col, stroke=INK, sw=6) + path(
        poly([(cx + x * s, cy + y * s) for (x, y) in [(8, -40), (-16, 2), (-2, 2)]]), fill="#fff6b0")


def family_bird(cx, cy, s, k=5):
    from birds import bird
    return group(bird(k, 1), f"translate({n(cx)},{n(cy)}) scale({n(s)}) translate(-96,-128)")


def icon_call():
    return family_bird(58, 62, 0.6) + g_plus(98, 98)


def icon_uncall():
    return family_bird(58, 56, 0.6) + g_down(98, 98)


def icon_cast():
    return g_bolt()


def icon_shop():
    out = path("M12,28 L30,28 L44,86 L100,86", stroke=INK, sw=16)
    out += path("M12,28 L30,28 L44,86 L100,86", stroke=WHITE, sw=6)
    out += path("M34,40 L112,40 L102,74 L42,74 Z", fill=WHITE, stroke=INK, sw=6)
    out += path("M56,42 L58,72 M78,42 L78,72 M100,42 L96,72", stroke="#8d99ae", sw=4)
    out += circle(50, 104, 10, fill=WHITE, stroke=INK, sw=6) + circle(94, 104, 10, fill=WHITE, stroke=INK, sw=6)
    return out


def icon_play():
    return path("M42,26 L104,64 L42,102 Z", fill=WHITE, stroke=INK, sw=8)


def arrow(right):
    pts = [(20, 64), (60, 24), (60, 46), (106, 46), (106, 82), (60, 82), (60, 104)]
    if right:
        pts = [(128 - x, y) for (x, y) in pts]
    return path(poly(pts), fill=WHITE, stroke=INK, sw=7)


def icon_back():
    return arrow(False)


def icon_next():
    return arrow(True)


def icon_quit():
    d = "M42,40 A34,34 0 1 0 86,40"
    out = line2(d, WHITE, 10, border=5)
    out += line2("M64,20 L64,64", WHITE, 10, border=5)
    return out


def icon_close():
    return line2("M30,30 L98,98 M98,30 L30,98", WHITE, 14, border=6)


def icon_video():
    out = rect(14, 36, 72, 56, 12, fill=WHITE, stroke=INK, sw=6)
    out += path("M86,56 L114,40 L114,88 L86,72 Z", fill=WHITE, stroke=INK, sw=6)
    out += path("M40,50 L62,64 L40,78 Z", fill=RED, stroke=INK, sw=4)
    return out


def icon_sound():
    out = path("M18,48 L40,48 L66,24 L66,104 L40,80 L18,80 Z", fill=WHITE, stroke=INK, sw=6)
    out += line2("M80,48 Q90,64 80,80", WHITE, 7, border=4)
    out += line2("M94,34 Q114,64 94,94", WHITE, 7, border=4)
    return out


def icon_vibrate():
    out = rect(40, 16, 48, 96, 10, fill=WHITE, stroke=INK, sw=6)
    out += rect(48, 26, 32, 64, 4, fill="#8ecae6")
    out += circle(64, 100, 4, fill=INK)
    out += line2("M26,40 L16,50 L26,60 L16,70 L26,80", WHITE, 5, border=4)
    out += line2("M102,40 L112,50 L102,60 L112,70 L102,80", WHITE, 5, border=4)
    return out


def slash():
    """The 'off' stroke across an icon: a red bar with an ink border."""
    return line2("M24,24 L104,104", RED, 10, border=5)


def icon_sound_off():
    out = path("M18,48 L40,48 L66,24 L66,104 L40,80 L18,80 Z", fill="#d9dce6", stroke=INK, sw=6)
    return out + slash()


def icon_vibrate_off():
    out = rect(40, 16, 48, 96, 10, fill="#d9dce6", stroke=INK, sw=6)
    out += rect(48, 26, 32, 64, 4, fill="#a8adbd")
    out += circle(64, 100, 4, fill=INK)
    return out + slash()


def icon_pause():
    out = rect(32, 24, 24, 80, 8, fill=WHITE, stroke=INK, sw=6)
    out += rect(72, 24, 24, 80, 8, fill=WHITE, stroke=INK, sw=6)
    return out


def icon_home():
    out = path("M16,64 L64,20 L112,64 L98,64 L98,108 L30,108 L30,64 Z", fill=WHITE, stroke=INK, sw=6)
    out += rect(54, 74, 20, 34, 4, fill=RED, stroke=INK, sw=5)
    return out


def icon_check():
    return line2("M26,66 L52,92 L102,36", WHITE, 14, border=6)


def mark_plus():
    return g_plus(64, 64, 52)


def mark_down():
    return g_down(64, 64, 52)


ICONS = dict(call=icon_call, uncall=icon_uncall, cast=icon_cast, shop=icon_shop, play=icon_play, back=icon_back,
             quit=icon_quit, video=icon_video, sound=icon_sound, vibrate=icon_vibrate, close=icon_close,
             next=icon_next, sound_off=icon_sound_off, vibrate_off=icon_vibrate_off, pause=icon_pause,
             home=icon_home, check=icon_check, mark_plus=mark_plus, mark_down=mark_down)


# ---- panels and buttons

def panel(w, h, dark=False):
    if dark:
        out = rect(6, 10, w - 12, h - 16, 36, fill="#1d1e30", op=0.35)
        out += rect(4, 4, w - 8, h - 12, 36, fill="#3d405b", stroke=INK, sw=6)
        out += rect(18, 18, w - 36, h - 40, 26, stroke="#6c7093", sw=3)
        out += rect(30, 12, w - 60, 10, 5, fill=WHITE, op=0.15)
    else:
        out = rect(6, 12, w - 12, h - 16, 36, fill="#c98f4e")
        out += rect(4, 4, w - 8, h - 12, 36, fill=CREAM, stroke=INK, sw=6)
        out += rect(18, 18, w - 36, h - 40, 26, stroke="#f4d6a0", sw=4)
        out += rect(30, 12, w - 60, 10, 5, fill=WHITE, op=0.7)
        out += rect(4, 4, w - 8, h - 12, 36, stroke=INK, sw=6)
    return svg(w, h, out)


def button_body(w, h, face, lip, r=None):
    r = r if r is not None else (h - 10) / 2
    out = rect(4, 12, w - 8, h - 16, r, fill=lip, stroke=INK, sw=5)
    out += rect(4, 4, w - 8, h - 18, r, fill=face, stroke=INK, sw=5)
    out += rect(4 + r * 0.6, 12, w - 8 - r * 1.2, (h - 18) * 0.22, (h - 18) * 0.11, fill=WHITE, op=0.45)
    return out


def button(face, lip):
    return svg(320, 112, button_body(320, 112, face, lip))


def button_round():
    out = circle(64, 70, 56, fill=BLU_D, stroke=INK, sw=5)
    out += circle(64, 62, 56, fill=BLU, stroke=INK, sw=5)
    out += path("M28,46 A40,40 0 0 1 76,22", stroke=WHITE, sw=8, extra='stroke-opacity="0.55"')
    return svg(128, 132, out)


# ---- toggles, badges, lock, bars, ring

def toggle(on):
    track = GRN if on else "#adb5bd"
    out = rect(4, 8, 152, 68, 34, fill=GRN_D if on else "#868e96", stroke=INK, sw=5)
    out += rect(4, 4, 152, 64, 32, fill=track, stroke=INK, sw=5)
    kx = 122 if on else 38
    out += circle(kx, 38, 28, fill=WHITE, stroke=INK, sw=5)
    if on:
        out += path(f"M{kx - 12},38 L{kx - 3},48 L{kx + 13},28", stroke=GRN_D, sw=7)
        out += path("M26,26 L26,50", stroke=WHITE, sw=7)   # "I" of a power switch
    else:
        out += path(f"M{kx - 10},38 L{kx + 10},38", stroke="#868e96", sw=7)
        out += circle(124, 38, 12, stroke=WHITE, sw=6)   # "O"
    return svg(160, 80, out)


def pill(w, h, fill, stroke=INK):
    return rect(4, 4, w - 8, h - 8, (h - 8) / 2, fill=fill, stroke=stroke, sw=5)


def badge_gold():
    out = pill(200, 72, "#3d405b") + rect(50, 14, 136, 8, 4, fill=WHITE, op=0.15)
    out += coin_body(36, 34, 24, sw=4)
    return svg(200, 72, out)


def badge_video():
    out = pill(200, 72, PUR) + rect(50, 14, 136, 8, 4, fill=WHITE, op=0.25)
    out += group(icon_video(), "translate(10,8) scale(0.44)")
    return svg(200, 72, out)


def badge_have():
    out = pill(200, 72, GRN) + rect(50, 14, 136, 8, 4, fill=WHITE, op=0.3)
    out += circle(36, 36, 24, fill=WHITE, stroke=INK, sw=4)
    out += path("M24,36 L33,46 L49,26", stroke=GRN_D, sw=7)
    return svg(200, 72, out)


def lock():
    out = line2("M30,52 L30,38 A20,20 0 0 1 70,38 L70,52", "#c0c7d6", 10, border=5)
    out += rect(14, 48, 72, 58, 14, fill="#ffc300", stroke=INK, sw=6)
    out += rect(22, 56, 56, 8, 4, fill="#ffe066")
    out += path("M50,68 A8,8 0 1 1 49.9,68 Z M46,80 L54,80 L56,94 L44,94 Z", fill=INK)
    return svg(100, 112, out)


def coin_small():
    return svg(48, 48, coin_body(24, 22, 19, sw=3))


def bar_bg():
    out = rect(4, 4, 392, 40, 20, fill="#3d405b", stroke=INK, sw=5)
    out += rect(12, 26, 376, 10, 5, fill="#2b2d42", op=0.5)
    return svg(400, 48, out)


def bar_fill():
    defs = (f'<linearGradient id="fill" x1="0" y1="4" x2="0" y2="44" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0%" stop-color="#b8f28c"/><stop offset="100%" stop-color="#38b000"/></linearGradient>\n')
    out = rect(4, 4, 392, 40, 20, fill="url(#fill)", stroke=INK, sw=5)
    out += rect(18, 11, 364, 8, 4, fill=WHITE, op=0.55)
    for x in range(40, 380, 48):
        out += path(f"M{x},40 L{x + 20},8", stroke=WHITE, sw=8, extra='stroke-opacity="0.18"')
    return svg(400, 48, out, defs)


def skill_ring():
    # the empty track: a light, see-through ring, so that the charge reads as light filling it
    out = circle(80, 80, 66, stroke=INK, sw=20)
    out += circle(80, 80, 66, stroke="#8ecae6", sw=12)
    out += circle(80, 80, 66, stroke=WHITE, sw=4, extra='stroke-opacity="0.5"')
    out += circle(80, 80, 56, fill="#4cc9f0", stroke=INK, sw=4)
    out += ellipse(62, 54, 18, 9, fill=WHITE, op=0.45, extra='transform="rotate(-30 62 54)"')
    return svg(160, 160, out)


def skill_fill():
    # the charge: glowing gold light over the track
    out = circle(80, 80, 68, stroke="#fff3a3", sw=26, extra='stroke-opacity="0.35"')
    out += circle(80, 80, 66, stroke="#ffd60a", sw=14)
    out += circle(80, 80, 66, stroke="#fffbe0", sw=5)
    return svg(160, 160, out)


# ---- the name drawn as strokes (no text in the pictures)

LETTERS = {
    "F": ("M0,100 L0,0 L46,0 M0,46 L36,46", 46),
    "L": ("M0,0 L0,100 L44,100", 44),
    "O": ("M28,0 C62,0 62,100 28,100 C-6,100 -6,0 28,0 Z", 56),
    "C": ("M52,14 C40,-4 0,-6 0,50 C0,106 40,104 52,86", 52),
    "K": ("M0,0 L0,100 M46,0 L4,56 M18,40 L50,100", 50),
    "U": ("M0,0 L0,66 C0,106 52,106 52,66 L52,0", 52),
    "P": ("M0,100 L0,0 L24,0 C58,0 58,54 24,54 L0,54", 46),
}
WORD_COLS = ["#ffd60a", "#ff9f1c", "#ef476f", "#b388ff", "#4cc9f0", "#06d6a0", "#ffd60a"]


def word(x, y, s=1.0, width=24):
    out = ""
    cx = x
    paths = []
    for i, ch in enumerate("FLOCKUP"):
        d, w = LETTERS[ch]
        paths.append((d, cx, i))
        cx += (w + 34) * s
    for (d, px, i) in paths:
        out += group(path(d, stroke="#1d1e30", sw=width + 14), f"translate({n(px)},{n(y + 8 * s)}) scale({n(s)})")
    for (d, px, i) in paths:
        out += group(path(d, stroke=INK, sw=width + 14), f"translate({n(px)},{n(y)}) scale({n(s)})")
    for (d, px, i) in paths:
        out += group(path(d, stroke=WORD_COLS[i], sw=width) +
                     path(d, stroke=WHITE, sw=width * 0.25, extra='stroke-opacity="0.45" transform="translate(-4,-5)"'),
                     f"translate({n(px)},{n(y)}) scale({n(s)})")
    return out, cx - x - 34 * s


def title_logo():
    from birds import bird
    W, H = 640, 320
    txt, w = word(0, 0, 1.0)
    out = group(txt, f"translate({n((W - w) / 2)},190)")
    # the emblem: a bird riding on a helper, perched on the name
    out += group(bird(3, 2, look="happy"), "translate(326,152) scale(0.55) translate(-96,-128)")
    out += group(bird(5, 0, look="normal"), "translate(320,72) scale(0.8) translate(-96,-128)")
    out += path(star_points(214, 60, 16, 6, 4), fill=WHITE, stroke="#ffb703", sw=3)
    out += path(star_points(430, 92, 12, 5, 4), fill=WHITE, stroke="#ffb703", sw=3)
    return svg(W, H, out)


def ribbon():
    """A white band with the ink outline, tinted when drawn (green for a finish, red for a death)."""
    W, H = 600, 100
    out = rect(4, 10, W - 8, H - 14, 40, fill="#c8c8c8")
    out += rect(4, 4, W - 8, H - 14, 40, fill=WHITE, stroke=INK, sw=6)
    out += rect(40, 14, W - 80, 10, 5, fill=WHITE, op=0.5)
    return svg(W, H, out)


def msgbox():
    W, H = 560, 360
    out = rect(6, 12, W - 12, H - 16, 36, fill="#c98f4e")
    out += rect(4, 4, W - 8, H - 12, 36, fill=CREAM, stroke=INK, sw=6)
    out += path(f"M4,40 A36,36 0 0 1 40,4 L{W - 40},4 A36,36 0 0 1 {W - 4},40 L{W - 4},86 L4,86 Z", fill=BLU, stroke=INK, sw=6)
    out += rect(30, 14, W - 60, 10, 5, fill=WHITE, op=0.45)
    out += rect(22, 104, W - 44, H - 138, 20, stroke="#f4d6a0", sw=4)
    out += rect(4, 4, W - 8, H - 12, 36, stroke=INK, sw=6)
    return svg(W, H, out)


def toast():
    W, H = 520, 96
    out = rect(4, 4, W - 8, H - 8, 44, fill="#2b2d42", op=0.88, stroke="#8d99ae", sw=3)
    out += rect(40, 12, W - 80, 8, 4, fill=WHITE, op=0.12)
    return svg(W, H, out)


def hand_body():
    """A pointing hand, fingertip at (40, 10) in a 128 x 144 box."""
    skin, shade = "#ffd7b5", "#f2b88a"
    out = ""
    # index finger
    out += path("M28,70 L28,22 C28,6 52,6 52,22 L52,70 Z", fill=skin, stroke=INK, sw=6)
    # curled fingers and palm
    out += path("M24,66 C24,58 52,56 54,64 C56,56 76,56 78,66 C80,58 100,60 100,72 C102,66 118,70 116,84 "
                "L112,108 C108,128 92,138 70,138 L50,138 C32,138 18,124 16,104 L14,84 C12,74 24,70 24,66 Z",
                fill=skin, stroke=INK, sw=6)
    out += path("M54,64 L54,84 M78,66 L78,86 M100,72 L100,90", stroke=INK, sw=4)
    # thumb
    out += path("M16,92 C4,86 2,74 12,70 C20,66 28,76 32,86", fill=skin, stroke=INK, sw=5)
    out += path("M30,112 C44,120 70,122 96,114", stroke=shade, sw=5)
    out += ellipse(40, 24, 5, 9, fill=WHITE, op=0.6)
    # sleeve cuff
    out += rect(34, 130, 64, 12, 6, fill="#4cc9f0", stroke=INK, sw=5)
    return out


def hand():
    return svg(128, 144, hand_body())


def make():
    write("ui/panel", panel(600, 440))
    write("ui/panel_dark", panel(600, 440, dark=True))
    write("ui/button", button(YEL, YEL_D))
    write("ui/button_green", button(GRN, GRN_D))
    write("ui/button_red", button(RED, RED_D))
    write("ui/button_round", button_round())
    for k, f in ICONS.items():
        write(f"ui/icon_{k}", svg(128, 128, f()))
    write("ui/toggle_on", toggle(True))
    write("ui/toggle_off", toggle(False))
    write("ui/badge_gold", badge_gold())
    write("ui/badge_video", badge_video())
    write("ui/badge_have", badge_have())
    write("ui/lock", lock())
    write("ui/coin_small", coin_small())
    write("ui/bar_bg", bar_bg())
    write("ui/bar_fill", bar_fill())
    write("ui/skill_ring", skill_ring())
    write("ui/skill_fill", skill_fill())
    write("ui/title_logo", title_logo())
    write("ui/msgbox", msgbox())
    write("ui/ribbon", ribbon())
    write("ui/toast", toast())
    write("ui/hand", hand())
