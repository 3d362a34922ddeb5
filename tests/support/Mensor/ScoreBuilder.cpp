/*
 * Builds small scores from entry specs and writes stored music out as text for comparison. Music
 * gets into the document by two roads: ScoreBuilder::Layer makes a graph and lets it save its
 * frame, while StoreLayer writes the linked entry records, the frame and its holder directly.
 * LoadedLayer reads a layer back as a graph, which AssignSyllables uses to find entry numbers. The
 * text functions either describe a graph in memory or, as DumpEntryRecords does, walk the stored
 * records themselves.
 */
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameRebeam.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

EntrySpec Note(int16_t dura, std::initializer_list<int16_t> tones, uint32_t flags) {
    EntrySpec spec;
    spec.dura = dura;
    spec.notes = tones;
    spec.flags = flags;
    return spec;
}

EntrySpec Rest(int16_t dura, uint32_t flags) {
    EntrySpec spec;
    spec.dura = dura;
    spec.flags = flags;
    return spec;
}

// Works on its own copy of the spec and adds to flags already there, so calls can be nested. An
// empty tones list means every note: with notes {32, 34}, tones {34} marks the second alone, {}
// marks both.
EntrySpec WithNoteFlags(EntrySpec spec, uint32_t noteFlags, std::initializer_list<int16_t> tones) {
    spec.noteFlags.resize(spec.notes.size());
    for (size_t i = 0; i < spec.notes.size(); ++i)
        if (tones.size() == 0 || std::find(tones.begin(), tones.end(), spec.notes[i]) != tones.end())
            spec.noteFlags[i] |= noteFlags;
    return spec;
}

namespace {

// The flag list may be shorter than the note list, as Note leaves it empty; a missing one counts
// as 0.
uint32_t AddedNoteFlags(const EntrySpec& spec, size_t i) {
    return i < spec.noteFlags.size() ? spec.noteFlags[i] : 0;
}

TENTRY EntryOf(const EntrySpec& spec) {
    TENTRY entry;
    entry.dura = spec.dura;
    // An entry without notes isn't given the note bit and so stands as a rest, unless the spec's
    // own flags add it.
    entry.ef = EntryFlag::Valid | (spec.notes.empty() ? 0 : EntryFlag::Note) | spec.flags;
    entry.xef = spec.xflags;
    // Notes past the most an entry can hold are dropped.
    entry.numNotes = static_cast<int16_t>(std::min<size_t>(spec.notes.size(), kMaxEntryNotes));
    for (int i = 0; i < entry.numNotes; ++i) {
        entry.notes[i].tcd = spec.notes[static_cast<size_t>(i)];
        entry.notes[i].flags = NoteFlag::Present | AddedNoteFlags(spec, static_cast<size_t>(i));
    }
    return entry;
}

} // namespace

TGRAF MakeGraph(const std::vector<EntrySpec>& entries) {
    TGRAF graph;
    for (const EntrySpec& spec : entries) {
        TENTRY entry = EntryOf(spec);
        // Sorting has to wait until EntryOf has paired tones and added flags by their index in the
        // spec.
        entry.SortNotes();
        graph.AppendEntryCopy(entry);
    }
    // Needs all the entries in place, as an entry's elapsed time follows from those before it.
    graph.CalcElapsedDurations(0);
    return graph;
}

TGRAF LoadedLayer(int16_t staff, int16_t measure, int layer) {
    TGRAF graph;
    graph.LoadFrame(staff, measure, layer, true, nullptr, false, true, nullptr);
    return graph;
}

// Gives "n" or "r" for an entry, then "^" for a tie from before and "~" for one onward; in a chord
// "|" precedes each note. Two tied single notes read "n~ n^", and a chord with only its second
// note tied onward reads "n||~".
std::string TieMarks(int16_t staff, int16_t measure, int layer) {
    const TGRAF graph = LoadedLayer(staff, measure, layer);
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        out << (i ? " " : "") << (e.IsNote() ? "n" : "r");
        for (int n = 0; e.IsNote() && n < e.numNotes; ++n)
            out << (e.numNotes > 1 ? "|" : "") << ((e.notes[n].flags & NoteFlag::TiedPrevious) ? "^" : "")
                << ((e.notes[n].flags & NoteFlag::TiedNext) ? "~" : "");
    }
    return out.str();
}

