#include "Mensor/Nutx/FileInfoTexts.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// The numbers also index storedTexts, so they must stay within 1 to the number of rows;
// KeptStoredText refuses a number beyond that.
constexpr struct {
    CaretToken token;
    int16_t number;
    uint16_t defaultText;
} kFileInfo[] = {
    {tti_title, TitleTextID, LibraryString::STR_DEFTITLE},
    {tti_composer, ComposerTextID, LibraryString::STR_DEFCOMPOSER},
    {tti_copyright, CopyrightTextID, LibraryString::STR_DEFCOPYRIGHT},
    {tti_description, DescriptionTextID, LibraryString::STR_DEFDESCRIPTION},
    {tti_lyricist, LyricistTextID, LibraryString::STR_DEFLYRICIST},
    {tti_arranger, ArrangerTextID, LibraryString::STR_DEFARRANGER},
    {tti_subTitle, SubTitleTextID, LibraryString::STR_DEFSUBTITLE},
};
constexpr int kDefaultTextLength = 64;

bool defaultCopyrightMode = false;
const GlobalReset modeReset([] { defaultCopyrightMode = false; });

bool OldDocumentConverting() {
    return IsConvertingDocument() && GetDataVersion() < kUtf8TextVersion;
}

// The stored characters as UTF-8, carets unescaped.
std::string LoadedUtf8(CaretToken token) {
    // When nothing is loaded, text stays empty and so does the result.
    RAW_TEXT_STREAM stream;
    ScvString text;
    if (stream.LoadText(TextTag::FileInfo, GetFileInfoTextID(token)) > 0)
        stream.GetTextAs(text, TextFormUTF8);
    std::string bytes = text.GetText();
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // Skipping the second caret of a pair makes "a^^b" come back as "a^b" and four carets as
        // two; a lone caret is kept. Going byte by byte is sound because no multi-byte UTF-8
        // character contains the caret's byte.
        if (bytes[i] == '^' && i + 1 < bytes.size() && bytes[i + 1] == '^')
            ++i;
    }
    return out;
}

// The last stored bytes of each text number and what they gave: inserts evaluated text after text read the store
// once while the text stays the same. Outside a conversion the result follows from the stored bytes alone.
struct StoredText {
    bool filled = false;
    std::string stored;
    std::string utf8;
    std::u16string utf16; // as GetFileInfoStringU gives it
};
// One more than the rows, because text numbers start at 1; slot 0 stays unused.
StoredText storedTexts[std::size(kFileInfo) + 1];
// What FileInfoInsertText gave last when the text is not kept.
std::u16string unkeptInsertText;
const GlobalReset storedTextsReset([] {
    for (StoredText& text : storedTexts)
        text = StoredText{};
    unkeptInsertText = std::u16string();
});

std::u16string Utf16Of(const std::string& utf8) {
    if (utf8.empty())
        return std::u16string();
    const ScvUString wide(ScvStringUTF8(utf8.c_str()));
    return std::u16string(wide.GetText(), static_cast<size_t>(wide.GetStrLength()));
}

// The kept text of a number, brought up to date with the stored bytes; a missing or empty text is kept as empty.
// Null while a document is converted (the result does not follow from the bytes alone) and for a number out of
// range.
const StoredText* KeptStoredText(CaretToken token) {
    // Shared by all numbers, so that an empty text is told apart from null, which sends the caller
    // to LoadedUtf8. The number's own slot is not cleared and serves again if the same bytes
    // return.
    static const StoredText kEmpty;
    const int16_t number = GetFileInfoTextID(token);
    // The lower bound also catches the -1 of a token that has no file-information text.
    if (IsConvertingDocument() || number < 1 || number >= static_cast<int16_t>(std::size(storedTexts)))
        return nullptr;
    const char* stored = GetTextBytes(TextTag::FileInfo, static_cast<uint16_t>(number));
    if (!stored || !*stored)
        return &kEmpty;
    StoredText& text = storedTexts[number];
    // Comparing the bytes themselves means that writers need not announce a change: the next read
    // notices it.
    if (!text.filled || text.stored != stored) {
        text.utf8 = LoadedUtf8(token);
        text.utf16 = Utf16Of(text.utf8);
        text.stored = stored;
        text.filled = true;
    }
    return &text;
}

std::string StoredUtf8(CaretToken token) {
    const StoredText* kept = KeptStoredText(token);
    return kept ? kept->utf8 : LoadedUtf8(token);
}

// Every caret doubled, so that three carets come back as three (the pairs are read back one by one).
template <class Unit> std::basic_string<Unit> Escaped(const Unit* text) {
    std::basic_string<Unit> out;
    for (const Unit* p = text; p && *p; ++p) {
        out += *p;
        if (*p == '^')
            out += *p;
    }
    return out;
}

bool SaveStream(RAW_TEXT_STREAM& stream, int16_t tag, int16_t number) {
    // Number 0 stands for no text: nothing is written, yet the call counts as a success.
    if (number == 0)
        return true;
    bool changed = false;
    return stream.SaveText(tag, number, &changed);
}

} // namespace

// Hands out the flag itself, so a caller that switches it on must restore it; otherwise it holds
// until the global reset.
bool& FileInfoDefaultCopyrightMode() {
    return defaultCopyrightMode;
}

int16_t GetFileInfoTextID(CaretToken token) {
    for (const auto& info : kFileInfo)
        if (info.token == token)
            return info.number;
    return -1;
}

