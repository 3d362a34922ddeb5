// The layout passes the staff-measure drawing runs on a freshly loaded frame graph: the values each entry takes
// from the staff record in effect at it, a tablature staff's strings and frets, and the frame's attribute record.
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <climits>

namespace {

// Precise page units (1/64 MVPU) in one MVPU.
constexpr int32_t kPrecise = 64;
constexpr int kEntryFullSizePercent = 100;
// The stem-direction settings of a staff record (StaffSpec::GetStemDirection).
constexpr int kStemDirectionUp = 2;
constexpr int kStemDirectionDown = 3;
// Notes on neighbouring steps, marked by the note sorting; a tablature entry has no such notehead shifts.
constexpr uint32_t kSecondMarks = NoteFlag::SecondFirst | NoteFlag::SecondSecond;
// Entry flags that keeping only the record's flag mask never clears: valid and hidden.
constexpr uint32_t kAlwaysKeptEntryFlags = EntryFlag::Valid | EntryFlag::Hidden;

// The staff's top line drawn from the base, in 1/64 MVPU (custom lines may begin above or below it).
int32_t TopLine64(const StaffSpec& spec, int32_t base) {
    return base * kPrecise + spec.GetLineOffset(0);
}

// What the staff record gives each entry beside its display options: from its stem settings, flags in the layout
// flags' own bits and the stem offsets; whether tied-over entries show; its lines at full size from the base.
struct StaffEntryValues {
    uint32_t flags = 0;
    int stemDirection = 0;
    int32_t stemOffsets[6] = {};
    int32_t topLine64 = 0;
    int32_t bottomLine64 = 0;
};

StaffEntryValues StaffValuesOf(const StaffSpec& spec, int32_t base) {
    StaffEntryValues values;
    if (spec.moreFlags & StaffMoreFlag::ShowsTiedOverEntries)
        values.flags |= SecondFlag::ShowsTiedOver;
    if (spec.moreFlags & StaffMoreFlag::OwnStemSettings) {
        struct BitPair {
            uint16_t staff;
            uint32_t entry;
        };
        static constexpr BitPair kStemBits[] = {
            {StaffMoreFlag::OwnStemSettings, SecondFlag::StemStartsStored},
            {StaffMoreFlag::StemStartsAbsolute, SecondFlag::StemStartsAbsolute},
            {StaffMoreFlag::BeamHeightsFixed, SecondFlag::BeamHeightsFixed},
            {StaffMoreFlag::BeamsFlat, SecondFlag::FlatBeam},
        };
        for (const BitPair& bit : kStemBits)
            if (spec.moreFlags & bit.staff)
                values.flags |= bit.entry;
        values.stemDirection = spec.GetStemDirection();
        const int32_t offsets[] = {spec.horzStemOffUp,        spec.horzStemOffDown,  spec.vertStemStartOffUp,
                                   spec.vertStemStartOffDown, spec.vertStemEndOffUp, spec.vertStemEndOffDown};
        std::copy(std::begin(offsets), std::end(offsets), values.stemOffsets);
    }
    values.topLine64 = TopLine64(spec, base);
    values.bottomLine64 = spec.GetBottomLineY64(base, kEntryFullSizePercent);
    return values;
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) {
    flags = on ? flags | bit : flags & ~bit;
}

void CopyStaffValues(TENTRYLAYOUT& layout, const StaffEntryValues& values) {
    constexpr uint32_t kCopied = SecondFlag::ShowsTiedOver | SecondFlag::StemStartsStored |
                                 SecondFlag::StemStartsAbsolute | SecondFlag::BeamHeightsFixed | SecondFlag::FlatBeam;
    layout.flags = (layout.flags & ~kCopied) | (values.flags & kCopied);
    if (values.stemDirection == kStemDirectionUp || values.stemDirection == kStemDirectionDown) {
        const bool up = values.stemDirection == kStemDirectionUp;
        SetFlag(layout.flags, SecondFlag::StemsUp, up);
        SetFlag(layout.flags, SecondFlag::StemsDown, !up);
    }
    std::copy(std::begin(values.stemOffsets), std::end(values.stemOffsets), layout.stemOffsets);
    layout.topLine64 = values.topLine64;
    layout.bottomLine64 = values.bottomLine64;
}

// A note entry whose every note is tied over from the entry before.
bool AllNotesTiedOver(const TENTRY& entry) {
    const int n = entry.NoteCount();
    if (!entry.IsNote() || n == 0)
        return false;
    for (int i = 0; i < n; ++i)
        if (!(entry.notes[i].flags & NoteFlag::TiedPrevious))
            return false;
    return true;
}

// The string a note is played on: the one it is assigned to when that reaches it, else the highest string that
// does (the lowest fret); 0 when none does.
int StringOfNote(const FretInst& instrument, int assigned, int midiKey) {
    auto reaches = [&](int string) {
        const int open = instrument.GetOpenKey(string);
        return open >= 0 && open <= midiKey;
    };
    if (assigned > 0 && reaches(assigned))
        return assigned;
    int best = 0;
    for (int s = 1; s <= instrument.GetStringCount(); ++s)
        if (reaches(s) && (best == 0 || instrument.GetOpenKey(s) > instrument.GetOpenKey(best)))
            best = s;
    return best;
}

void UpdateStaffPosition(TENTRY& entry, const StaffSpec& at, int32_t base) {
    entry.layout.clefOffset = static_cast<int16_t>(at.GetStemReversalForClef(entry.layout.clef));
    entry.layout.topLine = TopLine64(at, base) / kPrecise;
}

// The entry laid out on the staff as its record is at the entry; place gives the staff measure.
void LayOutEntry(TENTRY& entry, const StaffSpec& at, StaffMeasureContext place, int32_t base) {
    TENTRYLAYOUT& layout = entry.layout;
    layout.verticalBase = base;
    layout.widthUnit = NormalizedLineSpace(at.lineSpace);

    place.clef = layout.clef;
    place.staffTop = TopLine64(at, base) / kPrecise;
    TakeRestSteps(at, place);
    // A rest has one position, whether or not it keeps a note slot for it.
    const int positions = entry.IsRest() ? 1 : entry.NoteCount();
    for (int i = 0; i < positions; ++i) {
        int16_t step = 0;
        int code = 0;
        layout.notePositions[i] = NoteVerticalPosition(entry, i, place, &step, &code) - base;
        layout.noteValues[i] = step;
        entry.SetNoteCode(i, code);
    }

    if (entry.IsRest() && (at.flag & StaffFlag::HidesRests))
        EntryLayout::ApplyHiddenDisplay(entry);
    EntryLayout::ApplyStaffSpecFlags(entry, at);
    CopyStaffValues(layout, StaffValuesOf(at, base));
    if (!(layout.flags & SecondFlag::ShowsTiedOver) && AllNotesTiedOver(entry))
        EntryLayout::ApplyHiddenDisplay(entry);
}

// Calls fn(entry, record) for each valid entry of [from, to] with the staff record as its styles make it at the
// entry; the database is read only where the styles change.
template <class Fn>
void ForEachEntryOnStaff(TGRAF& graph, const StaffSpec& spec, int16_t measure, int32_t from, int32_t to, Fn fn) {
    StaffSpec at = spec;
    graph.ForEachEntryIn(from, to, [&](TENTRY& entry) {
        at.ApplyStaffStylesAt(measure, entry.elldur);
        fn(entry, at);
    });
}

void LayOutEntries(TGRAF& graph, int32_t left, const StaffSystemLayout* system, int16_t staff, int16_t measure,
                   const StaffSpec& spec, int32_t base, int32_t from, int32_t to, bool withPositions) {
    StaffMeasureContext place;
    place.staff = staff;
    place.measure = measure;
    place.left = left;
    place.system = system;
    place.lineSpace = spec.GetEvenLineSpace();
    TakeKeySteps(place);
    ForEachEntryOnStaff(graph, spec, measure, from, to, [&](TENTRY& entry, const StaffSpec& at) {
        if (withPositions)
            UpdateStaffPosition(entry, at, base);
        LayOutEntry(entry, at, place, base);
    });
}

} // namespace

