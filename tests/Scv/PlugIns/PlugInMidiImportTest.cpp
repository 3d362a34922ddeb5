// A Standard MIDI File imported by a plug-in into a region of the document: the region's staves take the file's
// parts from the region's first measure, the music ends with its last measure, and what lies outside stays.

#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A format-0 file at 480 ticks per quarter in 4/4: one whole note a measure, C4 D4 E4 F4, on the
// channel given.
std::string WholeNotes(uint8_t channel) {
    std::string track = {0x00, '\xFF', 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
    for (const uint8_t key : {60, 62, 64, 65}) {
        const char on = static_cast<char>(0x90 | channel), off = static_cast<char>(0x80 | channel);
        track += {0x00, on, static_cast<char>(key), 0x50};
        track += {'\x8F', 0x00, off, static_cast<char>(key), 0x40}; // 1920 ticks later
    }
    track += {0x00, '\xFF', 0x2F, 0x00};
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, '\xE0', 'M', 'T', 'r', 'k', 0, 0, 0};
    file += static_cast<char>(track.size());
    return file + track;
}

class PlugInMidiImportTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        for (int16_t m = 1; m <= 4; ++m) {
            b.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {2})});
            b.Layer(2, m, 0, {Note(WHOLE, {-7})});
        }
    }
    // The import record: the region's two points (staff 2, the measures), then the path in the caller's form.
    std::vector<uint8_t> Record(int16_t first, int16_t last, const std::string& name, uint32_t version) const {
        PlugInRegion region{};
        region.start = {0, 2, first, 0};
        region.end = {0, 2, last, 0x7FFFFFFF};
        std::vector<uint8_t> record(sizeof region + 520, 0);
        std::memcpy(record.data(), &region, sizeof region);
        if (version >= kPlugInHostVersion) {
            const std::u16string path = folder.WideFile(name);
            std::memcpy(record.data() + sizeof region, path.data(), path.size() * sizeof(char16_t));
        } else {
            const std::string path = folder.File(name);
            std::memcpy(record.data() + sizeof region, path.data(), path.size());
        }
        return record;
    }
    // The tone codes of the layer's notes.
    static std::vector<int> Notes(int16_t staff, int16_t measure) {
        std::vector<int> tones;
        const TGRAF frame = LoadedLayer(staff, measure, 0);
        for (int i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.entries[i].IsNote())
                tones.push_back(frame.entries[i].notes[0].tcd);
        return tones;
    }

    ScratchFolder folder{std::filesystem::temp_directory_path()};
};

TEST_F(PlugInMidiImportTest, TheFileFillsTheRegionOfOneStaffFromItsFirstMeasure) {
    folder.Write("groove.mid", WholeNotes(9));
    const std::vector<int> melody = Notes(1, 2), before = Notes(2, 1), after = Notes(2, 4);
    for (const uint32_t version : {uint32_t{0x0F000200}, kPlugInHostVersion}) {
        const std::vector<uint8_t> record = Record(2, 3, "groove.mid", version);
        EXPECT_EQ(SX_ProcessMidiDataNoSplit(record.data(), version), 1) << std::hex << version;
        EXPECT_EQ(Notes(2, 1), before) << "the measure before the region stays";
        EXPECT_EQ(Notes(2, 4), after) << "the file's third and fourth measures stay outside the region";
        ASSERT_EQ(Notes(2, 2).size(), 1u);
        ASSERT_EQ(Notes(2, 3).size(), 1u);
        EXPECT_LT(Notes(2, 2)[0], Notes(2, 3)[0]) << "C4 in measure 2, D4 in measure 3";
        EXPECT_EQ(Notes(1, 2), melody) << "the staff above the region stays";
    }
}

TEST_F(PlugInMidiImportTest, AMissingFileOrRecordImportsNothing) {
    const std::vector<int> before = Notes(2, 2);
    const std::vector<uint8_t> record = Record(2, 3, "none.mid", kPlugInHostVersion);
    EXPECT_EQ(SX_ProcessMidiData(record.data(), kPlugInHostVersion), 0);
    EXPECT_EQ(SX_ProcessMidiData(nullptr, kPlugInHostVersion), 0);
    folder.Write("damaged.mid", "MThd\0\0");
    const std::vector<uint8_t> damaged = Record(2, 3, "damaged.mid", kPlugInHostVersion);
    EXPECT_EQ(SX_ProcessMidiDataNoSplit(damaged.data(), kPlugInHostVersion), 0);
    EXPECT_EQ(Notes(2, 2), before);
}

} // namespace
