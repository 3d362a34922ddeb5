#pragma once
// A marking category (Others MarkingCategory, cmper = category number, 36 bytes over three incidents; its name in
// Others MarkingCategoryName): the fonts, positioning, multimeasure-rest break rule and staff list that the text and
// shape expression definitions of the category share. Numbers 1-7 are the seven built-in kinds, user categories
// take numbers from 25 on.

#include "Mensor/Nutx/MarkingCategoryFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

class ExpressionRef;
class TextExpression;
class ShapeExpression;
struct ScoreExpressionRecord;
struct MENSORFILE;

#pragma pack(push, 1)
struct MarkingCategoryRecord {
    int16_t categoryType = 0;
    int16_t textFont = 0;
    int16_t textFontSize = 0;
    int16_t textFontEfx = 0;
    int16_t musicFont = 0;
    int16_t musicFontSize = 0;
    int16_t musicFontEfx = 0;
    int16_t numberFont = 0;
    int16_t numberFontSize = 0;
    int16_t numberFontEfx = 0;
    int16_t justification = 0;
    int16_t horzAlign = 3;
    int16_t horzOffset = 0;
    int16_t vertAlign = 2;
    int16_t vertOffsetEntry = 0;
    int16_t vertOffsetBaseline = 0;
    uint16_t flags = 0;
    int16_t staffList = 1;

    // The 18 fields one by one in record order, as clip and library files carry them; a read stops at the first
    // failing field and gives its error.
    int Read(MENSORFILE& file);
    int Write(MENSORFILE& file) const;
    // A record of the other byte order: every field as a 16-bit value.
    void SwapBytes();
};
#pragma pack(pop)
static_assert(sizeof(MarkingCategoryRecord) == 36, "a marking category is three incidents");
inline constexpr int kMarkingCategoryFields = 18;

// The built-in kinds, equal to their category numbers.
namespace CategoryType {
inline constexpr int16_t Dynamics = 1;
inline constexpr int16_t TempoMarks = 2;
inline constexpr int16_t TempoAlterations = 3;
inline constexpr int16_t ExpressiveText = 4;
inline constexpr int16_t TechniqueText = 5;
inline constexpr int16_t RehearsalMarks = 6;
inline constexpr int16_t Misc = 7;
} // namespace CategoryType

// Font roles of GetFont and SetFont.
namespace CategoryFontRole {
inline constexpr int Text = 1;
inline constexpr int Music = 2;
inline constexpr int Number = 3;
} // namespace CategoryFontRole

class MarkingCategory {
public:
    // Flag bits of the record.
    static constexpr uint16_t kUsesTextFont = 0x0001;
    static constexpr uint16_t kUsesMusicFont = 0x0002;
    static constexpr uint16_t kUsesNumberFont = 0x0004;
    static constexpr uint16_t kUsesPositioning = 0x0008;
    static constexpr uint16_t kUsesStaffList = 0x0010;
    static constexpr uint16_t kOverridesBreak = 0x0040;
    static constexpr uint16_t kUserCreated = 0x0080;
    static constexpr uint16_t kBreakMultimeasureRest = 0x0400;
    // User categories are numbered from here on.
    static constexpr int16_t kFirstUserNumber = 25;

    MarkingCategory() = default;
    explicit MarkingCategory(int16_t n);
    virtual ~MarkingCategory() = default;

    // Record and name of category n; the number becomes n in any case. False (and the defaults) when the record or,
    // outside 1-7, the name is missing.
    bool Load(int16_t n);
    bool LoadRecord(int16_t n);
    // Under n (0: its own number; a number of 0 or less takes GetFreeNumber); the number used, 0 on failure.
    int16_t Save(int16_t n = 0);
    bool SaveRecord(int16_t n) const;
    static void Delete(int16_t n);
    static bool Exists(int16_t n);
    static int GetCount();
    static int16_t GetFreeNumber();
    static bool GetNextNumber(int16_t& n);
    static bool GetPreviousNumber(int16_t& n);