void EntryLayout::ApplyStaffSpecFlags(TENTRY& entry, const StaffSpec& spec) {
    uint32_t& flags = entry.layout.flags;
    SetFlag(flags, SecondFlag::ShowsDots, spec.moreFlags & StaffMoreFlag::ShowsDots);
    SetFlag(flags, SecondFlag::ShowsTuplets, spec.moreFlags & StaffMoreFlag::ShowsTuplets);
    SetFlag(flags, SecondFlag::ShowsLyrics, !(spec.flag & StaffFlag::HidesLyrics));
    flags &= ~SecondFlag::ColouredNoteheads;
    // The stem of a tablature entry that ends a slide stays hidden.
    if (!(flags & SecondFlag::Slide))
        SetFlag(flags, SecondFlag::ShowsStem, spec.moreFlags & StaffMoreFlag::ShowsStems);
    SetFlag(flags, SecondFlag::MayBeam, spec.moreFlags & StaffMoreFlag::OwnStemSettings);
}

void GrafLayout::UpdateEntryStaffPositions(TGRAF& graph, int16_t measure, const StaffSpec& spec, int32_t base,
                                           int32_t from, int32_t to) {
    ForEachEntryOnStaff(graph, spec, measure, from, to,
                        [base](TENTRY& entry, const StaffSpec& at) { UpdateStaffPosition(entry, at, base); });
}

void GrafLayout::CalcEntryLayout(TGRAF& graph, int32_t left, const StaffSystemLayout* system, int16_t staff,
                                 int16_t measure, const StaffSpec& spec, int32_t base, int32_t from, int32_t to) {
    LayOutEntries(graph, left, system, staff, measure, spec, base, from, to, false);
}

