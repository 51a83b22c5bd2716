"""Body shapes shared by the themes: a car, a van, a truck cab, a cargo box and the lorry tractor.

Each draws shadow, tyres, paint and glass, and returns the geometry so the theme can dress it.
"""
from draw import (CY, GLASS, HEADLIGHT, TAILLIGHT, body_grad, dark, glass_grad, lamps, lit, rr,
                  roof_grad, shadow, wheels)


class Geo(dict):
    __getattr__ = dict.__getitem__


def car(s, x0, x1, B, paint, cab=(0.24, 0.72), ws=0.3, rw=0.2, rl=30, rn=44, roof=None, tint=GLASS,
        wheel_at=(0.2, 0.79), tyre_out=5, lights=True, crease=True, livery=None):
    """An everyday car: bonnet at the nose, a glass cabin with a roof panel, a short boot."""
    L = x1 - x0
    yt, yb = CY - B / 2, CY + B / 2
    d = rr(x0, yt, L, B, rl, rn)
    shadow(s, d)
    wheels(s, [x0 + L * wheel_at[0], x0 + L * wheel_at[1]], yt, yb, out=tyre_out)
    s.path(d, body_grad(s, yt, yb, paint))
    cx0, cx1 = x0 + L * cab[0], x0 + L * cab[1]
    gi = 10
    if livery:
        livery(s, Geo(L=L, yt=yt, yb=yb, cx0=cx0, cx1=cx1, d=d))
    if crease:
        for y in (yt + B * 0.3, yb - B * 0.3):
            s.rect(cx1 + 8, y - 1, x1 - cx1 - 26, 2, dark(paint, 0.25), 0.35, rx=1)
    # mirrors at the foot of the windscreen
    mx = cx1 - (cx1 - cx0) * ws * 0.55
    for y in (yt - 5, yb - 3):
        s.rect(mx - 6, y, 12, 8, dark(paint, 0.15), rx=3)
    s.path(rr(cx0, yt + gi, cx1 - cx0, B - 2 * gi, 20, 30), glass_grad(s, yt + gi, yb - gi, tint))
    cw = cx1 - cx0
    r0, r1 = cx0 + cw * rw, cx1 - cw * ws
    ry0, ry1 = yt + gi + 5, yb - gi - 5
    s.path(rr(r0, ry0, r1 - r0, ry1 - ry0, 10, 12), roof_grad(s, ry0, ry1, roof or paint))
    # a pale streak across the windscreen
    s.poly([(r1 + 10, ry0 + 2), (r1 + 20, ry0 + 2), (r1 + 14, ry1 - 2), (r1 + 4, ry1 - 2)], "#FFFFFF", 0.18)
    if lights:
        lamps(s, x1 - 5, yt, yb, HEADLIGHT, 7, 18, 12)
        lamps(s, x0 + 4, yt, yb, TAILLIGHT, 6, 16, 14)
    return Geo(L=L, yt=yt, yb=yb, cx0=cx0, cx1=cx1, r0=r0, r1=r1, ry0=ry0, ry1=ry1, d=d)


def van(s, x0, x1, B, paint, nose=0.15, ws=0.1, roof=None, tint=GLASS, rl=14, rn=34, wheel_at=(0.16, 0.8),
        lights=True):
    """A one-box van: a short bonnet, a deep windscreen and one long roof back to the rear doors."""
    L = x1 - x0
    yt, yb = CY - B / 2, CY + B / 2
    d = rr(x0, yt, L, B, rl, rn)
    shadow(s, d, 10)
    wheels(s, [x0 + L * wheel_at[0], x0 + L * wheel_at[1]], yt, yb)
    s.path(d, body_grad(s, yt, yb, paint))
    w1 = x1 - L * nose
    w0 = w1 - L * ws
    for y in (yt - 5, yb - 3):
        s.rect(w1 - 10, y, 12, 8, dark(paint, 0.15), rx=3)
    s.path(rr(w0 - 10, yt + 8, w1 - w0 + 10, B - 16, 6, 16), glass_grad(s, yt + 8, yb - 8, tint))
    s.poly([(w0 + 8, yt + 12), (w0 + 18, yt + 12), (w0 + 12, yb - 12), (w0 + 2, yb - 12)], "#FFFFFF", 0.16)
    ry0, ry1 = yt + 7, yb - 7
    s.path(rr(x0 + 6, ry0, w0 - x0 - 6, ry1 - ry0, 8, 6), roof_grad(s, ry0, ry1, roof or paint))
    if lights:
        lamps(s, x1 - 5, yt, yb, HEADLIGHT, 7, 18, 12)
        lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 18, 10)
    return Geo(L=L, yt=yt, yb=yb, w0=w0, w1=w1, r0=x0 + 6, r1=w0, ry0=ry0, ry1=ry1, d=d)


