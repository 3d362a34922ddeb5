/*
 * Applies a staff's alternate notation to the entries of a measure's frame. LayoutRanges goes
 * through the staff's ranges, first preparing the entries (hiding, clef, display transposition)
 * and then passing ranges with a notation to ApplyAltNotationRange. That function alters entries
 * or their display bits and puts beat slashes in a separate frame, while measure repeats are only
 * reported to the caller by their kind. ApplyAltNotationForMeasure finds the ranges itself by
 * loading the staff at successive points, and does no preparation and makes no slashes.
 * UndoDisplayTransposition reverses the pitch shift made during preparation. The dimming option
 * and view flags are shared by the whole program.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>
#include <climits>

namespace {

bool dimEntries = false;
uint32_t viewDisplayFlags = kViewDimsEntries;

// Percussion staves place their slashes as if in the treble clef's neighbour, ten steps above middle C.
constexpr int16_t kPercussionAdjust = -10;
constexpr int kSlashNoteId = 1;
// A generated entry: it has no record.
constexpr int32_t kGeneratedEntry = -1;
constexpr uint32_t kSlashEntryFlags = EntryFlag::Valid | EntryFlag::Note | EntryFlag::StemFixed;
constexpr uint32_t kFillerEntryFlags = EntryFlag::Valid | EntryFlag::FloatingRest;
// Slashes stand without stems: the layout's stem direction only.
constexpr uint32_t kSlashLayoutFlags = 0x0040;
// What a slash notehead drops of a note: its cross-staff and second placements and its shown accidental.
constexpr uint32_t kRhythmicNoteKeep =
    ~(NoteFlag::CrossStaff | NoteFlag::SecondFirst | NoteFlag::SecondSecond | NoteFlag::AccidentalShown);
// What a blanked entry drops: its details, articulations, lyrics, dots and ties, stem changes and cross-staff state.
constexpr uint32_t kBlankEntryDrop = EntryFlag::NoteDetails | EntryFlag::Articulations | EntryFlag::Lyrics |
                                     EntryFlag::Details1060 | EntryFlag::Details1021 | EntryFlag::DotsOrTies |
                                     EntryFlag::Details1061 | EntryFlag::StemAlterations | EntryFlag::CrossStaff;

// The distance between the first two beat starts serves as the length of every beat. Callers treat
// zero or less as having no usable beat.
int32_t BeatLength(const TimeSig& ts) {
    return static_cast<int32_t>(ts.GetBeatStart(2) - ts.GetBeatStart(1));
}

int32_t BeatCount(const TimeSig& ts) {
    // The division drops an incomplete last beat, and a signature without a usable beat length
    // counts 0 beats.
    const int32_t length = BeatLength(ts);
    return length > 0 ? ts.GetDuration() / length : 0;
}

// Splits the frame's entries at the first beat start at or after position.
void SplitAtBeatFrom(TGRAF& frame, int32_t position, const TimeSig& ts) {
    const int32_t length = BeatLength(ts);
    if (length <= 0 || position < 0)
        return;
    // Rounds up to a beat start. With beats of 1024, position 1500 gives (1500 + 1023) / 1024 = 2,
    // so the split is at 2048, while position 1024 stays at 1024. The 64-bit sum keeps large
    // positions from overflowing.
    const int64_t beat = (int64_t{position} + length - 1) / length;
    const int64_t start = beat * length;
    // The measure's start and end are already boundaries, so only positions strictly between them
    // are split.
    if (start > 0 && start < ts.GetDuration())
        frame.SplitAtPosition(static_cast<int32_t>(start), true, true, 0, false, false);
}

void SplitAtBeats(TGRAF& frame, int32_t lo, int32_t hi, const TimeSig& ts) {
    SplitAtBeatFrom(frame, lo, ts);
    // Both ends of a range are inclusive, so the part after it begins at hi + 1. A range that runs
    // to the end of the measure has nothing after it to split off.
    if (hi != kEndOfMeasure)
        SplitAtBeatFrom(frame, hi + 1, ts);
}

// The first index whose entry lies at or after position (the end marker's index when none does).
int FirstIndexFrom(const TGRAF& frame, int32_t position) {
    int i = 0;
    // Relies on the entries being in order of elldur, and stops at the first invalid entry.
    while (i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid() && frame.GetEntry(i)->elldur < position)
        ++i;
    return i;
}

void AppendBeatSlashes(TGRAF& slashGraph, int32_t lo, int32_t hi, const AltNotationSettings& settings, int16_t staff,
                       int16_t measure, const StaffSpec& staffSpec, const KeySigInfo& key, const TimeSig& ts) {
    const bool percussion = staffSpec.IsPercussion();
    // Percussion needs no clef lookup, since SlashNotePosition does not read the clef index for
    // it.
    const int16_t clef = percussion ? int16_t{0} : GetClefAtPoint(staff, measure);
    const int16_t position = SlashNotePosition(clef, key, staffSpec.stemReversal, percussion);
    const int32_t length = BeatLength(ts);
    for (int32_t i = 0, n = BeatCount(ts); i < n; ++i) {
        const int32_t start = i * length;
        // A beat belongs to the range that holds its start, so a beat begun before lo gets no
        // slash here.
        if (start < lo || start > hi)
            continue;
        // Unless dotted beats are kept, the slash gets the largest undotted value that fits. A
        // beat of 1536 becomes a slash of 1024 and a filler of 512; a beat of 1024 needs no
        // filler.
        const int32_t shown = settings.keepDottedBeats ? length : LargestPowerOfTwoAtMost(length);
        TENTRY slash;
        slash.entnum = kGeneratedEntry;
        slash.elldur = start;
        slash.layout.flags = kSlashLayoutFlags;
        slash.dura = static_cast<int16_t>(shown);
        slash.actdur = shown;
        slash.ef = kSlashEntryFlags;
        slash.layout.mode = NoteheadMode::Slash;
        slash.layout.musicFont = DefaultFontOfKind(kMeasureRepeatFontKind);
        slash.layout.clef = clef;
        slash.ReserveNotes(1);
        // The music font's slash is centred on its note, so the slash stands on the middle line itself.
        slash.notes[0].SetToneCode(position, 0);
        slash.notes[0].SetNoteID(kSlashNoteId);
        slashGraph.AppendEntryCopy(slash);
        if (shown == length)
            continue;
        TENTRY filler;
        filler.entnum = kGeneratedEntry;
        filler.elldur = start + shown;
        // The filler only takes up the remaining time of the beat, so it is made invisible.
        filler.display = static_cast<uint16_t>(filler.display & ~AltNotationDisplay::Visible);
        filler.dura = static_cast<int16_t>(length - shown);
        filler.actdur = length - shown;
        filler.ef = kFillerEntryFlags;
        filler.layout.clef = clef;
        slashGraph.AppendEntryCopy(filler);
    }
}

// The display transposition of a transposing staff's range: its entries' pitches move by the interval of the key
// the staff shows, and their accidentals follow that key.
void TransposeForDisplay(TGRAF& frame, int32_t lo, int32_t hi, int16_t staff, int16_t measure, const StaffSpec& spec,
                         bool reverse) {
    if (!spec.ShowsTransposition())
        return;
    int interval = 0, chromatic = 0;
    KeySigInfo shown;
    shown.LoadForMeasure(staff, measure, true, &interval, nullptr, &spec, &chromatic);
    if (interval == 0)
        return;
    // The key evaluation gives a chromatic interval as steps * 256 + alteration; the frame's transposition takes
    // the steps in the low byte and the alteration in the high one.
    const int16_t word = chromatic != 0 ? ChromaticTranspositionWord(interval) : static_cast<int16_t>(interval);
    GrafLayout::TransposeRange(frame, lo, hi, word, chromatic != 0, reverse, &shown);
    // Accidental flags are worked out again only on the way to the display pitch; the reverse pass
    // does not touch them here.
    if (!reverse)
        GrafLayout::UpdateAccidentalFlags(frame, staff, measure, false, &shown, true);
}

} // namespace

void SetViewDisplayFlags(uint32_t flags) {
    viewDisplayFlags = flags;
}

uint32_t GetViewDisplayFlags() {
    return viewDisplayFlags;
}

// Dimming needs both the option and the view's consent. With optionOnly the view is ignored, which
// gives the stored setting itself.
bool GetDimEntriesOption(bool optionOnly) {
    return dimEntries && (optionOnly || (viewDisplayFlags & kViewDimsEntries) != 0);
}

bool GetDimEntriesOption() {
    return GetDimEntriesOption(false);
}

void SetDimEntriesOption(bool on) {
    dimEntries = on;
}

// Turns a staff position into a tone code relative to the key by taking away the key's offsets and
// the clef's. For percussion with middlePosition -4 and both key terms 0, the result is -4 - (-10)
// = 6.
int16_t SlashNotePosition(int16_t clefIndex, const KeySigInfo& key, int16_t middlePosition, bool isPercussion) {
    const int adjust = isPercussion ? kPercussionAdjust : GetFactoryClefDef(clefIndex).adjust;
    return static_cast<int16_t>(middlePosition - key.GetAttributes().harmRefer - key.GetTonalCentre() - adjust);
}

// Keeps the entries and their rhythm but gives them slash noteheads. Rests and entries outside the
// range are passed over.
void MakeRhythmicNotation(TGRAF& frame, int32_t lo, int32_t hi, bool keepStems, const StaffSpec& staffSpec,
                          const KeySigInfo& key) {
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        if (!e.LiesIn(lo, hi) || !e.IsNote())
            continue;
        e.layout.mode = NoteheadMode::RhythmicSlash;
        e.layout.musicFont = DefaultFontOfKind(kMeasureRepeatFontKind);
        e.FixStem(keepStems);
        // The code below writes to notes[0], so an entry without notes must be given one first.
        if (e.NoteCount() < 1)
            e.ReserveNotes(1);
        const int16_t position =
            SlashNotePosition(e.layout.clef, key, staffSpec.stemReversal, staffSpec.IsPercussion());
        // Only the first note is moved to the slash position; further notes of a chord keep their
        // pitch here. The position is worked out per entry because the clef can change within the
        // range.
        e.notes[0].SetToneCode(position, 0);
        e.notes[0].flags &= kRhythmicNoteKeep;
    }
}

void ClearForBlankNotation(TGRAF& frame, int32_t lo, int32_t hi) {
    // The index advances only in the branches that keep an entry: after a deletion the next entry
    // has moved into the same place.
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid();) {
        TENTRY& e = *frame.GetEntry(i);
        if (!e.LiesIn(lo, hi)) {
            ++i;
            continue;
        }
        if (e.IsGrace()) {
            frame.DeleteEntry(i, false, false, false);
            continue;
        }
        e.MakeRest();
        e.ef &= ~kBlankEntryDrop;
        e.xef = static_cast<uint16_t>(e.xef & ~ExtraFlag::SmartShapes);
        ++i;
    }
}

// Replaces the entries in the range with generated floating rests, none of which crosses a beat
// start.
void FillWithRests(TGRAF& frame, int32_t lo, int32_t hi, const TimeSig& timeSig) {
    const int32_t duration = timeSig.GetDuration();
    const int32_t beat = BeatLength(timeSig);
    // Makes the inclusive hi an exclusive end, no later than the end of the measure. The sum is
    // widened so that hi + 1 cannot overflow.
    const int32_t end = hi == kEndOfMeasure ? duration : std::min<int64_t>(int64_t{hi} + 1, duration);
    const int at = FirstIndexFrom(frame, lo);
    int16_t clef = 0;
    // The clef must be read before the entries are removed. It comes from the entry at the
    // insertion place, or from the one before when no valid entry is there.
    if (const TENTRY* e = frame.GetEntry(at); e && e->IsValid())
        clef = e->layout.clef;
    else if (const TENTRY* before = frame.GetEntry(at - 1))
        clef = before->layout.clef;
    int n = 0;
    while (frame.GetEntry(at + n) && frame.GetEntry(at + n)->IsValid() && frame.GetEntry(at + n)->LiesIn(lo, hi))
        ++n;
    frame.RemoveEntries(at, n);
    int index = at;
    for (int32_t position = std::max(lo, 0); position < end;) {
        // Up to the next beat start, in plain (undotted) values.
        const int32_t beatEnd = beat > 0 ? (position / beat + 1) * beat : end;
        const int32_t piece = LargestPowerOfTwoAtMost(std::min(beatEnd, end) - position);
        TENTRY rest;
        rest.entnum = kGeneratedEntry;
        rest.ef = kFillerEntryFlags;
        rest.elldur = position;
        rest.dura = static_cast<int16_t>(piece);
        rest.actdur = piece;
        rest.layout.clef = clef;
        // A failed insertion ends the fill; the rests already placed stay.
        if (!frame.InsertEntryCopy(index++, rest))
            break;
        position += piece;
    }
}

void RebeamByTimeSignature(TGRAF& frame, const TimeSig& timeSig, int32_t lo, int32_t hi) {
    const int32_t beat = BeatLength(timeSig);
    if (beat <= 0)
        return;
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        if (!e.LiesIn(lo, hi) || e.IsGrace())
            continue;
        // Beams are broken at beat starts: with beats of 1024, an entry at 2048 starts a beam
        // group and one at 2560 does not. Grace entries keep the bit they had.
        if (e.elldur % beat == 0)
            e.ef |= EntryDrawBits::BeamStart;
        else
            e.ef &= ~EntryDrawBits::BeamStart;
    }
}

// The result is a repeat kind only when this layer carries a measure repeat, which the caller then
// has to deal with. None is also returned after slashes, rhythmic or blank notation have been
// applied, so it does not mean that nothing changed.
int32_t ApplyAltNotationRange(TGRAF& frame, TGRAF* slashGraph, int32_t lo, int32_t hi,
                              const AltNotationSettings& settings, int16_t staff, int16_t measure, int16_t layer,
                              const StaffSpec& staffSpec, const KeySigInfo& key, const TimeSig& timeSig) {
    // Layers other than the notation's own keep their entries; only their display bits change.
    if (layer != settings.layer) {
        if (!settings.showOtherLayers) {
            const bool dim = GetDimEntriesOption() &&
                             (settings.style == AltNotationKind::Blank || settings.style == AltNotationKind::None);
            frame.SetDisplayBitsInRange(
                static_cast<uint16_t>(AltNotationDisplay::UnderOtherLayer | (dim ? AltNotationDisplay::Dimmed : 0)), lo,
                hi);
        }
        // Clearing comes after setting, so undimOtherLayers removes the dimming that may just have
        // been added.
        uint16_t mask = settings.GetClearMask(false, true);
        if (!settings.showOtherLayers)
            mask |= AltNotationDisplay::Visible;
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        return AltNotationKind::None;
    }
    const uint16_t mask = settings.GetClearMask(true, false);
    switch (settings.style) {
    case AltNotationKind::None:
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        return AltNotationKind::None;
    case AltNotationKind::Slash:
        // Splitting comes first so that an entry reaching across a beat at the range's edge is
        // divided before bits are cleared by position.
        SplitAtBeats(frame, lo, hi, timeSig);
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        // Without a slash frame the entries are still hidden, but no slashes take their place.
        if (slashGraph)
            AppendBeatSlashes(*slashGraph, lo, hi, settings, staff, measure, staffSpec, key, timeSig);
        return AltNotationKind::None;
    case AltNotationKind::Rhythmic:
        MakeRhythmicNotation(frame, lo, hi, settings.keepStems, staffSpec, key);
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        return AltNotationKind::None;
    case AltNotationKind::OneBarRepeat:
    case AltNotationKind::TwoBarRepeat:
        // The layer's entries are hidden here and the returned style tells the caller which repeat
        // stands for them.
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        return settings.style;
    case AltNotationKind::BlankWithRests:
        SplitAtBeats(frame, lo, hi, timeSig);
        ClearForBlankNotation(frame, lo, hi);
        FillWithRests(frame, lo, hi, timeSig);
        // When only part of the measure is blanked, other entries stand beside the new rests, so
        // beam starts are set afresh over the whole measure and not just the range.
        if (lo != 0 || hi != kEndOfMeasure)
            RebeamByTimeSignature(frame, timeSig, 0, kEndOfMeasure);
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        return AltNotationKind::None;
    case AltNotationKind::Blank:
        frame.ClearDisplayBitsInRange(mask, lo, hi);
        // Dimming is set after the mask is cleared, so here it prevails over undimLayer, the
        // reverse of the order used for other layers.
        if (GetDimEntriesOption())
            frame.SetDisplayBitsInRange(AltNotationDisplay::Dimmed, lo, hi);
        return AltNotationKind::None;
    // The stored style field has room for values above Blank; these leave the entries as they are.
    default:
        return AltNotationKind::None;
    }
}

// Returns false when any part of the measure carries a repeat for this layer. The walk still goes
// on to the end, so later parts are treated too.
bool ApplyAltNotationForMeasure(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, const KeySigInfo& key,
                                const TimeSig& timeSig) {
    const MeasPointRange whole{{measure, 0}, {measure, kEndOfMeasure}};
    MeasPoint point{measure, 0};
    bool result = true;
    StaffSpec spec;
    while (point.meas == measure) {
        spec.LoadAtPoint(staff, point, kStaffSpecRecordVersion);
        const AltNotationSettings settings = GetAltNotation(spec);
        MeasPointRange part;
        // The staff's range can reach beyond the measure, so it is cut to the measure before its
        // positions are used.
        if (settings.style != AltNotationKind::None && MeasPointRange::Intersect(whole, spec.range, &part) &&
            ApplyAltNotationRange(frame, nullptr, part.start.pos, part.end.pos, settings, staff, measure, layer, spec,
                                  key, timeSig) != AltNotationKind::None)
            result = false;
        // A damaged range that ends before the point would hold the walk in place.
        if (spec.range.end < point)
            break;
        // Goes from the range's inclusive end to the next point, where the next record is loaded.
        // The loop ends once that point lies in another measure.
        point = spec.range.end;
        if (!point.Next())
            break;
    }
    return result;
}

// A hidden staff counts as changed even when its style is None.
bool ChangesStaffNotation(const StaffSpec& spec) {
    return GetAltNotation(spec).style != AltNotationKind::None || spec.IsHidden();
}

void PrepareRangeEntries(TGRAF& frame, const StaffSpecRange& range, int16_t staff, int16_t measure) {
    const int32_t lo = range.startPosition, hi = range.endPosition;
    // Hidden ranges return before the transposition; UndoDisplayTransposition skips the same
    // ranges, so the two stay paired.
    if (range.spec.IsHidden()) {
        frame.HideEntriesInRange(lo, hi);
        return;
    }
    GrafLayout::ApplyHiddenDisplayInRange(frame, lo, hi);
    if (range.spec.UsesFixedClef())
        frame.SetClefInRange(range.spec.clefs[1], lo, hi);
    TransposeForDisplay(frame, lo, hi, staff, measure, range.spec, false);
}

// Prepares every range, even those without a notation. If several ranges carry a repeat, the kind
// of the last one is returned.
int32_t LayoutRanges(TGRAF& frame, TGRAF& slashGraph, const StaffSpecRangeList& ranges, int16_t staff, int16_t measure,
                     int16_t layer, bool* restIfEmpty) {
    int32_t repeatKind = AltNotationKind::None;
    if (ranges.empty())
        return repeatKind;
    KeySigInfo key;
    bool keyLoaded = false;
    for (const StaffSpecRange& r : ranges) {
        const int32_t lo = r.startPosition, hi = r.endPosition;
        const AltNotationSettings settings = GetAltNotation(r.spec);
        const bool hidden = r.spec.IsHidden();
        // The flag is only ever turned off, so the caller must set it beforehand. This happens
        // before the layer is compared, so a blank notation in another layer also turns it off.
        if ((settings.style == AltNotationKind::Blank || hidden) && restIfEmpty)
            *restIfEmpty = false;
        PrepareRangeEntries(frame, r, staff, measure);
        if (hidden)
            continue;
        // Most staff measures pass here without reading their key.
        if (settings.style == AltNotationKind::None)
            continue;
        // The key is loaded at the first range that needs it and then shared by the later ones,
        // while the time signature is built for each range from its own staff record.
        if (!keyLoaded)
            key.LoadForMeasure(staff, measure);
        keyLoaded = true;
        const StaffTimeSig timeSig(staff, measure, r.spec);
        const int32_t kind =
            ApplyAltNotationRange(frame, &slashGraph, lo, hi, settings, staff, measure, layer, r.spec, key, timeSig);
        if (kind != AltNotationKind::None)
            repeatKind = kind;
    }
    return repeatKind;
}

// Must be given the same ranges, staff and measure as LayoutRanges, since the interval is worked
// out again from them and not remembered.
void UndoDisplayTransposition(TGRAF& frame, const StaffSpecRangeList& ranges, int16_t staff, int16_t measure) {
    for (const StaffSpecRange& r : ranges)
        if (!r.spec.IsHidden())
            TransposeForDisplay(frame, r.startPosition, r.endPosition, staff, measure, r.spec, true);
}
