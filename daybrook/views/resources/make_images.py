#!/usr/bin/env python3
"""Draws the named images of the item views as PNG files into this folder.

The PNGs are committed, so building needs nothing of this; run it again
after changing a drawing. Plain Python: shapes are filled with 4 x 4 samples
per pixel and written with zlib.
"""

import math
import os
import struct
import zlib

SAMPLES = 4


def colour(text, alpha=255):
    text = text.lstrip('#')
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def fill(self, inside, rgba):
        """Paints rgba over every pixel by the share of its samples inside."""
        r, g, b, a = (c / 255.0 for c in rgba)
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / (SAMPLES * SAMPLES)
                pr, pg, pb, pa = self.pixels[y][x]
                out = cover + pa * (1 - cover)
                mix = lambda src, dst: (src * cover + dst * pa * (1 - cover)) / out
                self.pixels[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), out)

    def rect(self, x0, y0, x1, y1, rgba):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, rgba)

    def round_rect(self, x0, y0, x1, y1, radius, rgba):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        self.fill(inside, rgba)

    def circle(self, cx, cy, radius, rgba):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2, rgba)

    def ring(self, cx, cy, radius, width, rgba):
        self.fill(lambda x, y: (radius - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2, rgba)

    def polygon(self, points, rgba):
        def inside(x, y):
            result = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    result = not result
            return result
        self.fill(inside, rgba)

    def line(self, points, width, rgba):
        """A polyline of the given width with round joins and ends."""
        def inside(x, y):
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2:
                    return True
            return False
        self.fill(inside, rgba)

    def write(self, name, folder=None):
        rows = b''
        for row in self.pixels:
            rows += b'\x00' + bytes(
                v for r, g, b, a in row for v in (round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
        folder = folder or os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(folder, name + '.png'), 'wb') as f:
            f.write(png)


BLUE, GREEN, ORANGE, RED = colour('2f6fd6'), colour('3a9d2c'), colour('d98c1a'), colour('cc2a2a')
WHITE = colour('ffffff')


def class_images():
    # An appointment: a blue calendar page with a white sheet and one marked day.
    c = Canvas(16, 16)
    c.round_rect(1, 2, 15, 15, 2, BLUE)
    c.rect(3, 6, 13, 13, WHITE)
    c.rect(5, 8, 8, 11, BLUE)
    c.write('AppointmentP')
    # A to-do: a check box with a green tick.
    c = Canvas(16, 16)
    c.rect(2, 2, 14, 14, colour('3a7d2c'))
    c.rect(3, 3, 13, 13, WHITE)
    c.line([(4.5, 8), (7, 11), (12, 4.5)], 2, colour('3a7d2c'))
    c.write('ToDoP')
    # A note: a yellow sheet with a folded corner and two lines.
    c = Canvas(16, 16)
    c.polygon([(2, 2), (14, 2), (14, 10), (10, 14), (2, 14)], colour('b38f12'))
    c.polygon([(3, 3), (13, 3), (13, 9.5), (9.5, 13), (3, 13)], colour('f2d34f'))
    c.rect(4, 6, 12, 7, colour('b38f12'))
    c.rect(4, 9, 9, 10, colour('b38f12'))
    c.write('NoteP')
    # A plain item: a gray dot.
    c = Canvas(16, 16)
    c.circle(8, 8, 6.5, colour('8a8a8a'))
    c.write('Event')


def status_images():
    # P: drawn in items (12 x 12); C: in menus and on buttons (16 x 16).
    for suffix, size in (('P', 12), ('C', 16)):
        m, r = size / 2, size / 2 - 0.5
        c = Canvas(size, size)
        c.circle(m, m, r, ORANGE)
        c.circle(m, m, r - 1.5, WHITE)
        c.circle(m, m, r - 3.5, ORANGE)
        c.write('event_tentative' + suffix)
        c = Canvas(size, size)
        c.circle(m, m, r, GREEN)
        c.line([(m - r / 2, m), (m - r / 6, m + r / 2.5), (m + r / 2, m - r / 2.5)], 1.5, WHITE)
        c.write('event_done' + suffix)
        c = Canvas(size, size)
        c.circle(m, m, r, RED)
        d = r / 2.2
        c.line([(m - d, m - d), (m + d, m + d)], 1.5, WHITE)
        c.line([(m - d, m + d), (m + d, m - d)], 1.5, WHITE)
        c.write('event_canceled' + suffix)
        c = Canvas(size, size)
        c.circle(m, m, r, BLUE)
        c.circle(m, m, r - 1.5, WHITE)
        c.polygon([(m, m)] + [(m + (r - 1.5) * math.sin(a / 8 * math.pi), m - (r - 1.5) * math.cos(a / 8 * math.pi))
                              for a in range(0, 9)], BLUE)
        c.write('event_in_process' + suffix)


def scroll_tool():
    # A dark rounded bar with an up arrow in its top third and a down arrow
    # in its bottom third.
    c = Canvas(20, 60)
    c.round_rect(0, 0, 20, 60, 8, colour('3c3c3c', 210))
    c.polygon([(10, 5), (16, 14), (4, 14)], WHITE)
    c.polygon([(10, 55), (16, 46), (4, 46)], WHITE)
    c.write('ScrollTool')


def strip_handle():
    # The handle of the strip above a time grid: a light bar with rounded
    # lower corners and three grip lines.
    c = Canvas(48, 8)
    c.round_rect(0, -4, 48, 8, 4, colour('b4b4b4'))
    c.round_rect(1, -4, 47, 7, 3.5, colour('e6e6e6'))
    for y in (2, 4):
        c.rect(16, y, 32, y + 1, colour('8c8c8c'))
    c.write('VerticalDrag')
    # The shadow line under the handle on systems without drop shadows.
    c = Canvas(4, 4)
    for y, alpha in ((0, 110), (1, 60), (2, 25), (3, 8)):
        c.rect(0, y, 4, y + 1, colour('000000', alpha))
    c.write('Shadow')


GRAY, DARK = colour('7a7a7a'), colour('262626')


def check_boxes():
    # The source list's check boxes (14 x 14): on (a tick), partly shown (a
    # bar) and off; the D forms are the disabled look.
    for suffix, mark in (('S', 'tick'), ('U', 'bar'), ('N', None)):
        for disabled in (False, True):
            c = Canvas(14, 14)
            c.round_rect(0.5, 0.5, 13.5, 13.5, 2.5, colour('9a9a9a') if not disabled else colour('c4c4c4'))
            c.round_rect(1.5, 1.5, 12.5, 12.5, 1.5, WHITE if not disabled else colour('ededed'))
            ink = DARK if not disabled else colour('a0a0a0')
            if mark == 'tick':
                c.line([(3.5, 7), (6, 10), (10.5, 3.5)], 2, ink)
            elif mark == 'bar':
                c.rect(3.5, 6, 10.5, 8, ink)
            c.write('checkB_' + suffix + ('D' if disabled else ''))


def calendar_page(c, header):
    # A page of a wall calendar: a coloured band above a white sheet with a grid of days.
    c.round_rect(1, 1.5, 15, 15, 1.5, colour('8c8c8c'))
    c.rect(2, 5, 14, 14, WHITE)
    c.rect(2, 2.5, 14, 5, header)
    for y in (7, 9.5, 12):
        for x in (3.5, 6.5, 9.5, 12):
            c.rect(x, y, x + 1.5, y + 1.5, colour('b0b0b0'))


def icon_document(c):
    # A sheet with a folded corner.
    c.polygon([(2.5, 0.5), (10.5, 0.5), (13.5, 3.5), (13.5, 15.5), (2.5, 15.5)], colour('8c8c8c'))
    c.polygon([(3.5, 1.5), (10, 1.5), (12.5, 4), (12.5, 14.5), (3.5, 14.5)], WHITE)
    c.polygon([(10, 1.5), (12.5, 4), (10, 4)], colour('c8c8c8'))


def shared_mark(c):
    # Two heads in the lower right corner: shared with others.
    for x in (9.5, 12.5):
        c.circle(x, 10.5, 1.6, ORANGE)
        c.round_rect(x - 2, 12.5, x + 2, 16, 1.5, ORANGE)


def calendar_icons():
    c = Canvas(16, 16)
    calendar_page(c, RED)
    c.write('Calendar')
    c = Canvas(16, 16)
    calendar_page(c, RED)
    shared_mark(c)
    c.write('CalendarShared')
    c = Canvas(16, 16)
    calendar_page(c, RED)
    c.ring(11.5, 11.5, 4, 1.5, GREEN)
    c.polygon([(13.5, 6.5), (16, 9.5), (12, 9.5)], GREEN)
    c.write('CalendarSync')
    c = Canvas(16, 16)
    icon_document(c)
    c.rect(4.5, 6, 11.5, 8, BLUE)
    c.rect(4.5, 9, 11.5, 13, colour('dce6f6'))
    c.write('icaldoc16')
    c = Canvas(16, 16)
    icon_document(c)
    c.rect(4.5, 6, 11.5, 8, BLUE)
    shared_mark(c)
    c.write('iCalendarShared16')
    # A group: a blue folder.
    c = Canvas(16, 16)
    c.round_rect(1, 2.5, 8, 6, 1, colour('4a7cc8'))
    c.round_rect(1, 4, 15, 14, 1.5, colour('4a7cc8'))
    c.round_rect(1.5, 6, 14.5, 13.5, 1, colour('8db3ea'))
    c.write('Folder')
    # A web page: a globe.
    c = Canvas(16, 16)
    c.circle(8, 8, 7, BLUE)
    c.circle(8, 8, 6, colour('cfe0f7'))
    c.rect(1.5, 7.5, 14.5, 8.5, BLUE)
    c.ring(8, 8, 3, 1, BLUE)
    c.rect(7.5, 1.5, 8.5, 14.5, BLUE)
    c.write('html')


def badges():
    # The link badge (drawn at half size over an icon's corner): a white
    # square with a curved arrow.
    c = Canvas(16, 16)
    c.round_rect(0, 0, 16, 16, 3, colour('4d4d4d'))
    c.round_rect(1.5, 1.5, 14.5, 14.5, 2, WHITE)
    c.line([(4.5, 12), (4.5, 8), (8, 5), (11, 5)], 2.2, DARK)
    c.polygon([(10, 1.5), (14.5, 5), (10, 8.5)], DARK)
    c.write('Link')
    # The lock of a calendar held for shared editing: an open padlock.
    c = Canvas(10, 12)
    c.ring(5, 4, 3.5, 1.4, GRAY)
    c.rect(1.5, 3.5, 2.9, 6, GRAY)
    c.round_rect(0.5, 5.5, 9.5, 11.5, 1.5, colour('c9a23a'))
    c.rect(4.3, 7.5, 5.7, 10, colour('6b5414'))
    c.write('unlocked')


def badge_images():
    # The badges of items, 12 points high; each has a solid area near its
    # middle so that placements can be checked by their pixels.
    # A reminder: a red clock face with white hands.
    c = Canvas(12, 12)
    c.circle(6, 6, 5.75, colour('c62828'))
    c.line([(6, 6), (6, 2.5)], 1.2, WHITE)
    c.line([(6, 6), (8.75, 6)], 1.2, WHITE)
    c.write('Alarm')
    # A repeated item: a blue disc with a white turning arrow.
    for name, fill in (('RecurrenceSmall', BLUE), ('RecurrenceReplace', GREEN)):
        c = Canvas(12, 12)
        c.circle(6, 6, 5.75, fill)
        c.fill(lambda x, y: 2.2 ** 2 <= (x - 6) ** 2 + (y - 6) ** 2 <= 3.3 ** 2 and not (x > 6 and y < 6), WHITE)
        c.polygon([(6, 1.2), (9, 3), (6, 4.8)], WHITE)
        if name == 'RecurrenceReplace':
            c.circle(6, 6, 1, WHITE)
        c.write(name)
    # A note the item does not show: a yellow sheet with two lines.
    c = Canvas(12, 12)
    c.rect(1, 0, 11, 12, colour('8f7410'))
    c.rect(2, 1, 10, 11, colour('f4d64a'))
    c.rect(3, 5, 9, 6, colour('8f7410'))
    c.rect(3, 8, 7, 9, colour('8f7410'))
    c.write('HasNote')
    # Attachments: a slate paper clip, 10 x 14.
    c = Canvas(10, 14)
    slate = colour('4a5a70')
    c.line([(6.5, 4), (6.5, 10.5), (5, 12.5), (3, 12.5), (1.5, 10.5), (1.5, 3), (3, 1), (6, 1), (8.5, 3), (8.5, 10)],
           1.6, slate)
    c.write('attachment')
    # A locked item: a golden padlock, 10 x 12.
    c = Canvas(10, 12)
    gold = colour('b8860b')
    c.ring(5, 5, 3.5, 1.4, gold)
    c.rect(0.5, 5, 9.5, 12, gold)
    c.rect(4.25, 7, 5.75, 10, colour('5c4305'))
    c.write('locked')


def glass():
    # The gloss over a selected item: white fading out over its top half,
    # a faint light along its bottom. Scaled to the item.
    c = Canvas(16, 32)
    for y in range(32):
        if y < 16:
            alpha = round(255 * (0.55 - 0.45 * y / 15))
        elif y >= 28:
            alpha = round(255 * 0.12 * (y - 27) / 4)
        else:
            alpha = 0
        if alpha:
            c.rect(0, y, 16, y + 1, (255, 255, 255, alpha))
    c.write('Glass')


def pictures():
    # A person nobody has a picture of: a gray head and shoulders.
    c = Canvas(32, 32)
    c.round_rect(0, 0, 32, 32, 5, colour('d9dde3'))
    c.circle(16, 12, 6.5, colour('7b8494'))
    c.fill(lambda x, y: y > 20 and ((x - 16) / 12) ** 2 + ((y - 31) / 10.5) ** 2 <= 1, colour('7b8494'))
    c.write('Person')


def time_grid():
    # The now marker of a time grid: a red arrow pointing at the hours,
    # 16 x 12, and the weaker form it blinks to every other second.
    for name, fill, edge in (('Timer', colour('e0301e'), colour('8c1409')),
                             ('TimerH', colour('f08a7e'), colour('c05a4e'))):
        c = Canvas(16, 12)
        c.polygon([(0.5, 1), (9, 1), (15.5, 6), (9, 11), (0.5, 11)], edge)
        c.polygon([(1.5, 2), (8.6, 2), (14, 6), (8.6, 10), (1.5, 10)], fill)
        c.write(name)
    # The cursors over an item's start or end edge: a double arrow along
    # the time axis, 16 x 16 with its hot spot in the middle.
    for name, points in (('ResizeCursorV', [(8, 1), (12.5, 6), (9.2, 6), (9.2, 10), (12.5, 10), (8, 15), (3.5, 10),
                                            (6.8, 10), (6.8, 6), (3.5, 6)]),
                         ('ResizeCursorH', [(1, 8), (6, 3.5), (6, 6.8), (10, 6.8), (10, 3.5), (15, 8), (10, 12.5),
                                            (10, 9.2), (6, 9.2), (6, 12.5)])):
        c = Canvas(16, 16)
        c.line(points + points[:1], 1.6, WHITE)
        c.polygon(points, DARK)
        c.write(name)


def month_cell_images():
    # The "more" arrows of an overflowing month cell: a dark triangle on a
    # light rounded plate, pointing up or down.
    for name, up in (('MoreUp', True), ('MoreDown', False)):
        c = Canvas(12, 8)
        c.round_rect(0, 0, 12, 8, 2, (255, 255, 255, 210))
        if up:
            c.polygon([(2, 6.5), (10, 6.5), (6, 1.5)], colour('404040'))
        else:
            c.polygon([(2, 1.5), (10, 1.5), (6, 6.5)], colour('404040'))
        c.write(name)
    # The expand and collapse marks of a selected day's header, large and
    # small: arrows apart or together on a grey disc.
    for name, size, expand in (('Expand', 14, True), ('Collapse', 14, False),
                               ('ExpandSmall', 10, True), ('CollapseSmall', 10, False)):
        c = Canvas(size, size)
        r = size / 2
        c.circle(r, r, r - 0.5, colour('7b8494'))
        t = size * 0.22
        if expand:
            c.polygon([(1.5, r), (1.5 + t, r - t), (1.5 + t, r + t)], colour('ffffff'))
            c.polygon([(size - 1.5, r), (size - 1.5 - t, r - t), (size - 1.5 - t, r + t)], colour('ffffff'))
        else:
            c.polygon([(r - 0.5, r), (r - 0.5 - t, r - t), (r - 0.5 - t, r + t)], colour('ffffff'))
            c.polygon([(r + 0.5, r), (r + 0.5 + t, r - t), (r + 0.5 + t, r + t)], colour('ffffff'))
        c.write(name)
    # The gloss over a selected header: white fading out downwards.
    c = Canvas(16, 26)
    for y in range(13):
        c.rect(0, y, 16, y + 1, (255, 255, 255, round(255 * (0.5 - 0.45 * y / 12))))
    c.write('GlassLabel')


if __name__ == '__main__':
    class_images()
    status_images()
    scroll_tool()
    strip_handle()
    check_boxes()
    calendar_icons()
    badges()
    badge_images()
    glass()
    pictures()
    month_cell_images()
    time_grid()
