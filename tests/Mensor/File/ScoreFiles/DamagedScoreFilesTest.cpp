// Damaged copies of a saved score, as a disk or a transfer leaves them: cut short, and bytes of the chunk heads and
// of the uncompressed sections (graphic files, presets, the worksheet) changed. Each opens with an error that is
// shown, or holds every record the score had, or opens telling that parts were left out, which the caller can test.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"
#include "support/CleanState.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <map>
#include <sstream>
#include <zlib.h>

namespace {

using Bytes = std::string;

// Where the header keeps its length (int16) and its first flag byte.
constexpr size_t kHeaderLengthAt = 96, kHeaderFlagsAt = 98;

template <typename T> T Get(const Bytes& s, size_t at) {
    T v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}
template <typename T> void Set(Bytes& s, size_t at, T v) {
    std::memcpy(s.data() + at, &v, sizeof v);
}

// How many records of each kind a record dump holds: Others, Details and texts by tag, entries, graphic files and
// presets.
std::map<std::string, int> CountByKind(const std::string& dump) {
    std::map<std::string, int> counts;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, tag;
        words >> kind;
        if (kind == "O" || kind == "D" || kind == "T")
            words >> tag;
        ++counts[kind + tag];
    }
    return counts;
}

// The kinds of which fewer records came back than the score had, each with its counts before and after.
std::string Lost(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
    std::string lost;
    for (const auto& [kind, count] : before) {
        const auto found = after.find(kind);
        const int now = found == after.end() ? 0 : found->second;
        if (now < count)
            lost += kind + " " + std::to_string(count) + "->" + std::to_string(now) + "; ";
    }
    return lost;
}

struct Chunk {
    uint16_t id;
    size_t at;     // of its head
    size_t length; // with its head
};

std::vector<Chunk> Chunks(const Bytes& file) {
    std::vector<Chunk> chunks;
    for (size_t at = static_cast<size_t>(Get<int16_t>(file, kHeaderLengthAt)); at + 6 <= file.size();) {
        const Chunk chunk{Get<uint16_t>(file, at), at, static_cast<size_t>(Get<int32_t>(file, at + 2))};
        chunks.push_back(chunk);
        if (chunk.id == kEndOfChunksId || chunk.length < 6)
            break;
        at += chunk.length;
    }
    return chunks;
}

bool IsPlainChunk(uint16_t id) {
    return id == ChunkId::GraphicFiles || id == ChunkId::PresetFiles || id == ChunkId::WorksheetText;
}

class DamagedScoreFilesTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        document = CreateDocumentSlot();
        ASSERT_GT(document, 0);
        {
            ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
            ScoreRecords b;
            b.Graphic(folder.File("second.bmp"), "BM second picture", 64)
                .PageGraphic(2, 2)
                .Preset(folder.File("second.preset"), std::string("\x09\x00second preset", 15));
            ASSERT_TRUE(b.ok);
        }
        MENSORFILE file(folder.File("full.scv").c_str());
        ASSERT_EQ(file.Open(1), 0);
        ASSERT_EQ(SaveScoreFile(file, nullptr), 0);
        file.Close();
        full = folder.Read("full.scv");
        const Opened opened = Open(full);
        ASSERT_EQ(opened.status, 0);
        ASSERT_EQ(opened.lastError, 0);
        before = counts;
        ASSERT_EQ(before["G"], 2);
        ASSERT_EQ(before["P"], 2);
        ASSERT_EQ(before["O297"], 1); // the worksheet
    }

    struct Opened {
        int status = 0;
        int32_t lastError = 0;
        std::string lost; // when it opened
    };
    // Opens the bytes into a fresh document slot, as the open worker does: the slot is closed again on failure, and
    // here after the records are counted too.
    Opened Open(const Bytes& bytes) {
        folder.Write("damaged.scv", bytes);
        ui->Clear();
        const int16_t slot = CreateDocumentSlot();
        EXPECT_GT(slot, 0);
        MENSORFILE file(folder.File("damaged.scv").c_str());
        int32_t kind = 0;
        Opened opened;
        opened.status = OpenScoreFile(nullptr, file, &kind, false, false, true);
        opened.lastError = file.lastError;
        if (opened.status == 0) {
            counts = CountByKind(ScoreRecords::Dump());
            opened.lost = Lost(before, counts);
        }
        CloseDocumentRecord(slot);
        ClearDocument(slot);
        SetCurrentDocument(document);
        return opened;
    }
    // Whether the last message shown is the text of the code about the damaged file.
    bool Told(int code) const {
        if (ui->messages.empty())
            return false;
        WCHAR format[kEngineErrorTextLength + 1], text[kEngineErrorTextLength + MAX_PATH];
        MensorErrorText(code, format, kEngineErrorTextLength + 1);
        _snwprintf_s(text, std::size(text), _TRUNCATE, format, folder.WideFile("damaged.scv").c_str());
        return ui->messages.back().text == text;
    }
    const Chunk& Find(uint16_t id) const {
        static const Chunk none{};
        for (const Chunk& c : chunks)
            if (c.id == id)
                return c;
        ADD_FAILURE() << "no chunk " << id;
        return none;
    }

    ScratchFolder folder;
    int16_t document = 0;
    Bytes full;
    std::vector<Chunk> chunks;
    std::map<std::string, int> before, counts;
};

