/*
 * Keeps the categories that expressions belong to: a fixed record of fonts, placement and flags,
 * plus a name stored under a tag of its own. Load and Save move both parts between the object and
 * the Others store, while the record's Read, Write and SwapBytes handle it as a plain run of
 * 16-bit fields for files. GetNextNumber and GetPreviousNumber walk the stored categories by
 * number. The classes at the end build the predefined categories in memory, through the same
 * setters other callers use, and nothing is stored until Save.
 */
#include "Mensor/Graf/Dyna/MarkingCategory.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"

#include <utility>

namespace {

constexpr int kCategoryRecordBytes = static_cast<int>(sizeof(MarkingCategoryRecord));
// The 18 two-byte fields make 36 bytes, stored as three incidents of 12 bytes each. SaveRecord
// compares its result with this count, so a change of the record's size must change it too.
constexpr int kCategoryRecordIncidents = 3;
constexpr uint16_t kLastCategoryNumber = 0xFFFF;
// Serves both as the upper end when all incidents are deleted and as the position behind the last
// incident of a category in GetNextNumber.
constexpr int16_t kAllCategoryIncidents = 0x7FFF;
constexpr uint16_t kCategoryEfxBold = 1;
constexpr uint16_t kCategoryEfxItalic = 2;
constexpr int kCategoryFontDescriptionLength = 256;

// The record's 18 fields in order, for the file forms.
int16_t* CategoryFields(MarkingCategoryRecord& record) {
    // Relies on the record being nothing but 16-bit fields without padding; a member of another
    // size would break the file forms and IsSameRecord.
    return reinterpret_cast<int16_t*>(&record);
}
const int16_t* CategoryFields(const MarkingCategoryRecord& record) {
    return reinterpret_cast<const int16_t*>(&record);
}

// Must pair each role with the same font as CategoryFontTriple, since SetFont writes through one
// and sets the bit from the other.
uint16_t CategoryUseBitOfRole(int role) {
    switch (role) {
    case CategoryFontRole::Music:
        return MarkingCategory::kUsesMusicFont;
    case CategoryFontRole::Number:
        return MarkingCategory::kUsesNumberFont;
    default:
        return MarkingCategory::kUsesTextFont;
    }
}

// The font triple of a role; any other role is the text font.
int16_t* CategoryFontTriple(MarkingCategoryRecord& record, int role) {
    switch (role) {
    case CategoryFontRole::Music:
        // Callers index from here: 0 is the font, 1 the size, 2 the effects. The three fields of
        // each font must therefore stay adjacent and in this order.
        return &record.musicFont;
    case CategoryFontRole::Number:
        return &record.numberFont;
    default:
        return &record.textFont;
    }
}

} // namespace

int MarkingCategoryRecord::Read(MENSORFILE& file) {
    int16_t* fields = CategoryFields(*this);
    // Stops at the first error and returns it; the fields read until then have already been
    // overwritten.
    for (int i = 0; i < kMarkingCategoryFields; ++i)
        if (const int error = file.ReadInt16(fields[i]); error != 0)
            return error;
    return 0;
}

int MarkingCategoryRecord::Write(MENSORFILE& file) const {
    const int16_t* fields = CategoryFields(*this);
    for (int i = 0; i < kMarkingCategoryFields; ++i)
        if (const int error = file.Write(&fields[i], sizeof(int16_t)); error != 0)
            return error;
    return 0;
}

void MarkingCategoryRecord::SwapBytes() {
    int16_t* fields = CategoryFields(*this);
    for (int i = 0; i < kMarkingCategoryFields; ++i) {
        // Taken as unsigned so that the right shift brings in zeros. 0x80FF gives 0x0080 | 0xFF00
        // = 0xFF80, where a signed value would fill the high byte with ones. Swapping twice
        // restores the record.
        const auto value = static_cast<uint16_t>(fields[i]);
        fields[i] = static_cast<int16_t>(static_cast<uint16_t>((value >> 8) | (value << 8)));
    }
}

// Gives 0 for a number that is no predefined type.
uint32_t CategoryNameStringId(int16_t n) {
    static constexpr std::pair<int16_t, uint32_t> kNames[] = {
        {CategoryType::Dynamics, LibraryString::DynamicsCategoryName},
        {CategoryType::TempoMarks, LibraryString::TempoMarksCategoryName},
        {CategoryType::TempoAlterations, LibraryString::TempoAlterationsCategoryName},
        {CategoryType::ExpressiveText, LibraryString::ExpressiveTextCategoryName},
        {CategoryType::TechniqueText, LibraryString::TechniqueTextCategoryName},
        {CategoryType::RehearsalMarks, LibraryString::RehearsalMarksCategoryName},
        {CategoryType::Misc, LibraryString::MiscCategoryName},
    };
    for (const auto& [type, string] : kNames)
        if (type == n)
            return string;
    return 0;
}

