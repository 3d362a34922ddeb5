/*
 * Keeps text as lists of 16-bit units, where the stream's mode says whether a unit is UTF-16 or
 * one byte of 8-bit text. Plain setters drop LF and the readers put one back after each CR, so
 * stored lengths differ from those read out. Stripped streams take caret text without its commands
 * and double the carets again on reading, while styled streams turn the commands into runs that
 * name entries of a style list by id. Styled text is parsed, given its runs and then has its
 * quotes converted; an insertion does this in a temporary stream whose units and runs are spliced
 * in. Loading and saving go through text records found by tag and number, and a save first
 * measures with a null buffer, then fills one.
 */
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Nutx/TextRangeBytes.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/Simd.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace TextRangeBytes;

namespace {

// Shared by every styled stream. ConvertQuotes reads it each time text is set, so switching it
// does not alter text already stored.
bool typographicQuotes = false;
const GlobalReset quotesReset([] { typographicQuotes = false; });

void AppendUtf8(uint32_t codePoint, std::string& out) {
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, PutUtf8(codePoint, bytes));
}

// PutByteUnit gives back the position after its last byte, where PutUtf8 above gives a length,
// hence the subtraction here.
void AppendByteUnit(uint16_t unit, std::string& out) {
    char bytes[2];
    out.append(bytes, static_cast<size_t>(PutByteUnit(unit, bytes) - bytes));
}

// The clipped range [start, end); false when nothing is in it.
bool Clip(int length, int start, int count, int& end) {
    if (start < 0 || start >= length || count < 1)
        return false;
    // Comparing count with what is left avoids adding start and count, which could overflow:
    // length 10, start 7 and count INT_MAX give 7 + min(INT_MAX, 3) = 10. When the range is
    // refused, end is left as the caller set it.
    end = start + std::min(count, length - start);
    return true;
}

std::string RangeBytes(const RAW_TEXT_STREAM& stream, int start, int end, bool doubleCarets) {
    std::string out;
    if (end <= start)
        return out;
    // WriteRangeBytes is given no limit, so the string is first sized for the worst case and
    // afterwards cut back to the pointer it returns.
    out.resize(kMaxBytesPerUnit * static_cast<size_t>(end - start) + kRangeBytesSlack);
    UnitBlocks blocks(stream.GetPointer(0), stream.GetSize());
    const char* written =
        WriteRangeBytes(blocks, start, end, stream.GetTextMode() == TextModeUTF16, doubleCarets, out.data());
    out.resize(static_cast<size_t>(written - out.data()));
    return out;
}

} // namespace

// Hands out the variable itself, so callers both read and set the switch through it.
bool& TypographicQuotes() {
    return typographicQuotes;
}

// Plain streams.

int RAW_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int) {
    // The two modes treat out differently: UTF-16 text replaces it, 8-bit text is appended to it.
    // An empty stream clears out, while a range refused on a stream that holds text leaves it as
    // it was. A caller wanting just the range in either mode has to pass an empty string, as
    // GetTextAs does.
    int end = 0;
    if (GetSize() == 0) {
        out = ScvString();
        return 0;
    }
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const std::string bytes = RangeBytes(*this, start, end, false);
    if (textMode == TextModeUTF16) {
        out = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
        return out.GetLength();
    }
    out += ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}

// With a null buffer this only measures, and size is ignored. With a buffer it stops before the
// first character whose bytes do not all fit, so a UTF-8 sequence is not cut. Text that is written
// gets no NUL: the callers leave a byte for it and add it themselves.
int RAW_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int) {
    int end = 0;
    if (GetSize() == 0) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const uint16_t* units = GetPointer(0);
    int written = 0;
    const bool limited = buffer != nullptr;
    for (int i = start; i < end;) {
        std::string character;
        // CharacterAt may move next on by two units for a surrogate pair; end is passed along so
        // that the range bounds the pair.
        int next = i + 1;
        if (textMode == TextModeUTF16)
            AppendUtf8(CharacterAt(units, i, end, next), character);
        else
            AppendByteUnit(units[i], character);
        if (limited && written + static_cast<int>(character.size()) > size)
            break;
        if (limited)
            std::memcpy(buffer + written, character.data(), character.size());
        written += static_cast<int>(character.size());
        // The LF that belongs to a stored CR is left out when the CR took the last byte. For "a"
        // and CR, size 3 gives a, CR, LF and returns 3, size 2 gives a, CR and returns 2. The
        // following character then finds no room and ends the loop.
        if (units[i] == kCR && (!limited || written < size)) {
            if (limited)
                buffer[written] = static_cast<char>(kLF);
            ++written;
        }
        i = next;
    }
    return written;
}

// Works as GetRange8 does, but counts in UTF-16 units and adds no NUL. An empty stream leaves the
// buffer untouched here, as Clip refuses a length of 0.
int RAW_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return 0;
    const uint16_t* units = GetPointer(0);
    int written = 0;
    const bool limited = buffer != nullptr;
    for (int i = start; i < end;) {
        int next = i + 1;
        uint32_t codePoint = textMode == TextModeUTF16 ? CharacterAt(units, i, end, next) : units[i];
        // A code point above 0xFFFF needs a surrogate pair, and the pair is written whole or the
        // copy ends before it.
        const int needed = codePoint > 0xFFFF ? 2 : 1;
        if (limited && written + needed > size)
            break;
        if (limited && needed == 1)
            buffer[written] = static_cast<WCHAR>(codePoint); // a unit of an 8-bit stream as it stands
        else if (limited)
            PutUtf16(codePoint, buffer + written);
        written += needed;
        if (units[i] == kCR && (!limited || written < size)) {
            if (limited)
                buffer[written] = static_cast<WCHAR>(kLF);
            ++written;
        }
        i = next;
    }
    return written;
}

