// Binding a formatted text block to its stored definition and text, and saving it back.

#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextScratch.h"

#include <cstring>
#include <vector>

namespace {
// A text face that the symbol-font list may name but that always stays with the text fonts.
constexpr char kTextFaceKeptAsText[] = "BopfaceText";
constexpr int kCategoryFontNameBuffer = 256;

// The encoding is refreshed after the font is assigned, because it has to match that font.
TextStyle StyleOfFont(const MENSORFONT& font, const TextColor& color) {
    TextStyle style;
    style.font = font;
    style.color = color;
    RefreshStyleEncoding(&style);
    return style;
}
} // namespace

// Fills the block from the text stored under tag and number and reports whether there was any. In
// each failing case the block still receives an empty text in the default style, so it can be laid
// out and edited. Number 0 means that no text is stored, and it leaves textMode as it was.
bool FORMATTED_TEXT_BLOCK::LoadStoredText(int16_t tag, int16_t number, uint32_t version) {
    TEXTSTYLE_LISTELEM start;
    start.style = defaultStyle;
    if (number == 0) {
        SetStyledText(nullptr, u"", true, &start, true);
        return false;
    }
    // The version decides how the text is read: from kUtf8TextVersion on it arrives as wide text,
    // before that as raw 8-bit bytes. textMode is set to match before the text goes in.
    if (version >= kUtf8TextVersion) {
        textMode = TextModeUTF16;
        const WCHAR* text = nullptr;
        TextScratch* slot = GetLyricText(tag, number, &text);
        SetStyledText(nullptr, text ? text : u"", true, &start, true);
        // The text pointer came with this slot, so the slot is released after SetStyledText has
        // read it. Afterwards the pointer is merely tested for null.
        ReleaseTextScratch(slot);
        return text != nullptr;
    }
    textMode = TextMode8Bit;
    const char* bytes = GetTextBytes(static_cast<uint16_t>(tag), static_cast<uint16_t>(number));
    SetStyledText(bytes ? bytes : "", nullptr, false, &start, true);
    return bytes != nullptr;
}

// Loads a definition and its text, then lays the block out. Settings and default style outlive the
// Clear. An unknown id returns false with a default definition, while id 0 loads no record and
// goes on. A definition whose text is missing still counts as loaded and gives an empty block.
bool FORMATTED_TEXT_BLOCK::LoadTextBlock(uint16_t id, uint32_t version) {
    const TextBlockSettings keptSettings = blockSettings;
    const TextStyle keptStyle = defaultStyle;
    Clear();
    blockSettings = keptSettings;
    defaultStyle = keptStyle;
    if (id != 0 && !definition.Load(id)) {
        definition = TextBlockDef();
        return false;
    }
    blockId = id;
    // For older data the default style from before the load stays in force; newer data takes the
    // default font for its kind of text and keeps just the colour.
    if (version >= kUtf8TextVersion)
        defaultStyle = StyleOfFont(DefaultFontForTextKind(definition.GetTextTag()), keptStyle.color);
    LoadStoredText(definition.GetTextTag(), definition.textID, version);
    LoadFrameShape();
    Layout();
    return true;
}

bool FORMATTED_TEXT_BLOCK::LoadTextBlockCurrent(uint16_t id) {
    return LoadTextBlock(id, static_cast<uint32_t>(kCurrentDataVersion));
}

// Exchanges the text while keeping id, definition, settings and default style, which are copied
// first because Clear resets the block. The new text starts in the default style, so earlier style
// changes within the text are gone. A null text empties the block.
bool FORMATTED_TEXT_BLOCK::SetTextKeepFormat(const WCHAR* text) {
    const uint16_t keptId = blockId;
    const TextBlockDef keptDefinition = definition;
    const TextBlockSettings keptSettings = blockSettings;
    const TextStyle keptStyle = defaultStyle;
    const int32_t keptMode = textMode;
    Clear();
    blockId = keptId;
    definition = keptDefinition;
    blockSettings = keptSettings;
    defaultStyle = keptStyle;
    textMode = keptMode;
    TEXTSTYLE_LISTELEM start;
    start.style = defaultStyle;
    SetStyledText(nullptr, text ? text : u"", true, &start, true);
    LoadFrameShape();
    Layout();
    return true;
}

// Expects the caller to have cleared the block and filled in the definition, as both callers here
// do, since the number of the text to read comes from definition.textID. The shape is loaded
// before Layout, which needs the frame to break lines.
bool FORMATTED_TEXT_BLOCK::LoadFromText(uint16_t id, int16_t textTag, const TextColor& color) {
    blockId = id;
    definition.SetTextTag(textTag);
    defaultStyle = StyleOfFont(DefaultFontForTextKind(textTag), color);
    LoadStoredText(textTag, definition.textID, static_cast<uint32_t>(kCurrentDataVersion));
    LoadFrameShape();
    Layout();
    return true;
}

bool FORMATTED_TEXT_BLOCK::LoadWithDefinition(uint16_t id, int16_t textTag, const TextColor& color) {
    Clear();
    if (id != 0 && !definition.Load(id)) {
        definition = TextBlockDef();
        return false;
    }
    return LoadFromText(id, textTag, color);
}

bool FORMATTED_TEXT_BLOCK::LoadWithJustification(uint16_t id, int16_t textTag, const TextColor& color,
                                                 int justification, bool characterJustify) {
    Clear();
    if (id != 0 && !definition.Load(id)) {
        definition = TextBlockDef();
        return false;
    }
    // Set after the definition is loaded, which would otherwise overwrite the flags, and before
    // LoadFromText, whose layout depends on them.
    SetJustification(justification);
    SetCharacterJustify(characterJustify);
    return LoadFromText(id, textTag, color);
}

