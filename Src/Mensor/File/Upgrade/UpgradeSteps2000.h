#pragma once
// Upgrades of the layouts of 2000 to 2002 that the driver runs itself: the marker record's flag word and the staff
// records' repeat-dot bit (2000), the chords of the older chord records (2000), the staff groups saved again (2000),
// the default clef metatools (2001) and the slur option that follows the entries' slurs (2002).

#include <cstdint>

// Others TagCS cmper 1 goes; its word 5 (without bits 0x3000) becomes word 1 of option record 15. Every staff record
// gets the upper repeat-dot bit of its flag word copied into the lower one. A staff record keeps its length: the
// records of the oldest layout are widened by a later step, which takes only records of that length.
void MoveOldFlagWords2000();
// Every chord of the older chord records (Details OldChord, one incident a chord, keyed by the entry) becomes a chord
// of the entry's chord records (Details EntryChord, two incidents a chord) under the same key, appended after the
// chords the entry has; the fields the older chord lacked are 0. Then every older chord record goes.
void ConvertOldChordsToAssignments();
// Every staff-group record that holds its 40 bytes is saved again as a group is saved: its last 32-bit word 0.
void ResaveStaffGroups();
// Clef metatools: keys '1' to '9' hold clefs 0 to 8, keys 'A' to 'G' clefs 9 to 15.
void WriteDefaultClefMetatools();
// Whether the smart shape is a slur of a known type (the kind the slur option of 2002 follows).
bool IsTypedSlurShape(int16_t shapeId);
// Word 5 of option record 65 and word 3 of option record 67 become 0 when a shape that an entry names is a typed
// slur, else 1; each record only where it exists.
void SetSmartShapeOption();
