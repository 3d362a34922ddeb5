#pragma once
// Ossias: short extra staves showing the music of another staff and measure, placed above a measure or on a page.
// Their music, header and bounds records are numbered by the ossia; the assignments that place them are partially
// shared between the score and its linked parts: a part may hold its own offsets and hidden bit.

#include <cstdint>

#pragma pack(push, 1)
// A measure's ossia (Details MeasOssiaAssign, staff and measure, one incident an ossia).
struct MeasOssiaAssign {
    int16_t arbnum = 0; // the ossia's number: its music, header and bounds records
    int16_t topadd = 0, leftadd = 0;
    uint16_t flags = 0;
    int16_t word4 = 0;
    bool Load(int16_t staff, int16_t measure, int16_t index);
    bool Save(int16_t staff, int16_t measure, int16_t index) const;
};
// An ossia placed on a page (Others PageOssiaAssign, cmper = page in the numbering common to all parts, one incident
// an ossia): its number and its offsets from the top left of the page's margins.
struct PageOssiaAssign {
    int16_t arbnum = 0;
    int16_t topadd = 0, leftadd = 0;
    int16_t mwidth = 0;
    uint16_t flags = 0;
    int16_t word5 = 0;
    bool Load(int16_t page, int16_t index);
    bool Save(int16_t page, int16_t index) const;
};
// One measure of an ossia (Others Ossia, the ossia's number, incident = the ossia's n-th measure).
struct OssiaMusic {
    int16_t percent = 0; // 0: unscaled
    int16_t bounds = 0, header = 0;
    int16_t qinst = 0, qmeasure = 0; // the staff and measure shown
    uint16_t flag = 0;
    bool Load(int16_t ossia, int16_t n);
    bool Save(int16_t ossia, int16_t n) const;
};
// Offsets of one ossia measure from the one before it (Others OssiaBounds).
struct OssiaBounds {
    int32_t topAdd = 0, leftAdd = 0;
    int16_t rightAdd = 0, centerPull = 0;
    bool Load(int16_t ossia, int16_t n);
    bool Save(int16_t ossia, int16_t n) const;
};
// What an ossia measure shows at its start (Others OssiaHeader).
struct OssiaHeader {
    int16_t clef = 0, key = 0, beats = 0, divBeat = 0, group = 0;
    uint16_t flag = 0;
    bool Load(int16_t ossia, int16_t n);
    bool Save(int16_t ossia, int16_t n) const;
};
#pragma pack(pop)
static_assert(sizeof(MeasOssiaAssign) == 10 && sizeof(PageOssiaAssign) == 12 && sizeof(OssiaMusic) == 12 &&
              sizeof(OssiaBounds) == 12 && sizeof(OssiaHeader) == 12);

namespace MeasOssiaFlag {
inline constexpr uint16_t Hidden = 0x0001; // the one flag a linked part may hold on its own
} // namespace MeasOssiaFlag
namespace PageOssiaFlag {
inline constexpr uint16_t Hidden = 0x0001;
} // namespace PageOssiaFlag

// What an ossia measure leaves out (OssiaMusic::flag), and its spacing mode.
namespace OssiaFlag {
inline constexpr uint16_t ModeShift = 5;
inline constexpr uint16_t ModeBits = 0x00E0;
inline constexpr uint16_t ModeOfSourceMeasure = 5; // the mode a new ossia gets: the source measure's own
inline constexpr uint16_t NoClef = 0x0100;
inline constexpr uint16_t NoStartItems = 0x0200;
inline constexpr uint16_t NoStaffLines = 0x0400;
inline constexpr uint16_t NoExpressions = 0x0800;
inline constexpr uint16_t NoTimeSig = 0x1000;
inline constexpr uint16_t NoKeySig = 0x2000;
inline constexpr uint16_t NoLeftLine = 0x4000;
} // namespace OssiaFlag

// The header's time-signature flags and its start line (OssiaHeader::flag).
namespace OssiaHeaderFlag {
inline constexpr uint16_t StartLineBits = 0x00F0;
inline constexpr uint16_t AbbreviatedTime = 0x0200;
inline constexpr uint16_t CompositeTime = 0x0400;
} // namespace OssiaHeaderFlag

// Whether an assignment in the current part follows the score.
enum class OssiaPartState {
    FollowsScore = 0,
    PartsOwn = 2, // the part holds its own offsets or hidden bit
    NoScoreRecord = 3,
};

// The incident number that appends an assignment.
inline constexpr int kAppendOssiaAssign = 0x8000;
// Saves an assignment in the current part; an incident of kAppendOssiaAssign and above appends. In a linked part,
// unless propagating, the fields that differ from what the part showed become the part's own (offsets together, the
// hidden bit alone); a part never gives back a field it owns. The incident used, -1 when the save failed.
int16_t SaveMeasOssiaAssign(const MeasOssiaAssign& record, int16_t staff, int16_t measure, int incident,
                            bool propagate);
int16_t SavePageOssiaAssign(const PageOssiaAssign& record, int16_t page, int incident, bool propagate);
OssiaPartState GetMeasOssiaPartState(int16_t staff, int16_t measure, int16_t incident);
OssiaPartState GetPageOssiaPartState(int16_t page, int16_t incident);

bool LoadMeasOssiaAssign(MeasOssiaAssign& record, int16_t staff, int16_t measure, int16_t incident);
bool DeleteMeasOssiaAssign(int16_t staff, int16_t measure, int16_t incident);
bool CopyMeasOssiasReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);
bool MoveMeasOssiasReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);
// The next measure ossia of the measure on any staff (staff and incident -1 start the walk); false at the end.
bool NextMeasOssiaAssignInMeasure(int16_t& staff, int16_t measure, int16_t& incident);
// The next measure ossia of the document, staff by staff and measure by measure (staff 0 starts the walk).
bool NextMeasOssiaAssign(int16_t& staff, int16_t& measure, int16_t& incident);

bool LoadPageOssiaAssign(PageOssiaAssign& record, int16_t page, int16_t incident);
bool DeletePageOssiaAssigns(int16_t page);
bool DeletePageOssiaAssign(int16_t page, int16_t incident);
bool PageOssiaAssignExists(int16_t page, int16_t incident);
// The next page ossia of the current part, across pages in order (page 0 and incident -1 start the walk).
bool NextPageOssiaAssign(int16_t& page, int16_t& incident);

// The spacing mode of an ossia measure (0-7) in its music record's flag word.
void SetModeBits(OssiaMusic& music, uint16_t mode);
// The start line of an ossia header, kept in bits 4-7 (not shifted).
uint16_t GetOssiaHeaderBits4to7(const OssiaHeader& header);
void SetOssiaHeaderBits4to7(OssiaHeader& header, uint16_t bits);
