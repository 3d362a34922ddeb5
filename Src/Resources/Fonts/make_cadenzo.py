#!/usr/bin/python3
"""Builds the music font "Cadenzo" (an 8-bit symbol font) from the SMuFL font Bravura through CadenzoTable.txt,
and the built-in font annotations of its characters from the glyph boxes. With a family and a factor it builds
another face of the same characters drawn that much larger (the text-sized music font), its figures, equals sign,
point and parentheses from the text face, without annotations.

make_cadenzo.py BRAVURA.otf CadenzoTable.txt Cadenzo.ttf CadenzoAnnotations.inc
make_cadenzo.py BRAVURA.otf CadenzoTable.txt FACE.ttf - FAMILY FACTOR TEXT.ttf
make_cadenzo.py --names CadenzoTable.txt NAMES.inc   each character's SMuFL name, for the font's readers
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_0, cmap_format_4

FAMILY = "Cadenzo"
FIXED_DATE = 3786825600  # 2024-01-01, seconds since 1904
SYMBOL_BASE = 0xF000
# 24 pt is one em; a point is 4 page units (288 per inch). Annotation values are in 1/64 page unit at the
# reference size, divided by the reference scale 100 * 100 / (100 * 96) * 24 / 100 = 0.25 (see GetCharBounds).
POINTS = 24
# The characters of a metronome mark's figures.
TEXT_CHARACTERS = "0123456789=.()"
ANNOTATION_UNITS = POINTS * 4 * 64 * 4


def read_table(path):
    entries = []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        code, points, _name = line.split(None, 2)
        code = int(code)
        if not 32 <= code <= 255:
            sys.exit(f"{path}: code {code} outside 32-255")
        upright = points.endswith("@")
        points = points.rstrip("@")
        points, _, scale = points.partition("*")
        points, _, raised = points.partition("^")
        cps = [] if points == "-" else [int(p, 16) for p in points.split("+")]
        entries.append((code, cps, float(raised or 0), float(scale or 1), upright))
    codes = [c for c, _, _, _, _ in entries]
    if len(codes) != len(set(codes)):
        sys.exit(f"{path}: a code appears twice")
    return entries


def main(source, table, out_font, out_annotations, family=FAMILY, factor="1", text_font=None):
    factor = float(factor)
    bravura = TTFont(source)
    upem = bravura["head"].unitsPerEm
    glyphs = bravura.getGlyphSet()
    cmap = bravura.getBestCmap()
    entries = read_table(table)

    order = [".notdef"]
    outlines = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (upem // 2, 0)}
    boxes = {}
    byte_map = {}

    # A character drawn from glyphs side by side, each (glyph, scale, raise in font units, turned upright).
    def add(code, parts, empty_advance):
        name = f"c{code:03d}"
        pen = TTGlyphPen(None)
        bounds = BoundsPen(None)
        x = 0
        for glyph, scale, y, upright in parts:
            transform = (scale, 0, 0, scale, x, y)
            advance = round(glyph.width * scale)
            if upright:
                # A quarter turn to the left: the glyph's bottom edge becomes its left edge, its height its advance.
                box = BoundsPen(None)
                glyph.draw(box)
                ymin, ymax = box.bounds[1], box.bounds[3]
                transform = (0, scale, -scale, 0, x + ymax * scale, y)
                advance = round((ymax - ymin) * scale)
            glyph.draw(Cu2QuPen(TransformPen(pen, transform), max_err=1.0, reverse_direction=True))
            glyph.draw(TransformPen(bounds, transform))
            x += advance
        advance = x if parts else empty_advance
        outlines[name] = pen.glyph()
        metrics[name] = (advance, bounds.bounds[0] if bounds.bounds else 0)
        boxes[code] = (bounds.bounds, advance)
        order.append(name)
        byte_map[code] = name

    # The text-sized face writes the figures of a metronome mark in the text face.
    text_codes = set()
    if text_font:
        text = TTFont(text_font)
        text_glyphs, text_cmap = text.getGlyphSet(), text.getBestCmap()
        text_scale = upem / text["head"].unitsPerEm
        for char in TEXT_CHARACTERS:
            text_codes.add(ord(char))
            add(ord(char), [(text_glyphs[text_cmap[ord(char)]], text_scale, 0, False)], 0)
    for code, cps, raised, scale, upright in entries:
        if code in text_codes:
            continue
        for cp in cps:
            if cp not in cmap:
                sys.exit(f"U+{cp:04X} is not in {source}")
        # A staff space is a quarter of the em.
        add(code, [(glyphs[cmap[cp]], scale * factor, round(raised * upem / 4 * factor), upright) for cp in cps],
            round(upem / 4 * factor))

    ascent = round(max((b[3] for b, _ in boxes.values() if b), default=upem))
    descent = round(min((b[1] for b, _ in boxes.values() if b), default=0))

    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({SYMBOL_BASE + c: n for c, n in byte_map.items()})
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent, descent=descent)
    fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": family,
                       "copyright": "Glyphs from Bravura, SIL Open Font License 1.1",
                       "licenseDescription": "SIL Open Font License 1.1"})
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=descent, usWinAscent=ascent, usWinDescent=-descent,
                ulCodePageRange1=1 << 31, usFirstCharIndex=SYMBOL_BASE + 32, usLastCharIndex=SYMBOL_BASE + 255)
    fb.setupPost()

    # The symbol encoding: {3,0} format 4 over U+F020-F0FF and {1,0} format 0 over the bytes.
    windows = cmap_format_4(4)
    windows.platformID, windows.platEncID, windows.language = 3, 0, 0
    windows.cmap = {SYMBOL_BASE + c: n for c, n in byte_map.items()}
    mac = cmap_format_0(0)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = {c: byte_map.get(c, ".notdef") for c in range(256)}
    table_cmap = newTable("cmap")
    table_cmap.tableVersion = 0
    table_cmap.tables = [mac, windows]
    fb.font["cmap"] = table_cmap
    # A fixed date: the same sources build the same bytes.
    fb.font["head"].created = fb.font["head"].modified = FIXED_DATE
    fb.save(out_font)
    if out_annotations == "-":
        return

    with open(out_annotations, "w", encoding="ascii") as out:
        out.write("// Generated by make_cadenzo.py from the glyph boxes: top, bottom, right and left adjustment of each\n")
        out.write("// character's box beyond the font's ascent, descent and advance (values 2-5 of a character record).\n")
        for code in range(256):
            if code not in boxes or not boxes[code][0]:
                continue
            (xmin, ymin, xmax, ymax), advance = boxes[code]
            unit = lambda v: round(v / upem * ANNOTATION_UNITS)
            top = unit(ymax - ascent)
            bottom = unit(ymin - descent)
            right = unit(xmax - advance)
            left = unit(xmin)
            out.write(f"{{{code}, {{0, 0, {top}, {bottom}, {right}, {left}}}}},\n")


def write_names(table, out_names):
    with open(out_names, "w", encoding="utf-8") as out:
        out.write("// Generated by make_cadenzo.py from CadenzoTable.txt: each character and its SMuFL name.\n")
        for line in open(table, encoding="utf-8"):
            fields = line.split("#", 1)[0].split(None, 2)
            if len(fields) == 3 and fields[1] != "-":
                name = fields[2].strip().replace("\\", "\\\\").replace('"', '\\"')
                out.write(f'{{{int(fields[0])}, "{name}"}},\n')


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--names":
        write_names(sys.argv[2], sys.argv[3])
        sys.exit(0)
    if len(sys.argv) not in (5, 8):
        sys.exit(__doc__)
    main(*sys.argv[1:])
