/*
 * Collects the ties met while music is drawn and works out how each one curves and where its ends
 * attach. AppendNoteTieEnds turns a tied note into items on the current list, while
 * RecordEntryReport and RecordStaffMeasure store the geometry that the Find methods look up later.
 * For one tie the steps build on each other: GetTieDirection gives 1 (over) or -1 (under),
 * GetTiePlacements turns that into a placement code for each end, and GetTieEndPoint turns a code
 * into a connection type, a point and an offset. The current list and the pool of spare report
 * blocks are shared by the whole module.
 */
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The list that AppendNoteTieEnds writes to. It is a plain pointer without ownership, and while it
// is null no ties are collected.
TieList* current = nullptr;
const GlobalReset currentReset([] { current = nullptr; });

// The report blocks of the page lists drawn before, kept for the next: a page of dense music fills dozens, and taking
// them from the heap and giving them back for every page drawn costs more than filling them.
constexpr size_t kMostSpareBlocks = 128;
using ReportBlock = std::unique_ptr<TEMP_ENTREPORT[]>;
// Filled by the TieList destructor and emptied by RecordEntryReport. The blocks keep their old
// contents, so a slot means something only after a new report has been written into it.
std::vector<ReportBlock> spareBlocks;
const GlobalReset spareBlocksReset([] { spareBlocks.clear(); });

// Notes closer than this count as neighbours (a second apart).
constexpr int32_t kNeighbourDistance = 24;
constexpr uint32_t kEntryVoiceStems = EntryFlag::Voice2 | EntryFlag::Voice2Launch;
// A note of a split stem that hangs on the second stem.
constexpr uint32_t kNoteSecondGroup = 0x02000000;

// 1/64 MVPU to MVPU.
int32_t Whole(int32_t v) {
    return MulDivRound(v, 1, 64);
}

// A value at the scale (percent) as it stands at 100 %.
int32_t ToFullScale(int32_t v, float scale) {
    // At 50 percent a value of 30 becomes 60. A scale of zero or less leaves the value as it is,
    // which avoids a division by zero.
    return scale > 0 ? MulDivRound(v, 100, scale) : v;
}

uint32_t TiedBit(bool atEnd) {
    return atEnd ? NoteFlag::TiedPrevious : NoteFlag::TiedNext;
}

// The index of the report's note at y, -1 when none.
int NoteIndexAtY(const ENTREPORT& report, int32_t y) {
    // The match is exact and the first one wins. The second bound, repeated in the loops below,
    // keeps the index inside the note array even if noteCount is larger.
    for (int i = 0; i < report.noteCount && i < kMaxEntryNotes; ++i)
        if (report.notes[i].y == y)
            return i;
    return -1;
}

// A larger y is higher. Notes at the same y don't rule each other out, so both notes of a unison
// count as lowest. The index must be that of an existing note.
bool IsLowest(const ENTREPORT& r, int index) {
    for (int i = 0; i < r.noteCount && i < kMaxEntryNotes; ++i)
        if (r.notes[i].y < r.notes[index].y)
            return false;
    return true;
}

bool IsHighest(const ENTREPORT& r, int index) {
    for (int i = 0; i < r.noteCount && i < kMaxEntryNotes; ++i)
        if (r.notes[i].y > r.notes[index].y)
            return false;
    return true;
}

// Without notes this gives INT32_MAX, so an empty entry never counts as reaching below a given
// note.
int32_t LowestY(const ENTREPORT& r) {
    int32_t y = INT32_MAX;
    for (int i = 0; i < r.noteCount && i < kMaxEntryNotes; ++i)
        y = std::min(y, r.notes[i].y);
    return y;
}

// The counterpart for the top: without notes it gives INT32_MIN, which is above nothing.
int32_t HighestY(const ENTREPORT& r) {
    int32_t y = INT32_MIN;
    for (int i = 0; i < r.noteCount && i < kMaxEntryNotes; ++i)
        y = std::max(y, r.notes[i].y);
    return y;
}