// Only the pointer chosen by wide is read, and it may be null, which counts as empty text. The
// result is the number of units stored, so 0 stands for no text, text made up of LF alone, or a
// refused insertion.
int RAW_TEXT_STREAM::InsertPlain(int position, const char* text8, const WCHAR* textW, bool wide) {
    std::vector<uint16_t> units;
    if (wide) {
        // LF is dropped because the readers generate one after each CR. "a", CR, LF, "b" is stored
        // as 3 units and read back as 4; an LF without a CR is lost.
        for (const WCHAR* p = textW; p && *p; ++p)
            if (*p != kLF)
                units.push_back(*p);
    } else {
        for (const char* p = text8; p && *p; ++p)
            if (*p != kLF)
                units.push_back(static_cast<uint8_t>(*p));
    }
    if (units.empty() || !InsertAt(position, static_cast<int>(units.size()), units.data()))
        return 0;
    return static_cast<int>(units.size());
}

// The text goes in front of whatever the stream holds, since nothing is cleared first.
int RAW_TEXT_STREAM::SetTextW(const WCHAR* text) {
    return InsertPlain(0, nullptr, text, true);
}

int RAW_TEXT_STREAM::SetText8(const char* text) {
    return InsertPlain(0, text, nullptr, false);
}

// The result is the count of units stored, 0 when there is no text. Which decoding applies depends
// on the document being converted, not on the mode of this stream.
int RAW_TEXT_STREAM::LoadText(int16_t tag, int16_t number) {
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    // While a document older than kUtf8TextVersion is being converted, its record is taken byte
    // for byte as 8-bit text, with no scratch slot involved.
    if (IsConvertingDocument() && GetDataVersion() < kUtf8TextVersion) {
        const char* bytes = GetTextBytes(t, n);
        return bytes ? SetText8(bytes) : 0;
    }
    const WCHAR* text = nullptr;
    TextScratch* slot = GetLyricText(tag, number, &text);
    if (!slot)
        return 0;
    int stored = 0;
    if (textMode == TextModeUTF16) {
        stored = SetTextW(text);
    } else {
        // An 8-bit stream holds code page bytes, so the wide text is narrowed before it is stored.
        const std::string bytes = WideToAnsi(text);
        stored = SetText8(bytes.c_str());
    }
    // The slot is given back only after the setter has copied the units out of text.
    ReleaseTextScratch(slot);
    return stored;
}

// Here the caller's version picks the decoding in place of the document's state. The setters are
// named with their class, so a derived stream also gets the plain text, without stripping or
// parsing.
int RAW_TEXT_STREAM::LoadTextVersioned(int16_t tag, int16_t number, uint32_t version) {
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    if (version >= kUtf8TextVersion) {
        const WCHAR* text = nullptr;
        TextScratch* slot = GetLyricText(tag, number, &text);
        if (!slot)
            return 0;
        const int stored = RAW_TEXT_STREAM::SetTextW(text);
        ReleaseTextScratch(slot);
        return stored;
    }
    const char* bytes = GetTextBytes(t, n);
    return bytes ? RAW_TEXT_STREAM::SetText8(bytes) : 0;
}

// A block definition that cannot be loaded gives 0, the same as a block whose text is empty.
int RAW_TEXT_STREAM::LoadBlockText(uint16_t definition) {
    TextBlockDef block;
    if (!block.Load(definition))
        return 0;
    return LoadText(block.GetTextTag(), block.textID);
}

// True means the record matches the stream, whether or not anything was written; changed tells the
// two apart and is set only by a successful write. Number 0 is refused, being the value
// SaveBlockText uses for a block without text.
bool RAW_TEXT_STREAM::SaveText(int16_t tag, int16_t number, bool* changed) {
    if (changed)
        *changed = false;
    if (number == 0)
        return false;
    const auto t = static_cast<uint16_t>(tag), n = static_cast<uint16_t>(number);
    const int measure = GetText8(nullptr, 0);
    const char* stored = GetTextBytes(t, n);
    // An empty stream with no record is already in step, so no empty record is made for it.
    if (!stored && measure == 0)
        return true;
    // One byte more than was measured, for the NUL that both strcmp and SaveTextZ rely on.
    std::vector<char> bytes(static_cast<size_t>(measure) + 1, '\0');
    GetText8(bytes.data(), measure);
    bytes[static_cast<size_t>(measure)] = '\0';
    // Equal text is not written again, which leaves changed false.
    if (stored && std::strcmp(stored, bytes.data()) == 0)
        return true;
    const bool written = ::SaveTextZ(t, n, bytes.data());
    if (changed)
        *changed = written;
    return written;
}

