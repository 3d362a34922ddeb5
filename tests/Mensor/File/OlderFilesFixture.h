#pragma once
// The fixture of the tests of older score files: files opened into a fresh document slot as the open worker opens
// them, and the documents that the score builder makes in the current layout, saved and reopened, to compare with.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "support/CleanState.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace OlderFilesFixture {

using namespace OlderFiles;

constexpr uint16_t kOptions = kOptionBlockCmper;

// A word of a measure's record as the upgrade reads it.
inline int16_t MeasureWord(int measure, int word) {
    int16_t spec[kUpgradeMeasureSpecWords] = {};
    EXPECT_TRUE(LoadMeasureSpecForUpgrade(measure, spec)) << measure;
    return spec[word];
}

class OlderFilesTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        document = CreateDocumentSlot();
        ASSERT_GT(document, 0);
    }

    // Opens the bytes as a file into a fresh document slot, which stays current; on failure the slot is closed
    // and the document before made current again, as the open worker does.
    int Open(const Bytes& bytes) {
        folder.Write("old.scv", bytes);
        DocumentScope opening;
        int16_t slot = CreateDocumentSlot();
        EXPECT_GT(slot, 0);
        MENSORFILE file(folder.File("old.scv").c_str());
        int32_t kind = 0;
        int status = OpenScoreFile(nullptr, file, &kind, false, false, true);
        if (status != 0) {
            CloseDocumentRecord(slot);
            ClearDocument(slot);
        } else {
            opening.Keep();
        }
        return status;
    }
    // The records of the document now current, after a save in the current layout and a reopen: what the score
    // builder's document of the same music becomes, and what an upgraded document must equal.
    std::string SavedAndReopened() {
        MENSORFILE file(folder.File("current.scv").c_str());
        EXPECT_EQ(file.Open(1), 0);
        EXPECT_EQ(SaveScoreFile(file, nullptr), 0);
        file.Close();
        EXPECT_EQ(Open(folder.Read("current.scv")), 0);
        return ScoreRecords::Dump();
    }
    // The records that the builder makes in an empty document, saved and reopened: a file of the current layout
    // holding just those records.
    template <typename Build> std::string Expected(Build&& build) {
        EXPECT_GT(CreateDocumentSlot(), 0);
        ClearDocumentDatabase();
        return BuiltAndReopened(build);
    }
    // The same over the document that an older file without records upgrades to: what the upgrade adds to any
    // document of that layout, and the records the builder makes.
    template <typename Build> std::string ExpectedOver(const Bytes& emptyFile, Build&& build) {
        EXPECT_EQ(Open(emptyFile), 0);
        return BuiltAndReopened(build);
    }
    template <typename Build> std::string BuiltAndReopened(Build&& build) {
        ScoreRecords records;
        build(records);
        EXPECT_TRUE(records.ok);
        return SavedAndReopened();
    }

    ScratchFolder folder;
    int16_t document = 0;
};

// The lines of two dumps that differ, for a short failure message.
inline std::string Difference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string out, l, r;
    while (true) {
        bool more = static_cast<bool>(std::getline(x, l)), more2 = static_cast<bool>(std::getline(y, r));
        if (!more && !more2)
            break;
        if (l != r)
            out += "- " + l + "\n+ " + r + "\n";
        if (!more)
            l.clear();
        if (!more2)
            r.clear();
    }
    return out;
}

// Every incident of one Others record.
inline std::vector<Words12> Incidents(int16_t tag, uint16_t cmper) {
    std::vector<Words12> out;
    for (int16_t i = 0; i < CountOtherIncis(tag, cmper); ++i) {
        Words12 w{};
        LoadOtherInci(tag, cmper, i, w.data());
        out.push_back(w);
    }
    return out;
}

// Records of 12-byte incidents holding the bytes (NUL-padded to whole incidents), from incident first on.
inline Bytes ByteRecords(int16_t tag, int16_t cmper, const std::string& bytes, int16_t first = 0) {
    Bytes out;
    const std::string padded = bytes + std::string(kOtherInciSize - bytes.size() % kOtherInciSize, '\0');
    for (size_t at = 0; at < padded.size(); at += kOtherInciSize) {
        Words12 w{};
        std::memcpy(w.data(), padded.data() + at, kOtherInciSize);
        out += OtherRecord(tag, cmper, w, false, static_cast<int16_t>(first + at / kOtherInciSize));
    }
    return out;
}

} // namespace OlderFilesFixture