bool FORMATTED_TEXT_BLOCK::SetFromCaretText(const WCHAR* text, const MENSORFONT& font, const TextColor& color,
                                            int justification, bool characterJustify) {
    // Null becomes an empty wide string here because SetFromCaretRun recognises wide text by a
    // non-null textW.
    return SetFromCaretRun(nullptr, text ? text : u"", font, color, justification, characterJustify);
}

bool FORMATTED_TEXT_BLOCK::SetFromCaretText8(const char* text, const MENSORFONT& font, const TextColor& color,
                                             int justification, bool characterJustify) {
    return SetFromCaretRun(text ? text : "", nullptr, font, color, justification, characterJustify);
}

// Builds a block from text in memory with no stored record behind it. Each caller passes one of
// the two pointers, and the one that is not null settles both textMode and how the text is read.
bool FORMATTED_TEXT_BLOCK::SetFromCaretRun(const char* text8, const WCHAR* textW, const MENSORFONT& font,
                                           const TextColor& color, int justification, bool characterJustify) {
    Clear();
    SetJustification(justification);
    SetCharacterJustify(characterJustify);
    defaultStyle = StyleOfFont(font, color);
    const bool wide = textW != nullptr;
    textMode = wide ? TextModeUTF16 : TextMode8Bit;
    TEXTSTYLE_LISTELEM start;
    start.style = defaultStyle;
    SetStyledText(text8, textW, wide, &start, true);
    LoadFrameShape();
    Layout();
    return true;
}

// Replaces just the justification bits; other flags stay, and bits of the argument outside the
// mask are dropped.
void FORMATTED_TEXT_BLOCK::SetJustification(int justification) {
    definition.flag = static_cast<uint16_t>((definition.flag & ~TextBlockFlag::JustificationMask) |
                                            (justification & TextBlockFlag::JustificationMask));
}

// The flag has the opposite sense: turning character justification on clears NoJustifyOption.
void FORMATTED_TEXT_BLOCK::SetCharacterJustify(bool on) {
    definition.flag = static_cast<uint16_t>(on ? definition.flag & ~TextBlockFlag::NoJustifyOption
                                               : definition.flag | TextBlockFlag::NoJustifyOption);
}

void FORMATTED_TEXT_BLOCK::SetDefinition(const TextBlockDef& next) {
    const TextBlockDef& held = definition;
    const bool frameMoved = next.shapeID != held.shapeID || next.xadd != held.xadd || next.yadd != held.yadd ||
                            next.insetLo != held.insetLo || next.insetHi != held.insetHi;
    // Width, height and border line count just for a block without a shape, because a shape sets
    // the frame itself.
    const bool frameResized =
        next.shapeID == 0 && (next.width != held.width || next.height != held.height ||
                              next.stdLineHi != held.stdLineHi || next.stdLineLo != held.stdLineLo);
    if (frameMoved || frameResized) {
        LoadTextBlockCurrent(blockId);
        return;
    }
    definition = next;
}

// Brings the text number in line with the text before saving: a text that has become empty is
// deleted and its number set to 0, and a new text gets a number. The definition is saved after
// that because it holds the number, and the text itself comes last.
bool FORMATTED_TEXT_BLOCK::SaveTextBlock() {
    const auto tag = static_cast<uint16_t>(definition.GetTextTag());
    if (definition.textID != 0 && GetSize() == 0) {
        DeleteText(tag, static_cast<uint16_t>(definition.textID));
        definition.textID = 0;
    } else if (definition.textID == 0 && GetSize() != 0) {
        definition.textID = static_cast<int16_t>(NewTextNumber(tag));
    }
    const uint16_t saved = definition.Save(blockId);
    if (saved == 0)
        return false;
    // Save returns the id the definition is stored under, so a later save of this block goes to
    // the same record.
    blockId = saved;
    if (definition.textID == 0)
        return true;
    if (GetText8(nullptr, 0) <= 0)
        return false;
    bool changed = false;
    return SaveText(definition.GetTextTag(), definition.textID, &changed);
}

// Settles each style whose category is still FontCategoryNamed as music or text, then applies the
// category's fonts. The loop must finish first, so that ApplyCategoryFonts finds the decided
// kinds.
void FORMATTED_TEXT_BLOCK::ClassifyCategoryFonts(const MarkingCategoryFonts& category) {
    for (int i = 0; i < styles.GetSize(); ++i) {
        TEXTSTYLE_LISTELEM& element = styles[i];
        if (element.style.fontCategory != FontCategoryNamed)
            continue;
        int32_t kind = FontCategoryText;
        // Text is the fallback: a style becomes music just when the category has a music font, the
        // font's name can be loaded, it is a symbol font, and it is not the one face kept as text.
        if (category.hasMusicFont) {
            char name[kCategoryFontNameBuffer] = {};
            uint16_t encoding = 0;
            if (TextFontNames::LoadFontName(element.style.font.font, encoding, name, kCategoryFontNameBuffer) &&
                IsSymbolFontName(name) && std::strcmp(name, kTextFaceKeptAsText) != 0)
                kind = FontCategoryMusic;
        }
        element.style.fontCategory = kind;
    }
    ApplyCategoryFonts(category);
}
