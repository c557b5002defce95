#!/usr/bin/env python3
"""Draws the images of the alarm list's row buttons as PNG files into this folder.

Each button has three images: its own (a coloured disc with a white mark),
"<name>Over" (the disc in light grey: pressed in, or not available) and
"<name>Pressed" (the disc darker). The PNGs are committed; run this again
after changing a drawing. Uses the canvas of the views' image script.
"""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'make_images', os.path.join(HERE, '..', '..', 'views', 'resources', 'make_images.py'))
images = importlib.util.module_from_spec(spec)
spec.loader.exec_module(images)
Canvas, colour = images.Canvas, images.colour

WHITE = colour('ffffff')
GREY = colour('c4c7cc')


def dismiss_mark(c):
    c.line([(5.5, 5.5), (10.5, 10.5)], 2.2, WHITE)
    c.line([(10.5, 5.5), (5.5, 10.5)], 2.2, WHITE)


def snooze_mark(c):
    c.line([(5.5, 5), (10.5, 5), (5.5, 11), (10.5, 11)], 1.8, WHITE)


def reveal_mark(c):
    c.line([(4.5, 8), (10.5, 8)], 2, WHITE)
    c.polygon([(9, 4.5), (12.5, 8), (9, 11.5)], WHITE)


def button(name, disc, pressed, mark):
    for suffix, fill in (('', disc), ('Over', GREY), ('Pressed', pressed)):
        c = Canvas(16, 16)
        c.circle(8, 8, 7.5, fill)
        mark(c)
        c.write(name + suffix, HERE)


if __name__ == '__main__':
    button('Alarm_Dismiss', colour('cc2a2a'), colour('861515'), dismiss_mark)
    button('Alarm_Snooze', colour('2f6fd6'), colour('1b4591'), snooze_mark)
    button('Alarm_Reveal', colour('3a9d2c'), colour('246419'), reveal_mark)