TEST_F(DamagedScoreFilesTest, EveryDamageIsRefusedOrToldOrKeepsEveryRecord) {
    chunks = Chunks(full);
    ASSERT_EQ(chunks.size(), 8u); // the seven sections and the end marker
    std::vector<std::pair<std::string, Bytes>> damaged;
    for (const Chunk& c : chunks) {
        // Cut inside the head and the body of every chunk, at every byte of the uncompressed ones, whose records a
        // cut can end between.
        const size_t cutsEnd = IsPlainChunk(c.id) ? c.at + c.length : c.at + 6;
        for (size_t cut = c.at; cut < cutsEnd; ++cut)
            damaged.emplace_back("cut at " + std::to_string(cut), full.substr(0, cut));
        if (!IsPlainChunk(c.id) && c.length > 6)
            damaged.emplace_back("cut in chunk " + std::to_string(c.id), full.substr(0, c.at + c.length / 2));
        // Every bit and whole byte of the heads, and of the uncompressed sections' records.
        for (size_t at = c.at; at < cutsEnd; ++at)
            for (int change : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFF, -1}) {
                Bytes bytes = full;
                bytes[at] = change < 0 ? '\0' : static_cast<char>(bytes[at] ^ change);
                if (bytes != full)
                    damaged.emplace_back("byte " + std::to_string(at - c.at) + " of chunk " + std::to_string(c.id) +
                                             " changed by " + std::to_string(change),
                                         bytes);
            }
    }
    ASSERT_GT(damaged.size(), 1000u);
    int refused = 0, told = 0;
    for (const auto& [what, bytes] : damaged) {
        const Opened opened = Open(bytes);
        if (opened.status != 0) {
            ++refused;
            EXPECT_FALSE(ui->messages.empty()) << what;
        } else if (!opened.lost.empty()) {
            ++told;
            EXPECT_EQ(opened.lastError, MensorError::PartsLeftOut) << what << ": lost " << opened.lost;
            EXPECT_TRUE(Told(MensorError::PartsLeftOut)) << what;
        }
    }
    // Both outcomes occur: the sweep reaches the readers it is meant for.
    EXPECT_GT(refused, 0);
    EXPECT_GT(told, 0);
}

