#pragma once
// Page records (Others PageSpec, cmper = page number) and staff-system records (Others
// StaffSystemSpec, cmper = system number), kept per linked part: finding pages, systems and measures in them,
// keeping a system's instrument-use list present, and page numbers across parts with leading blank pages.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct LayoutPageFormat;

constexpr int16_t kStandardStaffHeight = 1536;

#pragma pack(push, 1)
struct PageSpecData {
    int32_t height = 0;
    int32_t width = 0;
    int16_t stavestr = 0;
    int16_t pageflag = 0;
    int16_t margTop = 0;
    int16_t margLeft = 0;
    int16_t margBottom = 0;
    int16_t margRight = 0;
    int16_t percent = 0;
    // The system the layout took to the next page because what it draws under its staves would reach the texts at
    // this page's foot (0: none): the page ends before it.
    int16_t systemOffFoot = 0;
};
#pragma pack(pop)
static_assert(sizeof(PageSpecData) == 24);

namespace PageFlag {
inline constexpr int16_t ReducedSize = 0x0002;
} // namespace PageFlag

class PageSpec : public PageSpecData {
public:
    PageSpec() = default;
    explicit PageSpec(int16_t page) {
        if (page >= 1)
            Load(page);
    }
    bool Load(int16_t page);
    bool Save(int16_t page) const;
    static bool Exists(int16_t page);
    static bool Delete(int16_t page);
    bool IsBlank() const { return stavestr < 0; }
    // A page made from the format with its first staff system; the caller saves it.
    void InitFromFormat(int16_t page, int16_t firstSystem, const LayoutPageFormat& format);
    // Page units, y up; left and bottom of the page rectangle are left as the caller set them.
    void GetPageRect(RECT& rect) const;
    void GetMarginRect(RECT& rect) const;
    // The height available to systems in unreduced units.
    int32_t GetLayoutSpace() const;

    static int CountPages();
    static bool StepNext(int16_t& page);
    static bool IsBlankPage(int16_t page);
    static bool HasPageWithoutSystems();
    static int16_t FindPageOfSystem(int16_t system);
    static int16_t FindPageOfMeasure(int16_t measure);
    // The heights of the page's systems from its first on (negative, downward), until a system is missing or, with
    // stopAtNextPage, the next page's first system.
    int32_t GetTotalSystemHeight(const PageSpec* nextPage, bool stopAtNextPage, bool withTop) const;
};

// The size percentage the system gives the staff (100 without sizes of its own), by system or by a measure of it.
int16_t GetSystemStaffPercent(int16_t system, int16_t staff);
int16_t GetMeasureStaffPercent(int16_t measure, int16_t staff);
// A distance scaled to the staff's size in the system of the measure.
int32_t ScaleByStaffPercent(int32_t value, int16_t measure, int16_t staff);

// Whether the staff-group pass runs over a document after it was read (set by an upgrade step).
bool GetStaffGroupPassFlag();
void SetStaffGroupPassFlag(bool on);

// The largest number of leading blank pages of any part, and that of the current part.
// The largest page count of the score and every linked part.
int16_t CountPagesAllParts();

void CountLeadingBlankPages(int16_t* largest, int16_t* current);
int16_t AdjustPageNumberForBlankPages(int16_t page, bool toOwnNumbering, bool shiftBelowOne);

namespace SystemFlag {
inline constexpr int16_t FromFormat = 0x0001;
inline constexpr int16_t ScalesWithStaff = 0x0002;
inline constexpr int16_t StaffPercents = 0x0400;
// The file reader left groups that the pass after opening trims to this system's measures.
inline constexpr int16_t GroupsToTrim = 0x4000;
} // namespace SystemFlag

#pragma pack(push, 1)
struct StaffSystemSpecData {
    int16_t top = 0;
    int16_t left = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    int16_t mestart = 0;
    int16_t staveflag = SystemFlag::FromFormat;
    int16_t mend = 0;
    int32_t horzPercent = 0;
    int16_t ssysPercent = 0;
    int16_t betweenSystems = 0;
    int16_t staffHeight = kStandardStaffHeight;
    int16_t extraStartSystemSpace = 0;
    int16_t extraEndSystemSpace = 0;
};
#pragma pack(pop)
static_assert(sizeof(StaffSystemSpecData) == 28);

class StaffSystemSpec : public StaffSystemSpecData {
public:
    StaffSystemSpec() = default;
    explicit StaffSystemSpec(int16_t n) { Load(n); }

    bool Load(int16_t n);
    // Keeps the system's instrument-use list present, then writes the record.
    bool Save(int16_t n);
    bool Save() { return number != 0 && Save(number); }
    static bool Delete(int16_t n);
    static bool Exists(int16_t n);
    static bool StepNext(int16_t& n);
    static bool StepPrevious(int16_t& n);
    static int16_t FindSystemOfMeasure(int16_t measure);
    static int16_t GetFreeNumber(int16_t from);
    bool LoadSystemOfMeasure(int16_t measure);
    // A system made from the format's default system settings; the caller saves it.
    void InitFromDefaults(int16_t n, int16_t firstMeasure, int16_t endMeasure, const LayoutPageFormat& format);
    bool ContainsMeasure(int16_t measure) const { return mestart <= measure && measure < mend; }
    // The stretch percentage times 100, stored high word first.
    int32_t GetHorzPercent() const { return RotateWords(horzPercent); }
    void SetHorzPercent(int32_t value) { horzPercent = RotateWords(value); }
    static int32_t RotateWords(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        return static_cast<int32_t>((u << 16) | (u >> 16));
    }

    bool HasIUList() const;
    uint16_t GetIUListId() const;
    void EnsureStaffList() const;

    int16_t GetStaffPercent(int16_t staff) const;
    void SetStaffPercent(int16_t staff, int16_t percent);
    int32_t GetStaffHeight64() const { return staffHeight == 0 ? 4 * kStandardStaffHeight : 4 * staffHeight; }
    float GetStaffHeightMVPU() const { return staffHeight == 0 ? 96.0f : staffHeight / 16.0f; }
    void SetStaffHeight64(int32_t h);
    float GetStaffScale() const { return GetStaffHeightMVPU() * 100.0f / 96.0f * ssysPercent / 100.0f; }
    // The system's height below its top (negative): the lowest shown staff and the bottom margin, scaled with the
    // staff size when the system says so, and the top margin when asked.
    int32_t GetSystemHeight(bool withTop) const;
    // System 1, numbers with bit 0x8000 and systems that start a page show full staff names.
    static bool UsesFullStaffNames(int16_t system);

    int16_t number = 0;
};
