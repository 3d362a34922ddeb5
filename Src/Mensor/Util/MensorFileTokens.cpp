/*
 * Turns records into the text form of a MENSORFILE and splits that text back into tokens. The
 * writers end in Write or WriteByte and hand the first nonzero result to the caller, so a failure
 * part way leaves the bytes before it in the file. WriteFields walks a packed descriptor and a
 * packed block of values side by side. The header writers measure the fixed part of a line first
 * and then shorten the type name to what is left. ReadToken lends the file to ScanTransportToken
 * as a source of single bytes.
 */
#include "Mensor/Util/MensorFile.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/TransportTokens.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kHeaderBuffer = 128;

const char* MaskText(bool mask) {
    return mask ? "mask" : "data";
}

// Room left for the type name in a header of kHeaderBuffer bytes: the name is cut so that the rest of the
// line, which the reader needs, always fits.
int TypeNameRoom(int fixedLength) {
    // The 1 is for the terminating zero: a fixed part of 60 characters leaves 128 - 1 - 60 = 67
    // for the name.
    int room = static_cast<int>(kHeaderBuffer) - 1 - fixedLength;
    // The floor of 0 matters because printf ignores a negative precision and would print the whole
    // name.
    return room > 0 ? room : 0;
}

// Copied with memcpy because packed data need not be aligned for T. The caller's pointer moves on
// by the size of T, so T has to be exactly the stored width.
template <typename T> T Take(const unsigned char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}
// A zero byte would end the header line there and lose the rest of it: such a tag cannot be written as two
// characters.
bool WritableAsTwoCharacters(uint16_t oldTag) {
    // 0x4142 can be written as AB; 0x0041 cannot, as its high byte is zero.
    return (oldTag >> 8) != 0 && (oldTag & 0xFF) != 0;
}

} // namespace

int MENSORFILE::WriteTabs(int count) {
    for (int i = 0; i < count; ++i)
        if (int result = WriteByte('\t'))
            return result;
    return 0;
}

// The length is taken with strlen, so the terminating zero stays out of the file. Null text counts
// as empty, which still gives the tabs and the line end.
int MENSORFILE::WriteLine(const char* text, int indent, bool newline) {
    if (int result = WriteTabs(indent))
        return result;
    if (!text)
        text = "";
    if (int result = Write(text, static_cast<int32_t>(std::strlen(text))))
        return result;
    return newline ? WriteNewline() : 0;
}

int MENSORFILE::WriteNewline() {
    return Write("\r\n", 2);
}

// A six-byte field holding a, 0, b, 0, 0, 0 has end = 3: the three bytes go out between quotes
// with a backslash before the zero. Null text or a field of zeros gives just the two quotes.
int MENSORFILE::WriteQuotedText(const char* text, int32_t count) {
    if (int result = WriteByte('"'))
        return result;
    // A field's bytes up to its last one that is not zero: a zero byte before it is written escaped, so that what
    // follows it comes back too; the zeros that fill the field up are left to the reader.
    int32_t end = 0;
    for (int32_t i = 0; text && i < count; ++i)
        if (text[i])
            end = i + 1;
    for (int32_t i = 0; i < end; ++i) {
        // The backslash is an addition: the byte after it is written unchanged, even when it is
        // zero.
        if (text[i] == '\\' || text[i] == '"' || text[i] == 0)
            if (int result = WriteByte('\\'))
                return result;
        if (int result = WriteByte(static_cast<uint8_t>(text[i])))
            return result;
    }
    return WriteByte('"');
}

// The descriptor is a 16-bit count followed by 32-bit codes without padding, and the values lie
// equally packed in the order of the codes. A first code of 0 makes the whole block one quoted
// text, and count is then its length in bytes.
int MENSORFILE::WriteFields(const void* descriptor, const void* values) {
    const unsigned char* layout = static_cast<const unsigned char*>(descriptor);
    int16_t count = Take<int16_t>(layout);
    const unsigned char* value = static_cast<const unsigned char*>(values);
    // A second pointer looks ahead, so that layout still stands at the first code when the loop
    // starts. The first code is read even for a count of 0 and so has to be there.
    const unsigned char* firstCode = layout;
    if (Take<int32_t>(firstCode) == 0) {
        const char* text = reinterpret_cast<const char*>(value);
        // With a count of 0 the text has to end in a zero byte, since strlen finds its length.
        return WriteQuotedText(text, count ? count : static_cast<int32_t>(std::strlen(text)));
    }
    for (int i = 0; i < count; ++i) {
        // The longest number, -2147483648 with its space and terminating zero, takes 13 bytes. An
        // empty string tells the code after the switch that this field has no number to write.
        char number[16];
        number[0] = 0;
        int result = 0;
        int32_t code = Take<int32_t>(layout);
        switch (code) {
        case 1:
            std::snprintf(number, sizeof number, "%d ", Take<int8_t>(value));
            break;
        case 2:
            std::snprintf(number, sizeof number, "%d ", Take<int16_t>(value));
            break;
        case 3: {
            // Swapped in a local copy, so the caller's record keeps its byte order. On a
            // little-endian machine the stored bytes 00 05 are printed as 5.
            int16_t swapped = Take<int16_t>(value);
            SwapBytes16(swapped);
            std::snprintf(number, sizeof number, "%d ", swapped);
            break;
        }
        case 4:
            std::snprintf(number, sizeof number, "%d ", Take<int32_t>(value));
            break;
        case 5:
            std::snprintf(number, sizeof number, "$%08X ", Take<uint32_t>(value));
            break;
        case 6:
        case 7: {
            // The value pointer moves by the full width of 2 or 10 bytes, even where the text came
            // out shorter because trailing zeros were dropped; otherwise the next field would be
            // read from the wrong place.
            int32_t width = code == 6 ? 2 : 10;
            result = WriteQuotedText(reinterpret_cast<const char*>(value), width);
            if (result == 0)
                result = WriteByte(' ');
            value += width;
            break;
        }
        default:
            // An unknown code writes nothing and leaves the value pointer where it is.
            break;
        }
        if (result == 0 && number[0])
            result = WriteLine(number, 0, false);
        if (result)
            return result;
    }
    return 0;
}