MarkingCategory::MarkingCategory(int16_t n) {
    Load(n);
}

// Starts a new category of a type instead of loading one. The unnamed bool only tells this
// constructor apart from the one that loads.
MarkingCategory::MarkingCategory(int16_t type, bool /*kindDefaults*/) {
    LoadStringResourceToScvUString(CategoryNameStringId(type), name);
    record.categoryType = type;
}

void MarkingCategory::SetDefaultFont(int role, const char* fontName, int16_t size, uint16_t efx) {
    const int16_t font = FontNameToNum(fontName, 0);
    // A font name without a number leaves both the role's font and its use bit as they were.
    if (font < 0)
        return;
    SetFont(MENSORFONT{font, size, efx}, role);
}

bool MarkingCategory::LoadRecord(int16_t n) {
    MarkingCategoryRecord read;
    const int bytes =
        LoadOtherMultiInci(OtherTag::MarkingCategory, static_cast<uint16_t>(n), 0, &read, kCategoryRecordBytes);
    const bool whole = bytes == kCategoryRecordBytes;
    // A record that is not exactly 36 bytes long is dropped whole, so a short read never leaves
    // old and new fields mixed.
    record = whole ? read : MarkingCategoryRecord{};
    // Staff list 0 is never handed on by this method; it becomes list 1.
    if (record.staffList == 0)
        record.staffList = 1;
    return whole;
}

bool MarkingCategory::Load(int16_t n) {
    bool loaded = LoadRecord(n);
    if (loaded) {
        // Predefined categories take their name from the string resources, whatever name is
        // stored. For the others a missing name makes the whole load fail.
        if (n >= CategoryType::Dynamics && n <= CategoryType::Misc) {
            name = ScvUString();
            LoadStringResourceToScvUString(CategoryNameStringId(n), name);
        } else {
            loaded = LoadName(n, name);
        }
    }
    if (!loaded) {
        name = ScvUString();
        record = MarkingCategoryRecord{};
    }
    // Set after a failure as well, so a later Save(0) still goes to the number that was asked for.
    number = n;
    return loaded;
}

bool MarkingCategory::SaveRecord(int16_t n) const {
    return SaveOtherMultiInci(OtherTag::MarkingCategory, static_cast<uint16_t>(n), 0, &record, kCategoryRecordBytes) ==
           kCategoryRecordIncidents;
}

// Zero means the category's own number; if that is not positive either, a free one is taken. A
// category numbered 9 thus saves to 9 with Save(0), while a negative argument goes straight to a
// free number. The result is the number used, or 0 with the own number unchanged when the record
// could not be written.
int16_t MarkingCategory::Save(int16_t n) {
    if (n == 0)
        n = number;
    if (n <= 0)
        n = GetFreeNumber();
    if (n <= 0 || !SaveRecord(n))
        return 0;
    SaveOtherUString(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, name);
    number = n;
    return n;
}

void MarkingCategory::Delete(int16_t n) {
    DeleteOtherIncis(OtherTag::MarkingCategory, static_cast<uint16_t>(n), 0, kAllCategoryIncidents);
    DeleteOtherIncis(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, kAllCategoryIncidents);
}

// Looks for the first incident of the record only; neither the name nor the record's length is
// checked.
bool MarkingCategory::Exists(int16_t n) {
    return OtherInciExists(OtherTag::MarkingCategory, static_cast<uint16_t>(n), 0);
}

int MarkingCategory::GetCount() {
    int count = 0;
    for (int16_t n = 0; GetNextNumber(n);)
        ++count;
    return count;
}

// The search starts at kFirstUserNumber, so lower numbers are never given out. A result above
// 32767 turns negative in the cast, and Save then refuses it.
int16_t MarkingCategory::GetFreeNumber() {
    const uint16_t free = GetFreeOtherCmper(OtherTag::MarkingCategory, static_cast<uint16_t>(kFirstUserNumber),
                                            kLastCategoryNumber, true);
    return static_cast<int16_t>(free);
}

