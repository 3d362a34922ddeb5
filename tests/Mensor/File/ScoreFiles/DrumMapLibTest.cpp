// The percussion-map packet: written and read back in either byte order, the 8-bit names and older entry forms of
// older files, and the damage and the layouts too old to read that are refused instead.

#include "DatabaseFixture.h"

#include "Mensor/File/ScoreFiles/DrumMapLib.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// A packet body (after its type) as a file of either byte order holds it.
struct MapBytes {
    // Applies to the numbers put through Put, W and L. Text appended straight to bytes goes in as
    // it stands, so the tests append 8-bit names that way and wide names as words.
    bool swapped = false;
    std::string bytes;

    // Appends the low width bytes of value. 0x0102 at width 2 gives 02 01 when not swapped (shifts
    // 0, 8) and 01 02 when swapped (shifts 8, 0). A width above 4 would shift a 32-bit value too
    // far.
    MapBytes& Put(uint32_t value, int width) {
        for (int k = 0; k < width; ++k) {
            const int shift = 8 * (swapped ? width - 1 - k : k);
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
        return *this;
    }
    // Each int is cut to 16 bits, so a staff position of -4 goes in as 0xFFFC.
    MapBytes& W(std::initializer_list<int> words) {
        for (int word : words)
            Put(static_cast<uint16_t>(word), 2);
        return *this;
    }
    MapBytes& L(uint32_t value) { return Put(value, 4); }
    // One entry: note type, staff position, four code points, four spare bytes.
    MapBytes& Entry(int type, int position, uint32_t head) {
        // 2 + 2 + 4 * 4 + 4 makes 24 bytes, with the third code point at offset 12, where
        // ExpectFirstEntry looks for it.
        W({type, position}).L(head).L(head + 1).L(0x1D15F).L(0);
        return L(0);
    }
};

// A file cut short gives the file's own read error.
constexpr int kAnyReadError = 1;

// Feeds a packet body made in memory to DRUMMAPLIB::Read through a real file, since the reader
// takes its bytes from a LIBFILE.
class DrumMapLibTest : public DatabaseTest {
protected:
    // The body lacks the packet's type word, so packet.Read is called directly and not through
    // ReadNextPacket. Each call overwrites the same scratch file, so a test may read several
    // bodies in turn.
    int Read(const MapBytes& body, uint32_t version, DRUMMAPLIB& packet) {
        scratch.Write("map", body.bytes);
        LIBFILE file(scratch.WideFile("map").c_str());
        EXPECT_EQ(file.file.Open(0), 0);
        // The body carries neither its version nor its byte order, so both are set by hand before
        // the read that depends on them.
        file.file.fileVersion = version;
        file.file.byteSwap = body.swapped;
        const int result = packet.Read(file);
        file.file.Close();
        return result;
    }

