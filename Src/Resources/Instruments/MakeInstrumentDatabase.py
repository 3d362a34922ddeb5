#!/usr/bin/env python3
"""Builds the instrument database's SQL text and the General MIDI soundmap from the project's instrument table.

Usage: MakeInstrumentDatabase.py INSTRUMENTS.txt STRINGS.txt OUT.sql OUT.soundmap
The General MIDI sound names are the string table's texts 8000-8127.
"""
import os
import re
import sys
import uuid
from xml.sax.saxutils import escape, quoteattr

GENERIC_UUID = "a925648a-abc9-4dc7-a619-a6ce355ad33c"
NEW_STAFF_UUID = "54422b22-4627-4100-abbf-064eedc15fe3"
ALL_INSTRUMENTS_FILTER = "All Instruments"
GM_GROUPS = ["Piano", "Chromatic Percussion", "Organ", "Guitar", "Bass", "Strings", "Ensemble", "Brass", "Reed",
             "Pipe", "Synth Lead", "Synth Pad", "Synth Effects", "Ethnic", "Percussive", "Sound Effects"]
KIT = "kit"


def stable_uuid(kind, name):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "scorvo:%s:%s" % (kind, name)))


def sql_text(value):
    if value is None or value == "":
        return "NULL"
    if isinstance(value, int):
        return str(value)
    return "'" + str(value).replace("'", "''") + "'"


def fields(line, count):
    parts = [p.strip() for p in line.split("|")]
    return parts + [""] * (count - len(parts))


def read_table(path):
    families, instruments, filters, orders, locales = [], [], [], [], []
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        if word == "family":
            name, order, parent, attributes = fields(rest, 4)[:4]
            families.append({"name": name, "order": int(order), "parent": parent, "attributes": attributes})
        elif word == "filter":
            name, members = fields(rest, 2)[:2]
            filters.append((name, [m.strip() for m in members.split(",") if m.strip()]))
        elif word == "order":
            name, members = fields(rest, 2)[:2]
            orders.append((name, [m.strip() for m in members.split(",") if m.strip()]))
        elif word == "locale":
            locales.append(rest.strip())
        else:
            kind = "catalogue"
            if word in ("generic", "newstaff"):
                kind, line = word, rest
            f = fields(line, 14)
            low, _, high = f[9].partition("-")
            instruments.append({
                "kind": kind, "name": f[0], "full": f[1], "abbr": f[2], "family": f[3],
                "clefs": [c.strip() for c in f[4].split(",") if c.strip()] or ["treble"],
                "transposition": int(f[5]) if f[5] else 0, "transclef": f[6],
                "keysigs": 0 if f[7] == "0" else 1, "notation": f[8] or "standard",
                "low": int(low), "high": int(high), "program": f[10], "attributes": f[11],
                "staff_style": f[12], "number_style": f[13]})
    return families, instruments, filters, orders, locales


def gm_names(path):
    names = {}
    for raw in open(path, encoding="utf-8"):
        m = re.match(r'^(8[01]\d\d) GMProgram\d+ "(.*)"', raw)
        if m and int(m.group(1)) < 8128:
            names[int(m.group(1)) - 8000] = m.group(2).replace('\\"', '"')
    if len(names) != 128:
        sys.exit("the string table holds %d General MIDI program names, not 128" % len(names))
    return names


