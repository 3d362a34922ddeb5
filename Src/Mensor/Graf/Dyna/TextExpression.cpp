/*
 * Loads, saves, compares, copies, renumbers and deletes a whole text expression: its definition
 * together with the text block, enclosure, playback words, executable shape, linked item and
 * description that belong to it. A full load reads the records, then puts the values that the text
 * can show into the block settings, and lays out the text last. A save writes the dependent
 * records first, because the text block's id has to be in the definition before that is stored.
 * The free functions near the end walk the assignments, so that their dynumber follows a
 * definition whose id changes.
 */
#include "Mensor/Graf/Dyna/TextExpression.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMarkingCategoryTypeWord = 0;
constexpr int16_t kFirstBuiltInCategory = 1;
constexpr int16_t kLastBuiltInCategory = 7;
// A patch keeps its program in the low byte of its first word.
constexpr int32_t kExprPatchProgramMask = 0xFF;
constexpr int32_t kExprPitchWheelCentre = 8192;
// Horizontal modes whose MDUR offset is a place between the entries.
constexpr uint16_t kExprShapeAssignment = ScoreExpressionFlag::Shape;

void InvalidateExpressionPlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// Each stored measure assignment in turn; the callback may change (not delete) it.
template <class Callback> bool ForEachMeasureAssignment(Callback&& callback) {
    bool any = false;
    int16_t measure = 0;
    int n = 0;
    // The pair (measure, n) is the cursor. The callback gets a loaded copy, must save it itself,
    // and returns true for an assignment it changed.
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment;
        if (assignment.Load(measure, n) && callback(assignment, measure, n))
            any = true;
    }
    return any;
}

// Two linked records of the item table name the same item: their incidents are equal.
bool LinkedItemsEqual(uint16_t a, uint16_t b) {
    // Both records need the same number of incidents and at least one, so a missing record equals
    // nothing, not even another missing one.
    const int count = CountOtherIncis(OtherTag::PercussionMidiMap, a);
    if (a == 0 || b == 0 || count <= 0 || count != CountOtherIncis(OtherTag::PercussionMidiMap, b))
        return false;
    for (int16_t i = 0; i < count; ++i) {
        int16_t x[kOtherInciWords] = {}, y[kOtherInciWords] = {};
        LoadOtherInci(OtherTag::PercussionMidiMap, a, i, x);
        LoadOtherInci(OtherTag::PercussionMidiMap, b, i, y);
        if (!std::equal(std::begin(x), std::end(x), std::begin(y)))
            return false;
    }
    return true;
}

std::u16string Utf16OfBytes(const std::string& bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // Each byte becomes the character of the same number, without a code page. The unsigned type
    // matters: 0xE9 becomes 0x00E9, where a signed char would give 0xFFE9.
    for (const unsigned char c : bytes)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

} // namespace

void DrawTextExpressionEnclosure(const void* enclosure, const RECT& box, int32_t, RECT* drawn) {
    // The pointer is taken as an EnclosureSpec without a check. The caller's drawn rectangle
    // changes only when Draw reports success, so it has to be set beforehand.
    if (!enclosure)
        return;
    RECT frame{};
    if (static_cast<const EnclosureSpec*>(enclosure)->Draw(box.left, box.top, box.right, box.bottom, true, &frame) &&
        drawn)
        *drawn = frame;
}

// Expression texts draw their enclosures wherever the program or a test draws them.
static const GlobalReset
    expressionEnclosureDrawerRegistered([] { SetExpressionEnclosureDrawer(DrawTextExpressionEnclosure); },
                                        ResetRound::StartUp);

int32_t DrawExpressionText(TextExpression& expression, int32_t x, int32_t y, int alignment, bool scale,
                           RECT* enclosureBounds, const float* scaling) {
    // The source only borrows pointers into the expression and lives no longer than this call.
    const ExpressionTextSource source{expression.flag, &expression.enclosure, &expression.textBlock};
    return DrawExpressionText(source, x, y, alignment, scale, enclosureBounds, scaling);
}

// A stored category record decides the type. Without one, categories 1 to 7 are their own type and
// others count as 7: 5 gives 5, while 12 gives 7.
int16_t LoadMarkingCategoryType(int16_t category) {
    if (category == 0)
        category = ExprCategoryWord::Miscellaneous;
    int16_t words[kOtherInciWords] = {};
    if (LoadOtherInci(OtherTag::MarkingCategory, static_cast<uint16_t>(category), 0, words))
        return words[kMarkingCategoryTypeWord];
    return category >= kFirstBuiltInCategory && category <= kLastBuiltInCategory ? category
                                                                                 : ExprCategoryWord::Miscellaneous;
}

TextExpression::TextExpression() {
    textBlock.definition.SetTextTag(TextTag::Expression);
}