// Whether a note of the entry lies less than a second away from the note, above (direction 1) or below.
bool HasNeighbour(const ENTREPORT& r, int index, int direction) {
    for (int i = 0; i < r.noteCount && i < kMaxEntryNotes; ++i) {
        // Multiplying by the direction lets one test serve both sides. A note 12 higher gives 12
        // for direction 1 and counts, but -12 for direction -1 and doesn't. A unison gives 0 and
        // is no neighbour.
        int32_t d = (r.notes[i].y - r.notes[index].y) * direction;
        if (i != index && d > 0 && d < kNeighbourDistance)
            return true;
    }
    return false;
}

// Chooses the side for one note of a chord. Here n is the number of notes tied on the asked side
// and r the number of those with a lower index than this note, so r is its rank from 0 among the
// tied notes.
int ChordRuleDirection(const ENTREPORT& own, int noteIndex, bool atEnd, TieChordRule rule) {
    const uint32_t tied = TiedBit(atEnd);
    int n = 0, r = 0;
    for (int i = 0; i < own.noteCount && i < kMaxEntryNotes; ++i) {
        if (!(own.notes[i].noteFlags & tied))
            continue;
        if (i < noteIndex)
            ++r;
        ++n;
    }
    const NOTEREPORT* note = own.Note(noteIndex);
    const bool flip = note && (note->tieFlags & NoteTieFlag::Flip);
    int direction;
    switch (rule.rule) {
    // Splits by position among all notes, tied or not. With three notes the limit is (3 + 1) / 2 =
    // 2 for an upward stem, so notes 0 and 1 curve under; for a downward stem it is 1, and just
    // note 0 does.
    case 0:
        direction = noteIndex < (own.noteCount + (own.StemUp() ? 1 : 0)) / 2 ? -1 : 1;
        break;
    // Splits the tied notes in halves. Of four, ranks 0 and 1 go under, 2 and 3 over. Of three,
    // rank 1 is the middle one and goes over unless its flip flag is set.
    case 2:
        if (n % 2 == 1 && r == n / 2)
            direction = flip ? -1 : 1;
        else
            direction = r < n / 2 ? -1 : 1;
        break;
    // Fixes just the outer tied notes: the lowest under, the highest over. Those between go over,
    // or under with the flip flag.
    case 1:
        direction = r == 0 ? -1 : r == n - 1 ? 1 : flip ? -1 : 1;
        break;
    default:
        direction = 1;
        break;
    }
    // Applies to inner tied notes and overrides the rule above. With a tied neighbour on one side
    // only, the tie curves away from it; with neighbours on both sides or on neither, the
    // direction stays as chosen.
    if (rule.flipInnerSeconds && note && r > 0 && r < n - 1) {
        const uint8_t mark = atEnd ? NoteTieFlag::TiedIn : NoteTieFlag::TiedOut;
        auto counts = [&](int index) {
            const NOTEREPORT* other = own.Note(index);
            return other && std::abs(other->y - note->y) < kNeighbourDistance && (other->tieFlags & mark);
        };
        bool above = counts(noteIndex + 1), below = counts(noteIndex - 1);
        if (above != below)
            direction = above ? -1 : 1;
    }
    return direction;
}

} // namespace

TieChordRule TieChordRuleFromOptions() {
    return {TieOptions::Word(TieOpt::ChordRule), TieOptions::Word(TieOpt::FlipInnerSeconds)};
}

