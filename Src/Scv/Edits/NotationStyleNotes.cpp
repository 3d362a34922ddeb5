/*
 * Carries notes between pitched, percussion and tablature staves in separate passes over a region.
 * RecordNotePitches stores each note's key, pitch code and kind as entry details; once the notes
 * stand on their new staves, ChangeNotesForNotationStyles reads those records and rewrites pitches
 * or note codes; ClearNotePitches then removes the records. The passes share the percussion map
 * mode, which they save when a staff-measure begins and restore when it ends. GetPercussionNotes
 * is independent of the records and only collects what percussion staves hold now.
 */
#include "Scv/Edits/NotationStyleNotes.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionFrame.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TabFingering.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>

namespace {

// The scratch detail that holds the pitches of notes on their way to another notation style: never saved with the
// document.
constexpr int16_t kNotePitchTag = DetailTag::RenumberScratch;
// The document's default percussion MIDI map.
constexpr int kDefaultPercMapReference = 0;
constexpr uint8_t kNoMidiKey = 255;
// A note rewritten from percussion to pitch is shown anew.
constexpr uint16_t kDisplayShowAgain = 0x0004;
constexpr uint16_t kDisplayKept = 0x0080;

// Looks a record up by note id rather than by position in the entry. False means the note was
// never recorded, and the conversion then leaves it as it is.
bool LoadNotePitch(int32_t entry, int16_t noteId, NotePitchRecord& out) {
    const int count = CountEntryDetailIncis(kNotePitchTag, entry);
    for (int16_t inci = 0; inci < count; ++inci)
        if (LoadEntryDetailInci(kNotePitchTag, entry, inci, &out) && out.noteId == noteId)
            return true;
    return false;
}

// The clamp keeps loops inside the entry's note array whatever count is stored.
int NoteCount(const TENTRY& entry) {
    return std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
}

// Decides whether the entry's note-detail flag has to stay after a note code was deleted. One
// incident under one listed tag is enough; kNoTag ends a list that does not fill its array.
bool HasNoteDetailLeft(int32_t entry) {
    for (int16_t tag : EntryDetailKinds[kKindNoteDetails].tags) {
        if (tag == kNoTag)
            break;
        if (EntryDetailInciExists(tag, entry, 0))
            return true;
    }
    return false;
}

// Reads the staff at the walker's measure and makes its percussion map current; the map mode before.
bool LoadStaffAt(int16_t staff, int16_t measure, KeySigInfo& key, StaffSpec& spec) {
    key.LoadForMeasure(staff, measure);
    // Read before the map is selected, so that the end of the staff-measure can put back the mode
    // that was in force.
    const bool saved = GetPercussionMapMode();
    spec.Load(staff, measure, 0, kStaffSpecRecordVersion);
    if (spec.IsPercussion())
        SelectPercussionMap(spec);
    return saved;
}

class RecordNotePitchesIterator : public IterateEntries {
public:
    explicit RecordNotePitchesIterator(SCVREGION* region) : IterateEntries(region, nullptr) {}
    void BeginStaffMeasure() override { savedMapMode = LoadStaffAt(staff, measure, key, spec); }
    void EndStaffMeasure() override { SetPercussionMapMode(savedMapMode); }
    void ProcessEntry() override {
        if (!entry->IsNote() || entry->entnum == 0)
            return;
        // Old records go first; otherwise a second run would append duplicates, and the lookup,
        // which takes the first match, would return the stale pitch.
        DeleteAllEntryDetails(kNotePitchTag, entry->entnum);
        for (int n = 0; n < NoteCount(*entry); ++n) {
            NotePitchRecord record;
            record.noteId = static_cast<int16_t>(entry->notes[n].GetNoteID());
            record.midiKey = static_cast<int16_t>(MidiKeyOfNote(*entry, n, key, spec.IsPercussion()));
            record.pitchCode = entry->notes[n].tcd;
            record.kind = spec.IsPercussion() ? kPercussionNoteKind : 0;
            AppendEntryDetailInci(kNotePitchTag, entry->entnum, &record);
        }
    }

private:
    bool savedMapMode = false;
    KeySigInfo key;
    StaffSpec spec;
};

class ClearNotePitchesIterator : public IterateEntries {
public:
    explicit ClearNotePitchesIterator(SCVREGION* region) : IterateEntries(region, nullptr) {}
    void ProcessEntry() override {
        if (entry->entnum != 0)
            DeleteAllEntryDetails(kNotePitchTag, entry->entnum);
    }
};

} // namespace

// A percussion note without a note type, or whose type has no key in the default map (255), falls
// through and is measured by its written pitch like any other note.
int MidiKeyOfNote(const TENTRY& entry, int n, const KeySigInfo& key, bool percussion) {
    if (percussion) {
        const uint16_t type = NoteCodeRec(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())).noteType;
        const uint8_t midi = type != 0 ? GetKeyOfTypeForRef(kDefaultPercMapReference, type) : kNoMidiKey;
        if (midi != kNoMidiKey)
            return midi;
    }
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    return key.NoteToMidi(entry.notes[n], context, 0, entry.entnum);
}

bool SaveNotePitch(int32_t entry, const NotePitchRecord& record) {
    return AppendEntryDetailInci(kNotePitchTag, entry, &record) >= 0;
}

void RecordNotePitches(SCVREGION* region) {
    RecordNotePitchesIterator(region).Run();
}

void ClearNotePitches(SCVREGION* region) {
    ClearNotePitchesIterator(region).Run();
}

void ChangeNotesForNotationStyles(SCVREGION* region, int32_t mode, int32_t option) {
    ChangeNotesForNotationStylesIterator(region, mode, option).Run();
}

void GetPercussionNotes(SCVREGION* region, PitchStepSet& notes) {
    GetPercussionNotesIterator(region, nullptr, &notes).Run();
}