// Keeps the block's textID in step with its text. A block without a number gets one only when
// there is text to store, and a block whose text has become empty loses both its record and its
// number.
bool RAW_TEXT_STREAM::SaveBlockText(uint16_t definition) {
    TextBlockDef block;
    block.Load(definition);
    const int16_t tag = block.GetTextTag();
    if (block.textID == 0) {
        if (GetSize() == 0)
            return true;
        block.textID = static_cast<int16_t>(NewTextNumber(static_cast<uint16_t>(tag)));
        // The definition is saved with its new number before the text is written under that
        // number.
        if (block.textID == 0 || block.Save(definition) == 0)
            return false;
    } else if (GetSize() == 0) {
        // The record goes first, while textID still names it; then the definition is saved with 0.
        DeleteText(static_cast<uint16_t>(tag), static_cast<uint16_t>(block.textID));
        block.textID = 0;
        return block.Save(definition) != 0;
    }
    bool changed = false;
    return SaveText(tag, block.textID, &changed);
}

int RAW_TEXT_STREAM::GetTextAs(ScvString& out, int form) {
    // Cleared up front because the 8-bit GetRange appends to what it is given.
    out = ScvString();
    const int length = GetText(out);
    // In these two pairings the stream's own bytes are already in the form asked for. Lengths
    // returned from here count a closing NUL.
    if ((form == TextFormUTF8 && textMode == TextModeUTF16) || (form == TextFormSystem && textMode == TextMode8Bit))
        return length + 1;
    if (form == TextFormSystem && textMode == TextModeUTF16) {
        // UTF-8 has no direct way to the system code page here, so it passes through UTF-16.
        out = ScvString(ScvUString(ScvStringUTF8(out)));
        return out.GetLength() + 1;
    }
    // UTF-8 from an 8-bit stream is not produced: out is emptied and the 1 counts just the NUL.
    out = ScvString();
    return 1;
}

// Call with null to learn the room needed, then again with a buffer of at least that many bytes;
// no size is passed in to check against. The count returned includes the NUL.
int RAW_TEXT_STREAM::GetTextZ(char* buffer) {
    const int needed = GetRange8(0, GetSize(), nullptr, 0, 0);
    if (buffer) {
        GetRange8(0, GetSize(), buffer, needed, 0);
        buffer[needed] = '\0';
    }
    return needed + 1;
}

int RAW_TEXT_STREAM::CopyToScvUString(ScvUString& out) {
    ScvString utf8;
    GetTextAs(utf8, TextFormUTF8);
    out = ScvUString(ScvStringUTF8(utf8));
    return out.GetStrLength();
}

namespace {

// The end of a single-line copy's range, cut to the text; false for a range that copies nothing.
bool LineRange(int length, int from, int to, int& end) {
    if (from < 0 || from > to || from >= length)
        return false;
    // Here to is an end position, not a count, and may lie past the text: length 5 with 2 to 99
    // gives [2, 5). Equal from and to also pass, with no units between them.
    end = std::min(to, length);
    return true;
}

// The units of [from, end) in a plain stream of the same mode, every CR and LF a space; empty when the heap refused.
RAW_TEXT_STREAM LineOf(const RAW_TEXT_STREAM& stream, int from, int end) {
    RAW_TEXT_STREAM line;
    line.SetTextMode(stream.GetTextMode());
    if (end == from || !line.InsertAt(0, end - from, stream.GetPointer(from)))
        return line;
    // The breaks have to be replaced before the bytes are made. GetRange8 would write a remaining
    // CR as CR and LF, whereas a space stays one byte.
    for (int i = 0; i < line.GetSize(); ++i)
        if (line[i] == kCR || line[i] == kLF)
            line[i] = ' ';
    return line;
}

// The bytes of a copy in UTF-16: UTF-8 in mode 1, the system code page in mode 0.
ScvUString WideOfBytes(const char* bytes, int length, int32_t mode) {
    // Tested before bytes is looked at, since CopyRangeToUString also comes here with length 0
    // after its buffer could not be allocated.
    if (length <= 0)
        return ScvUString();
    return mode == TextModeUTF16 ? ScvUString(ScvStringUTF8(bytes, length)) : ScvUString(ScvString(bytes, length));
}

} // namespace

int RAW_TEXT_STREAM::CopyRangeAsLine8(char* buffer, int size, int from, int to) {
    if (!buffer || size < 1)
        return 0;
    // Set before the range is checked, so a refused range still leaves a terminated, empty string.
    buffer[0] = '\0';
    int end = 0;
    if (!LineRange(GetSize(), from, to, end))
        return 0;
    RAW_TEXT_STREAM line = LineOf(*this, from, end);
    // One byte is held back for the NUL. Since line is a plain stream, its GetRange8 stops between
    // characters, and a cut copy stays valid UTF-8.
    const int written = line.GetRange8(0, line.GetSize(), buffer, size - 1, 0);
    buffer[written] = '\0';
    return written;
}

// On success out holds the bytes and a NUL, so its size is one more than the result; an empty
// range leaves the NUL alone. When the room is refused, 0 comes back too, but out has no NUL. With
// asText the line breaks stay as CR and LF, otherwise they become spaces.
int RAW_TEXT_STREAM::CopyRangeToBytes(SCVLIST<unsigned char>& out, int from, int to, bool asText) {
    out.ClearKeepingBlock();
    int end = 0;
    const int units = LineRange(GetSize(), from, to, end) ? end - from : 0;
    // Room for every unit's bytes (three of UTF-8, or two of an 8-bit unit or a CR and its LF) and the NUL.
    const int64_t room = int64_t{units} * (textMode == TextModeUTF16 ? 3 : 2) + 1;
    // The sum is done in 64 bits because it can pass the range of int: 800,000,000 units of UTF-16
    // ask for 2,400,000,001 bytes, which is refused here instead of wrapping.
    if (room > INT32_MAX || !out.SetSize(static_cast<int>(room)))
        return 0;
    char* bytes = reinterpret_cast<char*>(out.GetPointer(0));
    int written = 0;
    if (units > 0)
        written = asText ? RAW_TEXT_STREAM::GetRange8(from, units, bytes, static_cast<int>(room) - 1, 0)
                         : CopyRangeAsLine8(bytes, static_cast<int>(room), from, end);
    bytes[written] = '\0';
    out.TruncateKeepingBlock(written + 1);
    return written;
}