// The tests run from the strongest to the weakest and the first that applies decides: an explicit
// alteration, a layer's stem, a split stem, voice stems, the chord rule, mixed stems, and last the
// entry's own stem. Changing their order changes the result for entries that meet several.
int GetTieDirection(const ENTREPORT& own, const TieAlter& alteration, int noteIndex, bool atEnd,
                    const ENTREPORT* partner, TieChordRule chordRule) {
    if (int set = alteration.GetDirection())
        return set;
    const bool up = own.StemUp();
    // With layers or voices the tie goes to the stem side, keeping it on that voice's outer side.
    // The last line of this function does the opposite for a single voice.
    if (own.entryFlags & EntryFlag::LayerStem)
        return up ? 1 : -1;
    if (own.entryFlags & EntryDrawBits::SplitStem) {
        const NOTEREPORT* note = own.Note(noteIndex);
        return note && (note->noteFlags & kNoteSecondGroup) ? 1 : -1;
    }
    if (own.entryFlags & kEntryVoiceStems)
        return up ? 1 : -1;
    // Counts ties on the asked side, not notes. A chord of three with one tied note therefore
    // skips the chord rule and is handled like a single note.
    int tied = 0;
    for (int i = 0; i < own.noteCount && i < kMaxEntryNotes; ++i)
        tied += (own.notes[i].noteFlags & TiedBit(atEnd)) != 0;
    if (tied != 1)
        return ChordRuleDirection(own, noteIndex, atEnd, chordRule);
    // When the two stems point in opposite ways, option 1 puts the tie under and 2 falls through
    // to the own stem's rule; other values put it over.
    if (partner && partner->IsNoteEntry() && partner->StemUp() != up) {
        int rule = TieOptions::Word(TieOpt::MixedStems);
        if (rule == 1)
            return -1;
        if (rule != 2)
            return 1;
    }
    return up ? -1 : 1;
}

// Even codes belong to the start and odd ones to the end. Codes 0 to 3 lie beside the notes and
// are set first, so each early return leaves a usable pair; 4 to 11 lie above or below the heads
// and replace them only when the tie is on the outside of both entries.
void GetTiePlacements(const TieAlter& alteration, const ENTREPORT& own, TieEnds& ends, const TIEINFO& item,
                      const ENTREPORT* partner, int direction) {
    const bool over = direction > 0;
    ends.startPlacement = over ? 0 : 2;
    ends.endPlacement = over ? 1 : 3;
    if (!alteration.OverrideOn(TieOverride::PlaceByStems))
        return;
    const int index = NoteIndexAtY(own, item.noteY);
    if (index < 0)
        return;
    const NOTEREPORT& note = own.notes[index];
    const bool endIsNote = partner && partner->IsNoteEntry();
    const int endIndex = endIsNote ? NoteIndexAtY(*partner, item.noteY) : -1;
    auto endNoteHas = [&](uint32_t bit) { return endIndex >= 0 && (partner->notes[endIndex].noteFlags & bit); };
    const bool ownOffset = own.noteheadOffset != 0;
    if (!over) {
        // If the note is at y 0 and the partner has one at -12, the tie would have to pass that
        // lower note, so it keeps codes 2 and 3.
        if (!IsLowest(own, index) || (endIsNote && LowestY(*partner) < note.y))
            return;
        // Code 10 attaches by the displaced head position of a stem-down entry, code 6 at the
        // middle of the note's own bottom edge.
        ends.startPlacement =
            own.HasStem() && !own.StemUp() && ownOffset && (note.noteFlags & NoteFlag::SecondFirst) ? 10 : 6;
        // A partner that is missing or a rest gives 11, since there is no head whose middle could
        // be used.
        ends.endPlacement = endIsNote && (partner->StemUp() || !partner->HasStem() ||
                                          (partner->noteheadOffset != 0 && endNoteHas(NoteFlag::SecondFirst)))
                                ? 7
                                : 11;
        return;
    }
    // The same test for the top: a higher note in either entry keeps codes 0 and 1.
    if (!IsHighest(own, index) || (endIsNote && HighestY(*partner) > note.y))
        return;
    if (!own.StemUp() || !own.HasStem())
        ends.startPlacement = 4;
    else
        ends.startPlacement = ownOffset && (note.noteFlags & NoteFlag::SecondSecond) ? 4 : 8;
    if (!endIsNote ||
        (partner->StemUp() && partner->HasStem() && partner->noteheadOffset != 0 && endNoteHas(NoteFlag::SecondSecond)))
        ends.endPlacement = 9;
    else
        ends.endPlacement = 5;
}

