#!/usr/bin/env python3
"""Draws the game's images from code and writes them to content/images/, and the browser
game's icons to web/.

Run by hand after changing a drawing; the PNG files it writes are committed.
Needs only Python's standard library.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "images")
WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web")


# Sub-pixel offsets where an edge crosses a pixel: 4 x 4 samples smooth the edges of shapes
# that the screen shows larger or smaller than drawn, where single samples show stairs.
SUBSAMPLES = [(i + 0.5) / 4 - 0.5 for i in range(4)]


def smoothed(pixel, x, y):
    """The pixel's colour averaged over its area, alpha-weighted so that a shape's edge does not
    darken toward its transparent surroundings; one sample where its corners agree."""
    corners = [pixel(x + dx, y + dy) for dx in (-0.375, 0.375) for dy in (-0.375, 0.375)]
    if all(c == corners[0] for c in corners):
        return corners[0]
    samples = [pixel(x + dx, y + dy) for dx in SUBSAMPLES for dy in SUBSAMPLES]
    alpha = sum(s[3] for s in samples)
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(sum(s[k] * s[3] for s in samples) / alpha for k in range(3)) + (alpha / len(samples),)


def write_png(name, width, height, pixel, smooth=True, out=OUT):
    """pixel(x, y) -> (r, g, b, a), with y = 0 at the top; x and y are the pixel's column and row,
    or points within half a pixel of them when `smooth` samples its area."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            colour = smoothed(pixel, x, y) if smooth else pixel(x, y)
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in colour))
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(encode_png(width, height, rows))


