/*
 * Reads and writes the library packets of chord suffixes, fret items and fret instruments, and
 * gathers runs of packets into groups for suffixes and fret styles. Each group reader starts with
 * its first packet current, copies a packet before reading on, and on success leaves the first
 * packet that does not belong to the group current. A suffix group takes its elements with their
 * fonts, then the playback records, then the fret items, in that fixed order. Packets of the wrong
 * class and counts beyond the limits give LibraryUnreadable.
 */
#include "Mensor/File/ScoreFiles/ChordLibPackets.h"

#include "Mensor/Util/MensorErrors.h"

#include <cstring>
#include <utility>

namespace {

// The header's word of the string count, and the words that are numbers.
constexpr int kStringCountWord = 3;
// Words 0 to 4, bytes 0 to 9 of the header, which include the string count; ByteSwap leaves the
// bytes after them alone.
constexpr int kHeaderNumberWords = 5;
// A suffix holds at most this many elements, a group this many items (seventeen incidents each).
constexpr size_t kMaxGroupElements = 0x7FFF;
// 32767 / 17 gives 1927 items, whose 32759 incidents still fit a signed 16-bit number.
constexpr size_t kMaxGroupItems = 0x7FFF / 17;

// Null when there is no current packet or it is of another class, so it also serves as the loop
// test in ReadChordSuffixGroup.
const ChordSuffixLib* CurrentSuffixPacket(const LIBFILE& file) {
    return dynamic_cast<const ChordSuffixLib*>(file.current.get());
}

// With an item's packet current: it, its instrument and its diagrams.
int ReadFretItemGroup(LIBFILE& file, FretItemGroup& group) {
    const auto* item = dynamic_cast<const FretGroupLib*>(file.current.get());
    if (!item)
        return MensorError::LibraryUnreadable;
    group.item = *item;
    int error = ReadNextPacket(file);
    // The instrument is optional; without one hasInstrument is not set and the diagrams may follow
    // the item directly.
    if (error == 0 && CurrentPacketType(file) == LibPacketType::FretInstrument) {
        const auto* instrument = dynamic_cast<const FretInstLib*>(file.current.get());
        if (!instrument)
            return MensorError::LibraryUnreadable;
        group.hasInstrument = true;
        group.instrument = *instrument;
        error = ReadNextPacket(file);
    }
    while (error == 0 && CurrentPacketType(file) == DetailTag::FretboardDiagram) {
        const auto* diagram = dynamic_cast<const RECORDLIB*>(file.current.get());
        if (!diagram || group.diagrams.size() >= kMaxGroupElements)
            return MensorError::LibraryUnreadable;
        group.diagrams.push_back(*diagram);
        error = ReadNextPacket(file);
    }
    return error;
}

} // namespace

int ChordSuffixLib::Read(LIBFILE& file) {
    int error = file.file.ReadInt16(suffix);
    for (int16_t& word : element)
        if (error == 0)
            error = file.file.ReadInt16(word);
    return error;
}

// The fields go out in the order Read takes them, and the first error stops the rest.
int ChordSuffixLib::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&suffix, sizeof suffix);
    if (error == 0)
        error = file.file.Write(element.data(), sizeof element);
    return error;
}

int FretGroupLib::Read(LIBFILE& file) {
    uint16_t length = 0;
    int error = file.file.ReadInt16(group);
    if (error == 0)
        error = file.file.ReadInt16(instrument);
    if (error == 0)
        error = file.file.ReadUInt16(length);
    if (error != 0)
        return error;
    // The length counts bytes, two for each UTF-16 unit: 12 gives six units, while an odd length
    // cannot be a name. The test comes before the name is allocated.
    if (length > kFretItemNameMaxBytes || length % 2 != 0)
        return MensorError::LibraryUnreadable;
    name.assign(length / 2, u'\0');
    for (char16_t& unit : name) {
        uint16_t value = 0;
        if ((error = file.file.ReadUInt16(value)) != 0)
            return error;
        unit = static_cast<char16_t>(value);
    }
    return 0;
}

// A name longer than kFretItemNameMaxBytes would be refused by Read. An empty name is written as
// the length 0 alone.
int FretGroupLib::Write(LIBFILE& file) {
    const auto length = static_cast<uint16_t>(2 * name.size());
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&group, sizeof group);
    if (error == 0)
        error = file.file.Write(&instrument, sizeof instrument);
    if (error == 0)
        error = file.file.Write(&length, sizeof length);
    if (error == 0 && length != 0)
        error = file.file.Write(name.data(), length);
    return error;
}

// Reads bytes 6 and 7 in the machine's own order, so a header from a swapped file must have gone
// through ByteSwap first. Copying avoids any need for alignment in the byte array.
int16_t FretInstLib::StringCount() const {
    int16_t count = 0;
    std::memcpy(&count, header.data() + 2 * kStringCountWord, sizeof count);
    return count;
}

