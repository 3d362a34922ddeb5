#!/usr/bin/env python3
"""Draws the mixer window's bitmaps as text bitmaps (Resources/Compiler/BitmapTable.h): the backgrounds of the track
strip (1678) and the master strip (1695) with their labels, the fader's groove (1682) and thumb (1683), the level
meter (1681), the enabled indicators (1684-1686, 1768-1770), the knob faces (1687 pan, 1750 reverb) and their state
caps (1688-1693), the switch buttons (1672-1677), the pop-up button (1771), the scroll arrows (1753-1756) and the
Score Manager button (1747-1749). Usage: make_mixer_bitmaps.py OUTPUT.txt
"""

import sys

STRIP = "#262A30"      # the strips' ground (the controls paint it behind their images)
LIGHT = "#3A404A"
SHADE = "#16191D"
INK = "#9AA4B0"        # labels
PANEL = "#D8D2C8"      # under the route names, which are written in black

# A 3 x 5 pixel font for the labels.
FONT = {
    "A": ["###", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "G": ["###", "#..", "#.#", "#.#", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"], "M": ["#.#", "###", "###", "#.#", "#.#"],
    "N": ["##.", "#.#", "#.#", "#.#", "#.#"], "O": ["###", "#.#", "#.#", "#.#", "###"],
    "P": ["###", "#.#", "###", "#..", "#.."], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": ["###", "#..", "###", "..#", "###"], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
}


class Bitmap:
    def __init__(self, ident, width, height):
        self.lines = [f"bitmap {ident} {width} {height}"]

    def fill(self, colour):
        self.lines.append(f"    fill {colour}")

    def rect(self, x, y, w, h, colour):
        self.lines.append(f"    rect {x} {y} {w} {h} {colour}")

    def ellipse(self, cx, cy, rx, ry, colour):
        self.lines.append(f"    ellipse {cx} {cy} {rx} {ry} {colour}")

    def line(self, x1, y1, x2, y2, width, colour):
        self.lines.append(f"    line {x1} {y1} {x2} {y2} {width} {colour}")

    def polygon(self, colour, points):
        self.lines.append(f"    polygon {colour} " + " ".join(f"{x},{y}" for x, y in points))

    def text(self, x, y, word, colour):
        for letter in word:
            for row, bits in enumerate(FONT[letter]):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + column, y + row, 1, 1, colour)
            x += 4

    def out(self):
        return "\n".join(self.lines + ["end", ""])


def framed(b, x, y, w, h, face, light, shade):
    b.rect(x, y, w, h, shade)
    b.rect(x, y, w - 1, h - 1, light)
    b.rect(x + 1, y + 1, w - 2, h - 2, face)


def track_strip():
    b = Bitmap(1678, 60, 320)
    b.fill(STRIP)
    b.rect(0, 0, 1, 320, LIGHT)
    b.rect(59, 0, 1, 320, SHADE)
    for y, word in ((55, "PLAY"), (80, "SOLO"), (106, "REC")):
        b.text(1, y, word, INK)
    # The fader's scale between the fader and the meters.
    for i in range(11):
        y = 143 + i * 10
        b.rect(37, y, 5 if i % 5 == 0 else 3, 1, INK)
    b.rect(2, 280, 56, 17, PANEL)
    return b


def master_strip():
    b = Bitmap(1695, 80, 320)
    b.fill(STRIP)
    b.rect(0, 0, 2, 320, SHADE)
    b.rect(79, 0, 1, 320, SHADE)
    b.text(2, 48, "VERB", INK)
    for y, word in ((98, "PLAY"), (124, "SOLO")):
        b.text(4, y, word, INK)
    for i in range(11):
        y = 157 + i * 10
        b.rect(48, y, 5 if i % 5 == 0 else 3, 1, INK)
    b.text(25, 266, "MASTER", INK)
    return b


def groove():
    b = Bitmap(1682, 11, 113)
    b.rect(3, 1, 5, 111, SHADE)
    b.rect(4, 2, 3, 109, "#0C0E10")
    return b


def thumb():
    b = Bitmap(1683, 9, 11)
    framed(b, 0, 0, 9, 11, "#B8BEC6", "#E4E8EC", "#5A626C")
    b.rect(1, 5, 7, 1, "#30343A")
    return b


def meter():
    b = Bitmap(1681, 5, 113)
    b.rect(0, 0, 5, 113, "#40C050")
    b.rect(0, 0, 5, 40, "#E0C030")
    b.rect(0, 0, 5, 16, "#E04030")
    for y in range(3, 113, 4):
        b.rect(0, y, 5, 1, "#80101410")
    return b


def indicator(ident, colour):
    b = Bitmap(ident, 8, 8)
    b.ellipse(4, 4, 3.6, 3.6, SHADE)
    b.ellipse(4, 4, 2.8, 2.8, colour)
    return b


def knob(ident, body, rim):
    b = Bitmap(ident, 42, 42)
    b.ellipse(21, 21, 19, 19, SHADE)
    b.ellipse(21, 20.5, 17.5, 17.5, rim)
    b.ellipse(21, 21, 15.5, 15.5, body)
    # The ends of the arc: the minimum at the lower left, the maximum at the lower right.
    b.line(6, 36, 9, 33, 1.2, INK)
    b.line(36, 36, 33, 33, 1.2, INK)
    return b


def cap(ident, colour):
    b = Bitmap(ident, 10, 10)
    b.ellipse(5, 5, 4.5, 4.5, SHADE)
    b.ellipse(5, 5, 3.5, 3.5, colour)
    return b


def switch(ident, face, light):
    b = Bitmap(ident, 24, 18)
    framed(b, 0, 0, 24, 18, face, light, SHADE)
    return b


def popup_button():
    b = Bitmap(1771, 12, 12)
    framed(b, 0, 0, 12, 12, LIGHT, "#5A626C", SHADE)
    b.polygon(INK, [(3, 4), (9, 4), (6, 8)])
    return b


def arrow(ident, left, lit):
    b = Bitmap(ident, 16, 14)
    framed(b, 0, 0, 16, 14, "#4A5260" if lit else LIGHT, "#5A626C", SHADE)
    points = [(10, 3), (10, 11), (5, 7)] if left else [(6, 3), (6, 11), (11, 7)]
    b.polygon("#E4E8EC" if lit else INK, points)
    return b


def manager_button(ident, face, ink):
    b = Bitmap(ident, 40, 18)
    framed(b, 0, 0, 40, 18, face, "#5A626C", SHADE)
    b.text(5, 7, "SCORE", ink)
    return b


def main():
    bitmaps = [
        track_strip(), master_strip(), groove(), thumb(), meter(),
        indicator(1686, "#50E070"), indicator(1685, "#404650"), indicator(1684, "#E0A030"),
        indicator(1770, "#50E070"), indicator(1769, "#404650"), indicator(1768, "#E0A030"),
        knob(1687, "#4A5260", "#626C7A"), knob(1750, "#5A4A60", "#766280"),
        cap(1690, "#20242A"), cap(1691, "#3A404A"), cap(1692, "#3CB4E6"), cap(1693, "#6CCCF0"),
        cap(1688, "#B4963C"), cap(1689, "#CDAF55"),
        switch(1676, LIGHT, "#5A626C"), switch(1677, "#4A5260", "#6A7480"), switch(1674, "#3CB45A", "#6CDC88"),
        switch(1675, "#5ACD78", "#8CE6A4"), switch(1672, "#B4963C", "#D8BC64"), switch(1673, "#CDAF55", "#E6CC80"),
        popup_button(),
        arrow(1753, True, False), arrow(1754, True, True), arrow(1755, False, False), arrow(1756, False, True),
        manager_button(1748, LIGHT, INK), manager_button(1749, "#4A5260", "#E4E8EC"),
        manager_button(1747, "#2E7FE0", "#FFFFFF"),
    ]
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("# Drawn by make_mixer_bitmaps.py.\n\n")
        for b in bitmaps:
            out.write(b.out() + "\n")


if __name__ == "__main__":
    main()
