/*
 * Finds runs of measures in which no staff of a list shows anything and stores them as
 * multimeasure rests. RebuildMultimeasureRests deletes the rests of a range, settles which
 * measures to look at again and calls CreateMultimeasureRests. That scans for an empty measure and
 * extends the run for as long as MultimeasureRestContinues allows. Both rely on
 * StaffMeasureHasMusic, which lays out the layers so that entries hidden by staff styles are
 * judged as they are drawn. The mode selects the staff list: mode 1 takes the part page list, any
 * other the score list.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>

namespace {

constexpr uint16_t kScoreList = 0;
// Converting -8 to an unsigned 16-bit number gives 65528, the form in which the list number is
// passed to IULIST.
constexpr uint16_t kPartPageList = static_cast<uint16_t>(-8);
constexpr int kRightJustified = 1;

// The staff style notations that leave a measure free for a rest: none, rhythmic and blank with rests.
bool NotationKeepsRest(int32_t kind) {
    return kind == AltNotationKind::None || kind == AltNotationKind::Rhythmic ||
           kind == AltNotationKind::BlankWithRests;
}

// A staff style in effect somewhere in the measure gives the staff a notation that shows something.
bool StaffStyleBlocksMultimeasureRest(int16_t measure, int16_t staff) {
    // Walks the measure one notation run at a time, since a staff style may begin or end in
    // mid-measure.
    MeasPoint at{measure, 0};
    while (at.meas == measure) {
        MeasPointRange range;
        if (!NotationKeepsRest(GetAltNotationRun(staff, at, range).style))
            return true;
        // A run that leaves the measure or reaches its end is the last one to look at.
        if (range.end.meas != measure || range.end.pos == kEndOfMeasure)
            break;
        // The end still belongs to the run just checked, so the walk has to step past it;
        // otherwise it would get the same run again.
        at = range.end;
        if (!at.Next())
            break;
    }
    return false;
}

// Whether a laid-out entry shows: drawn, or showing its lyrics or articulations, or marked as music by layout.
bool EntryShowsMusic(const TENTRY& e) {
    constexpr uint8_t kCountsAsMusic = 0x20;
    // A visible entry counts by itself. A hidden one counts through lyrics or articulations only
    // if it has them and the notation still displays them.
    return (e.display & AltNotationDisplay::Visible) ||
           ((e.display & AltNotationDisplay::Attachments) && (e.ef & EntryFlag::Lyrics)) ||
           ((e.display & AltNotationDisplay::Articulations) && (e.ef & EntryFlag::Articulations)) ||
           (e.layoutBytes[0] & kCountsAsMusic);
}

} // namespace

// wholeRest works both ways: true on entry asks that a layer holding just a whole rest not count
// as music, and on return it tells whether such a layer was seen. With null or false, that rest
// counts as music.
bool StaffMeasureHasMusic(int16_t staff, int16_t measure, bool* wholeRest) {
    const bool askWholeRest = wholeRest && *wholeRest;
    if (wholeRest)
        *wholeRest = false;
    if (!GFHOLD::Exists(staff, measure))
        return false;
    // Each shown layer laid out as the drawing lays it out, so that hidden entries and staves read as not drawn.
    StaffSpecRangeList ranges;
    ranges.BuildForStaff(staff, measure);
    // Taken from the first range alone and used for loading each layer's frame.
    const bool percussion = !ranges.empty() && ranges.front().spec.IsPercussion();
    bool wholeRestSeen = false;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (!IsLayerShown(layer, nullptr))
            continue;
        TGRAF frame, slashes;
        if (frame.LoadFrame(staff, measure, layer, {.percussion = percussion}) == 0)
            continue;
        LayoutRanges(frame, slashes, ranges, staff, measure, layer, nullptr);
        // Only the leading valid entries count; the first invalid one ends the list.
        int count = 0;
        while (count < frame.GetEntryCount() && frame.GetEntry(count)->IsValid())
            ++count;
        // A lone entry counts as music without being tested for display; the requested whole rest
        // is the one exception. The scan then goes on, because another layer may still hold music.
        if (count == 1) {
            const TENTRY& only = *frame.GetEntry(0);
            if (askWholeRest && only.IsRest() && only.dura == WHOLE) {
                wholeRestSeen = true;
                continue;
            }
            return true;
        }
        for (int i = 0; i < count; ++i)
            if (EntryShowsMusic(*frame.GetEntry(i)))
                return true;
    }
    // Set only when no music was found; a return of true leaves it false.
    if (wholeRest)
        *wholeRest = wholeRestSeen;
    return false;
}

namespace {

// The staff has something in the measure: music, a notation of its staff style, or a chord symbol.
bool MeasureBlocksMultimeasureRest(int16_t staff, int16_t measure) {
    // Null makes an entered whole rest count as music, so a measure that holds one does not join a
    // multimeasure rest.
    return StaffMeasureHasMusic(staff, measure, nullptr) || StaffStyleBlocksMultimeasureRest(measure, staff) ||
           DetailInciExists(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0);
}

// No staff of the list (special staves aside) holds a frame in any layer of the measure.
bool MeasureHoldsNoFrames(const IULIST& staves, int16_t measure) {
    // A slot with staff 0 ends the list even before its size is reached.
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot)
        if (!staves[slot].IsSpecialStaff() && GetFrameLayerMask(staves[slot].inst, measure, 0) != 0)
            return false;
    return true;
}

// Any staff of the list with something in the measure (special staves aside).
bool AnyStaffHasMusic(const IULIST& staves, int16_t measure) {
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot)
        if (!staves[slot].IsSpecialStaff() && MeasureBlocksMultimeasureRest(staves[slot].inst, measure))
            return true;
    return false;
}

// An expression of the measure shown in this view, on a staff of the list that shows its marking category, whose
// definition breaks multimeasure rests.
bool ExpressionBreaksMultimeasureRest(int16_t measure, const IULIST& staves) {
    constexpr uint16_t kHiddenInParts = 0x0800, kHiddenInScore = 0x1000;
    constexpr uint16_t kTextBreaks = 0x0400, kShapeBreaks = 0x4000;
    constexpr uint16_t kCategoryNumber = 0x3FFF;
    constexpr int kExprDefIncidents = 3, kWordsPerIncident = 6, kExprDefFlagWord = 5;
    // An expression can be hidden separately in parts and in the score, so the bit to test depends
    // on which of them is current.
    const uint16_t hidden = GetCurrentPartId() != SCORE_PART_ID ? kHiddenInParts : kHiddenInScore;
    ScoreExpressionRecord record;
    for (int i = 0; LoadMeasureExpression(measure, i, record); ++i) {
        if (record.flag & hidden)
            continue;
        int16_t definition[kExprDefIncidents * kWordsPerIncident] = {};
        // The flags are word 5, the last word of the first six-word incident. The array starts as
        // zeros, so words of incidents that were not loaded read as 0.
        if (LoadOtherIncis(record.IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef,
                           static_cast<uint16_t>(record.dynumber), 0, kExprDefIncidents, definition) <= 0)
            continue;
        const auto flag = static_cast<uint16_t>(definition[kExprDefFlagWord]);
        if (!(flag & (record.IsShape() ? kShapeBreaks : kTextBreaks)))
            continue;
        const int16_t staff = GetExpressionStaff(record);
        if (staff <= 0 || staves.FindStaff(staff, kIUPlainStaff) == 0)
            continue;
        // The category is in the low 14 bits: 0x4003 & 0x3FFF = 3. The upper two bits are masked
        // off, and 0 stands for the default category.
        auto category = static_cast<int16_t>(static_cast<uint16_t>(definition[kExprDefCategoryWord]) & kCategoryNumber);
        if (category == 0)
            category = kDefaultExprCategory;
        // The record counts layers from 1 and the call takes them from 0. An expression in a
        // category the staff hides does not break the rest.
        if (!HidesCategoryInLayer(StaffSpec(staff, MeasPoint{measure, 0}), category, record.GetLayer() - 1))
            return true;
    }
    return false;
}

// Whether a text repeat of the measure is right-justified (right) or one is not (!right).
bool HasTextRepeatJustified(int16_t measure, bool right) {
    const auto m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < TextRepeatAssign::Count(m); ++i) {
        const TextRepeatAssign assign(m, i);
        // Comparing with right lets one test serve both questions; with right false, any
        // justification other than right matches.
        if ((TextRepeatDef(assign.repnum()).GetJustification() == kRightJustified) == right)
            return true;
    }
    return false;
}

// A key or time signature would be drawn at the measure.
bool SignatureChanges(const MSPEC& before, const MSPEC& at) {
    // A signature whose display setting is 1 counts as a change even when key and time stay the
    // same.
    return at.key != before.key || at.GetTimeSig().Differs(before.GetTimeSig()) ||
           at.GetDisplayTimeSig().Differs(before.GetDisplayTimeSig()) || at.GetKeySigDisplay() == 1 ||
           at.GetTimeSigDisplay() == 1;
}

} // namespace

// Tells whether a rest that already includes measure may also take the next one. It does not check
// that measure itself is empty; CreateMultimeasureRests does that for the first measure of a run,
// and the last test here does it for each one added.
bool MultimeasureRestContinues(int16_t measure, uint16_t list) {
    const MSPEC spec(measure);
    const auto next = static_cast<int16_t>(measure + 1);
    if (spec.meflag & (MeasureFlag::BackwardRepeat | MeasureFlag::EndsMultimeasureRest))
        return false;
    // A right-justified text repeat of this measure ends the rest after it, while any other
    // justification matters in the following measure, where it keeps the rest from going on.
    if ((spec.meflag & MeasureRepeatFlag::TextRepeats) && HasTextRepeatJustified(measure, true))
        return false;
    const MSPEC after(next);
    // Number 0 means that there is no following measure, so a rest cannot run past the end of the
    // document.
    if (after.number == 0 || (after.meflag & MeasureFlag::ForwardRepeat))
        return false;
    if ((after.meflag & MeasureRepeatFlag::TextRepeats) && HasTextRepeatJustified(next, false))
        return false;
    const IULIST staves(list);
    // Only the bottom staff is asked about numbers, for each region of the following measure.
    const int16_t lastStaff = staves.GetBottomStaff();
    const MeasNumbRegionReader regions(next);
    MeasNumbRegion region;
    for (int i = 0; regions.GetRegion(i, region); ++i)
        if (BreaksMultimeasureRest(region, staves, lastStaff, next, after))
            return false;
    if (ExpressionBreaksMultimeasureRest(next, staves))
        return false;
    if (SignatureChanges(spec, after))
        return false;
    // The flag alone is not enough; an ending must really start in the measure.
    if ((after.meflag & MeasureRepeatFlag::Ending) && RepeatEndingStart::Exists(static_cast<uint16_t>(next)))
        return false;
    // Left until last because it lays out the frames of the staves, which costs far more than the
    // tests above.
    return !AnyStaffHasMusic(staves, next);
}

// Replaces the rests from first to last by new ones and returns whether anything was deleted or
// saved.
bool CreateMultimeasureRests(int mode, int16_t first, int16_t last) {
    const uint16_t list = mode == 1 ? kPartPageList : kScoreList;
    const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
    // A pickup measure stays out of the rests, so a scan from the start begins at measure 2.
    if (first == 1 && GetPickupValue(1) > 0)
        first = 2;
    first = std::min(first, count);
    last = std::min(last, count);
    int16_t deletedFirst = -1, deletedLast = -1;
    // Old rests go before the scan, so the range ends up holding only what is found now. The
    // deletion counts as a change even if no new rest follows.
    bool changed = DeleteMultimeasureRests(first, last, deletedFirst, deletedLast);
    if (first < 1 || !MSPEC::MeasureExists(first))
        return changed;
    const IULIST staves(list);
    const MultimeasureRest defaults = MultimeasureRest::DocumentDefaults();
    for (int16_t i = first; i <= last;) {
        if (AnyStaffHasMusic(staves, i)) {
            ++i;
            continue;
        }
        const int16_t start = i;
        // With measures 3 to 6 empty and music in 7, i stops at 6 and stop becomes 7, a length of
        // 4. No run grows beyond last.
        while (i + 1 <= last && MultimeasureRestContinues(i, list))
            ++i;
        const auto stop = static_cast<int16_t>(i + 1);
        // Runs shorter than startNumbering stay single empty measures. The settings are copied
        // from the document's defaults, and only the end differs.
        if (stop - start >= defaults.startNumbering) {
            MultimeasureRest rest = defaults;
            rest.stopBefore = stop;
            // Save stands on the left of the || so that it runs even when changed is already true.
            changed = rest.Save(start) || changed;
        }
        i = stop;
    }
    return changed;
}

// Returns 0 only when no rest was deleted and the mode is not 1. Page is written only when the
// creation reports a change, so the caller should set it beforehand.
int RebuildMultimeasureRests(int mode, int16_t first, int16_t last, bool update, int16_t* page) {
    int16_t from = -1, to = -1;
    if (!DeleteMultimeasureRests(first, last, from, to)) {
        if (mode != 1)
            return 0;
        // With nothing deleted there is no old range to go by, so a part looks again at the given
        // one, widened over neighbours without frames: for measure 5 with 3 to 8 empty of frames,
        // from becomes 3 and to becomes 8. This is a quick test for the limits only;
        // CreateMultimeasureRests still checks each measure fully.
        const IULIST staves(kPartPageList);
        const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
        from = std::max<int16_t>(first, 1);
        to = std::min(last, count);
        while (from > 1 && MeasureHoldsNoFrames(staves, static_cast<int16_t>(from - 1)))
            --from;
        while (to < count && MeasureHoldsNoFrames(staves, static_cast<int16_t>(to + 1)))
            ++to;
    }
    if (!CreateMultimeasureRests(mode, from, to))
        return 1;
    // The page is looked up from the first rebuilt measure, so the layout is updated from the
    // earliest page the new rests can affect.
    const int16_t at = PageSpec::FindPageOfMeasure(from);
    if (update)
        UpdateLayoutFromPage(mode, at, {});
    if (page)
        *page = at;
    return 1;
}