TEST_F(DamagedScoreFilesTest, SectionsThatCannotBeReadWholeAreRefusedOrToldAsLeftOut) {
    chunks = Chunks(full);
    const Chunk graphics = Find(ChunkId::GraphicFiles), presets = Find(ChunkId::PresetFiles);
    // The embedded files' lengths: the first file's, and the second's after the first file and its trailer
    // (graphics: int32 1 and a zero byte).
    const size_t firstGraphicLength = graphics.at + 6 + 2, firstPresetLength = presets.at + 6 + 2;
    const size_t secondGraphicLength =
        firstGraphicLength + 4 + static_cast<size_t>(Get<int32_t>(full, firstGraphicLength)) + 5 + 2;
    const size_t secondPreset = firstPresetLength + 4 + static_cast<size_t>(Get<int32_t>(full, firstPresetLength));
    auto changed = [&](auto edit) {
        Bytes bytes = full;
        edit(bytes);
        return bytes;
    };
    // A file of an earlier release: no end-marker flag and no end marker.
    Bytes earlier = full.substr(0, full.size() - 6);
    earlier[kHeaderFlagsAt] = static_cast<char>(earlier[kHeaderFlagsAt] & ~kHeaderEndMarkerWritten);
    const Bytes zeroHead(6, '\0');
    struct Case {
        const char* what;
        Bytes bytes;
        int status;
        int32_t lastError;
        const char* lost;
    } cases[] = {
        {"the graphic files under an id no reader knows",
         changed([&](Bytes& b) { Set<uint16_t>(b, graphics.at, 0x53); }), 0, MensorError::PartsLeftOut, "G 2->0; "},
        {"the presets under the id of another chunk file's section",
         changed([&](Bytes& b) { Set<uint16_t>(b, presets.at, 13); }), 0, MensorError::PartsLeftOut, "P 2->0; "},
        {"the presets after a head of length 0 in a file of an earlier release",
         earlier.substr(0, presets.at) + zeroHead + earlier.substr(presets.at), 0, MensorError::PartsLeftOut,
         "P 2->0; "},
        {"a file of an earlier release ended by a head of length 0", earlier + zeroHead, 0, 0, ""},
        {"a negative length before the second graphic file",
         changed([&](Bytes& b) { Set<int32_t>(b, firstGraphicLength, -1); }), MensorError::Damaged, 0, ""},
        {"a negative length for the second graphic file",
         changed([&](Bytes& b) { Set<int32_t>(b, secondGraphicLength, -1 - 0xFFFF); }), MensorError::Damaged, 0, ""},
        {"a negative length before the second preset",
         changed([&](Bytes& b) { Set<int32_t>(b, firstPresetLength, -1); }), MensorError::Damaged, 0, ""},
        {"a negative length closing the graphic section", changed([&](Bytes& b) {
             b.insert(graphics.at + graphics.length, Bytes("\0\0\xff\xff\xff\xff", 6));
             Set<int32_t>(b, graphics.at + 2, static_cast<int32_t>(graphics.length + 6));
         }),
         0, 0, ""},
        {"the presets under the worksheet's id", changed([&](Bytes& b) { Set<uint16_t>(b, presets.at, 28); }),
         MensorError::Damaged, 0, ""},
        {"two presets of one number", changed([&](Bytes& b) { b[secondPreset + 6] = 5; }), MensorError::Damaged, 0, ""},
    };
    for (const Case& c : cases) {
        const Opened opened = Open(c.bytes);
        EXPECT_EQ(opened.status, c.status) << c.what;
        EXPECT_EQ(opened.lost, c.lost) << c.what;
        if (c.status != 0) {
            EXPECT_TRUE(Told(c.status)) << c.what;
            continue;
        }
        EXPECT_EQ(opened.lastError, c.lastError) << c.what;
        EXPECT_TRUE(c.lastError == 0 || Told(c.lastError)) << c.what;
    }
}

// A PNG picture holds a check value of each of its chunks: a byte of it changed on the way is caught when the score
// opens, and the picture is named as damaged (it stays, so that the pages keep their pictures in place). A picture
// of a kind without check values (the bitmaps) opens as it is.
TEST_F(DamagedScoreFilesTest, APngPictureWhoseCheckValuesFailIsNamed) {
    auto chunk = [](const char* type, const Bytes& data) {
        Bytes bytes;
        for (int shift : {24, 16, 8, 0})
            bytes += static_cast<char>(data.size() >> shift);
        const Bytes typed = type + data;
        bytes += typed;
        const uLong crc =
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        for (int shift : {24, 16, 8, 0})
            bytes += static_cast<char>(crc >> shift);
        return bytes;
    };
    const Bytes png = Bytes("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", Bytes("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13)) +
                      chunk("IDAT", "picture data of the test") + chunk("IEND", "");
    {
        ScoreRecords b;
        b.Graphic(folder.File("third.png"), png, FileKind::Bitmap).PageGraphic(1, 3);
        ASSERT_TRUE(b.ok);
    }
    MENSORFILE file(folder.File("png.scv").c_str());
    ASSERT_EQ(file.Open(1), 0);
    ASSERT_EQ(SaveScoreFile(file, nullptr), 0);
    file.Close();
    const Bytes saved = folder.Read("png.scv");
    const size_t data = saved.find("picture data");
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(Open(saved).lastError, 0) << "whole, it opens as ever";
    EXPECT_TRUE(ui->messages.empty());
    Bytes flipped = saved;
    flipped[data + 3] ^= 0x20;
    const Opened opened = Open(flipped);
    ASSERT_EQ(opened.status, 0);
    EXPECT_EQ(opened.lost, "");
    EXPECT_EQ(opened.lastError, MensorError::PartsLeftOut);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(Utf16ToUtf8(ui->messages[0].text).find("picture 3 (a PNG file whose check values do not match)"),
              std::string::npos)
        << Utf16ToUtf8(ui->messages[0].text);
}

} // namespace
