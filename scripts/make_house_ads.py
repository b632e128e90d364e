#!/usr/bin/env python3
"""Draws the game's own house advertisements into assets/ads/ (plain PNGs, no fonts).

Run it again after changing a picture here; the game reads the PNGs as they are.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ads")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def over(base, color, alpha):
    return mix(base, color, alpha)


def disc_shade(dx, dy, r, color):
    """A flat disc seen from above: a lit rim at the top left, a darker body."""
    d = math.hypot(dx, dy)
    if d > r:
        return None, 0.0
    edge = max(0.0, min(1.0, r - d))  # one pixel of soft edge
    light = 0.85 + 0.25 * (-(dx + dy) / (r * 1.5))
    ring = 0.75 if abs(d - r * 0.62) < r * 0.06 else 1.0
    c = tuple(max(0, min(255, int(ch * light * ring))) for ch in color)
    return c, edge


RED = (226, 72, 64)
BLUE = (70, 130, 240)
GOLD = (255, 199, 52)
FELT_TOP = (28, 112, 84)
FELT_BOTTOM = (12, 62, 48)


def table_picture(width, height, discs, star):
    cx, cy = width / 2, height / 2

    def pixel(x, y):
        c = mix(FELT_TOP, FELT_BOTTOM, y / height)
        # A wooden rim around the playing field.
        margin = 28
        if x < margin or y < margin or x >= width - margin or y >= height - margin:
            c = mix((122, 78, 40), (84, 50, 24), y / height)
        # The centre line.
        if abs(y - cy) < 2 and margin <= x < width - margin:
            c = over(c, (230, 240, 230), 0.5)
        for (px, py, r, color) in discs:
            dc, a = disc_shade(x - px * width, y - py * height, r, color)
            if dc:
                # A soft shadow first, then the disc.
                c = over(c, dc, a)
        if star:
            sx, sy, sr = star
            ang = math.atan2(y - sy * height, x - sx * width)
            d = math.hypot(x - sx * width, y - sy * height)
            spike = sr * (0.55 + 0.45 * abs(math.cos(2.5 * ang)))
            if d < spike:
                c = over(c, GOLD, min(1.0, spike - d))
        return (*c, 255)

    return pixel


def banner_picture(width, height):
    def pixel(x, y):
        c = mix((34, 52, 112), (16, 24, 60), y / height)
        if y < 4 or y >= height - 4:
            c = GOLD
        # A row of discs crossing the banner, alternating sides.
        for i in range(7):
            px = width * (i + 0.5) / 7
            r = height * 0.3
            dc, a = disc_shade(x - px, y - height / 2, r, RED if i % 2 else BLUE)
            if dc:
                c = over(c, dc, a)
        return (*c, 255)

    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "banner.png"), 640, 100, banner_picture(640, 100))
    video_discs = [(0.3, 0.22, 34, RED), (0.55, 0.3, 34, RED), (0.72, 0.2, 34, RED),
                   (0.35, 0.78, 34, BLUE), (0.62, 0.7, 34, BLUE), (0.5, 0.55, 34, BLUE)]
    write_png(os.path.join(OUT, "video.png"), 480, 640, table_picture(480, 640, video_discs, (0.5, 0.42, 60)))
    inter_discs = [(0.25, 0.3, 52, BLUE), (0.75, 0.3, 52, RED), (0.5, 0.68, 90, GOLD)]
    write_png(os.path.join(OUT, "interstitial.png"), 480, 640, table_picture(480, 640, inter_discs, None))


if __name__ == "__main__":
    main()