TieList::TieList() = default;

TieList::~TieList() {
    // Blocks beyond the limit stay in reportBlocks and are freed with it.
    for (ReportBlock& block : reportBlocks)
        if (spareBlocks.size() < kMostSpareBlocks)
            spareBlocks.push_back(std::move(block));
}

// A stand-alone list takes its scales and edges from the frame, so GetScales and the system edges
// need no recorded staff measures, and FindEntryReport ignores the report staff.
TieList::TieList(const TieFrame& frame)
    : standAlone(1), hScale(frame.hScale), vScale(frame.vScale), frameLeft(frame.left), frameWidth(frame.width) {}

TieList* TieList::GetCurrent() {
    return current;
}

// Returns the previous list so that a caller can put it back when done. Neither list is freed
// here.
TieList* TieList::SetCurrent(TieList* list) {
    TieList* was = current;
    current = list;
    return was;
}

void TieList::Append(const TIEINFO& item) {
    items.Append(item);
    // The count covers just the measure appended last. After two ties out of measure 4 it is 2;
    // the first one out of measure 5 starts it again at 1.
    if (item.kind == TieKind::NextMeasure) {
        if (countMeasure != static_cast<int16_t>(item.measure)) {
            countMeasure = static_cast<int16_t>(item.measure);
            count = 0;
        }
        ++count;
    }
}

// Because of that single count, the answer holds only until ties out of another measure are
// appended.
bool TieList::HasTiesInto(int16_t measure) const {
    return countMeasure == measure - 1 && count > 0;
}

void TieList::RecordEntryReport(int16_t reportStaff, int16_t staff, int16_t measure, const ENTREPORT& report) {
    // Also true for an empty list, where both sides are 0, so the first report gets a block.
    // Growing by blocks leaves the reports already stored where they are.
    if (reportCount == reportBlocks.size() * kReportBlock) {
        if (spareBlocks.empty()) {
            reportBlocks.push_back(std::make_unique<TEMP_ENTREPORT[]>(kReportBlock));
        } else {
            reportBlocks.push_back(std::move(spareBlocks.back()));
            spareBlocks.pop_back();
        }
    }
    TEMP_ENTREPORT& copy = reportBlocks[reportCount / kReportBlock][reportCount % kReportBlock];
    copy.reportStaff = reportStaff;
    copy.staff = staff;
    copy.measure = measure;
    copy.report = report;
    // The running index goes in as the second part of the pair, so sorting keeps the reports of
    // one entry in drawing order.
    reportsByEntry.emplace_back(report.entryNumber, static_cast<uint32_t>(reportCount));
    ++reportCount;
}

void TieList::RecordStaffMeasure(const TieStaffMeasure& measure) {
    measures.Append(measure);
}

// A negative measure matches any measure. The copy is left untouched when nothing fits.
bool TieList::FindEntryReport(int16_t reportStaff, int16_t measure, int32_t entry, ENTREPORT& copy) const {
    // By entry, then in drawing order: the first report of the entry that fits is the one drawn first.
    if (reportsSorted != reportsByEntry.size()) {
        // Sorting waits until a search needs it and is repeated only if reports were added since,
        // which the size shows because entries are only ever appended.
        std::sort(reportsByEntry.begin(), reportsByEntry.end());
        reportsSorted = reportsByEntry.size();
    }
    for (auto at =
             std::lower_bound(reportsByEntry.begin(), reportsByEntry.end(), std::pair<int32_t, uint32_t>(entry, 0));
         at != reportsByEntry.end() && at->first == entry; ++at) {
        const TEMP_ENTREPORT& r = Report(at->second);
        if ((!standAlone && r.reportStaff != reportStaff) || (measure >= 0 && r.measure != measure))
            continue;
        // A hidden entry is turned into a rest in the copy alone; the stored report keeps its
        // notes.
        copy = r.report;
        if (copy.reportFlags & ReportFlag::Hidden)
            copy.TreatAsRest();
        return true;
    }
    return false;
}