int RAW_TEXT_STREAM::CopyRangeToUString(ScvUString& out, int from, int to, bool asText) {
    SCVLIST<unsigned char> bytes;
    const int length = CopyRangeToBytes(bytes, from, to, asText);
    out = WideOfBytes(reinterpret_cast<const char*>(bytes.GetPointer(0)), length, textMode);
    return out.GetStrLength();
}

// Counted in the units of the finished line: UTF-16 units in UTF-16 mode, bytes in 8-bit mode. A
// stored é therefore counts 1, although its UTF-8 takes two bytes on the way.
int RAW_TEXT_STREAM::LineLength() {
    if (textMode == TextModeUTF16) {
        ScvUString line;
        return CopyRangeToUString(line, 0, GetSize(), false);
    }
    SCVLIST<unsigned char> line;
    return CopyRangeToBytes(line, 0, GetSize(), false);
}

bool RAW_TEXT_STREAM::operator==(const RAW_TEXT_STREAM& other) const {
    if (textMode != other.textMode || GetSize() != other.GetSize())
        return false;
    // The size is tested first so that an empty list is not asked for a pointer.
    return GetSize() == 0 || std::memcmp(GetPointer(0), other.GetPointer(0), sizeof(uint16_t) * GetSize()) == 0;
}

// Stripped streams.

std::u16string STRIPPED_TEXT_STREAM::Escaped(int start, int count) const {
    // For a caret, a letter and a CR this gives 5 units: two carets, the letter, CR and LF. With
    // keepCaretText the carets are stored already doubled or as part of a command, so doubling
    // them again would change the text.
    std::u16string out;
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return out;
    for (int i = start; i < end; ++i) {
        const uint16_t unit = (*this)[i];
        out += static_cast<char16_t>(unit);
        if (unit == kCaret && !keepCaretText)
            out += u'^';
        if (unit == kCR)
            out += static_cast<char16_t>(kLF);
    }
    return out;
}

// As in the plain stream, UTF-16 text replaces out and 8-bit text is added to it. Escaped clips
// the range for itself, so end matters only to the 8-bit path.
int STRIPPED_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end)) {
        if (GetSize() == 0)
            out = ScvString();
        return 0;
    }
    if (textMode == TextModeUTF16) {
        const std::string bytes = Utf16ToUtf8(Escaped(start, count));
        out = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
        return out.GetLength();
    }
    const std::string bytes = RangeBytes(*this, start, end, true);
    out += ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}

// The modes report differently. UTF-16 mode returns the full length even when the copy was cut and
// ends the buffer with a NUL; 8-bit mode returns what it copied and adds no NUL. For 6 bytes and
// size 4, the first copies 3 and a NUL and returns 6, the second copies 4 and returns 4.
int STRIPPED_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int) {
    int end = 0;
    if (!Clip(GetSize(), start, count, end))
        return 0;
    if (textMode == TextModeUTF16) {
        const std::string bytes = Utf16ToUtf8(Escaped(start, count));
        if (buffer && size > 0) {
            const size_t copied = std::min(bytes.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, bytes.data(), copied);
            buffer[copied] = '\0';
        }
        return static_cast<int>(bytes.size());
    }
    const std::string bytes = RangeBytes(*this, start, end, true);
    const int n = buffer ? std::min(static_cast<int>(bytes.size()), size) : static_cast<int>(bytes.size());
    if (buffer && n > 0)
        std::memcpy(buffer, bytes.data(), static_cast<size_t>(n));
    return n;
}

// An 8-bit stream gives 0 here, as its units are not UTF-16. No NUL is added, and the result is
// the number of units copied, or the full length when buffer is null.
int STRIPPED_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int) {
    if (textMode != TextModeUTF16)
        return 0;
    const std::u16string escaped = Escaped(start, count);
    const int n = buffer ? std::min(static_cast<int>(escaped.size()), size) : static_cast<int>(escaped.size());
    if (buffer && n > 0)
        std::memcpy(buffer, escaped.data(), sizeof(WCHAR) * static_cast<size_t>(n));
    return n;
}

int STRIPPED_TEXT_STREAM::GetRangeU(int start, int count, ScvUString& out, int) {
    if (textMode != TextModeUTF16)
        return 0;
    const std::u16string escaped = Escaped(start, count);
    // The text is appended, so the length returned includes whatever out held before.
    out += ScvUString(escaped.c_str(), static_cast<int>(escaped.size()));
    return out.GetStrLength();
}

