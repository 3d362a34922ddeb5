#pragma once
// The upkeep of a document's percussion maps as the library files, the clipboard, the layout dialogs, the plug-in
// interface, the instrument set-up and the document upgrade ask for it: maps found by name or by their notes,
// duplicated, swapped, renumbered without gaps, merged when their notes are the same, purged when empty; the staves'
// references shifted and normalised; the maps' MIDI links; and the layout an instrument of percussion notation
// brings to a staff.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

// String 7510, a blank and the id.
void GetDefaultPercussionMapName(int16_t id, ScvUString& out);
// The lowest id of exactly that name (incident 0 of each name record is read); false when none.
bool FindPercussionMapByName(const ScvUString& name, int16_t& id);
// The lowest id whose entries equal the map's; 0 when none.
int16_t FindEqualPercussionMap(const PercussionMap& map);
// A copy under a new id, with a MIDI link of its own; the staves keep their references. The new id.
int16_t DuplicatePercussionMap(int16_t id);

// The link of a map to a percussion MIDI map (the reference number; 0 = the default map).
bool LoadPercussionMapMidiLink(int16_t id, int16_t& reference);
bool SavePercussionMapMidiLink(int16_t id, int16_t reference);
bool PercussionMapMidiLinkExists(int16_t id);
// The link and the reference record it names.
void DeletePercussionMapMidiLink(int16_t id);

// The contents and links of the two ids exchanged, and the staves' references with them.
void SwapPercussionMaps(int16_t a, int16_t b);
// The maps numbered 1, 2, 3, ... in their order.
void CompactPercussionMapIds();
// Every map from the first id on whose entries equal those of a lower map is replaced by it in the staves' records
// and deleted (two maps without entries are equal, names never count); the ids compacted afterwards.
void MergeIdenticalPercussionMaps(int16_t first);
// Maps without entries are deleted with their links.
void PurgeEmptyPercussionMaps();

bool PercussionEntryExists(int16_t id, int index);
bool DeletePercussionEntry(int16_t id, int index);

bool DrumStaffRecExists(bool style, int16_t cmper);
bool DeleteDrumStaffRec(bool style, int16_t cmper);
// One undoable edit (string 5903).
bool SetDrumStaffMapId(bool style, int16_t cmper, int16_t id);
// The next record above cmper; false at the end.
bool GetNextDrumStaffRec(bool style, int16_t& cmper);
// The staves' references from that id on (compared unsigned) moved by delta; whether any changed.
bool ShiftDrumStaffMapRefs(int16_t from, int16_t delta);
// Every drum-staff record one incident that keeps only its map id.
void NormalizeDrumStaffRecs();

// The 8-bit names of older documents (system code page) rewritten as UTF-16.
void ConvertPercussionMapNamesToUnicode();

// A layout's name as the instrument set-up gives it, a double quote at its start (and then at its end) dropped.
ScvUString UnquotedPercussionLayoutName(const ScvUString& name);
// The layout an instrument of percussion notation brings to a staff (or staff style): the map of the layout's name
// (quotes around it dropped), else a one-note map of the note type of that name (found or made, named after the
// instrument), else the instrument's name added to the message list.
void AssignPercussionLayout(int16_t cmper, bool style, const ScvUString& layoutName, const ScvUString& noteName,
                            const ScvUString& instrumentName, ScvUString* messageList);
// The list of instruments whose layout was not set: five names at most, then "..."; without a list (or for an empty
// name) the message 8556 at once.
void AppendToNameList(ScvUString* list, const ScvUString& name);

// While one lives, the instruments whose staves got no percussion layout are gathered in its list (the innermost
// one's), which its owner shows once, rather than each being announced as its staff is set up.
class UnsetPercussionLayouts {
public:
    UnsetPercussionLayouts();
    ~UnsetPercussionLayouts();
    UnsetPercussionLayouts(const UnsetPercussionLayouts&) = delete;
    UnsetPercussionLayouts& operator=(const UnsetPercussionLayouts&) = delete;
    const ScvUString& Names() const { return names_; }
    // The list of the innermost one living; null when none lives.
    static ScvUString* Current();

private:
    ScvUString names_;
    UnsetPercussionLayouts* outer_;
};
