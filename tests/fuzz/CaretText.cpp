// Caret texts: every command of the text is decoded, measured and applied in both widths. The input is taken as
// 8-bit text and as UTF-16 units, each up to its first NUL, in exactly sized buffers so that a read past the end
// is caught.

#include "FuzzSupport.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/ScvStringUTF8.h"

#include <memory>
#include <string>

namespace {

// The text and its NUL in a buffer of exactly their size.
template <class Unit> std::unique_ptr<Unit[]> ExactCopy(const std::basic_string<Unit>& source) {
    auto text = std::make_unique<Unit[]>(source.size() + 1);
    std::copy(source.begin(), source.end(), text.get());
    text[source.size()] = 0;
    return text;
}

template <class Unit> void Walk(const std::basic_string<Unit>& source) {
    const std::unique_ptr<Unit[]> text = ExactCopy(source);
    const Unit* end = text.get() + source.size();
    TextStyle style;
    CaretInsert insert;
    for (const Unit* p = text.get(); p < end;) {
        if (CaretUnit(*p) != '^') {
            ++p;
            continue;
        }
        DecodeCaret(p);
        const Unit* extent = proc_caret(p);
        FUZZ_CHECK(extent >= p && extent <= end);
        const Unit* skipped = ApplyCaretCommand(p, true, &insert, &style);
        FUZZ_CHECK(skipped > p && skipped <= end);
        const Unit* next = ApplyCaretCommand(p, false, nullptr, &style);
        FUZZ_CHECK(next > p && next <= skipped);
        p = next;
    }
}

// A stored caret text parsed into a styled stream: its canonical caret text parses to the same stream again.
template <class Unit> void RoundTrip(const std::basic_string<Unit>& source) {
    STYLED_TEXT_STREAM stream;
    // Plain units are read a block at a time: a block read past the NUL is caught.
    const std::unique_ptr<Unit[]> text = ExactCopy(source);
    if constexpr (sizeof(Unit) == 1)
        stream.SetText8(text.get());
    else
        stream.SetTextW(text.get());
    ScvString canonical, binary;
    stream.GetRange(0, stream.GetSize(), canonical, 1);
    stream.GetRange(0, stream.GetSize(), binary, 0);
    STYLED_TEXT_STREAM again;
    again.SetTextW(ScvUString(ScvStringUTF8(canonical)).GetText());
    ScvString second;
    again.GetRange(0, again.GetSize(), second, 1);
    FUZZ_CHECK(std::string(second.GetText()) == canonical.GetText());
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(ScvUString(ScvStringUTF8(binary)).GetText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Font commands add font-name records to a document of their own.
    static const int16_t document = (UndoRecordingState = kUndoRecordingOff, CreateDocumentSlot());
    (void)document;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Walk(bytes.substr(0, bytes.find('\0')));
    RoundTrip(bytes.substr(0, bytes.find('\0')));
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    Walk(units.substr(0, units.find(u'\0')));
    RoundTrip(units.substr(0, units.find(u'\0')));
    return 0;
}
