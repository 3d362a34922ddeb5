/*
 * Keeps one percussion map loaded as the current map and answers questions about it: where a note
 * type stands, which type stands at a position, which notehead it takes and which type comes next.
 * Selecting a staff sets the percussion mode and, for a percussion staff, loads its map unless the
 * same one is already held; the lookups then read that shared state, so selection must come first.
 * Two hooks installed at start-up let the pitch code use the map. The remaining functions spell
 * MIDI keys as tone codes, move a percussion note between types, and reorder notes that share a
 * step.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

// The loaded map. mapId, cmper, tag and document together form the key that tells whether entries
// can be reused; staff is not part of it. The entries run from the highest staff position to the
// lowest, and the stepping and band lookups depend on that order.
struct CurrentPercussionMap {
    int16_t staff = -1;
    int16_t mapId = 0;
    int16_t cmper = -2;
    int16_t tag = 0;
    int16_t document = -1;
    SCVLIST<PercussionNoteInfo> entries;
};

// Built on the first call, so start-up code in any file can use it whatever the order of static
// initialisation.
CurrentPercussionMap& CurrentPercMap() {
    static CurrentPercussionMap current;
    return current;
}

constexpr uint8_t kHighestMidiKey = 127;

// Documents before this layout keep the older staff record.
constexpr uint32_t kPercCurrentStaffSpecVersion = 0x0F000217;

// The key has to go together with the entries: if it stayed, the next load of the same map would
// count as a hit and leave the list empty.
const GlobalReset percussionMapModeReset([] {
    PercussionMapState::on = false;
    CurrentPercMap().staff = -1;
    CurrentPercMap().entries.SetSize(0);
    InvalidateCurrentPercussionMap();
});

// A note's position in percussion-map mode: where the current map places its note code's type.
bool MappedNotePosition(int32_t entry, int noteId, int& displacement) {
    // False leaves displacement untouched.
    if (!PercussionMapState::on || entry == 0)
        return false;
    const NoteCodeRec code(entry, int16_t(noteId));
    int16_t position = 0;
    if (code.noteType == 0 || !GetPercussionNotePosition(code.noteType, position))
        return false;
    displacement = position;
    return true;
}

// A percussion note is stored as the pitch of the key that plays its note type through the playback route of the
// current layer; without one, at the position the current map gives the cached type.
void PackPercussionPosition(int& displacement, int& alteration, uint16_t* cachedType) {
    // A null pointer or a stored 0 both mean that no type is known yet; the type is then taken
    // from the position and written back if there is a pointer.
    const bool cached = cachedType && *cachedType != 0;
    const uint16_t type = cached ? *cachedType : GetPercussionNoteTypeAtPosition(int16_t(displacement));
    if (cachedType && !cached)
        *cachedType = type;
    const int16_t staff = GetCurrentPercussionStaff(), layer = GetCurrentLayer();
    constexpr int16_t kFirstMeasure = 1;
    // Without a selected percussion staff there is no route to ask for, and -1 leads to NoKey
    // below.
    const int16_t route =
        staff > 0 ? Subsystem<PlaybackServices>().GetLayerOutputRouteNumber(staff, kFirstMeasure, layer) : int16_t{-1};
    const uint8_t key = route >= 0 && type != 0 ? GetKeyForInputType(route, staff, layer, type) : PercNoteType::NoKey;
    // NoKey is 255, so this one test sorts out both a missing key and one above the MIDI range.
    if (key <= kHighestMidiKey) {
        displacement = MidiKeyToCMajorToneCode(key, &alteration);
        return;
    }
    int16_t position = 0;
    // An uncached type was found from displacement itself, so only a cached type needs its
    // position looked up.
    if (cached && GetPercussionNotePosition(type, position)) {
        displacement = position;
        alteration = 0;
    }
}

// The variable exists only so that its initialisation installs the hooks; the comma expression
// supplies its value.
const bool hooksSet = (SetPercussionPitchHooks({MappedNotePosition, PackPercussionPosition}), true);

} // namespace

// For a staff that is not percussion only the staff number is cleared. Key and entries stay, so
// going back to the same map needs no reload.
void SelectPercussionMap(const StaffSpec& spec) {
    if (SelectPercussionMapFromFlags(spec))
        LoadCurrentPercussionMap(spec);
    else
        CurrentPercMap().staff = -1;
}

void SelectPercussionMapForStaff(int16_t staff, int16_t measure, int32_t position) {
    SelectPercussionMap(StaffSpec(staff, MeasPoint{measure, position}));
}

// Sets the mode alone; the current map and staff remain as they were.
bool SelectPercussionMapFromFlags(const StaffSpec& spec) {
    SetPercussionMapMode(spec.IsPercussion());
    return spec.IsPercussion();
}

// Reads the staff without touching the mode or the current map, so it can be asked in the middle
// of other work.
bool IsPercussionStaffAt(int16_t staff, int16_t measure, int32_t position) {
    StaffSpec spec;
    const uint32_t version =
        GetDataVersion() < kPercCurrentStaffSpecVersion ? GetDataVersion() : kStaffSpecRecordVersion;
    spec.Load(staff, measure, position, version);
    return spec.IsPercussion();
}

void LoadCurrentPercussionMap(const StaffSpec& spec) {
    CurrentPercussionMap& current = CurrentPercMap();
    // Set before the key test, because a hit returns early and the staff may still be a different
    // one.
    current.staff = spec.staffID;
    const int16_t mapId = LoadDrumStaffRecOf(spec.drumStaff).mapId;
    // Entries edited under an unchanged key are not noticed here; InvalidateCurrentPercussionMap
    // must be called for them to be read again.
    if (SetCurrentPercussionMapKey(mapId, spec.drumStaff.cmper, spec.drumStaff.tag, GetCurrentDocumentNumber()))
        return;
    current.entries.SetSize(0);
    PercussionNoteInfo entry;
    for (int k = 0; LoadPercussionEntry(mapId, k, entry); ++k) {
        int at = 0;
        // Passing over equal positions keeps their stored order: positions 3, 5, 3 become 5, 3, 3,
        // with the first stored 3 ahead of the other.
        while (at < current.entries.GetSize() && current.entries[at].staffPosition >= entry.staffPosition)
            ++at;
        current.entries.InsertAt(at, 1, &entry);
    }
}

// Only the key is dropped. The old entries can still be read until the next load replaces them.
void InvalidateCurrentPercussionMap() {
    SetCurrentPercussionMapKey(0, -2, 0, -1);
}

// True when the key was already current. On false the new key is stored at once, so the caller has
// to load the matching entries.
bool SetCurrentPercussionMapKey(int16_t mapId, int16_t cmper, int16_t tag, int16_t document) {
    CurrentPercussionMap& c = CurrentPercMap();
    if (c.mapId == mapId && c.cmper == cmper && c.tag == tag && c.document == document)
        return true;
    c.mapId = mapId;
    c.cmper = cmper;
    c.tag = tag;
    c.document = document;
    return false;
}

int16_t GetCurrentPercussionMapId() {
    return CurrentPercMap().mapId;
}

int16_t GetCurrentPercussionStaff() {
    return CurrentPercMap().staff;
}

int GetCurrentPercussionEntryCount() {
    return CurrentPercMap().entries.GetSize();
}

// When the type is missing, index is left at the entry count, which is not a valid index.
bool FindCurrentPercEntryIndex(uint16_t noteType, int& index) {
    const SCVLIST<PercussionNoteInfo>& entries = CurrentPercMap().entries;
    for (index = 0; index < entries.GetSize(); ++index)
        if (entries[index].noteType == noteType)
            return true;
    return false;
}

bool GetCurrentPercEntry(int index, PercussionNoteInfo& out) {
    if (index < 0 || index >= CurrentPercMap().entries.GetSize())
        return false;
    out = CurrentPercMap().entries[index];
    return true;
}

bool GetPercussionNotePosition(uint16_t noteType, int16_t& position) {
    int index = 0;
    if (!FindCurrentPercEntryIndex(noteType, index))
        return false;
    position = CurrentPercMap().entries[index].staffPosition;
    return true;
}

// Where several types share a position, the one stored first in the map wins; 0 means none.
uint16_t GetPercussionNoteTypeAtPosition(int16_t position) {
    const SCVLIST<PercussionNoteInfo>& entries = CurrentPercMap().entries;
    for (int i = 0; i < entries.GetSize(); ++i)
        if (entries[i].staffPosition == position)
            return entries[i].noteType;
    return 0;
}

uint32_t GetPercNotehead(uint16_t noteType, int32_t duration) {
    // Each limit belongs to the longer kind: a dotted half lies between HALF and WHOLE and gives
    // 1, a whole note gives 2.
    const int kind = duration < HALF ? 0 : duration < WHOLE ? 1 : duration < DWHOLE ? 2 : 3;
    int index = 0;
    if (FindCurrentPercEntryIndex(noteType, index))
        return CurrentPercMap().entries[index].noteheads[kind];
    constexpr MusicCharacterIndex kDefaults[] = {symQuartHead, symHalfHead, symWholeHead, symDwholeHead};
    return static_cast<uint32_t>(GetMusicCharacters()[kDefaults[kind]]);
}

// Mode 0 takes the first type at the position. Mode 1 searches from noteType towards the start of
// the list, other modes towards its end; 0 means nothing was found.
uint16_t StepPercNoteTypeAtPosition(int16_t position, uint16_t noteType, int mode, bool wrap) {
    if (mode == 0)
        return GetPercussionNoteTypeAtPosition(position);
    const SCVLIST<PercussionNoteInfo>& entries = CurrentPercMap().entries;
    const int count = entries.GetSize();
    int at = 0;
    if (!FindCurrentPercEntryIndex(noteType, at))
        return 0;
    const int step = mode == 1 ? -1 : 1;
    // With wrap, the last of the count steps lands on the starting entry again, so a type alone at
    // its position finds itself.
    for (int n = 0; n < count; ++n) {
        at += step;
        if (at < 0 || at >= count) {
            if (!wrap)
                return 0;
            at = at < 0 ? count - 1 : 0;
        }
        if (entries[at].staffPosition == position)
            return entries[at].noteType;
    }
    return 0;
}

// With positions 7, 4 and 1, going up from 4 gives 7. Going up from 7 finds nothing higher and
// gives 1 with wrap, 7 without. Direction 0 counts as up.
int16_t FindNearestPercPosition(int16_t position, int16_t direction, bool wrap) {
    const SCVLIST<PercussionNoteInfo>& entries = CurrentPercMap().entries;
    int16_t lowest = 0x7FFF, highest = -32768;
    bool found = false;
    int16_t nearest = 0;
    for (int i = 0; i < entries.GetSize(); ++i) {
        const int16_t p = entries[i].staffPosition;
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
        if (direction < 0 && p < position && (!found || p > nearest)) {
            nearest = p;
            found = true;
            // No position can be nearer than the adjacent one. Stopping early leaves lowest and
            // highest incomplete, but they are used only when nothing was found.
            if (p == position - 1)
                break;
        } else if (direction >= 0 && p > position && (!found || p < nearest)) {
            nearest = p;
            found = true;
            if (p == position + 1)
                break;
        }
    }
    if (found)
        return nearest;
    // Without entries lowest and highest still hold their starting limits, which must not be
    // returned as positions.
    if (entries.GetSize() == 0)
        return position;
    if (direction < 0)
        return wrap ? highest : position < lowest ? lowest : position;
    return wrap ? lowest : position >= highest ? highest : position;
}

// Without entries lowest comes back greater than highest.
void GetPercPositionRange(int16_t& lowest, int16_t& highest) {
    lowest = 0x7FFF;
    highest = -32768;
    const SCVLIST<PercussionNoteInfo>& entries = CurrentPercMap().entries;
    for (int i = 0; i < entries.GetSize(); ++i) {
        lowest = std::min(lowest, entries[i].staffPosition);
        highest = std::max(highest, entries[i].staffPosition);
    }
}

uint16_t GetPercNoteTypeInBand(int32_t value, int32_t start, int32_t end) {
    const int count = CurrentPercMap().entries.GetSize();
    if (count == 0)
        return 0;
    // A range narrower than the entries gives bands of one unit, never of none.
    const int64_t band = std::max<int64_t>((int64_t(end) - start) / count, 1);
    // For 0 to 100 and four entries a band is 25 wide: 60 gives index 2, while 100 gives 4 and is
    // held at 3. The clamp also puts the remainder of an uneven division into the last band.
    const int64_t index = std::clamp<int64_t>((int64_t(value) - start) / band, 0, count - 1);
    return CurrentPercMap().entries[int(index)].noteType;
}

namespace {

// One note in a scratch frame, spelled in the key as the transcription spells a played key, with the mode off.
int16_t SpellMidiKey(int key, const KeySigInfo& keyInfo) {
    const bool mode = SetPercussionMapMode(false);
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.dura = QUARTER;
    entry.actdur = QUARTER;
    entry.numNotes = 1;
    // The tone code field carries the MIDI key into the spelling call, which replaces it in the
    // frame's copy. Keys out of range are held at the ends, so 120 raised by 12 becomes 127.
    entry.notes[0].tcd = static_cast<int16_t>(std::clamp<int>(key, 0, kHighestMidiKey));
    entry.notes[0].flags = NoteFlag::Present;
    TGRAF scratch;
    scratch.AppendEntryCopy(entry);
    GrafLayout::AssignPitchesFromMidiKeys(scratch, keyInfo);
    SetPercussionMapMode(mode);
    return scratch.GetEntry(0)->notes[0].tcd;
}

} // namespace

int MidiKeyToCMajorToneCode(int key, int* alteration) {
    NoteRec note;
    note.tcd = SpellMidiKey(key, GetCMajorKeySigInfo());
    // SpellMidiKey has already put the mode back, so it is switched off again while the step is
    // read, and then restored.
    const bool mode = SetPercussionMapMode(false);
    int spelled = 0;
    const int displacement = GetToneCodeStep(note, NotePitchContext(), &spelled);
    SetPercussionMapMode(mode);
    if (alteration)
        *alteration = spelled;
    return displacement;
}

void SetNoteFromMidiKey(int key, NoteRec& note, const KeySigInfo* keyInfo) {
    note.tcd = SpellMidiKey(key, keyInfo ? *keyInfo : GetCMajorKeySigInfo());
}

void TransposeNoteByMidiKeys(int semitones, NoteRec& note, const KeySigInfo& key, const NotePitchContext& context,
                             int32_t entry) {
    // A shift of 0 must not go through the key number, as that would lose the note's own spelling.
    if (semitones != 0)
        note.tcd = SpellMidiKey(key.NoteToMidi(note, context, 0, entry) + semitones, key);
}

namespace {

// The inverted position counts from the top line of the five-line staff (step 10) in C major, whose tonic step and
// key-format offset are both 0.
constexpr int16_t kInvertedPositionBase = 10;
constexpr int kEntryNoteSlots = 12;

} // namespace

// Repeating a direction walks on through the types that share a position before leaving it;
// turning back walks them in reverse. last holds the direction of the latest change of position
// and tells the two cases apart.
bool MovePercussionNote(int direction, bool wrap, int16_t& position, bool inverted, uint16_t& noteType, int& last) {
    if (GetCurrentPercussionEntryCount() == 0) {
        noteType = 0;
        return false;
    }
    const int16_t start = position;
    const int16_t p = inverted ? int16_t(kInvertedPositionBase - position) : position;
    if (direction == 0) {
        int16_t at = 0;
        // A type that already stands at the position is kept, even if another type comes first
        // there.
        if (noteType == 0 || !GetPercussionNotePosition(noteType, at) || at != p)
            noteType = StepPercNoteTypeAtPosition(p, noteType, 0);
    } else {
        constexpr int kBackward = 1, kForward = 2;
        const int mode = direction < 0 ? (last <= 0 ? kForward : kBackward) : (last >= 0 ? kForward : kBackward);
        // Wrapping is refused here whatever the caller asked, so that running out of types gives 0
        // and the search for another position takes over.
        noteType = StepPercNoteTypeAtPosition(p, noteType, mode, false);
    }
    if (noteType == 0) {
        const int16_t nearest = FindNearestPercPosition(p, int16_t(direction), wrap);
        noteType = GetPercussionNoteTypeAtPosition(nearest);
        position = int16_t(position + p - nearest);
    }
    if (position != start)
        last = direction;
    return true;
}

// Only the first note at the step and its direct neighbour are compared, so notes of equal step
// must be adjacent. index is set only on success.
bool FindUnisonPairAtStep(int16_t step, const TENTRY& entry, int& index) {
    const int count = entry.NoteCount();
    for (int i = 0; i < count; ++i) {
        if (GetToneCodeStep(entry.notes[i]) != step)
            continue;
        if (i + 1 < count && GetToneCodeStep(entry.notes[i + 1]) == step) {
            index = i;
            return true;
        }
        return false;
    }
    return false;
}

void ReorderUnisonPair(int16_t step, TENTRY& entry) {
    int index = 0;
    if (!FindUnisonPairAtStep(step, entry, index))
        return;
    // A copy is needed, since the note is about to be deleted from the entry.
    const NoteRec moved = entry.notes[index];
    entry.DeleteNote(index, false, false);
    // Counted after the deletion, so this is the index of the slot behind the remaining notes: of
    // three notes two remain, and the moved one goes to index 2.
    const int count = entry.NoteCount();
    if (count < kEntryNoteSlots) {
        entry.ReserveNotes(count + 1);
        entry.notes[count] = moved;
    }
    EntryLayout::SortNotesAndMarkSteps(entry, &GetCMajorKeySigInfo(), false);
}