SCHEMA = """
PRAGMA foreign_keys = ON;
CREATE TABLE instruments (instrument_id INTEGER PRIMARY KEY, instrument_uuid TEXT NOT NULL UNIQUE,
    instrument_name TEXT NOT NULL, staff_style TEXT, number_style TEXT, bracket TEXT, notation_style TEXT,
    default_instrument_uuid TEXT, clef_1 TEXT, clef_2 TEXT, clef_3 TEXT, transclef TEXT, usekeysigs INTEGER,
    transposition INTEGER, fret_instrument TEXT, percussion_note TEXT, percussion_layout TEXT,
    other_attributes TEXT);
CREATE TABLE staff_or_group_names (instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id),
    full_name TEXT, abbreviated_name TEXT);
CREATE TABLE instrument_ranges (instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id),
    expertise_level INTEGER NOT NULL, low_midi_note INTEGER, high_midi_note INTEGER);
CREATE TABLE instrument_families (family_id INTEGER PRIMARY KEY, family_uuid TEXT NOT NULL UNIQUE,
    family_name TEXT NOT NULL, family_order INTEGER, parent_family_id INTEGER REFERENCES instrument_families(family_id),
    other_attributes TEXT);
CREATE TABLE instrument_families_instrument (family_id INTEGER NOT NULL REFERENCES instrument_families(family_id),
    instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id), display_order INTEGER);
CREATE TABLE instrument_filters (filter_id INTEGER PRIMARY KEY, filter_uuid TEXT NOT NULL UNIQUE,
    filter_name TEXT NOT NULL);
CREATE TABLE instrument_filters_instruments (filter_id INTEGER NOT NULL REFERENCES instrument_filters(filter_id),
    instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id));
CREATE TABLE score_orders (score_order_id INTEGER PRIMARY KEY, score_order_uuid TEXT NOT NULL UNIQUE,
    score_order_name TEXT NOT NULL);
CREATE TABLE score_order_instruments (score_order_id INTEGER NOT NULL REFERENCES score_orders(score_order_id),
    score_order_instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id), score_order_index INTEGER);
CREATE TABLE locales (locale_id INTEGER PRIMARY KEY, locale_uuid TEXT NOT NULL, locale_code TEXT NOT NULL);
CREATE TABLE soundmaps (soundmap_id INTEGER PRIMARY KEY, soundmap_name TEXT, plugin_id TEXT, library_id INTEGER,
    channels INTEGER);
CREATE TABLE soundmap_sounds (sound_id INTEGER PRIMARY KEY, soundmap_id INTEGER NOT NULL
    REFERENCES soundmaps(soundmap_id), sound_uuid TEXT);
CREATE TABLE soundmap_instruments (soundmap_id INTEGER NOT NULL REFERENCES soundmaps(soundmap_id),
    instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id));
CREATE TABLE soundmap_maps (instrument_id INTEGER NOT NULL REFERENCES instruments(instrument_id),
    sound_id INTEGER NOT NULL REFERENCES soundmap_sounds(sound_id),
    soundmap_id INTEGER NOT NULL REFERENCES soundmaps(soundmap_id), sortorder INTEGER, isdefault INTEGER);
CREATE TABLE soundmap_groups (group_id INTEGER PRIMARY KEY, soundmap_id INTEGER NOT NULL
    REFERENCES soundmaps(soundmap_id), sortorder INTEGER);
CREATE TABLE soundmap_group_sounds (group_id INTEGER NOT NULL REFERENCES soundmap_groups(group_id),
    sound_id INTEGER NOT NULL REFERENCES soundmap_sounds(sound_id), sortorder INTEGER);
CREATE TABLE soundmap_priorities (soundmap_id INTEGER NOT NULL REFERENCES soundmaps(soundmap_id),
    instrument_id INTEGER REFERENCES instruments(instrument_id), priority INTEGER);
"""

# The lookups by instrument and by family that the program runs on every family of the tree at start-up.
INDEXES = """
CREATE INDEX families_instrument_by_family ON instrument_families_instrument (family_id, display_order);
CREATE INDEX families_instrument_by_instrument ON instrument_families_instrument (instrument_id);
CREATE INDEX filters_instruments_by_instrument ON instrument_filters_instruments (instrument_id);
CREATE INDEX names_by_instrument ON staff_or_group_names (instrument_id);
CREATE INDEX ranges_by_instrument ON instrument_ranges (instrument_id, expertise_level);
CREATE INDEX score_order_instruments_by_order ON score_order_instruments (score_order_id, score_order_index);
"""


