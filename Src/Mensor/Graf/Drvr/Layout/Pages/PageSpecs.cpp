/*
 * Loads, saves, searches and measures the numbered page and staff-system records. A page stores
 * just the number of its first system, so finding a measure's page means finding the system that
 * contains it and then the page whose run of systems includes that one. CountPages and the Find
 * methods walk up from 1 and end at the first missing number, while the Step methods pass over
 * gaps. A system's staff sizes lie in detail records, and its staff list is its own or, failing
 * that, the page view's.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kPageTag = OtherTag::PageSpec;
constexpr int16_t kSystemTag = OtherTag::StaffSystemSpec;
constexpr int16_t kPercentTag = DetailTag::StaffSize;
constexpr int16_t kLastNumber = 0x7FFF;
constexpr int16_t kLastSearchedSystem = 32765;

constexpr uint16_t kFullNamesSystemBit = 0x8000;

bool staffGroupPass = false;
const GlobalReset staffGroupPassReset([] { staffGroupPass = false; });

int32_t Rounded(double x) {
    return static_cast<int32_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

// Checks for the record before loading, so out stays untouched when there is none. The block is
// filled as raw bytes, so Data must match the stored layout exactly.
template <class Data> bool LoadBlock(int16_t tag, int16_t n, Data& out) {
    if (n < 1 || !OtherInciExists(tag, static_cast<uint16_t>(n), 0))
        return false;
    return LoadOtherMultiInci(tag, static_cast<uint16_t>(n), 0, &out, sizeof out) > 0;
}

template <class Data> bool SaveBlock(int16_t tag, int16_t n, const Data& data) {
    return n >= 1 && SaveOtherMultiInci(tag, static_cast<uint16_t>(n), 0, &data, sizeof data) > 0;
}

// Steps a number to the next (previous) cmper of the tag that has a record.
bool StepCmper(int16_t tag, int16_t& n, bool forward) {
    int16_t last = 0;
    if (!GetLastOtherCmper(tag, last))
        return false;
    int32_t step = forward ? 1 : -1;
    // The 32-bit counter cannot wrap beyond 32767. With records 2 and 5, a step forward from 2
    // gives 5; a step back from 2 finds nothing and leaves n at 2.
    for (int32_t m = int32_t(n) + step; m >= 1 && m <= last; m += step)
        if (OtherInciExists(tag, static_cast<uint16_t>(m), 0)) {
            n = static_cast<int16_t>(m);
            return true;
        }
    return false;
}

int16_t LeadingBlankPages() {
    int16_t n = 0;
    PageSpec page;
    // A negative first system marks a blank page. Counting ends at the first other page, so blank
    // pages further on are not included.
    while (n < kLastNumber && page.Load(static_cast<int16_t>(n + 1)) && page.stavestr < 0)
        ++n;
    return n;
}

} // namespace

bool PageSpec::Load(int16_t page) {
    // The cast limits the block to the stored fields; the size is taken from PageSpecData, not
    // from the class around it.
    return LoadBlock(kPageTag, page, *static_cast<PageSpecData*>(this));
}

bool PageSpec::Save(int16_t page) const {
    return SaveBlock(kPageTag, page, *static_cast<const PageSpecData*>(this));
}

int32_t PageSpec::GetLayoutSpace() const {
    if (percent == 0)
        return int32_t(margTop) + height - margBottom;
    // Each term is rounded by itself. At 50 percent a height of 3168 with margins -144 and 144
    // gives -288 + 6336 - 288 = 5760.
    auto scale = [this](int32_t v) { return Rounded(double(v) * 100.0 / percent); };
    return scale(margTop) + scale(height) - scale(margBottom);
}

int PageSpec::CountPages() {
    int n = 0;
    while (n < kLastNumber && OtherInciExists(kPageTag, static_cast<uint16_t>(n + 1), 0))
        ++n;
    return n;
}

bool PageSpec::StepNext(int16_t& page) {
    return StepCmper(kPageTag, page, true) && page > 0;
}

bool PageSpec::IsBlankPage(int16_t page) {
    PageSpec spec;
    return page > 0 && spec.Load(page) && spec.stavestr < 0;
}

// Looks for a first system of exactly 0; blank pages have a negative number and do not count.
bool PageSpec::HasPageWithoutSystems() {
    PageSpec spec;
    for (int16_t n = 1; n < kLastNumber && spec.Load(n); ++n)
        if (spec.stavestr == 0)
            return true;
    return false;
}

int16_t PageSpec::FindPageOfSystem(int16_t system) {
    if (system == 0 || !StaffSystemSpec::Exists(system))
        return 0;
    int16_t candidate = 0;
    PageSpec spec;
    for (int16_t n = 1; n < kLastNumber && spec.Load(n); ++n) {
        // Relies on first systems rising with the page number. With pages that start at 1, 4,
        // blank and 7, system 5 gives page 2: the blank page is passed without becoming the
        // candidate, and 7 ends the search.
        if (system < spec.stavestr)
            break;
        if (spec.stavestr > 0)
            candidate = n;
        if (spec.stavestr == system)
            break;
    }
    return candidate;
}

int16_t PageSpec::FindPageOfMeasure(int16_t measure) {
    int16_t system = StaffSystemSpec::FindSystemOfMeasure(measure);
    return system ? FindPageOfSystem(system) : 0;
}

int32_t PageSpec::GetTotalSystemHeight(const PageSpec* nextPage, bool stopAtNextPage, bool withTop) const {
    StaffSystemSpec system;
    if (!system.Load(stavestr))
        return 0;
    // A stop of 0 means none, and the sum then runs on to the last system that loads in sequence.
    int16_t stop = stopAtNextPage && nextPage && nextPage->stavestr != 0 ? nextPage->stavestr : 0;
    int32_t total = 0;
    for (int32_t n = stavestr; n <= kLastNumber && system.Load(static_cast<int16_t>(n)); ++n) {
        if (stop != 0 && n == stop)
            break;
        total += system.GetSystemHeight(withTop);
    }
    return total;
}

// A system that does not load counts as 100 percent. This also covers a measure that lies in no
// system, for which the search returns 0.
int16_t GetSystemStaffPercent(int16_t system, int16_t staff) {
    StaffSystemSpec spec;
    return spec.Load(system) ? spec.GetStaffPercent(staff) : 100;
}

int16_t GetMeasureStaffPercent(int16_t measure, int16_t staff) {
    return GetSystemStaffPercent(StaffSystemSpec::FindSystemOfMeasure(measure), staff);
}

int32_t ScaleByStaffPercent(int32_t value, int16_t measure, int16_t staff) {
    return Rounded(double(value) * GetMeasureStaffPercent(measure, staff) / 100.0);
}

bool GetStaffGroupPassFlag() {
    return staffGroupPass;
}

void SetStaffGroupPassFlag(bool on) {
    staffGroupPass = on;
}

void CountLeadingBlankPages(int16_t* largest, int16_t* current) {
    int16_t most = 0, own = 0;
    uint16_t entered = GetCurrentPartId();
    int32_t part = -1;
    bool any = false;
    while (GetNextPartID(part)) {
        any = true;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        int16_t n = LeadingBlankPages();
        most = std::max(most, n);
        if (static_cast<uint16_t>(part) == entered)
            own = n;
    }
    SetCurrentPart(entered, false);
    // Without any part, the pages of the part just restored give both results.
    if (!any)
        most = own = LeadingBlankPages();
    if (largest)
        *largest = most;
    if (current)
        *current = own;
}

int16_t AdjustPageNumberForBlankPages(int16_t page, bool toOwnNumbering, bool shiftBelowOne) {
    // With 3 blank pages in the largest case and 1 of its own, page 5 becomes 5 + 1 - 3 = 3 in the
    // part's own numbering, and 3 goes back to 5. Pages within the part's own leading blanks keep
    // their number.
    int16_t largest = 0, own = 0;
    CountLeadingBlankPages(&largest, &own);
    if (toOwnNumbering)
        return page <= own ? page : static_cast<int16_t>(page + own - largest);
    // With shiftBelowOne, numbers under 1 are moved as well: in the same case page 0 becomes 2.
    if (page <= own && !(shiftBelowOne && page < 1))
        return page;
    return static_cast<int16_t>(page + largest - own);
}

bool StaffSystemSpec::Load(int16_t n) {
    // Reads into a separate block and resets the object on failure, so values of a system loaded
    // earlier cannot be mistaken for those of the requested one.
    StaffSystemSpecData read;
    if (!LoadBlock(kSystemTag, n, read)) {
        *this = StaffSystemSpec();
        return false;
    }
    *static_cast<StaffSystemSpecData*>(this) = read;
    number = n;
    return true;
}

bool StaffSystemSpec::Save(int16_t n) {
    // The order matters: EnsureStaffList works from number, and it must run before the record is
    // written because it recognises a new system by the absence of that record.
    number = n;
    EnsureStaffList();
    return SaveBlock(kSystemTag, n, *static_cast<const StaffSystemSpecData*>(this));
}

bool StaffSystemSpec::Delete(int16_t n) {
    // The staff lists of the system and its partner go even when the system record is missing; the
    // result speaks for the record alone.
    DeleteIUList(static_cast<uint16_t>(n));
    uint16_t partner = GetIUListPartner(static_cast<uint16_t>(n));
    if (partner != static_cast<uint16_t>(n))
        DeleteIUList(partner);
    return Exists(n) && DeleteOtherIncis(kSystemTag, static_cast<uint16_t>(n), 0, kInciToEnd);
}

bool StaffSystemSpec::Exists(int16_t n) {
    return n >= 1 && OtherInciExists(kSystemTag, static_cast<uint16_t>(n), 0);
}

bool StaffSystemSpec::StepNext(int16_t& n) {
    return StepCmper(kSystemTag, n, true);
}

bool StaffSystemSpec::StepPrevious(int16_t& n) {
    return StepCmper(kSystemTag, n, false);
}

int16_t StaffSystemSpec::FindSystemOfMeasure(int16_t measure) {
    StaffSystemSpec spec;
    for (int16_t n = 1; n <= kLastSearchedSystem && spec.Load(n); ++n)
        if (spec.ContainsMeasure(measure))
            return n;
    return 0;
}

// With 1, 2 and 4 in use, a search from 1 gives 3. A start below 1 counts as 1, and 0 means that
// no number is free.
int16_t StaffSystemSpec::GetFreeNumber(int16_t from) {
    for (int32_t n = std::max<int16_t>(from, 1); n <= kLastNumber; ++n)
        if (!Exists(static_cast<int16_t>(n)))
            return static_cast<int16_t>(n);
    return 0;
}

// Passes over unused numbers, unlike FindSystemOfMeasure. On success the object holds the system
// found, otherwise it is reset.
bool StaffSystemSpec::LoadSystemOfMeasure(int16_t measure) {
    int16_t n = 0;
    while (StepNext(n))
        if (Load(n) && ContainsMeasure(measure))
            return true;
    *this = StaffSystemSpec();
    return false;
}

bool StaffSystemSpec::HasIUList() const {
    return IUListExists(static_cast<uint16_t>(number));
}

uint16_t StaffSystemSpec::GetIUListId() const {
    return HasIUList() ? static_cast<uint16_t>(number) : GetPageViewListID();
}

void StaffSystemSpec::EnsureStaffList() const {
    uint16_t list = static_cast<uint16_t>(number);
    if (number == 0 || IUListExists(list))
        return;
    uint16_t from = GetPageViewListID();
    // A system not yet stored continues the staff list of the one before it, if that has a list. A
    // stored system, or system 1, takes the page view's list.
    if (!Exists(number) && number != 1 && IUListExists(static_cast<uint16_t>(number - 1)))
        from = static_cast<uint16_t>(number - 1);
    CopyIUList(list, from, false);
}

int16_t StaffSystemSpec::GetStaffPercent(int16_t staff) const {
    int16_t words[5] = {};
    // The flag is tested first, so systems without special sizes need no record lookup. The first
    // of the five words holds the percentage.
    if (!(staveflag & SystemFlag::StaffPercents) ||
        !LoadDetailInci(kPercentTag, static_cast<uint16_t>(number), static_cast<uint16_t>(staff), 0, words))
        return 100;
    return words[0];
}

// Full size is expressed by having no record, so setting 100 deletes one. The detail records
// change at once, but the flag changes only in this object and reaches the store when the system
// is saved.
void StaffSystemSpec::SetStaffPercent(int16_t staff, int16_t percent) {
    uint16_t c1 = static_cast<uint16_t>(number), c2 = static_cast<uint16_t>(staff);
    bool exists = DetailInciExists(kPercentTag, c1, c2, 0);
    if ((staveflag & SystemFlag::StaffPercents) && exists) {
        if (percent == 100) {
            DeleteDetailIncis(kPercentTag, c1, c2, 0, kInciToEnd);
            eDetailKey key;
            // The flag goes only when no other staff of the system still has a size record.
            if (!NextDetailInciOfCmper1(key, kPercentTag, c1))
                staveflag = static_cast<int16_t>(staveflag & ~SystemFlag::StaffPercents);
        } else if (GetStaffPercent(staff) != percent) {
            int16_t words[5] = {percent};
            SaveDetailInci(kPercentTag, c1, c2, 0, words);
        }
    } else if (percent != 100) {
        staveflag = static_cast<int16_t>(staveflag | SystemFlag::StaffPercents);
        int16_t words[5] = {percent};
        SaveDetailInci(kPercentTag, c1, c2, 0, words);
    }
}

// Bottom and the staff list's distance are scaled and rounded separately; top is added unscaled.
// With bottom -200, a distance of -300, scale 50 and top -80, the sum is -100 - 150 - 80 = -330.
int32_t StaffSystemSpec::GetSystemHeight(bool withTop) const {
    int32_t lowest = IULIST(GetIUListId()).GetBottomDistance(false);
    int32_t height = bottom;
    if (staveflag & SystemFlag::ScalesWithStaff) {
        double scale = GetStaffScale();
        height = Rounded(bottom * scale / 100.0);
        lowest = Rounded(lowest * scale / 100.0);
    }
    return height + lowest + (withTop ? top : 0);
}

bool StaffSystemSpec::UsesFullStaffNames(int16_t system) {
    if (system == 1 || (static_cast<uint16_t>(system) & kFullNamesSystemBit))
        return true;
    StaffSystemSpec spec(system);
    // A system that failed to load has number 0 and is ruled out before its first measure is
    // looked up.
    return spec.number != 0 && (MSPEC(spec.mestart).newflag & MeasureNewFlag::NewPage) != 0;
}

void StaffSystemSpec::SetStaffHeight64(int32_t h) {
    // Four units of h make one stored unit, so 6144 gives 1536. The result must fit 16 bits, which
    // limits h to values below 131070.
    staffHeight = static_cast<int16_t>(Rounded(h / 4.0));
}
