"""A small canvas for the README's charts and maps: filled rectangles, thick lines, dots and
words in the block letters and digits of make_images.py, written as PNG. Standard library only."""
import math

from make_images import DIGITS, LETTERS, encode_png


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255, 255)):
        self.width, self.height = width, height
        self.rgba = bytearray(bytes(background) * (width * height))

    def dot(self, x, y, colour):
        x, y = int(x), int(y)
        if 0 <= x < self.width and 0 <= y < self.height:
            at = 4 * (y * self.width + x)
            self.rgba[at:at + 4] = bytes(colour)

    def rect(self, left, top, right, bottom, colour):
        """Fills the pixels from (left, top) up to, not including, (right, bottom)."""
        left, right = max(0, int(round(min(left, right)))), min(self.width, int(round(max(left, right))))
        top, bottom = max(0, int(round(min(top, bottom)))), min(self.height, int(round(max(top, bottom))))
        row = bytes(colour) * max(0, right - left)
        for y in range(top, bottom):
            at = 4 * (y * self.width + left)
            self.rgba[at:at + len(row)] = row

    def disc(self, cx, cy, radius, colour):
        r = int(math.ceil(radius))
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= radius * radius:
                    self.dot(cx + dx, cy + dy, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = max(1, int(math.hypot(x1 - x0, y1 - y0)))
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1:
                self.dot(x, y, colour)
            else:
                self.disc(x, y, width / 2, colour)

    def text(self, words, left, top, colour, cell=2, centred=False):
        """Capital letters 5 x 7 cells and digits 3 x 5 cells half as large again, so that both
        stand as high, on one bottom line; `centred` puts the text's middle at `left`."""
        big = cell * 3 / 2
        glyphs = [(DIGITS[c], 3, 5, big) if c in DIGITS else (LETTERS[c], 5, 7, cell) for c in words]
        if centred:
            left -= (sum((w + 1) * k for _, w, _, k in glyphs) - cell) / 2
        bottom = top + 7 * cell
        for glyph, w, h, k in glyphs:
            rows = [glyph[i * w:(i + 1) * w] for i in range(h)] if isinstance(glyph, str) else glyph
            for row, bits in enumerate(rows):
                y = bottom - (h - row) * k
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(left + col * k, y, left + (col + 1) * k, y + k, colour)
            left += (w + 1) * k

    def save(self, path):
        with open(path, "wb") as f:
            f.write(encode_png(self.width, self.height, self.rgba))
