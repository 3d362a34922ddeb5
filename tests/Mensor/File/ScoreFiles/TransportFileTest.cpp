// The text transport file: what the writer writes, and the reader taking back everything the writer writes.

#include "DatabaseFixture.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/ScratchFolder.h"

#include <sstream>

namespace {

class TransportFileTest : public DatabaseTest {
protected:
    std::string Write() {
        MENSORFILE file(folder.File("score.txt").c_str());
        EXPECT_EQ(file.Open(1), 0);
        EXPECT_EQ(WriteTransportFile(file), 0);
        file.Close();
        return folder.Read("score.txt");
    }
    int Read(const std::string& text) {
        folder.Write("read.txt", text);
        MENSORFILE file(folder.File("read.txt").c_str());
        EXPECT_EQ(file.Open(0), 0);
        int status = ReadTransportFile(file);
        file.Close();
        return status;
    }
    // The document written, read into a new document and written again: the same records, the same text.
    void ExpectComesBack() {
        const std::string before = RecordsDump();
        const std::string text = Write();
        ASSERT_GT(CreateDocumentSlot(), document);
        ASSERT_EQ(Read(text), 0);
        EXPECT_EQ(RecordsDump(), before);
        EXPECT_EQ(Write(), text);
    }
    // The dump without the graphic and preset files, which the text form does not carry.
    static std::string RecordsDump() {
        std::istringstream in(ScoreRecords::Dump());
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("G ", 0) != 0 && line.rfind("P ", 0) != 0)
                out += line + "\n";
        return out;
    }

    ScratchFolder folder;
};

// The texts as the writer writes them: file information and bookmarks as stored, the others re-encoded as caret
// text of their tag. Each one replaces its stored text; the encoded form of the first text is answered.
std::string ReencodeTexts() {
    std::string first;
    for (int16_t tag : kTextSectionOrder) {
        if (tag == TextTag::FileInfo || tag == TextTag::Bookmark)
            continue;
        const uint16_t t = static_cast<uint16_t>(tag);
        for (uint16_t n = GetAdjacentTextNumber(t, 0, true); n != 0; n = GetAdjacentTextNumber(t, n, true)) {
            ScvUString encoded;
            EXPECT_TRUE(GetEncodedText(t, n, encoded));
            ScvStringUTF8 bytes(encoded);
            SaveTextZ(t, n, bytes.GetText());
            if (first.empty())
                first = FormatTextPiece(tag, n, bytes.GetText());
        }
    }
    return first;
}

TEST_F(TransportFileTest, TheReaderTakesBackEverythingTheWriterWrites) {
    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    std::string firstText = ReencodeTexts();
    ASSERT_FALSE(firstText.empty());
    std::string before = RecordsDump();
    std::string text = Write();
    EXPECT_NE(text.find(firstText + "\r\n"), std::string::npos) << firstText;
    ASSERT_GT(CreateDocumentSlot(), document);
    ASSERT_EQ(Read(text), 0);
    EXPECT_EQ(RecordsDump(), before);
    // Written again, the file is the same.
    EXPECT_EQ(Write(), text);
}

TEST_F(TransportFileTest, EveryRecordKindComesBack) {
    const int stored = ScoreRecords::BuildEveryRecordKind();
    EXPECT_GT(stored, 350);
    ExpectComesBack();
}

TEST_F(TransportFileTest, TextsComeBackWhateverTheyHold) {
    std::string binary = "^\xC2\x86\x01\x01\x01\x0D^\xC2\x88\x01\x02\x0A\x0D\x0E\x10\x0B\x0C";
    const std::vector<std::pair<uint16_t, std::string>> texts = {
        {1, "  two leading blanks"},
        {2, ""},
        {3, "a\r\nb\nc\rd\n"},
        {4, "x^^others y"},
        {5, "x^^end y"},
        {6, "^^details"},
        {7, "in" + binary + "out"},
        {8, "^header ^end ^entries"},
        {9, "last"},
    };
    for (int16_t tag : {TextTag::FileInfo, TextTag::Block})
        for (const auto& [number, text] : texts)
            ASSERT_TRUE(SaveTextZ(static_cast<uint16_t>(tag), number, text.c_str()));
    // A measure-number region: its incidents have a layout of their own.
    PutOther(OtherTag::MeasNumbRegion, 1, 0, {1, 2, 3, 4, 5, 6});
    PutOther(OtherTag::MeasNumbRegion, 1, 1, {-7, 8, -9, 10, -11, 12});
    PutOther(OtherTag::BeatChart, 2, 0, {20, 21, 22});
    ExpectComesBack();
}