void FretInstLib::SetStringCount(int16_t count) {
    std::memcpy(header.data() + 2 * kStringCountWord, &count, sizeof count);
}

int FretInstLib::Read(LIBFILE& file) {
    int error = file.file.ReadInt16(id);
    if (error == 0)
        error = file.file.Read(header.data(), kFretInstHeaderBytes);
    if (error != 0)
        return error;
    // The header was read as raw bytes, so it is swapped here, before the count is used: a count
    // of 6 would otherwise read as 0x0600, or 1536, and be refused. The id came through ReadInt16
    // and is not part of the swap.
    if (file.Swapped())
        ByteSwap();
    const int16_t count = StringCount();
    if (count < 0 || count > kFretInstMaxStrings)
        return MensorError::LibraryUnreadable;
    strings.assign(static_cast<size_t>(count), {});
    for (auto& string : strings)
        if ((error = file.file.Read(string.data(), 2)) != 0)
            return error;
    return 0;
}

int FretInstLib::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&id, sizeof id);
    if (error == 0)
        error = file.file.Write(header.data(), kFretInstHeaderBytes);
    // One pair of bytes goes out for each entry of strings, while Read expects as many as the
    // header's count. The two must agree, so a change to strings needs SetStringCount as well.
    for (const auto& string : strings)
        if (error == 0)
            error = file.file.Write(string.data(), 2);
    return error;
}

void FretInstLib::ByteSwap() {
    for (int k = 0; k < kHeaderNumberWords; ++k)
        std::swap(header[2 * k], header[2 * k + 1]);
}

int ReadFretStyleGroup(LIBFILE& file, FretStyleGroup& group) {
    const auto* first = dynamic_cast<const OTLIB*>(file.current.get());
    if (!first || first->type != OtherTag::FretStyle)
        return MensorError::LibraryUnreadable;
    // Kept as a value because reading the run replaces the packet first points to.
    const uint16_t cmper = first->cmper;
    group.number = static_cast<int16_t>(cmper);
    if (int error = ReadOtherRun(file, OtherTag::FretStyle, group.incidents))
        return error;
    // The run is read by its tag alone, so incidents of a second style would be in it too; they
    // are refused, not split off.
    for (const OTLIB& incident : group.incidents)
        if (incident.cmper != cmper)
            return MensorError::LibraryUnreadable;
    if (group.incidents.size() > FretStyleGroup::kMaxIncidents)
        return MensorError::LibraryUnreadable;
    // Font names and shapes may come in any order and mixture. The first packet of another type
    // ends the group.
    for (;;) {
        const int16_t type = CurrentPacketType(file);
        if (type == LibPacketType::FontName) {
            const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get());
            if (!font || group.fonts.size() >= FretStyleGroup::kMaxFonts)
                return MensorError::LibraryUnreadable;
            group.fonts.push_back(*font);
            if (int error = ReadNextPacket(file))
                return error;
        } else if (type == OtherTag::Shape) {
            if (group.shapes.size() >= FretStyleGroup::kMaxShapes)
                return MensorError::LibraryUnreadable;
            if (int error = ReadShapeGroup(file, group.shapes.emplace_back()))
                return error;
        } else {
            return 0;
        }
    }
}

int ReadChordSuffixGroup(LIBFILE& file, ChordSuffixGroup& group) {
    const ChordSuffixLib* first = CurrentSuffixPacket(file);
    if (!first)
        return MensorError::LibraryUnreadable;
    // The number is copied because first does not outlive the next read.
    group.suffix = first->suffix;
    int error = 0;
    // An element with another suffix number ends the run, so two suffixes that follow each other
    // stay separate groups.
    while (error == 0 && CurrentSuffixPacket(file) && CurrentSuffixPacket(file)->suffix == group.suffix) {
        if (group.elements.size() >= kMaxGroupElements)
            return MensorError::LibraryUnreadable;
        // Starts without a font; a font name directly behind the element belongs to it and is
        // filled in below.
        group.elements.push_back(ChordSuffixElementPacket{*CurrentSuffixPacket(file), false, {}});
        error = ReadNextPacket(file);
        if (error == 0 && CurrentPacketType(file) == LibPacketType::FontName) {
            const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get());
            if (!font)
                return MensorError::LibraryUnreadable;
            group.elements.back().hasFont = true;
            group.elements.back().font = *font;
            error = ReadNextPacket(file);
        }
    }
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::ChordSuffixPlayback, group.playback);
    while (error == 0 && CurrentPacketType(file) == OtherTag::FretGroup) {
        if (group.items.size() >= kMaxGroupItems)
            return MensorError::LibraryUnreadable;
        // The item is added first and filled in place, so after an error the last item may be
        // incomplete.
        group.items.emplace_back();
        error = ReadFretItemGroup(file, group.items.back());
    }
    return error;
}