void ChangeNotesForNotationStylesIterator::BeginStaffMeasure() {
    savedMapMode = LoadStaffAt(staff, measure, key, spec);
    // Without this, a region using just layer 0 would have its frame evaluated in the first
    // measure alone, since Begin(0) would find layer 0 still remembered in the next.
    evaluation.Clear();
}

void ChangeNotesForNotationStylesIterator::EndStaffMeasure() {
    SetPercussionMapMode(savedMapMode);
}

void ChangeNotesForNotationStylesIterator::ProcessEntry() {
    // The frame's notes are first read as the staff's style gives them: percussion notes where the map puts their
    // types, tablature notes on strings that reach them.
    if (evaluation.Begin(layer)) {
        // This comes before the test for notes because a layer may open with a rest, and Begin
        // answers true just for the first entry met.
        if (spec.IsPercussion())
            EvaluatePercussionFrame(graph, 0, kEndOfMeasure);
        else if (spec.IsTablature())
            TabFingering(graph, spec, key, 0, kEndOfMeasure);
    }
    if (!entry->IsNote() || entry->entnum == 0)
        return;
    const bool percussionEntry = spec.IsPercussion();
    bool codeSaved = false, codeDeleted = false, changed = false;
    for (int n = 0; n < NoteCount(*entry); ++n) {
        const auto id = static_cast<int16_t>(entry->notes[n].GetNoteID());
        NotePitchRecord record;
        if (!LoadNotePitch(entry->entnum, id, record))
            continue;
        NoteRec& note = entry->notes[n];
        if (record.kind == kPercussionNoteKind && !percussionEntry) {
            // The call stands to the left of the || so that it still runs after an earlier note
            // has already set the flag.
            codeDeleted = DeleteNoteCodeOfNote(entry->entnum, id) || codeDeleted;
            // With any other option the note loses its percussion code but keeps the pitch it is
            // written with.
            if (option != 0 && option != 1)
                continue;
            if (option == 0)
                SetNoteFromMidiKey(record.midiKey, note, &key);
            else
                note.tcd = record.pitchCode;
            // Sets one bit and clears the other: 0x0081 becomes 0x0005.
            entry->display = static_cast<uint16_t>((entry->display | kDisplayShowAgain) & ~kDisplayKept);
            changed = true;
        } else if (record.kind == kPercussionNoteKind) {
            const uint16_t type = NoteCodeRec(entry->entnum, id).noteType;
            int index = 0;
            // The type exists in the map of the staff the note now stands on, so its code stays
            // valid and nothing changes.
            if (type != 0 && FindCurrentPercEntryIndex(type, index))
                continue;
            if (type != 0)
                codeDeleted = DeleteNoteCodeOfNote(entry->entnum, id) || codeDeleted;
            SetNoteFromMidiKey(record.midiKey, note, &key);
            changed = true;
        } else if (percussionEntry) {
            // A zero code, from a failed lookup or another mode, means no percussion note was
            // found, and the note is given a pitch instead.
            const uint16_t code = mode == 0 ? GetNoteTypeOfKeyForRef(kDefaultPercMapReference, record.midiKey)
                                  : (mode == 1 || mode == 2)
                                      ? GetPercussionNoteTypeAtPosition(static_cast<int16_t>(record.pitchCode))
                                      : 0;
            if (code != 0) {
                NoteCodeRec saved;
                saved.noteType = code;
                codeSaved = saved.SaveForNote(entry->entnum, id) >= 0 || codeSaved;
                continue;
            }
            // Mode 1 keeps the recorded pitch code; modes 0 and 2 derive the pitch from the MIDI
            // key in the current key signature.
            if (mode == 1)
                note.tcd = record.pitchCode;
            else
                SetNoteFromMidiKey(record.midiKey, note, &key);
            changed = true;
        }
    }
    // The entry flag has to agree with the stored details. A saved code sets it; a deletion clears
    // it only if no other note detail remains.
    if (codeSaved) {
        entry->ef |= EntryFlag::NoteDetails;
        changed = true;
    } else if (codeDeleted && !HasNoteDetailLeft(entry->entnum)) {
        entry->ef &= ~EntryFlag::NoteDetails;
        changed = true;
    }
    layerMarked = layerMarked || changed;
}

void ChangeNotesForNotationStylesIterator::EndLayer() {
    // Changes gather over the whole layer and are saved once; an untouched layer is not written.
    if (!layerMarked)
        return;
    graph.SaveFrame(staff, measure, layer);
    layerMarked = false;
}

void GetPercussionNotesIterator::BeginStaffMeasure() {
    savedMapMode = LoadStaffAt(staff, measure, key, spec);
    evaluation.Clear();
}

void GetPercussionNotesIterator::EndStaffMeasure() {
    SetPercussionMapMode(savedMapMode);
}

void GetPercussionNotesIterator::ProcessEntry() {
    if (evaluation.Begin(layer) && spec.IsPercussion())
        EvaluatePercussionFrame(graph, 0, kEndOfMeasure);
    if (!spec.IsPercussion() || !entry->IsNote())
        return;
    for (int n = 0; n < NoteCount(*entry); ++n) {
        const uint16_t code = NoteCodeRec(entry->entnum, static_cast<int16_t>(entry->notes[n].GetNoteID())).noteType;
        if (code != 0) {
            // The set folds repeats, so a note type used twenty times in the region appears once.
            notes->insert(PitchStep(PitchStep::kNone, static_cast<int16_t>(code)));
            continue;
        }
        NotePitchContext context;
        context.InitFromEntry(&key, *entry);
        notes->insert(PitchStep(static_cast<uint8_t>(key.NoteToMidi(entry->notes[n], context, 0, entry->entnum)), 0));
    }
}
