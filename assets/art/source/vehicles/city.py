"""City traffic: everyday cars, delivery vans, box trucks and articulated lorries in clean paint."""
from bodies import box, cab, car, chassis, van
from draw import CY, dark, lit, pic_for, ribs, roof_grad, rr, wheels

CAR_L, CAR_B = 240, 136
VAN_L, VAN_B = 288, 144
TRUCK_L, TRUCK_B = 384, 150
LORRY_L, LORRY_B = 528, 154


def sedan(name, paint, sunroof=False):
    s, x0, x1 = pic_for(name, CAR_L)
    g = car(s, x0, x1, CAR_B, paint)
    if sunroof:
        s.rect(g.r0 + 14, g.ry0 + 12, g.r1 - g.r0 - 30, g.ry1 - g.ry0 - 24, "#2C3D52", 0.45, rx=6)
        s.rect(g.r0 + 14, g.ry0 + 12, g.r1 - g.r0 - 30, 4, "#86A9CC", 0.4, rx=2)
    return s


def hatch(name, paint):
    s, x0, x1 = pic_for(name, CAR_L - 16)
    g = car(s, x0, x1, CAR_B - 4, paint, cab=(0.1, 0.66), ws=0.3, rw=0.12, rl=26, rn=50)
    # roof rails
    for y in (g.ry0 + 5, g.ry1 - 7):
        s.rect(g.r0 + 6, y, g.r1 - g.r0 - 12, 2.5, dark(paint, 0.35), 0.8, rx=1)
    return s


def taxi(name):
    # white, not yellow: a yellow car on the road should only ever mean coins
    paint = "#EDEFF2"
    s, x0, x1 = pic_for(name, CAR_L + 8)
    g = car(s, x0, x1, CAR_B, paint)
    # chequer bands along both sides
    for y in (g.yt + 3, g.yb - 9):
        for i in range(12):
            if i % 2 == 0:
                s.rect(g.cx0 + 4 + i * 8, y, 8, 6, "#2A2C33", 0.85)
    # roof sign: a lit box across the roof
    cx = (g.r0 + g.r1) / 2
    s.rect(cx - 12, CY - 30 + 4, 24, 60, "#1C1F26", 0.25, rx=4)
    s.rect(cx - 12, CY - 30, 24, 60, roof_grad(s, CY - 30, CY + 30, "#FFF6D6"), rx=4)
    s.rect(cx - 8, CY - 24, 16, 48, "#FFD75A", 0.6, rx=3)
    return s


def courier(name, paint, stripe):
    s, x0, x1 = pic_for(name, VAN_L)
    g = van(s, x0, x1, VAN_B, paint)
    ribs(s, g.r0 + 14, g.r1 - 10, g.ry0 + 16, g.ry1 - 16, 28, dark(paint, 0.2), 0.35, 3)
    for y in (g.ry0 + 2, g.ry1 - 10):
        s.rect(g.r0 + 2, y, g.r1 - g.r0 - 4, 8, stripe, 0.95, rx=2)
    return s


def tradesman(name, paint):
    s, x0, x1 = pic_for(name, VAN_L - 8)
    g = van(s, x0, x1, VAN_B - 4, paint, nose=0.17, ws=0.11)
    # roof rack with a ladder on it
    rack = "#9EA3AC"
    for x in (g.r0 + 20, g.r0 + 80, g.r1 - 30):
        s.rect(x, g.ry0 + 6, 5, g.ry1 - g.ry0 - 12, dark(rack, 0.2), rx=2)
    y0, y1 = CY - 26, CY + 14
    s.rect(g.r0 + 10, y0 + 5, g.r1 - g.r0 - 30, y1 - y0, "#1C1F26", 0.22)
    for y in (y0, y1):
        s.rect(g.r0 + 10, y, g.r1 - g.r0 - 30, 6, lit(rack, 0.25), rx=2)
    for x in range(int(g.r0 + 22), int(g.r1 - 24), 22):
        s.rect(x, y0 + 3, 4, y1 - y0, rack)
    return s


def box_truck(name, cab_paint, box_paint, band):
    s, x0, x1 = pic_for(name, TRUCK_L)
    cab_x0 = x1 - 104
    wheels(s, [x0 + 60, x0 + 108], CY - TRUCK_B / 2, CY + TRUCK_B / 2, w=42)
    chassis(s, cab_x0 - 14, cab_x0 + 6, TRUCK_B)
    cab(s, cab_x0, x1, TRUCK_B - 14, cab_paint, wheel_x=x1 - 52)
    g = box(s, x0, cab_x0 - 8, TRUCK_B, box_paint)
    for y in (g.yt + 6, g.yb - 16):
        s.rect(x0 + 10, y, cab_x0 - x0 - 28, 10, band, 0.9, rx=2)
    return s