uint16_t GetDefaultFileInfoTextID(CaretToken token) {
    for (const auto& info : kFileInfo)
        if (info.token == token)
            return info.defaultText;
    return 0;
}

ScvUString& GetFileInfoStringU(ScvUString& out, CaretToken token) {
    const std::string utf8 = StoredUtf8(token);
    out = utf8.empty() ? ScvUString() : ScvUString(ScvStringUTF8(utf8.c_str()));
    return out;
}

// The view points into the kept copy or into unkeptInsertText, not into a string of its own.
// During a conversion each call overwrites unkeptInsertText, whatever the token, so copy the text
// before asking for another.
std::u16string_view FileInfoInsertText(CaretToken token) {
    const StoredText* kept = KeptStoredText(token);
    if (!kept)
        unkeptInsertText = Utf16Of(LoadedUtf8(token));
    const std::u16string_view text = kept ? kept->utf16 : unkeptInsertText;
    if (text.empty() && (token != tti_copyright || defaultCopyrightMode))
        return CachedStringResource(GetDefaultFileInfoTextID(token));
    return text;
}

ScvString& GetFileInfoString(ScvString& out, CaretToken token) {
    ScvUString wide;
    out = ScvString(GetFileInfoStringU(wide, token));
    return out;
}

ScvString& GetFileInfoStringCut(ScvString& out, CaretToken token, int maxBytes) {
    GetFileInfoString(out, token);
    // A negative maxBytes means no limit, while 0 gives an empty text.
    if (maxBytes >= 0 && out.GetLength() > maxBytes)
        out = ScvString(out.GetText(), maxBytes);
    return out;
}

ScvUString GetFileInfoStringStrippedW(CaretToken token, int maxUnits) {
    ScvUString out;
    GetFileInfoStringU(out, token);
    // The limit counts UTF-16 units, not characters or bytes; a negative one leaves the text
    // whole.
    if (maxUnits >= 0 && out.GetStrLength() > maxUnits)
        out.Truncate(maxUnits);
    return out;
}

// Returns null when the text went into the buffer, otherwise an array that the caller owns; length
// leaves out the terminating zero in both cases.
std::unique_ptr<char[]> GetFileInfoText(int& length, CaretToken token, char* buffer, int size) {
    ScvString text;
    GetFileInfoString(text, token);
    if (text.GetLength() == 0 && !(token == tti_copyright && !defaultCopyrightMode && !OldDocumentConverting())) {
        char fallback[kDefaultTextLength + 1] = {};
        LoadStringResourceA(GetDefaultFileInfoTextID(token), fallback, sizeof fallback);
        text = ScvString(fallback);
    }
    const int n = text.GetLength();
    // The terminating zero needs room as well: 5 bytes of text fit a buffer of 6, but with 5 the
    // buffer is left untouched and an array returned.
    if (!buffer || size < n + 1) {
        // The array starts zeroed, so copying only n bytes still leaves it terminated.
        std::unique_ptr<char[]> whole(new char[static_cast<size_t>(n) + 1]());
        std::memcpy(whole.get(), text.GetText(), static_cast<size_t>(n));
        length = n;
        return whole;
    }
    std::memcpy(buffer, text.GetText(), static_cast<size_t>(n) + 1);
    length = n;
    return nullptr;
}

// True does not prove that something was written: a skipped empty text and number 0 also return
// it.
bool SetTextRecord(const ScvUString& text, int16_t tag, int16_t number, bool skipEmpty) {
    if (skipEmpty && text.GetStrLength() == 0)
        return true;
    RAW_TEXT_STREAM stream;
    stream.SetTextW(Escaped(text.GetText()).c_str());
    return SaveStream(stream, tag, number);
}

bool SetTextRecord(const ScvString& text, int16_t tag, int16_t number, bool skipEmpty) {
    if (skipEmpty && text.GetLength() == 0)
        return true;
    RAW_TEXT_STREAM stream;
    stream.SetTextMode(TextMode8Bit);
    stream.SetText8(Escaped(text.GetText()).c_str());
    return SaveStream(stream, tag, number);
}

bool SetFileInfoString(const ScvUString& text, CaretToken token, bool skipEmpty) {
    const int16_t number = GetFileInfoTextID(token);
    // A token without a file-information text fails here, before any store access.
    return number > 0 && SetTextRecord(text, TextTag::FileInfo, number, skipEmpty);
}

bool SetFileInfoString(const ScvString& text, CaretToken token, bool skipEmpty) {
    // Widened first, so that 8-bit callers store through the same UTF-16 path as the others.
    return SetFileInfoString(ScvUString(text), token, skipEmpty);
}

void SetFileInfoTexts(const ScvUString& title, const ScvUString& composer, const ScvUString& copyright,
                      const ScvUString& subtitle, const ScvUString& lyricist, const ScvUString& arranger,
                      const ScvUString& description) {
    // Empty arguments are skipped, so this fills in or replaces texts but never clears one already
    // stored.
    SetFileInfoString(title, tti_title, true);
    SetFileInfoString(composer, tti_composer, true);
    SetFileInfoString(subtitle, tti_subTitle, true);
    SetFileInfoString(lyricist, tti_lyricist, true);
    SetFileInfoString(arranger, tti_arranger, true);
    SetFileInfoString(description, tti_description, true);
    // The default copyright text counts as no copyright.
    ScvUString fixed;
    LoadStringResourceToScvUString(GetDefaultFileInfoTextID(tti_copyright), fixed);
    if (!(copyright == fixed))
        SetFileInfoString(copyright, tti_copyright, true);
}
