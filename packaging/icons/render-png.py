#!/usr/bin/env python3
"""Renders telvaro.svg's shapes into the PNG icons (telvaro-48.png,
telvaro-128.png) with nothing but the standard library, for desktops that
want a bitmap. Keep the shapes here in step with telvaro.svg."""
import struct
import sys
import zlib

BLUE = (0x1F, 0x4F, 0xD1)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xFF, 0xC2, 0x1A)


def rounded_rect(x, y, w, h, r):
    def inside(px, py):
        if not (x <= px <= x + w and y <= py <= y + h):
            return False
        cx = min(max(px, x + r), x + w - r)
        cy = min(max(py, y + r), y + h - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(px, py):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def cubic(p0, p1, p2, p3, steps=24):
    out = []
    for k in range(steps + 1):
        t = k / steps
        u = 1 - t
        out.append(tuple(u**3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t**3 * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return out


def capsule(x, y0, y1, half_width):
    def inside(px, py):
        cy = min(max(py, y0), y1)
        return (px - x) ** 2 + (py - cy) ** 2 <= half_width ** 2
    return inside


def circle(cx, cy, r):
    return lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r


# (shape, colour, opacity), painted in order, on the 128 x 128 design grid.
SHAPES = [
    (rounded_rect(4, 4, 120, 120, 22), BLUE, 1.0),
    (rounded_rect(26, 86, 16, 22, 2), WHITE, 0.35),
    (rounded_rect(56, 74, 16, 34, 2), WHITE, 0.35),
    (rounded_rect(86, 62, 16, 46, 2), WHITE, 0.35),
    (polygon([(64, 20), (112, 40), (64, 60), (16, 40)]), WHITE, 1.0),
    (polygon([(36, 50)] + cubic((36, 66), (36, 76), (92, 76), (92, 66)) + [(92, 50), (64, 62)]),
     WHITE, 1.0),
    (capsule(104, 43, 70, 2), GOLD, 1.0),
    (circle(104, 74, 5), GOLD, 1.0),
]


def render(size, samples=4):
    scale = 128 / size
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied r, g, b and alpha
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) * scale
                    py = (y + (sy + 0.5) / samples) * scale
                    r = g = b = a = 0.0
                    for inside, colour, opacity in SHAPES:
                        if inside(px, py):
                            r = colour[0] * opacity + r * (1 - opacity)
                            g = colour[1] * opacity + g * (1 - opacity)
                            b = colour[2] * opacity + b * (1 - opacity)
                            a = opacity + a * (1 - opacity)
                    acc = [acc[0] + r, acc[1] + g, acc[2] + b, acc[3] + a]
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                pixel = [round(acc[i] / n / alpha) for i in range(3)] + [round(alpha * 255)]
            else:
                pixel = [0, 0, 0, 0]
            row.extend(pixel)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    for size in (48, 128):
        with open(f"telvaro-{size}.png", "wb") as out:
            out.write(render(size))
    sys.exit(0)
