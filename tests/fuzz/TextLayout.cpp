// Caret texts laid out in text blocks: the first four bytes give the frame's width and height (MVPU, 0 for an
// unbounded side), the definition's option bits and its line spacing; the rest is 8-bit caret text. Every layout
// ends, its lists stay consistent, and every position maps to a page point inside the text and back to a
// position of the text.

#include "FuzzSupport.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Output/GState.h"

#include <string>

namespace {
constexpr size_t kMaxText = 400;

void Check(FORMATTED_TEXT_BLOCK& block) {
    const TEXT_SEGMENT_LIST& segments = block.segments;
    FUZZ_CHECK(block.lines.GetSize() >= 1);
    FUZZ_CHECK(segments.GetSize() >= block.lines.GetSize());
    for (int i = 0; i < block.lines.GetSize(); ++i) {
        FUZZ_CHECK(segments.Holds(block.lines[i]));
        FUZZ_CHECK(i == 0 || block.lines[i] > block.lines[i - 1]);
    }
    for (int i = 0; i < segments.GetSize(); ++i) {
        const int32_t start = segments[i].start;
        FUZZ_CHECK(start >= 0 && start <= block.GetSize());
        FUZZ_CHECK(i == 0 || start >= int32_t{segments[i - 1].start});
    }
    for (int i = 0; i <= block.GetSize(); ++i) {
        const auto p = block.PositionOfIndex(i, (i & 1) != 0);
        bool past = false;
        const int back = block.CharIndexFromPoint(p.point, (i & 2) != 0, &past);
        FUZZ_CHECK(back >= 0 && back <= block.GetSize());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Font commands add font-name records to a document of their own.
    static const int16_t document = (UndoRecordingState = kUndoRecordingOff, CreateDocumentSlot());
    (void)document;
    if (size < 4)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 4), std::min(size - 4, kMaxText));
    text = text.substr(0, text.find('\0'));
    StDrawContext drawing;
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText8(text.c_str(), MENSORFONT{1, 12, 0}, TextColor{}, data[2] & 7, (data[2] & 8) != 0);
    block.definition.width = static_cast<int16_t>(data[0] * 4);
    block.definition.height = static_cast<int16_t>(data[1] * 4);
    block.definition.flag = static_cast<uint16_t>((block.definition.flag & 0x0207) | ((data[2] & 0xF0) << 6));
    block.definition.lineSpacing = static_cast<int16_t>(static_cast<int8_t>(data[3]) * 4);
    block.Layout();
    Check(block);
    // An edit in the middle lays out again from its line.
    block.InsertText(block.GetSize() / 2, block.GetSize() / 2 + 1, nullptr, "x y\r", nullptr, 0, 0);
    Check(block);
    return 0;
}
