/*
 * Splits one staff system in two at a chosen measure, so that the second half stands as the coda
 * at the same height, after a gap. MakeCodaSystem measures the old system, splits it, lets
 * PlaceCoda turn widths and gap into the two new margins, then sets up the coda half's lists and
 * hidden staff names and saves both halves. MeasureWidthTable has to be built before the split,
 * because its scaling looks up the system of each measure. The failures that show a message are
 * found before anything is changed.
 */
#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"

#include "Scv/PlugIns/Notation/LayoutQueries.h"
#include "Scv/PlugIns/Support/PdkStaffLists.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace coda {
namespace {

using pdk::FourCC;
constexpr uint32_t kMultimeasureRest = 0x4F025849;
constexpr uint32_t kStaffSpec = FourCC('S', 'O', 'I', 'S');
constexpr uint32_t kStaffStyle = FourCC('S', 'O', 'S', 'Y');
constexpr uint32_t kStyleAssignment = 0x4F025379;
constexpr int32_t kLastMeasure = 100000;
constexpr int32_t kStyleBytes = 144;
constexpr int32_t kAssignmentBytes = 24;
constexpr uint16_t kHasStaffStyles = 0x1000;
constexpr uint16_t kOwnStaffList = 0x4000;
constexpr uint16_t kGroupWithoutNames = 0x8000;
constexpr uint16_t kScaledMargins = 0x0002;
constexpr uint16_t kSystemScaled = 0x0001;
// The hide-name staff style, known by its values.
constexpr uint16_t kHideNameFlag = 0x0100;
constexpr uint16_t kHideNameMask = 0x4000;
constexpr char kHideNameStyle[] = "VR Hide Staff Name";

// The fields are copied with memcpy because a record offset need not suit the value's alignment: a
// long goes to offset 14 below.
int16_t Word(const uint8_t* bytes, int offset) {
    int16_t value;
    std::memcpy(&value, bytes + offset, 2);
    return value;
}
void SetWord(uint8_t* bytes, int offset, int16_t value) {
    std::memcpy(bytes + offset, &value, 2);
}
void SetLong(uint8_t* bytes, int offset, int32_t value) {
    std::memcpy(bytes + offset, &value, 4);
}

// Four words decide the match and the stored name is not compared, so a renamed style is still
// reused.
bool IsHideNameStyle(const uint8_t* style) {
    return static_cast<uint16_t>(Word(style, 22)) == kHideNameFlag &&
           static_cast<uint16_t>(Word(style, 84)) == kHideNameMask && Word(style, 86) == 0 && Word(style, 88) == 0;
}

// Ids without a record are skipped rather than ending the search. A new style's id comes back
// through the variable that starts at -1; 0 means that none could be created.
int16_t FindOrCreateHideNameStyle() {
    for (int16_t id = 1; id <= 999; ++id) {
        uint8_t style[kStyleBytes] = {};
        if (pdk::LoadOthers(kStaffStyle, id, 0, style, kStyleBytes) && IsHideNameStyle(style))
            return id;
    }
    uint8_t style[kStyleBytes] = {};
    SetWord(style, 22, static_cast<int16_t>(kHideNameFlag));
    SetWord(style, 84, static_cast<int16_t>(kHideNameMask));
    SetWord(style, 94, 1);
    std::memcpy(style + 96, kHideNameStyle, sizeof kHideNameStyle);
    int16_t id = -1, inci = 0;
    return pdk::CreateOthers(kStaffStyle, id, inci, style, kStyleBytes, 0x0F010000) ? id : int16_t{0};
}

void HideStaffNamesInRange(const CodaInvokeFrame& frame, int16_t first, int16_t last) {
    const int16_t style = FindOrCreateHideNameStyle();
    const PlugInRegion& whole = frame.whole;
    for (int16_t slot = whole.start.iuSlot; slot <= whole.end.iuSlot; ++slot) {
        const int16_t staff = pdk::SX_SlotToInst(slot, whole.start.iuList, pdk::kLibraryVersion);
        uint8_t assignment[kAssignmentBytes] = {};
        SetWord(assignment, 0, style);
        // Both measures are included: the range runs from position 0 of the first to the largest
        // position of the last.
        SetWord(assignment, 12, first);
        SetLong(assignment, 14, 0);
        SetWord(assignment, 18, last);
        SetLong(assignment, 20, 0x7FFFFFFF);
        int16_t cmper = staff, inci = -1;
        pdk::CreateOthers(kStyleAssignment, cmper, inci, assignment, kAssignmentBytes);
        uint8_t spec[102] = {};
        if (pdk::LoadOthers(kStaffSpec, staff, 0, spec, sizeof spec)) {
            SetWord(spec, 10, static_cast<int16_t>(static_cast<uint16_t>(Word(spec, 10)) | kHasStaffStyles));
            pdk::SaveOthers(kStaffSpec, staff, 0, spec, sizeof spec, 0x08000000);
        }
    }
}

} // namespace

