// The chord library's packets: a suffix element, a fretboard item and a fretted instrument written and read back, and
// the lengths a damaged packet may not pass.

#include "DatabaseFixture.h"

#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class ChordLibPacketsTest : public DatabaseTest {
protected:
    // The packets written, then the file opened to read them back.
    LIBFILE* WriteAndOpen(std::initializer_list<LIBPACKET*> packets) {
        {
            LIBFILE out(scratch.WideFile("chords").c_str());
            EXPECT_EQ(out.file.Open(1), 0);
            for (LIBPACKET* packet : packets)
                EXPECT_EQ(packet->Write(out), 0);
            out.file.Close();
        }
        in = std::make_unique<LIBFILE>(scratch.WideFile("chords").c_str());
        EXPECT_EQ(in->file.Open(0), 0);
        in->file.fileVersion = LibraryVersion::Written;
        return in.get();
    }
    template <class Packet> const Packet* Next() {
        EXPECT_EQ(ReadNextPacket(*in), 0);
        return dynamic_cast<const Packet*>(in->current.get());
    }
    void TearDown() override {
        if (in)
            in->file.Close();
        DatabaseTest::TearDown();
    }

    ScratchFolder scratch;
    std::unique_ptr<LIBFILE> in;
};

TEST_F(ChordLibPacketsTest, WrittenPacketsReadBack) {
    ChordSuffixLib suffix;
    suffix.suffix = -3;
    suffix.element = {0, 0x37, 8, -4, 35, 12, 0x40, 0x800};
    FretGroupLib item, nameless;
    item.group = 4;
    item.instrument = 2;
    item.name = u"Barre";
    FretInstLib instrument;
    instrument.id = 2;
    const int16_t strings = 7;
    std::memcpy(instrument.header.data() + 6, &strings, sizeof strings);
    instrument.strings.assign(7, {40, 0});
    WriteAndOpen({&suffix, &item, &nameless, &instrument});
    // Each packet's type, then: suffix and eight words; group, instrument, name length and ten name bytes; the same
    // with no name; the id, the header and two bytes for each of seven strings.
    EXPECT_EQ(scratch.Read("chords").size(), 20u + 18u + 8u + (4u + kFretInstHeaderBytes + 14u));

    const auto* readSuffix = Next<ChordSuffixLib>();
    ASSERT_NE(readSuffix, nullptr);
    EXPECT_EQ(readSuffix->suffix, -3);
    EXPECT_EQ(readSuffix->element, suffix.element);
    const auto* readItem = Next<FretGroupLib>();
    ASSERT_NE(readItem, nullptr);
    EXPECT_EQ(readItem->group, 4);
    EXPECT_EQ(readItem->name, u"Barre");
    readItem = Next<FretGroupLib>();
    ASSERT_NE(readItem, nullptr);
    EXPECT_TRUE(readItem->name.empty());
    const auto* readInstrument = Next<FretInstLib>();
    ASSERT_NE(readInstrument, nullptr);
    EXPECT_EQ(readInstrument->StringCount(), 7);
    ASSERT_EQ(readInstrument->strings.size(), 7u);
    EXPECT_EQ(readInstrument->strings[6][0], 40);
}

TEST_F(ChordLibPacketsTest, LengthsADamagedPacketMayNotPass) {
    FretGroupLib longName;
    longName.name.assign(kFretItemNameMaxBytes / 2 + 1, u'a');
    FretInstLib tooManyStrings;
    const int16_t strings = kFretInstMaxStrings + 1;
    std::memcpy(tooManyStrings.header.data() + 6, &strings, sizeof strings);
    for (LIBPACKET* packet : std::initializer_list<LIBPACKET*>{&longName, &tooManyStrings}) {
        SCOPED_TRACE(packet->type);
        WriteAndOpen({packet});
        EXPECT_EQ(ReadNextPacket(*in), MensorError::LibraryUnreadable);
        in->file.Close();
        in.reset();
    }
}

} // namespace