// The layer must hold at least count entries. They take the syllables first, first + 1 and so on
// in entry order, rests included.
bool AssignSyllables(int16_t staff, int16_t measure, int layer, int count, int16_t verse, int16_t first) {
    const TGRAF frame = LoadedLayer(staff, measure, layer);
    bool stored = true;
    for (int i = 0; i < count; ++i) {
        // The verse, the syllable's number, the rest of the assignment 0.
        int16_t assignment[10] = {verse, static_cast<int16_t>(first + i)};
        // The append stands before "stored" in the condition, so that the remaining syllables are
        // still assigned after one has failed.
        stored = AppendEntryDetailIncis(DetailTag::VerseLyricAssign, frame.GetEntry(i)->entnum, 2, assignment) >= 0 &&
                 stored;
    }
    return stored;
}

// Measures are appended after those already there, with the same time signature for the music and
// for display.
ScoreBuilder& ScoreBuilder::Measures(int n, int16_t beats, int16_t beatDuration) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    for (int i = 0; i < n; ++i) {
        MSPEC spec;
        spec.ResetToDefaults();
        TimeSig ts;
        ts.beats = beats;
        ts.beatDuration = beatDuration;
        spec.SetTimeSig(ts);
        spec.SetDisplayTimeSig(ts);
        EXPECT_TRUE(spec.Append());
    }
    return *this;
}

ScoreBuilder& ScoreBuilder::Pickup(int32_t value) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    SetPickupValueRaw(value);
    return *this;
}

ScoreBuilder& ScoreBuilder::Layer(int16_t staff, int16_t measure, int layer, const std::vector<EntrySpec>& entries) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    TGRAF graph = MakeGraph(entries);
    graph.SaveFrame(staff, measure, layer, nullptr, 0, false, false, 0);
    return *this;
}

// Writes the entries as a doubly linked run and returns their numbers in order. Unlike MakeGraph
// it does not sort the notes, so a test can store them in the order it lists.
std::vector<int32_t> StoreEntryRun(const std::vector<EntrySpec>& entries) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    std::vector<int32_t> numbers;
    for (const EntrySpec& spec : entries) {
        ENTRYREC record{};
        record.wordA = spec.dura;
        record.flags = EntryFlag::Valid | (spec.notes.empty() ? 0 : EntryFlag::Note) | spec.flags;
        record.wordC = static_cast<int16_t>(spec.xflags);
        record.count = static_cast<int16_t>(spec.notes.size());
        for (size_t i = 0; i < spec.notes.size() && i < kMaxEntryNotes; ++i) {
            NoteRec note;
            note.tcd = spec.notes[i];
            note.flags = NoteFlag::Present | AddedNoteFlags(spec, i);
            // Note ids count from 1 in the order of the spec.
            note.SetNoteID(static_cast<int>(i) + 1);
            std::memcpy(&record.notes[i], &note, sizeof note);
        }
        record.previous = numbers.empty() ? 0 : numbers.back();
        int32_t number = SaveOrCreateEntry(record);
        EXPECT_GT(number, 0);
        // An entry's number is known only once it is created, so the one before is loaded again to
        // receive its "next" link. For numbers 5 and 6, entry 6 is created with previous 5, then
        // entry 5 is saved with next 6.
        if (!numbers.empty()) {
            ENTRYREC before;
            LoadEntry(numbers.back(), before);
            before.next = number;
            SaveEntry(before);
        }
        numbers.push_back(number);
    }
    return numbers;
}

// Saves a frame under a free number and returns that number. An empty run gives a body with first
// and last 0.
int16_t StoreFrame(int16_t staff, int16_t measure, int layer, const std::vector<int32_t>& run, int32_t start) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    int16_t frame = FRAMEREC::GetFree();
    int16_t inci = 0;
    // A start entry takes a record of its own ahead of the body: with one, the start record is
    // incident 0 and the body incident 1; without, the body is incident 0.
    if (start > 0) {
        FRAMEREC head;
        head.first = start;
        head.flags = FRAMEREC::kStartIncident;
        head.Save(frame, inci++);
    }
    FRAMEREC body;
    body.first = run.empty() ? 0 : run.front();
    body.last = run.empty() ? 0 : run.back();
    body.Save(frame, inci);
    GFHOLD holder;
    // The holder is loaded before it is changed, so that the frames of the other layers survive
    // the save.
    holder.Load(staff, measure);
    holder.SetFrame(layer, frame);
    holder.Save(staff, measure);
    return frame;
}

