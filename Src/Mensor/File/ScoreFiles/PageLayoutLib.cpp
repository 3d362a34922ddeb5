/*
 * Reads and writes the library packets that carry the music spacing and the page formats, and puts
 * a section's packets in place of the document's own settings. Each packet reads its body field by
 * field in a fixed order, and its writer must keep that same order, because nothing in the body
 * names a field. The two section readers walk the packets through file.current and ReadNextPacket
 * until a Null packet ends the section. The spacing reader holds everything back until that end is
 * seen, while the page-format reader changes the document options packet by packet.
 */
#include "Mensor/File/ScoreFiles/PageLayoutLib.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The spacing ratio travels in ten-thousandths.
constexpr double kRatioScale = 10000.0;

// The parts' fields in the document's form: the 17 words from word 28 on, the last four narrowed to the bytes from
// byte 84 on, then the two font descriptions from byte 88 on.
constexpr int kFirstPartsWord = 28;
constexpr int kWidePartsWords = 13;
constexpr int kFirstNarrowPartsByte = 84;
constexpr int kFirstPartsFontByte = 88;
// The page-format words a tail packet sets.
constexpr int kFirstTailWord = 25;
constexpr int kTailWordsSet = 2;

// Stops at the first failed read, so the values before it are already overwritten; a caller that
// must not keep half a body reads into locals first. The width of T picks the typed read, four
// bytes or two.
template <class T> int ReadAll(MENSORFILE& file, T* values, int count) {
    for (int i = 0; i < count; ++i) {
        int error = 0;
        if constexpr (sizeof(T) == sizeof(int32_t))
            error = file.ReadInt32(values[i]);
        else
            error = file.ReadInt16(values[i]);
        if (error != 0)
            return error;
    }
    return 0;
}

// The values go out in one block exactly as they lie in memory, so T must be the very type the
// file holds.
template <class T> int WriteAll(MENSORFILE& file, const T* values, int count) {
    return file.Write(values, static_cast<int32_t>(sizeof(T)) * count);
}

} // namespace

// Everything is read into locals and copied to the options only after the last read succeeded, so
// a packet cut short leaves the options as they were.
int LAYOPTLIB::Read(LIBFILE& file) {
    MusicSpacingOptions& o = options;
    const MusicSpacingOptions& current = GetDocOptions().musicSpacing;
    int16_t shorts[7] = {};
    // The fourth value and both last words start with what an older packet lacks: such a body ends
    // after 7 words and 3 longs, 26 bytes, and these defaults then stand.
    int32_t longs[4] = {0, 0, 0, current.graceDistance};
    int16_t lasts[2] = {kOlderPacketAllotmentSpace, current.gracePositioning};
    const bool full = file.Version() >= kFirstFullSpacingPacketVersion;
    int error = ReadAll(file.file, shorts, 7);
    if (error == 0)
        error = ReadAll(file.file, longs, full ? 4 : 3);
    if (error == 0 && full)
        error = ReadAll(file.file, lasts, 2);
    if (error != 0)
        return error;
    o.method = shorts[0];
    o.minimumWidth = shorts[1];
    o.maximumWidth = shorts[2];
    o.minimumDistance = shorts[3];
    o.tiedDistance = shorts[4];
    // The word is read signed; going through uint16_t keeps a set top bit from spreading, so
    // -32768 becomes 0x8000.
    o.flags = static_cast<uint16_t>(shorts[5]);
    o.useAllotmentTable = shorts[6] != 0 ? 1 : 0;
    o.referenceDuration = longs[0];
    o.referenceWidth = longs[1];
    // A stored 12500 gives the ratio 1.25.
    o.ratio = static_cast<float>(longs[2] / kRatioScale);
    o.graceDistance = longs[3];
    o.allotmentSpace = lasts[0];
    o.gracePositioning = lasts[1];
    return 0;
}

// The body has the full form, 14 + 16 + 4 = 34 bytes, whatever the file's version. Read takes it
// whole only from a file whose version is at least kFirstFullSpacingPacketVersion; under an older
// one it would stop 8 bytes early.
int LAYOPTLIB::Write(LIBFILE& file) {
    const MusicSpacingOptions& o = options;
    const int16_t shorts[7] = {static_cast<int16_t>(o.method),           static_cast<int16_t>(o.minimumWidth),
                               static_cast<int16_t>(o.maximumWidth),     static_cast<int16_t>(o.minimumDistance),
                               static_cast<int16_t>(o.tiedDistance),     static_cast<int16_t>(o.flags),
                               static_cast<int16_t>(o.useAllotmentTable)};
    const int32_t longs[4] = {o.referenceDuration, o.referenceWidth, static_cast<int32_t>(o.ratio * kRatioScale),
                              o.graceDistance};
    const int16_t lasts[2] = {o.allotmentSpace, o.gracePositioning};
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteAll(file.file, shorts, 7);
    if (error == 0)
        error = WriteAll(file.file, longs, 4);
    return error != 0 ? error : WriteAll(file.file, lasts, 2);
}