def instrument_uuid(instrument):
    if instrument["kind"] == "generic":
        return GENERIC_UUID
    if instrument["kind"] == "newstaff":
        return NEW_STAFF_UUID
    return stable_uuid("instrument", instrument["name"])


def expand(members, family_ids, instruments):
    """Instrument ids of a member list: a family name stands for its direct members in table order."""
    ids = []
    for member in members:
        if member in family_ids:
            ids += [i for i, ins in enumerate(instruments, 1) if ins["family"] == member]
        else:
            matches = [i for i, ins in enumerate(instruments, 1) if ins["name"] == member]
            if not matches:
                sys.exit("unknown instrument or family %r" % member)
            ids += matches
    return ids


# The percussion note each single-sound percussion instrument of the catalogue plays, by the note type's name as
# users read it (its first member: "%g" and "%d" left out). The instruments of several sounds (the drum set) bring
# a layout of their own name instead.
PERCUSSION_NOTES = {
    "Snare Drum": "Snare Drum",
    "Bass Drum": "Bass Drum",
    "Cymbals": "Crash Cymbal",
    "Triangle": "Triangle",
}


def percussion_note_types():
    """The stored names of the percussion note types by the names users read (the first member's)."""
    names = {}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Percussion", "PercNoteTypes.txt")
    for raw in open(path, encoding="utf-8"):
        parts = raw.strip().split(",")
        if len(parts) > 2 and parts[0].isdigit():
            shown = parts[2].replace("%g", "", 1).replace("%d", "", 1)
            names.setdefault(shown, parts[2])
    return names


def percussion_note(instrument, note_types):
    """The stored name of the note type the instrument plays, which the program looks up as it stands."""
    if instrument["notation"] != "percussion" or instrument["name"] not in PERCUSSION_NOTES:
        return None
    shown = PERCUSSION_NOTES[instrument["name"]]
    if shown not in note_types:
        sys.exit("no percussion note type %r for %r" % (shown, instrument["name"]))
    return note_types[shown]