// Returns the length of the whole line even if the buffer held less, so a result of size or more
// tells the caller that the text was cut.
int STRIPPED_TEXT_STREAM::CopyRangeAsLineW(WCHAR* buffer, int size, int from, int to) {
    ScvUString line;
    const int length = CopyRangeAsLine(line, from, to);
    if (!buffer || size < 1)
        return length;
    // One unit is set aside for the NUL: a line of 5 units and size 4 keep 3, or 2 if the third is
    // the first half of a pair. A line that fits whole needs no such test.
    int kept = std::min(length, size - 1);
    // A surrogate pair is kept whole or not at all.
    if (kept > 0 && kept < length && IsHighSurrogate(line.GetText()[kept - 1]))
        --kept;
    if (kept > 0)
        std::memcpy(buffer, line.GetText(), sizeof(WCHAR) * static_cast<size_t>(kept));
    buffer[kept] = 0;
    return length;
}

namespace {

// The characters of caret text: commands dropped (inserts kept as text with keep set; the two accidental
// inserts leave their sign), "^^" one caret, LF dropped unless kept.
template <class Unit> std::vector<uint16_t> StripCaretText(const Unit* text, bool keep) {
    std::vector<uint16_t> units;
    // ApplyCaretCommand wants a style to work on; what it sets there is thrown away with this
    // local.
    TextStyle style;
    for (const Unit* p = text; p && CaretUnit(*p) != 0;) {
        const uint32_t unit = CaretUnit(*p);
        // Has to come before the command case, or an escaped caret would be read as the start of a
        // command. Reading p[1] is within the text because p is not at the NUL. "a^^b" gives 3
        // units, or 4 with keep.
        if (unit == kCaret && CaretUnit(p[1]) == kCaret) {
            units.push_back(static_cast<uint16_t>(kCaret));
            if (keep)
                units.push_back(static_cast<uint16_t>(kCaret));
            p += 2;
        } else if (unit == kCaret) {
            CaretInsert insert;
            const Unit* end = ApplyCaretCommand(p, false, &insert, &style);
            const auto token = BinaryCodeToToken(static_cast<CaretToken>(insert.token));
            // The insert's command is copied unit by unit, so it can be evaluated from the stored
            // text later. Style commands fall through and are dropped even with keep.
            if (keep && insert.token != 0) {
                for (; p < end; ++p)
                    units.push_back(static_cast<uint16_t>(CaretUnit(*p)));
            } else if (token == tti_flat) {
                units.push_back('b');
            } else if (token == tti_sharp) {
                units.push_back('#');
            }
            p = end;
        } else {
            if (unit != kLF || keep)
                units.push_back(static_cast<uint16_t>(unit));
            ++p;
        }
    }
    return units;
}

} // namespace

// Returns the units stored after stripping. Text that consists of style commands alone therefore
// gives 0, just as empty text and a refused insertion do.
int STRIPPED_TEXT_STREAM::SetTextStripped(const char* text8, const WCHAR* textW, bool wide) {
    const std::vector<uint16_t> units =
        wide ? StripCaretText(textW, keepCaretText) : StripCaretText(text8, keepCaretText);
    if (units.empty() || !InsertAt(0, static_cast<int>(units.size()), units.data()))
        return 0;
    return static_cast<int>(units.size());
}

// Styled streams.

STYLED_TEXT_STREAM::STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other)
    : RAW_TEXT_STREAM(other), styles(other.styles), runs(other.runs), blockSettings(other.blockSettings),
      defaultStyle(other.defaultStyle), insertFlag(other.insertFlag) {
    // Runs find their styles through the list they are bound to, so the copy has to be tied to its
    // own list and not to that of other.
    runs.Bind(&styles);
}

STYLED_TEXT_STREAM& STYLED_TEXT_STREAM::operator=(const STYLED_TEXT_STREAM& other) {
    if (this != &other) {
        RAW_TEXT_STREAM::operator=(other);
        styles = other.styles;
        runs = other.runs;
        // Follows the assignment of runs, so that whatever binding came with them is replaced by
        // this stream's list.
        runs.Bind(&styles);
        blockSettings = other.blockSettings;
        defaultStyle = other.defaultStyle;
        insertFlag = other.insertFlag;
    }
    return *this;
}

bool STYLED_TEXT_STREAM::operator==(const STYLED_TEXT_STREAM& other) const {
    return RAW_TEXT_STREAM::operator==(other) && styles == other.styles && runs == other.runs &&
           blockSettings == other.blockSettings && defaultStyle == other.defaultStyle && insertFlag == other.insertFlag;
}

// Gives -1 when the style list has no id for the element, otherwise what AddRun returns; callers
// treat a negative value as failure.
int STYLED_TEXT_STREAM::AddRunAt(int position, const TEXTSTYLE_LISTELEM& element, bool insertGroup) {
    const int16_t id = styles.FindOrAdd(element);
    return id == 0 ? -1 : runs.AddRun(position, 0, id, element.kind, insertGroup);
}

