#!/usr/bin/env python3
"""Writes the universal-instrument table of the expressive playback as a C++ source of the plug-in.

Usage: MakeInstrumentUuids.py INSTRUMENTS.txt GENERIC.txt OUT.cpp
The table is the XML resource "ScorvoInstUUIDs": one element a catalogue instrument of INSTRUMENTS.txt with its
identifier (the one the instrument database gives it) and its generic family from GENERIC.txt.
"""
import os
import sys

sys.dont_write_bytecode = True
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../Resources/Instruments"))
import MakeInstrumentDatabase  # noqa: E402


def generic_names(path):
    names = {}
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        name, _, generic = (part.strip() for part in line.partition("|"))
        names[name] = generic
    return names


def xml_text(instruments, generics):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<universal-instruments>"]
    for ins in instruments:
        lines.append("  <instrument name=%s generic=%s uid=%s/>" % (
            quoteattr(ins["name"]), quoteattr(generics.get(ins["name"], "undefined")),
            quoteattr(MakeInstrumentDatabase.instrument_uuid(ins))))
    lines.append("</universal-instruments>")
    return "".join(line + "\r" for line in lines)


def cpp_literal(text):
    out = []
    for line in text.split("\r")[:-1]:
        out.append('    "%s\\r"' % line.replace("\\", "\\\\").replace('"', '\\"'))
    return "\n".join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    _, instruments, _, _, _ = MakeInstrumentDatabase.read_table(sys.argv[1])
    text = xml_text(instruments, generic_names(sys.argv[2]))
    source = ("// Written by MakeInstrumentUuids.py from the instrument catalogue: do not edit.\n"
              '#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"\n\n'
              "namespace vzp {\n\n"
              "const char kUniversalInstrumentsXml[] =\n%s;\n"
              "const size_t kUniversalInstrumentsXmlSize = sizeof kUniversalInstrumentsXml - 1;\n\n"
              "} // namespace vzp\n" % cpp_literal(text))
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        out.write(source)


if __name__ == "__main__":
    main()
