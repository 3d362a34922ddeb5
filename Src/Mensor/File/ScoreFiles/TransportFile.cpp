/*
 * Writes the current document as a text file of caret headings and reads such a file back into the
 * emptied document. WriteTransportFile writes header, others, details, entries, texts and lyrics
 * in that order and stops at the first error. ReadTransportFile has a TransportReader walk the
 * headings: a section reader runs until it meets a heading that ends its section and hands it back
 * to Run through the index. The header's data and release versions choose the field layouts of the
 * records after it, so it has to come before them. Records of an older layout are upgraded once
 * the whole file is stored; text encoding, fonts and options are settled last.
 */
#include "Mensor/File/ScoreFiles/TransportFile.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Transport/HeldPartRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/TransportTokens.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Readers' bounds: a word of at most 31 bytes, a value token of at most 64.
constexpr int kWordSize = 31;
// The header's text platform of the other platform's code page.
constexpr int kOtherPlatformText = 1;
constexpr int kTokenSize = 64;
// The seven fields of kEntryHead add up to this: 4 + 4 + 2 + 2 + 4 + 2 + 2 = 20. ReadFields
// refuses a layout that runs past the size it is given, so the two have to change together.
constexpr int kEntryHeadBytes = 20;

// A layout whose first kind is kFieldEnd is a text, and its count is then a number of bytes, not
// of fields. With a count of 0 ReadFields fills whatever size it was handed.
constexpr FIELDLAYOUT kString64 = {64, {kFieldEnd}};
constexpr FIELDLAYOUT kString32 = {32, {kFieldEnd}};
constexpr FIELDLAYOUT kString4 = {4, {kFieldEnd}};
constexpr FIELDLAYOUT kString3 = {3, {kFieldEnd}};
constexpr FIELDLAYOUT kStringToNul = {0, {kFieldEnd}};
constexpr FIELDLAYOUT kFourBytes = {4, {kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT kDate = {3, {kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT kLong = {1, {kFieldLong}};
constexpr FIELDLAYOUT kTwelveBytes = {12,
                                      {kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte,
                                       kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT kEntryHead = {
    7, {kFieldLong, kFieldLong, kFieldWord, kFieldWord, kFieldHexLong, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT kEntryNote = {2, {kFieldWord, kFieldHexLong}};

// Header sections.
enum Heading : int {
    // Values 1 to 7 are the positions in HeadingIndex's word list plus one, so both have to keep
    // the same order.
    kHeadingNone = 0,
    kHeadingOthers = 1,
    kHeadingDetails = 2,
    kHeadingEntries = 3,
    kHeadingText = 4,
    kHeadingLyrics = 5,
    kHeadingHeader = 6,
    kHeadingEnd = 7,
    // A caret word that opens no section. Inside a section it is the heading of one record or
    // header item; between sections Run steps over it.
    kHeadingOther = 8,
};

// The bytes of a layout as a record spans them.
int LayoutBytes(const FIELDLAYOUT& layout) {
    // kString32 gives its count, 32, here. kDate goes through the loop below instead and gives
    // three one-byte widths, 3.
    if (layout.kinds[0] == kFieldEnd)
        return layout.count;
    int n = 0;
    for (int k = 0; k < layout.count && k < 12; ++k)
        n += FieldWidth(layout.kinds[k]);
    return n;
}

// Fields through a layout, as the file context's field writer takes them (count and codes packed).
int WriteLayout(MENSORFILE& file, const FIELDLAYOUT& layout, const void* values) {
    // Two bytes of count, then twelve four-byte kind codes, 50 bytes in all. The whole kinds array
    // is copied, so a FIELDLAYOUT with more kinds needs a larger buffer here.
    unsigned char descriptor[2 + 4 * 12];
    std::memcpy(descriptor, &layout.count, 2);
    std::memcpy(descriptor + 2, layout.kinds, sizeof layout.kinds);
    return file.WriteFields(descriptor, values);
}

// Records with a swap routine of their own have no field layout: the file carries their incidents as six 16-bit
// values, so that every byte comes back.
const FIELDLAYOUT* TransportLayout(const FIELDLAYOUT* layout) {
    static constexpr FIELDLAYOUT kSixWords = {6,
                                              {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
    return layout->kinds[0] == kFieldOwnRoutine ? &kSixWords : layout;
}

// Stops at the first zero byte, so it is for fixed text; stored texts go through file.Write with
// their size.
int WriteText(MENSORFILE& file, const char* text) {
    return file.Write(text, static_cast<int32_t>(std::strlen(text)));
}

// The Others or Details tags in ascending order of their old two-character tags.
std::vector<int16_t> TagsByOldTag(int16_t first, int16_t last, int16_t (*toOld)(int16_t)) {
    std::vector<int16_t> tags;
    for (int t = first; t <= last; ++t)
        tags.push_back(static_cast<int16_t>(t));
    // A stable sort, so tags that share an old tag stay in ascending order of their new one.
    std::stable_sort(tags.begin(), tags.end(), [&](int16_t a, int16_t b) { return toOld(a) < toOld(b); });
    return tags;
}

// From item 3 on, the number tells block and field: (item - 3) / 8 is the block and the remainder
// the field. Item 13 gives 10, so block 1 and field 2, the build version. ReadHeaderSection and
// GetHeaderItemLayout do the same sum and have to change with this one.
int WriteHeaderSection(MENSORFILE& file) {
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    header.Prepare(false, 1);
    const SCOREHEADERFIELDS& f = header.fields;
    for (int item = 1; item <= kTransportHeaderItems; ++item) {
        char head[8];
        std::snprintf(head, sizeof head, "^%02d ", item);
        int status = WriteText(file, head);
        // Stays null for items past kTransportHeaderFieldItems. Those are written as a bare
        // number, and ReadHeaderSection skips them.
        const void* value = nullptr;
        if (item == 1)
            value = f.productText;
        else if (item == 2)
            value = f.flags;
        else if (item <= kTransportHeaderFieldItems) {
            const SCOREVERSIONBLOCK& block = f.blocks[(item - 3) / 8];
            switch ((item - 3) % 8) {
            case 0:
                // kDate takes three bytes from here on, so the year and the members behind it have
                // to stay adjacent. The language code below is the start of twelve bytes in the
                // same way.
                value = &block.year;
                break;
            case 1:
                value = block.text;
                break;
            case 2:
                value = &block.buildVersion;
                break;
            case 3:
                value = block.productCode;
                break;
            case 4:
                value = block.platformCode;
                break;
            case 5:
                value = &block.releaseVersion;
                break;
            case 6:
                value = &block.dataVersion;
                break;
            default:
                value = &block.languageCode;
                break;
            }
        }
        if (status == 0 && value)
            status = WriteLayout(file, *GetHeaderItemLayout(item), value);
        if (status == 0)
            status = file.WriteNewline();
        if (status != 0)
            return status;
    }
    return 0;
}

// One record line per incident, and a mask line after it when the record has a mask.
template <typename LayoutOf, typename Head>
int WriteIncidentLines(MENSORFILE& file, const unsigned char* data, const unsigned char* mask, int length, int size,
                       LayoutOf layoutOf, Head head) {
    // A length of 30 with a size of 12 gives three rounds: two full incidents, then one with 6
    // bytes of data and 6 zeros. A length of 0 writes nothing.
    for (int j = 0; j * size < length; ++j) {
        // Sized for Others and used for Details too, so kDetailInciSize must not be the larger of
        // the two.
        unsigned char incident[kOtherInciSize] = {};
        std::memcpy(incident, data + j * size, static_cast<size_t>(std::min(size, length - j * size)));
        int status = head(j, false);
        if (status == 0)
            status = WriteLayout(file, *layoutOf(j), incident);
        if (status == 0)
            status = file.WriteNewline();
        if (status == 0 && mask) {
            // The mask overwrites exactly the bytes the data took, so a short last incident keeps
            // its zero tail. The mask goes through the layout of its data, and its line must come
            // directly after the data line, because the reader accepts it nowhere else.
            std::memcpy(incident, mask + j * size, static_cast<size_t>(std::min(size, length - j * size)));
            status = head(j, true);
            if (status == 0)
                status = WriteLayout(file, *layoutOf(j), incident);
            if (status == 0)
                status = file.WriteNewline();
        }
        if (status != 0)
            return status;
    }
    return 0;
}

int WriteOthersSection(MENSORFILE& file) {
    // The document yields its blocks in its own order while the file wants them by old tag, so
    // they are gathered per tag first. Within one tag the order found is kept. The tag itself is
    // the index, hence the extra element.
    std::vector<std::vector<OtherRec>> byTag(kLastOtherTag + 1);
    OtherRec block;
    block.key.tag = kNoTag;
    while (NextOtherBlockAllTags(block))
        if (IsOtherTagSaved(block.key.tag) && block.Length() > 0 && block.key.tag <= kLastOtherTag)
            byTag[static_cast<size_t>(block.key.tag)].push_back(block);
    for (int16_t tag : TagsByOldTag(kFirstOtherTag, kLastOtherTag, NewOtherTagToOld)) {
        if (byTag[static_cast<size_t>(tag)].empty())
            continue;
        ScvString type = GetOtherTagStoreName(tag);
        uint16_t old = static_cast<uint16_t>(NewOtherTagToOld(tag));
        for (const OtherRec& r : byTag[static_cast<size_t>(tag)]) {
            // The key holds the cmper signed; the file shows it unsigned, so -2 is written as
            // 65534.
            uint16_t cmper = static_cast<uint16_t>(r.key.cmper);
            int status = WriteIncidentLines(
                file, r.Values(), r.Masks(), r.Length(), kOtherInciSize,
                [&](int j) {
                    // Asked for anew for each incident, since the layout depends on the cmper and
                    // the incident number as well as the tag. The current versions are used here;
                    // the reader picks its layouts by the versions it finds in the header section.
                    return TransportLayout(GetOtherFieldLayout(tag, cmper, static_cast<int16_t>(j),
                                                               static_cast<int32_t>(kCurrentLayoutVersion),
                                                               kProgramReleaseVersion));
                },
                [&](int j, bool mask) {
                    return file.WriteOtherTagHeader(old, tag, type, cmper, r.key.part, static_cast<int16_t>(j), mask);
                });
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// The same scheme as for the Others, with two cmpers as the key. kDetailTagBase is taken off the
// tag to index the lists. Scratch tags are not written, and records without data have no incident
// to write.
int WriteDetailsSection(MENSORFILE& file) {
    std::vector<std::vector<DetailRec>> byTag(kDetailTagCount + 1);
    DetailRec record;
    record.key.tag = kNoTag;
    while (eDocList::NextDetailRecord(record))
        if (!IsScratchDetailTag(record.key.tag) && record.Length() > 0)
            byTag[static_cast<size_t>(record.key.tag - kDetailTagBase)].push_back(record);
    for (int16_t tag : TagsByOldTag(kFirstDetailTag, kLastDetailTag, NewDetailTagToOld)) {
        auto& records = byTag[static_cast<size_t>(tag - kDetailTagBase)];
        if (records.empty())
            continue;
        ScvString type = GetDetailTagManagerName(tag);
        uint16_t old = static_cast<uint16_t>(NewDetailTagToOld(tag));
        for (const DetailRec& r : records) {
            int status = WriteIncidentLines(
                file, r.Values(), r.Masks(), r.Length(), kDetailInciSize,
                [&](int j) {
                    return GetDetailFieldLayout(tag, static_cast<int16_t>(j),
                                                static_cast<int32_t>(kCurrentLayoutVersion), kProgramReleaseVersion);
                },
                [&](int j, bool mask) {
                    return file.WriteDetailTagHeader(old, tag, type, static_cast<uint16_t>(r.key.cmper1),
                                                     static_cast<uint16_t>(r.key.cmper2), r.key.part,
                                                     static_cast<int16_t>(j), mask);
                });
            if (status != 0)
                return status;
        }
    }
    return 0;
}

int WriteEntriesSection(MENSORFILE& file) {
    // Number 0 both starts the walk and ends it, so no entry can have it; the reader refuses an
    // entry with that number.
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
        ENTRYREC r;
        if (!LoadEntry(n, r))
            continue;
        // The entry is written from the bytes of the struct: its number goes into the heading, and
        // the 20 bytes behind it go through kEntryHead. The order and packing of ENTRYREC's
        // leading members are therefore part of the file format.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
        int status = file.WriteEntryHeader(n);
        if (status == 0)
            status = WriteLayout(file, kEntryHead, bytes + sizeof r.number);
        if (status == 0)
            status = file.WriteNewline();
        for (int k = 0; status == 0 && k < r.count && k < kMaxEntryNotes; ++k) {
            status = WriteText(file, "    ");
            if (status == 0)
                status = WriteLayout(file, kEntryNote, &r.notes[k]);
            if (status == 0)
                status = file.WriteNewline();
        }
        if (status != 0)
            return status;
    }
    return 0;
}

int WriteTextLines(MENSORFILE& file, int16_t tag) {
    // As with entries, 0 is the start and the end of the walk.
    for (uint16_t n = GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true); n != 0;
         n = GetAdjacentTextNumber(static_cast<uint16_t>(tag), n, true)) {
        // File information and bookmarks are written as stored; the other texts as caret text styled from their
        // tag's default font.
        // An empty text is written empty; a text that cannot be encoded is left out.
        const char* stored = GetTextBytes(static_cast<uint16_t>(tag), n);
        std::string text = stored ? stored : "";
        if (tag != TextTag::FileInfo && tag != TextTag::Bookmark && !text.empty()) {
            ScvUString wide;
            if (!GetEncodedText(static_cast<uint16_t>(tag), n, wide))
                continue;
            text = ScvStringUTF8(wide).GetText();
        }
        // The size is passed along, so a zero byte inside the text does not cut the line short.
        std::string line = FormatTextPiece(tag, n, text) + "\r\n";
        if (int status = file.Write(line.data(), static_cast<int32_t>(line.size())))
            return status;
    }
    // Written even when the tag has no texts, so a blank line closes each tag's group.
    return file.WriteNewline();
}

// Reading.

// The file read through a buffer, a byte at a time, as the token rules take it.
class BufferedInput {
public:
    explicit BufferedInput(MENSORFILE& file) : file(file), bytes(std::make_unique<char[]>(kInputBuffer)) {}

    int Rewind() {
        // What is buffered belongs to the old file position, so it is dropped along with the seek.
        size = at = 0;
        return file.Seek(0);
    }
    // 0 with a byte, 1 at the end of the file, or a read error.
    int Next(char& c) {
        if (at == size)
            if (int status = Fill())
                return status;
        c = bytes[static_cast<size_t>(at++)];
        return 0;
    }
    // Hands back the byte just read (it is still in the buffer).
    int Unget() {
        // Allowed only directly after a Next that returned 0. The position is then at least 1, and
        // the buffer is not refilled before the following Next.
        --at;
        return 0;
    }
    int Peek(char& c) {
        int status = Next(c);
        if (status == 0)
            --at;
        return status;
    }

private:
    static constexpr int32_t kInputBuffer = 1 << 16;

    int Fill() {
        at = size = 0;
        int32_t got = 0;
        int status = file.Read(bytes.get(), kInputBuffer, &got);
        size = got;
        // Bytes that arrive together with an end or error status are handed out first; the status
        // counts only for a read that brings no bytes.
        if (got > 0)
            return 0;
        // The end is 1 and not an error code, which lets the text reader tell it from a failure by
        // testing for a negative status.
        return status == 0 || status == MensorError::EndOfFile ? 1 : status;
    }

    MENSORFILE& file;
    std::unique_ptr<char[]> bytes;
    int32_t size = 0, at = 0;
};

class TransportReader {
public:
    explicit TransportReader(MENSORFILE& file) : file(file), input(file) {}

    int Run();
    // A file of an older layout is brought up to the current one before anything else looks at its records.
    int Upgrade(HWND owner, bool showStatus, bool wait);

private:
    // The next heading word; kHeadingNone at the end of the file.
    int NextHeading(int& index);
    static int HeadingIndex(const char* word);
    int ReadWord();
    // The token, and the bytes it holds where a zero byte among them is one of its bytes.
    int ReadValueToken(char* token, int size, int* length = nullptr);
    int ReadFields(const FIELDLAYOUT& layout, void* destination, int size);
    HeldPartRecords held;
    int ReadHeaderSection(int& index);
    int ReadRecordSection(bool details, int& index);
    int ReadEntriesSection(int& index);
    int ReadTextSection(int& index);
    int TakeTextCommand(const char* heading, std::string& block);
    int FlushRecord();

    MENSORFILE& file;
    BufferedInput input;
    // The last word read. The section readers take tags, item numbers and entry numbers out of it
    // after NextHeading, and value tokens go into buffers of their own, so it holds until the next
    // ReadWord.
    char word[kWordSize + 1] = {};
    // Set when a token scan reaches the end of the file and not cleared again. The token that
    // ended there still counts.
    bool atEnd = false;
    SCOREFILEHEADER header;
    // These two stand when records come before a header section or without one: the records are
    // then read in the current layout and Upgrade has nothing to do.
    uint32_t version = kCurrentLayoutVersion;
    uint32_t release = kProgramReleaseVersion;

    // The record being gathered from incident lines of the writer's form.
    bool pendingDetails = false;
    // Which of the two keys applies is told by pendingDetails. They keep their values after a
    // flush; it is the empty data that says no record is pending.
    eOtherKey otherKey;
    eDetailKey detailKey;
    // Whole incidents, one after the other. The mask is never longer than the data and may lag
    // behind it; FlushRecord brings it to the same length with zeros.
    std::vector<unsigned char> data, mask;
    bool hasMask = false;
};

int TransportReader::ReadWord() {
    TransportTokenScan scan;
    if (int status = ScanTransportToken(input, word, kWordSize, true, scan))
        return status;
    // A word longer than 31 bytes is cut to its first 31 and not refused, since it may be any text
    // passed over on the way to a heading.
    word[std::min<int32_t>(scan.counted, kWordSize)] = 0;
    if (scan.atEnd) {
        atEnd = true;
        // A last word with nothing after it is still delivered; the end is reported by the call
        // that finds no more bytes.
        return scan.counted > 0 ? 0 : MensorError::EndOfFile;
    }
    return 0;
}

// The token buffer needs size + 1 bytes for the closing zero. Unlike a word, a value must be
// complete, so one over the bound is an error.
int TransportReader::ReadValueToken(char* token, int size, int* length) {
    TransportTokenScan scan;
    if (int status = ScanTransportToken(input, token, size, false, scan))
        return status;
    if (scan.counted > size) // longer than the reader's bound
        return MensorError::Damaged;
    token[std::min(scan.counted, size)] = 0;
    if (length)
        *length = std::min(scan.counted, size);
    atEnd = atEnd || scan.atEnd;
    return 0;
}

int TransportReader::ReadFields(const FIELDLAYOUT& layout, void* destination, int size) {
    auto* out = static_cast<unsigned char*>(destination);
    char token[kTokenSize + 1];
    if (layout.kinds[0] == kFieldEnd) {
        int n = layout.count ? std::min<int>(layout.count, size) : size;
        // Every byte of the text, the escaped zero bytes among them.
        int length = 0;
        if (int status = ReadValueToken(token, kTokenSize, &length))
            return status;
        // With kString4 a token of "AB" gives A, B and two zeros, while a token of six bytes keeps
        // its first four.
        std::memset(out, 0, static_cast<size_t>(n));
        std::memcpy(out, token, static_cast<size_t>(std::min(length, n)));
        return 0;
    }
    // Cleared first, so bytes that the layout does not reach come out as zero.
    std::memset(out, 0, static_cast<size_t>(size));
    int at = 0;
    for (int k = 0; k < layout.count && k < 12; ++k) {
        int32_t code = layout.kinds[k];
        int width = FieldWidth(code);
        int length = 0;
        if (int status = ReadValueToken(token, kTokenSize, &length))
            return status;
        // A kind without width stores nothing, but its token has been read by now, which keeps the
        // following fields in step with their tokens.
        if (width == 0)
            continue;
        // Checked before anything is written for this field, so a layout wider than its
        // destination cannot write past it.
        if (at + width > size)
            return MensorError::Damaged;
        // These two kinds are taken as the token's own bytes. They cannot go through the number
        // parser, which works on a 32-bit value and so has no more than four bytes to give.
        if (code == kFieldTwoBytes || code == kFieldTenBytes) {
            std::memcpy(out + at, token, static_cast<size_t>(std::min(length, width)));
        } else {
            ParseTransportNumber(token, width, out + at);
            // The parser leaves the low byte first: $1234 becomes 34 12 and is turned into 12 34
            // here.
            if (code == kFieldWordHighFirst)
                std::swap(out[at], out[at + 1]);
        }
        at += width;
    }
    return 0;
}

// Compares beginnings without regard to case, so "^TEXT" and any longer word that starts with
// "^text" both give 4. A new heading must not start with an existing one unless it stands before
// it in the list.
int TransportReader::HeadingIndex(const char* w) {
    static const char* const kHeadings[] = {"^others", "^details", "^entries", "^text", "^lyrics", "^header", "^end"};
    for (int i = 0; i < 7; ++i)
        if (StartsWithNoCaseAscii(w, kHeadings[i]))
            return i + 1;
    return kHeadingOther;
}

// Passes over words without a caret, which is how leftover values of skipped items and unknown
// sections disappear. A heading that is the very last word of the file is still returned; the call
// after it then gives kHeadingNone.
int TransportReader::NextHeading(int& index) {
    for (;;) {
        int status = ReadWord();
        if (status == MensorError::EndOfFile) {
            index = kHeadingNone;
            return 0;
        }
        if (status != 0)
            return status;
        if (word[0] == '^') {
            index = HeadingIndex(word);
            return 0;
        }
        if (atEnd) {
            index = kHeadingNone;
            return 0;
        }
    }
}

int TransportReader::ReadHeaderSection(int& index) {
    SCOREHEADERFIELDS& f = header.fields;
    for (;;) {
        if (int status = NextHeading(index))
            return status;
        if (index != kHeadingOther)
            break;
        // The digits follow the caret: "^13" gives 13. A word without digits there gives 0 and is
        // skipped by the range check below.
        int item = std::atoi(word + 1);
        unsigned char buffer[kTokenSize + 4] = {};
        if (item < 1 || item > kTransportHeaderFieldItems)
            continue;
        const FIELDLAYOUT* layout = GetHeaderItemLayout(item);
        // The byte count of the layout is also the number of bytes copied in the block cases
        // below, so a changed layout needs its copy changed too.
        int bytes = LayoutBytes(*layout);
        if (int status = ReadFields(*layout, buffer, bytes))
            return status;
        if (item == 1) {
            std::memcpy(f.productText, buffer, sizeof f.productText - 1);
        } else if (item == 2) {
            std::memcpy(f.flags, buffer, sizeof f.flags);
        } else {
            SCOREVERSIONBLOCK& block = f.blocks[(item - 3) / 8];
            switch ((item - 3) % 8) {
            case 0:
                // Three bytes starting at the year, matching kDate; the twelve bytes from the
                // language code on work alike.
                std::memcpy(&block.year, buffer, 3);
                break;
            case 1:
                std::memcpy(block.text, buffer, 3);
                break;
            case 2:
                std::memcpy(&block.buildVersion, buffer, 4);
                break;
            case 3:
                std::memcpy(block.productCode, buffer, 4);
                break;
            case 4:
                std::memcpy(block.platformCode, buffer, 4);
                break;
            case 5:
                std::memcpy(&block.releaseVersion, buffer, 4);
                break;
            case 6:
                std::memcpy(&block.dataVersion, buffer, 4);
                break;
            default:
                std::memcpy(&block.languageCode, buffer, 12);
                break;
            }
        }
    }
    // From here on the record sections choose their layouts by these two. An item the header lacks
    // leaves what Run put there: the current data version, and 0 for the release.
    version = f.blocks[kSavedBlock].dataVersion;
    release = f.blocks[kSavedBlock].releaseVersion;
    file.product = static_cast<int16_t>(header.GetProductCode(kSavedBlock));
    file.platform = static_cast<int16_t>(header.GetPlatform(kSavedBlock));
    file.fileVersion = release;
    // Refused before the header is stored, so the document keeps the initial header from Run.
    if (version > kCurrentLayoutVersion)
        return MensorError::NewerVersion;
    header.StoreInDocument();
    return 0;
}

int TransportReader::FlushRecord() {
    // Called at every possible end of a record, so having nothing gathered is a normal case.
    if (data.empty())
        return 0;
    // Incidents after the last mask line have an empty mask.
    if (hasMask)
        mask.resize(data.size());
    int stored;
    if (pendingDetails) {
        DetailRec record;
        record.key = detailKey;
        record.key.inci = 0;
        if (!record.SetData(data.data(), hasMask ? mask.data() : nullptr, static_cast<int32_t>(data.size())))
            return MensorError::RecordRefused;
        // The records go through held because a part's definition may come later in the file than
        // the part's records; Run finishes with the ones still held.
        stored = held.Store(record, static_cast<int32_t>(version)) == 1 ? 0 : MensorError::RecordRefused;
    } else {
        OtherRec block;
        block.key = otherKey;
        block.key.inci = 0;
        int32_t length = static_cast<int32_t>(data.size());
        bool measures = IsMeasureSpecTag(otherKey.tag);
        // The measure list's records are not whole incidents: the last line was padded.
        if (measures)
            length = std::min<int32_t>(length, otherKey.part == 0 ? kMeasureSpecSize : kMeasSpecPartSize);
        if (!block.SetBlock(data.data(), hasMask ? mask.data() : nullptr, length))
            return MensorError::RecordRefused;
        int result = held.Store(block, static_cast<int32_t>(version));
        // For the measure list a result of 0 counts as stored; for other tags it is a refusal.
        stored = result > 0 || (measures && result == 0) ? 0 : MensorError::RecordRefused;
    }
    // Emptied whatever the result was, because data that is left behind would count as a pending
    // record.
    data.clear();
    mask.clear();
    hasMask = false;
    return stored;
}

// The number after "name(" in a token, or false.
bool KeyNumber(const char* token, const char* name, long& value) {
    // The parenthesis must follow the name at once. "cmper(12)" gives 12 for "cmper", while
    // "cmp(3,4)" does not match it, and that is why the pair can be tested separately.
    size_t n = std::strlen(name);
    if (std::strncmp(token, name, n) != 0 || token[n] != '(')
        return false;
    value = std::strtol(token + n + 1, nullptr, 10);
    return true;
}

int TransportReader::ReadRecordSection(bool details, int& index) {
    const int size = details ? kDetailInciSize : kOtherInciSize;
    // State of the compact form alone, which does not write incident numbers. Starting at -1 makes
    // the first incident number 0.
    int16_t lastTag = 0, lastInci = -1;
    uint16_t lastCmper1 = 0, lastCmper2 = 0;
    for (;;) {
        if (int status = NextHeading(index))
            return status;
        if (index != kHeadingOther)
            break;
        unsigned char incident[kOtherInciSize] = {};
        if (std::strncmp(word, "^oldtag(", 8) == 0) {
            // The writer's form: the keys as named tokens up to "(data)" or "(mask)", then the fields.
            long tag = 0, cmper = 0, cmper1 = 0, cmper2 = 0, part = 0, inci = 0;
            bool isMask = false, ended = false;
            char token[kTokenSize + 1];
            while (!ended) {
                if (int status = ReadValueToken(token, kTokenSize))
                    return status;
                // The file ended before "(data)" or "(mask)". Empty tokens match no name, so
                // without this the loop would not end.
                if (atEnd && !token[0])
                    return MensorError::Damaged;
                long value;
                // The names may come in any order and unknown ones are passed over, the old tag's
                // among them: the new tag decides. A key that is missing stays 0.
                if (KeyNumber(token, "newtag", value))
                    tag = value;
                else if (KeyNumber(token, "cmper", value))
                    cmper = value;
                else if (KeyNumber(token, "part", value))
                    part = value;
                else if (KeyNumber(token, "inci", value))
                    inci = value;
                else if (std::strncmp(token, "cmp(", 4) == 0) {
                    char* end = nullptr;
                    cmper1 = std::strtol(token + 4, &end, 10);
                    cmper2 = end && *end == ',' ? std::strtol(end + 1, nullptr, 10) : 0;
                } else if (std::strcmp(token, "(data)") == 0 || std::strcmp(token, "(mask)") == 0) {
                    isMask = token[1] == 'm';
                    ended = true;
                }
            }
            // Tested while the numbers are still long; the casts to 16 bits below would fold a
            // number that is too large into the valid range.
            bool valid = details ? tag >= kFirstDetailTag && tag <= kLastDetailTag
                                 : tag >= kFirstOtherTag && tag <= kLastOtherTag;
            if (!valid || part < 0 || part > 0x7FFF || inci < 0 || inci >= 0x7FFF)
                return MensorError::RecordRefused;
            // The layout is the one of the file's version, not the current one. The records are
            // stored in that form and converted by Upgrade.
            const FIELDLAYOUT* layout =
                details ? GetDetailFieldLayout(static_cast<int16_t>(tag), static_cast<int16_t>(inci),
                                               static_cast<int32_t>(version), static_cast<int32_t>(release))
                        : GetOtherFieldLayout(static_cast<int16_t>(tag), static_cast<uint16_t>(cmper),
                                              static_cast<int16_t>(inci), static_cast<int32_t>(version),
                                              static_cast<int32_t>(release));
            if (int status = ReadFields(*TransportLayout(layout), incident, size))
                return status;
            // Keys hold 16-bit signed values, so the number read is cast the same way before
            // comparing: a cmper of 65534 has to match a stored -2.
            bool sameRecord = details ? pendingDetails && detailKey.tag == tag &&
                                            detailKey.cmper1 == static_cast<int16_t>(cmper1) &&
                                            detailKey.cmper2 == static_cast<int16_t>(cmper2) && detailKey.part == part
                                      : !pendingDetails && otherKey.tag == tag &&
                                            otherKey.cmper == static_cast<int16_t>(cmper) && otherKey.part == part;
            // A data line continues the record only with the same key and the next incident
            // number: after incidents 0 and 1 that is 2. A line with the same key and number 0
            // starts a second record.
            if (!isMask && !(sameRecord && inci == static_cast<long>(data.size() / static_cast<size_t>(size)))) {
                if (int status = FlushRecord())
                    return status;
                // A record must begin with its incident 0. A gap, such as incident 3 after 1, ends
                // up here too, once the record before it has been flushed.
                if (inci != 0)
                    return MensorError::RecordRefused;
                pendingDetails = details;
                if (details)
                    detailKey = eDetailKey(static_cast<int16_t>(tag), static_cast<uint16_t>(cmper1),
                                           static_cast<uint16_t>(cmper2), static_cast<int16_t>(part), 0);
                else
                    otherKey = eOtherKey(static_cast<int16_t>(tag), static_cast<uint16_t>(cmper),
                                         static_cast<int16_t>(part), 0);
            }
            if (isMask) {
                // A mask line must belong to the data line just read: with three incidents
                // gathered only number 2 is accepted.
                if (!sameRecord || static_cast<size_t>(inci + 1) * size != data.size())
                    return MensorError::RecordRefused;
                hasMask = true;
                // Filled with zeros up to this incident first. If a mask first appears at incident
                // 2, incidents 0 and 1 get empty masks; a second mask line for one incident
                // replaces the first.
                mask.resize(data.size() - static_cast<size_t>(size));
                mask.insert(mask.end(), incident, incident + size);
            } else {
                data.insert(data.end(), incident, incident + size);
                // Brings the mask up to the incidents before this one; this incident's own mask
                // may still follow.
                if (hasMask)
                    mask.resize(data.size() - static_cast<size_t>(size));
            }
            continue;
        }
        // The compact form: the old tag and the cmper(s) in the heading word, appended to the current part.
        if (int status = FlushRecord())
            return status;
        // The two characters after the caret form the old tag, the first as the high byte:
        // "^AB(12,3)" gives 0x4142.
        int16_t old = static_cast<int16_t>((static_cast<uint8_t>(word[1]) << 8) | static_cast<uint8_t>(word[2]));
        int16_t tag = details ? OldToNewDetailTag(old) : OldToNewOtherTag(old);
        // Continuing "^AB(12,3)": the first cmper is 12, and for Details the second is 3. Without
        // a parenthesis or a comma the missing cmper is 0.
        const char* open = std::strchr(word + 3, '(');
        char* end = nullptr;
        uint16_t c1 = open ? static_cast<uint16_t>(std::strtol(open + 1, &end, 10)) : 0;
        uint16_t c2 = details && end && *end == ',' ? static_cast<uint16_t>(std::strtol(end + 1, nullptr, 10)) : 0;
        // Consecutive headings with the same tag and cmpers count up, any change starts at 0
        // again. The number serves to pick the layout; the append call below is not given it.
        int16_t inci = tag == lastTag && c1 == lastCmper1 && c2 == lastCmper2 ? static_cast<int16_t>(lastInci + 1) : 0;
        lastTag = tag, lastCmper1 = c1, lastCmper2 = c2, lastInci = inci;
        const FIELDLAYOUT* layout =
            details ? GetDetailFieldLayout(tag, inci, static_cast<int32_t>(version), static_cast<int32_t>(release))
                    : GetOtherFieldLayout(tag, c1, inci, static_cast<int32_t>(version), static_cast<int32_t>(release));
        if (int status = ReadFields(*TransportLayout(layout), incident, size))
            return status;
        // Dropped only now, because its fields had to be read to get past them.
        if (details ? IsScratchDetailTag(tag) : false)
            continue;
        // Stored at once and not gathered, so a pending record of the writer's form had to be
        // flushed first to keep the file's order.
        int result = details ? AppendDetailInci(tag, c1, c2, incident) : AppendOtherInci(tag, c1, incident);
        if (tag == kNoTag || result < 0)
            return MensorError::RecordRefused;
    }
    return FlushRecord();
}

int TransportReader::ReadEntriesSection(int& index) {
    for (;;) {
        if (int status = NextHeading(index))
            return status;
        if (index != kHeadingOther)
            return 0;
        // The number is the first run of digits after the first three characters, so "^xx(120)"
        // gives 120. The limit by length keeps a word shorter than three characters from being
        // read past its end.
        const char* digits = word + std::min<size_t>(3, std::strlen(word));
        while (*digits && (*digits < '0' || *digits > '9'))
            ++digits;
        if (!*digits)
            return MensorError::Damaged;
        ENTRYREC r{};
        r.number = std::atoi(digits);
        auto* bytes = reinterpret_cast<unsigned char*>(&r);
        if (int status = ReadFields(kEntryHead, bytes + sizeof r.number, kEntryHeadBytes))
            return status;
        // The count is checked before the loop because it decides how many elements of the notes
        // array are written.
        if (r.count < 0 || r.count > kMaxEntryNotes || r.number <= 0)
            return MensorError::RecordRefused;
        for (int k = 0; k < r.count; ++k)
            if (int status = ReadFields(kEntryNote, &r.notes[k], sizeof(ENTRYNOTE)))
                return status;
        ScvEntry entry(r);
        if (!StoreEntryRawChecked(r.number, entry))
            return MensorError::RecordRefused;
    }
}

// The texts as bytes: a text written with its length is taken as it stands, whatever it holds; the words of the
// texts of earlier releases are gathered as they come, and "^text", "^lyrics" and "^end" are dropped. The heading
// of the next section ends the texts.
int TransportReader::ReadTextSection(int& index) {
    std::string block;
    index = kHeadingNone;
    for (;;) {
        // Tested on each round, so a text taken whole by TakeTextCommand is counted before the
        // next byte is read.
        if (block.size() > static_cast<size_t>(kMaxTextSectionBytes))
            return MensorError::Damaged;
        char c = 0;
        int status = input.Next(c);
        if (status == 1)
            break;
        if (status != 0)
            return status;
        if (c != '^') {
            block += c;
            continue;
        }
        char next = 0;
        // A 1 here means the caret is the last byte of the file. That is no error: it goes through
        // as a command without letters.
        if ((status = input.Peek(next)) < 0)
            return status;
        if (status == 0 && next == '^') { // a literal caret
            input.Next(next);
            // Both carets are kept, since the block is still caret text when ImportTexts takes it
            // apart.
            block += "^^";
            continue;
        }
        // The command's letters decide what it is.
        std::string caret = "^";
        // Letters are peeked at before being taken, so the byte after the command stays in the
        // input for TakeTextCommand or the next round.
        while (caret.size() < kWordSize && (status = input.Peek(next)) == 0 &&
               ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
            input.Next(next);
            caret += next;
        }
        if (status < 0)
            return status;
        const int heading = HeadingIndex(caret.c_str());
        if (heading == kHeadingOthers || heading == kHeadingDetails || heading == kHeadingEntries ||
            heading == kHeadingHeader) {
            // The heading is consumed by now. The index hands it to Run, which goes straight into
            // that section.
            index = heading;
            break;
        }
        if (heading == kHeadingText || heading == kHeadingLyrics || heading == kHeadingEnd) {
            // The blanks after a dropped heading go with it; they would otherwise be added to the
            // block as text.
            while ((status = input.Peek(next)) == 0 && IsTransportBlank(next))
                input.Next(next);
            if (status < 0)
                return status;
            continue;
        }
        if ((status = TakeTextCommand(caret.c_str(), block)))
            return status;
    }
    // The whole block is imported at once, after the last text has been read. The version goes
    // along because it may be one of an older layout.
    bool damaged = false;
    if (eDocRec* doc = eDocList::GetCurrentDocRec(true))
        doc->texts.ImportTexts(block.c_str(), block.size(), nullptr, version, &damaged);
    return damaged ? MensorError::Damaged : 0;
}

// After a caret command's letters: a text heading with its number and length takes that many bytes as they stand;
// anything else goes on as the bytes of the block.
int TransportReader::TakeTextCommand(const char* caret, std::string& block) {
    // Kept in the block in every case, because ImportTexts needs the heading to know what follows
    // it.
    block += caret;
    bool textHeading = false;
    // An exact comparison, unlike HeadingIndex: letters beyond the heading make it ordinary text.
    for (int16_t tag : kTextSectionOrder)
        textHeading = textHeading || std::strcmp(caret, GetTextHeading(tag)) == 0;
    char c = 0;
    int status = input.Peek(c);
    if (!textHeading || status != 0 || c != '(')
        return status < 0 ? status : 0;
    // "(number,length)": short, and no text byte comes before its ')'.
    std::string numbers;
    while ((status = input.Next(c)) == 0 && numbers.size() < kWordSize) {
        numbers += c;
        if (c == ')' || c == '^' || IsTransportBlank(c))
            break;
    }
    if (status < 0)
        return status;
    block += numbers;
    size_t comma = numbers.find(',');
    // At least the '(' seen by the peek above is in the string, so back() is valid. Without a
    // comma this is not the form with a length, and the following bytes go on being read as caret
    // text.
    if (numbers.back() != ')' || comma == std::string::npos)
        return 0;
    char* end = nullptr;
    // For "(3,120)" parsing starts behind the comma, gives 120 and has to stop at the final ')'.
    // "(3,12x)" stops early and is an error, and "-1" wraps to a huge number that the limit
    // catches.
    const unsigned long long length = std::strtoull(numbers.c_str() + comma + 1, &end, 10);
    if (end != numbers.c_str() + numbers.size() - 1 || length > static_cast<unsigned long long>(kMaxTextSectionBytes))
        return MensorError::Damaged;
    // Copied without looking at them, so a caret or even "^others" inside a counted text starts
    // nothing. A file that ends before the count is reached is damaged.
    for (unsigned long long i = 0; i < length; ++i) {
        if ((status = input.Next(c)) != 0)
            return status == 1 ? MensorError::Damaged : status;
        block += c;
    }
    return 0;
}

int TransportReader::Run() {
    if (int status = input.Rewind())
        return status;
    // From this point the old content is gone. When reading fails later, the document holds only
    // what had been stored up to then.
    ClearDocumentDatabase();
    header.Prepare(false, 1);
    std::memset(header.fields.blocks, 0, 2 * sizeof(SCOREVERSIONBLOCK));
    // A file that does not state its data version is taken as current. Left at the 0 of the line
    // above, it would be sent through Upgrade.
    header.fields.blocks[kSavedBlock].dataVersion = kCurrentLayoutVersion;
    header.StoreInDocument();
    int index = 0;
    if (int status = NextHeading(index))
        return status;
    // The section readers leave the next heading in the index, so NextHeading is called here only
    // for headings without a reader, such as "^end". A section that appears twice is simply read
    // again.
    while (index != kHeadingNone) {
        int status = 0;
        switch (index) {
        case kHeadingOthers:
            status = ReadRecordSection(false, index);
            break;
        case kHeadingDetails:
            status = ReadRecordSection(true, index);
            break;
        case kHeadingEntries:
            status = ReadEntriesSection(index);
            break;
        case kHeadingHeader:
            status = ReadHeaderSection(index);
            break;
        case kHeadingText:
        case kHeadingLyrics:
            status = ReadTextSection(index);
            break;
        default:
            status = NextHeading(index);
            break;
        }
        if (status != 0)
            return status;
    }
    // The records of parts whose definitions came later in the file.
    return held.Finish();
}

int TransportReader::Upgrade(HWND owner, bool showStatus, bool wait) {
    // Needs a finished Run: the version comes from the header section, and the records have to be
    // in the document to be converted.
    if (version >= kCurrentLayoutVersion)
        return 0;
    const int platform = header.GetPlatform(kSavedBlock);
    const std::string savedBy = SavedByText(platform, header.GetProductCode(kSavedBlock), release);
    if (const int status = UpgradeDocument(owner, file, &header, static_cast<int16_t>(platform), 0, savedBy.c_str(),
                                           true, showStatus, wait))
        return status;
    header.StoreInDocument();
    return 0;
}

} // namespace

const FIELDLAYOUT* GetHeaderItemLayout(int item) {
    if (item < 1 || item > kTransportHeaderItems)
        return &kLong;
    switch (item) {
    // Items 27 to 30 must be sorted out before the remainder below, which would take 27 for a
    // date: (27 - 3) % 8 is 0. Items 1 and 2 must be too, as they would give a negative remainder.
    case 1:
    case 27:
    case 29:
        return &kString64;
    case 2:
        return &kFourBytes;
    case 28:
        return &kString32;
    case 30:
        return &kStringToNul;
    default:
        break;
    }
    switch ((item - 3) % 8) {
    case 0:
        return &kDate;
    case 1:
        return &kString3;
    case 3:
    case 4:
        return &kString4;
    case 7:
        return &kTwelveBytes;
    default:
        return &kLong;
    }
}

const char* ParseTransportNumber(const char* text, int width, void* destination) {
    // The signs may come in either order and more than once. "$1F" is 31; "-$1F" is its negative,
    // stored as 0xFFFFFFE1. Letters count as digits only after a '$'. Text without digits gives 0.
    bool hex = false, negative = false;
    for (; *text == '$' || *text == '-'; ++text)
        (*text == '$' ? hex : negative) = true;
    uint32_t value = 0;
    for (;; ++text) {
        char c = *text;
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0)
            break;
        value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(digit); // keeps the low bits, as stored
    }
    // Unsigned subtraction gives the two's complement pattern, so "-2" and "$FFFE" leave the same
    // two bytes, FE FF, at width 2. The width may be at most 4, the size of the value.
    if (negative)
        value = 0u - value;
    std::memcpy(destination, &value, static_cast<size_t>(width)); // the low bytes of a little-endian value
    return text;
}

// Once a status is not 0 the remaining steps are skipped, and the first error is what the caller
// gets.
int WriteTransportFile(MENSORFILE& file) {
    auto line = [&](const char* text) { return WriteText(file, text); };
    int status = line(kTransportFileText);
    if (status == 0)
        status = line("\r\n\r\n^header\r\n");
    if (status == 0)
        status = WriteHeaderSection(file);
    if (status == 0)
        status = line("\r\n\r\n^others\r\n");
    if (status == 0)
        status = WriteOthersSection(file);
    if (status == 0)
        status = line("\r\n\r\n^details\r\n\r\n");
    if (status == 0)
        status = WriteDetailsSection(file);
    if (status == 0)
        status = line("\r\n\r\n^entries\r\n\r\n");
    if (status == 0)
        status = WriteEntriesSection(file);
    if (status == 0)
        status = line("\r\n\r\n^text\r\n\r\n");
    // The heading was written once above; the texts of the six tags follow it, told apart by the
    // heading in each line.
    for (int16_t tag : {TextTag::Block, TextTag::SmartShape, TextTag::Expression, TextTag::FileInfo, TextTag::Bookmark,
                        TextTag::Repeat})
        if (status == 0)
            status = WriteTextLines(file, tag);
    if (status == 0)
        status = line("^lyrics\r\n\r\n");
    // Lyrics have a section heading of their own, but the reader handles it like "^text":
    // whichever comes first opens ReadTextSection, and the other is dropped inside it.
    for (int16_t tag : {TextTag::Verse, TextTag::Chorus, TextTag::Section})
        if (status == 0)
            status = WriteTextLines(file, tag);
    return status;
}

int ReadTransportFile(MENSORFILE& file, HWND owner, bool showStatus, bool wait) {
    {
        // The scope covers reading and upgrading only; it ends with the block, also when an error
        // returns early. The conversions below run outside it.
        UndoRecordingScope reading(kUndoRecordingBulk);
        TransportReader reader(file);
        if (const int status = reader.Run())
            return status;
        if (const int status = reader.Upgrade(owner, showStatus, wait))
            return status;
        MarkSymbolFontsAfterRead(false);
    }
    // Texts the file records as the other platform's are converted to this platform's code page when the program
    // converts texts on open. A file that records no platform is left as it is: read as the other platform's, the
    // accented letters of a file of this platform would change.
    SCOREFILEHEADER header;
    // Loaded from the document because the reader and its header are gone by now. After an upgrade
    // it is the header that Upgrade stored.
    header.LoadFromDocument();
    const int platform = header.GetRecordedTextEncoding();
    if (platform == kOtherPlatformText) {
        const int converted = Subsystem<TextEngineServices>().ConvertOpenedDocumentText(
            platform, header, header.fields.blocks[kSavedBlock].dataVersion);
        // The recorded encoding changes only when a conversion took place; otherwise the header
        // still has to name the encoding the texts are in.
        if (converted != platform) {
            header.SetRecordedTextEncoding(converted);
            header.StoreInDocument();
        }
    }
    bool fontsChanged = false;
    CheckDocumentFonts(false, false, fontsChanged);
    RefreshFontData();
    // The options read become the document's current options, as a score's do when it is opened.
    LoadDocumentOptions();
    return 0;
}
