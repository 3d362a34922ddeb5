/*
 * Answers layout questions by loading host records by number and reading fields at fixed offsets.
 * Counts of measures, systems and pages come from probing which record numbers exist, with the
 * last answer kept in a shared table and checked again on each call. The page query turns the
 * first-system numbers of neighbouring pages into a range, and the system query combines the
 * system record, its staff list and the staff flags into one ZTX_LAYOUTINFO. Results depend on the
 * host's current part, so a caller that wants the score's numbers has to switch parts first.
 */
#include "Scv/PlugIns/Notation/LayoutQueries.h"

#include "Scv/PlugIns/Support/PdkPageList.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace layout {
namespace {

using pdk::FourCC;
constexpr uint32_t kStaffSystem = 0x4F025353;
constexpr uint32_t kStaffSystemCount = FourCC('S', 'O', 'S', 'S');
constexpr uint32_t kInstrumentUsed = FourCC('S', 'O', 'I', 'u');
constexpr uint32_t kStaffSpec = FourCC('S', 'O', 'I', 'S');
constexpr uint32_t kPageSpec = FourCC('S', 'O', 'P', 'S');
constexpr uint32_t kMeasureSpec = FourCC('S', 'O', 'M', 'S');
constexpr uint32_t kStaffPercent = 0x64744C50;
constexpr uint32_t kPartExtraction = 0x6F743233;
constexpr uint32_t kGeneralPrefs = FourCC('p', 'f', 'g', 'p');
constexpr uint16_t kStaffHidden = 0x0004;
constexpr int16_t kExtractedPart = -8;

// One kind of numbered record to count: its tag and size, the stride of the coarse search, and the
// last count found, which outlives the call.
struct Counter {
    uint32_t tag;
    int32_t size;
    int16_t step;
    int16_t cached;
};
Counter counters[] = {{kMeasureSpec, 24, 10, 0}, {kStaffSystemCount, 22, 4, 0}, {kPageSpec, 22, 2, 0}};

// A size above the 128-byte buffer is reported as absent, without asking the host.
bool Exists(uint32_t tag, int16_t n, int32_t size, uint32_t version = pdk::kLibraryVersion) {
    uint8_t buffer[128] = {};
    return size <= static_cast<int32_t>(sizeof buffer) && pdk::LoadOthers(tag, n, 0, buffer, size, version);
}

// A stored count still holds when record n exists and n + 1 does not. The initial 0 fails the
// test, so the first call searches.
bool CheckStoredCounter(int16_t n, uint32_t tag, int32_t size) {
    return n > 0 && Exists(tag, n, size) && !Exists(tag, static_cast<int16_t>(n + 1), size);
}

#pragma pack(push, 1)
// Laid over the host's 24-byte record, so the order and width of the fields are the format. The
// packing and the size assertions below guard it.
struct SystemSpec {
    int16_t top, left, right, bottom, mestart, staveflag, mend, other14, other16, ssysPercent, betweenSystems,
        staffHeight;
};
struct InstrumentUsed {
    int16_t inst;
    int16_t word2;
    int16_t other[2];
    int32_t separ;
    uint8_t rest[12];
};
#pragma pack(pop)
static_assert(sizeof(SystemSpec) == 24);
static_assert(sizeof(InstrumentUsed) == 24);

bool LoadStaffFlag(int16_t staff, LayoutForm form, uint16_t& flag) {
    uint8_t spec[102] = {};
    const bool coda = form == LayoutForm::Coda;
    if (!pdk::LoadOthers(kStaffSpec, staff, 0, spec, 66, coda ? 0x05000000 : 0x06000200))
        return false;
    std::memcpy(&flag, spec + 22, 2);
    return true;
}

} // namespace

// The top byte picks the year: 0x04 gives 1998, 0x05 gives 2000 and 0x10 gives 2011. Other values
// add 1995, so 0x11 gives 2012 and the years run on without a gap.
int32_t ZTX_ScorvoVersion(uint32_t version) {
    const uint32_t top = version >> 24;
    if (top == 0x04)
        return 1998;
    if (top >= 0x05 && top <= 0x10)
        return static_cast<int32_t>(2000 + (top - 0x05));
    return static_cast<int32_t>(version / 0x1000000 + 1995);
}

