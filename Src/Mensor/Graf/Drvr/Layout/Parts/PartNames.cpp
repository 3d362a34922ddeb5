// The names of parts: a text block of their own, or the full name of the staff or group they are named after;
// the score's name and the recognition of part-name texts.
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"

#include <string>

namespace {

// The limit counts UTF-16 units in the wide names and bytes in GetPartName8.
constexpr size_t kPartNameLength = 128;
// The default name's format is cut before the part id goes in.
constexpr size_t kPartNameFormatLength = 118;
constexpr size_t kSingleStaffNameLength = 97;
constexpr int kPartNameFontKind = 8;
// The layout version from which block texts are stored as UTF-8.
constexpr uint32_t kUnicodeTextVersion = 0x1100021B;

// The score is the current part while it lives.
class ScoreIsCurrent {
public:
    // The destructor puts the earlier part back on every way out of the scope, so a return from
    // the middle of a block needs no restoring call.
    ScoreIsCurrent() : entered(GetCurrentPartId()) { SetCurrentPart(SCORE_PART_ID, false); }
    ~ScoreIsCurrent() { SetCurrentPart(entered, false); }
    ScoreIsCurrent(const ScoreIsCurrent&) = delete;
    ScoreIsCurrent& operator=(const ScoreIsCurrent&) = delete;

private:
    uint16_t entered;
};

std::u16string Cut(std::u16string text, size_t length) {
    if (text.size() > length)
        text.resize(length);
    return text;
}

} // namespace

// The text is stored first because the block holds no characters, just the tag and number that
// lead to them. The text is read with its caret commands, as the font test at the end shows, so a
// caller with a plain name has to escape its carets first. When the text gets no number, no block
// is made.
int16_t SavePartNameBlock(const std::u16string& text) {
    const uint16_t number = AddTextW(ScvUString(text.c_str()), static_cast<uint16_t>(TextTag::Block));
    if (number == 0)
        return 0;
    TextBlockDef block;
    block.SetTextTag(TextTag::Block);
    block.SetTextNumber(static_cast<int16_t>(number));
    return static_cast<int16_t>(block.Save(0));
}

// A block of the part's own wins over any source. With nameId 0 and nameSource -4, derive gives
// the full-name block of group 4, and without derive the answer is 0.
int16_t SVPartDefinition::GetPartNameID(bool derive) const {
    return record.nameId != 0 || !derive ? record.nameId : GetDerivedNameID();
}

// The sign of nameSource picks the branch: 3 means staff 3, -4 means group 4 and 0 means no
// source, so the two lookups cannot both apply.
int16_t SVPartDefinition::GetDerivedNameID() const {
    if (const int16_t staff = GetNameSourceStaff())
        return StaffSpec(staff).fullName;
    if (const int16_t group = GetNameSourceGroup()) {
        // Group ids of the name source belong to the score, so the score has to be current for the
        // load. The return value is worked out before the guard goes, so the read also happens in
        // the score.
        ScoreIsCurrent score;
        GroupSpec spec;
        return spec.Load(group, 0) ? spec.fullNameID : 0;
    }
    return 0;
}

// The name is sought in three stages: the part's own or derived block, then the numbered default
// if that gave nothing, then the cut to the length limit. Whether the block is derived is noted
// first, since a derived name also needs its number.
std::u16string SVPartDefinition::GetPartName(bool useDefault, bool withCarets) const {
    const bool derived = record.nameId == 0;
    const int16_t block = GetPartNameID(true);
    std::u16string name;
    FORMATTED_TEXT_BLOCK text;
    if (block != 0 && text.LoadTextBlockCurrent(static_cast<uint16_t>(block))) {
        // The number is added to the loaded copy of the text, not to the stored block, which the
        // staff or group goes on using. A name of the part's own is shown as it stands.
        if (derived && GetNameSourceStaff())
            AppendAutoNumber(text, GetNameSourceStaff());
        else if (derived && GetNameSourceGroup()) {
            // The guard covers the numbering as well as the load, so the group's first staff is
            // also looked up with the score current.
            ScoreIsCurrent score;
            GroupSpec group;
            if (group.Load(GetNameSourceGroup(), 0))
                AppendAutoNumber(text, group.startInst);
        }
        if (withCarets) {
            ScvUString caretText;
            text.GetRangeU(0, text.GetSize(), caretText, true);
            name = caretText.GetText();
        } else {
            name = GetShownText(text);
        }
    }
    // This catches a part without any block, a block that did not load and a block whose text
    // turned out empty.
    if (name.empty() && useDefault) {
        // A part id prints as at most five digits, so a format of 118 characters leaves room for
        // it within the 128.
        const std::u16string format =
            Cut(LoadStringResourceText(LibraryString::DefaultPartName), kPartNameFormatLength);
        name = ScvUString::Format(format.c_str(), static_cast<int>(partId)).GetText();
    }
    return Cut(name, kPartNameLength);
}

