#!/usr/bin/env python3
"""Draws the plug-in's group picture as Group.png in this folder.

The PNG is committed, so building needs nothing of this; run it again after
changing the drawing. It draws with the canvas of the item views' image
script (daybrook/views/resources/make_images.py).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'daybrook', 'views', 'resources'))

import make_images as views  # noqa: E402


def person(c, cx, top, scale, rgba):
    """A head and shoulders, the head's top at top."""
    c.circle(cx, top + 4.5 * scale, 4.5 * scale, rgba)
    c.round_rect(cx - 8 * scale, top + 10 * scale, cx + 8 * scale, top + 22 * scale, 6 * scale, rgba)


def group_image():
    # Two people, the one behind lighter: a group of people.
    c = views.Canvas(32, 32)
    person(c, 20, 3, 1.0, views.colour('8aa9d6'))
    person(c, 12, 8, 1.0, views.colour('2f5fa8'))
    c.write('Group')
    os.replace(os.path.join(os.path.dirname(os.path.abspath(views.__file__)), 'Group.png'), os.path.join(HERE, 'Group.png'))


if __name__ == '__main__':
    group_image()
