#pragma once
// The expressive-playback plug-in's byte string: 8-bit text with the searches, field splitting and
// normalisations its keyword matching relies on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vzp {

// Flags of DynString::Search.
namespace SearchFlag {
inline constexpr uint32_t kAll = 0x2;               // each match replaced (case-insensitive unless kExact)
inline constexpr uint32_t kFirst = 0x4;             // the search ends at the first match
inline constexpr uint32_t kPosition = 0x8;          // with kFirst: the position of the match's last byte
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

    // The matches of `pattern`, left to right, each replaced by `replacement` with kAll (the scan goes on after the
    // replacement); with kFirst it ends at the first match, answering 1 or, with kPosition, the position of the
    // match's (or the replacement's) last byte. An empty pattern or one longer than the text gives 0.
    int32_t Search(const std::string& pattern, const std::string& replacement, uint32_t flags);
    // The matches counted, nothing replaced.
    int32_t Count(const std::string& pattern, uint32_t flags) const;
    // The host's caret commands removed (a caret and a known command through its ")"), "^^" kept as "^".
    void StripCaretCommands();
    // Carriage returns and line feeds become blanks.
    void LineBreaksToSpaces();
    void ToLower();

    // Construction and conversion.
    void Set(const char* text) { text_ = text ? text : ""; }
    void Set(const std::string& text) { text_ = text; }
    // UTF-16 text in the ANSI code page; what it cannot hold becomes the page's default character.
    void SetWide(std::u16string_view text);
    static DynString FromText(const char* text) { return DynString(text); }
    void SetChar(char c) { text_.assign(1, c); }
    void SetFloat(float value);
    void SetInt16(int16_t value);
    // A MIDI note's name with sharps, middle C (60) as "C3".
    void SetNoteName(int16_t note);
    // n zero bytes; the old text dropped.
    void SetLength(int32_t n) { text_.assign(static_cast<size_t>(n < 0 ? 0 : n), '\0'); }
    void TrimAtNul();
    void Clear() { text_.clear(); }

    // Access and comparison.
    // The byte's address; an index beyond the text (or negative) gives the text's start.
    const char* PointerAt(int32_t index) const;
    bool Differs(const char* other) const { return !Equals(other); }
    // Case-insensitive equality with a leading ("*tail") or trailing ("head*") wildcard, "%" as "*".
    bool WildMatch(const DynString& pattern) const;
    // The text is longer than `head` (not empty) and begins with it.
    bool StartsWith(const char* head) const;
    bool StartsWithWildcard() const;
    bool EndsWithWildcard() const;

    // Building and editing. The Concat forms copy each text up to its first zero byte.
    DynString Concat(const DynString& other) const;
    DynString Concat(const char* other) const;
    static DynString Concat(const char* head, const DynString& tail);
    void Append(const DynString& other) { text_ += other.text_; }
    void Append(const char* other) { text_ += other ? other : ""; }
    void AppendInt(int value) { text_ += std::to_string(value); }
    bool AppendIfNotEmpty(const DynString& other);
    // A zero byte that counts in the length (the separators of a file dialog's filter list).
    void AppendNul() { text_ += '\0'; }
    static DynString Mid(const DynString& s, int32_t start);
    static DynString Left(const DynString& s, int32_t n);
    // The bytes from first through last (-1: first alone; cut to the text's end); empty for a first outside the
    // text or a last below it.
    DynString Sub(int32_t first, int32_t last) const;
    // `removed` bytes at `position` replaced; false (nothing changed) for a position outside the text.
    bool Splice(const std::string& replacement, int32_t position, int32_t removed);
    // Field n (from 1) between the separators; empty when it does not exist.
    DynString Field(int32_t n, char separator) const;
    // Whether field n of the colon-separated line exists and this text holds it.
    bool ContainsField(const DynString& line, int32_t n) const;
    // 0 for an empty text, else 1 + the separators after the first byte and before the last.
    int32_t CountFields(char separator) const;
    // The value of "#tag#value#"; empty without the tag or the value's opening sign.
    DynString TagValue(const char* tag) const;
    // The first number of the text ("%f" from its first digit or dot); 0 without one.
    float ToFloat() const;
    // "3-5", "5-3" and "4" as (3, 5), (3, 5) and (4, 4); -1 for a missing number; the hyphens become blanks.
    void ParseRange(int32_t& low, int32_t& high);
    // The text before the last folder separator; empty without one.
    DynString FolderPart() const;
    // The folder and the file name; the separators passed to the file name.
    int32_t SplitPath(DynString& folder, DynString& file) const;
    // The lower-cased text after a dot among the last five bytes (not the first byte); empty without one.
    DynString Extension() const;

    // Normalisations for matching (Western and Shift-JIS texts).
    bool IsDoubleByteAt(int32_t position) const;
    // More than 0.15 of the text's bytes begin double-byte characters.
    bool IsJapanese() const;
    bool IsWideSpaceAt(int32_t position) const;
    void BlankWideSpaces();
    // Lower case, punctuation as blanks and Western accents folded unless the text is Japanese, "//" and tabs cut
    // (with `cutAtComment`) or blanked, a trailing ellipsis dropped; "-5", "#", "$", "?" and a trailing wildcard
    // kept, "," read as ".".
    void NormalizeForMatch(bool cutAtComment);
    void NormalizeFlatSigns();
    void CompactForMatch();
    // Dots, blanks and line feeds removed.
    void RemoveSeparators();
    void TrimLeadingSpaces();
    // "/*...*/" comments removed; one not closed removes the rest.
    void StripComments();
    bool EndsWithEllipsis() const;
    bool IsCrLfAt(int32_t position) const;
    void CrLfToLf();
    void CrToLf();
    // Byte 0x1F becomes 0x8D (the string tables' unit separator).
    void MapUnitSeparator();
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
    // Every field of the text between the separators (an empty text has none).
    std::vector<std::string> Fields(char separator = ':') const;

private:
    int32_t CountSeparators(char separator) const;

    std::string text_;
};

// True when `text` holds `part` (not empty), letter case aside.
bool ContainsNoCase(const std::string& text, const std::string& part);
std::string Lowered(std::string text);

// Accented Western lower-case letters folded to their base letters; other bytes as they are.
uint8_t FoldAccent(uint8_t c);

} // namespace vzp
