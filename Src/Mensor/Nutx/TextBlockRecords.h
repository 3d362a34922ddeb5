#pragma once
// The records of text blocks: the definition of a block's frame and options (Others tag 183), its placements on
// pages (Others tag 194) and on measures (Details tag 1056). Pages and measures texts are partially shared: a
// linked part follows the score in every field it never changed itself.

#include <cstdint>

constexpr uint16_t kLastTextBlockId = 0xFFFF;

// The two-letter codes by which older files named the text tags; 0 for any other value.
uint16_t TextTagToOldCode(int16_t tag);
int16_t OldCodeToTextTag(uint16_t code);

// Option bits of TextBlockDef::flag.
namespace TextBlockFlag {
inline constexpr uint16_t JustificationMask = 0x0007;
inline constexpr uint16_t Base = 0x0208; // bits 3 and 9, always set on new definitions
// The first baseline hangs from the first style's ascent; an aligned block is placed by its alignment.
inline constexpr uint16_t FirstLineFromAscent = 0x0008;
inline constexpr uint16_t DrawBorder = 0x0200;
inline constexpr uint16_t NoJustifyOption = 0x0400;
inline constexpr uint16_t WordWrap = 0x0800;
inline constexpr uint16_t PercentSpacing = 0x1000;
} // namespace TextBlockFlag

#pragma pack(push, 1)
struct TextBlockDefWords {
    int16_t textID = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t shapeID = 0;
    int16_t lineSpacing = 0;
    int16_t xadd = 0;
    int16_t yadd = 0;
    uint16_t flag = 0;
    int16_t insetLo = 0; // high half of the frame inset
    int16_t insetHi = 0; // low half
    int16_t stdLineHi = 0;
    int16_t stdLineLo = 0;
    int16_t textTag = 0;
};

struct TextBlockDef : TextBlockDefWords {
    TextBlockDef() { SetDefaults(); }
    explicit TextBlockDef(uint16_t id) { Load(id); }

    void SetDefaults();
    bool Load(uint16_t id);
    // Id 0 saves under the first free id; answers the id used (0 when the save failed).
    uint16_t Save(uint16_t id) const;
    static void Delete(uint16_t id);
    static uint16_t Duplicate(uint16_t id);
    static uint16_t SaveCopy(const TextBlockDef& definition);
    bool HasText() const;
    bool Differs(const TextBlockDef& other) const;
    int16_t GetTextTag() const;
    void SetTextTag(int16_t tag);
    int16_t GetTextNumber() const { return textID; }
    void SetTextNumber(int16_t number) { textID = number; }
};
static_assert(sizeof(TextBlockDef) == 26, "TextBlockDef is thirteen words");

// Bits of PageTextAssign::flag.
namespace PageTextFlag {
inline constexpr uint16_t PageSideMask = 0x0003;
inline constexpr uint16_t OddSidesOnly = 1;
inline constexpr uint16_t EvenSidesOnly = 2;
inline constexpr uint16_t HAlignEvenMask = 0x000C;
inline constexpr uint16_t HAlignOddMask = 0x0030;
inline constexpr uint16_t HPageEdge = 0x0040;
inline constexpr uint16_t Hidden = 0x0080;
inline constexpr uint16_t VAlignMask = 0x0300;
inline constexpr uint16_t VPageEdge = 0x0400;
inline constexpr uint16_t RightPagePosition = 0x0800;
} // namespace PageTextFlag

// Assignment i of a page (0: a range of pages) occupies incidents 2i and 2i + 1.
struct PageTextAssignRecord {
    int16_t block = 0;
    int16_t xdisp = 0;
    int16_t ydisp = 0;
    int16_t startPage = 0;
    int16_t endPage = 0; // 0: through the last page
    uint16_t flag = 0;
    int16_t rightpgXdisp = 0;
    int16_t rightpgYdisp = 0;
    int16_t reserved[4] = {};
};
static_assert(sizeof(PageTextAssignRecord) == 24, "a page text is two incidents");

// Bits of MeasTextAssign::flag.
namespace MeasTextFlag {
inline constexpr uint16_t Hidden = 0x0001;
inline constexpr uint16_t HAlignMask = 0x0006;
inline constexpr uint16_t VAlignMask = 0x0018;
} // namespace MeasTextFlag