void GrafLayout::CalcEntryLayoutWithPositions(TGRAF& graph, int32_t left, const StaffSystemLayout* system,
                                              int16_t staff, int16_t measure, const StaffSpec& spec, int32_t base,
                                              int32_t from, int32_t to) {
    LayOutEntries(graph, left, system, staff, measure, spec, base, from, to, true);
}

void GrafLayout::ApplyTablatureLayout(TGRAF& graph, const StaffSpec& spec, const KeySigInfo* key, int16_t measure,
                                      int32_t from, int32_t to) {
    const KeySigInfo& spelling = key ? *key : GetCMajorKeySigInfo();
    ForEachEntryOnStaff(graph, spec, measure, from, to, [&](TENTRY& entry, const StaffSpec& at) {
        // Staff styles may make only part of the staff tablature.
        if (!at.IsTablature())
            return;
        TablaturePosition* positions = entry.tablaturePositions.Ensure(entry.numNotes);
        entry.layout.mode = NoteheadMode::Tablature;
        entry.layout.musicFont = at.GetNotationFont();
        entry.layout.noteStyle[0] = (at.moreFlags & StaffMoreFlag::LetteredFrets) ? 1 : 0;
        entry.layout.noteStyle[1] = (at.moreFlags & StaffMoreFlag::WhitesOutFrets) ? 1 : 0;
        entry.layout.tabTextOffset = at.vertTabNumOff;
        if (!positions || !entry.IsNote())
            return;
        const FretInst instrument(at.fretInstID);
        NotePitchContext context;
        context.InitFromEntry(&spelling, entry);
        for (int i = 0; i < entry.NoteCount() && i < entry.tablaturePositions.Count(); ++i) {
            NoteRec& note = entry.notes[i];
            note.flags &= ~kSecondMarks;
            const int midiKey = spelling.NoteToMidi(note, context, 0, entry.entnum);
            const int string = StringOfNote(instrument, LoadNoteString(entry.entnum, note.GetNoteID()), midiKey);
            positions[i].string = static_cast<int16_t>(string);
            positions[i].fret = static_cast<int16_t>(string > 0 ? midiKey - instrument.GetOpenKey(string) : 0);
        }
    });
}

void GrafLayout::ApplyEntryChanges(TGRAF& graph, int16_t staff, int16_t measure, uint32_t flagMask, int16_t interval,
                                   uint16_t operations, const KeySigInfo* key, bool restore) {
    const KeySigInfo& spelling = key ? *key : GetCMajorKeySigInfo();
    const bool transpose = operations & FrameFilterRec::kTranspose;
    const bool chromatic = transpose && (operations & FrameFilterRec::kChromatic);
    bool respellingTakenOff = false;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        TENTRY& entry = graph.entries[i];
        if (operations & FrameFilterRec::kKeepEntryFlags) {
            entry.ef &= flagMask | kAlwaysKeptEntryFlags;
            // Entries stay dimmed only while they keep their hidden flag.
            if (!(flagMask & EntryFlag::Hidden))
                entry.display &= static_cast<uint16_t>(~EntryDisplay::Dimmed);
        }
        if (operations & FrameFilterRec::kFixStems)
            entry.FixStem(operations & FrameFilterRec::kStemsUp);
        if (transpose && !chromatic &&
            EntryTransposition::TransposeDiatonic(entry, interval, spelling, kTransposeRecordRespellings, false,
                                                  restore))
            respellingTakenOff = true;
    }
    if (chromatic)
        EntryTransposition::TransposeChromatic(graph, 0, kEndOfMeasure, static_cast<int8_t>(interval & 0xFF),
                                               static_cast<int8_t>((interval >> 8) & 0xFF), false, spelling,
                                               kTransposeRecordRespellings, restore);
    if (chromatic || respellingTakenOff)
        UpdateAccidentalFlags(graph, staff, measure, false, key, true);
}

void GrafLayout::ApplyFrameAttributes(TGRAF& graph, int16_t frame, int16_t staff, int16_t measure,
                                      const TimeSig& timeSig, const KeySigInfo* key, bool callerFlag) {
    FrameFilterRec record;
    if (!record.Load(frame))
        return;
    if (record.keepList != 0 || (!callerFlag && (record.flag & FrameFilterRec::kApplyAlways)))
        ApplyFrameFilter(graph, staff, measure, frame, record, timeSig);
    if (!callerFlag) {
        if (record.flag & FrameFilterRec::kEntryChanges)
            ApplyEntryChanges(
                graph, staff, measure, record.FlagMask(), record.interval,
                record.flag & (FrameFilterRec::kEntryChanges | FrameFilterRec::kStemsUp | FrameFilterRec::kChromatic),
                key, true);
        UpdateAccidentalFlags(graph, staff, measure, false, key, true);
    } else if (record.flag & FrameFilterRec::kTranspose) {
        ApplyEntryChanges(graph, staff, measure, record.FlagMask(), record.interval,
                          record.flag & (FrameFilterRec::kTranspose | FrameFilterRec::kChromatic), key, true);
    }
}