bool MarkingCategory::GetNextNumber(int16_t& n) {
    // Starting behind the last possible incident of n makes the next one found belong to a later
    // category. Starting from n = 0, as GetCount does, gives the first category.
    eOtherKey key(OtherTag::MarkingCategory, static_cast<uint16_t>(n), eOtherKey().part, kAllCategoryIncidents);
    while (NextOtherInci(key, OtherTag::MarkingCategory)) {
        // Each category has several incidents; counting only incident 0 reports it once.
        if (key.inci != 0)
            continue;
        n = key.cmper;
        return true;
    }
    return false;
}

bool MarkingCategory::GetPreviousNumber(int16_t& n) {
    // Starts at the first incident of n, so the step back leaves the category at once. The earlier
    // category is met at its last incident and the loop goes on down to its incident 0.
    eOtherKey key(OtherTag::MarkingCategory, static_cast<uint16_t>(n), eOtherKey().part, 0);
    while (PreviousOtherInci(key, OtherTag::MarkingCategory)) {
        if (key.inci != 0)
            continue;
        n = key.cmper;
        return true;
    }
    return false;
}

MENSORFONT MarkingCategory::GetFont(int role) const {
    // CategoryFontTriple needs a record it may write to, so this const method hands it a copy.
    MarkingCategoryRecord copy = record;
    const int16_t* triple = CategoryFontTriple(copy, role);
    return MENSORFONT{triple[0], triple[1], static_cast<uint16_t>(triple[2])};
}

void MarkingCategory::SetFont(const MENSORFONT& font, int role) {
    // Other roles are refused here because CategoryFontTriple would send them to the text font and
    // overwrite it.
    if (role != CategoryFontRole::Text && role != CategoryFontRole::Music && role != CategoryFontRole::Number)
        return;
    int16_t* triple = CategoryFontTriple(record, role);
    triple[0] = font.font;
    triple[1] = font.size;
    triple[2] = static_cast<int16_t>(font.efx);
    // Setting a font also marks it as used; a caller that wants it stored but unused must clear
    // the bit afterwards.
    Set(CategoryUseBitOfRole(role), true);
}

int MarkingCategory::CountFontsUsed() const {
    return (GetUsesTextFont() ? 1 : 0) + (GetUsesMusicFont() ? 1 : 0) + (GetUsesNumberFont() ? 1 : 0);
}

// All three fonts are copied whether used or not, so the reader has to look at hasMusicFont and
// hasNumberFont before taking those two.
MarkingCategoryFonts MarkingCategory::GetTextStyleFonts() const {
    MarkingCategoryFonts fonts;
    fonts.kind = record.categoryType;
    fonts.textFont = GetTextFont();
    fonts.musicFont = GetMusicFont();
    fonts.numberFont = GetNumberFont();
    fonts.hasMusicFont = GetUsesMusicFont();
    fonts.hasNumberFont = GetUsesNumberFont();
    return fonts;
}

// Builds the caption followed by the font's description in parentheses. When the category does not
// use the font, the result is false and text keeps its old content.
bool MarkingCategory::DescribeFont(int role, uint16_t useBit, ScvString& text) const {
    if (!Has(useBit))
        return false;
    static constexpr UINT kCaptions[] = {LibraryString::CategoryTextFontCaption,
                                         LibraryString::CategoryMusicFontCaption,
                                         LibraryString::CategoryNumberFontCaption};
    ScvString caption;
    // The roles have to run from 1 to 3 in the order of the captions: text, music, number.
    LoadStringResourceToScvString(kCaptions[role - 1], caption);
    char description[kCategoryFontDescriptionLength] = {};
    FontDescriptionText(GetFont(role), description, kCategoryFontDescriptionLength, true, true);
    caption += " (";
    caption += description;
    caption += ")";
    text = caption;
    return true;
}

bool MarkingCategory::DescribeTextFont(ScvString& text) const {
    return DescribeFont(CategoryFontRole::Text, kUsesTextFont, text);
}
bool MarkingCategory::DescribeMusicFont(ScvString& text) const {
    return DescribeFont(CategoryFontRole::Music, kUsesMusicFont, text);
}
bool MarkingCategory::DescribeNumberFont(ScvString& text) const {
    return DescribeFont(CategoryFontRole::Number, kUsesNumberFont, text);
}

// Goes by the category's type and not its number, so a user's category behaves like the type it
// was made from.
bool MarkingCategory::IsBeatAttached() const {
    return record.categoryType != CategoryType::TempoMarks && record.categoryType != CategoryType::RehearsalMarks;
}