TextExpression::TextExpression(int16_t id, int16_t measure) : TextExpression() {
    // A failed load resets the object to the member defaults, whose category word carries both
    // flags (0xC007). That is why the plain 7 is set once here and again after the failure.
    category = ExprCategoryWord::Miscellaneous;
    // A definition that does not exist reads as the defaults of a constructor from an id: category 7, no flags.
    if (id != 0 && !LoadForMeasure(id, measure))
        category = ExprCategoryWord::Miscellaneous;
}

void TextExpression::ResetToDefaults() {
    *this = TextExpression();
}

bool TextExpression::Load(int16_t id) {
    return LoadForMeasure(id, 0);
}

// Reads everything but the text block. It fails only when the definition is missing, and then the
// whole object, ownId included, goes back to its defaults.
bool TextExpression::LoadRecords(int16_t id) {
    if (!TextExprDef::Load(id)) {
        ResetToDefaults();
        return false;
    }
    ownId = id;
    LoadDescription(id);
    // A flag without a stored enclosure is cleared in memory, so later code can take HasEnclosure
    // as proof that the enclosure was loaded.
    if (HasEnclosure() && !enclosure.Load(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id))) {
        enclosure.SetDefaults();
        flag &= static_cast<uint16_t>(~TextExprFlag::HasEnclosure);
    }
    // The words are cleared first because an expression without a playback record would otherwise
    // keep those of the one loaded before.
    std::fill(std::begin(playback), std::end(playback), int16_t{0});
    LoadOtherInci(OtherTag::TextExprPlayback, static_cast<uint16_t>(id), 0, playback);
    execShape = EXECSHAPEREC();
    // With the ExecutableShape flag set, value is the number of the shape record. In other cases
    // execShape stays empty.
    if (ExecutesShape() && value > 0)
        LoadExecShapeRec(execShape, static_cast<uint16_t>(value));
    return true;
}

bool TextExpression::LoadTextBlockForMeasure() {
    // The settings are put aside because the load works on the same textBlock. Layout has to
    // follow their return, so that the text is set with the values from PutInsertValues.
    const TextBlockSettings settings = textBlock.blockSettings;
    if (!textBlock.LoadWithDefinition(static_cast<uint16_t>(textIDKey), TextTag::Expression, TextColor{}))
        return false;
    textBlock.blockSettings = settings;
    textBlock.Layout();
    return true;
}

void TextExpression::PutInsertValues(int16_t measure, bool everyRehearsalMark) {
    TextBlockSettings& settings = textBlock.blockSettings;
    settings.value = GetDisplayValue();
    settings.controller = auxdata1;
    settings.pass = playPass;
    // Both numbers are cleared first, so an expression that is no rehearsal mark does not keep
    // those of an earlier one.
    settings.rehearsalFirst = 0;
    settings.rehearsalSecond = 0;
    if (IsRehearsalMark()) {
        const int16_t style = GetRehearsalMarkStyle();
        // Style 0 gets a sequence number only when the caller asks for it: LoadForDrawing does,
        // LoadForMeasure does not.
        if (style != 0 || everyRehearsalMark) {
            settings.rehearsalFirst = style;
            settings.rehearsalSecond = CountRehearsalSequence(style, measure, ownId);
        }
    }
}

bool TextExpression::LoadForMeasure(int16_t id, int16_t measure) {
    if (!LoadRecords(id))
        return false;
    // The insert values have to be in place before the text block is loaded, since that step lays
    // out the text. If the block cannot be loaded, the whole load counts as failed.
    PutInsertValues(measure, false);
    if (!LoadTextBlockForMeasure()) {
        ResetToDefaults();
        return false;
    }
    return true;
}

// A shorter load for display. It clears the description and leaves playback and execShape as they
// were, so an object filled this way must not be handed to Save, which would write those under the
// id.
bool TextExpression::LoadForDrawing(int16_t id, int16_t measure) {
    if (!TextExprDef::Load(id)) {
        ResetToDefaults();
        return false;
    }
    ownId = id;
    description.Clear();
    if (HasEnclosure() && !enclosure.Load(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id))) {
        enclosure.SetDefaults();
        flag &= static_cast<uint16_t>(~TextExprFlag::HasEnclosure);
    }
    PutInsertValues(measure, true);
    if (!LoadTextBlockForMeasure()) {
        ResetToDefaults();
        return false;
    }
    return true;
}

