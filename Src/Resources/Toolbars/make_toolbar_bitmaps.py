#!/usr/bin/env python3
"""Draws the button images of the toolbars, palettes and playback controls as text bitmaps
(Resources/Compiler/BitmapTable.h).

Every icon is a list of shapes in a 20 x 20 design box. Each bar gets its strips side by side, one cell a button:
the toolbar bitmap B at 20 pixels a cell, and the normal (B - 3), hot (B - 2) and disabled (B - 1) strips at 26
pixels a cell, the icon centred in its cell. The playback controls get their transport strips (normal 1738,
pressed 1739, disabled 1740: cells of their buttons' widths, 32 high), their settings button (1732-1734) and their tempo strips (1735, 1736, 1737: one
48-pixel cell a note value); the tempo menu gets a 16-pixel picture a note value (29101-29109) and its
metronome (439). Usage: make_toolbar_bitmaps.py OUTPUT.txt
"""

import math
import sys

INK = {"normal": "#2B3340", "hot": "#1F5FBF", "disabled": "#9AA0A8"}
ACCENT = {"normal": "#B0452F", "hot": "#2E7FE0", "disabled": "#B8BCC2"}


# Shapes in the design box: (kind, colour role, values...). Roles: "ink" or "accent".
def rect(x, y, w, h, role="ink"):
    return ("rect", role, x, y, w, h)


def line(x1, y1, x2, y2, width=1.4, role="ink"):
    return ("line", role, x1, y1, x2, y2, width)


def ellipse(cx, cy, rx, ry, role="ink"):
    return ("ellipse", role, cx, cy, rx, ry)


def polygon(points, role="ink"):
    return ("polygon", role, points)