// Turns a kind into a staff-list id and returns it only if the list has a first entry, otherwise
// -1. Kind 4 takes n from 1 to 8 and gives -36 to -29. Kind 1 ignores n on hosts up to 2010 and
// uses list 0.
int16_t ZTX_GetInstrumentList(int16_t kind, int16_t n) {
    int16_t id = -1;
    if (kind == 1)
        id = ZTX_ScorvoVersion(pdk::HostVersion()) <= 2010 ? 0 : n;
    else if (kind == 2)
        id = n;
    else if (kind == 3)
        id = -8;
    else if (kind == 4)
        id = n >= 1 && n <= 8 ? static_cast<int16_t>(n - 37) : -1;
    if (kind < 1 || kind > 4 || (kind == 4 && id == -1))
        return -1;
    InstrumentUsed entry{};
    return pdk::LoadOthers(kInstrumentUsed, id, 0, &entry, sizeof entry, 0x07000000) ? id : int16_t{-1};
}

// Relies on the records being numbered from 1 without gaps. With 37 records and a step of 10 it
// finds 1, 11, 21 and 31, misses 41, then goes singly from 32 to 37. The position is 32 bits wide
// so that adding the step cannot wrap before the limit is tested.
int16_t FindLastLinearItem(uint32_t tag, int32_t size, int16_t step) {
    if (!Exists(tag, 1, size))
        return 0;
    int32_t last = 1;
    while (last + step <= 0x7FFF && Exists(tag, static_cast<int16_t>(last + step), size))
        last += step;
    while (last + 1 <= 0x7FFF && Exists(tag, static_cast<int16_t>(last + 1), size))
        ++last;
    return static_cast<int16_t>(last);
}

int16_t ZTX_CountItems(int16_t kind) {
    Counter* counter = kind == 1 ? &counters[0] : kind == 3 ? &counters[1] : kind == 4 ? &counters[2] : nullptr;
    if (!counter)
        return -1;
    // Two loads confirm an unchanged count; the longer search runs only when records were added or
    // removed since.
    if (!CheckStoredCounter(counter->cached, counter->tag, counter->size))
        counter->cached = FindLastLinearItem(counter->tag, counter->size, counter->step);
    return counter->cached;
}

// A null destination turns the call into a test of whether the system exists.
bool ZTX_LoadStaffSystemSpec(int16_t system, void* destination, int32_t size) {
    if (size != 24)
        return false;
    SystemSpec spec{};
    if (!pdk::LoadOthers(kStaffSystem, system, 0, &spec, sizeof spec, 0x06000200))
        return false;
    if (destination)
        std::memcpy(destination, &spec, sizeof spec);
    return true;
}

// The value compared, -8, is also the list id that ZTX_GetInstrumentList returns for kind 3, the
// list ZTX_GetLayoutInfo uses when this is true.
bool XQGEN_ExtractedPartSelected() {
    int16_t words[6] = {};
    return pdk::LoadOthers(kPartExtraction, -2, 0, words, sizeof words) && words[4] == kExtractedPart;
}

int16_t XQGEN_GetCurrentUnitStyle() {
    uint8_t prefs[64] = {};
    if (!pdk::LoadOthers(kGeneralPrefs, 0, 0, prefs, sizeof prefs))
        return 1;
    int16_t unit;
    std::memcpy(&unit, prefs + 30, 2);
    return unit;
}

// Counts with part 0 current, then restores the caller's part; without that, later host calls
// would work on another part.
int16_t XQGEN_CountNoOfScorePages() {
    const int16_t part = pdk::SX_GetCurrentPartID(pdk::kLibraryVersion);
    pdk::SX_SetCurrentPartID(0, pdk::kLibraryVersion);
    const int16_t pages = ZTX_CountItems(4);
    pdk::SX_SetCurrentPartID(part, pdk::kLibraryVersion);
    return pages;
}