// The result speaks only of the records: a missing text block or an empty text still gives true.
// No insert values are set here.
bool TextExpression::LoadWithText(int16_t id) {
    const bool loaded = LoadRecords(id);
    if (loaded && textIDKey != 0 && textBlock.definition.Load(static_cast<uint16_t>(textIDKey))) {
        textBlock.blockId = static_cast<uint16_t>(textIDKey);
        ScvUString text;
        if (textBlock.definition.textID != 0 &&
            LoadTextUString(static_cast<uint16_t>(TextTag::Expression),
                            static_cast<uint16_t>(textBlock.definition.textID), text))
            textBlock.SetTextKeepFormat(text.GetText());
    }
    return loaded;
}

bool TextExpression::LoadDefinitionOnly(int16_t id) {
    const bool loaded = LoadRecords(id);
    // SaveCommon deletes the stored description and writes no empty one, so saving an object
    // loaded this way removes the description from the store.
    description.Clear();
    return loaded;
}

bool TextExpression::LoadDescription(int16_t id) {
    description.Clear();
    // The description lies under the same tag and id as the definition, starting at a later
    // incident.
    return id != 0 && LoadOtherScvUString(OtherTag::TextExprDef, static_cast<uint16_t>(id), kExprDescriptionIncident,
                                          description) > 0;
}

void TextExpression::SaveDescription(int16_t id) const {
    // An empty description writes nothing. It disappears from the store only because SaveCommon
    // deletes the incidents beforehand.
    if (id != 0 && !description.IsEmpty())
        SaveOtherUString(OtherTag::TextExprDef, static_cast<uint16_t>(id), kExprDescriptionIncident, description);
}

void TextExpression::SaveCommon(int16_t id, bool withTextBlock) {
    if (id == 0)
        return;
    const auto cmper = static_cast<uint16_t>(id);
    // The stored definition has to be read before it is overwritten. If it was a linked item and
    // the new kind is not, its item record would have no owner left: stored kind 19 with value 42,
    // saved as kind 1, deletes item record 42.
    TextExprDef stored;
    if (stored.Load(id) && stored.GetPlaybackKind() == ExprPlaybackKind::LinkedItem &&
        GetPlaybackKind() != ExprPlaybackKind::LinkedItem && stored.value > 0)
        DeleteOtherRecords(OtherTag::PercussionMidiMap, static_cast<uint16_t>(stored.value));
    // Deleting in the other case keeps a former enclosure from staying behind after the flag is
    // cleared.
    if (HasEnclosure())
        enclosure.Save(OtherTag::TextExprEnclosure, cmper);
    else
        EnclosureSpec::Delete(OtherTag::TextExprEnclosure, cmper);
    SaveOtherInci(OtherTag::TextExprPlayback, cmper, 0, playback);
    if (ExecutesShape() && value > 0)
        SaveExecShapeRec(execShape, static_cast<uint16_t>(value));
    // The save can give the block an id, and textIDKey must take it over before the definition is
    // written below.
    if (withTextBlock) {
        textBlock.definition.SetTextTag(TextTag::Expression);
        if (textBlock.SaveTextBlock())
            textIDKey = static_cast<int16_t>(textBlock.blockId);
    }
    // Removes the definition and the description together, so a shorter description leaves no tail
    // of the old one. Both are then written again, and SaveDescription must therefore come after
    // this line.
    DeleteOtherRecords(OtherTag::TextExprDef, cmper);
    // The definition's own save drops the cached playback data for the kinds that play.
    TextExprDef::Save(id);
    ownId = id;
    SaveDescription(id);
}

void TextExpression::Save(int16_t id) {
    SaveCommon(id, true);
}

void TextExpression::SaveToOwnId() {
    Save(ownId);
}

// Meant for objects filled by LoadRecords, whose textBlock was not loaded. The stored text block
// stays untouched and textIDKey is written as it stands.
void TextExpression::SaveDefinition(int16_t id) {
    SaveCommon(id, false);
}

PlaybackSetting TextExpression::GetPlayback() const {
    PlaybackSetting setting;
    setting.kind = GetPlaybackKind();
    setting.value = value;
    setting.auxdata1 = auxdata1;
    setting.playPass = playPass;
    setting.executableShape = ExecutesShape() ? 1 : 0;
    setting.option = (flag & TextExprFlag::PlaybackOption) ? 1 : 0;
    return setting;
}

void TextExpression::SetPlayback(const PlaybackSetting& setting) {
    // SaveCommon writes execShape under value, so the shape has to be loaded from the new number.
    // Otherwise a later save would put the former shape's contents there.
    if (setting.executableShape && setting.value > 0)
        LoadExecShapeRec(execShape, static_cast<uint16_t>(setting.value));
    SetPlaybackKind(setting.kind);
    value = setting.value;
    auxdata1 = setting.auxdata1;
    playPass = setting.playPass;
    // Only bits 13 and 12 change here. The enclosure, rest and other flags in the word stay.
    flag = static_cast<uint16_t>(setting.executableShape ? flag | TextExprFlag::ExecutableShape
                                                         : flag & ~TextExprFlag::ExecutableShape);
    flag = static_cast<uint16_t>(setting.option ? flag | TextExprFlag::PlaybackOption
                                                : flag & ~TextExprFlag::PlaybackOption);
}

