/*
 * Moves older text expressions between their records and memory, and turns them into current
 * definitions. An older expression is split into incident 0 (the definition), text from incident 1
 * and a separate enclosure record, which Load gathers and Save writes back. Conversion rewrites
 * the text as text commands, stores it in a new text block and replaces the records under the same
 * id. Separate upgrade steps walk the stored definitions by id and reset their positioning.
 */
#include "Mensor/Graf/Dyna/TextExpressionPre2K4v10.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

#include <cstring>

namespace {

constexpr int16_t kOlderTextIncident = 1;

} // namespace

bool TextExprDef_Pre2K4v10::Load(int16_t id) {
    *this = TextExprDef_Pre2K4v10();
    return id != 0 && LoadOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(id), 0, this);
}

bool TextExprDef_Pre2K4v10::Save(int16_t id) const {
    return id != 0 && SaveOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(id), 0, this);
}

bool TextExpression_Pre2K4v10::Load(int16_t number) {
    *this = TextExpression_Pre2K4v10();
    // The object was reset first, so a failed load leaves id at 0, which ConvertFromPre2K4v10
    // takes as nothing to convert.
    if (!definition.Load(number))
        return false;
    id = number;
    LoadOtherString(OtherTag::TextExprDef, static_cast<uint16_t>(number), kOlderTextIncident, text, sizeof text);
    // The array holds 97 bytes, so index 96 is its last; a zero there ends the string even when
    // the stored text fills it.
    text[kOlderExprTextMax] = 0;
    if (definition.flag & TextExprFlag::HasEnclosure) {
        if (!enclosure.Load(OtherTag::TextExprEnclosure, static_cast<uint16_t>(number))) {
            enclosure.SetDefaults();
            // Clearing the bit keeps flag and enclosure in step: a later Save then deletes the
            // enclosure record instead of storing the defaults.
            definition.flag &= static_cast<uint16_t>(~TextExprFlag::HasEnclosure);
        }
    }
    return true;
}

bool TextExpression_Pre2K4v10::Save(int16_t number) const {
    if (number == 0)
        return false;
    const auto cmper = static_cast<uint16_t>(number);
    // The old incidents go before anything is written, so that a shorter text leaves no tail of a
    // longer one behind.
    DeleteOtherRecords(OtherTag::TextExprDef, cmper);
    if (!definition.Save(number))
        return false;
    if (text[0] == 0) {
        // An empty text still gets one zeroed incident, so incident 1 is written either way.
        const int16_t zero[kOtherInciWords] = {};
        SaveOtherInci(OtherTag::TextExprDef, cmper, kOlderTextIncident, zero);
    } else {
        SaveOtherString(OtherTag::TextExprDef, cmper, kOlderTextIncident, text);
    }
    if (definition.flag & TextExprFlag::HasEnclosure)
        enclosure.Save(OtherTag::TextExprEnclosure, cmper);
    else
        EnclosureSpec::Delete(OtherTag::TextExprEnclosure, cmper);
    return true;
}

int32_t TextExpression_Pre2K4v10::GetInsertValue() const {
    // The top two bits choose the source: 0x4200 masks to 0x4000 and gives auxdata1, 0x8000 gives
    // playPass, and both 0x0000 and 0xC000 fall through to value.
    switch (definition.flag & OlderTextExprFlag::InsertMask) {
    case OlderTextExprFlag::InsertControl:
        return definition.auxdata1;
    case OlderTextExprFlag::InsertPass:
        return definition.playPass;
    default:
        return definition.value;
    }
}

std::string ConvertOlderExpressionText(const TextExpression_Pre2K4v10& older) {
    MENSORFONT font{};
    font.font = older.definition.fontNumber;
    font.size = older.definition.pointSize;
    font.efx = static_cast<uint16_t>(older.definition.efx);
    // The flag goes along because it carries the hidden-text and insert bits; strnlen stops the
    // copy at 96 characters if no zero comes earlier.
    return ConvertOlderExprText(font, older.definition.flag,
                                std::string(older.text, strnlen(older.text, kOlderExprTextMax)));
}