// Page records hold just their first system, so the last one comes from the next page that has
// systems. If page 1 starts at system 1, page 2 is blank and page 3 starts at 5, page 1 holds 1 to
// 4. A blank page answers kDone with 0 and 0, so callers must test for zero.
int16_t ZTX_SystemRangeOnPage(int16_t p, int16_t* first, int16_t* last) {
    if (!first || !last)
        return kMissingArgument;
    pdk::MDTPageSpec page{};
    const auto load = [](int16_t number, pdk::MDTPageSpec& spec) {
        if (!pdk::LoadOthers(kPageSpec, number, 0, &spec, sizeof spec))
            return false;
        // Zero means that the page has no layout yet. The host is asked once to lay it out and the
        // record is read again; if it is still zero, the caller reports kPageNotLaidOut.
        if (spec.stavestr == 0) {
            pdk::SX_UpdateLayout(number, 0, pdk::kLibraryVersion);
            return pdk::LoadOthers(kPageSpec, number, 0, &spec, sizeof spec);
        }
        return true;
    };
    if (!load(p, page))
        return kMissingPage;
    const int16_t f = page.stavestr;
    if (f == -1) {
        *first = *last = 0;
        return kDone;
    }
    if (f == 0)
        return kPageNotLaidOut;
    for (int32_t q = p + 1; q <= 0x7FFF; ++q) {
        pdk::MDTPageSpec next{};
        if (!pdk::LoadOthers(kPageSpec, static_cast<int16_t>(q), 0, &next, sizeof next))
            break;
        if (next.stavestr == 0 && !load(static_cast<int16_t>(q), next))
            break;
        // A blank page says nothing about where the systems before it end, so the search goes on
        // to the following page.
        if (next.stavestr == -1)
            continue;
        if (next.stavestr == 0)
            return kPageNotLaidOut;
        *first = f;
        *last = static_cast<int16_t>(next.stavestr - 1);
        return kDone;
    }
    *first = f;
    *last = ZTX_CountItems(3);
    return kDone;
}

// Without scaling the height is a plain sum, and t is added to topOffset after the sum has used
// the old value. With scaling topOffset stays as it was. The integer divisions truncate at each
// step, so reordering them changes results.
int32_t SystemHeight(LayoutForm form, int16_t staveflag, int16_t staffHeight, int32_t span, int32_t t,
                     int32_t& topOffset, int32_t negatedBottom, int16_t systemPercent) {
    const bool scaled = (staveflag & 0x0002) != 0;
    if (form == LayoutForm::Coda) {
        if (!scaled && staffHeight / 4 == 96) {
            const int32_t height = span + t + topOffset + negatedBottom;
            topOffset += t;
            return height;
        }
        // Adding 768, half the divisor, rounds a positive quotient to the nearest unit; the
        // divider form below truncates instead.
        return topOffset + ((staffHeight / 4) * ((span + t + negatedBottom) * systemPercent / 100) + 768) / 1536;
    }
    if (!scaled && staffHeight == 96) {
        const int32_t height = span + t + topOffset + negatedBottom;
        topOffset += t;
        return height;
    }
    return topOffset + ((span + t + negatedBottom) * systemPercent / 100 * staffHeight / 16) / 96;
}