void TextExpression::SetPlaybackKind(int kind) {
    const int old = GetPlaybackKind();
    // Replaces the low byte only: flag 0x0801 with kind 10 becomes 0x080A.
    flag = static_cast<uint16_t>((flag & ~TextExprFlag::KindMask) | (kind & TextExprFlag::KindMask));
    // The old kind counts too, because going from tempo (1) to none (0) also changes what is
    // played, and Save would not notice it.
    if (KindAffectsPlayback(old) || KindAffectsPlayback(GetPlaybackKind()))
        InvalidateExpressionPlayback();
}

// Changes the category id and keeps the two flag bits: 0xC007 with id 3 becomes 0xC003. With
// keepOnly, nothing else is touched.
void TextExpression::SetCategory(int16_t id, bool keepOnly) {
    const auto flags = static_cast<uint16_t>(category & ExprCategoryWord::Flags);
    if (keepOnly) {
        category = static_cast<uint16_t>((id & ExprCategoryWord::IdMask) | flags);
        return;
    }
    const int oldId = GetCategoryId();
    const int16_t oldType = LoadMarkingCategoryType(static_cast<int16_t>(oldId));
    category = static_cast<uint16_t>((id & ExprCategoryWord::IdMask) | flags);
    // What categorySpecific means depends on the category type, so it is cleared when the type
    // changes. Moving from category 3 to a category 9 whose record also has type 3 keeps it.
    if (GetCategoryId() != oldId && LoadMarkingCategoryType(static_cast<int16_t>(GetCategoryId())) != oldType)
        categorySpecific = 0;
}

bool TextExpression::IsRehearsalMark() const {
    // Tests the type and not the id, so another category whose record has the rehearsal mark type
    // counts as well.
    return LoadMarkingCategoryType(static_cast<int16_t>(GetCategoryId())) == kRehearsalMarkCategoryType;
}

int16_t TextExpression::GetRehearsalMarkStyle() const {
    return IsRehearsalMark() ? categorySpecific : int16_t{0};
}

void TextExpression::SetRehearsalMarkStyle(int16_t style) {
    // In other categories the word has another use, so the call does nothing there.
    if (IsRehearsalMark())
        categorySpecific = style;
}

// Turns the stored value into the one shown in the text. Program 0 shows as 1, a patch value
// 0x0305 uses its low byte and shows as 6, and pitch wheel 8192 shows as 0. A linked item without
// a record gives -1.
int32_t TextExpression::GetDisplayValue() const {
    switch (GetPlaybackKind()) {
    case ExprPlaybackKind::Program:
        return value + 1;
    case ExprPlaybackKind::LinkedItem:
        return value > 0 && OtherInciExists(OtherTag::PercussionMidiMap, static_cast<uint16_t>(value), 0) ? value : -1;
    case ExprPlaybackKind::Patch:
        return (value & kExprPatchProgramMask) + 1;
    case ExprPlaybackKind::PitchWheel:
        return value - kExprPitchWheelCentre;
    default:
        return value;
    }
}

void TextExpression::SetText(const ScvUString& text) {
    textBlock.SetTextKeepFormat(text.GetText());
}

void TextExpression::SetTextFromFont(const MENSORFONT& font, const ScvUString& text) {
    // The old block leaves the store at once, while the new id is only put into this object. The
    // definition must be saved afterwards, or its record keeps naming the deleted block.
    if (textIDKey != 0)
        DeleteTextBlock(static_cast<uint16_t>(textIDKey));
    std::u16string whole = Utf16OfBytes(FontCaretCommands(font));
    std::u16string body(text.GetText());
    // Only the body is cut to the limit. The font commands come in front of it and stay whole.
    if (body.size() > static_cast<size_t>(kExpressionTextMax))
        body.resize(kExpressionTextMax);
    whole += body;
    textBlock = ALIGNED_TEXT_BLOCK();
    textBlock.definition.SetTextTag(TextTag::Expression);
    textBlock.SetFromCaretText(whole.c_str(), font, TextColor{}, 0, true);
    textBlock.definition.SetTextTag(TextTag::Expression);
    // With both numbers at 0 the block no longer refers to any stored text or block, so the save
    // gives it records of its own.
    textBlock.definition.textID = 0;
    textBlock.blockId = 0;
    if (textBlock.SaveTextBlock())
        textIDKey = static_cast<int16_t>(textBlock.blockId);
}