def write_sql(path, families, instruments, filters, orders, locales):
    note_types = percussion_note_types()
    out = [SCHEMA, "BEGIN;"]
    family_ids = {f["name"]: i for i, f in enumerate(families, 1)}
    for i, f in enumerate(families, 1):
        parent = family_ids.get(f["parent"]) if f["parent"] else None
        out.append("INSERT INTO instrument_families VALUES (%d, %s, %s, %d, %s, %s);" % (
            i, sql_text(stable_uuid("family", f["name"])), sql_text(f["name"]), f["order"],
            sql_text(parent), sql_text(f["attributes"])))
    display = {}
    for i, ins in enumerate(instruments, 1):
        clefs = ins["clefs"] + [None, None]
        notation = {"standard": "standard", "percussion": "percussion", "tab": "tab"}[ins["notation"]]
        out.append("INSERT INTO instruments VALUES (%d, %s, %s, %s, %s, NULL, %s, NULL, %s, %s, %s, %s, %d, %d, %s, "
                   "%s, %s, %s);" % (
                       i, sql_text(instrument_uuid(ins)), sql_text(ins["name"]), sql_text(ins["staff_style"]),
                       sql_text(ins["number_style"]), sql_text(notation), sql_text(clefs[0]), sql_text(clefs[1]),
                       sql_text(clefs[2]), sql_text(ins["transclef"]), ins["keysigs"], ins["transposition"],
                       sql_text(ins["name"] if notation == "tab" else None),
                       sql_text(percussion_note(ins, note_types)),
                       sql_text(ins["name"] if notation == "percussion" else None), sql_text(ins["attributes"])))
        out.append("INSERT INTO staff_or_group_names VALUES (%d, %s, %s);" % (
            i, sql_text(ins["full"]), sql_text(ins["abbr"])))
        # Three expertise levels: the whole range for the professional, narrower for the others.
        for level, narrow in ((1, 5), (2, 2), (3, 0)):
            low, high = ins["low"] + narrow, ins["high"] - narrow
            if low > high:
                low, high = ins["low"], ins["high"]
            out.append("INSERT INTO instrument_ranges VALUES (%d, %d, %d, %d);" % (i, level, low, high))
        if ins["family"]:
            if ins["family"] not in family_ids:
                sys.exit("unknown family %r" % ins["family"])
            display[ins["family"]] = display.get(ins["family"], 0) + 1
            out.append("INSERT INTO instrument_families_instrument VALUES (%d, %d, %d);" % (
                family_ids[ins["family"]], i, display[ins["family"]]))
    out.append("INSERT INTO instrument_filters VALUES (1, %s, %s);" % (
        sql_text(stable_uuid("filter", ALL_INSTRUMENTS_FILTER)), sql_text(ALL_INSTRUMENTS_FILTER)))
    for n, (name, members) in enumerate(filters, 2):
        out.append("INSERT INTO instrument_filters VALUES (%d, %s, %s);" % (
            n, sql_text(stable_uuid("filter", name)), sql_text(name)))
        for instrument_id in expand(members, family_ids, instruments):
            out.append("INSERT INTO instrument_filters_instruments VALUES (%d, %d);" % (n, instrument_id))
    for n, (name, members) in enumerate(orders, 1):
        out.append("INSERT INTO score_orders VALUES (%d, %s, %s);" % (
            n, sql_text(stable_uuid("score order", name)), sql_text(name)))
        for index, instrument_id in enumerate(expand(members, family_ids, instruments), 1):
            out.append("INSERT INTO score_order_instruments VALUES (%d, %d, %d);" % (n, instrument_id, index))
    for n, code in enumerate(locales, 1):
        out.append("INSERT INTO locales VALUES (%d, %s, %s);" % (n, sql_text(stable_uuid("locale", code)),
                                                                  sql_text(code)))
    out.append("COMMIT;")
    out.append(INDEXES)
    open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")


def write_soundmap(path, instruments, names):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Soundmap>", "  <Description>",
             "    <Name>General MIDI</Name>", "    <PluginID></PluginID>", "    <LibraryID>0</LibraryID>",
             "    <PlayerChannels>16</PlayerChannels>", "  </Description>"]
    for program in range(128):
        lines.append('  <Sound id="gm%d" uuid="%s"><Name>%s</Name><PatchMIDICommands>'
                     '<ProgramChange Number="%d"/></PatchMIDICommands></Sound>' % (
                         program + 1, stable_uuid("sound", "gm%d" % (program + 1)), escape(names[program]), program))
    lines.append('  <Sound id="%s" uuid="%s"><Name>Standard Drum Kit</Name><PatchMIDICommands>'
                 '<ProgramChange Number="0"/></PatchMIDICommands><PercMIDIMap>General MIDI</PercMIDIMap></Sound>' % (
                     KIT, stable_uuid("sound", KIT)))
    for group, name in enumerate(GM_GROUPS):
        refs = "".join('<Sound ref="gm%d"/>' % (group * 8 + k + 1) for k in range(8))
        lines.append("  <SoundGroup><Name>%s</Name><ShortName>%s</ShortName>%s</SoundGroup>" % (
            escape(name), escape(name.split()[0]), refs))
    for ins in instruments:
        ref = KIT if ins["program"] == KIT else "gm%d" % int(ins["program"])
        lines.append("  <MapSounds><ScvInstrument uuid=%s/><Sound ref=%s/></MapSounds>" % (
            quoteattr(instrument_uuid(ins)), quoteattr(ref)))
    lines.append("</Soundmap>")
    open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    families, instruments, filters, orders, locales = read_table(sys.argv[1])
    write_sql(sys.argv[3], families, instruments, filters, orders, locales)
    write_soundmap(sys.argv[4], instruments, gm_names(sys.argv[2]))


if __name__ == "__main__":
    main()