// Fills info from the system record first, then from the staff list in two passes: one counts the
// visible staves, the other measures their span. In the divider form the caller must set size
// before each call, since the record is cleared here and size is written back for the coda form
// alone.
int16_t ZTX_GetLayoutInfo(int16_t system, ZTX_LAYOUTINFO* info, int16_t, LayoutForm form) {
    if (!info)
        return kMissingArgument;
    const bool coda = form == LayoutForm::Coda;
    if (!coda && info->size != kLayoutInfoSize)
        return kBadSize;
    if (system < 0 || system > ZTX_CountItems(3))
        return kBadSystem;
    std::memset(info, 0, sizeof *info);
    if (coda)
        info->size = kLayoutInfoSize;
    SystemSpec spec{};
    const bool loaded = coda ? pdk::LoadOthers(kStaffSystemCount, system, 0, &spec, sizeof spec, 0x06000000)
                             : ZTX_LoadStaffSystemSpec(system, &spec, sizeof spec);
    if (!loaded)
        return kMissingSystem;
    info->negatedGap = -spec.betweenSystems;
    info->leftMargin = spec.left;
    info->rightMargin = spec.right;
    info->topOffset = -spec.top;
    info->negatedBottom = -spec.bottom;
    info->systemPercent = spec.ssysPercent;
    info->flagBit0 = spec.staveflag & 0x0001;
    info->scaledStaves = (spec.staveflag >> 1) & 1;
    info->perSystemLists = (spec.staveflag >> 14) & 1;
    info->firstMeasure = spec.mestart;
    // The stored end measure is exclusive: a start of 5 and an end of 9 give a last measure of 8
    // and a count of 4.
    info->lastMeasure = static_cast<int16_t>(spec.mend - 1);
    info->measureCount = static_cast<int16_t>(spec.mend - spec.mestart);
    if (!coda && ZTX_ScorvoVersion(pdk::HostVersion()) > 2010)
        info->perSystemLists = 1;
    if (info->perSystemLists)
        info->listId = ZTX_GetInstrumentList(2, system);
    else
        info->listId = XQGEN_ExtractedPartSelected() ? ZTX_GetInstrumentList(3, 0) : ZTX_GetInstrumentList(1, 0);
    const uint32_t entryVersion = coda ? 0x0F000200 : 0x07000000;
    int16_t visible = 0;
    for (int16_t i = 0; i < 1000; ++i) {
        InstrumentUsed entry{};
        if (!pdk::LoadOthers(kInstrumentUsed, info->listId, i, &entry, sizeof entry, entryVersion))
            break;
        uint16_t flag = 0;
        if (!LoadStaffFlag(entry.inst, form, flag)) {
            // A staff without a record makes the count -1, which the test for visible <= 0 below
            // treats like a system with no visible staves.
            visible = -1;
            break;
        }
        if (!(flag & kStaffHidden))
            ++visible;
    }
    info->visibleStaves = visible;
    InstrumentUsed first{};
    if (!pdk::LoadOthers(kInstrumentUsed, info->listId, 0, &first, sizeof first))
        return kMissingStaff;
    // The distance of the list's first staff, whether hidden or not, with word2 standing in when
    // separ is zero.
    const int32_t t = first.separ != 0 ? -first.separ : -first.word2;
    uint8_t measure[26] = {};
    if (!pdk::LoadOthers(kMeasureSpec, spec.mestart, 0, measure, 24, coda ? 0x05000005 : 0x07000000))
        return kMissingSystem;
    uint16_t newflag;
    std::memcpy(&newflag, measure + 16, 2);
    info->measureFlag = (newflag >> 11) & 1;
    // With nothing to measure, the query still succeeds, with zero height and span.
    if (visible <= 0) {
        info->systemHeight = info->staffSpan = info->firstVisible = info->lastVisible = 0;
        return kDone;
    }
    int32_t largest = 0, smallest = 0x0FFFFFFF;
    bool firstFound = false;
    for (int16_t i = 0; i < 1000; ++i) {
        InstrumentUsed entry{};
        if (!pdk::LoadOthers(kInstrumentUsed, info->listId, i, &entry, sizeof entry))
            break;
        uint16_t flag = 0;
        if (!LoadStaffFlag(entry.inst, form, flag))
            return kMissingStaff;
        if (flag & kStaffHidden)
            continue;
        // Distances are negated before comparison: visible staves at -100 and -400 give 100 and
        // 400, hence a span of 300. Hidden staves do not count.
        const int32_t d = -entry.separ;
        largest = d > largest ? d : largest;
        smallest = d < smallest ? d : smallest;
        if (!firstFound) {
            info->firstVisible = i;
            firstFound = true;
        }
        info->lastVisible = i;
    }
    info->staffSpan = largest - smallest;
    // The packed field lies at an unaligned offset, so SystemHeight gets a local variable by
    // reference and the result is copied back.
    int32_t top = info->topOffset;
    info->systemHeight = SystemHeight(form, spec.staveflag, spec.staffHeight, info->staffSpan, t, top,
                                      info->negatedBottom, spec.ssysPercent);
    info->topOffset = top;
    return kDone;
}

// Gives the staff's size in percent; without a record of its own the staff counts as full size,
// 100.
int16_t ZTX_GetStaffEnduction(int16_t system, int16_t n) {
    int16_t key[4] = {system, n, 0, 0};
    int16_t record[5] = {};
    int32_t size = sizeof record;
    return pdk::SX_LoadEData(kStaffPercent, key, record, &size, pdk::kLibraryVersion) ? record[0] : int16_t{100};
}

} // namespace layout