// Reads the stored text, not the one held in textBlock, so a change made by SetText shows up here
// only after a save.
ScvUString TextExpression::GetText() const {
    ScvUString text;
    if (textBlock.definition.textID != 0)
        LoadTextUString(static_cast<uint16_t>(TextTag::Expression), static_cast<uint16_t>(textBlock.definition.textID),
                        text);
    return text;
}

bool LoadMarkingCategoryFonts(int16_t category, MarkingCategoryFonts& fonts) {
    // The record's words: the type, then the text, music and number fonts (three words each); word 16 the flags.
    constexpr int kCategoryWords = 3 * kOtherInciWords;
    // Each font takes three words, so the fonts fill words 1-3, 4-6 and 7-9. Word 16 lies in the
    // third incident, which is why three are read.
    constexpr int kTextFontWord = 1, kMusicFontWord = 4, kNumberFontWord = 7, kFlagsWord = 16;
    constexpr uint16_t kUsesMusicFont = 0x0002, kUsesNumberFont = 0x0004;
    fonts = MarkingCategoryFonts();
    // The kind is filled in even when the function then returns false for a category without a
    // record.
    fonts.kind = LoadMarkingCategoryType(category);
    int16_t words[kCategoryWords] = {};
    if (LoadOtherIncis(OtherTag::MarkingCategory, static_cast<uint16_t>(category == 0 ? 7 : category), 0, 3, words) <=
        0)
        return false;
    const auto font = [&](int word) {
        return MENSORFONT{words[word], words[word + 1], static_cast<uint16_t>(words[word + 2])};
    };
    fonts.textFont = font(kTextFontWord);
    fonts.musicFont = font(kMusicFontWord);
    fonts.numberFont = font(kNumberFontWord);
    const auto flags = static_cast<uint16_t>(words[kFlagsWord]);
    fonts.hasMusicFont = (flags & kUsesMusicFont) != 0;
    fonts.hasNumberFont = (flags & kUsesNumberFont) != 0;
    return true;
}

void TextExpression::UseCategoryFonts() {
    MarkingCategoryFonts fonts;
    // Without the UsesFonts bit the expression has fonts of its own, and the text stays as it is.
    if (!(category & ExprCategoryWord::UsesFonts) ||
        !LoadMarkingCategoryFonts(static_cast<int16_t>(GetCategoryId()), fonts))
        return;
    textBlock.ApplyCategoryFonts(fonts);
    textBlock.Layout();
}

// Unlike UseCategoryFonts, this takes the category from the argument and does not ask for the
// UsesFonts bit.
void TextExpression::BindCategoryFonts(int16_t id) {
    MarkingCategoryFonts fonts;
    if (!LoadMarkingCategoryFonts(id, fonts))
        return;
    textBlock.ClassifyCategoryFonts(fonts);
    textBlock.Layout();
}

int32_t TextExpression::DrawText(int32_t x, int32_t y, bool draw) {
    // The origin is subtracted so that the block's origin falls on (x, y): x 100 with origin 20
    // draws with an offset of 80.
    if (draw)
        textBlock.Draw(false, nullptr, x - textBlock.originX, y - textBlock.originY);
    // Gives the x behind the text, also without drawing, so the call can serve for measuring: x
    // 100 with bounds 20 to 80 gives 160.
    return x + (textBlock.bounds.right - textBlock.bounds.left);
}

void TextExpression::DrawOnScreen(int32_t x, int32_t y) {
    DrawText(x, y, true);
}

// Compares what two expressions mean. The numbers value and textIDKey may differ when the records
// behind them have the same contents.
bool TextExpression::IsSameAs(const TextExpression& other, bool strict) const {
    if (this == &other)
        return true;
    if (categorySpecific != other.categorySpecific || auxdata1 != other.auxdata1 || playPass != other.playPass ||
        flag != other.flag)
        return false;
    // Compares the 22 bytes from measAlign to the end, the category word included. This works on
    // raw bytes because the structure is packed and has no padding.
    constexpr size_t kPositioningOffset = offsetof(TextExprDef, measAlign);
    if (std::memcmp(reinterpret_cast<const uint8_t*>(static_cast<const TextExprDef*>(this)) + kPositioningOffset,
                    reinterpret_cast<const uint8_t*>(static_cast<const TextExprDef*>(&other)) + kPositioningOffset,
                    kTextExprDefBytes - kPositioningOffset) != 0)
        return false;
    if (value != other.value) {
        // The flags are already known to be equal, so testing this side's flag and kind is enough
        // for both.
        const bool shapesEqual = ExecutesShape() && std::memcmp(&execShape, &other.execShape, sizeof execShape) == 0;
        const bool itemsEqual = GetPlaybackKind() == ExprPlaybackKind::LinkedItem &&
                                LinkedItemsEqual(static_cast<uint16_t>(value), static_cast<uint16_t>(other.value));
        if (!shapesEqual && !itemsEqual)
            return false;
    }
    if (textIDKey != other.textIDKey) {
        // Different blocks are accepted when their stored texts match or when both are empty.
        const ScvUString a = GetText(), b = other.GetText();
        if (a.IsEmpty() != b.IsEmpty())
            return false;
        if (!a.IsEmpty() && !(a == b))
            return false;
    }
    if (strict) {
        // The enclosure counts only when the flag is set. A leftover in an expression without one
        // makes no difference.
        if (HasEnclosure() && !(enclosure == other.enclosure))
            return false;
        if (!std::equal(std::begin(playback), std::end(playback), std::begin(other.playback)))
            return false;
        if (!(description == other.description))
            return false;
    }
    return true;
}