// Returns the units added, 0 when nothing was left to add, or -1 on failure. Until count is raised
// at the end, the units written past it do not belong to the stream, so a failure needs no
// undoing.
template <class Unit>
int STYLED_TEXT_STREAM::AppendPlainRun(const Unit* text, int length, const TEXTSTYLE_LISTELEM& element,
                                       bool insertGroup) {
    // The units are written in one pass into room for all of them and counted in once their run is in.
    const int position = GetSize();
    if (length <= 0)
        return 0;
    // The first test keeps position + length from overflowing in the second. Without room, text
    // made up of LF alone still counts as 0, since it would have stored nothing anyway.
    if (length > INT32_MAX - position || !Reserve(position + length))
        return std::all_of(text, text + length, [](Unit unit) { return CaretUnit(unit) == kLF; }) ? 0 : -1;
    uint16_t* out = data + position;
    for (int i = 0; i < length; ++i)
        if (CaretUnit(text[i]) != kLF)
            *out++ = static_cast<uint16_t>(CaretUnit(text[i]));
    const int kept = static_cast<int>(out - (data + position));
    if (kept == 0)
        return 0;
    // The run is added only for text that left a unit, so no run covers an empty stretch.
    if (AddRunAt(position, element, insertGroup) < 0)
        return -1;
    count = position + kept;
    return kept;
}
// The template's body is in this source file, so callers elsewhere can link only against the unit
// types instantiated here.
template int STYLED_TEXT_STREAM::AppendPlainRun(const char*, int, const TEXTSTYLE_LISTELEM&, bool);
template int STYLED_TEXT_STREAM::AppendPlainRun(const WCHAR*, int, const TEXTSTYLE_LISTELEM&, bool);

namespace {

// The units of a NUL-terminated text before its NUL, four tested a step (each only once the one before it is not
// the NUL).
template <class Unit> int64_t TextLength(const Unit* text) {
    const Unit* p = text;
    for (;; p += 4) {
        if (CaretUnit(p[0]) == 0)
            return p - text;
        if (CaretUnit(p[1]) == 0)
            return p + 1 - text;
        if (CaretUnit(p[2]) == 0)
            return p + 2 - text;
        if (CaretUnit(p[3]) == 0)
            return p + 3 - text;
    }
}

// Copies the plain units of caret text from p to out up to the next command (a caret not doubled) or end, LF
// dropped and "^^" one caret; the position reached, out past the units. out has room for every unit to end, which
// is all a block stored whole needs: a block is read only while the text holds it, and no unit becomes two.
template <class Unit> const Unit* CopyPlainUnits(const Unit* p, const Unit* end, uint16_t*& out) {
    for (;;) {
#if SCV_SIMD
        // A block at a time: the units stored as they stand and the caret and LF among them found in one test.
        constexpr int kUnits = static_cast<int>(sizeof(__m128i) / sizeof(Unit));
        while (end - p >= kUnits) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            unsigned stops = 0;
            if constexpr (sizeof(Unit) == sizeof(uint16_t)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
                stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                    _mm_cmpeq_epi16(block, _mm_set1_epi16(kCaret)), _mm_cmpeq_epi16(block, _mm_set1_epi16(kLF)))));
            } else {
                const __m128i zero = _mm_setzero_si128();
                // Interleaving with zero widens 16 bytes into two groups of 8 units without sign
                // extension, as CaretUnit does for single units in the loop below.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kUnits / 2), _mm_unpackhi_epi8(block, zero));
                stops = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCaret))),
                                                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLF))))));
            }
            // The mask has one bit per byte, hence the division. A caret at index 3 sets bit 3 in
            // 8-bit text, 3 / 1 = 3, and bits 6 and 7 in wide text, 6 / 2 = 3. Zero is handled
            // apart because the builtin has no defined result for it. Units stored past the stop
            // are overwritten, as out moves on by plain alone.
            const int plain = stops == 0 ? kUnits : __builtin_ctz(stops) / static_cast<int>(sizeof(Unit));
            p += plain;
            out += plain;
            if (plain != kUnits)
                break;
        }
#endif
        // The units after the last whole block, or every unit without blocks.
        while (p != end && CaretUnit(*p) != kCaret && CaretUnit(*p) != kLF)
            *out++ = static_cast<uint16_t>(CaretUnit(*p++));
        if (p == end)
            return p;
        if (CaretUnit(*p) == kLF) {
            ++p;
            continue;
        }
        // A caret that is the last unit counts as the start of a command and is left for the
        // caller.
        if (p + 1 == end || CaretUnit(p[1]) != kCaret)
            return p;
        *out++ = static_cast<uint16_t>(kCaret);
        p += 2;
    }
}

// Passes over the plain units as CopyPlainUnits reads them, keeping none.
template <class Unit> const Unit* PassPlainUnits(const Unit* p, const Unit* end) {
    for (; p != end; ++p)
        if (CaretUnit(*p) == kCaret) {
            if (p + 1 == end || CaretUnit(p[1]) != kCaret)
                return p;
            ++p;
        }
    return p;
}

} // namespace