    int16_t GetNumber() const { return number; }
    void SetNumber(int16_t n) { number = n; }
    const ScvUString& GetName() const { return name; }
    void SetName(const ScvUString& text) { name = text; }
    int16_t GetCategoryType() const { return record.categoryType; }
    void SetCategoryType(int16_t type) { record.categoryType = type; }
    const MarkingCategoryRecord& GetRecord() const { return record; }
    void SetRecord(const MarkingCategoryRecord& r) { record = r; }

    MENSORFONT GetFont(int role) const;
    void SetFont(const MENSORFONT& font, int role);
    void SetTextFont(const MENSORFONT& font) { SetFont(font, CategoryFontRole::Text); }
    void SetMusicFont(const MENSORFONT& font) { SetFont(font, CategoryFontRole::Music); }
    void SetNumberFont(const MENSORFONT& font) { SetFont(font, CategoryFontRole::Number); }
    MENSORFONT GetTextFont() const { return GetFont(CategoryFontRole::Text); }
    MENSORFONT GetMusicFont() const { return GetFont(CategoryFontRole::Music); }
    MENSORFONT GetNumberFont() const { return GetFont(CategoryFontRole::Number); }

    int16_t GetJustification() const { return record.justification; }
    int16_t GetHorzAlign() const { return record.horzAlign; }
    int16_t GetHorzOffset() const { return record.horzOffset; }
    int16_t GetVertAlign() const { return record.vertAlign; }
    int16_t GetVertOffsetEntry() const { return record.vertOffsetEntry; }
    int16_t GetVertOffsetBaseline() const { return record.vertOffsetBaseline; }
    int16_t GetStaffList() const { return record.staffList; }
    uint16_t GetFlags() const { return record.flags; }
    // Each sets its value and the flag that the category's value applies.
    void SetJustification(int16_t value) { SetUsed(&MarkingCategoryRecord::justification, value, kUsesPositioning); }
    void SetHorzAlign(int16_t value) { SetUsed(&MarkingCategoryRecord::horzAlign, value, kUsesPositioning); }
    void SetHorzOffset(int16_t value) { SetUsed(&MarkingCategoryRecord::horzOffset, value, kUsesPositioning); }
    void SetVertAlign(int16_t value) { SetUsed(&MarkingCategoryRecord::vertAlign, value, kUsesPositioning); }
    void SetVertOffsetEntry(int16_t value) {
        SetUsed(&MarkingCategoryRecord::vertOffsetEntry, value, kUsesPositioning);
    }
    void SetVertOffsetBaseline(int16_t value) {
        SetUsed(&MarkingCategoryRecord::vertOffsetBaseline, value, kUsesPositioning);
    }
    void SetStaffList(int16_t list) { SetUsed(&MarkingCategoryRecord::staffList, list, kUsesStaffList); }
    void SetBreakMultimeasureRest(bool on) {
        Set(kBreakMultimeasureRest, on);
        Set(kOverridesBreak, true);
    }

    bool GetUsesTextFont() const { return Has(kUsesTextFont); }
    void SetUsesTextFont(bool on) { Set(kUsesTextFont, on); }
    bool GetUsesMusicFont() const { return Has(kUsesMusicFont); }
    void SetUsesMusicFont(bool on) { Set(kUsesMusicFont, on); }
    bool GetUsesNumberFont() const { return Has(kUsesNumberFont); }
    void SetUsesNumberFont(bool on) { Set(kUsesNumberFont, on); }
    bool GetUsesPositioning() const { return Has(kUsesPositioning); }
    void SetUsesPositioning(bool on) { Set(kUsesPositioning, on); }
    bool GetUsesStaffList() const { return Has(kUsesStaffList); }
    void SetUsesStaffList(bool on) { Set(kUsesStaffList, on); }
    bool GetOverridesBreak() const { return Has(kOverridesBreak); }
    void SetOverridesBreak(bool on) { Set(kOverridesBreak, on); }
    bool UserCreated() const { return Has(kUserCreated); }
    void SetUserCreated(bool on) { Set(kUserCreated, on); }
    bool GetBreakMultimeasureRest() const { return Has(kBreakMultimeasureRest); }