bool TextExpression::operator==(const TextExpression& other) const {
    // Stricter than IsSameAs, since the record numbers count as well. A copy with a text block of
    // its own can pass IsSameAs and still differ here.
    return static_cast<const TextExprDef&>(*this) == static_cast<const TextExprDef&>(other) &&
           enclosure == other.enclosure && std::equal(std::begin(playback), std::end(playback), other.playback) &&
           std::memcmp(&execShape, &other.execShape, sizeof execShape) == 0 && description == other.description &&
           textBlock.IsEqual(other.textBlock);
}

int16_t TextExpression::CreateCopy(int16_t source, int16_t target) {
    if (source <= 0 || !OtherInciExists(OtherTag::TextExprDef, static_cast<uint16_t>(source), 0))
        return 0;
    if (target == 0)
        target = GetFreeId();
    if (target <= 0 || target == source)
        return 0;
    const auto from = static_cast<uint16_t>(source), to = static_cast<uint16_t>(target);
    for (const int16_t tag : {OtherTag::TextExprDef, OtherTag::TextExprPlayback, OtherTag::TextExprEnclosure}) {
        // The target's records go even when the source has none of that tag, or a former enclosure
        // would show up on the copy. Copying whole cmpers brings the description along.
        DeleteOtherRecords(tag, to);
        if (CountOtherIncis(tag, from) > 0)
            CopyOtherCmper(tag, from, to);
    }
    // At this point the copy still names the source's text block, shape and item. Each gets a
    // duplicate below, because DeleteById removes these with their expression and would otherwise
    // take them from the other one.
    TextExpression copy(target);
    if (copy.textIDKey != 0) {
        copy.textIDKey = static_cast<int16_t>(CopyTextBlock(static_cast<uint16_t>(copy.textIDKey)));
        // The block has to be read again under its new id. Save sets textIDKey from
        // textBlock.blockId and would otherwise lead the copy back to the source's block.
        copy.LoadTextBlockForMeasure();
    }
    if (copy.ExecutesShape() && copy.value > 0) {
        copy.value = static_cast<int16_t>(DuplicateExecShape(static_cast<uint16_t>(copy.value)));
        // Save writes execShape under the new number, so its contents are taken from there.
        LoadExecShapeRec(copy.execShape, static_cast<uint16_t>(copy.value));
    }
    if (copy.GetPlaybackKind() == ExprPlaybackKind::LinkedItem) {
        // The copy names the same item through a linked record of its own.
        const auto linked = static_cast<uint16_t>(copy.value);
        // Stays 0 when there is no item, no free number or the copying fails. The copy then has no
        // linked item and never shares the source's.
        uint16_t own = 0;
        if (copy.value > 0 && CountOtherIncis(OtherTag::PercussionMidiMap, linked) > 0) {
            own = GetFreeOtherCmper(OtherTag::PercussionMidiMap, 1, kLastExpressionId, true);
            if (own != 0 && !CopyOtherCmper(OtherTag::PercussionMidiMap, linked, own))
                own = 0;
        }
        copy.value = static_cast<int16_t>(own);
    }
    // The target's stored record still names the source's item. It survives this save because the
    // kind is a linked item before and after, and SaveCommon deletes an item only when the kind
    // changes.
    copy.Save(target);
    return target;
}

bool TextExpression::DeleteById(int16_t id) {
    if (id <= 0)
        return false;
    // Loaded first, because the numbers of the text block, shape and item are needed after the
    // definition is gone. Assignments that use the id are not touched.
    const TextExpression expression(id);
    if (expression.textIDKey != 0)
        DeleteTextBlock(static_cast<uint16_t>(expression.textIDKey));
    const auto cmper = static_cast<uint16_t>(id);
    // Asked before the deletion, so the result tells whether there was a definition at all.
    const bool deleted = CountOtherIncis(OtherTag::TextExprDef, cmper) > 0;
    DeleteOtherRecords(OtherTag::TextExprDef, cmper);
    EnclosureSpec::Delete(OtherTag::TextExprEnclosure, cmper);
    if (expression.ExecutesShape() && expression.value > 0)
        DeleteExecShapeRec(static_cast<uint16_t>(expression.value));
    DeleteOtherInci(OtherTag::TextExprPlayback, cmper, 0);
    if (expression.GetPlaybackKind() == ExprPlaybackKind::LinkedItem && expression.value > 0)
        DeleteOtherRecords(OtherTag::PercussionMidiMap, static_cast<uint16_t>(expression.value));
    return deleted;
}

