#!/usr/bin/env python3
"""Draws the product marks and the application icon as PNGs into client/public/, and the
application icon at the icon theme's sizes into host/app/branding/icons/.

The marks are a white or blue "V" of two rounded strokes, on a rounded square or on nothing.
The vector versions (logo.svg, favicon.svg, velk_mark_mono.svg) use the same geometry.
Run it again after changing the geometry or the colours, and commit the PNGs it writes.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BLUE = (0x2F, 0x6B, 0xFF)
LIGHT = (0xEA, 0xF1, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)

# Unit-square geometry shared with the SVGs (viewBox 0 0 100 100).
CORNER = 0.22
STROKES = (((0.30, 0.30), (0.50, 0.70)), ((0.70, 0.30), (0.50, 0.70)))
HALF_WIDTH = 0.075
SAMPLES = 4  # per axis, for smooth edges


def in_rounded_square(x, y):
    dx = max(abs(x - 0.5) - (0.5 - CORNER), 0.0)
    dy = max(abs(y - 0.5) - (0.5 - CORNER), 0.0)
    return dx * dx + dy * dy <= CORNER * CORNER


def in_stroke(x, y, a, b):
    ax, ay = a
    bx, by = b
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    px, py = ax + t * vx - x, ay + t * vy - y
    return px * px + py * py <= HALF_WIDTH * HALF_WIDTH


def pixel(x, y, size, background, glyph):
    cover_bg = cover_glyph = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            u = (x + (i + 0.5) / SAMPLES) / size
            v = (y + (j + 0.5) / SAMPLES) / size
            if any(in_stroke(u, v, a, b) for a, b in STROKES):
                cover_glyph += 1
            elif background and in_rounded_square(u, v):
                cover_bg += 1
    total = SAMPLES * SAMPLES
    alpha = (cover_bg + cover_glyph) / total
    if alpha == 0:
        return (0, 0, 0, 0)
    colour = [
        (cover_glyph * g + cover_bg * (background[k] if background else 0)) / (cover_bg + cover_glyph)
        for k, g in enumerate(glyph)
    ]
    return tuple(round(c) for c in colour) + (round(alpha * 255),)


def png(size, background, glyph):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x, y, size, background, glyph))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# The sizes the desktop's icon theme (hicolor) is usually asked for.
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def main():
    root = Path(__file__).resolve().parents[3]
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "client/public"
    images = {
        out / "velk_mark_blue.png": (128, BLUE, WHITE),
        out / "velk_mark_light.png": (128, LIGHT, BLUE),
        out / "velk_mark_white.png": (128, None, WHITE),
        out / "icon-192.png": (192, BLUE, WHITE),
    }
    if len(sys.argv) == 1:
        icons = Path(__file__).resolve().parent / "icons"
        for size in THEME_SIZES:
            images[icons / f"{size}.png"] = (size, BLUE, WHITE)
    for path, (size, background, glyph) in images.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(size, background, glyph))
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