int MENSORFILE::WriteEntryHeader(int32_t entryNumber) {
    char text[28];
    std::snprintf(text, sizeof text, "^eE(%d) ", entryNumber);
    return WriteLine(text, 0, false);
}

int MENSORFILE::WriteOtherTagHeader(uint16_t oldTag, int16_t newTag, const ScvString& typeName, uint16_t cmper,
                                    int16_t part, int16_t inci, bool mask) {
    // Tested before the first write, so a refused tag leaves the file as it was.
    if (!WritableAsTwoCharacters(oldTag))
        return MensorError::SectionNotWritten;
    static const char format[] = "^oldtag(%c%c) newtag(%d) type(%.*s) cmper(%u) part(%d) inci(%d) (%s) ";
    char high = static_cast<char>(oldTag >> 8), low = static_cast<char>(oldTag & 0xFF);
    // With no buffer and size 0, snprintf just counts. The empty name keeps the type name out of
    // the count, so TypeNameRoom gets the length of everything else.
    int fixed = std::snprintf(nullptr, 0, format, high, low, newTag, 0, "", cmper, part, inci, MaskText(mask));
    char line[kHeaderBuffer];
    std::snprintf(line, sizeof line, format, high, low, newTag, TypeNameRoom(fixed), typeName.GetText(), cmper, part,
                  inci, MaskText(mask));
    return WriteLine(line, 0, false);
}

// The header goes out as two writes, the old tag and then the rest, with each part formatted into
// the same buffer. A failure of the second write leaves the tag part in the file.
int MENSORFILE::WriteDetailTagHeader(uint16_t oldTag, int16_t newTag, const ScvString& typeName, uint16_t cmper1,
                                     uint16_t cmper2, int16_t part, int16_t inci, bool mask) {
    char line[kHeaderBuffer];
    // The top bit selects the numbered form, with the kind in the next three bits and a number in
    // the low twelve. 0x9005 gives #c5 and 0xB00A gives #310, kind 3 with number 10.
    if (oldTag & 0x8000) {
        // Kinds 3-7 have no letter of their own; their digit keeps them apart.
        int kind = (oldTag >> 12) & 7;
        char letter = kind < 3 ? "vcs"[kind] : static_cast<char>('0' + kind);
        std::snprintf(line, sizeof line, "^oldtag(#%c%d) ", letter, oldTag & 0xFFF);
    } else {
        if (!WritableAsTwoCharacters(oldTag))
            return MensorError::SectionNotWritten;
        std::snprintf(line, sizeof line, "^oldtag(%c%c) ", static_cast<char>(oldTag >> 8),
                      static_cast<char>(oldTag & 0xFF));
    }
    if (int result = WriteLine(line, 0, false))
        return result;
    static const char format[] = "newtag(%d) type(%.*s) cmp(%u,%u) part(%d) inci(%d) (%s) ";
    int fixed = std::snprintf(nullptr, 0, format, newTag, 0, "", cmper1, cmper2, part, inci, MaskText(mask));
    std::snprintf(line, sizeof line, format, newTag, TypeNameRoom(fixed), typeName.GetText(), cmper1, cmper2, part,
                  inci, MaskText(mask));
    return WriteLine(line, 0, false);
}

// Counting mode measures the token and puts the file back where it was. A call that neither counts
// nor brings a buffer reads nothing and rewinds the file to its beginning.
int MENSORFILE::ReadToken(char* buffer, int32_t maximum, bool wordMode, bool countOnly, int32_t* count) {
    if (count)
        *count = 0;
    if (!countOnly && !buffer)
        return Seek(0);
    int32_t start = 0;
    if (countOnly)
        if (int result = Tell(start))
            return result;
    // The file read a byte at a time: what a read leaves is where the next token begins.
    struct OneByteAtATime {
        MENSORFILE& file;
        // Answers 0 for a byte, 1 for the end of the file and otherwise the error of the read. The
        // end is asked for after a failed read, which is what tells it apart from a real error.
        int Next(char& c) {
            int result = file.Read(&c, 1);
            return result == 0 ? 0 : file.IsAtEnd() ? 1 : result;
        }
        // Goes back one byte from the current position, so a byte must have been read before.
        int Unget() {
            int32_t position = 0;
            int result = file.Tell(position);
            return result != 0 ? result : file.Seek(position - 1);
        }
    } source{*this};
    TransportTokenScan scan;
    if (int result = ScanTransportToken(source, countOnly ? nullptr : buffer, maximum, wordMode, scan))
        return result;
    if (count)
        *count = scan.counted;
    // Leaves before the end-of-file test below, so counting mode does not report the end of the
    // file; the count is already stored.
    if (countOnly)
        return Seek(start);
    return scan.atEnd ? MensorError::EndOfFile : 0;
}
