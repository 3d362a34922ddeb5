// Conversions of 8-bit texts between the code pages of fonts, UTF-8 and UTF-16, and the ANSI caret form that
// plug-ins of the formatted layouts exchange. The first byte of the input chooses the font's encoding word, the
// source and target kinds; the rest is the text, up to its first NUL, in an exactly sized buffer.

#include "FuzzSupport.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Nutx/TextEncoding.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint16_t kEncodings[] = {0x2000, 0x2001, 0x2002, 0x2080, 0x1000, 0x1020, 0x1FFF, 0x3000};
constexpr const char* kNames[] = {"Times New Roman", "Marbelo"};

int16_t PrepareFont(uint8_t choice) {
    constexpr int16_t kFont = 1;
    std::array<int16_t, 6> record{static_cast<int16_t>(kEncodings[choice % 8])};
    SaveOtherInci(OtherTag::FontName, kFont, 0, record.data());
    SaveOtherString(OtherTag::FontName, kFont, 1, kNames[(choice >> 3) & 1]);
    return (choice & 0x10) ? kFont : static_cast<int16_t>(-1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One document for every input, keeping no undo of its font records.
    static const int16_t document = (UndoRecordingState = kUndoRecordingOff, CreateDocumentSlot());
    (void)document;
    if (size < 1)
        return 0;
    const int16_t font = PrepareFont(data[0]);
    const int32_t source = ((data[0] >> 5) & 3) - 1; // -1, 0, 1, 2
    const int32_t target = (data[0] >> 7) & 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    bytes = bytes.substr(0, bytes.find('\0'));
    auto text = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(text.get(), bytes.c_str(), bytes.size() + 1);

    ScvString out;
    try {
        const bool converted = ConvertTextForFont(font, text.get(), out, source, target);
        FUZZ_CHECK(converted || bytes.empty() || out.GetText() == bytes);
        // Single-byte pages keep the length of the text: a character a page lacks becomes '?'.
        FUZZ_CHECK(static_cast<size_t>(out.GetLength()) == bytes.size());
    } catch (const CharEncodeException&) {
    }
    ScvUString wide;
    FUZZ_CHECK(FontCaretTextToUnicode(text.get(), font, source, wide, true));
    FontTextToUnicode(text.get(), font, source, wide, (data[0] & 1) != 0);
    ScvString back;
    UnicodeToFontText(wide, font, back);
    UTF8ToFontText(text.get(), font, back);
    // The ANSI form with its caret commands byte per unit is what widening it again gives back.
    ScvUString ansiWide;
    FUZZ_CHECK(FontCaretTextToUnicode(text.get(), -1, TextKindWindows, ansiWide, true));
    const std::string narrow = UnicodeCaretTextToAnsi(std::u16string_view(ansiWide.GetText()));
    ScvUString again;
    FontCaretTextToUnicode(narrow.c_str(), -1, TextKindWindows, again, true);
    FUZZ_CHECK(UnicodeCaretTextToAnsi(std::u16string_view(again.GetText())) == narrow);
    for (char c : bytes) {
        const uint32_t codePoint = FontCharToUnicode(static_cast<uint8_t>(c), font);
        UnicodeToFontChar(codePoint, font);
    }
    int count = -1;
    auto codes = SplitTextCharCodes(text.get(), static_cast<int>(bytes.size()), font, count, 1);
    FUZZ_CHECK(codes && count >= 0 && static_cast<size_t>(count) <= bytes.size() && codes[count] == 0);
    return 0;
}