// Starts from a new document's values, so a packet that is written without having been read still
// holds a usable page.
PacketPageFormat::PacketPageFormat() {
    const ScorePageFormat fresh;
    height = fresh.height;
    width = fresh.width;
    std::copy_n(fresh.words, kWords, words);
}

int PacketPageFormat::Read(MENSORFILE& file) {
    int error = file.ReadInt32(height);
    if (error == 0)
        error = file.ReadInt32(width);
    return error != 0 ? error : ReadAll(file, words, kWords);
}

int PacketPageFormat::Write(MENSORFILE& file) const {
    int error = WriteAll(file, &height, 1);
    if (error == 0)
        error = WriteAll(file, &width, 1);
    return error != 0 ? error : WriteAll(file, words, kWords);
}

// Word i here is word 4 + i of the page format, since height and width fill the first four; the 21
// words thus end at word 24. The later words keep a new document's values until a tail packet sets
// 25 and 26.
ScorePageFormat PacketPageFormat::Format() const {
    ScorePageFormat format;
    format.height = height;
    format.width = width;
    std::copy_n(words, kWords, format.words);
    return format;
}

int PAGEFORMATLIB::Write(LIBFILE& file) {
    const int error = LIBPACKET::Write(file);
    return error != 0 ? error : format.Write(file.file);
}

// The defaults differ from the score's page in word 24, which is index 20 here and is cleared. The
// fonts stay zero until a packet is read.
EXTRACTPARTSINFOLIB::EXTRACTPARTSINFOLIB() : LIBPACKET(LibPacketType::PartsPageFormat, LibPacketForm::OwnLayout) {
    constexpr int16_t kNewParts[kPartsWords] = {2, 0, -216, 1, 0, -240, 0, 1, 0, 0, 4, 0, 0, 1, 200, 1, 1};
    format.words[PacketPageFormat::kWords - 1] = 0;
    std::copy_n(kNewParts, kPartsWords, partsWords);
    std::fill_n(lastWords, kLastWords, int16_t{1});
}

int EXTRACTPARTSINFOLIB::Read(LIBFILE& file) {
    int error = format.Read(file.file);
    if (error == 0)
        error = ReadAll(file.file, partsWords, kPartsWords);
    if (error == 0)
        error = ReadAll(file.file, &fonts[0][0], kFonts * kFontWords);
    return error != 0 ? error : ReadAll(file.file, lastWords, kLastWords);
}

int EXTRACTPARTSINFOLIB::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = format.Write(file.file);
    if (error == 0)
        error = WriteAll(file.file, partsWords, kPartsWords);
    if (error == 0)
        error = WriteAll(file.file, &fonts[0][0], kFonts * kFontWords);
    return error != 0 ? error : WriteAll(file.file, lastWords, kLastWords);
}

// Builds on a default PartsPageFormat and lays the pieces over it from front to back, so bytes
// that no piece covers keep their defaults. The two last words have no place in the result and
// travel with the packet only.
PartsPageFormat EXTRACTPARTSINFOLIB::Format() const {
    PartsPageFormat parts;
    auto* bytes = reinterpret_cast<unsigned char*>(parts.words);
    const ScorePageFormat score = format.Format();
    std::memcpy(bytes, &score, sizeof score);
    std::copy_n(partsWords, kWidePartsWords, parts.words + kFirstPartsWord);
    // Index 13 lands in byte 84 and index 16 in byte 87. The bytes are unsigned, so the default
    // 200 at index 14 survives in byte 85.
    for (int i = kWidePartsWords; i < kPartsWords; ++i)
        bytes[kFirstNarrowPartsByte + i - kWidePartsWords] = static_cast<unsigned char>(partsWords[i]);
    // The fonts take 2 * 3 words, 12 bytes, and so reach up to byte 100.
    static_assert(kFirstPartsFontByte + sizeof fonts <= PartsPageFormat::kBytes);
    std::memcpy(bytes + kFirstPartsFontByte, fonts, sizeof fonts);
    return parts;
}