TEST_F(TransportFileTest, AnEmptyDocumentWritesTheHeadingsAndHeaderItems) {
    std::string text = Write();
    EXPECT_EQ(text.substr(0, 38), "MENSOR TRANSPORTABLE FILE\r\n\r\n^header\r\n");
    for (int item = 1; item <= 30; ++item) {
        char head[8];
        std::snprintf(head, sizeof head, "\r\n^%02d ", item);
        EXPECT_NE(text.find(head), std::string::npos) << item;
    }
    EXPECT_NE(text.find("^27 \r\n^28 \r\n^29 \r\n^30 \r\n"), std::string::npos);
    EXPECT_NE(text.find("^others\r\n\r\n\r\n^details\r\n\r\n\r\n\r\n^entries\r\n\r\n\r\n\r\n^text\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("^lyrics\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("^oldtag"), std::string::npos);
}

TEST_F(TransportFileTest, RecordLinesFollowTheLayoutsInOldTagOrder) {
    PutOther(165, 1, 0, {}); // old tag "&a"
    PutOther(OtherTag::OptionBlock01, kOptionBlockCmper, 0, {1});
    ENTRYREC r{};
    r.number = 4;
    r.flags = 255;
    r.count = 1;
    ASSERT_TRUE(SaveEntry(r));
    std::string text = Write();
    size_t ampersand = text.find("^oldtag(&");
    size_t digits = text.find("^oldtag(01)");
    ASSERT_NE(ampersand, std::string::npos);
    ASSERT_NE(digits, std::string::npos);
    EXPECT_LT(ampersand, digits);
    EXPECT_NE(text.find("(data) 0 0 0 0 0 0 \r\n"), std::string::npos);
    EXPECT_NE(text.find("^eE(4) 0 0 0 0 $000000FF 0 1 \r\n"), std::string::npos);
}

// The text fields of a record hold any bytes: a zero byte inside the name of a staff style (its incidents from 9 on)
// keeps the bytes after it, and the fields of bytes come back too.
TEST_F(TransportFileTest, TextFieldsWithZeroBytesInsideComeBack) {
    for (int16_t i = 0; i < 11; ++i)
        PutOther(OtherTag::StaffStyle, 3, i, {int16_t(i + 1), -2, 0x7FFF, int16_t(0x8000), 5, 6});
    // "a", a zero byte, "bc", a zero byte, 0xFF and a quote; then a field that ends in its last byte.
    PutOther(OtherTag::StaffStyle, 3, 9, {0x0061, 0x6362, int16_t(0xFF00), 0x0022, 0, 0});
    PutOther(OtherTag::StaffStyle, 3, 10, {0x5C5C, 0x0041, 0, 0, 0, int16_t(0x4200)});
    PutOther(OtherTag::StaffStyle, 3, 7, {0x0001, 0x0100, 0, 0x2000, 0, 1});
    ExpectComesBack();
}

TEST_F(TransportFileTest, NumbersParseWithTheirSigns) {
    struct Case {
        const char* text;
        int width;
        int32_t value;
    } cases[] = {{"12", 4, 12},    {"-12", 2, -12}, {"$ff", 1, -1}, {"-$10", 4, -16},
                 {"$-10", 4, -16}, {"", 4, 0},      {"7x", 4, 7},   {"70000", 2, 4464}};
    for (const Case& c : cases) {
        int32_t value = 0;
        ParseTransportNumber(c.text, c.width, &value);
        int32_t expected = c.width == 1   ? static_cast<int8_t>(value)
                           : c.width == 2 ? static_cast<int16_t>(value)
                                          : value;
        EXPECT_EQ(expected, c.value) << c.text;
    }
}

TEST_F(TransportFileTest, TheCompactSyntaxIsReadToo) {
    // A measure-number region has a layout of its own: six values, as in the long form.
    ASSERT_EQ(Read("MENSOR TRANSPORTABLE FILE\r\n^others\r\n^AH(3) 5 6 7 8 9 10\r\n^AH(3) 1 0 0 0 0 0\r\n"
                   "^MN(2) -1 2 -3 4 -5 6\r\n^details\r\n^BM(1,5) 1 2 3 4 5\r\n"),
              0);
    EXPECT_EQ(Other(119, 3, 0), (Inci12{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Other(OtherTag::MeasNumbRegion, 2, 0), (Inci12{-1, 2, -3, 4, -5, 6}));
    EXPECT_EQ(Other(119, 3, 1), (Inci12{1}));
    EXPECT_EQ(Detail(DetailTag::BeamStartList, 1, 5, 0)[0], 1);
}

TEST_F(TransportFileTest, IncidentsAfterTheLastMaskLineGetAnEmptyMask) {
    const std::string head = "^oldtag(Me) newtag(177) type(Other Partial Shared) cmper(4) part(1) ";
    // Part 1 is defined after its records, as a file lists its records by tag.
    ASSERT_EQ(Read("MENSOR TRANSPORTABLE FILE\r\n^others\r\n" + head + "inci(0) (data) 1 2 3 4 5 6\r\n" + head +
                   "inci(0) (mask) -1 0 0 0 0 0\r\n" + head + "inci(1) (data) 7 8 9 10 11 12\r\n" +
                   "^pD(1) 0 1 1 258 -1 0\r\n"),
              0);
    std::string dump = ScoreRecords::Dump();
    EXPECT_NE(dump.find("O 177 4 part 1: 0100020003000400050006000700080009000a000b000c00 mask "
                        "ffff00000000000000000000000000000000000000000000\n"),
              std::string::npos)
        << dump;
}

TEST_F(TransportFileTest, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        int code;
    } cases[] = {
        {"thirteen notes", "^entries\r\n^eE(1) 0 0 0 0 $0 0 13\r\n", MensorError::RecordRefused},
        {"an entry without number", "^entries\r\n^eE() 0 0 0 0 $0 0 0\r\n", MensorError::Damaged},
        {"a token too long", "^others\r\n^AH(3) " + std::string(80, '1') + "\r\n", MensorError::Damaged},
        {"an unknown tag", "^others\r\n^oldtag(zz) newtag(999) type(x) cmper(1) part(0) inci(0) (data) 1\r\n",
         MensorError::RecordRefused},
        {"a mask without data", "^others\r\n^oldtag(IX) newtag(121) type(x) cmper(1) part(0) inci(0) (mask) 1\r\n",
         MensorError::RecordRefused},
        {"a newer layout", "^header\r\n^17 $11000293\r\n", MensorError::NewerVersion},
        {"a text longer than the file", "^text\r\n^block(1,99)short^end\r\n", MensorError::Damaged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read("MENSOR TRANSPORTABLE FILE\r\n" + c.text), c.code) << c.what;
}

// Measures come in order, each from its own lines: a record that names a measure past the next one is refused
// before the list grows, so a short file never makes a long score.
TEST_F(TransportFileTest, AMeasureRecordPastTheNextMeasureMakesNoMeasures) {
    auto measure = [](int m) {
        return "^oldtag(MS) newtag(176) type(MSPEC Partial Shared) cmper(" + std::to_string(m) +
               ") part(0) inci(0) (data) 9 0 0 0 0 0\r\n";
    };
    const std::string head = "MENSOR TRANSPORTABLE FILE\r\n^others\r\n";
    EXPECT_EQ(Read(head + measure(65535)), MensorError::RecordRefused);
    EXPECT_EQ(GetMeasSpecListMgr()->GetMeasureCount(), 0);
    ASSERT_GT(CreateDocumentSlot(), document);
    EXPECT_EQ(Read(head + measure(1) + measure(2) + measure(4)), MensorError::RecordRefused);
    EXPECT_LE(GetMeasSpecListMgr()->GetMeasureCount(), 2);
    ASSERT_GT(CreateDocumentSlot(), document);
    ASSERT_EQ(Read(head + measure(1) + measure(2) + measure(3)), 0);
    EXPECT_EQ(GetMeasSpecListMgr()->GetMeasureCount(), 3);
}

// A file of an older layout is upgraded as it is read (here the step that takes the line feeds out of text blocks);
// a file of the current layout is read as it stands.
TEST_F(TransportFileTest, AnOlderFileIsUpgradedAsItIsRead) {
    const uint16_t block = static_cast<uint16_t>(TextTag::Block);
    const uint16_t number = AddTextW(ScvUString(u"one\r\ntwo"), block);
    const std::string current = Write();
    // Header item 17 is the data version of the block of the last save.
    const size_t at = current.find("\r\n^17 ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = current.find("\r\n", at + 2);
    const std::string older = current.substr(0, at) + "\r\n^17 $1100026F" + current.substr(end);
    for (const auto& [text, expected] : {std::pair{current, u"one\r\ntwo"}, std::pair{older, u"one\rtwo"}}) {
        ASSERT_GT(CreateDocumentSlot(), document);
        ASSERT_EQ(Read(text), 0);
        ScvUString read;
        LoadTextUString(block, number, read);
        EXPECT_EQ(std::u16string(read.GetText()), expected);
    }
}

TEST_F(TransportFileTest, TheEngineOpenRefusesTransportFiles) {
    Write();
    int16_t slot = CreateDocumentSlot();
    MENSORFILE file(folder.File("score.txt").c_str());
    int32_t kind = 0;
    EXPECT_EQ(OpenScoreFile(nullptr, file, &kind, false, false, true), MensorError::TransportFile);
    EXPECT_EQ(kind, 5);
    (void)slot;
}

} // namespace