TextExpression::TextExpression(const TextExpression_Pre2K4v10& older) : TextExpression() {
    ConvertFromPre2K4v10(older);
    // The conversion fills neither playback nor execShape, so both are read here, after it has set
    // ownId. For a definition that executes a shape, value is the number of the shape record.
    LoadOtherInci(OtherTag::TextExprPlayback, static_cast<uint16_t>(ownId), 0, playback);
    if (ExecutesShape() && value > 0)
        LoadExecShapeRec(execShape, static_cast<uint16_t>(value));
}

void TextExpression::ConvertFromPre2K4v10(const TextExpression_Pre2K4v10& older) {
    if (older.id == 0)
        return;
    // Only the definition part is reset; positioning fields, which the older record lacks, thereby
    // take their defaults.
    static_cast<TextExprDef&>(*this) = TextExprDef();
    category = ExprCategoryWord::Miscellaneous;
    value = older.definition.value;
    auxdata1 = older.definition.auxdata1;
    playPass = older.definition.playPass;
    // The converted text now expresses the insert, so its two bits are dropped: 0x8200 becomes
    // 0x0200.
    flag = static_cast<uint16_t>(older.definition.flag & ~OlderTextExprFlag::InsertMask);
    ownId = older.id;
    description.Clear();
    enclosure = older.enclosure;
    const std::string text = ConvertOlderExpressionText(older);
    const uint16_t number = AddText(text.c_str(), TextTag::Expression);
    // A text number of 0 means there is no text to wrap in a block, and textIDKey then stays 0.
    textIDKey = number != 0
                    ? static_cast<int16_t>(Subsystem<TextEngineServices>().CreateTextBlock(TextTag::Expression, number))
                    : int16_t{0};
    // This also removes the old 8-bit text in incident 1. The qualified Save below writes the
    // definition alone, without the text block handling of TextExpression.
    DeleteOtherRecords(OtherTag::TextExprDef, static_cast<uint16_t>(ownId));
    TextExprDef::Save(ownId);
    textBlock.LoadWithDefinition(static_cast<uint16_t>(textIDKey), TextTag::Expression, TextColor{});
}

bool HasFlaggedTextAssignment(int16_t staff, int16_t measure) {
    ScoreExpression assignment;
    for (int i = 0; assignment.Load(measure, i); ++i) {
        // A shape assignment is skipped because its dynumber does not name a text definition.
        if (assignment.IsShape() || assignment.GetStaffInSystem(measure, false) != staff)
            continue;
        TextExprDef definition;
        if (definition.Load(assignment.dynumber) && (definition.flag & TextExprFlag::DesignerMark))
            return true;
    }
    return false;
}

// Leaves noteYadjustEntry as it is; ClearAllEntryAdjust zeroes that field separately.
void ResetAllPositioning() {
    int16_t id = 0;
    while (TextExprDef::GetNextId(id)) {
        TextExprDef definition;
        if (!definition.Load(id))
            continue;
        definition.measAlign = ExprDefDefault::MeasAlign;
        definition.measExprAlign = 0;
        definition.measXadjust = 0;
        definition.noteAlign = ExprDefDefault::NoteAlign;
        definition.noteExprAlign = 0;
        definition.noteXadjust = 0;
        definition.vertMeasAlign = ExprDefDefault::VertMeasAlign;
        definition.category = ExprCategoryWord::Miscellaneous;
        definition.vertNoteAlign = ExprDefDefault::VertNoteAlign;
        definition.noteYadjustBaseline = 0;
        definition.Save(id);
    }
}

void ClearAllEntryAdjust() {
    int16_t id = 0;
    while (TextExprDef::GetNextId(id)) {
        TextExprDef definition;
        if (!definition.Load(id))
            continue;
        definition.noteYadjustEntry = 0;
        definition.Save(id);
    }
}

void ConvertDescriptionsToUnicode() {
    // The file upgrade's step rewrites the 8-bit descriptions of the definitions as UTF-16.
    ConvertTextExprDefNames();
}
