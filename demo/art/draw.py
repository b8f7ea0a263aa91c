#!/usr/bin/env python3
"""Draws the demo's pictures as PNG files beside this script.

The pictures are simple shapes, computed pixel by pixel, so anyone can see where they
came from and change them: run this script again after editing it.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a)."""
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
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)


def disc(cx, cy, r, inside, edge=None):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d <= r - 2 and edge is not None:
            return inside
        if d <= r:
            return edge if edge is not None else inside
        return CLEAR
    return pixel


def player(x, y):
    # A blue ball with a white highlight.
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
    if d > 14:
        return CLEAR
    if math.hypot(x + 0.5 - 11, y + 0.5 - 11) < 4:
        return (230, 240, 255, 255)
    return (40, 90, 220, 255) if d < 12.5 else (20, 40, 120, 255)


def coin(x, y):
    return disc(12, 12, 10, (250, 210, 40, 255), (180, 120, 10, 255))(x, y)


def enemy(x, y):
    # A red diamond.
    if abs(x + 0.5 - 16) + abs(y + 0.5 - 16) > 15:
        return CLEAR
    return (220, 40, 40, 255) if abs(x + 0.5 - 16) + abs(y + 0.5 - 16) < 12 else (120, 10, 10, 255)


def wall(x, y):
    # A grey block with a lighter top-left edge and a darker bottom-right edge.
    if x < 2 or y < 2:
        return (170, 170, 180, 255)
    if x > 29 or y > 29:
        return (60, 60, 70, 255)
    return (110, 110, 120, 255)


def floor(x, y):
    # A sand-coloured tile with a faint grid, light enough for dark text on it.
    if x % 32 == 0 or y % 32 == 0:
        return (205, 185, 135, 255)
    return (225, 205, 155, 255)


write_png("player.png", 32, 32, player)
write_png("coin.png", 24, 24, coin)
write_png("enemy.png", 32, 32, enemy)
write_png("wall.png", 32, 32, wall)
write_png("floor.png", 64, 64, floor)