def cab(s, x0, x1, B, paint, tint=GLASS, deflector=True, rn=26, lights=True, wheel_x=None, cast=True):
    """A truck cab seen from above: windscreen at the front edge, a flat roof, maybe an air deflector."""
    L = x1 - x0
    yt, yb = CY - B / 2, CY + B / 2
    d = rr(x0, yt, L, B, 8, rn)
    if cast:
        shadow(s, d, 10)
    if wheel_x is not None:
        wheels(s, [wheel_x], yt, yb)
    s.path(d, body_grad(s, yt, yb, paint))
    for y in (yt - 6, yb - 2):
        s.rect(x1 - L * 0.34, y, 10, 8, dark(paint, 0.2), rx=3)
    g0 = x1 - L * 0.3
    s.path(rr(g0, yt + 8, L * 0.3 - 6, B - 16, 4, 16), glass_grad(s, yt + 8, yb - 8, tint))
    s.poly([(g0 + 10, yt + 12), (g0 + 18, yt + 12), (g0 + 12, yb - 12), (g0 + 4, yb - 12)], "#FFFFFF", 0.16)
    ry0, ry1 = yt + 6, yb - 6
    s.path(rr(x0 + 4, ry0, g0 - x0 - 6, ry1 - ry0, 5, 8), roof_grad(s, ry0, ry1, paint))
    if deflector:
        # the raised fairing on the cab roof: brightest thing on the cab
        s.path(rr(x0 + 8, ry0 + 6, (g0 - x0) * 0.45, ry1 - ry0 - 12, 6, 16),
               roof_grad(s, ry0 + 6, ry1 - 6, lit(paint, 0.18)))
    if lights:
        lamps(s, x1 - 4, yt, yb, HEADLIGHT, 6, 16, 10)
    return Geo(L=L, yt=yt, yb=yb, g0=g0, d=d)


def box(s, x0, x1, B, paint, rib=32, rib_col=None, rl=6, rn=6, lights=True, cast=True):
    """A cargo box or container roof with transverse ribs."""
    yt, yb = CY - B / 2, CY + B / 2
    d = rr(x0, yt, x1 - x0, B, rl, rn)
    if cast:
        shadow(s, d, 11)
    s.path(d, body_grad(s, yt, yb, paint, 0.3, 0.3))
    if rib:
        from draw import ribs
        ribs(s, x0 + 6, x1 - 6, yt + 4, yb - 4, rib, rib_col or dark(paint, 0.25), 0.4, 2.5)
        ribs(s, x0 + 9, x1 - 3, yt + 4, yb - 4, rib, lit(paint, 0.4), 0.35, 1.5)
    if lights:
        lamps(s, x0 + 3, yt, yb, TAILLIGHT, 5, 16, 8)
    return Geo(yt=yt, yb=yb, d=d)


def chassis(s, x0, x1, B, colour="#2E3036"):
    """The dark frame seen between a tractor and its trailer."""
    s.rect(x0, CY - B * 0.22, x1 - x0, B * 0.44, colour, rx=4)
    s.rect(x0, CY - B * 0.22, x1 - x0, 3, lit(colour, 0.25), rx=1.5)