def arc(cx, cy, rx, ry, start, end, width=1.5, role="ink", steps=16):
    """A thick elliptic arc from start to end degrees (0 to the right, counter-clockwise, y down on screen)."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        outer.append((cx + (rx + width / 2) * math.cos(a), cy - (ry + width / 2) * math.sin(a)))
        inner.append((cx + (rx - width / 2) * math.cos(a), cy - (ry - width / 2) * math.sin(a)))
    return polygon(outer + inner[::-1], role)


def ring(cx, cy, rx, ry, width=1.3, role="ink"):
    return arc(cx, cy, rx, ry, 0, 360, width, role, 28)


def notehead(cx, cy, filled=True, scale=1.0):
    rx, ry = 3.0 * scale, 2.2 * scale
    return [ellipse(cx, cy, rx, ry)] if filled else [ring(cx, cy, rx, ry, 1.1 * scale)]


def note(cx, cy, filled=True, stem=True, flags=0, scale=1.0):
    shapes = notehead(cx, cy, filled, scale)
    if stem:
        x = cx + 2.6 * scale
        top = cy - 11 * scale
        shapes.append(line(x, cy, x, top, 1.1 * scale))
        for i in range(flags):
            y = top + i * 2.6 * scale
            shapes.append(polygon([(x, y), (x + 3.8 * scale, y + 3.2 * scale), (x + 3.8 * scale, y + 4.4 * scale),
                                   (x, y + 1.6 * scale)]))
    return shapes


def staff(top=4, gap=3, left=1, right=19, role="ink"):
    return [line(left, top + i * gap, right, top + i * gap, 0.8, role) for i in range(5)]


def sharp(cx, cy, s=1.0):
    return [line(cx - 1.4 * s, cy - 5 * s, cx - 1.4 * s, cy + 5.5 * s, 1.0 * s),
            line(cx + 1.4 * s, cy - 5.5 * s, cx + 1.4 * s, cy + 5 * s, 1.0 * s),
            polygon([(cx - 3.5 * s, cy - 1 * s), (cx + 3.5 * s, cy - 2.6 * s), (cx + 3.5 * s, cy - 1 * s),
                     (cx - 3.5 * s, cy + 0.6 * s)]),
            polygon([(cx - 3.5 * s, cy + 2.6 * s), (cx + 3.5 * s, cy + 1 * s), (cx + 3.5 * s, cy + 2.6 * s),
                     (cx - 3.5 * s, cy + 4.2 * s)])]


def flat(cx, cy, s=1.0):
    return [line(cx - 2 * s, cy - 8 * s, cx - 2 * s, cy + 3 * s, 1.1 * s),
            arc(cx - 2 * s, cy + 0.5 * s, 3.2 * s, 2.6 * s, -90, 90, 1.4 * s)]


def natural(cx, cy, s=1.0):
    return [line(cx - 2 * s, cy - 7 * s, cx - 2 * s, cy + 3 * s, 1.0 * s),
            line(cx + 2 * s, cy - 3 * s, cx + 2 * s, cy + 7 * s, 1.0 * s),
            polygon([(cx - 2 * s, cy - 1.5 * s), (cx + 2 * s, cy - 3 * s), (cx + 2 * s, cy - 1.4 * s),
                     (cx - 2 * s, cy + 0.1 * s)]),
            polygon([(cx - 2 * s, cy + 3 * s), (cx + 2 * s, cy + 1.5 * s), (cx + 2 * s, cy + 3.1 * s),
                     (cx - 2 * s, cy + 4.6 * s)])]


def arrow(x1, y1, x2, y2, role="ink", head=3.5):
    a = math.atan2(y2 - y1, x2 - x1)
    left = (x2 - head * math.cos(a - 0.5), y2 - head * math.sin(a - 0.5))
    right = (x2 - head * math.cos(a + 0.5), y2 - head * math.sin(a + 0.5))
    return [line(x1, y1, x2, y2, 1.4, role), polygon([(x2, y2), left, right], role)]


def wave(x1, x2, y, amplitude=1.6, role="ink"):
    points = [(x1 + i * (x2 - x1) / 12, y + (amplitude if i % 2 else -amplitude)) for i in range(13)]
    return [line(a[0], a[1], b[0], b[1], 1.2, role) for a, b in zip(points, points[1:])]


def flags_rest(count):
    shapes = []
    for i in range(count):
        y = 5 + i * 3
        shapes.append(ellipse(8 - i * 0.8, y, 1.6, 1.5))
        shapes.append(line(8 - i * 0.8, y + 1.2, 12.5 - i * 0.8, y - 0.6, 1.1))
    shapes.append(line(12.5, 4.4, 9.5 - count * 0.8, 6 + count * 3.2, 1.2))
    return shapes


def bracket(top=5, dashed=False, hooks=True):
    shapes = []
    if dashed:
        shapes += [line(x, top, x + 2.2, top, 1.2) for x in range(2, 17, 4)]
    else:
        shapes.append(line(2, top, 18, top, 1.2))
    if hooks:
        shapes += [line(2, top, 2, top + 4, 1.2), line(18, top, 18, top + 4, 1.2)]
    return shapes


def three_dots(y):
    return [ellipse(x, y, 1.1, 1.1) for x in (8, 10, 12)]


ICONS = {
    # The main tool palette.
    33000: [polygon([(5, 2), (5, 17), (8.5, 13.5), (11, 19), (13.5, 18), (11, 12.5), (16, 12.5)])],
    33001: staff() + [line(1, 4, 1, 16, 1.0)],
    33002: staff(role="accent") + sharp(10, 10),
    33003: staff(role="accent") + [arc(10, 10, 4.5, 5.5, 40, 320, 1.8)],
    33004: staff(role="accent") + [arc(7, 8, 3.2, 3.2, -60, 180, 1.8), line(10, 9.5, 5, 17, 1.8),
                                   ellipse(13.5, 6.5, 1, 1), ellipse(13.5, 10.5, 1, 1), ellipse(5.2, 8.6, 1.6, 1.6)],
    33005: staff() + [line(10, 4, 10, 16, 1.6, "accent")],
    33006: note(8, 15),
    33007: note(7, 15) + [arc(13, 6, 3, 3, -60, 60, 1.1, "accent"), arc(13, 6, 5, 5, -60, 60, 1.1, "accent")],
    33008: note(5, 16, flags=0, scale=0.7) + note(10, 16, scale=0.7) + note(15, 16, scale=0.7) +
    [line(3, 3, 17, 3, 1.0, "accent"), ellipse(10, 3, 1.3, 1.3, "accent")],
    33009: [arc(10, 16, 8, 9, 20, 160, 1.6)],
    33010: [polygon([(3, 5), (17, 10), (3, 15), (3, 13.2), (13.2, 10), (3, 6.8)])],
    33011: [line(6, 17, 10, 3, 1.8), line(6, 8, 13, 8, 1.4), arc(12.5, 5.5, 2.6, 2.5, 0, 160, 1.5),
            arc(5, 15.5, 2.4, 2.2, 180, 340, 1.5)],
    33012: staff(role="accent") + [line(8, 4, 8, 16, 0.9), rect(10, 4, 2.2, 12), ellipse(5, 8.5, 1.1, 1.1),
                                   ellipse(5, 11.5, 1.1, 1.1)],
    33013: notehead(8, 15) + notehead(8, 11) + notehead(8, 7) + [line(10.6, 15, 10.6, 2, 1.1)],
    33014: note(6, 11) + [rect(2, 16, 4, 1.5, "accent"), rect(7, 16, 3, 1.5, "accent"), rect(12, 16, 6, 1.5, "accent")],
    33015: [rect(4, 3, 12, 2.4), rect(8.8, 3, 2.4, 15)],
    33017: arrow(12, 12, 18, 18) + arrow(8, 8, 2, 2) + [rect(6, 6, 8, 8, "accent")],
    33018: [rect(4, 2, 12, 16), rect(5.2, 3.2, 9.6, 13.6, "accent"), rect(6.4, 4.4, 7.2, 11.2)],
    # Simple Entry.
    33100: [polygon([(3, 13), (10, 6), (17, 11), (10, 18)]), polygon([(3, 13), (6.5, 9.5), (13.5, 14.5), (10, 18)],
                                                                   "accent")],
    33101: note(7, 12) + arrow(15, 12, 15, 3, "accent") + arrow(15, 12, 15, 19, "accent"),
    33102: notehead(10, 10, False) + [line(5, 6, 5, 14, 1.1), line(15, 6, 15, 14, 1.1)],
    33103: notehead(10, 10, False),
    33104: note(8, 15, filled=False),
    33105: note(8, 15),
    33106: note(7, 15, flags=1),
    33107: note(7, 15, flags=2),
    33108: note(7, 15, flags=3),
    33109: note(7, 16, flags=4),
    33110: note(7, 17, flags=5),
    33111: [ellipse(10, 10, 2.4, 2.4)],
    33112: sharp(10, 10, 1.2),
    33113: flat(10, 11, 1.2),
    33114: natural(10, 10, 1.2),
    33115: arrow(10, 17, 10, 3, "accent"),
    33116: arrow(10, 3, 10, 17, "accent"),
    33117: notehead(5, 12) + notehead(15, 12) + [arc(10, 10, 6, 4, 200, 340, 1.3)],
    33118: bracket() + three_dots(8) + note(6, 17, scale=0.6) + note(13, 17, scale=0.6),
    33119: note(9, 15, flags=1, scale=0.75) + [line(6, 11, 13, 5, 1.0)],
    # Simple Entry rests.
    33120: [line(2, 6, 18, 6, 0.8), line(2, 14, 18, 14, 0.8), rect(8, 6, 4, 8)],
    33121: [line(2, 8, 18, 8, 0.8), rect(6, 8, 8, 3.5)],
    33122: [line(2, 12, 18, 12, 0.8), rect(6, 8.5, 8, 3.5)],
    33123: [polygon([(8, 2), (13, 7), (10, 10.5), (13, 14), (9, 14), (11, 18), (6.5, 14.5), (10, 12), (6.5, 8),
                     (9.5, 5.5)])],
    33124: flags_rest(1),
    33125: flags_rest(2),
    33126: flags_rest(3),
    33127: flags_rest(4),
    33128: flags_rest(4) + [ellipse(4.2, 17, 1.4, 1.3)],
    # Smart shapes.
    33200: [arc(10, 15, 8, 8, 25, 155, 1.6)],
    33201: [line(2, 7, 18, 10, 1.2), line(2, 13, 18, 10, 1.2)],
    33202: [line(18, 7, 2, 10, 1.2), line(18, 13, 2, 10, 1.2)],
    33203: [line(3, 4, 3, 11, 1.4), line(1, 6, 5.5, 6, 1.2), line(7, 6, 7, 11, 1.4), arc(9, 7.5, 2, 1.5, 90, 180, 1.2)] +
    wave(10, 19, 9),
    33204: wave(2, 18, 10),
    33205: [rect(2, 5, 4, 5, "accent")] + bracket(5, dashed=True, hooks=False) + [line(18, 5, 18, 10, 1.2)],
    33206: note(4, 16, scale=0.6) + note(16, 6, scale=0.6) + [line(6, 14, 14, 8, 1.0)],
    33207: bracket(4) + bracket(9),
    33208: bracket(6),
    33209: [line(2, 10, 18, 10, 1.5)],
    33210: [line(x, 10, x + 2.5, 10, 1.5) for x in range(2, 17, 4)],
    # Navigation.
    33060: [ellipse(10, 13, 5.5, 5), rect(5, 4, 2, 9), rect(7.8, 2.5, 2, 10), rect(10.6, 3, 2, 10), rect(13.4, 5, 2, 8),
            polygon([(3, 10), (5.5, 10), (6, 14), (4.5, 14)])],
    33061: [ring(8, 8, 5, 5, 1.8), line(11.5, 11.5, 17.5, 17.5, 2.6), ellipse(8, 8, 2.5, 2.5, "accent")],
    # The file toolbar.
    32615: [polygon([(4, 2), (12, 2), (16, 6), (16, 18), (4, 18)]), polygon([(12, 2), (12, 6), (16, 6)], "accent")],
    10003: [polygon([(2, 6), (8, 6), (9.5, 4), (17, 4), (17, 16), (2, 16)]), polygon([(4, 9), (19, 9), (17, 16),
                                                                                  (2, 16)], "accent")],
    10006: [rect(3, 3, 14, 14), rect(6, 3, 8, 5, "accent"), rect(5.5, 11, 9, 6, "accent")],
    10028: [rect(3, 8, 14, 7), rect(6, 3, 8, 5, "accent"), rect(6, 13, 8, 5, "accent")],
    10504: [ring(6, 15, 2.4, 2.4), ring(14, 15, 2.4, 2.4), line(7.5, 13, 14, 2, 1.3), line(12.5, 13, 6, 2, 1.3)],
    10505: [rect(3, 2, 9, 11, "accent"), rect(8, 7, 9, 11)],
    10507: [rect(4, 3, 12, 15), rect(7.5, 1.5, 5, 3, "accent"), rect(6.5, 7, 7, 1.3, "accent"),
            rect(6.5, 10, 7, 1.3, "accent")],
    10501: [arc(11, 11, 6, 5, -60, 160, 1.6)] + [polygon([(1.5, 10.5), (7.5, 10), (4.5, 14.5)])],
    10502: [arc(9, 11, 6, 5, 20, 240, 1.6)] + [polygon([(18.5, 10.5), (12.5, 10), (15.5, 14.5)])],
    11906: [arc(10, 7, 4, 4, -70, 200, 2.0), line(10, 10.5, 10, 13.5, 2.0), ellipse(10, 17, 1.4, 1.4)],
}

BARS = [
    # (base bitmap id B, command ids in order)
    (1603, [33000, 33001, 33002, 33003, 33004, 33005, 33006, 33007, 33008, 33009, 33010, 33011, 33012, 33013, 33014,
            33015, 33017, 33018]),
    (1607, list(range(33100, 33120))),
    (1619, list(range(33120, 33129))),
    (1615, list(range(33200, 33211))),
    (1627, [33060, 33061]),
    (1703, [32615, 10003, 10006, 10028, 10504, 10505, 10507, 10501, 10502, 11906]),
]


def number(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def shape_lines(shape, offset_x, offset_y, scale, state):
    kind, role = shape[0], shape[1]
    colour = (ACCENT if role == "accent" else INK)[state]
    p = lambda v: number(v * scale)
    if kind == "rect":
        _, _, x, y, w, h = shape
        return f"    rect {number(offset_x + x * scale)} {number(offset_y + y * scale)} {p(w)} {p(h)} {colour}"
    if kind == "line":
        _, _, x1, y1, x2, y2, width = shape
        return (f"    line {number(offset_x + x1 * scale)} {number(offset_y + y1 * scale)} "
                f"{number(offset_x + x2 * scale)} {number(offset_y + y2 * scale)} {p(width)} {colour}")
    if kind == "ellipse":
        _, _, cx, cy, rx, ry = shape
        return f"    ellipse {number(offset_x + cx * scale)} {number(offset_y + cy * scale)} {p(rx)} {p(ry)} {colour}"
    _, _, points = shape
    coordinates = " ".join(f"{number(offset_x + x * scale)},{number(offset_y + y * scale)}" for x, y in points)
    return f"    polygon {colour} {coordinates}"


def strip(bitmap_id, commands, cell, state):
    scale = cell / 22.0
    margin = (cell - 20 * scale) / 2
    out = [f"bitmap {bitmap_id} {cell * len(commands)} {cell}"]
    for index, command in enumerate(commands):
        for shape in ICONS[command]:
            out.append(shape_lines(shape, index * cell + margin, margin, scale, state))
    out.append("end")
    return out


# The transport buttons: (control id, cell width) in strip order; their icons in a design box 20 high, as wide as
# the cell in the same proportion.
TRANSPORT = [(9900, 14), (9902, 32), (9906, 24), (9905, 24), (9908, 24), (9907, 24), (9903, 32), (9901, 14)]
TRANSPORT_HEIGHT = 32


def transport_icon(control, w):
    """Shapes of a transport button in a box w wide and 20 high (w scaled like the height)."""
    c = w / 2
    if control == 9900:  # go to start: a bar and a triangle pointing left
        return [rect(c - 3.5, 5, 1.6, 10), polygon([(c + 3.5, 5), (c + 3.5, 15), (c - 1.5, 10)])]
    if control == 9901:  # go to end
        return [rect(c + 1.9, 5, 1.6, 10), polygon([(c - 3.5, 5), (c - 3.5, 15), (c + 1.5, 10)])]
    if control == 9902:  # rewind: two triangles pointing left
        return [polygon([(c, 5), (c, 15), (c - 6, 10)]), polygon([(c + 6, 5), (c + 6, 15), (c, 10)])]
    if control == 9903:  # fast forward
        return [polygon([(c, 5), (c, 15), (c + 6, 10)]), polygon([(c - 6, 5), (c - 6, 15), (c, 10)])]
    if control == 9906:  # stop
        return [rect(c - 4.5, 5.5, 9, 9)]
    if control == 9905:  # play
        return [polygon([(c - 4, 4.5), (c - 4, 15.5), (c + 5.5, 10)], "accent")]
    if control == 9908:  # pause
        return [rect(c - 4.5, 5, 3, 10), rect(c + 1.5, 5, 3, 10)]
    return [ellipse(c, 10, 5, 5, "accent")]  # record


def transport_strip(bitmap_id, state, pressed):
    width = sum(w for _, w in TRANSPORT)
    scale = TRANSPORT_HEIGHT / 20.0
    face = {"normal": "#E4E7EC", "hot": "#C9D4E4", "disabled": "#EEEFF1"}[state]
    edge = "#8E96A3" if state != "disabled" else "#C4C8CE"
    out = [f"bitmap {bitmap_id} {width} {TRANSPORT_HEIGHT}"]
    x = 0
    for control, w in TRANSPORT:
        out.append(f"    rect {x} 0 {w} {TRANSPORT_HEIGHT} {edge}")
        out.append(f"    rect {x + 1} 1 {w - 2} {TRANSPORT_HEIGHT - 2} {face}")
        nudge = 1 if pressed else 0
        for shape in transport_icon(control, w / scale):
            out.append(shape_lines(shape, x + nudge, nudge, scale, state))
        x += w
    out.append("end")
    return out


# The playback settings button (9904): three sliders with their knobs, one 24-pixel cell (normal 1732, pressed
# 1733, disabled 1734).
SETTINGS_CELL = 24


def settings_strip(bitmap_id, state, pressed):
    scale = TRANSPORT_HEIGHT / 20.0
    face = {"normal": "#E4E7EC", "hot": "#C9D4E4", "disabled": "#EEEFF1"}[state]
    edge = "#8E96A3" if state != "disabled" else "#C4C8CE"
    out = [f"bitmap {bitmap_id} {SETTINGS_CELL} {TRANSPORT_HEIGHT}"]
    out.append(f"    rect 0 0 {SETTINGS_CELL} {TRANSPORT_HEIGHT} {edge}")
    out.append(f"    rect 1 1 {SETTINGS_CELL - 2} {TRANSPORT_HEIGHT - 2} {face}")
    nudge = 1 if pressed else 0
    shapes = []
    for y, knob in ((6, 5), (10, 10), (14, 7)):
        shapes += [line(3, y, 12, y, 1.0), rect(knob - 1.2, y - 1.8, 2.4, 3.6, "accent")]
    for shape in shapes:
        out.append(shape_lines(shape, nudge, nudge, scale, state))
    out.append("end")
    return out


# The tempo unit button: the note value of each menu item 29101-29109.
TEMPO_NOTES = [("whole", 0), ("half", 0), ("quarter", 0), ("eighth", 0), ("sixteenth", 0), ("half", 1),
               ("quarter", 1), ("eighth", 1), ("sixteenth", 1)]
TEMPO_CELL = 48


def tempo_icon(value, dotted):
    filled = value not in ("whole", "half")
    flags = {"eighth": 1, "sixteenth": 2}.get(value, 0)
    shapes = note(8, 15, filled=filled, stem=value != "whole", flags=flags, scale=0.9)
    if dotted:
        shapes.append(ellipse(14, 15, 1.2, 1.2))
    return shapes


def tempo_strip(bitmap_id, state):
    scale = TRANSPORT_HEIGHT / 20.0
    out = [f"bitmap {bitmap_id} {TEMPO_CELL * len(TEMPO_NOTES)} {TRANSPORT_HEIGHT}"]
    for index, (value, dotted) in enumerate(TEMPO_NOTES):
        for shape in tempo_icon(value, dotted):
            out.append(shape_lines(shape, index * TEMPO_CELL + 11, 0, scale, state))
    out.append("end")
    return out


# The tempo menu's pictures: each item's note value alone (16 pixels high), and the metronome the button's face
# shows before it (439).
MENU_PICTURE = 16


def tempo_menu_pictures():
    scale = MENU_PICTURE / 20.0
    out = []
    for index, (value, dotted) in enumerate(TEMPO_NOTES):
        shapes = tempo_icon(value, dotted)
        out += [f"bitmap {29101 + index} {MENU_PICTURE} {MENU_PICTURE}"]
        out += [shape_lines(shape, 0, 0, scale, "normal") for shape in shapes] + ["end", ""]
    metronome = [polygon([(3, 18), (9, 2), (11, 2), (17, 18)]), line(10, 15, 15, 4, 1.2, "accent")]
    out += [f"bitmap 439 {MENU_PICTURE} {MENU_PICTURE}"]
    out += [shape_lines(shape, 0, 0, scale, "normal") for shape in metronome] + ["end", ""]
    return out


def main():
    out = ["# Generated by make_toolbar_bitmaps.py; do not edit.", ""]
    for base, commands in BARS:
        out += strip(base, commands, 20, "normal") + [""]
        for offset, state in ((3, "normal"), (2, "hot"), (1, "disabled")):
            out += strip(base - offset, commands, 26, state) + [""]
    out += transport_strip(1738, "normal", False) + [""] + transport_strip(1739, "hot", True) + [""]
    out += transport_strip(1740, "disabled", False) + [""]
    out += settings_strip(1732, "normal", False) + [""] + settings_strip(1733, "hot", True) + [""]
    out += settings_strip(1734, "disabled", False) + [""]
    out += tempo_strip(1735, "normal") + [""] + tempo_strip(1736, "hot") + [""] + tempo_strip(1737, "disabled") + [""]
    out += tempo_menu_pictures()
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