struct MeasTextAssignRecord {
    int16_t block = 0;
    int16_t xdisp = 0;
    int16_t ydisp = 0;
    int16_t position = 0; // MDUR; negative: the start of the measure's music
    uint16_t flag = 0;
};
static_assert(sizeof(MeasTextAssignRecord) == 10, "a measure text is one incident");
#pragma pack(pop)

class PageTextAssign : public PageTextAssignRecord {
public:
    PageTextAssign() = default;
    PageTextAssign(int16_t page, int16_t index) { Load(page, index); }

    // Both incidents, or zeros and false; count receives the page's number of assignments.
    bool Load(int16_t page, int16_t index, int16_t* count = nullptr);
    // In (page, index) order in the current part; start with page 0 and index -1.
    bool LoadNext(int16_t& page, int16_t& index);
    bool LoadPrevious(int16_t& page, int16_t& index);
    static int16_t Append(int16_t page);
    // In a linked part (reset clear) the fields that differ from the stored ones become the part's own.
    bool Save(int16_t page, int16_t index, bool reset, int linkMode);
    void SetPartDefaults(int mode, int16_t page, int16_t index, int linkMode) const;
    bool ShowsOnPage(int16_t page, int16_t side) const;
    void GetPosition(int16_t& x, int16_t& y, bool rightPage) const;
    void SetPosition(int16_t x, int16_t y, bool rightPage);
    bool IsHidden() const { return flag & PageTextFlag::Hidden; }
    void SetHidden(bool hidden);
    int16_t LoadedPage() const { return loadedPage; }

private:
    int16_t loadedPage = 0;
};

void DeletePageTextAssign(int16_t page, int16_t index);
bool PageTextAssignExists(int16_t page, int16_t index);
void ResavePageTexts(int16_t page);
void MovePageTexts(int16_t from, int16_t to);
void CopyPageTexts(int16_t from, int16_t to);
// 2: the current part has its own values; 3: the page has no assignments.
int GetPageTextLinkState(int16_t page, int16_t index);

class MeasTextAssign : public MeasTextAssignRecord {
public:
    bool Load(uint16_t staff, uint16_t measure, int16_t incident, int16_t* count = nullptr);
    static int16_t Append(uint16_t staff, uint16_t measure);
    bool Save(uint16_t staff, uint16_t measure, int16_t incident, bool reset) const;
    static void HideInPart(uint16_t staff, uint16_t measure, int16_t incident);
};

bool NextMeasTextInPair(uint16_t staff, uint16_t measure, int16_t& incident);
bool NextMeasTextAssign(uint16_t& staff, uint16_t& measure, int16_t& incident);
void DeleteMeasTextAssign(uint16_t staff, uint16_t measure, int16_t incident);
bool DeleteMeasTextsInRange(uint16_t staff, uint16_t measure, int32_t from, int32_t to);
int CountMeasTextAssigns(uint16_t staff, uint16_t measure);
bool CopyMeasTextsAppend(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool CopyMeasTextsReplace(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasTextsAppend(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
bool MoveMeasTextsReplace(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure);
int GetMeasTextLinkState(uint16_t staff, uint16_t measure, int16_t incident);

void SwapTextBlockDefBytes(TextBlockDef& definition);
void SwapMeasTextBytes(MeasTextAssignRecord& record);

uint16_t GetFreeTextBlockId();
bool TextBlockExists(uint16_t id);
uint16_t NextTextBlockId(uint16_t id);
uint16_t PreviousTextBlockId(uint16_t id);

bool FindPageTextForBlock(uint16_t block, int16_t tag, int16_t number);
bool FindMeasTextForBlock(uint16_t block, int16_t tag, int16_t number);
// The page and measure assignments; the users among expressions, staves, groups and parts come with their
// records.
bool IsTextBlockInUse(uint16_t block);
bool ReplaceTextBlockShape(int16_t oldShape, int16_t newShape);
bool IsShapeUsedByTextBlock(int16_t shape);
bool ShiftTextBlockShapes(int16_t first, int16_t amount);
bool ClearTextBlockShape(int16_t shape);
