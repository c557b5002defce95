#!/usr/bin/env python3
"""Draws the named images of the calendar window's toolbar as PNG files into
this folder, with the canvas of the views' image script.

The PNGs are committed, so building needs nothing of this; run it again
after changing a drawing.
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    'view_images', os.path.join(HERE, '..', '..', 'views', 'resources', 'make_images.py'))
view_images = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(view_images)
Canvas, colour = view_images.Canvas, view_images.colour

BLUE, RED, WHITE = colour('2f6fd6'), colour('cc2a2a'), colour('ffffff')
FRAME, GRID, INK = colour('7a7a7a'), colour('c4c4c4'), colour('4a4f59')


def write(canvas, name):
    canvas.write(name, HERE)


def today():
    # A desk calendar page: a red band with two rings over a sheet of days,
    # today's day filled blue.
    c = Canvas(32, 32)
    c.round_rect(3, 5, 29, 30, 3, FRAME)
    c.round_rect(4, 6, 28, 29, 2.5, WHITE)
    c.rect(4, 6, 28, 12, RED)
    for x in (10, 22):
        c.round_rect(x - 1.2, 2.5, x + 1.2, 9, 1.2, INK)
    for row, y in enumerate((14.5, 19, 23.5)):
        for column, x in enumerate((6.5, 11.5, 16.5, 21.5)):
            if (row, column) == (1, 2):
                c.round_rect(x - 0.5, y - 0.5, x + 4.5, y + 4, 1, BLUE)
            else:
                c.rect(x, y, x + 3.5, y + 3, GRID)
    write(c, 'Today')


def info():
    # A blue disc with a white "i".
    c = Canvas(32, 32)
    c.circle(16, 16, 13.5, colour('1f5fbf'))
    c.circle(16, 16, 12.5, BLUE)
    c.circle(16, 9.5, 2.3, WHITE)
    c.round_rect(13.8, 13.5, 18.2, 25, 1, WHITE)
    c.rect(12.5, 13.5, 16, 15.5, WHITE)
    c.rect(12.5, 23.5, 19.5, 25, WHITE)
    write(c, 'Info')


def navigator():
    # The navigator's buttons: one, two or three arrowheads back or on by a
    # day, a week or a month, and a dot for today.
    def arrows(c, count, back):
        width = 4.5
        start = 8 - count * width / 2
        for i in range(count):
            x0 = start + i * width
            if back:
                c.polygon([(x0 + width, 3.5), (x0 + width, 12.5), (x0, 8)], INK)
            else:
                c.polygon([(x0, 3.5), (x0, 12.5), (x0 + width, 8)], INK)

    for name, count in (('Day', 1), ('Week', 2), ('Month', 3)):
        for prefix, back in (('NavigatorBack', True), ('NavigatorOn', False)):
            c = Canvas(16, 16)
            arrows(c, count, back)
            write(c, prefix + name)
    c = Canvas(16, 16)
    c.circle(8, 8, 4.5, BLUE)
    write(c, 'NavigatorToday')


if __name__ == '__main__':
    today()
    info()
    navigator()