    ScratchFolder scratch;
};

// The first entry's note type and its first and third code points.
void ExpectFirstEntry(const DRUMMAPLIB& packet, uint16_t type, uint32_t head) {
    // A failed ASSERT leaves this helper only, and the calling test goes on; here it keeps
    // entries[0] from being touched in an empty list.
    ASSERT_FALSE(packet.entries.empty());
    const auto& e = packet.entries[0];
    uint16_t readType = 0;
    uint32_t first = 0, third = 0;
    // The fields are compared in this machine's order, so a swapped file passes only if its reader
    // turned the 2-byte type and the 4-byte code points each by its own width.
    std::memcpy(&readType, e.data(), 2);
    std::memcpy(&first, e.data() + 4, 4);
    std::memcpy(&third, e.data() + 12, 4);
    EXPECT_EQ(readType, type);
    EXPECT_EQ(first, head);
    EXPECT_EQ(third, 0x1D15Fu) << "a code point above 16 bits keeps both halves";
}

TEST_F(DrumMapLibTest, EitherByteOrderAndTheOlderNamesRead) {
    struct Case {
        const char* what;
        bool swapped;
        uint32_t version;
    };
    for (const Case& c :
         {Case{"this order", false, LibraryVersion::Written}, Case{"the other order", true, LibraryVersion::Written},
          Case{"8-bit name", false, 0x11000250}, Case{"8-bit name, other order", true, 0x11000250}}) {
        SCOPED_TRACE(c.what);
        const bool wide = c.version >= kFirstWideDrumNameVersion;
        MapBytes body{c.swapped, {}};
        body.W({7});
        // The size counts bytes and includes the closing zero: three letters and the zero are 8
        // bytes as 16-bit units, 4 as 8-bit characters.
        if (wide)
            body.W({8, 'K', 0xE9, 't', 0});
        else
            body.W({4}).bytes += std::string("K\xE9t\0", 4);
        body.L(2).Entry(35, -4, 0xE0A4).Entry(38, 2, 0xE0A9);
        DRUMMAPLIB packet;
        ASSERT_EQ(Read(body, c.version, packet), 0);
        EXPECT_EQ(packet.name, u"K\u00E9t");
        EXPECT_EQ(packet.mapId, 0) << "the id read is not kept";
        ASSERT_EQ(packet.entries.size(), 2u);
        ExpectFirstEntry(packet, 35, 0xE0A4);
    }
}

TEST_F(DrumMapLibTest, OlderEntryFormsAreKeptAsReadForTheirConversion) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "the other order" : "this order");
        // 12-byte entries: note type, staff position, four 8-bit noteheads.
        MapBytes older{swapped, {}};
        older.W({7, 4}).bytes += std::string("Kit\0", 4);
        // Six words make the 12 bytes. The fourth notehead of the first entry differs from the
        // other three, so a reader that repeats one value is noticed.
        older.L(2).W({35, -4, 0xCF, 0xCF, 0xCF, 0x93}).W({38, 2, 0xCF, 0, 0, 0});
        DRUMMAPLIB packet;
        ASSERT_EQ(Read(older, 0x10000209, packet), 0);
        EXPECT_EQ(packet.name, u"Kit");
        EXPECT_TRUE(packet.entries.empty());
        ASSERT_EQ(packet.olderEntries.size(), 2u);
        EXPECT_EQ(packet.olderEntries[0].noteType, 35);
        EXPECT_EQ(packet.olderEntries[0].staffPosition, -4);
        EXPECT_EQ(packet.olderEntries[0].noteheads[3], 0x93);
        EXPECT_EQ(packet.olderEntries[1].noteType, 38);
        // The oldest form: 51 unused bytes, then MIDI key, staff position, the two noteheads and an unused word.
        MapBytes oldest{swapped, {}};
        oldest.W({7, 4}).bytes += std::string("Kit\0", 4);
        // The filler is not zero, so a reader that skips one byte too few would take 0x55 into the
        // MIDI key.
        oldest.L(1).bytes += std::string(51, '\x55');
        oldest.W({38, 2, 0xCF, 0x93, 9});
        // The packet still holds the two entries of the read before, so this also checks that a
        // new read empties the older list.
        ASSERT_EQ(Read(oldest, 0x08000000, packet), 0);
        EXPECT_TRUE(packet.olderEntries.empty());
        ASSERT_EQ(packet.oldestEntries.size(), 1u);
        EXPECT_EQ(packet.oldestEntries[0].midiKey, 38);
        EXPECT_EQ(packet.oldestEntries[0].staffPosition, 2);
        EXPECT_EQ(packet.oldestEntries[0].shortNotehead, 0xCF);
        EXPECT_EQ(packet.oldestEntries[0].otherNotehead, 0x93);
    }
}

