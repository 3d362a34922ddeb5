/*
 * Builds a bit vector with one bit for each font number from 0 to the highest, set for fonts that
 * texts or shapes use. The constructor sizes the vector, then scans the text tags and finally the
 * shapes, so the object is complete once it exists. Texts are followed command by command with a
 * running style; shapes contribute the operands of their font instructions.
 */
#include "DocumentFontsUsed.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Util/ScvUString.h"

namespace {

// The text tags in the order they are scanned.
constexpr uint16_t kScannedTags[] = {TextTag::Block,    TextTag::Verse,      TextTag::Chorus,
                                     TextTag::Section,  TextTag::SmartShape, TextTag::Expression,
                                     TextTag::FileInfo, TextTag::Bookmark,   TextTag::Repeat};
constexpr int kFaceNameSize = 80;

// Numbers outside the vector are ignored: with a highest font of 5 the bits are 0 to 5, so -1 and
// 6 set nothing.
void Mark(BitVector& vector, int16_t font, int16_t highest) {
    if (font >= 0 && font <= highest)
        vector.SetBit(font, false, false);
}

} // namespace

DocumentFontsUsed::DocumentFontsUsed() : highest(HighestFontNumber()) {
    used = std::make_unique<BitVector>(highest + 1, false);
    for (uint16_t tag : kScannedTags)
        ScanTextFonts(*used, tag, MarkTextFonts);
    MarkShapeFonts(*used);
}

DocumentFontsUsed::~DocumentFontsUsed() = default;

void DocumentFontsUsed::ScanTextFonts(BitVector& vector, uint16_t tag, void (*mark)(uint16_t, uint16_t, BitVector&)) {
    for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0;
         number = GetAdjacentTextNumber(tag, number, true))
        mark(tag, number, vector);
}

void DocumentFontsUsed::MarkTextFonts(uint16_t tag, uint16_t number, BitVector& vector) {
    ScvUString text;
    if (!LoadTextUString(tag, number, text))
        return;
    const int16_t highest = HighestFontNumber();
    TextStyle style;
    style.font = DefaultFontForTextKind(static_cast<int16_t>(tag));
    // The default font counts even if the text switches to another font at its very start.
    Mark(vector, style.font.font, highest);
    for (const WCHAR* p = text.GetText(); p && *p;) {
        if (*p != kCaret) {
            ++p;
        } else if (p[1] == kCaret) {
            // Both carets are skipped together, or the second would be read as the start of a
            // command.
            p += 2;
        } else {
            // The style carries over from command to command. One that leaves the font alone marks
            // the same bit again, which does no harm.
            p = ApplyCaretCommand(p, false, nullptr, &style);
            Mark(vector, style.font.font, highest);
        }
    }
}

void DocumentFontsUsed::MarkShapeFonts(BitVector& vector) {
    const int16_t highest = HighestFontNumber();
    for (uint16_t number = 0; Shape::GetNextNumber(number);) {
        Shape shape;
        if (!shape.Load(number))
            continue;
        // The font number is the instruction's first operand, hence the test for at least one
        // operand.
        for (int i = 0; i < shape.GetInstructionCount(); ++i)
            if (shape.Instructions()[i].tag == ShapeOp::Font && shape.Instructions()[i].numData > 0)
                if (const PATHDATA* font = shape.GetOperands(i))
                    Mark(vector, static_cast<int16_t>(font->l), highest);
    }
}

BitVector& DocumentFontsUsed::GetFontsWithoutKnownFormat(BitVector& out) const {
    out.Init(highest + 1, false);
    for (int16_t font = 0; font <= highest; ++font) {
        char name[kFaceNameSize] = {};
        // A used font whose number has no name is left out of the result, since there is no name
        // to look up a file kind with.
        if (used->GetBit(font) && FontNumToName(font, name, sizeof name) && FontFileKind(name) == 0)
            out.SetBit(font, false, false);
    }
    return out;
}