void TextExpression::DeleteAndRenumber(int16_t id) {
    if (id <= 0)
        return;
    // Moves the assignments of the higher ids down by one. Those of id itself keep their number
    // and would then show the next expression, so they have to be removed before this call.
    ShiftExpressionDefIds(static_cast<int16_t>(id + 1), -1);
    DeleteById(id);
    // Going upwards, each definition moves into the place just emptied: after deleting 3 of 5, 4
    // becomes 3 and 5 becomes 4. The loop ends at the first missing id, so it relies on ids
    // without gaps. An int counter can pass 0x7FFF without overflowing.
    for (int n = id + 1; n <= kLastExpressionId && OtherInciExists(OtherTag::TextExprDef, static_cast<uint16_t>(n), 0);
         ++n)
        MoveRecords(static_cast<int16_t>(n), static_cast<int16_t>(n - 1));
}

void TextExpression::SwapIds(int16_t a, int16_t b) {
    if (a == b || a <= 0 || b <= 0)
        return;
    TextExpression first, second;
    // Both have to be in memory before either is written, since each save replaces the other's
    // records.
    const bool aExisted = first.LoadRecords(a);
    const bool bExisted = second.LoadRecords(b);
    if (aExisted) {
        // With the old definition gone, SaveCommon finds none under b. Otherwise it could delete
        // the linked item of the expression that used to be there, which is still needed under a.
        DeleteOtherRecords(OtherTag::TextExprDef, static_cast<uint16_t>(b));
        first.SaveDefinition(b);
    } else {
        // If one id was empty, the other becomes empty, so a swap with a missing definition acts
        // as a move.
        DeleteRecordsOnly(b);
    }
    if (bExisted) {
        DeleteOtherRecords(OtherTag::TextExprDef, static_cast<uint16_t>(a));
        second.SaveDefinition(a);
    } else {
        DeleteRecordsOnly(a);
    }
    const int16_t spare = GetFreeId();
    if (spare <= 0)
        return;
    // The spare id keeps the two groups of assignments apart. Swapping 3 and 5 with spare 9 goes 5
    // to 9, 3 to 5, 9 to 3; without it, all would end up on one id.
    ReassignExpressionDefs(b, spare, OtherTag::TextExprDef);
    ReassignExpressionDefs(a, b, OtherTag::TextExprDef);
    ReassignExpressionDefs(spare, a, OtherTag::TextExprDef);
}

// A tag that the source lacks leaves the target's record of that tag in place, so the target
// should already be empty, as it is in DeleteAndRenumber.
bool TextExpression::MoveRecords(int16_t from, int16_t to) {
    bool moved = false;
    for (const int16_t tag : {OtherTag::TextExprDef, OtherTag::TextExprEnclosure, OtherTag::TextExprPlayback}) {
        if (CountOtherIncis(tag, static_cast<uint16_t>(from)) > 0) {
            DeleteOtherRecords(tag, static_cast<uint16_t>(to));
            // The move stands before "|| moved" so that it runs for each tag. The other way round,
            // it would be skipped after the first success.
            moved = MoveOtherCmper(tag, static_cast<uint16_t>(from), static_cast<uint16_t>(to)) || moved;
        }
    }
    return moved;
}

// Unlike DeleteById, this leaves the text block, shape and linked item alone, because in SwapIds
// the expression that moved away still uses them.
void TextExpression::DeleteRecordsOnly(int16_t id) {
    DeleteOtherRecords(OtherTag::TextExprDef, static_cast<uint16_t>(id));
    DeleteOtherRecords(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id));
    DeleteOtherInci(OtherTag::TextExprPlayback, static_cast<uint16_t>(id), 0);
}