// Alternates between a plain stretch and one command until the end. The element carries the style
// from command to command and goes back to the caller in its final state, which SetStyledText uses
// for text without characters.
template <class Unit> void STYLED_TEXT_STREAM::ParseCaretText(const Unit* text, TEXTSTYLE_LISTELEM& element) {
    // One pass after the text's length is known: the characters of each plain stretch go straight into the stream
    // and the stretch takes its run once it holds a unit.
    const Unit* p = text;
    const Unit* const end = text + TextLength(text);
    // The element's id in the list while commands leave the element as it was, 0 when it must be looked up: the
    // list holds no two equal elements, so an element that did not change keeps its id.
    int16_t id = 0;
    std::u16string insertText;
    for (;;) {
        const int runStart = count;
        // A stretch the heap would not hold, or whose run it would not hold, is dropped whole.
        const int64_t room = int64_t{count} + (end - p);
        if (room <= INT32_MAX && Reserve(static_cast<int>(room))) {
            // Taken afresh for each stretch, since reserving room or expanding an insert may move
            // the block.
            uint16_t* out = data + count;
            p = CopyPlainUnits(p, end, out);
            count = static_cast<int32_t>(out - data);
        } else {
            p = PassPlainUnits(p, end);
        }
        if (count > runStart) {
            if (id == 0)
                id = styles.FindOrAdd(element);
            // The run goes after every other one: AddRun takes it without a search.
            if (id == 0 || runs.AddRun(runStart, 0, id, element.kind, false) < 0)
                count = runStart;
        }
        // A command that ends the text changes the element but gets no run, as no characters
        // follow it.
        if (p == end)
            return;
        // Kept from before the command so that the test at the foot of the loop can see whether
        // the element really changed.
        const TextStyle style = element.style;
        const int32_t kind = element.kind;
        const int16_t token = element.insert.token;
        p = ApplyCaretCommandWithin(p, end, &element.insert, &element.style);
        element.kind = element.insert.token != 0 ? StyleKindInsert : StyleKindPlain;
        if (element.kind != StyleKindPlain) {
            // The insert's evaluated text in a run of its own, which the encoders write back as the insert's command.
            ExpandInsert(*this, element, textMode, insertText);
            // The insert applies to its own expansion only; the text after it goes on as plain,
            // with the style in force.
            element.insert = CaretInsert{};
            element.kind = StyleKindPlain;
        }
        // With the token of the insert at 0 before and after, the insert's other fields do not tell elements apart.
        if (element.kind != kind || element.insert.token != token || !(element.style == style))
            id = 0;
    }
}

// Replaces everything the stream held. The start element is read after the lists are cleared, so
// it has to be one held outside them; without it the text begins in defaultStyle. With parse off,
// carets are stored as ordinary characters.
int STYLED_TEXT_STREAM::SetStyledText(const char* text8, const WCHAR* textW, bool wide, const TEXTSTYLE_LISTELEM* start,
                                      bool parse) {
    ClearKeepingBlock();
    styles.ClearKeepingBlock();
    runs.ClearKeepingBlock();
    TEXTSTYLE_LISTELEM element;
    if (start) {
        element = *start;
    } else {
        element.style = defaultStyle;
    }
    if (wide && textW) {
        if (parse)
            ParseCaretText(textW, element);
        else
            AppendPlainRun(textW, static_cast<int>(std::char_traits<char16_t>::length(textW)), element, false);
    } else if (!wide && text8) {
        if (parse)
            ParseCaretText(text8, element);
        else
            AppendPlainRun(text8, static_cast<int>(std::strlen(text8)), element, false);
    }
    const int stored = GetSize();
    // Keeps a run even without characters, so that text made up of style commands alone still
    // leaves its style behind.
    if (stored == 0)
        AddRunAt(0, element);
    // Needs the runs in place, as it walks the text through them. It swaps units one for one, so
    // stored remains correct.
    ConvertQuotes();
    return stored;
}

// Out is replaced. The result counts a closing NUL, except that an empty encoding gives 0 and not
// 1.
int STYLED_TEXT_STREAM::GetRange(int start, int count, ScvString& out, int option) {
    SCVLIST<unsigned char> bytes;
    const int n = EncodeRange(start, count, bytes, option != 0);
    out = n > 0 ? ScvString(reinterpret_cast<const char*>(bytes.GetPointer(0)), n) : ScvString();
    return n > 0 ? n + 1 : 0;
}

int STYLED_TEXT_STREAM::GetRange8(int start, int count, char* buffer, int size, int option) {
    SCVLIST<unsigned char> bytes;
    const int n = EncodeRange(start, count, bytes, option != 0);
    if (!buffer)
        return n + 1;
    const int copied = std::min(n, size);
    if (copied > 0)
        std::memcpy(buffer, bytes.GetPointer(0), static_cast<size_t>(copied));
    // A NUL is added where a byte is left: 10 encoded bytes get one at size 11 but not at size 10.
    // The result is one more than the bytes copied in both cases.
    if (copied < size)
        buffer[copied] = '\0';
    return copied + 1;
}

// Goes by way of the UTF-8 encoding. Unlike the stripped version it replaces out, and its count
// includes the NUL, so an empty range gives 1.
int STYLED_TEXT_STREAM::GetRangeU(int start, int count, ScvUString& out, bool textCommands) {
    ScvString utf8;
    GetRange(start, count, utf8, textCommands ? 1 : 0);
    out = ScvUString(ScvStringUTF8(utf8));
    return out.GetStrLength() + 1;
}

int STYLED_TEXT_STREAM::GetRangeW(int start, int count, WCHAR* buffer, int size, int option) {
    ScvUString wide;
    const int full = GetRangeU(start, count, wide, option != 0) - 1;
    if (!buffer)
        return full + 1;
    if (size <= 0)
        return 0;
    // The copy is cut to leave room for its NUL: 10 units into size 4 give 3 and a NUL, and the
    // result is 4.
    const int copied = std::min(full, size - 1);
    if (copied > 0)
        std::memcpy(buffer, wide.GetText(), sizeof(WCHAR) * static_cast<size_t>(copied));
    buffer[copied] = 0;
    return copied + 1;
}

