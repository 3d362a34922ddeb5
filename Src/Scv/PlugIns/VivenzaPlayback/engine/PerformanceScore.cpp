/*
 * Keeps the region's cells and notes in two flat lists, where index 0 is a blank element that
 * answers lookups outside them. Cells refer to notes by index, one range a layer, so inserting
 * notes has to move the ranges along with them. SetRange sizes the grid before cells can be
 * stored. `region` has to be set as well before the methods that walk its measures or read its
 * first slot as the reference row.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <algorithm>

#include <cstdlib>

namespace vzp {

PerformanceScore::PerformanceScore() {
    ResetScore(1);
}

PerformanceScore& Score() {
    static PerformanceScore score;
    return score;
}

// Flags 1 clear the grid and the lists, 5 the grid alone, 0 the lists alone. The region, the
// settings and the random seed stay as they were in each case.
void PerformanceScore::ResetScore(int flags) {
    if (flags & 1) {
        cells_.assign(1, MeasureCell{});
        measureCount = slotCount = 0;
        hostPrefFlags = 0;
    }
    if (flags & 4)
        return;
    // Notes, spans and figures keep a blank record 0, so that index 0 can mean none; the other
    // lists start empty.
    notes_.assign(1, PerfNote{});
    tempoEvents.clear();
    tempoIndex.clear();
    continuousEvents.clear();
    continuousOrder.clear();
    keptTempo_.clear();
    markings.clear();
    spans.assign(1, ScoreItem{});
    figures.assign(1, FigureRecord{});
    articulations.clear();
    markers.clear();
    classified.clear();
    classifiedLines.clear();
}

void PerformanceScore::SetRange(int16_t measures, int16_t slots, int16_t first) {
    // Every cell is replaced, so layer ranges set earlier are lost.
    cells_.assign(static_cast<size_t>((measures + 1) * slots + 1), MeasureCell{});
    for (size_t i = 0; i < cells_.size(); ++i)
        cells_[i].index = static_cast<int32_t>(i);
    measureCount = measures;
    slotCount = slots;
    firstMeasure = first;
    lastMeasure = static_cast<int16_t>(first + measures - 1);
}

// Drops the notes held so far; `n` sets the room, not the count.
void PerformanceScore::ReserveNotes(int32_t n) {
    notes_.assign(1, PerfNote{});
    notes_.reserve(static_cast<size_t>(n));
}

// The caller's own note gets the index too, so it can go to StoreNote later. The first note
// appended gets 1.
int32_t PerformanceScore::AppendNote(PerfNote& note) {
    note.index = static_cast<int32_t>(notes_.size());
    notes_.push_back(note);
    return note.index;
}

// Writes a copy back by the index it carries, so a copy taken before InsertNotes moved its note
// would land on another one. Index 0 is refused, which keeps the blank note blank.
void PerformanceScore::StoreNote(const PerfNote& note) {
    if (note.index > 0 && note.index < NoteCount())
        notes_[static_cast<size_t>(note.index)] = note;
}

// With `at` equal to the note count the new notes go to the end. References from GetNote or NoteAt
// must not be used after the call, and note indices kept outside the cells and figures are not
// moved here.
void PerformanceScore::InsertNotes(int32_t at, int32_t n) {
    if (n <= 0 || at < 1 || at > NoteCount())
        return;
    notes_.insert(notes_.begin() + at, static_cast<size_t>(n), PerfNote{});
    for (size_t i = static_cast<size_t>(at); i < notes_.size(); ++i)
        notes_[i].index = static_cast<int32_t>(i);
    ShiftNoteRanges(at, n);
    const auto shift = [&](int32_t& index) {
        if (index >= at)
            index += n;
    };
    for (size_t i = 1; i < figures.size(); ++i) {
        shift(figures[i].startNote);
        shift(figures[i].endNote);
    }
}

void PerformanceScore::ShiftNoteRanges(int32_t from, int32_t n) {
    if (n <= 0 || from < 1)
        return;
    // With two notes inserted at 6, a range 3 to 5 becomes 3 to 7 and a range 6 to 9 becomes 8 to
    // 11. An unset range of 0 to 0 stays, as `from` is at least 1.
    for (MeasureCell& cell : cells_)
        for (LayerRange& range : cell.layers) {
            // A range that ends just before the insertion point holds the new notes too when it holds the note
            // they follow.
            const bool holdsBefore = range.firstNote > 0 && range.firstNote < from && range.lastNote >= from - 1;
            if (range.firstNote >= from)
                range.firstNote += n;
            if (holdsBefore || range.lastNote >= from)
                range.lastNote += n;
        }
}

// Notes with the same entry place get the same number: with base 101, places 4, 5, 5, 6 become
// 100, 101, 101, 102.
void PerformanceScore::RenumberEntries(int32_t start, int32_t n, int32_t base) {
    if (start <= 0 || start >= NoteCount())
        return;
    const int16_t first = notes_[static_cast<size_t>(start)].entryIndex;
    for (int32_t k = start; k < start + n && k < NoteCount(); ++k) {
        PerfNote& note = notes_[static_cast<size_t>(k)];
        note.entryNumber = base + note.entryIndex - first - 1;
    }
}

// Runs to the end of the notes and picks by slot, layer and measure. To leave a whole chord in
// place, `offset` must reach past its last note.
void PerformanceScore::AddToEntryIndex(int32_t i, int16_t delta, int32_t offset) {
    if (i < 1 || i >= NoteCount())
        return;
    const PerfNote& from = notes_[static_cast<size_t>(i)];
    const int16_t slot = from.slot, measure = from.measure, layer = from.layer;
    for (int32_t k = i + offset; k < NoteCount(); ++k) {
        PerfNote& later = notes_[static_cast<size_t>(k)];
        if (later.slot == slot && later.layer == layer && later.measure == measure)
            later.entryIndex = static_cast<int16_t>(later.entryIndex + delta);
    }
}

void PerformanceScore::CopySpanItem(ScoreItem& out, int32_t i) const {
    if (spans.empty()) {
        out = ScoreItem{};
        return;
    }
    out = i >= 1 && i < SpanCount() ? spans[static_cast<size_t>(i)] : spans[0];
}

// Cells lie slot by slot, the measures of a slot in a row: with 8 measures from measure 5 on, slot
// 2 and measure 7 give 1 * 8 + 7 - 5 + 1 = 11. A point outside the grid gives 0.
int32_t PerformanceScore::CellIndex(int16_t slot, int16_t measure) const {
    if (slot < 1 || slot > slotCount || measure < firstMeasure || measure > lastMeasure)
        return 0;
    return (slot - 1) * measureCount + measure - firstMeasure + 1;
}

// Replaces the whole cell, its layer ranges and counter included; its place decides the index,
// whatever the copy carried.
void PerformanceScore::StoreCell(const MeasureCell& cell) {
    const int32_t i = CellIndex(cell.slot, cell.measure);
    if (i == 0)
        return;
    cells_[static_cast<size_t>(i)] = cell;
    cells_[static_cast<size_t>(i)].index = i;
}

// The measure comes before the slot here, the reverse of GetCell; both are int16_t, so a swap
// compiles unnoticed.
void PerformanceScore::SetLayerRange(int16_t measure, int16_t slot, int layer, const LayerRange& range) {
    const int32_t i = CellIndex(slot, measure);
    if (i != 0 && layer >= 0 && layer < kLayers)
        cells_[static_cast<size_t>(i)].layers[layer] = range;
}

const MeasureCell& PerformanceScore::GetCellByIndex(int32_t i) const {
    return i >= 1 && i < static_cast<int32_t>(cells_.size()) ? cells_[static_cast<size_t>(i)] : cells_[0];
}

const MeasureCell& PerformanceScore::GetCell(int16_t slot, int16_t measure) const {
    return cells_[static_cast<size_t>(CellIndex(slot, measure))];
}

// Outside the grid this is the blank cell itself, and a write to it would show in later lookups
// that miss. Check the point before writing, as MarkCell does.
MeasureCell& PerformanceScore::CellAt(int16_t slot, int16_t measure) {
    return cells_[static_cast<size_t>(CellIndex(slot, measure))];
}

// Read from the grid's first measure, so an instrument stored in a later cell does not show here.
const UniversalInstrumentProperty& PerformanceScore::SlotInstrument(int16_t slot) const {
    return GetCell(slot, firstMeasure).instrument;
}

int16_t PerformanceScore::SlotStaff(int16_t slot) const {
    return SlotInstrument(slot).staff;
}

const PerfNote& PerformanceScore::GetNote(int32_t i) const {
    return i > 0 && i < NoteCount() ? notes_[static_cast<size_t>(i)] : notes_[0];
}

PerfNote& PerformanceScore::NoteAt(int32_t i) {
    return i > 0 && i < NoteCount() ? notes_[static_cast<size_t>(i)] : notes_[0];
}

void PerformanceScore::SetSounding(int16_t slot, int16_t fromMeasure, bool on) {
    for (int16_t m = std::max(fromMeasure, region.startMeasure); m <= region.endMeasure; ++m)
        for (const LayerRange& range : GetCell(slot, m).layers) {
            if (range.firstNote <= 0 || (range.layerFlags & kPlaceholderLayer))
                continue;
            for (int32_t i = range.firstNote; i <= range.lastNote && i < NoteCount(); ++i) {
                PerfNote& note = NoteAt(i);
                if (!(note.entryFlags & EntryBit::kNote))
                    continue;
                // playedAsWritten remembers which notes an off silenced, so an on gives the flag
                // back to just those. Repeating either call changes nothing more.
                if (!on && (note.noteFlags & NoteFlag::kSounds)) {
                    note.noteFlags &= ~NoteFlag::kSounds;
                    note.playedAsWritten = true;
                } else if (on && note.playedAsWritten) {
                    note.noteFlags |= NoteFlag::kSounds;
                    note.playedAsWritten = false;
                }
            }
        }
}

// The notes of a chord stand in a row, so whichever one is given leads to the chord: note 12 with
// chord index 2 and size 3 means notes 10 to 12.
bool PerformanceScore::ChordSounds(int32_t i) const {
    const PerfNote& note = GetNote(i);
    if (note.index == 0)
        return false;
    const int32_t first = i - note.chordIndex;
    for (int32_t k = first; k < first + note.chordSize; ++k)
        if (GetNote(k).noteFlags & NoteFlag::kSounds)
            return true;
    return false;
}

// The region's first slot speaks for all slots; a measure outside the grid has length 0.
int32_t PerformanceScore::MeasureDuration(int16_t measure) const {
    return GetCell(region.startSlot, measure).measureDuration;
}

int16_t PerformanceScore::MeasureValue(int16_t measure, int16_t slot) const {
    return GetCell(slot == 0 ? region.startSlot : slot, measure).keySignature;
}

int16_t PerformanceScore::RepeatMark(int16_t measure) const {
    return GetCell(region.startSlot, measure).repeatMark;
}

namespace {

// Walking the measures from `measure` to the region's end: the first positive end of the slot's layer ranges.
int32_t RangeEndFrom(const PerformanceScore& score, int16_t slot, int16_t measure, int layer,
                     int32_t LayerRange::*end) {
    if (layer < 0 || layer >= kLayers)
        return 0;
    for (int16_t m = measure; m <= score.region.endMeasure; ++m)
        if (const int32_t note = score.GetCell(slot, m).layers[layer].*end; note > 0)
            return note;
    return 0;
}

} // namespace

int32_t PerformanceScore::FirstNoteFrom(int16_t slot, int16_t measure, int layer) const {
    return RangeEndFrom(*this, slot, measure, layer, &LayerRange::firstNote);
}

// This is the last note of the first measure in which the layer has notes, not the last one of the
// region.
int32_t PerformanceScore::LastNoteFrom(int16_t slot, int16_t measure, int layer) const {
    return RangeEndFrom(*this, slot, measure, layer, &LayerRange::lastNote);
}

// Indexed by the measure number itself; the list grows up to it and fills the gap with 0.
void PerformanceScore::SetKeptTempoRecords(int16_t measure, int16_t count) {
    if (measure < 0)
        return;
    if (static_cast<size_t>(measure) >= keptTempo_.size())
        keptTempo_.resize(static_cast<size_t>(measure) + 1, 0);
    keptTempo_[static_cast<size_t>(measure)] = count;
}

int16_t PerformanceScore::KeptTempoRecords(int16_t measure) const {
    return measure >= 0 && static_cast<size_t>(measure) < keptTempo_.size() ? keptTempo_[static_cast<size_t>(measure)]
                                                                            : int16_t{0};
}

// The bits land on the cell of the region's first slot, so CellFlags finds them under that slot.
void PerformanceScore::MarkMeasure(int16_t measure, uint32_t bits) {
    MarkCell(measure, region.startSlot, bits);
}

void PerformanceScore::MarkCell(int16_t measure, int16_t slot, uint32_t bits) {
    if (const int32_t i = CellIndex(slot, measure); i != 0)
        cells_[static_cast<size_t>(i)].cellFlags |= bits;
}

uint32_t PerformanceScore::CellFlags(int16_t measure, int16_t slot) const {
    return GetCell(slot, measure).cellFlags;
}

// Adds up the measures from first to last, then takes the last one off again: with measures of
// 4096, from 1024 in measure 3 to 512 in measure 5 is 12288 + 512 - 1024 - 4096 = 7680.
int32_t PerformanceScore::Distance(int16_t measure1, int32_t position1, int16_t measure2, int32_t position2) const {
    int32_t sum = 0;
    for (int16_t m = measure1; m <= measure2; ++m)
        sum += MeasureDuration(m);
    return sum + position2 - position1 - MeasureDuration(measure2);
}

// Rests alone leave a measure silent; a note entry breaks the silence whether or not it has
// kSounds.
int16_t PerformanceScore::NextSilentMeasure(int16_t measure) const {
    for (int16_t m = static_cast<int16_t>(measure + 1); m <= region.endMeasure; ++m) {
        bool silent = true;
        for (int16_t slot = region.startSlot; slot <= region.endSlot && silent; ++slot)
            for (const LayerRange& range : GetCell(slot, m).layers)
                for (int32_t i = range.firstNote; i > 0 && i <= range.lastNote && silent; ++i)
                    if (GetNote(i).entryFlags & EntryBit::kNote)
                        silent = false;
        if (silent)
            return m;
    }
    return static_cast<int16_t>(region.endMeasure + 1);
}

// Goes by the placeholder flag and not by the note ranges, so a cell left at its defaults does not
// count as empty.
bool PerformanceScore::CellIsEmpty(int16_t measure, int16_t slot) const {
    for (const LayerRange& range : GetCell(slot, measure).layers)
        if (!(range.layerFlags & kPlaceholderLayer))
            return false;
    return true;
}

int32_t PerformanceScore::Random(int32_t n) {
    // Zero answers before the generator moves, so the sequence that follows is unchanged.
    if (n == 0)
        return 0;
    // A generator of the model's own, seeded by each run, so that two runs over the same score agree.
    random_ = random_ * 1103515245u + 12345u;
    // Fifteen bits, 0 to 32767. From seed 1 the first value is 16838: Random(10) gives 16838 % 10
    // = 8, and Random(-100) gives 16838 % 200 + 100 = 138.
    const auto value = static_cast<int32_t>((random_ >> 16) & 0x7FFF);
    if (n > 0)
        return value % n;
    const int32_t m = -n;
    return value % (2 * m) + m;
}

} // namespace vzp