MeasureWidthTable::MeasureWidthTable(const pdk::CSystemList& systems) {
    for (int32_t i = 1; i <= kLastMeasure; ++i) {
        uint8_t spec[24] = {};
        if (!pdk::LoadOthers(pdk::kMeasureSpecTag, static_cast<int16_t>(i), 0, spec, sizeof spec))
            break;
        int16_t rest[12] = {};
        if (pdk::LoadOthers(kMultimeasureRest, static_cast<int16_t>(i), 0, rest, sizeof rest)) {
            raw_.push_back(rest[0]);
            bool stopped = false;
            // The record's second word is the measure after the rest. A rest at measure 5 with 9
            // there stores its width for 5 and zeros for 6 to 8, and the outer loop goes on at 9.
            // The zeros keep entry m - 1 belonging to measure m.
            for (int32_t m = i + 1; m < rest[1]; ++m) {
                if (!pdk::LoadOthers(pdk::kMeasureSpecTag, static_cast<int16_t>(m), 0, spec, sizeof spec)) {
                    stopped = true;
                    break;
                }
                raw_.push_back(0);
                i = m;
            }
            if (stopped)
                break;
            continue;
        }
        raw_.push_back(Word(spec, 0));
    }
    Scale(systems);
}

MeasureWidthTable::MeasureWidthTable(const std::vector<int32_t>& raw, const pdk::CSystemList& systems) : raw_(raw) {
    Scale(systems);
}

void MeasureWidthTable::Scale(const pdk::CSystemList& systems) {
    scaled_.clear();
    for (size_t i = 0; i < raw_.size(); ++i) {
        const int32_t system = systems.SystemOfMeasure(static_cast<int32_t>(i) + 1);
        if (system == 0) {
            scaled_.push_back(0);
            continue;
        }
        // The percentage is in hundredths: a width of 600 at 8000 becomes 480. A negative value
        // leaves the width as it is, and a measure in no system counts as 0 to keep the indexes
        // aligned.
        const int32_t v = systems.System(system).horzPercent;
        scaled_.push_back(v < 0 ? raw_[i] : raw_[i] * v / 10000);
    }
}

// Both ends are included and clipped to the table; a range whose last measure precedes its first
// sums to 0, which PlaceCoda relies on.
int32_t MeasureWidthTable::SumScaled(int32_t first, int32_t last) const {
    int32_t sum = 0;
    for (int32_t m = first < 1 ? 1 : first; m <= last && m <= static_cast<int32_t>(scaled_.size()); ++m)
        sum += scaled_[static_cast<size_t>(m - 1)];
    return sum;
}