int PAGEFORMATLIB2::Read(LIBFILE& file) {
    const int error = ReadAll(file.file, words, kWords);
    // Cleared even after a failed read, so a packet that was read is also written back with a zero
    // third word.
    words[kWords - 1] = 0;
    return error;
}

int PAGEFORMATLIB2::Write(LIBFILE& file) {
    const int error = LIBPACKET::Write(file);
    return error != 0 ? error : WriteAll(file.file, words, kWords);
}

std::unique_ptr<LIBPACKET> MakePageLayoutPacket(int16_t type) {
    switch (type) {
    case LibPacketType::SpacingOptions:
        return std::make_unique<LAYOPTLIB>();
    case LibPacketType::PageFormat:
        return std::make_unique<PAGEFORMATLIB>();
    case LibPacketType::PartsPageFormat:
        return std::make_unique<EXTRACTPARTSINFOLIB>();
    case LibPacketType::PageFormatTail:
        return std::make_unique<PAGEFORMATLIB2>();
    default:
        return nullptr;
    }
}

int ReadLayoutSection(LIBFILE& file) {
    // The allotments are copied out, because the packet behind the pointer is current only until
    // the next one is read.
    std::vector<OTLIB> allotments;
    while (const auto* allotment = dynamic_cast<const OTLIB*>(file.current.get())) {
        // An OTLIB of another tag ends the run; it is no spacing packet either, so the check for
        // the Null packet below refuses the section.
        if (allotment->type != OtherTag::DurationAllotment)
            break;
        allotments.push_back(*allotment);
        if (int error = ReadNextPacket(file))
            return error;
    }
    // Starting from the document's own options means that a section without a spacing packet
    // changes nothing but the allotment switch.
    MusicSpacingOptions spacing = GetDocOptions().musicSpacing;
    if (const auto* options = dynamic_cast<const LAYOPTLIB*>(file.current.get())) {
        spacing = options->options;
        if (int error = ReadNextPacket(file))
            return error;
    } else
        spacing.useAllotmentTable = 1;
    // The last check before the document is touched: up to here only locals have changed.
    if (CurrentPacketType(file) != LibPacketType::Null)
        return MensorError::LibraryUnreadable;
    // The old allotments go first, so none can stay beside the new ones. A section with spacing
    // options alone therefore leaves the document with no allotments.
    DeleteAllOthersOfTag(OtherTag::DurationAllotment);
    for (const OTLIB& allotment : allotments)
        if (AppendOtherInci(OtherTag::DurationAllotment, allotment.cmper, allotment.data) < 0)
            return MensorError::RecordRefused;
    GetDocOptions().musicSpacing = spacing;
    SaveDocumentOptions();
    return 0;
}

int ReadPageFormatSection(LIBFILE& file) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    int error = 0;
    if (const auto* score = dynamic_cast<const PAGEFORMATLIB*>(file.current.get())) {
        // Words 25 and up fall back to a new document's values here, which is why the score's tail
        // has to be applied after this.
        o.pageFormat = score->format.Format();
        error = ReadNextPacket(file);
    }
    if (const auto* parts = dynamic_cast<const EXTRACTPARTSINFOLIB*>(file.current.get()); error == 0 && parts) {
        o.partsPageFormat = parts->Format();
        error = ReadNextPacket(file);
    }
    // The first tail is the score's, a second one the parts'.
    ScorePageFormat partsFront;
    // The front of the parts' format has the score's layout but lies in a plain word array. It is
    // edited in a copy, so that one loop can serve both formats.
    std::memcpy(&partsFront, o.partsPageFormat.words, sizeof partsFront);
    // Tails are told apart by order alone: with a single tail the parts keep their words 25 and
    // 26. A second tail applies even without a parts packet, and then changes the document's
    // present parts format.
    for (ScorePageFormat* format : {&o.pageFormat, &partsFront}) {
        const auto* tail = dynamic_cast<const PAGEFORMATLIB2*>(file.current.get());
        if (error != 0 || !tail)
            break;
        std::copy_n(tail->words, kTailWordsSet, &format->Word(kFirstTailWord));
        error = ReadNextPacket(file);
    }
    // The copy goes back and the options are saved before the error is looked at, so the packets
    // taken before a failed read stay in force.
    std::memcpy(o.partsPageFormat.words, &partsFront, sizeof partsFront);
    SaveDocumentOptions();
    if (error != 0)
        return error;
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
