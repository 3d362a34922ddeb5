/*
 * Gives page 1 a heading made from the file information, provided the document has no page text
 * yet. Each table entry whose information is not empty becomes a text block definition, then the
 * block's text, then an assignment to the page; the order matters because the later steps need the
 * block number that the first save returns.
 */
#include "Scv/Text/TitlePageTexts.h"

#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvUString.h"

namespace {

// The flag word holds the horizontal alignment twice, at bits 2 and 4, and the vertical one at bit
// 8; a horizontal value of 1 would add 4 + 16 = 20.
constexpr int kPageTextHAlignShift = 2, kPageTextHAlignOddShift = 4, kPageTextVAlignShift = 8;

// A page text of page 1 showing a file-information insert: its size, where it hangs from the margins (or, for
// the copyright, from the page's foot: it stands in the bottom margin, clear of a page the music fills) and how far
// down (page units).
struct TitleText {
    const char* insert;
    // Must name the same information as the insert: the token decides whether the entry is used,
    // the insert what it shows.
    CaretToken token;
    int16_t size;
    int32_t horizontal;
    int32_t vertical;
    int16_t down;
    uint16_t edge;
};
const TitleText kTitleTexts[] = {
    {"^title()", tti_title, 24, TextAlign::Center, TextAlign::LeftOrTop, 0, 0},
    {"^subtitle()", tti_subTitle, 14, TextAlign::Center, TextAlign::LeftOrTop, -100, 0},
    {"^composer()", tti_composer, 12, TextAlign::RightOrBottom, TextAlign::LeftOrTop, -150, 0},
    {"^arranger()", tti_arranger, 12, TextAlign::RightOrBottom, TextAlign::LeftOrTop, -200, 0},
    {"^lyricist()", tti_lyricist, 12, TextAlign::LeftOrTop, TextAlign::LeftOrTop, -150, 0},
    {"^copyright()", tti_copyright, 10, TextAlign::Center, TextAlign::RightOrBottom, 72, PageTextFlag::VPageEdge},
};

void AddTitleText(const TitleText& t) {
    MENSORFONT font = MENSORFONT::OfKind(kExpressionFontKind);
    font.size = t.size;
    TextBlockDef definition;
    definition.SetTextTag(TextTag::Block);
    definition.flag |= TextBlockFlag::FirstLineFromAscent;
    const uint16_t block = definition.Save(0);
    if (block == 0)
        return;
    RAW_TEXT_STREAM stream;
    // The font commands stand ahead of the insert so that they govern it.
    stream.SetText8((FontCaretCommands(font) + t.insert).c_str());
    // Without its text the block is not assigned to the page.
    if (!stream.SaveBlockText(block))
        return;
    PageTextAssign text;
    text.block = static_cast<int16_t>(block);
    text.startPage = text.endPage = 1;
    text.flag =
        static_cast<uint16_t>((t.horizontal << kPageTextHAlignShift) | (t.horizontal << kPageTextHAlignOddShift) |
                              (t.vertical << kPageTextVAlignShift) | t.edge);
    text.ydisp = text.rightpgYdisp = t.down;
    const int16_t index = PageTextAssign::Append(1);
    if (index >= 0)
        text.Save(1, index, true, 0);
}

} // namespace

bool HasPageTexts() {
    // The search starts before the first possible entry, so one successful load is enough.
    int16_t page = 0, index = -1;
    PageTextAssign text;
    return text.LoadNext(page, index);
}

void AddTitlePageTexts() {
    // Checked once before the loop, since the first text added would make the answer true for the
    // others.
    if (HasPageTexts())
        return;
    for (const TitleText& t : kTitleTexts) {
        ScvUString value;
        if (!GetFileInfoStringU(value, t.token).IsEmpty())
            AddTitleText(t);
    }
}