// Compares field by field with the kUserCreated bit masked out of both copies, so categories that
// differ only in who created them count as the same.
bool MarkingCategory::IsSameRecord(const MarkingCategoryRecord& a, const MarkingCategoryRecord& b) {
    MarkingCategoryRecord x = a;
    MarkingCategoryRecord y = b;
    x.flags &= static_cast<uint16_t>(~kUserCreated);
    y.flags &= static_cast<uint16_t>(~kUserCreated);
    const int16_t* fx = CategoryFields(x);
    const int16_t* fy = CategoryFields(y);
    for (int i = 0; i < kMarkingCategoryFields; ++i)
        if (fx[i] != fy[i])
            return false;
    return true;
}

// The number is not compared, which lets equal categories be found under different numbers.
bool MarkingCategory::IsSame(const MarkingCategory& a, const MarkingCategory& b) {
    return compare(a.name, b.name) == 0 && IsSameRecord(a.record, b.record);
}

bool MarkingCategory::LoadName(int16_t n, ScvUString& text) {
    return LoadOtherScvUString(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, text) > 0;
}
bool MarkingCategory::SaveName(int16_t n, const ScvUString& text) {
    // An empty name is still passed to the store, but the result is then false.
    return SaveOtherUString(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, text) > 0 && !text.IsEmpty();
}
bool MarkingCategory::LoadName8(int16_t n, ScvString& text) {
    return LoadOtherScvString(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, text) > 0;
}
bool MarkingCategory::SaveName8(int16_t n, const ScvString& text) {
    return SaveOtherScvString(OtherTag::MarkingCategoryName, static_cast<uint16_t>(n), 0, text) > 0 &&
           text.GetLength() > 0;
}

void MarkingCategory::SetDefaultPlacement(const DefaultPlacement& placement) {
    SetJustification(placement.justification);
    SetHorzAlign(placement.horzAlign);
    SetHorzOffset(placement.horzOffset);
    SetVertAlign(placement.vertAlign);
    SetVertOffsetEntry(placement.vertOffsetEntry);
    SetVertOffsetBaseline(placement.vertOffsetBaseline);
}

// The fonts go through SetDefaultFont, so each one found is also marked as used. The number font
// is not touched and keeps the record's default.
DynamicsCategory::DynamicsCategory() : MarkingCategory(CategoryType::Dynamics, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 12, kCategoryEfxItalic);
    SetDefaultFont(CategoryFontRole::Music, "Cadenzo", 24, 0);
    SetDefaultPlacement({1, 13, 0, 9, -72, 16});
}

// The only predefined category here that sets a number font besides text and music.
TempoMarksCategory::TempoMarksCategory() : MarkingCategory(CategoryType::TempoMarks, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 14, kCategoryEfxBold);
    SetDefaultFont(CategoryFontRole::Music, "BurinetTextT", 12, 0);
    SetDefaultFont(CategoryFontRole::Number, "BurinetTextT", 12, 0);
    SetDefaultPlacement({0, 1, 0, 0, 0, 0});
    SetStaffList(1);
    SetBreakMultimeasureRest(true);
}

TempoAlterationsCategory::TempoAlterationsCategory() : MarkingCategory(CategoryType::TempoAlterations, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 12, kCategoryEfxItalic);
    SetDefaultFont(CategoryFontRole::Music, "BurinetTextT", 12, 0);
    SetDefaultPlacement({0, 3, 0, 8, 36, -16});
    SetStaffList(1);
    SetBreakMultimeasureRest(false);
}

ExpressiveTextCategory::ExpressiveTextCategory() : MarkingCategory(CategoryType::ExpressiveText, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 12, kCategoryEfxItalic);
    SetDefaultFont(CategoryFontRole::Music, "Cadenzo", 24, 0);
    SetDefaultPlacement({0, 3, 0, 9, -36, 16});
}

TechniqueTextCategory::TechniqueTextCategory() : MarkingCategory(CategoryType::TechniqueText, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 12, 0);
    SetDefaultFont(CategoryFontRole::Music, "Cadenzo", 24, 0);
    SetDefaultPlacement({0, 3, 0, 8, 36, -16});
}

RehearsalMarksCategory::RehearsalMarksCategory() : MarkingCategory(CategoryType::RehearsalMarks, true) {
    SetDefaultFont(CategoryFontRole::Text, "Times New Roman", 12, 0);
    SetDefaultFont(CategoryFontRole::Music, "BurinetTextT", 12, 0);
    SetDefaultPlacement({0, 0, 0, 0, 0, 0});
    SetStaffList(1);
    SetBreakMultimeasureRest(true);
}

// Sets just the type and the name; all else stays as the base class leaves it.
MiscCategory::MiscCategory() : MarkingCategory(CategoryType::Misc, true) {
    // The record defaults: no font, no positioning of its own.
}