    int CountFontsUsed() const;
    // The fonts as text styles take them (the text engine's form).
    MarkingCategoryFonts GetTextStyleFonts() const;
    // When the role's font applies: the string becomes the role's caption, " (", the font's description, ")".
    bool DescribeTextFont(ScvString& text) const;
    bool DescribeMusicFont(ScvString& text) const;
    bool DescribeNumberFont(ScvString& text) const;
    // Tempo marks and rehearsal marks stand at measure positions; the other kinds at beats.
    bool IsBeatAttached() const;

    static bool IsSameRecord(const MarkingCategoryRecord& a, const MarkingCategoryRecord& b);
    static bool IsSame(const MarkingCategory& a, const MarkingCategory& b);

    static bool LoadName(int16_t n, ScvUString& text);
    static bool SaveName(int16_t n, const ScvUString& text);
    static bool LoadName8(int16_t n, ScvString& text);
    static bool SaveName8(int16_t n, const ScvString& text);

    // Carrying the category into its expression definitions (in memory; ResetAllMarkings saves every definition of
    // the category).
    void OverrideExpression(ExpressionRef& ref) const;
    void ApplyToTextExpression(TextExpression& expression) const;
    void ApplyToShapeExpression(ShapeExpression& expression) const;
    void ResetAllMarkings() const;

    // The category's staff list on measure expression assignments.
    void ApplyStaffListToAssignment(ScoreExpressionRecord& assignment, int16_t measure) const;
    void ApplyStaffListToDefinition(int16_t definition, bool isText) const;

protected:
    // The defaults of a built-in kind: the name of its string, then the kind's values.
    explicit MarkingCategory(int16_t type, bool /*kindDefaults*/);
    // Sets the role's font (with its use flag) when the name can be given a number.
    void SetDefaultFont(int role, const char* fontName, int16_t size, uint16_t efx);
    // A built-in kind's positioning, in the record's field order.
    struct DefaultPlacement {
        int16_t justification;
        int16_t horzAlign;
        int16_t horzOffset;
        int16_t vertAlign;
        int16_t vertOffsetEntry;
        int16_t vertOffsetBaseline;
    };
    void SetDefaultPlacement(const DefaultPlacement& placement);

private:
    bool Has(uint16_t bit) const { return (record.flags & bit) != 0; }
    void Set(uint16_t bit, bool on) {
        record.flags = static_cast<uint16_t>(on ? (record.flags | bit) : (record.flags & ~bit));
    }
    void SetUsed(int16_t MarkingCategoryRecord::*field, int16_t value, uint16_t useBit) {
        record.*field = value;
        Set(useBit, true);
    }
    bool DescribeFont(int role, uint16_t useBit, ScvString& text) const;

    int16_t number = 0;
    ScvUString name;
    MarkingCategoryRecord record;
};

class DynamicsCategory : public MarkingCategory {
public:
    DynamicsCategory();
};
class TempoMarksCategory : public MarkingCategory {
public:
    TempoMarksCategory();
};
class TempoAlterationsCategory : public MarkingCategory {
public:
    TempoAlterationsCategory();
};
class ExpressiveTextCategory : public MarkingCategory {
public:
    ExpressiveTextCategory();
};
class TechniqueTextCategory : public MarkingCategory {
public:
    TechniqueTextCategory();
};
class RehearsalMarksCategory : public MarkingCategory {
public:
    RehearsalMarksCategory();
};
class MiscCategory : public MarkingCategory {
public:
    MiscCategory();
};

// The string id of the name of built-in category n (1-7); 0 for other numbers.
uint32_t CategoryNameStringId(int16_t n);