def mixer(name, cab_paint):
    """A concrete mixer: the drum's spiral reads well from above."""
    s, x0, x1 = pic_for(name, TRUCK_L - 16)
    B = TRUCK_B - 6
    cab_x0 = x1 - 100
    yt, yb = CY - B / 2, CY + B / 2
    wheels(s, [x0 + 40, x0 + 90], yt, yb, w=42)
    chassis(s, x0 + 10, cab_x0 + 4, B)
    cab(s, cab_x0, x1, B - 10, cab_paint, wheel_x=x1 - 50, deflector=False)
    d = rr(x0 + 6, yt + 6, cab_x0 - x0 - 22, B - 12, 60, 40)
    from draw import shadow
    shadow(s, d, 12)
    drum = "#D9DDE2"
    s.path(d, s.lin(0, yt + 6, 0, yb - 6, [(0, lit(drum, 0.6), 1), (0.3, drum, 1), (0.75, dark(drum, 0.2), 1),
                                              (1, dark(drum, 0.45), 1)]))
    for i in range(6):
        x = x0 + 40 + i * 40
        s.path(f"M{x} {yt + 8} Q{x + 24} {CY} {x} {yb - 8}", None, 0.9, cab_paint, 7, 'stroke-linecap="round"')
    s.ellipse(cab_x0 - 26, CY, 10, 26, dark(drum, 0.35))
    return s


def tractor(s, x1, B, paint, tank=False):
    """The lorry's tractor unit; returns where the trailer may start."""
    x0 = x1 - 122
    wheels(s, [x1 - 56, x0 + 18, x0 + 62], CY - B / 2 + 4, CY + B / 2 - 4, w=40)
    cab(s, x1 - 92, x1, B - 12, paint)
    return x0


def container_lorry(name, tractor_paint, box_paint):
    s, x0, x1 = pic_for(name, LORRY_L)
    t0 = x1 - 122
    wheels(s, [x0 + 44, x0 + 90, x0 + 136], CY - LORRY_B / 2, CY + LORRY_B / 2, w=40)
    chassis(s, x0 + 380, x1 - 80, LORRY_B)
    tractor(s, x1, LORRY_B, tractor_paint)
    g = box(s, x0, t0 + 24, LORRY_B, box_paint, rib=10)
    # corner castings and a seam across the middle
    for x in (x0 + 4, t0 + 12):
        for y in (g.yt + 3, g.yb - 11):
            s.rect(x, y, 8, 8, dark(box_paint, 0.4), rx=1)
    return s


def reefer_lorry(name, tractor_paint, band):
    s, x0, x1 = pic_for(name, LORRY_L)
    t0 = x1 - 122
    wheels(s, [x0 + 44, x0 + 90, x0 + 136], CY - LORRY_B / 2, CY + LORRY_B / 2, w=40)
    chassis(s, x0 + 380, x1 - 80, LORRY_B)
    tractor(s, x1, LORRY_B, tractor_paint)
    paint = "#ECEFF2"
    g = box(s, x0, t0 + 20, LORRY_B, paint, rib=40, rib_col=dark(paint, 0.12))
    for y in (g.yt + 8, g.yb - 22):
        s.rect(x0 + 12, y, t0 - x0 - 10, 14, band, rx=3)
        s.rect(x0 + 12, y, t0 - x0 - 10, 3, lit(band, 0.35), rx=1.5)
    # the fridge unit on the front of the box
    fx = t0 + 2
    s.rect(fx - 30, CY - 34 + 5, 34, 68, "#1C1F26", 0.25, rx=5)
    s.rect(fx - 30, CY - 34, 34, 68, roof_grad(s, CY - 34, CY + 34, "#B9BEC6"), rx=5)
    for i in range(4):
        s.rect(fx - 24, CY - 24 + i * 13, 22, 6, "#5E646E", 0.8, rx=2)
    return s


def vehicles():
    return {
        "car_sedan": sedan("car_sedan", "#8E2F3A"),
        "car_hatch": hatch("car_hatch", "#2F7FB8"),
        "car_taxi": taxi("car_taxi"),
        "car_sedan_silver": sedan("car_sedan_silver", "#AEB4BD", True),
        "van_courier": courier("van_courier", "#E8EBEF", "#F08A24"),
        "van_tradesman": tradesman("van_tradesman", "#3B5F8F"),
        "truck_box": box_truck("truck_box", "#C8413A", "#E6E9ED", "#2F7FB8"),
        "truck_mixer": mixer("truck_mixer", "#F08A24"),
        "lorry_container": container_lorry("lorry_container", "#2F5FA8", "#D9762B"),
        "lorry_reefer": reefer_lorry("lorry_reefer", "#E6E9ED", "#3E9A5E"),
    }
