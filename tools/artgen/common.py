# Shared helpers for the Flockup art generator (writes plain SVG text).
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Sprite")
ROOT = os.path.normpath(ROOT)

INK = "#2b2d42"       # the one outline colour of the whole game
INK_SOFT = "#4a4e69"
WHITE = "#ffffff"
CREAM = "#fff6e0"

SW = 5     # main outline width at natural size
SW2 = 4    # details
SW3 = 3    # fine details

WRITTEN = []


def n(v):
    """A number written short: at most two decimals, no trailing zeros."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"{d}{body}</svg>\n")


def write(rel, text):
    path = os.path.join(ROOT, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    WRITTEN.append(rel)


def attrs(fill=None, stroke=None, sw=None, op=None, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if op is not None:
        a.append(f'fill-opacity="{n(op)}"')
    if stroke:
        a.append(f'stroke="{stroke}" stroke-width="{n(sw if sw is not None else SW)}" stroke-linejoin="round" stroke-linecap="round"')
    if extra:
        a.append(extra)
    return " ".join(a)


def path(d, fill=None, stroke=None, sw=None, op=None, extra=""):
    return f'<path d="{d}" {attrs(fill, stroke, sw, op, extra)}/>\n'


def circle(cx, cy, r, fill=None, stroke=None, sw=None, op=None, extra=""):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" {attrs(fill, stroke, sw, op, extra)}/>\n'


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=None, op=None, extra=""):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" {attrs(fill, stroke, sw, op, extra)}/>\n'


def rect(x, y, w, h, rx=0, fill=None, stroke=None, sw=None, op=None, extra=""):
    r = f' rx="{n(rx)}" ry="{n(rx)}"' if rx else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{r} {attrs(fill, stroke, sw, op, extra)}/>\n'


def group(body, transform=None, opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{n(opacity)}"' if opacity is not None else ""
    return f"<g{t}{o}>\n{body}</g>\n"


def line2(d, colour, width, ink=INK, border=SW2):
    """A stroke with an outline: a wide ink stroke under a narrower coloured one."""
    return (path(d, stroke=ink, sw=width + 2 * border) + path(d, stroke=colour, sw=width))


def lingrad(gid, stops, x1="0%", y1="0%", x2="0%", y2="100%"):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{n(a)}"' if a is not None else "") + "/>"
                for (o, c, *rest) in stops for a in [rest[0] if rest else None])
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>\n'


def radgrad(gid, cx, cy, r, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{n(a)}"' if a is not None else "") + "/>"
                for (o, c, *rest) in stops for a in [rest[0] if rest else None])
    return (f'<radialGradient id="{gid}" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fx="{n(cx)}" fy="{n(cy)}" '
            f'gradientUnits="userSpaceOnUse">{s}</radialGradient>\n')


def star_points(cx, cy, r_out, r_in, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{n(x)},{n(y)}" for x, y in pts) + " Z"


def poly(pts, close=True):
    return "M" + " L".join(f"{n(x)},{n(y)}" for x, y in pts) + (" Z" if close else "")


def periodic_profile(width, base, waves, step=16):
    """Points of a horizontally periodic skyline y(x) = base + sum(a*sin(2*pi*k*x/width + p))."""
    pts = []
    x = 0
    while x <= width:
        y = base + sum(a * math.sin(2 * math.pi * k * x / width + p) for a, k, p in waves)
        pts.append((x, y))
        x += step
    return pts


def smooth_path(pts):
    """A smooth curve through points (Catmull-Rom turned into cubic Beziers)."""
    d = f"M{n(pts[0][0])},{n(pts[0][1])}"
    for i in range(len(pts) - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < len(pts) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{n(c1[0])},{n(c1[1])} {n(c2[0])},{n(c2[1])} {n(p2[0])},{n(p2[1])}"
    return d