// The new text takes the style passed in, failing that the style of the run at from, and failing
// that the default. Empty text turns the call into a deletion of the range.
int STYLED_TEXT_STREAM::InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8,
                                   const WCHAR* textW, int wide, int parse) {
    TEXTSTYLE_LISTELEM element;
    if (style) {
        element = *style;
    } else if (!runs.GetRunStyle(from, nullptr, &element)) {
        element = TEXTSTYLE_LISTELEM{};
        element.style = defaultStyle;
    }
    // Parsing in a stream of its own leaves this one untouched until the splice. Quotes are paired
    // within the new text alone, without regard to quotes already open around it.
    STYLED_TEXT_STREAM temporary;
    temporary.blockSettings = blockSettings;
    temporary.defaultStyle = defaultStyle;
    temporary.insertFlag = insertFlag;
    temporary.SetStyledText(text8, textW, wide != 0, &element, parse != 0);
    return ReplaceRange(from, to, temporary);
}

// Returns the units put in, so a pure deletion gives 0 as well. The source must be another stream,
// because its units and runs are read after this one's have changed.
int STYLED_TEXT_STREAM::ReplaceRange(int from, int to, const STYLED_TEXT_STREAM& source) {
    const int n = source.GetSize();
    // Clamped in this order so that to cannot fall before from; a reversed range becomes an
    // insertion at from.
    from = std::clamp(from, 0, GetSize());
    to = std::clamp(to, from, GetSize());
    const int d = to - from;
    if (n == 0 && d == 0)
        return 0;
    // Splitting at both ends makes run borders there, so the runs between can be deleted whole and
    // those outside keep their styles.
    runs.SplitAt(from);
    if (d != 0) {
        runs.SplitAt(to);
        runs.DeleteRunRange(from, to, false, false);
    }
    // Positions here are still the old ones. Replacing 3 to 5 with 4 units gives d = 2 and a shift
    // of +2, so a run that began at 5 begins at 7, right after the new text.
    runs.ShiftRuns(to, n - d);
    if (d > 0)
        RemoveRange(from, d);
    if (n > 0 && !InsertAt(from, n, source.GetPointer(0)))
        return 0;
    if (n != 0)
        CopyRunsFrom(from, source);
    // Looks at the runs from the one before the new text to the one after it, where the splits may
    // have left neighbours of equal style.
    runs.MergeRuns(runs.FindRun(from, true) - 1, runs.FindRun(from + n, false));
    return n;
}

void STYLED_TEXT_STREAM::CopyRunsFrom(int offset, const STYLED_TEXT_STREAM& source) {
    constexpr int32_t kEndOfRuns = 0x7FFFFFFF;
    for (int i = 0; i < source.runs.GetSize(); ++i) {
        const STYLERUN& run = source.runs[i];
        if (run.marker != 0)
            continue;
        if (run.start == kEndOfRuns)
            break;
        // Style ids have meaning only within one stream's list, so the element itself is copied
        // over and given an id in this list.
        TEXTSTYLE_LISTELEM element;
        if (!source.styles.CopyElement(run.styleId, element))
            continue;
        const int16_t id = styles.FindOrAdd(element);
        if (id == 0)
            continue;
        // A negative start counts as 0 before the offset is added. An end of -1 means that the run
        // has none of its own and must stay -1, whereas an end of 6 at offset 3 becomes 9.
        const int32_t start = std::max(int32_t{run.start}, 0) + offset;
        runs.AddRun(start, 0, id, run.kind, run.insertGroup != 0, run.end == -1 ? -1 : run.end + offset);
    }
}

void STYLED_TEXT_STREAM::ConvertQuotes() {
    if (!typographicQuotes)
        return;
    // The low byte of each is one of the codes tested below, 0xFF93 & 0xFF being 0x93.
    constexpr uint16_t kOpenSingle = 0xFF91, kCloseSingle = 0xFF92, kOpenDouble = 0xFF93, kCloseDouble = 0xFF94;
    // A stack of the quotes still open. It lives across runs, so a quote opened in one style can
    // close in another.
    std::vector<uint8_t> open;
    for (int r = 0; r < runs.GetSize(); ++r) {
        const STYLERUN& run = runs[r];
        if (run.marker == 1 || !styles.GetElement(run.styleId))
            continue;
        // A run reaches to the start of the next one or to the end of the text, but an insert
        // range with an end of its own stops there.
        int end = r + 1 < runs.GetSize() ? runs[r + 1].start : GetSize();
        if (run.kind == StyleKindInsertRange && run.end >= 0)
            end = run.end;
        for (int i = std::max(int32_t{run.start}, 0); i < std::min(end, GetSize()); ++i) {
            const uint16_t unit = (*this)[i];
            if (!InByteRange(unit))
                continue;
            uint8_t quote = static_cast<uint8_t>(unit & 0xFF);
            // Quotes that are already curved are first reduced to their straight form, so their
            // direction is worked out anew from the nesting.
            if (quote == 0x91 || quote == 0x92)
                quote = '\'';
            else if (quote == 0x93 || quote == 0x94)
                quote = '"';
            else if (quote != '\'' && quote != '"')
                continue;
            const bool single = quote == '\'';
            // A quote closes if it matches the innermost open one and opens otherwise. In "a 'b'
            // c" with its double quotes, the four quotes become open double, open single, close
            // single, close double.
            if (!open.empty() && open.back() == quote) {
                open.pop_back();
                (*this)[i] = single ? kCloseSingle : kCloseDouble;
            } else {
                open.push_back(quote);
                (*this)[i] = single ? kOpenSingle : kOpenDouble;
            }
        }
    }
}
