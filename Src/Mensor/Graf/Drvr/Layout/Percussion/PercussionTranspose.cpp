/*
 * Swaps percussion notes by a table of rules, in two ways. The Rewrite functions go from a staff
 * range through its layers and entries to single notes, changing stored note codes and leaving the
 * pitch alone. The RemapPercussion overloads work on loaded entries, set the note's tone code too,
 * can leave an untranslated copy, and collect the pairs they applied. Both search a
 * PercussionTransposeInfo, whose sources must be built as {255, note type} or {MIDI key, 0} to be
 * found.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionTranspose.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <algorithm>

namespace {

// The rewrite of one note; whether it changed.
bool RewriteNote(int32_t entry, const NoteRec& note, const KeySigInfo& key, const NotePitchContext& context,
                 const PercussionTransposeInfo& info) {
    const auto id = static_cast<int16_t>(note.GetNoteID());
    NoteCodeRec code(entry, id);
    // Find compares both fields exactly, so 255 and 0 are no wildcards in the search: a note of
    // type 40 is looked up as {255, 40}, an untyped one on MIDI key 38 as {38, 0}.
    PercussionNoteKey known{255, static_cast<int16_t>(code.noteType)};
    if (code.noteType == 0) {
        const int midi = key.NoteToMidi(note, context, 0, entry);
        if (midi < 0 || midi >= kMidiKeyCount)
            return false;
        known.key = static_cast<uint8_t>(midi);
    }
    const PercussionNoteKey* target = info.Find(known);
    if (!target)
        return false;
    // The target's key is ignored here, as the written pitch stays; a rule to type 0 only drops
    // the note code.
    if (target->noteType == 0)
        return DeleteNoteCodeOfNote(entry, id);
    // Only the type changes in the loaded record, so its other fields are saved as they were.
    code.noteType = static_cast<uint16_t>(target->noteType);
    if (code.SaveForNote(entry, id) < 0)
        return false;
    ENTRYREC record;
    // Sets the flag on the stored entry, loaded afresh by number, and saves only if it was clear.
    if (LoadEntry(entry, record) && !(record.flags & EntryFlag::NoteDetails)) {
        record.flags |= EntryFlag::NoteDetails;
        SaveEntry(record);
    }
    return true;
}

} // namespace

// A second rule for the same source replaces the first.
void PercussionTransposeInfo::AddRule(uint8_t keyKey, int16_t keyType, uint8_t valueKey, int16_t valueType) {
    rules[{keyKey, keyType}] = {valueKey, valueType};
}

// The pointer leads into the table, so it must not outlive it.
const PercussionNoteKey* PercussionTransposeInfo::Find(const PercussionNoteKey& note) const {
    const auto found = rules.find(note);
    return found == rules.end() ? nullptr : &found->second;
}

int RewritePercussionNotes(int16_t staff, const MeasPointRange& range, const PercussionTransposeInfo& info) {
    if (info.IsEmpty())
        return 0;
    int rewritten = 0;
    const int last = std::min<int>(range.end.meas, MSPEC::CountMeasures());
    for (int m = std::max<int>(range.start.meas, 1); m <= last; ++m) {
        const auto measure = static_cast<int16_t>(m);
        // Only the end measures are cut: for a range from measure 3, position 1024, to measure 5,
        // position 2048, measure 3 runs from 1024 to its end, measure 4 in full, and measure 5
        // from 0 to 2048.
        const int32_t from = measure == range.start.meas ? range.start.pos : 0;
        const int32_t to = measure == range.end.meas ? range.end.pos : kEndOfMeasure;
        KeySigInfo key;
        key.LoadForMeasure(staff, measure);
        for (int layer = 0; layer < kLayerCount; ++layer) {
            GFHOLD holder;
            TGRAF graph;
            if (graph.LoadFrame(staff, measure, layer, {.holder = &holder, .reapplyKey = true, .key = &key}) == 0)
                continue;
            rewritten += RewritePercussionEntries(graph, from, to, key, info);
        }
    }
    return rewritten;
}

int RewritePercussionEntries(TGRAF& graph, int32_t from, int32_t to, const KeySigInfo& key,
                             const PercussionTransposeInfo& info) {
    int rewritten = 0;
    graph.ForEachEntryIn(from, to, [&](TENTRY& e) {
        if (!e.IsNote())
            return;
        NotePitchContext context;
        context.InitFromEntry(&key, e);
        for (int n = 0; n < e.NoteCount(); ++n)
            rewritten += RewriteNote(e.entnum, e.notes[n], key, context, info) ? 1 : 0;
    });
    return rewritten;
}

namespace {

// The key a note is known by: its note type with any key, or its MIDI key without a type; none for a key outside
// the keyboard.
bool RemapSourceKey(const NoteRec& note, int32_t entry, const KeySigInfo& key, const NotePitchContext& context,
                    PercussionNoteKey& source) {
    const NoteCodeRec code(entry, static_cast<int16_t>(note.GetNoteID()));
    if (code.noteType != 0) {
        source = {PercNoteType::NoKey, static_cast<int16_t>(code.noteType)};
        return true;
    }
    constexpr int kNoPercussionMap = 0;
    const int midi = key.NoteToMidi(note, context, kNoPercussionMap, entry);
    if (midi < 0 || midi >= kMidiKeyCount)
        return false;
    source = {static_cast<uint8_t>(midi), 0};
    return true;
}

} // namespace

bool RemapPercussion(NoteRec& note, int32_t entry, const PercussionTransposeInfo& table,
                     PercussionTransposeResults& results, const KeySigInfo& key, const NotePitchContext& context) {
    PercussionNoteKey source;
    if (!RemapSourceKey(note, entry, key, context, source))
        return false;
    const PercussionNoteKey* target = table.Find(source);
    if (!target)
        return false;
    const auto id = static_cast<int16_t>(note.GetNoteID());
    // Returns false even though the note may have changed, since true makes the entry overload
    // mark the entry as holding note details. Such targets are not entered in the results either.
    if (target->noteType == 0) {
        if (target->key != PercNoteType::NoKey)
            SetNoteFromMidiKey(target->key, note, &key);
        if (source.noteType != 0)
            DeleteNoteCodeOfNote(entry, id);
        return false;
    }
    note.SetToneCodeFromNoteType(static_cast<uint16_t>(target->noteType));
    // A fresh record, unlike in RewriteNote: nothing but the type is set from here.
    NoteCodeRec code;
    code.noteType = static_cast<uint16_t>(target->noteType);
    code.SaveForNote(entry, id);
    results.Insert(source, *target);
    return true;
}

void RemapPercussion(TENTRY& entry, const PercussionTransposeInfo& table, PercussionTransposeResults& results,
                     bool keepCopies, const KeySigInfo& key) {
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    // Counted before the loop, so that copies appended below are not translated in turn.
    const int count = entry.NoteCount();
    for (int i = 0; i < count; ++i) {
        PercussionNoteKey source;
        // The copy must be taken before the remap, which changes the note in place; a note without
        // a rule gets none, as it stays what it was.
        if (keepCopies && RemapSourceKey(entry.notes[i], entry.entnum, key, context, source) && table.Find(source))
            entry.DuplicateNote(entry.NoteCount(), i);
        if (RemapPercussion(entry.notes[i], entry.entnum, table, results, key, context))
            entry.ef |= EntryFlag::NoteDetails;
    }
    // Copies were added past the last note, so the entry has to be sorted, numbered and marked for
    // adjacent steps again, once the unisons are gone.
    if (keepCopies) {
        EntryTransposition::RemoveUnisons(entry, key);
        EntryLayout::SortNotesAndMarkSteps(entry, &key, true);
    }
}

void RemapPercussion(TGRAF& graph, int32_t start, int32_t end, const PercussionTransposeInfo& table,
                     PercussionTransposeResults& results, bool keepCopies, const KeySigInfo& key) {
    graph.ForEachEntryIn(start, end, [&](TENTRY& e) {
        if (e.IsNote())
            RemapPercussion(e, table, results, keepCopies, key);
    });
}
