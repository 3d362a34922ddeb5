/*
 * Picks a starting font by text tag and uses it to rewrite a stored text as caret text with text
 * commands. The text is parsed into a temporary styled stream whose start element carries that
 * font, then the whole stream is encoded again. Only the out string survives the call.
 */
#include "Mensor/Nutx/TextTagEncoding.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Nutx/StyleRuns.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvStringUTF8.h"

namespace {

// Font kinds of the default-font table by text tag.
constexpr int kVerseFontKind = 9;
constexpr int kChorusFontKind = 10;
constexpr int kSectionFontKind = 11;
constexpr int kExpressionFontKind = 15;
constexpr int kRepeatFontKind = 16;
constexpr int kOtherTextFontKind = 8;
// The built font of the smart-shape texts.
constexpr int16_t kSmartShapeTextSize = 12;
constexpr uint16_t kSmartShapeTextEffects = FontEffect::Italic;

// A tag without a case of its own gets the font kind of the other texts, so the lookup has an
// answer for every tag.
int FontKindOfTag(int16_t tag) {
    switch (tag) {
    case TextTag::Verse:
        return kVerseFontKind;
    case TextTag::Chorus:
        return kChorusFontKind;
    case TextTag::Section:
        return kSectionFontKind;
    case TextTag::Expression:
        return kExpressionFontKind;
    case TextTag::Repeat:
        return kRepeatFontKind;
    default:
        return kOtherTextFontKind;
    }
}

} // namespace

// Replaces only the font triple and, if needed, the encoding cache. Colour, tracking, shifts,
// category and url stay as the caller set them.
void GetDefaultFontForTextTag(int16_t tag, TextStyle& style) {
    MENSORFONT font;
    if (tag == TextTag::SmartShape) {
        // Until start-up names the serif face, the face of the other texts stands for it.
        int16_t serif = ProgramFonts().SerifFontNumber;
        font = {serif >= 0 ? serif : MENSORFONT::OfKind(kOtherTextFontKind).font, kSmartShapeTextSize,
                kSmartShapeTextEffects};
    } else {
        font = MENSORFONT::OfKind(FontKindOfTag(tag));
    }
    // The comparison must come before the assignment below, which writes the triple directly and
    // so bypasses the cache reset in SetFontNumber.
    if (font.font != style.font.font)
        style.encodingCache = TextStyle::kEncodingUnknown;
    style.font = font;
}

bool EncodeTextForTag(int16_t tag, const ScvUString& text, ScvUString& out) {
    STYLED_TEXT_STREAM stream;
    TEXTSTYLE_LISTELEM start;
    GetDefaultFontForTextTag(tag, start.style);
    // The start element must have its font before this call, since it is the style handed to the
    // parser for the text.
    stream.SetStyledText(nullptr, text.GetText(), true, &start, true);
    stream.GetRangeU(0, stream.GetSize(), out, true);
    return !out.IsEmpty();
}

// A null pointer is replaced before the conversion, so ScvStringUTF8 is not handed one.
bool EncodeTextForTag(int16_t tag, const char* utf8, ScvUString& out) {
    return EncodeTextForTag(tag, ScvUString(ScvStringUTF8(utf8 ? utf8 : "")), out);
}