int16_t StoreLayer(int16_t staff, int16_t measure, int layer, const std::vector<EntrySpec>& entries, int32_t start) {
    return StoreFrame(staff, measure, layer, StoreEntryRun(entries), start);
}

namespace {

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Each note reads " tone#id:flags"; the id bits are masked out of the flags because the id is
// already written.
std::string Notes(const NoteRec* notes, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " " + std::to_string(notes[i].tcd) + "#" + std::to_string(notes[i].GetNoteID()) + ":" +
               Hex(notes[i].flags & ~NoteFlag::IdMask, 8);
    return out;
}

} // namespace

// One mark per note: "x" tied both ways, "~" onward, "^" from before, "-" untied. A chord whose
// first note is tied both ways and second not at all reads "x-"; an entry without notes leaves
// just its separating space.
std::string TieMarks(const TGRAF& graph) {
    std::string out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        out += i ? " " : "";
        for (int n = 0; n < graph.entries[i].numNotes; ++n) {
            const uint32_t f = graph.entries[i].notes[n].flags;
            const bool next = f & NoteFlag::TiedNext, previous = f & NoteFlag::TiedPrevious;
            out += next && previous ? 'x' : next ? '~' : previous ? '^' : '-';
        }
    }
    return out;
}

// Invalid entries give no digit, so a digit's place counts valid entries and may differ from the
// entry's index.
std::string BeamBreakMarks(const TGRAF& graph) {
    std::string text;
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.GetEntry(i)->IsValid())
            text += (graph.GetEntry(i)->ef & kBeamBreak) ? "1" : "0";
    return text;
}

std::string DumpFrame(const TGRAF& graph) {
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        out << i << ": entry " << e.entnum << " at " << e.elldur << " dura " << e.dura << " act " << e.actdur << " ef "
            << Hex(e.ef, 8) << " xef " << Hex(e.xef, 4) << " notes" << Notes(e.notes, e.numNotes) << "\n";
    }
    for (int i = 0; i < graph.GetTupletCount(); ++i) {
        TupletRec t;
        graph.GetTuplet(i, t);
        out << "tuplet " << t.stoff << "-" << t.enoff << " def " << t.logInci << " period " << t.tupPeriod << " "
            << t.tpDef.tupNum << "x" << t.tpDef.tupSymDur << ":" << t.tpDef.refNum << "x" << t.tpDef.refDur << "\n";
    }
    return out.str();
}

// Lists entries by ascending walk of their numbers, not by place in the music; the links show how
// they are chained.
std::string DumpEntryRecords() {
    std::ostringstream out;
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
        ENTRYREC r;
        LoadEntry(n, r);
        NoteRec notes[kMaxEntryNotes];
        std::memcpy(static_cast<void*>(notes), r.notes, sizeof notes);
        out << "entry " << n << " prev " << r.previous << " next " << r.next << " dura " << r.wordA << " pos "
            << r.wordB << " ef " << Hex(r.flags, 8) << " xef " << Hex(static_cast<uint16_t>(r.wordC), 4) << " notes"
            << Notes(notes, r.count) << "\n";
    }
    eOtherKey ok;
    // Steps through incidents as well as frames, so a frame with a start record shows two lines,
    // such as "frame 3.0" and "frame 3.1".
    while (NextOtherInci(ok, OtherTag::Frame)) {
        FRAMEREC f;
        f.Load(static_cast<int16_t>(ok.cmper), ok.inci);
        out << "frame " << ok.cmper << "." << ok.inci << " " << f.first << " " << f.last << " flags " << Hex(f.flags, 4)
            << "\n";
    }
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        GFHOLD h(staff, measure);
        out << "holder " << staff << "/" << measure << " clef " << h.data.clef << " flag " << Hex(h.data.flag, 4)
            << " percent " << h.data.clefPercent << " frames";
        for (int16_t f : h.data.frames)
            out << " " << f;
        out << "\n";
    }
    return out.str();
}