void TextExpression::UpdateAssignmentsAfterAlignChange(const TextExprDef& old, const TextExpression& next) {
    // An MDUR offset survives only when the old and the new mode both place by entries. Going from
    // 9 to 12 keeps it but clears the MVPU offset, and going from 3 to 1 clears both.
    const bool resetMdur = !(IsNoteAlignedMode(old.measAlign) && IsNoteAlignedMode(next.measAlign));
    const bool resetMvpu = old.measAlign != next.measAlign;
    const bool resetVert = old.vertMeasAlign != next.vertMeasAlign;
    if (!resetMdur && !resetMvpu && !resetVert)
        return;
    ForEachMeasureAssignment([&](ScoreExpression& assignment, int16_t measure, int n) {
        // Finds the assignments by next.ownId, so next must have been loaded from or saved to its
        // id.
        if (assignment.IsShape() || assignment.dynumber != next.ownId)
            return false;
        if (resetMdur)
            assignment.SetHorzMDUROffset(0);
        if (resetMvpu)
            assignment.SetHorzMvpuOffset(0);
        if (resetVert)
            assignment.vertOff = 0;
        assignment.Save(measure, n, false);
        return true;
    });
}

bool ReassignExpressionDefs(int16_t from, int16_t to, int16_t tag) {
    return ForEachMeasureAssignment([&](ScoreExpression& assignment, int16_t measure, int n) {
        // Only text assignments match. One that the shape tag turns into a shape assignment is not
        // found by a later call.
        if (assignment.IsShape() || assignment.dynumber != from)
            return false;
        assignment.SetDefinitionId(to);
        if (tag == OtherTag::ShapeExprDef)
            assignment.flag |= kExprShapeAssignment;
        assignment.Save(measure, n, true);
        return true;
    });
}

bool ReassignNoteExpressionDefs(int16_t from, int16_t to) {
    bool any = false;
    int32_t entry = 0;
    int i = 0;
    while (StaffExpression::GetNext(entry, i)) {
        StaffExpression note;
        // Shape notes have numbers of their own, so an equal dynumber without the text flag is
        // another expression.
        if (note.Load(entry, i) && note.IsText() && note.dynumber == from) {
            note.SetDefinitionId(to);
            note.Save(entry, i, true);
            any = true;
        }
    }
    return any;
}

bool ShiftExpressionDefIds(int16_t from, int16_t delta) {
    // Note assignments are shifted too, but the result speaks only of the measure assignments.
    ShiftNoteExpressionDefIds(true, from, delta);
    return ForEachMeasureAssignment([&](ScoreExpression& assignment, int16_t measure, int n) {
        // Compared as unsigned: for id 0x7FFF the caller's from is 0x8000, which lies above the
        // valid ids instead of below them, so no assignment of a valid id matches.
        if (assignment.IsShape() || static_cast<uint16_t>(assignment.dynumber) < static_cast<uint16_t>(from))
            return false;
        assignment.dynumber = static_cast<int16_t>(assignment.dynumber + delta);
        assignment.Save(measure, n, true);
        return true;
    });
}

bool IsTextExprDefUsed(int16_t id) {
    int16_t measure = 0;
    int n = 0;
    // Looks at measure assignments only. An expression used just by note assignments gives false.
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment;
        if (assignment.Load(measure, n) && !assignment.IsShape() && assignment.dynumber == id)
            return true;
    }
    return false;
}

bool DeleteTextExprAssignments(int16_t id) {
    bool any = false;
    int16_t measure = 0;
    int n = 0;
    std::vector<int16_t> measures;
    // The measures are collected before anything is deleted, as deletions would shift the
    // incidents under the cursor. Comparing with the last one is enough because GetNext gives the
    // assignments of a measure one after another.
    while (ScoreExpression::GetNext(measure, n))
        if (measures.empty() || measures.back() != measure)
            measures.push_back(measure);
    for (const int16_t m : measures) {
        // After a deletion the next assignment takes over index i, so i moves on only when nothing
        // was deleted. The count is asked for again on each turn for the same reason.
        for (int i = 0; i < ScoreExpression::Count(m);) {
            ScoreExpression assignment;
            if (assignment.Load(m, i) && !assignment.IsShape() && assignment.dynumber == id) {
                ScoreExpression::Delete(m, i);
                any = true;
                // The measure's flag needs an update only when its last assignment is gone.
                if (ScoreExpression::Count(m) == 0)
                    UpdateMeasureExpressionFlag(m);
                continue;
            }
            ++i;
        }
    }
    return any;
}

bool FindExpressionUsingText(int16_t textBlockId, int16_t textTag, int16_t textNumber) {
    int16_t id = 0;
    while (TextExprDef::GetNextId(id)) {
        TextExprDef definition;
        if (!definition.Load(id))
            continue;
        // Matches in two ways: the definition names this block itself, or its block, under another
        // id, holds the same text by tag and number.
        if (definition.textIDKey == textBlockId)
            return true;
        TextBlockDef block;
        if (definition.textIDKey != 0 && block.Load(static_cast<uint16_t>(definition.textIDKey)) &&
            block.GetTextTag() == textTag && block.textID == textNumber)
            return true;
    }
    return false;
}