// A linear search in which the first match wins. Null means that no such measure was recorded, and
// callers must allow for it.
const TieStaffMeasure* TieList::FindStaffMeasure(int16_t reportStaff, int16_t staff, int16_t measure) const {
    for (int i = 0; i < measures.GetSize(); ++i) {
        const TieStaffMeasure& m = measures[i];
        if (m.reportStaff == reportStaff && m.staff == staff && m.measure == measure)
            return &m;
    }
    return nullptr;
}

// The list's own scales stand unless a recorded staff measure supplies others, so h and v are set
// in every case.
void TieList::GetScales(const TIEINFO& item, float& h, float& v) const {
    h = hScale, v = vScale;
    if (standAlone)
        return;
    if (const TieStaffMeasure* m =
            FindStaffMeasure(item.reportStaff, static_cast<int16_t>(item.staff), static_cast<int16_t>(item.measure)))
        h = m->hScale, v = m->vScale;
}

// Looks for the entry that a tie out of this measure leads to. The first non-grace report with a
// nonzero entry number, in recorded order, decides alone: if it is a rest or hidden, the result is
// false and no later entry is tried, though the report has been filled in.
bool TieList::FindTieInNextMeasure(const TIEINFO& item, ENTREPORT& report) const {
    for (size_t i = 0; i < reportCount; ++i) {
        const TEMP_ENTREPORT& r = Report(i);
        if (r.staff != static_cast<int16_t>(item.staff) || r.measure != item.measure + 1 ||
            r.report.layer != item.layer)
            continue;
        if (r.report.entryNumber == 0 || r.report.IsGrace())
            continue;
        report = r.report;
        if (report.reportFlags & ReportFlag::Hidden)
            report.TreatAsRest();
        return report.IsNoteEntry();
    }
    return false;
}

// Runs through all reports to keep the last one that fits. Unlike the search forward, true says
// only that a report was found; it may be a rest or a grace note.
bool TieList::FindTieInPreviousMeasure(const TIEINFO& item, ENTREPORT& report) const {
    const TEMP_ENTREPORT* last = nullptr;
    for (size_t i = 0; i < reportCount; ++i) {
        const TEMP_ENTREPORT& r = Report(i);
        if (r.staff == static_cast<int16_t>(item.staff) && r.measure == item.measure - 1 &&
            r.report.layer == item.layer)
            last = &r;
    }
    if (!last)
        return false;
    report = last->report;
    if (report.reportFlags & ReportFlag::Hidden)
        report.TreatAsRest();
    return true;
}

namespace {

// Turns a placement code into the feature of the entry that the tie attaches to. Options and
// alterations matter only for codes 0 to 3; the outer codes map directly.
int16_t ConnectionOfPlacement(const TieAlter& alteration, const ENTREPORT& report, int noteIndex, int placement,
                              int direction) {
    const NOTEREPORT* note = report.Note(noteIndex);
    // Tells whether this note's head leaves room for a closer attachment in a chord with displaced
    // heads. Without a displacement or a matching note the answer is no.
    auto marked = [&](bool start) {
        if (!note || report.noteheadOffset == 0)
            return false;
        uint32_t f = note->noteFlags;
        if (start)
            return report.StemUp() ? !(f & NoteFlag::SecondSecond) : (f & NoteFlag::SecondFirst) != 0;
        return report.StemUp() ? (f & NoteFlag::SecondSecond) != 0 : !(f & NoteFlag::SecondFirst);
    };
    // A bit mask: 1 turns the closer attachment on for starts, 2 for ends, and 3 for both.
    const int secondAware = TieOptions::Word(TieOpt::SecondAware);
    switch (placement) {
    case 0:
    case 2: {
        // Dots are tested before seconds, so a start moved behind the dots stays there. One dot
        // asks one override, two or more ask the other.
        int dots = CountDurationDots(report.notatedDuration);
        if ((report.reportFlags & ReportFlag::HasDots) && dots > 0 &&
            alteration.OverrideOn(dots == 1 ? TieOverride::AfterSingleDot : TieOverride::AfterDots))
            return TieConnection::AfterDots;
        if ((secondAware & 1) && marked(true) && !HasNeighbour(report, noteIndex, direction))
            return TieConnection::HeadLeftOrRight;
        return TieConnection::EntryRight;
    }
    case 1:
    case 3:
        if (report.noteCount == 1 && (report.reportFlags & ReportFlag::StemSideEnd) &&
            alteration.OverrideOn(TieOverride::StemSideStart))
            return TieConnection::StemSide;
        if ((secondAware & 2) && marked(false) && !HasNeighbour(report, noteIndex, direction))
            return TieConnection::HeadLeft;
        return TieConnection::EntryLeft;
    case 4:
    case 5:
        // If no note matched the tie's y, the box of the whole entry stands in for the note's.
        return note ? TieConnection::NoteTopMiddle : TieConnection::EntryTopMiddle;
    case 6:
    case 7:
        return note ? TieConnection::NoteBottomMiddle : TieConnection::EntryBottomMiddle;
    case 8:
        return TieConnection::HeadLeftOrRightTop;
    case 9:
        return TieConnection::HeadLeftTop;
    case 10:
        return TieConnection::HeadLeftOrRightBottom;
    case 11:
        return TieConnection::HeadLeftBottom;
    default:
        return TieConnection::EntryRight;
    }
}

} // namespace