// A derived name is not looked for here: a part named after a staff or group gives an empty string
// or, with useDefault, the numbered default.
std::string SVPartDefinition::GetPartName8(bool useDefault, uint32_t dataVersion, bool unicode) const {
    std::string name;
    FORMATTED_TEXT_BLOCK text;
    if (record.nameId != 0 && text.LoadTextBlock(static_cast<uint16_t>(record.nameId), dataVersion)) {
        const std::u16string shown = GetShownText(text);
        if (unicode) {
            // U+00E9 becomes the byte E9; a character above U+00FF keeps just its lower eight
            // bits.
            for (char16_t c : shown)
                name += static_cast<char>(c & 0xFF);
        } else {
            name = ScvString(ScvUString(shown.c_str())).GetText();
        }
    }
    if (name.empty() && useDefault) {
        // The extra byte holds the terminator, so up to 118 bytes of format fit.
        char format[kPartNameFormatLength + 1] = {};
        LoadStringResourceA(LibraryString::DefaultPartName, format, static_cast<int>(sizeof format));
        name = ScvString::Format(format, static_cast<int>(partId)).GetText();
    }
    if (name.size() > kPartNameLength)
        name.resize(kPartNameLength);
    return name;
}

// An existing definition is left as it is and gives false. A name block that could not be made
// leaves nameId 0, yet the definition is still saved, so the result speaks for the record and not
// for the name.
bool SVPartDefinition::CreateScoreDefinition(const std::u16string& name, bool applyFont) {
    if (LoadPartDefinition(SCORE_PART_ID))
        return false;
    // All zero but the word at offset 4 and the flags.
    record = PartDefinitionRecord{};
    record.assessInstrument = 0;
    record.flags = PartFlag::CreatedScore;
    // Older layouts keep only the default name.
    if (GetDataVersion() >= kUnicodeTextVersion || name.empty())
        record.nameId =
            SavePartNameBlock(name.empty() ? LoadStringResourceText(LibraryString::DefaultScoreName) : name);
    if (applyFont && record.nameId != 0)
        ApplyDefaultNameFont(static_cast<uint16_t>(record.nameId));
    return SavePartDefinition(SCORE_PART_ID);
}

void ApplyDefaultNameFont(uint16_t block) {
    STYLED_TEXT_STREAM text;
    if (text.LoadBlockText(block) == 0)
        return;
    // The mask names font and size, so those two are taken from the style and the text's other
    // attributes are not asked for.
    TextStyle style;
    style.font = MENSORFONT::OfKind(kPartNameFontKind);
    TEXT_STYLE_MASK mask;
    mask.SetBit(TextStyleBit::Font, false, true);
    mask.SetBit(TextStyleBit::Size, false, true);
    text.ApplyStyleToRange(0, text.GetSize(), style, mask, CopyMaskedAttributes);
    text.SaveBlockText(block);
}

// Naming a part by the block it already has succeeds without a save.
bool SetPartNameID(uint16_t partId, int16_t nameId) {
    SVPartDefinition definition;
    if (!definition.LoadPartDefinition(partId)) {
        // The order of the tests matters: the id is compared first, so a missing part other than
        // the score fails here without a score definition being made. The fresh definition is then
        // loaded again, so that the change below starts from the stored record.
        if (partId != SCORE_PART_ID || !definition.CreateScoreDefinition(u"", true) ||
            !definition.LoadPartDefinition(partId))
            return false;
    }
    if (definition.record.nameId == nameId)
        return true;
    definition.record.nameId = nameId;
    return definition.SavePartDefinition();
}

