#pragma once
// The plug-in's UTF-16 text as the host hands it over (expression texts, text blocks, names), carried with a style
// record and a flag that the plug-in copies and resets but never reads.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <cstdint>
#include <string>

namespace vzp {

class StringStyle {
public:
    StringStyle() = default;
    StringStyle(const StringStyle&) = default;
    StringStyle& operator=(const StringStyle&) = default;
    virtual ~StringStyle() = default;

    void Reset() { *this = StringStyle(); }
    void Assign(const StringStyle& other) { *this = other; }
    bool operator==(const StringStyle&) const = default;

    int16_t field1 = -1;
    std::string field2;
    int16_t field3 = -1;
    int16_t field4 = 0;
    int16_t field5 = 0;
    int32_t field6 = 0x7FFFFFFF;
    int32_t field7 = 0x7FFFFFFF;
    int32_t field8 = 0x7FFFFFFF;
    int16_t field9 = 0;
    int16_t field10 = 0;
    int32_t field11 = -1;
    int32_t field12 = -1;
};

class StyledString {
public:
    StyledString() = default;
    StyledString(const StyledString&) = default;
    explicit StyledString(const char* utf8) { SetUtf8(utf8); }
    ~StyledString() { Clear(true); }
    StyledString& operator=(const StyledString& other) {
        Assign(other);
        return *this;
    }

    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    // The unit at a non-negative index; 0 at or beyond the end.
    char16_t UnitAt(int32_t index) const;
    const std::u16string& Text() const { return text_; }
    const StringStyle& Style() const { return style_; }
    StringStyle& Style() { return style_; }
    bool Flag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }

    void Clear(bool resetStyle);
    void ResetStyle();
    void Assign(const StyledString& other);
    // The zero-terminated bytes converted (null changes nothing); bytes the conversion rejects leave the text
    // empty. The style stays.
    StyledString& SetAnsi(const char* bytes);
    StyledString& SetUtf8(const char* bytes);
    // False for null; otherwise the units up to their zero replace the text (the style stays).
    bool SetWide(const char16_t* units);
    bool SetWide(std::u16string_view units);

    // In the ANSI code page, units it cannot hold as its default character.
    std::string ToAnsiString() const;
    DynString ToDynString() const;
    // The low byte of every unit: the exact conversion when IsLatin1 holds.
    DynString ToDynStringLatin1() const;
    // Every unit at most 255 (true for the empty text).
    bool IsLatin1() const;
    // A new zero-terminated copy of the units, freed with FreeArray.
    char16_t* ToWideArray() const;
    static void FreeArray(char16_t* array);

    // The host's caret commands left out ("^^" kept as "^"); a command needs three more units after its caret.
    void StripCaretCommands();

    // The bytes the keyword matching reads: caret commands out, then the Latin-1 bytes when every unit fits, else
    // the ANSI conversion.
    DynString MatchableText() const;

private:
    std::u16string text_;
    StringStyle style_;
    bool flag_ = false;
};

} // namespace vzp