TEST_F(DrumMapLibTest, AWrittenPacketReadsBack) {
    DRUMMAPLIB written;
    written.mapId = 3;
    written.name = u"Kit";
    written.entries.resize(1);
    const uint16_t type = 42;
    const uint32_t heads[4] = {0xE0A4, 0xE0A3, 0x1D15F, 0};
    std::memcpy(written.entries[0].data(), &type, 2);
    std::memcpy(written.entries[0].data() + 4, heads, sizeof heads);
    DRUMMAPLIB nameless;
    {
        // The block ends the writing LIBFILE before the same path is opened for reading.
        LIBFILE out(scratch.WideFile("written").c_str());
        ASSERT_EQ(out.file.Open(1), 0);
        ASSERT_EQ(written.Write(out), 0);
        ASSERT_EQ(nameless.Write(out), 0);
        out.file.Close();
    }
    // Type 2 bytes, id 2, name size 2, "Kit" and its closing unit 8, count 4, one entry of 24; then the nameless
    // packet: type, id, name size at 46.
    const std::string bytes = scratch.Read("written");
    // The nameless packet takes 12 bytes: type, id, name size and closing unit at 2 each, and a
    // count of 4.
    ASSERT_EQ(bytes.size(), 42u + 12u);
    EXPECT_EQ(bytes[4], 8) << "name size";
    EXPECT_EQ(bytes[46], 2) << "an empty name is its closing unit alone";
    LIBFILE in(scratch.WideFile("written").c_str());
    ASSERT_EQ(in.file.Open(0), 0);
    in.file.fileVersion = LibraryVersion::Written;
    // Unlike the fixture's Read, this goes through the type word, which decides the class of the
    // packet left in current; the cast gives null for another class.
    ASSERT_EQ(ReadNextPacket(in), 0);
    const auto* read = dynamic_cast<const DRUMMAPLIB*>(in.current.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, u"Kit");
    ExpectFirstEntry(*read, 42, 0xE0A4);
    // Succeeds only if the first packet was read to its exact end, byte 42, where the next type
    // word stands. The pointer is then fetched again, because current now holds another packet.
    ASSERT_EQ(ReadNextPacket(in), 0);
    read = dynamic_cast<const DRUMMAPLIB*>(in.current.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->name.empty());
    EXPECT_TRUE(read->entries.empty());
    in.file.Close();
}

TEST_F(DrumMapLibTest, DamageAndOlderLayoutsAreRefused) {
    struct Case {
        const char* what;
        uint32_t version;
        MapBytes body;
        int error;
    };
    // The words 1, 2, 0 are an id and the smallest valid name, an empty one, so that the fault
    // named is the one met. The bodies with too long a name or too large a count stop right after
    // that number: they must be refused on the number alone, before the missing data is read.
    const Case cases[] = {
        {"older than the oldest layout read", 0x05000000, MapBytes{}.W({1, 2, 0}).L(0), MensorError::LibraryUnreadable},
        {"cut inside an older entry", 0x10000000, MapBytes{}.W({1, 2, 0}).L(1).W({35, 2, 0}), kAnyReadError},
        {"odd wide name size", LibraryVersion::Written, MapBytes{}.W({1, 3, 0, 0}).L(0),
         MensorError::LibraryUnreadable},
        {"name size 0", LibraryVersion::Written, MapBytes{}.W({1, 0}).L(0), MensorError::LibraryUnreadable},
        {"name too long", LibraryVersion::Written, MapBytes{}.W({1, kDrumMapNameMaxBytes + 2}),
         MensorError::LibraryUnreadable},
        {"negative count", LibraryVersion::Written, MapBytes{}.W({1, 2, 0}).L(0xFFFFFFFF),
         MensorError::LibraryUnreadable},
        {"count too large", LibraryVersion::Written, MapBytes{}.W({1, 2, 0}).L(kDrumMapMaxEntries + 1),
         MensorError::LibraryUnreadable},
        {"cut inside an entry", LibraryVersion::Written, MapBytes{}.W({1, 2, 0}).L(2).Entry(1, 1, 1).W({5}),
         kAnyReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DRUMMAPLIB packet;
        const int result = Read(c.body, c.version, packet);
        // The marker is positive and is not itself an expected result; it stands for whichever
        // negative code the file gives.
        if (c.error == kAnyReadError)
            EXPECT_LT(result, 0);
        else
            EXPECT_EQ(result, c.error);
    }
}

} // namespace