// Finds one end of a tie and stores the connection type in ends. False means that the needed
// geometry is absent, and the point must not be used. The flag converted is true when the point
// was taken from the entry's report and brought to full scale, and false for a system edge.
bool TieList::GetTieEndPoint(const TIEINFO& item, const TieAlter& alteration, const ENTREPORT& report, bool isStart,
                             float h, float v, int direction, TieEnds& ends, POINT& point, bool& converted,
                             POINT& offset, bool ownNote) const {
    const int placement = isStart ? ends.startPlacement : ends.endPlacement;
    const TiePlacementOffset placed = TieOptions::Placement(placement);
    const bool systemEdge = isStart ? item.kind == TieKind::SystemStart : item.kind == TieKind::SystemEnd;
    converted = false;
    if (systemEdge) {
        const int16_t type = isStart ? TieConnection::SystemStart : TieConnection::SystemEnd;
        (isStart ? ends.startConnection : ends.endConnection) = type;
        if (standAlone) {
            point.x = isStart ? frameLeft : frameLeft + frameWidth;
        } else {
            const TieStaffMeasure* m = FindStaffMeasure(item.reportStaff, static_cast<int16_t>(item.staff),
                                                        static_cast<int16_t>(item.measure));
            if (!m)
                return false;
            // An end at the right edge stops at the measure's right side. A start normally uses
            // the measure's left side; with the no-avoidance flag it instead lies half a notehead
            // left of the head. Both starts subtract the system indent.
            if (!isStart) {
                point.x = m->right;
                if (IsFixingSystemEndTies())
                    FixSystemEndTie(item.entry, item.NoteId(), static_cast<int16_t>(item.measure));
            } else if (static_cast<uint16_t>(alteration.w[TieAlter::Flags]) & TieAlter::kNoLineAvoidance)
                point.x = ToFullScale(Whole(report.entryRect.left + report.noteheadOffset), h) -
                          static_cast<int32_t>(std::lround(item.noteheadWidth / 2)) - m->systemIndent;
            else
                point.x = m->left - m->systemIndent;
        }
        point.y = item.noteY;
        offset.x = TieOptions::Word(isStart ? TieOpt::SystemStartOffset : TieOpt::SystemEndOffset);
        offset.y = placed.y;
        return true;
    }

    RECT entryRect = report.entryRect;
    // An entry without bounds can still supply its fallback box, but only if that is marked valid.
    if (!report.HasBounds()) {
        if (!(report.reportFlags & ReportFlag::FallbackValid))
            return false;
        entryRect = report.fallback;
    }
    const int noteIndex = NoteIndexAtY(report, item.noteY);
    const NOTEREPORT* note = report.Note(noteIndex);
    const int16_t type = ConnectionOfPlacement(alteration, report, noteIndex, placement, direction);
    (isStart ? ends.startConnection : ends.endConnection) = type;
    const RECT noteRect = note ? note->rect : entryRect;
    const int32_t headX = entryRect.left + report.noteheadOffset;
    // Without displaced heads, headX would be the entry's left edge, so the right edge is used for
    // starts instead.
    const int32_t headOrRight = report.noteheadOffset != 0 ? headX : entryRect.right;
    int32_t x = 0;
    // Stays true for connections on a top or bottom edge, whose y comes from a rectangle. The side
    // connections clear it and take their y from the note below.
    bool rectY = true;
    int32_t y = 0;
    switch (type) {
    case TieConnection::EntryLeft:
        x = entryRect.left, rectY = false;
        break;
    case TieConnection::EntryRight:
        x = entryRect.right, rectY = false;
        break;
    case TieConnection::HeadLeft:
        x = headX, rectY = false;
        break;
    case TieConnection::HeadLeftOrRight:
        x = headOrRight, rectY = false;
        break;
    case TieConnection::NoteBottomMiddle:
        x = (noteRect.left + noteRect.right) / 2, y = noteRect.bottom;
        break;
    case TieConnection::NoteTopMiddle:
        x = (noteRect.left + noteRect.right) / 2, y = noteRect.top;
        break;
    case TieConnection::AfterDots:
        x = report.afterDotsX, rectY = false;
        break;
    case TieConnection::StemSide:
        x = report.stemSideX, rectY = false;
        break;
    case TieConnection::EntryBottomMiddle:
        x = (entryRect.left + entryRect.right) / 2, y = entryRect.bottom;
        break;
    case TieConnection::EntryTopMiddle:
        x = (entryRect.left + entryRect.right) / 2, y = entryRect.top;
        break;
    case TieConnection::HeadLeftBottom:
        x = headX, y = noteRect.bottom;
        break;
    case TieConnection::HeadLeftOrRightBottom:
        x = headOrRight, y = noteRect.bottom;
        break;
    case TieConnection::HeadLeftTop:
        x = headX, y = noteRect.top;
        break;
    default:
        x = headOrRight, y = noteRect.top;
        break;
    }
    // First from 1/64 units to whole ones, then to full scale: 6400 becomes 100, and at 50 percent
    // 200.
    point.x = ToFullScale(Whole(x), h);
    if (rectY)
        point.y = ToFullScale(Whole(y), v);
    else
        point.y = ownNote && note ? note->y + report.noteBaseY : 0;
    // Moves side and displaced-head ends inward by a quarter of the notehead, starts to the right
    // and ends to the left. With a width of 24 that is 6. Codes 4 to 7 already sit at a middle and
    // stay.
    const int32_t quarter = static_cast<int32_t>(std::lround(item.noteheadWidth / 4));
    if (placement == 0 || placement == 2 || placement == 8 || placement == 10)
        point.x += quarter;
    else if (placement == 1 || placement == 3 || placement == 9 || placement == 11)
        point.x -= quarter;
    // The horizontal offset is adjusted by the ratio of the scales: 8 at 50 percent across and 100
    // down becomes 4. A vertical scale of zero leaves it unchanged.
    offset.x = v > 0 ? static_cast<int32_t>(std::lround(placed.x * static_cast<double>(h) / v)) : placed.x;
    offset.y = placed.y;
    converted = true;
    return true;
}

