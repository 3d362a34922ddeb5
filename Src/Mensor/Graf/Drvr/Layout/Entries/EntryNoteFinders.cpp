/*
 * Looks up, re-pitches and creates notes on two forms of an entry: stored records, whose notes are
 * first copied to a local array, and graph entries, whose notes are used in place. The searches of
 * stored records by MIDI key and by step share one loop that transposes a copy of each note before
 * testing it. Tablature notes take one path: a MIDI key is worked out from string and fret,
 * spelled in the key, and the string is saved as a detail record under the entry number and note
 * id. Entry number 0 means there are no detail records to read or write.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePitchSteps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <cstring>

namespace {

// A note's string on a tablature staff (one incident of the entry's string assignments).
struct StringAssignmentRecord {
    int16_t noteId = 0;
    int16_t string = 0;
    // Fills the record up to the 10 bytes asserted below: five 16-bit fields, 2 + 2 + 6.
    int16_t unused[3] = {};
};
static_assert(sizeof(StringAssignmentRecord) == 10);

// The present notes of a stored note entry; none for a rest.
int PresentNotes(const ENTRYREC& entry, NoteRec* notes) {
    if (!(entry.flags & EntryFlag::Note))
        return 0;
    int n = 0;
    // The count is held to 0..kMaxEntryNotes, so a negative one gives no notes and a large one
    // cannot overrun the caller's array, which must have kMaxEntryNotes slots. The first slot not
    // marked present ends the list; it has been copied by then but is not counted.
    for (; n < std::clamp<int>(entry.count, 0, kMaxEntryNotes); ++n) {
        std::memcpy(static_cast<void*>(&notes[n]), &entry.notes[n], sizeof notes[n]);
        if (!notes[n].IsPresent())
            break;
    }
    return n;
}

// The note moved by the interval: diatonic steps keep the note's alteration in the key; a chromatic interval moves
// the alteration too (the other way when going down).
NoteRec Transposed(const NoteRec& note, int16_t interval, bool chromatic, bool down = false) {
    if (interval == 0)
        return note;
    const int sign = down ? -1 : 1;
    // A chromatic interval packs two signed bytes: 0xFF02 gives 2 steps and an alteration of -1,
    // which takes C to E flat in C major; with down set both signs turn, to -2 and +1. A diatonic
    // interval is used whole, as a step count.
    int steps = sign * (chromatic ? static_cast<int8_t>(interval & 0xFF) : interval);
    int altered = sign * (chromatic ? static_cast<int8_t>((interval >> 8) & 0xFF) : 0);
    int alteration = 0;
    int displacement = note.DecodeToneCode(0, &alteration);
    NoteRec moved = note;
    moved.SetToneCode(displacement + steps, alteration + altered);
    return moved;
}

// The match sees the moved copy, while found receives the note as stored, untransposed. The first
// match in stored order wins, and found is left untouched when there is none.
template <class Match>
int FindTransposed(const ENTRYREC& entry, const KeySigInfo& key, int16_t interval, bool chromatic, NoteRec* found,
                   Match match) {
    NoteRec notes[kMaxEntryNotes];
    int n = PresentNotes(entry, notes);
    NotePitchContext context(&key, entry);
    for (int i = 0; i < n; ++i) {
        NoteRec moved = Transposed(notes[i], interval, chromatic);
        if (match(moved, context)) {
            if (found)
                *found = notes[i];
            return i;
        }
    }
    return -1;
}

constexpr int kHighestKey = 127;

// The note at the slot takes the MIDI key spelled in the key, keeping its id.
void SpellKeyInto(NoteRec& note, int midiKey, const KeySigInfo& key) {
    // The id is read before the spelling writes into the note and put back after it, since string
    // assignments are looked up by it.
    const int id = note.GetNoteID();
    NoteRec chromatic;
    chromatic.tcd = static_cast<int16_t>(midiKey);
    chromatic.flags = NoteFlag::Present;
    SpellChromatic(chromatic, key, &note);
    note.flags |= NoteFlag::Present;
    note.SetNoteID(id);
}

// Stores the string of the note with the entry (an entry not yet stored keeps none).
void StoreStringAssignment(TENTRY& entry, int noteId, int string) {
    if (entry.entnum == 0)
        return;
    StringAssignmentRecord assignment;
    assignment.noteId = static_cast<int16_t>(noteId);
    assignment.string = static_cast<int16_t>(string);
    // The flag goes up only after a successful save; FillNoteDetailCache looks up no details for a
    // source entry without it.
    if (SaveEntryDetailByValue(DetailTag::StringAssign, entry.entnum, assignment.noteId, &assignment) >= 0)
        entry.ef |= EntryFlag::NoteDetails;
}

// The note of a tablature staff: on the middle string, at the staff's low fret (the capo and the lowest fret
// together), spelled in the key; its string is stored with the entry.
void MakeTablatureNote(TENTRY& entry, const StaffSpec& spec, const KeySigInfo& key) {
    constexpr int kFirstNoteId = 1;
    const FretInst instrument(spec.fretInstID);
    // A staff of 6 lines gives string 4; an instrument with fewer strings gives its
    // highest-numbered one.
    const int string = std::min(spec.GetLineCount() / 2 + 1, instrument.GetStringCount());
    // The two bytes are added: 0x0203 gives 3 + 2 = 5 frets above the open string.
    const int fret = (spec.capoLowFret & 0xFF) + ((spec.capoLowFret >> 8) & 0xFF);
    entry.ReserveNotes(1);
    // The id must be in place before the spelling, which carries it over, and the string is stored
    // under the same id.
    entry.notes[0].SetNoteID(kFirstNoteId);
    SpellKeyInto(entry.notes[0], std::clamp(instrument.GetOpenKey(string) + fret, 0, kHighestKey), key);
    StoreStringAssignment(entry, kFirstNoteId, string);
}

} // namespace

// An entry that is not stored and a failed lookup both answer 0, on which ApplyTablatureLayout
// picks a string by pitch instead.
int LoadNoteString(int32_t entry, int noteId) {
    StringAssignmentRecord assignment;
    if (entry == 0 ||
        FindEntryDetailByValue(DetailTag::StringAssign, entry, static_cast<int16_t>(noteId), &assignment) < 0)
        return 0;
    return assignment.string;
}

// Neighbours of equal pitch still count as sorted, since only a note lower than the one before it
// breaks the order.
bool NotesSortedByPitch(const ENTRYREC& entry) {
    NoteRec notes[kMaxEntryNotes];
    const int n = PresentNotes(entry, notes);
    return std::is_sorted(notes, notes + n,
                          [](const NoteRec& a, const NoteRec& b) { return CompareNotePitch(a, b) < 0; });
}

int FindNoteIndexById(const ENTRYREC& entry, int id) {
    NoteRec notes[kMaxEntryNotes];
    int n = PresentNotes(entry, notes);
    for (int i = 0; i < n; ++i)
        if (notes[i].GetNoteID() == id)
            return i;
    return -1;
}

// The caller supplies the pitch context here, unlike the searches by MIDI key and step below,
// which build one from the entry. Found is written only on a match.
int FindNoteByToneCode(const ENTRYREC& entry, int16_t toneCode, const NotePitchContext& context, NoteRec* found) {
    NoteRec notes[kMaxEntryNotes];
    int n = PresentNotes(entry, notes);
    for (int i = 0; i < n; ++i)
        if (GetEffectiveToneCode(notes[i], context) == toneCode) {
            if (found)
                *found = notes[i];
            return i;
        }
    return -1;
}

int FindNoteByMidiKey(const ENTRYREC& entry, int key, const KeySigInfo& keyContext, int16_t interval, bool chromatic,
                      NoteRec* found) {
    return FindTransposed(entry, keyContext, interval, chromatic, found,
                          [&](const NoteRec& note, const NotePitchContext& context) {
                              return keyContext.NoteToMidi(note, context, 0, entry.number) == key;
                          });
}

int FindNoteByStep(const ENTRYREC& entry, int step, const KeySigInfo& keyContext, int16_t interval, bool chromatic,
                   NoteRec* found) {
    return FindTransposed(entry, keyContext, interval, chromatic, found,
                          [&](const NoteRec& note, const NotePitchContext& context) {
                              return GetToneCodeStep(note, context, nullptr) == step;
                          });
}

// Reads the graph entry's own notes as they stand, in the caller's context and with no
// transposition.
int EntryLayout::FindNoteByStep(const TENTRY& entry, int step, const NotePitchContext& context) {
    if (!entry.IsNote())
        return -1;
    for (int i = 0; i < entry.NoteCount(); ++i)
        if (GetToneCodeStep(entry.notes[i], context, nullptr) == step)
            return i;
    return -1;
}

// Turns an entry that is not a note into one with a single note; a note entry is left alone. The
// staff record at the given position decides the pitch: from string and fret on tablature,
// otherwise from the staff's reference step.
void EntryLayout::MakeNote(TENTRY& entry, int16_t staff, int16_t measure, int32_t position, const KeySigInfo* key) {
    if (entry.IsNote())
        return;
    while (entry.numNotes > 0) {
        // Notes go from the end. If a deletion leaves the count as it was, the loop gives up
        // rather than run for ever.
        int before = entry.numNotes;
        entry.DeleteNote(entry.numNotes - 1, true, true);
        if (entry.numNotes == before)
            break;
    }
    entry.ReserveNotes(0);
    entry.ef = (entry.ef | EntryFlag::Note) & ~EntryFlag::FloatingRest;
    StaffSpec spec(staff, MeasPoint{measure, position});
    if (spec.IsTablature()) {
        MakeTablatureNote(entry, spec, key ? *key : GetCMajorKeySigInfo());
        return;
    }
    // Percussion staves read their notes through the percussion map while the note is placed.
    bool mode = SetPercussionMapMode(spec.IsPercussion());
    // The note stands at the staff's reference step (where stems reverse) in the clef the staff shows.
    const int16_t clef = GetStaffClef(spec, staff, measure, 0, nullptr);
    // Taking off the clef's adjust turns the staff step into a distance from middle C, and the
    // key's tonal centre turns that into a displacement within the key. A reversal step of -4, an
    // adjust of -10 and a centre of 2 give 6, then 4.
    int fromMiddleC = spec.stemReversal - GetClefDef(clef).adjust;
    int displacement = fromMiddleC - (key ? key->GetTonalCentre() : 0);
    entry.ReserveNotes(1);
    entry.notes[0].SetToneCode(displacement, 0);
    // Hands back the value the first call returned, so this staff's mode does not outlast the
    // placing of the note. The tablature branch returns before the mode is touched.
    SetPercussionMapMode(mode);
}

int EntryLayout::FindNoteByTabString(const TENTRY& entry, int string) {
    if (!entry.IsNote() || entry.entnum == 0)
        return -1;
    const int count = CountEntryDetailIncis(DetailTag::StringAssign, entry.entnum);
    // The first record that loads and names the string decides the note; its id is then turned
    // into an index.
    for (int16_t inci = 0; inci < count; ++inci) {
        StringAssignmentRecord assignment;
        if (LoadEntryDetailInci(DetailTag::StringAssign, entry.entnum, inci, &assignment) &&
            assignment.string == string)
            return entry.FindNoteIndexById(assignment.noteId);
    }
    return -1;
}

// The returned pointer goes into the entry's own live or stored list, so it must not be kept
// across a change to those notes. The index is set to -1 first, so that each failing path reports
// it.
const NoteRec* EntryLayout::FindNoteByNoteCode(const TENTRY& entry, uint16_t noteType, TENTRY::NoteCopy copy,
                                               int* index) {
    if (index)
        *index = -1;
    if (!entry.IsNote() || entry.entnum == 0)
        return nullptr;
    const NoteRec* list = copy == TENTRY::NoteCopy::Stored ? entry.storedNotes : entry.notes;
    for (int i = 0; i < kMaxEntryNotes && list[i].IsPresent(); ++i) {
        NoteCodeRec code;
        if (code.LoadForNote(entry.entnum, static_cast<int16_t>(list[i].GetNoteID())) >= 0 &&
            code.noteType == noteType) {
            if (index)
                *index = i;
            return &list[i];
        }
    }
    return nullptr;
}

void EntryLayout::FillNoteDetailCache(TENTRY& entry, int32_t number, const TENTRY& source) {
    // Without an entry number there is nothing to look up, so the source's cache is taken over; if
    // the source has none, the entry keeps what it has.
    if (number == 0) {
        if (source.noteDetails.Get())
            entry.noteDetails = source.noteDetails;
        return;
    }
    NoteDetailCache* cache = entry.noteDetails.Ensure(kMaxEntryNotes);
    if (!cache)
        return;
    // Cleared before the flag test, so an entry without details ends with blank slots rather than
    // those of an earlier fill.
    for (int i = 0; i < entry.noteDetails.Count(); ++i)
        cache[i] = NoteDetailCache{};
    if (!(source.ef & EntryFlag::NoteDetails))
        return;
    // The alteration is copied byte for byte below, which needs both types to have the same size.
    static_assert(sizeof(NOTEALTER) == sizeof(NoteAlteration));
    // Slots follow the order of the source's notes, while the records are found by number and note
    // id. A detail that is not found leaves its field cleared.
    for (int i = 0; i < kMaxEntryNotes && source.notes[i].IsPresent(); ++i) {
        const int16_t id = static_cast<int16_t>(source.notes[i].GetNoteID());
        NoteCodeRec code;
        if (code.LoadForNote(number, id) >= 0) {
            cache[i].hasNoteCode = 1;
            cache[i].noteCode = static_cast<int16_t>(code.noteType);
        }
        StringAssignmentRecord assignment;
        if (FindEntryDetailByValue(DetailTag::StringAssign, number, id, &assignment) >= 0)
            cache[i].second = assignment.string;
        NOTEALTER alteration;
        if (FindNoteAlteration(alteration, number, id) >= 0)
            std::memcpy(static_cast<void*>(&cache[i].alteration), &alteration, sizeof alteration);
    }
}

// Both ends of the range count: an entry whose elldur equals from or to is moved. The answer is
// true for a non-zero chromatic interval, even if no note lay in the range.
bool GrafLayout::TransposeRange(TGRAF& graph, int32_t from, int32_t to, int16_t interval, bool chromatic, bool down,
                                const KeySigInfo* key) {
    if (interval == 0)
        return false;
    const KeySigInfo& spelling = key ? *key : GetCMajorKeySigInfo();
    const int sign = down ? -1 : 1;
    // The signed steps serve the chromatic branch; the diatonic one hands over the plain interval
    // and lets Transposed apply down, so the sign is not turned twice.
    const int steps = sign * static_cast<int8_t>(interval & 0xFF);
    const int altered = sign * static_cast<int8_t>((interval >> 8) & 0xFF);
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        TENTRY& entry = graph.entries[i];
        if (!entry.IsNote() || entry.elldur < from || entry.elldur > to)
            continue;
        NotePitchContext context;
        context.InitFromEntry(&spelling, entry);
        for (int n = 0; n < entry.NoteCount(); ++n) {
            if (chromatic)
                TransposeNote(entry.notes[n], steps, altered, spelling, context);
            else
                entry.notes[n] = Transposed(entry.notes[n], interval, false, down);
        }
    }
    return chromatic;
}

// The checks all come before the first write, so a false answer leaves the note and its string
// record unchanged.
bool EntryLayout::SetNoteFromTab(TENTRY& entry, int index, const TablatureContext& context, bool addValueTens) {
    constexpr int kValueFrets = 10;
    const TablaturePosition* positions = entry.tablaturePositions.Get();
    if (!entry.IsNote() || index < 0 || index >= entry.NoteCount() || !positions ||
        index >= entry.tablaturePositions.Count())
        return false;
    const TablaturePosition& position = positions[index];
    const FretInst instrument(context.fretInstrument);
    const int open = instrument.GetOpenKey(position.string);
    if (open < 0)
        return false;
    // With open key 40, fret 3, capo 2, offset 0 and value 1 the sum is 3 + 2 + 10 = 15 frets, key
    // 55; without addValueTens it is 5 frets, key 45.
    int fret = position.fret + context.capo + context.offset;
    if (addValueTens)
        fret += kValueFrets * position.value;
    const int midiKey = open + fret;
    // A key outside the MIDI range is refused here, whereas MakeTablatureNote clamps it.
    if (midiKey < 0 || midiKey > kHighestKey)
        return false;
    SpellKeyInto(entry.notes[index], midiKey, context.key ? *context.key : GetCMajorKeySigInfo());
    StoreStringAssignment(entry, entry.notes[index].GetNoteID(), position.string);
    return true;
}