// A score without a name block and a block without text both give an empty string.
std::u16string GetScoreName() {
    SVPartDefinition score;
    score.LoadPartDefinition(SCORE_PART_ID);
    STYLED_TEXT_STREAM text;
    if (score.record.nameId == 0 || text.LoadBlockText(static_cast<uint16_t>(score.record.nameId)) == 0)
        return {};
    ScvUString caretText;
    text.GetRangeU(0, text.GetSize(), caretText, true);
    return Cut(caretText.GetText(), kPartNameLength);
}

// The comparison is with the caret form cut to 128 characters, so a longer text counts as changed
// each time.
bool SetScoreName(const std::u16string& text, bool force) {
    if (!force && text == GetScoreName())
        return false;
    SVPartDefinition score;
    score.LoadPartDefinition(SCORE_PART_ID);
    TextBlockDef block;
    // Without a block that loads, a new one is made and hung on the definition. Otherwise the text
    // behind the existing block is replaced, and the block id that other records may hold stays
    // valid.
    if (score.record.nameId == 0 || !block.Load(static_cast<uint16_t>(score.record.nameId))) {
        const int16_t id =
            SavePartNameBlock(text.empty() ? LoadStringResourceText(LibraryString::DefaultScoreName) : text);
        return id != 0 && SetPartNameID(SCORE_PART_ID, id);
    }
    // An empty text is stored as it is here; the default score name is put in just when a new
    // block is made.
    return SaveTextW(static_cast<uint16_t>(block.GetTextTag()), static_cast<uint16_t>(block.GetTextNumber()),
                     ScvUString(text.c_str()));
}

// The walk starts at -1 so that the score is included, and derived names count, so the full-name
// block of a staff is recognised when a part takes its name from it.
bool IsPartNameText(int16_t nameId, int16_t textTag, int16_t textNumber) {
    int32_t part = -1;
    while (GetNextPartID(part)) {
        SVPartDefinition definition;
        definition.LoadPartDefinition(static_cast<uint16_t>(part));
        const int16_t id = definition.GetPartNameID(true);
        // Without this skip a nameId of 0 would match the first part that has no name.
        if (id == 0)
            continue;
        if (id == nameId)
            return true;
        // Two blocks can refer to the same text, so a different block id is not yet a mismatch;
        // the tag and number decide.
        TextBlockDef block;
        if (block.Load(static_cast<uint16_t>(id)) && block.GetTextTag() == textTag &&
            block.GetTextNumber() == textNumber)
            return true;
    }
    return false;
}

int16_t GetSingleStaffName(int16_t staff) {
    std::u16string name = GetStaffNameText(staff, false);
    if (name.size() > kSingleStaffNameLength)
        name.resize(kSingleStaffNameLength);
    return name.empty() ? 0 : StaffSpec(staff).fullName;
}

// The score's first staff without a full name has no single name; named, it has the block of its name.
SCV_TEST(GetSingleStaffName, Scorvo) {
    const int16_t staff = SlotToInst(kScoreIUList, 1, -1);
    // A score without staves has nothing to try, so the test ends without a check.
    if (staff == 0)
        return;
    StaffSpec spec(staff);
    spec.fullName = 0;
    CHECK(spec.Save(staff));
    LONGS_EQUAL(0, GetSingleStaffName(staff));
    spec.fullName = CreateStaffNameBlock(u"Flute", false);
    CHECK(spec.Save(staff));
    CHECK(GetSingleStaffName(staff) > 0);
    LONGS_EQUAL(spec.fullName, GetSingleStaffName(staff));
}

// A part named by a block whose text sets its font: with its carets the name keeps them, without them it is the
// plain text.
SCV_TEST(GetPartName, Scorvo) {
    SVPartDefinition part;
    CHECK(part.CreateNewPart());
    const int16_t block = SavePartNameBlock(u"^font(Times New Roman,4096)^size(12)^nfx(0)Inst in Eb");
    CHECK(block != 0);
    CHECK(SetPartNameID(part.partId, block));
    CHECK(part.LoadPartDefinition(part.partId));
    const std::u16string withCarets = part.GetPartName(false, true);
    CHECK(withCarets.find(u'^') != std::u16string::npos);
    // The expected ending is 10 characters long; the size is tested first because size() - 10
    // would wrap round for a shorter name.
    CHECK(withCarets.size() > 10 && withCarets.compare(withCarets.size() - 10, 10, u"Inst in Eb") == 0);
    CHECK(part.GetPartName(false, false) == u"Inst in Eb");
}
