#pragma once
// The expressive-playback plug-in's byte string: 8-bit text with the searches, field splitting and
// normalisations its keyword matching relies on.

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

// Search flags of DynString::Replace.
namespace SearchFlag {
inline constexpr uint32_t kAll = 0x2;               // every occurrence (case-insensitive unless kExact)
inline constexpr uint32_t kExact = 0x10000000;      // bytes compared as they are
inline constexpr uint32_t kWholeWords = 0x20000000; // only between blanks, punctuation or the text's ends
} // namespace SearchFlag

class DynString {
public:
    DynString() = default;
    DynString(const char* text) : text_(text ? text : "") {}
    DynString(std::string text) : text_(std::move(text)) {}
    virtual ~DynString() = default;

    const char* CStr() const { return text_.c_str(); }
    const std::string& Text() const { return text_; }
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    // The byte at the index; 0 outside the text.
    uint8_t CharAt(int32_t index) const;
    bool Equals(const char* other) const { return text_ == (other ? other : ""); }
    bool Contains(const char* other) const { return text_.find(other ? other : "") != std::string::npos; }

    // Replaces the occurrences of `find` (non-overlapping, left to right) by `with`; the count of them. A search
    // that fails part-way resumes after the byte where it started.
    int32_t Replace(const std::string& find, const std::string& with, uint32_t flags);
    // The host's caret commands removed ("^name(...)" and a lone "^x"), "^^" kept as "^".
    void StripCaretCommands();
    // Carriage returns and line feeds become blanks.
    void LinesToSpaces();
    void ToLower();
    // Blanks, dots, hyphens and colons removed, ';' read as ',', lower case unless `keepCase` (device names).
    void SqueezePunctuation(bool keepCase = false);
    // Lower case, punctuation as blanks, Western accents folded, "ß" as "ss" (keyword text).
    void NormalizeKeywordText();
    // Staff names in their compact keyword form ("Horn in F II" -> "horninf2").
    void NormalizeInstrumentName();
    // The last bytes are the other text (an empty one always).
    bool EndsWith(const DynString& other) const;
    // The number of the digits that end the text after a space that is not its first byte (0 without them, and
    // for more digits than a number holds); with `cut` the space and the digits are taken off.
    int32_t TrailingNumber(bool cut);
    // Each "<N>" of a decimal N from 1 to 255 becomes the byte N; other escapes stay as they are written.
    void DecodeByteEscapes();
    // The text as `width` - 1 bytes (width at least 4): a shorter one padded with blanks, any other cut to
    // width - 4 bytes and "...".
    DynString FitWidth(int32_t width) const;
    // Walking from the end, the text after the (n + 1)-th folder separator ("/", "\" or ":") is kept; the
    // separators passed. With too few of them the text stays as it is. 0 leaves the file name.
    int32_t StripFolders(int32_t n);
    // The colon-separated fields of the text (an empty text has none).
    std::vector<std::string> Fields(char separator = ':') const;

private:
    std::string text_;
};

// True when `text` holds `part` (not empty), letter case aside.
bool ContainsNoCase(const std::string& text, const std::string& part);
std::string Lowered(std::string text);

// Accented Western lower-case letters folded to their base letters; other bytes as they are.
uint8_t FoldAccent(uint8_t c);

} // namespace vzp