// One note can add two items: one for a tie arriving over a system break and one for the tie it
// starts. Nothing is added without a current list, with ties switched off, or for an entry or note
// index that doesn't exist.
void AppendNoteTieEnds(const TGRAF& frame, int entryIndex, int noteIndex, int32_t noteY,
                       const TieNoteContext& context) {
    TieList* list = TieList::GetCurrent();
    const TENTRY* entry = frame.GetEntry(entryIndex);
    if (!list || !context.tieSwitch || !entry || noteIndex < 0 || noteIndex >= kMaxEntryNotes)
        return;
    const NoteRec& note = entry->notes[noteIndex];
    TIEINFO item;
    item.entry = static_cast<uint32_t>(entry->entnum);
    item.toneCode = note.tcd;
    // Despite its name this field receives the note's ID, not its flag bits.
    item.noteFlags = static_cast<uint16_t>(note.GetNoteID());
    item.noteY = noteY;
    item.staff = static_cast<uint16_t>(context.staff);
    item.measure = static_cast<uint16_t>(context.measure);
    item.layer = context.layer;
    item.noteIndex = static_cast<int16_t>(noteIndex);
    item.reportStaff = context.reportStaff;
    item.noteheadWidth = context.noteheadWidth;
    item.staffReference = context.staffReference;
    item.hasAlterations = (entry->ef & EntryFlag::DotsOrTies) ? 1 : 0;
    // An arriving tie gets an item of its own only at the start of a system; elsewhere the item of
    // the note it comes from covers it.
    if ((note.flags & NoteFlag::TiedPrevious) && context.systemStart) {
        // Kept as a lambda because loading the key and pitch context is needed only for a later
        // entry at elapsed time 0.
        auto earlier = [&] {
            KeySigInfo key;
            key.LoadForMeasure(context.staff, context.measure);
            NotePitchContext pitch;
            pitch.InitFromEntry(&key, *entry);
            return EarlierNoteWithToneCode(static_cast<int16_t>(entryIndex), frame, GetEffectiveToneCode(note, pitch),
                                           pitch);
        };
        // The first entry qualifies at once. A later one must also stand at time 0, as after grace
        // notes, and have no earlier entry with the same tone code, which would be the one to take
        // the tie.
        if (entryIndex == 0 || (entry->elldur == 0 && !earlier())) {
            // Works on a copy, so the item for the outgoing tie below starts from the common
            // values.
            TIEINFO in = item;
            in.kind = TieKind::SystemStart;
            list->Append(in);
        }
    }
    if (note.flags & NoteFlag::TiedNext) {
        // Grace notes are passed over as partners. Only a tie inside the frame stores its
        // partner's entry number; the others get a kind that says where to look.
        const int16_t next = NextNonGraceEntry(static_cast<int16_t>(entryIndex), frame);
        if (next >= 0) {
            item.kind = TieKind::InFrame;
            item.partner = frame.GetEntry(next)->entnum;
        } else {
            item.kind = context.systemEnd ? TieKind::SystemEnd : TieKind::NextMeasure;
        }
        list->Append(item);
    }
}