def encode_png(width, height, rgba):
    """A PNG file of `rgba`: four bytes a pixel, row by row from the top."""
    stride = 4 * width
    rows = b"".join(b"\x00" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    return png


def inside_star(px, py, cx, cy, outer, inner):
    """Whether a point lies in a five-pointed star centred at (cx, cy), pointing up."""
    angle = math.atan2(px - cx, cy - py)
    dist = math.hypot(px - cx, py - cy)
    sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
    # Radius of the star's edge at this angle: from outer at a tip to inner between tips.
    edge = inner + (outer - inner) * abs(1 - 2 * sector)
    return dist <= edge


def stars(filled, name=None):
    """A strip of three stars, `filled` of them gold and the rest grey."""
    width, height = 192, 64

    def pixel(x, y):
        for i in range(3):
            cx = 32 + i * 64
            if inside_star(x + 0.5, y + 0.5, cx, 34, 30, 12):
                return (250, 200, 40, 255) if i < filled else (90, 90, 90, 200)
        return (0, 0, 0, 0)

    write_png(name or "Stars_%d" % filled, width, height, pixel)


# Digits 3 wide and 5 high, one string of rows per digit.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}


# Capital letters 5 wide and 7 high, for the words that buttons carry in their picture.
LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def in_word(text, x, y, width, height, cell):
    """Whether (x, y) falls on `text` in LETTERS, centred in a width x height picture."""
    left = (width - (len(text) * 6 - 1) * cell) / 2
    top = (height - 7 * cell) / 2
    col, row = int((x - left) // cell), int((y - top) // cell)
    if x < left or y < top or row >= 7:
        return False
    index, dx = divmod(col, 6)
    if index >= len(text) or dx == 5:
        return False
    return LETTERS[text[index]][row][dx] == "1"


def in_digits(text, x, y, left, top, cell):
    """Whether (x, y) falls on the text drawn in DIGITS at (left, top), `cell` pixels a dot."""
    col, row = int((x - left) // cell), int((y - top) // cell)
    if x < left or y < top or row >= 5:
        return False
    index, dx = divmod(col, 4)
    if index >= len(text) or dx == 3:
        return False
    return DIGITS[text[index]][row * 3 + dx] == "1"


def rounded(x, y, width, height, radius):
    """Whether (x, y) lies in a rectangle of the size with rounded corners."""
    cx = min(max(x, radius), width - radius)
    cy = min(max(y, radius), height - radius)
    return math.hypot(x - cx, y - cy) <= radius


def button(name, width, height, colour, glyph=None):
    """A rounded button in `colour`, with `glyph(x, y)` drawn over it in white."""
    def pixel(x, y):
        if not rounded(x + 0.5, y + 0.5, width, height, min(width, height) * 0.18):
            return (0, 0, 0, 0)
        if glyph and glyph(x + 0.5, y + 0.5):
            return (255, 255, 255, 255)
        edge = min(x, y, width - 1 - x, height - 1 - y)
        shade = 0.75 if edge < 4 else 1.0
        return tuple(int(c * shade) for c in colour) + (255,)

    write_png(name, width, height, pixel)


def level_button(n):
    text = str(n)
    cell = 10
    left = (128 - (len(text) * 4 - 1) * cell) / 2
    button("BotonLevel%d" % n, 128, 128, (40, 120, 220),
           lambda x, y: in_digits(text, x, y, left, 39, cell))


def padlock(x, y):
    body = 38 <= x <= 90 and 60 <= y <= 100
    ring = 14 <= math.hypot(x - 64, y - 60) <= 22 and y <= 60
    return body or ring


def triangle(x, y, left, right, top, bottom):
    mid = (top + bottom) / 2
    return left <= x <= right and abs(y - mid) <= (right - x) / (right - left) * (bottom - top) / 2


def main_menu_images():
    for n in range(1, 30):
        level_button(n)
    button("BotonLevelCandado", 128, 128, (110, 110, 110), padlock)
    # A place for a level still to come: a faint plate with its word, no padlock.
    write_png("BotonYakinda", 128, 128, lambda x, y: (
        (0, 0, 0, 0) if not rounded(x + 0.5, y + 0.5, 128, 128, 23)
        else (235, 235, 240, 255) if in_word("SOON", x + 0.5, y + 0.5, 128, 128, 4)
        else (70, 80, 110, 140)))
    # Back to the home: an arrow pointing left.
    button("BotonGeri", 128, 128, (230, 140, 30),
           lambda x, y: triangle(128 - x, y, 62, 98, 34, 94) or (64 <= x <= 100 and 54 <= y <= 74))
    # The tile that opens the promoted game's store page says what it is.
    button("ReklamStrip", 512, 60, (30, 30, 30), lambda x, y: in_word("MORE GAMES", x, y, 512, 60, 4))


def level_images():
    grid = lambda x, y: any(abs(x - cx) <= 12 and abs(y - cy) <= 12
                            for cx in (36, 64, 92) for cy in (36, 64, 92))
    button("BotonMenu", 128, 128, (230, 150, 30), grid)
    button("BotonRepetir", 128, 128, (230, 150, 30),
           lambda x, y: 26 <= math.hypot(x - 64, y - 64) <= 38 and not (x > 64 and y < 64))
    button("BotonSiguiente", 128, 128, (60, 170, 60), lambda x, y: triangle(x, y, 44, 92, 30, 98))
    button("PanelKutu", 256, 160, (20, 40, 70))
    button("BotonPause", 128, 128, (60, 60, 60),
           lambda x, y: 30 <= y <= 98 and (38 <= x <= 56 or 72 <= x <= 90))
    button("BotonCamera", 128, 128, (60, 60, 60),
           lambda x, y: (30 <= x <= 80 and 44 <= y <= 84) or triangle(-x, y, -102, -80, 44, 84))
    button("BotonCikis", 128, 128, (190, 40, 40),
           lambda x, y: 34 <= x <= 94 and (abs(x - y) <= 7 or abs(x + y - 128) <= 7))
    button("Gaz", 96, 160, (70, 70, 70), lambda x, y: 20 <= x <= 76 and 20 <= y <= 140 and int(y) % 24 < 12)
    button("Fren", 96, 112, (70, 70, 70), lambda x, y: 16 <= x <= 80 and 20 <= y <= 92 and int(y) % 24 < 12)
    button("Vites", 128, 112, (50, 50, 80), lambda x, y: 58 <= x <= 70 and 16 <= y <= 96)
    button("ElFreni", 160, 144, (120, 40, 40), lambda x, y: 14 <= math.hypot(x - 80, y - 72) <= 30)
    button("TimerBox", 128, 96, (20, 20, 20))


def home_images():
    button("AnasayfaEkran", 256, 140, (30, 60, 100))
    # Each home button carries its words: the picture is the whole button.
    for name, colour, word in (("BotonStart", (60, 170, 60), "PLAY"),
                               ("BotonFree", (230, 150, 30), "FREE GAME"),
                               ("BotonMore", (40, 120, 220), "MORE GAMES"),
                               ("BotonExit", (190, 40, 40), "EXIT")):
        button(name, 256, 72, colour, lambda x, y, w=word: in_word(w, x, y, 256, 72, 3))


def house_ad(name, width, height, top, bottom, out=OUT):
    """A house-ad creative: a vertical gradient with a truck silhouette on a road."""

    def pixel(x, y):
        t = y / (height - 1)
        road = height * 0.78
        if y >= road:
            return (60, 60, 64, 255) if (x // (width // 8)) % 2 or abs(y - road - height * 0.1) > 2 else (240, 240, 240, 255)
        # Cab and box of a truck, sitting on the road.
        box = (width * 0.30 <= x < width * 0.62 and height * 0.45 <= y < road - height * 0.06)
        cab = (width * 0.62 <= x < width * 0.72 and height * 0.56 <= y < road - height * 0.06)
        wheel = any(math.hypot(x - cx, y - (road - height * 0.05)) < height * 0.06
                    for cx in (width * 0.38, width * 0.55, width * 0.67))
        if wheel:
            return (20, 20, 20, 255)
        if box or cab:
            return (250, 200, 40, 255) if box else (220, 60, 40, 255)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)

    write_png(name, width, height, pixel, out=out)


def web_icons():
    """The icons that a phone shows for the game installed from the browser: the truck on its
    road, as the house ads draw it."""
    for size in (192, 512):
        house_ad("icon-%d" % size, size, size, (40, 90, 160), (120, 190, 240), out=WEB)


def close_button(size=64):
    """A round close button with a white cross."""

    def pixel(x, y):
        cx = cy = (size - 1) / 2
        if math.hypot(x - cx, y - cy) > size / 2 - 1:
            return (0, 0, 0, 0)
        u, v = x - cx, y - cy
        if abs(abs(u) - abs(v)) < size * 0.07 and abs(u) < size * 0.25:
            return (255, 255, 255, 255)
        return (30, 30, 30, 220)

    write_png("AdClose", size, size, pixel)


def plate(name, width, height, top, bottom, border=(255, 255, 255, 255), radius=8):
    """A rounded plate shaded from `top` to `bottom`, with a thin border."""

    def pixel(x, y):
        # Distance outside the rounded rectangle's inner corner box.
        dx = max(radius - x - 0.5, x + 0.5 - (width - radius), 0)
        dy = max(radius - y - 0.5, y + 0.5 - (height - radius), 0)
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        if d > radius - 2 or x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return border
        t = y / max(1, height - 1)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))

    write_png(name, width, height, pixel)


def menu_images():
    """The menus' background, button plates, network panel, icon and truck."""
    write_png("MenuBackground", 64, 36,
              lambda x, y: (30 + y * 2, 60 + y * 3, 110 + y * 2, 255))
    button("MenuButton", 256, 72, (230, 140, 30))
    button("ButtonDownload", 200, 60, (60, 170, 60))
    button("ButtonClose", 200, 60, (190, 40, 40))
    button("TopBar", 310, 50, (30, 30, 30))
    button("PromoPanel", 256, 128, (200, 210, 225))
    button("GameIcon", 128, 128, (240, 170, 40), lambda x, y: triangle(x, y, 44, 92, 34, 94))
    write_png("LoadingPicture", 64, 36, lambda x, y: (10, 10, 10, 255))

    def truck(x, y):
        if 8 <= y < 30 and 4 <= x < 44:
            return (200, 40, 40, 255)  # the box
        if 14 <= y < 30 and 44 <= x < 60:
            return (230, 230, 230, 255) if y < 20 and x >= 48 else (40, 90, 200, 255)  # the cab
        for cx in (14, 34, 52):
            if math.hypot(x + 0.5 - cx, y + 0.5 - 32) <= 5:
                return (20, 20, 20, 255)
        return (0, 0, 0, 0)

    write_png("Truck", 64, 40, truck)
def disc(name, size, fill, ring=None, mark=None):
    """A round button or dial: a filled disc, an optional ring and an optional mark drawn by
    mark(dx, dy) on coordinates from -1 to 1 about the centre."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = (x + 0.5 - r) / r, (y + 0.5 - r) / r
        d = math.hypot(dx, dy)
        if d > 1:
            return (0, 0, 0, 0)
        if mark and mark(dx, dy):
            return (250, 250, 250, 255)
        if ring and d > 0.84:
            return ring
        return fill

    write_png(name, size, size, pixel)


def box(name, width, height, fill, mark=None):
    """A rounded panel (a pedal, a bar, a light) with an optional light mark(u, v), u and v
    from 0 to 1 across and down."""

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        if mark and mark(u, v):
            return (250, 250, 250, 255)
        return fill

    write_png(name, width, height, pixel)


def arrow(up):
    """A triangle pointing up (the image's top) or down; dy grows downward."""
    def mark(dx, dy):
        dy = dy if up else -dy
        return abs(dx) < 0.5 * (dy + 0.5) and -0.5 < dy < 0.45
    return mark


def wheel_mark(dx, dy):
    """Rim, hub and three spokes of a steering wheel."""
    d = math.hypot(dx, dy)
    if 0.72 < d < 0.92 or d < 0.22:
        return True
    a = math.degrees(math.atan2(dy, dx)) % 360
    return d < 0.8 and any(abs(a - s) < 8 for s in (0, 180, 90))


def dial_mark(dx, dy):
    """Ticks round the rim of a gauge."""
    d = math.hypot(dx, dy)
    a = math.degrees(math.atan2(dy, dx)) % 360
    return 0.78 < d < 0.9 and int(a) % 30 < 3


def driving_controls():
    disc("SteeringWheel", 256, (0, 0, 0, 0), mark=wheel_mark)
    disc("Handbrake_On", 112, (230, 40, 40, 255), (255, 255, 255, 255), lambda dx, dy: abs(dx) < 0.12 and abs(dy) < 0.5)
    disc("GearUp", 96, (40, 90, 160, 255), (200, 200, 200, 255), arrow(True))
    disc("GearDown", 96, (40, 90, 160, 255), (200, 200, 200, 255), arrow(False))
    disc("Tachometer", 160, (20, 20, 25, 230), (180, 180, 180, 255), dial_mark)
    disc("Speedometer", 160, (20, 20, 25, 230), (180, 180, 180, 255), dial_mark)
    box("Needle", 8, 120, (0, 0, 0, 0), lambda u, v: v < 0.5)
    box("Light_TCS", 32, 32, (230, 150, 20, 255), lambda u, v: 0.3 < u < 0.7 and 0.3 < v < 0.7)
    box("Light_ABS", 32, 32, (230, 150, 20, 255), lambda u, v: abs(math.hypot(u - 0.5, v - 0.5) - 0.3) < 0.06)
    box("Light_ESP", 32, 32, (230, 150, 20, 255), lambda u, v: abs(u - v) < 0.1)
    box("BarThrottle", 10, 100, (60, 200, 60, 255))
    box("BarBrake", 10, 100, (220, 50, 50, 255))
    box("BarClutch", 10, 100, (80, 120, 230, 255))


def edge_flash(width=160, height=90, band=0.2):
    # White, clear in the middle and rising to opaque at the screen's edges; tinted when drawn.
    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        edge = min(u, 1 - u, (v if v < 1 - v else 1 - v) * height / width)
        a = max(0.0, 1 - edge / band) ** 2
        return (255, 255, 255, 255 * a)
    write_png("EdgeFlash", width, height, pixel)


def grain(x, y, seed):
    """A repeatable speckle in [-1, 1] for a texel, so surfaces are not flat colour."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1


def soft_grain(x, y, cell, period, seed):
    """Speckle blended smoothly between points `cell` texels apart, wrapping every `period`
    texels so that the tiled image shows no seam."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    n = period // cell
    at = lambda i, j: grain(i % n, j % n, seed)
    top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx
    bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def world_images():
    """The world's images, filtered with mipmaps: a parking bay's translucent fill, a
    barrier's stripes and the cargo's crate."""
    size = 128

    def bay(x, y):
        # The bay's painted lines are objects of their own just outside the fill, the ones the
        # parking sensor is measured against; a second set drawn here would sit beside them.
        u, v = (x + 0.5) / size, (y + 0.5) / (2 * size)
        # Hatching at the entry's far end tells the back of the bay.
        if v > 0.88 and int((u + v) * 20) % 2 == 0:
            return (245, 200, 40, 230)
        return (250, 205, 40, 70)

    def stripes(x, y):
        # Red and white bands across a barrier's bar, one pair to a metre.
        red = ((x + y * 0.5) % 64) < 32
        return (215, 35, 25, 255) if red else (240, 240, 235, 255)

    def crate(x, y):
        # Boards inside a frame, with the grain of the wood along them.
        frame = min(x, y, 63 - x, 63 - y) < 6
        board = y % 12 == 0
        n = grain(x // 3, y, 6) * 10 + soft_grain(x, y, 8, 64, 7) * 8
        if frame:
            return (128 + n, 86 + n, 44 + n, 255)
        if board:
            return (92 + n, 60 + n, 30 + n, 255)
        return (165 + n, 116 + n, 62 + n, 255)

    write_png("BarStripes", 64, 16, stripes, smooth=False)
    write_png("Crate", 64, 64, crate, smooth=False)
    write_png("ParkingBay", size, 2 * size, bay, smooth=False)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(4):
        stars(n)
    # An unlocked level never won looks its rating up as "Stars_".
    stars(0, "Stars_")
    main_menu_images()
    level_images()
    home_images()
    house_ad("HouseAd", 640, 360, (60, 140, 230), (170, 220, 250))
    house_ad("HouseBanner", 640, 50, (40, 90, 160), (80, 150, 220))
    close_button()
    # The promotion feed's picture while its reply is on the way, and the promotion screen's.
    house_ad("PromoLoading", 640, 360, (30, 30, 40), (70, 70, 90))
    house_ad("PromoPoster", 680, 400, (200, 80, 40), (250, 190, 90))
    menu_images()
    driving_controls()
    edge_flash()
    world_images()
    web_icons()


if __name__ == "__main__":
    main()