CodaPlacement PlaceCoda(const MeasureWidthTable& widths, int32_t start, int32_t end, int32_t measure, int32_t gap,
                        const pdk::MDTPageSpec& page, const pdk::MDTStaffSystemSpec2001& first) {
    const int32_t l = widths.SumScaled(start, measure - 1) + 100;
    const int32_t o = widths.SumScaled(measure, end - 1) + 100;
    const int32_t t = l + o;
    // The gap is shared by the widths left after dropping the system's first and last measures.
    // With measures 1 to 4 of 600 each, a coda at 4 gives a1 = a2 = 1200, so the first part yields
    // the whole gap; a coda at 2 gives a1 = 0, so the coda yields it.
    int32_t a1 = widths.SumScaled(start + 1, measure - 1);
    int32_t a2 = a1 + widths.SumScaled(measure, end - 2);
    // With one measure on each side both sums are 0; the full widths then set the share and avoid
    // a division by zero.
    if (a2 == 0) {
        a1 = l;
        a2 = t;
    }
    // A page without a reduction is taken at full size.
    const int32_t percent = page.percent > 0 ? page.percent : 100;
    int32_t g = page.width - page.margLeft + page.margRight + first.right - first.left;
    if (page.pageflag & kScaledMargins)
        g = page.width + page.margRight - page.margLeft - (first.left - first.right) * percent / 100;
    // This reduction and the division below cancel out, apart from rounding, so only a system with
    // the flag is widened: at 50 percent its 1000 becomes 2000.
    if (!(first.staveflag & kSystemScaled))
        g = percent * g / 100;
    const int32_t w = g * 100 / percent;
    const int32_t cut = gap * a1 / a2;
    // The right margin counts from the page's right side and the left one from its left, so the
    // two results lie exactly the gap apart, give or take rounding.
    return {first.right - (w * o / t + cut), first.left + w * l / t + (gap - cut)};
}

bool MakeCodaSystem(CodaInvokeFrame& frame, const CodaOptions& options, int16_t measure) {
    pdk::CSystemList& systems = *frame.systems;
    const int32_t n = frame.system;
    const int32_t start = systems.System(n).mestart, end = systems.System(n).mend;
    const MeasureWidthTable widths(systems);
    layout::ZTX_LAYOUTINFO info{};
    info.size = layout::kLayoutInfoSize;
    if (n > systems.Count() ||
        layout::ZTX_GetLayoutInfo(static_cast<int16_t>(n), &info, 0, layout::LayoutForm::Coda) != layout::kDone) {
        Message(frame.owner, kNoLayout);
        return false;
    }
    const pdk::CPageList pages;
    const int32_t p = pages.PageOfSystem(n);
    if (p <= 0) {
        Message(frame.owner, kNoLayout);
        return false;
    }
    const pdk::MDTPageSpec page = pages.Page(p);
    systems.SplitSystem(n, 2, false, measure, false);
    // Taken after the split, when n + 1 names the coda half; start and end still hold the
    // undivided system's range.
    pdk::MDTStaffSystemSpec2001& a = systems.System(n);
    pdk::MDTStaffSystemSpec2001& b = systems.System(n + 1);
    const CodaPlacement placed = PlaceCoda(widths, start, end, measure, options.gap, page, a);
    a.right = static_cast<int16_t>(placed.firstRight);
    b.left = static_cast<int16_t>(placed.codaLeft);
    b.top = a.top;
    b.betweenSystems = static_cast<int16_t>(info.systemHeight);
    // Without lists of its own the coda half gets copies of the score's, so that its groups can
    // lose their names while the other systems keep theirs.
    if (!info.perSystemLists) {
        pdk::CInstrList score(0);
        score.Save(n + 1);
        pdk::CGroupList groups(0, false, false, false);
        for (pdk::TGroupRec& group : groups.Groups())
            group.spec.flag |= kGroupWithoutNames;
        groups.SetDirty();
        groups.Save(n + 1, nullptr, true);
        b.staveflag = static_cast<int16_t>(static_cast<uint16_t>(b.staveflag) | kOwnStaffList);
    }
    HideStaffNamesInRange(frame, measure, static_cast<int16_t>(end - 1));
    systems.SaveSystem(n);
    systems.SaveSystem(n + 1);
    uint8_t spec[pdk::kMeasureSpecBytes] = {};
    const auto before = static_cast<int16_t>(measure - 1);
    if (pdk::LoadMeasureSpec(before, spec)) {
        // Clears the bits 0x00D0 and sets 0x0020 in the measure before the coda, leaving the rest:
        // 0x0190 becomes 0x0120.
        const auto flag = static_cast<uint16_t>((static_cast<uint16_t>(Word(spec, 10)) & 0xFF2F) | 0x0020);
        SetWord(spec, 10, static_cast<int16_t>(flag));
        pdk::SaveMeasureSpec(before, spec);
    }
    return true;
}

} // namespace coda