// The search starts after the index and ends at the first missing or invalid entry, even if good
// ones follow. It gives -1 when nothing is found.
int16_t NextNonGraceEntry(int16_t index, const TGRAF& frame) {
    for (int i = index + 1; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (!e || !e->IsValid())
            break;
        if (!e->IsGrace())
            return static_cast<int16_t>(i);
    }
    return -1;
}

bool EntryHasNoteWithToneCode(const TENTRY& entry, int16_t toneCode, const NotePitchContext& context) {
    // Each entry needs its own pitch context, so only the key is taken from the caller's.
    NotePitchContext own;
    own.InitFromEntry(context.key, entry);
    for (int k = 0; k < entry.NoteCount() && k < kMaxEntryNotes; ++k)
        if (GetEffectiveToneCode(entry.notes[k], own) == toneCode)
            return true;
    return false;
}

// The entry at the index itself is not examined. Missing or invalid entries are skipped here and
// don't end the search.
bool EarlierNoteWithToneCode(int16_t index, const TGRAF& frame, int16_t toneCode, const NotePitchContext& context) {
    for (int i = 0; i < index && i < frame.GetEntryCount(); ++i) {
        const TENTRY* before = frame.GetEntry(i);
        if (before && before->IsValid() && EntryHasNoteWithToneCode(*before, toneCode, context))
            return true;
    }
    return false;
}
