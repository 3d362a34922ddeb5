/*
 * Keeps UTF-16 text with its style and flag, converts it to and from byte strings, and reduces it
 * to the bytes used for matching. The byte setters go through one strict conversion helper and,
 * like the wide setters, replace only the text. For matching, a copy loses its caret commands
 * first and only then is an encoding chosen, so the object itself is not changed.
 */
#include "Scv/PlugIns/VivenzaPlayback/StyledString.h"

#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace vzp {
namespace {

constexpr char16_t kHighestLatin1 = 0xFF;

// The result goes through a local string, so `text` is written only on success. Callers clear
// their text beforehand, which is why rejected bytes leave it empty.
bool Convert(UINT codePage, const char* bytes, std::u16string& text) {
    std::u16string wide;
    if (!MultiByteToWideText(codePage, MB_ERR_INVALID_CHARS, bytes, wide))
        return false;
    text = std::move(wide);
    return true;
}

} // namespace

char16_t StyledString::UnitAt(int32_t index) const {
    return index >= 0 && index < Length() ? text_[static_cast<size_t>(index)] : char16_t{0};
}

void StyledString::Clear(bool resetStyle) {
    text_.clear();
    if (resetStyle)
        ResetStyle();
}

void StyledString::ResetStyle() {
    style_.Reset();
    flag_ = false;
}

void StyledString::Assign(const StyledString& other) {
    // Without this test, Clear would empty the text and the style before they could be copied from
    // the same object.
    if (this == &other)
        return;
    Clear(true);
    text_ = other.text_;
    style_.Assign(other.style_);
    flag_ = other.flag_;
}

StyledString& StyledString::SetAnsi(const char* bytes) {
    if (bytes) {
        text_.clear();
        Convert(CP_ACP, bytes, text_);
    }
    return *this;
}

StyledString& StyledString::SetUtf8(const char* bytes) {
    if (bytes) {
        text_.clear();
        Convert(CP_UTF8, bytes, text_);
    }
    return *this;
}

bool StyledString::SetWide(const char16_t* units) {
    if (!units)
        return false;
    return SetWide(std::u16string_view(units));
}

bool StyledString::SetWide(std::u16string_view units) {
    // With no zero in the view, find returns npos and substr takes the whole view.
    text_.assign(units.substr(0, units.find(u'\0')));
    return true;
}

std::string StyledString::ToAnsiString() const {
    return WideToAnsi(text_);
}

DynString StyledString::ToDynString() const {
    return DynString(ToAnsiString());
}

DynString StyledString::ToDynStringLatin1() const {
    std::string bytes(text_.size(), '\0');
    // Units above 255 lose their high byte: 0x2019 becomes 0x19.
    std::transform(text_.begin(), text_.end(), bytes.begin(), [](char16_t unit) { return static_cast<char>(unit); });
    return DynString(std::move(bytes));
}

bool StyledString::IsLatin1() const {
    return std::all_of(text_.begin(), text_.end(), [](char16_t unit) { return unit <= kHighestLatin1; });
}

char16_t* StyledString::ToWideArray() const {
    auto* array = new char16_t[text_.size() + 1];
    std::copy(text_.begin(), text_.end(), array);
    array[text_.size()] = 0;
    return array;
}

void StyledString::FreeArray(char16_t* array) {
    delete[] array;
}

void StyledString::StripCaretCommands() {
    static constexpr std::u16string_view kCommands[] = {u"ba", u"ef", u"fo", u"nf", u"si", u"su", u"tr"};
    constexpr size_t kUnitsAfterCaret = 3;
    const std::u16string_view text = text_;
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'^') {
            out += text[i];
            continue;
        }
        // Tested before the commands, and both carets are consumed, so "^^fo(x)" comes out as
        // "^fo(x)" and is not taken for a command.
        if (i + 1 < text.size() && text[i + 1] == u'^') {
            out += u'^';
            ++i;
            continue;
        }
        // Commands are recognised by their first two letters, so longer names match as well. A
        // caret that starts no listed command, or has fewer than three units after it, stays as
        // text.
        const std::u16string_view after = text.substr(i + 1);
        const bool command = after.size() >= kUnitsAfterCaret &&
                             std::any_of(std::begin(kCommands), std::end(kCommands),
                                         [&](std::u16string_view c) { return after.starts_with(c); });
        if (!command) {
            out += u'^';
            continue;
        }
        // The skip ends at the first ')', which the loop's increment then passes: in "^size(12)A"
        // the bracket is at 8 and copying resumes at 9 with 'A'. Without a ')' the rest of the
        // text is dropped.
        const size_t close = text.find(u')', i);
        i = close == std::u16string_view::npos ? text.size() : close;
    }
    SetWide(out);
}

DynString StyledString::MatchableText() const {
    StyledString stripped(*this);
    stripped.StripCaretCommands();
    // The range test runs on the stripped copy, so a wide unit inside a removed command does not
    // force the ANSI conversion.
    return stripped.IsLatin1() ? stripped.ToDynStringLatin1() : stripped.ToDynString();
}

} // namespace vzp
