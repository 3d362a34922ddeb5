// The binary score file: kinds recognised from the first bytes and the chunk census, the header, the sections
// written and read back in both byte orders, and damaged files refused with their codes without touching the
// documents already open.

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/TimeFormats.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"
#include "support/CleanState.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <filesystem>
#include <zlib.h>

namespace {

using Bytes = std::string;

// Appends the value's bytes one at a time, so the layout doesn't depend on the machine's own
// order. Widening a negative number to 64 bits extends its sign, and the low bytes taken here stay
// right: int16_t -5 gives FB FF, or FF FB with big.
template <typename T> void Put(Bytes& out, T v, bool big = false) {
    for (size_t i = 0; i < sizeof v; ++i) {
        // k is the significance of the byte written at place i. For a 4-byte value i = 0 gives k =
        // 0, the lowest byte, or k = 3, the highest, when big.
        size_t k = big ? sizeof v - 1 - i : i;
        out += static_cast<char>((static_cast<uint64_t>(v) >> (8 * k)) & 0xFF);
    }
}
// Copies through memcpy because chunk fields lie at odd offsets, where a cast pointer would be
// misaligned. The value comes out in the machine's own order, so this reads little-endian files on
// Windows; the caller must see to it that at + sizeof(T) lies within the string.
template <typename T> T Get(const Bytes& s, size_t at) {
    T v;
    std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}
// Reverses in place, so a second call on the same range restores it. The range must lie within the
// string. Callers read a length from an unreversed copy before reversing it, or they would step by
// a swapped number.
void ReverseBytes(Bytes& s, size_t at, size_t n) {
    std::reverse(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + n));
}

using OlderFiles::Crc;
using OlderFiles::Deflate;
// Expands a zlib stream into a buffer of 1 MiB, which bounds the content it can be used for. The
// input must start at the stream itself, so callers cut off the 4 CRC bytes in front of it.
Bytes InflatedBytes(const Bytes& in) {
    Bytes out(1 << 20, '\0');
    // Goes in as the buffer's capacity and comes out as the number of bytes written, to which the
    // string is then cut.
    uLongf n = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(in.data()), in.size());
    out.resize(n);
    return out;
}

// One chunk as a test describes it. MakeScoreFile adds the head and, for compressed ones, the CRC,
// so a test gives just the plain content.
struct Chunk {
    uint16_t id;
    Bytes content; // uncompressed
    // When set, the payload becomes the CRC of the plain content followed by the deflated bytes.
    // Empty content stays empty either way.
    bool compressed;
};

// A score file made byte by byte: a header of the given data version, then the chunks.
Bytes MakeScoreFile(const std::vector<Chunk>& chunks, uint32_t version = kCurrentLayoutVersion, bool big = false) {
    // The smallest header: the description starts at 376 and has 136 bytes here, all NUL. 376 +
    // 136 = 512, where the first chunk begins.
    Bytes f(512, '\0');
    std::memcpy(f.data(), "MENSOR BINARY FILE", 18);
    // 512 is 0x0200, so just its high byte is non-zero: it comes second in little-endian order, at
    // 97, and first in big-endian order, at 96.
    f[big ? 96 : 97] = 2; // header length 512
    // The flag for the end marker is left clear, which is why the file may simply stop after its
    // last chunk. With kHeaderEndMarkerWritten set, the same bytes would be refused as cut short.
    f[98] = static_cast<char>(kHeaderEncodingRecorded | (big ? kHeaderOtherByteOrder : 0));
    // Fills two of the 38-byte blocks, those at 102 and 140. The data version sits 22 bytes into a
    // block, at 124 and 162, and is written in the file's byte order, while the letters are the
    // same in both orders.
    for (int block = 0; block < 2; ++block) {
        Bytes v;
        Put(v, version, big);
        f.replace(102 + 38 * block + 22, 4, v);
        std::memcpy(f.data() + 102 + 38 * block + 10, "ZTQ", 3);
        std::memcpy(f.data() + 102 + 38 * block + 14, "WIN", 3);
    }
    // Lays out each chunk as a 2-byte id, a 4-byte length and the payload, one directly after the
    // other. The id, the length and the CRC follow big; the content is taken as given, so a caller
    // who wants reversed records must pass them reversed.
    for (const Chunk& c : chunks) {
        Bytes payload = c.content;
        // Empty content gets neither CRC nor stream, since the writer leaves an empty store as a
        // bare head of length 6.
        if (c.compressed && !c.content.empty()) {
            payload.clear();
            // The CRC is taken over the content before compression and stands in front of the
            // stream.
            Put(payload, Crc(c.content), big);
            payload += Deflate(c.content);
        }
        Put(f, c.id, big);
        // The length counts the head's own 6 bytes: a payload of 1 byte gives 7. A reader steps
        // from head to head by adding it to the head's position.
        Put(f, static_cast<int32_t>(payload.size() + 6), big);
        f += payload;
    }
    return f;
}

// Others and Details records as the sections hold them.
Bytes OtherSection(int16_t tag, int16_t cmper, int16_t part, const Bytes& data, const Bytes& mask = "") {
    // Three 2-byte keys, the 4-byte data length, the data, the 4-byte mask length and the mask,
    // all little-endian. With 12 bytes of data and no mask that is 6 + 4 + 12 + 4 = 26 bytes.
    Bytes r;
    Put(r, tag), Put(r, cmper), Put(r, part), Put(r, static_cast<int32_t>(data.size()));
    r += data;
    // Written as 0 when there is no mask, because the next record is found by stepping over this
    // field as well.
    Put(r, static_cast<int32_t>(mask.size()));
    return r + mask;
}
// Like an Others record but with four keys, so the data length stands at 8 instead of 6. The usual
// 10 bytes of data without a mask again make 26 bytes: 8 + 4 + 10 + 4.
Bytes DetailSection(int16_t tag, int16_t c1, int16_t c2, int16_t part, const Bytes& data, const Bytes& mask = "") {
    Bytes r;
    Put(r, tag), Put(r, c1), Put(r, c2), Put(r, part), Put(r, static_cast<int32_t>(data.size()));
    r += data;
    Put(r, static_cast<int32_t>(mask.size()));
    return r + mask;
}

// The sections every score needs to count as a score by the census.
std::vector<Chunk> MinimalChunks(const Bytes& others) {
    // The census goes by the chunk ids, so an entries chunk without content is enough; leaving it
    // out would make the file a score without entries, which is refused on opening. Tests rely on
    // the order Others, Details, Entries, Texts when they index into the list.
    return {{ChunkId::Others, others, true},
            {ChunkId::Details, DetailSection(DetailTag::BeamStartList, 1, 1, 0, Bytes(10, '\1')), true},
            {ChunkId::Entries, "", true},
            {ChunkId::Texts, "^block(1)Hello^end", true}};
}

// Gives each test its own scratch folder and one current document. Save writes whatever document
// is current, and a successful Open changes which one that is, so a test that goes on with the
// first document must call SetCurrentDocument(document).
class ScoreFileTest : public CleanStateTest {
protected:
    // The base class resets the state first; a slot created before that would be lost with it. The
    // new slot becomes the current document, and the assertion ends the test when no slot was to
    // be had.
    void SetUp() override {
        CleanStateTest::SetUp();
        document = CreateDocumentSlot();
        ASSERT_GT(document, 0);
    }

    // Saves the current document into the file.
    int Save(const std::string& name) {
        // The checks in this function are EXPECT because googletest's ASSERT macros need a
        // function returning void. The file is closed before the status goes back, so a test can
        // read or reopen it at once.
        MENSORFILE file(folder.File(name).c_str());
        EXPECT_EQ(file.Open(1), 0);
        int status = SaveScoreFile(file, nullptr);
        file.Close();
        return status;
    }
    // Opens the file into a fresh document slot, which stays current; the slot is closed again on failure, as the
    // open worker does.
    int Open(const std::string& name, int32_t* kind = nullptr) {
        // Brings back the document that was current before, unless Keep is called below. After a
        // failed open the caller therefore has its own document current again, which the tests of
        // damaged files assert.
        DocumentScope opening;
        int16_t slot = CreateDocumentSlot();
        EXPECT_GT(slot, 0);
        // Handed over unopened: OpenScoreFile opens it itself, so a missing file, a folder and an
        // empty file come back as status codes like any other failure.
        MENSORFILE file(folder.File(name).c_str());
        int32_t found = 0;
        int status = OpenScoreFile(nullptr, file, &found, false, false, true);
        // Copied out because the file object ends with this function. It can be non-zero although
        // the status is 0, as when records were left out of a score that did open.
        lastError = file.lastError;
        if (kind)
            *kind = found;
        // The slot was taken before the file was judged, so a refusal has to give it back;
        // otherwise the number of slots compared before and after would grow by one with every
        // damaged file.
        if (status != 0) {
            CloseDocumentRecord(slot);
            ClearDocument(slot);
        } else {
            opening.Keep();
        }
        return status;
    }

    ScratchFolder folder;
    int16_t document = 0;
    int32_t lastError = 0; // of the file last opened
};

// Looks at IdentifyFileKind alone, on bytes in memory. A worksheet whose last letter differs is
// still recognised, so not every letter of the longer names counts, while \"Scorvo\" further along
// in a file that starts with \"MENSOR X\" does not make it an old file. XML is left to
// XmlFileKind, hence Unknown here.
TEST_F(ScoreFileTest, KindsAreRecognisedFromTheFirstBytes) {
    struct Case {
        const char* bytes;
        int32_t kind;
    } cases[] = {
        {"MENSOR B", FileKind::Score},
        {"MENSOR T", FileKind::Transport},
        {"MENSOR t", FileKind::TransportLower},
        {"MENSOR X Scorvo", FileKind::Unknown},
        {"Scorvo", FileKind::OldBlockFormat},
        {"MThd", FileKind::MidiFile},
        {"[Lesson 1]", FileKind::Lesson},
        {"SCORVO WORKSHEET FILx", FileKind::Worksheet},
        {"SCORVO PERFORMANCE ASSESSMENT", FileKind::Assessment},
        {"SCORVO TKP WITH ASSESSMENT", FileKind::Practice},
        {"BM", FileKind::Bitmap},
        {"<?xml", FileKind::Unknown},
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so a short start such as \"BM\" is followed by NULs and not by the
        // previous case. The longest text has 29 characters and fits in the 32 bytes.
        uint8_t bytes[32] = {};
        std::memcpy(bytes, c.bytes, std::strlen(c.bytes));
        int32_t kind = 0;
        int status = IdentifyFileKind(bytes, 32, kind);
        EXPECT_EQ(kind, c.kind) << c.bytes;
        // The status follows the kind: UnknownKind goes with Unknown, and each recognised kind
        // gives 0, including those that are no score at all.
        EXPECT_EQ(status, c.kind == FileKind::Unknown ? MensorError::UnknownKind : 0) << c.bytes;
    }
}

// Shows which sets of chunk ids make which kind. Two different sets of four ids count as a score;
// dropping 22 from the first makes it a score without entries. A kind not told apart by its ids,
// as with 5 alone, stays Unknown with status 0, whereas a version one above the current is an
// error.
TEST_F(ScoreFileTest, TheChunkCensusRefinesBinaryFiles) {
    struct Case {
        std::vector<uint16_t> ids;
        uint32_t version;
        int32_t kind;
        int status;
    } cases[] = {
        {{26, 27, 23, 22}, kCurrentLayoutVersion, FileKind::Score, 0},
        {{24, 25, 4, 3}, kCurrentLayoutVersion, FileKind::Score, 0},
        {{26, 27, 23}, kCurrentLayoutVersion, FileKind::ScoreWithoutEntries, 0},
        {{6, 7, 8}, kCurrentLayoutVersion, FileKind::PlaybackList, 0},
        {{9, 10}, kCurrentLayoutVersion, FileKind::Chunks9And10, 0},
        {{11}, kCurrentLayoutVersion, FileKind::Clip, 0},
        {{12}, kCurrentLayoutVersion, FileKind::MidiSettings, 0},
        {{13}, kCurrentLayoutVersion, FileKind::Library, 0},
        {{14}, kCurrentLayoutVersion, FileKind::Chunk14, 0},
        {{5}, kCurrentLayoutVersion, FileKind::Unknown, 0},
        {{26, 27, 23, 22}, kCurrentLayoutVersion + 1, FileKind::Unknown, MensorError::NewerVersion},
    };
    for (const Case& c : cases) {
        std::vector<Chunk> chunks;
        // One plain byte is too short to hold even a CRC, which shows that the census reads heads
        // and does not decode payloads.
        for (uint16_t id : c.ids)
            chunks.push_back({id, "x", false});
        // Ids and lengths are written reversed the second time; the kind must be the same, so the
        // census has to take the byte order from the header before it reads the first head.
        for (bool big : {false, true}) {
            folder.Write("census", MakeScoreFile(chunks, c.version, big));
            MENSORFILE file(folder.File("census").c_str());
            ASSERT_EQ(file.Open(0), 0);
            int32_t kind = FileKind::Unknown;
            EXPECT_EQ(DetermineFileType(file, kind), c.status);
            EXPECT_EQ(kind, c.kind) << c.ids.size() << " big " << big;
            // After a success the file must stand at its start again, ready for the reader. After
            // a refusal the position is compared with itself, which leaves it open.
            EXPECT_EQ(file.TellOrMinusOne(), c.status == 0 ? 0 : file.TellOrMinusOne());
            file.Close();
        }
    }
    // A chunk reaching past the end of the file: the file was cut short.
    Bytes cut = MakeScoreFile({{26, "abcdef", false}});
    // The chunk claims 6 + 6 = 12 bytes from 512 to 524, while the file now ends at 522.
    folder.Write("cut", cut.substr(0, cut.size() - 2));
    MENSORFILE file(folder.File("cut").c_str());
    ASSERT_EQ(file.Open(0), 0);
    int32_t kind = FileKind::Unknown;
    EXPECT_EQ(DetermineFileType(file, kind), MensorError::CutShort);
    file.Close();
}

// Needs no document, as the function sees just bytes and a count. Four bytes, \"<?xm\", are enough
// and three are not; a UTF-8 mark in front is stepped over, and upper case does not count.
TEST(XmlFileKind, TheFirstBytesNameAnXmlFile) {
    const struct {
        const char* bytes;
        int32_t count, kind;
    } cases[] = {{"<?xml version", 13, FileKind::XmlBridge},
                 {"<?xm", 4, FileKind::XmlBridge},
                 {"<?x", 3, FileKind::Unknown},
                 {"<?XML VERSION", 13, FileKind::Unknown},
                 {"\xEF\xBB\xBF<?xml", 8, FileKind::XmlBridge},
                 {"", 0, FileKind::Unknown}};
    // The count is passed apart from the text, so the function has to keep to it and must cope
    // with 0 bytes.
    for (const auto& c : cases)
        EXPECT_EQ(XmlFileKind(reinterpret_cast<const uint8_t*>(c.bytes), c.count), c.kind) << c.bytes;
}

// Covers files that are not the program's own. The bytes are asked first and the extension after
// them: \"odd.aiff\" starts with a signature of no known kind and still gets its kind from the
// name, and \"song.Mp3\" shows that the case of the extension doesn't matter.
TEST_F(ScoreFileTest, OtherKindsComeFromSnifferAndExtension) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // A string with its own length, since the UTF-16 cases contain NUL bytes. Their literals
        // carry the s suffix, which keeps those bytes; a plain literal would end at the first one.
        Bytes bytes;
        int32_t kind;
        int status;
    } cases[] = {
        {"a.xml", "<?xml version", FileKind::XmlBridge, 0},
        // The declaration is case-sensitive: upper case is no XML file.
        {"upper.txt", "<?XML VERSION", FileKind::Unknown, MensorError::UnknownKind},
        // An XML declaration in UTF-16 of either byte order, with or without its mark, whatever the name says.
        {"le.txt", "\xFF\xFE<\0?\0x\0m\0l\0"s, FileKind::XmlBridge, 0},
        {"be.txt", "\xFE\xFF\0<\0?\0x\0m\0l"s, FileKind::XmlBridge, 0},
        {"le-unmarked.txt", "<\0?\0x\0m\0l\0"s, FileKind::XmlBridge, 0},
        {"be-unmarked.txt", "\0<\0?\0x\0m\0l"s, FileKind::XmlBridge, 0},
        // The mark alone, or a UTF-16 text that is not XML, is no XML file.
        {"mark.txt", "\xFF\xFEh\0i\0"s, FileKind::Unknown, MensorError::UnknownKind},
        {"song.wav", "RIFF....WAVE", 33, 0},
        {"song.Mp3", "ID3", 43, 0},
        {"x.mxl", "PK", FileKind::XmlBridge, 0},
        {"plain.txt", "hello", FileKind::Unknown, MensorError::UnknownKind},
        {"odd.aiff", "MENSOR X", 45, 0},
    };
    for (const Case& c : cases) {
        // The blanks make each file longer than the bytes under test, so that no case is decided
        // by the file being short.
        folder.Write(c.name, Bytes(c.bytes) + Bytes(40, ' '));
        MENSORFILE file(folder.File(c.name).c_str());
        ASSERT_EQ(file.Open(0), 0);
        int32_t kind = FileKind::Unknown;
        EXPECT_EQ(DetermineFileType(file, kind), c.status) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        // The kind is also kept in the file object, and for unrecognised files that is Unknown,
        // not a value left from before.
        EXPECT_EQ(file.fileType, c.kind);
        file.Close();
    }
    // Media kinds are kept unread; 42 is not one of them.
    folder.Write("short", "MThd");
    MENSORFILE file(folder.File("short").c_str());
    ASSERT_EQ(file.Open(0), 0);
    // The value passed in matters: with 43, a media kind, the function returns at once and leaves
    // it, although the bytes say MIDI.
    int32_t kind = 43;
    EXPECT_EQ(DetermineFileType(file, kind), 0);
    EXPECT_EQ(kind, 43);
    // Starting from 42 the bytes are read, and the same file comes out as MIDI.
    kind = 42;
    EXPECT_EQ(DetermineFileType(file, kind), 0); // a file shorter than the test is judged by the bytes it has
    EXPECT_EQ(kind, FileKind::MidiFile);
    file.Close();
    // The last argument is the kind the caller expects. Two different media numbers are both
    // accepted for the same file, while a score is checked against the file's own kind and
    // refused.
    MENSORFILE wav(folder.File("song.wav").c_str());
    EXPECT_EQ(CheckFileKind(wav, true, 33), 0);
    EXPECT_EQ(CheckFileKind(wav, true, 34), 0); // a media kind is taken as it is
    EXPECT_EQ(CheckFileKind(wav, true, FileKind::Score), MensorError::WrongKind);
}

TEST_F(ScoreFileTest, TheHeaderLengthFollowsTheDescription) {
    // The header is 376 fixed bytes, the description and its closing NUL, and at least 512 long. A
    // description of 135 gives 376 + 135 + 1 = 512 exactly, one of 136 gives 513, and one of 1000
    // gives 1377.
    for (auto [length, header] : {std::pair{0, 512}, {135, 512}, {136, 513}, {1000, 1377}}) {
        SCOREFILEHEADER h;
        h.description.assign(static_cast<size_t>(length), 'd');
        h.Prepare(true, FileKind::Score);
        h.Prepare(false, FileKind::Score);
        MENSORFILE file(folder.File("header").c_str());
        // The one open file serves for writing and for reading back; the test does not move the
        // position in between.
        ASSERT_EQ(file.Open(2), 0);
        ASSERT_EQ(h.Write(file), 0);
        SCOREFILEHEADER back;
        ASSERT_EQ(back.Read(file), 0);
        // Reading must stop exactly where the chunks begin, since the next head is read from this
        // position. The declared length has to name the same place.
        EXPECT_EQ(file.TellOrMinusOne(), header);
        EXPECT_EQ(back.declaredLength, header);
        EXPECT_TRUE(ScoreFileHeadersEqual(h, back)) << length;
        // Reading the header also fills in what the file object knows of its origin, which later
        // readers consult.
        EXPECT_EQ(file.platform, 2);
        EXPECT_EQ(file.product, 1);
        EXPECT_EQ(file.fileVersion, kCurrentLayoutVersion);
        file.Close();
    }
}

TEST_F(ScoreFileTest, AHeaderOfTheOtherByteOrderReadsItsWordsReversed) {
    // Big-endian throughout: the version word is reversed, and so is the header length, without
    // which the description's end could not be found.
    Bytes f = MakeScoreFile({}, 0x11000292, true);
    // Fills the description's whole room, from 376 to 512, so there is no closing NUL and the
    // header length alone bounds the text.
    f.replace(376, 136, Bytes(136, 'z')); // a description without NUL keeps every byte
    folder.Write("big", f);
    MENSORFILE file(folder.File("big").c_str());
    ASSERT_EQ(file.Open(0), 0);
    SCOREFILEHEADER h;
    ASSERT_EQ(h.Read(file), 0);
    // Set from the header's flag. The version then reads as the number that was written, while the
    // description, being bytes, is taken unreversed.
    EXPECT_EQ(file.byteSwap, 1);
    EXPECT_EQ(h.fields.blocks[kSavedBlock].dataVersion, 0x11000292u);
    EXPECT_EQ(h.description, Bytes(136, 'z'));
    file.Close();
}

// The header is kept with the document. The first save creates it, the test changes its created
// block as an old file would have it, and the second save must find that block filled and leave it
// as it is.
TEST_F(ScoreFileTest, SavingKeepsTheCreatedBlockAndStampsTheSavedOne) {
    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    ASSERT_EQ(Save("a.scv"), 0);
    SCOREFILEHEADER first;
    first.LoadFromDocument();
    // Years count from 1900, so 112 is 2012. A save that stamped this block anew would put today's
    // date here and fail the test.
    first.fields.blocks[kCreatedBlock].year = 112; // 2012, as an older save would have it
    first.fields.blocks[kCreatedBlock].month = 1;
    first.fields.blocks[kCreatedBlock].day = 1;
    first.SetBlockText(kCreatedBlock, "abc");
    first.StoreInDocument();
    ASSERT_EQ(Save("a.scv"), 0);
    ASSERT_EQ(Open("a.scv"), 0);
    SCOREFILEHEADER back;
    back.LoadFromDocument();
    EXPECT_EQ(back.fields.blocks[kCreatedBlock].year, 112);
    EXPECT_EQ(back.GetBlockText(kCreatedBlock), "abc");
    // This block does change with each save: it carries the release of the running program, not
    // that of the one that created the score.
    EXPECT_EQ(back.fields.blocks[kSavedBlock].releaseVersion, kProgramReleaseVersion);
    // Compared after masking, so the check holds whatever other flags the byte carries.
    EXPECT_EQ(back.fields.flags[0] & kHeaderDataCheckSettled, kHeaderDataCheckSettled);
}

// Builds the expected date through the same Windows call and the user's own locale, so the tests
// hold under any regional settings and no date form is written into them.
std::u16string DateText(int year, int month, int day, DWORD form) {
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    // Zeroed, so a date that Windows refuses gives an empty text and not whatever lay in the
    // buffer.
    WCHAR text[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, form, &date, nullptr, text, 128);
    return text;
}

// Fetches the text from the program's string resources instead of repeating it here, so the tests
// hold in any language of the resources.
std::u16string ResourceText(UINT id) {
    WCHAR text[128];
    return LoadStringResource(id, text, 128);
}

// The cases probe which dates count as real: 29 February exists in 2024 (124) and not in 2023
// (123), month 13 and an all-zero date don't exist, and year 0 with a month and a day is 1 January
// 1900. Those that don't exist show the resource text for a missing date.
TEST_F(ScoreFileTest, VersionTextsShowTheBlocksCodeDateAndProgram) {
    struct Case {
        uint8_t year, month, day;
        bool exists;
    };
    const Case cases[] = {{112, 1, 1, true},   {124, 2, 29, true}, {123, 2, 29, false},
                          {112, 13, 1, false}, {0, 0, 0, false},   {0, 1, 1, true}};
    const std::u16string noDate = ResourceText(LibraryString::SavedFileNoDate);
    // An empty resource text would let the cases without a date pass on an empty result.
    ASSERT_FALSE(noDate.empty());
    for (const Case& c : cases) {
        SCOREFILEHEADER header;
        header.Prepare(true, FileKind::Score);
        SCOREVERSIONBLOCK& block = header.fields.blocks[kCreatedBlock];
        block.year = c.year;
        block.month = c.month;
        block.day = c.day;
        header.SetBlockText(kCreatedBlock, "xyz");
        ScvString code, date, program;
        header.GetVersionTexts(kCreatedBlock, code, date, program);
        EXPECT_STREQ(code.GetText(), "xyz");
        std::u16string expected = c.exists ? DateText(1900 + c.year, c.month, c.day, DATE_SHORTDATE) : noDate;
        // The expected UTF-16 text goes through the same ScvString conversion as the result, so
        // letters outside ASCII in a locale's date compare alike.
        EXPECT_STREQ(date.GetText(), ScvString(expected.c_str()).GetText()) << int(c.year) << "-" << int(c.month);
        WCHAR version[256];
        // The platform 2 and the product 1 are what a header written by this program reads back
        // as, which the header test checks on the file object.
        FormatProgramVersion(2, 1, kProgramReleaseVersion, version, 256);
        EXPECT_STREQ(program.GetText(), ScvString(version).GetText());
    }
}

TEST_F(ScoreFileTest, TheSavedDateComesFromTheHeaderKeptWithTheDocument) {
    // Filled beforehand, so that an empty result proves the function wrote the terminator even
    // when it has no date to give.
    WCHAR wide[64] = u"untouched";
    char bytes[64] = "untouched";
    EXPECT_EQ(GetSavedDateText(wide, 64, true), 0); // a document never saved
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(GetSavedDateText(bytes, 64, false), 0);
    EXPECT_EQ(bytes[0], 0);
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    // A date in the header kept with the document is all the function needs; nothing has been
    // saved to a file here.
    header.fields.blocks[kSavedBlock].year = 124;
    header.fields.blocks[kSavedBlock].month = 2;
    header.fields.blocks[kSavedBlock].day = 29;
    header.StoreInDocument();
    for (bool longForm : {true, false}) {
        std::u16string expected = DateText(2024, 2, 29, longForm ? DATE_LONGDATE : DATE_SHORTDATE);
        // Makes sure the text really is longer than the small buffer below, or the cut would not
        // be tested.
        ASSERT_GT(expected.size(), 3u);
        // The result is the length without the terminator, in UTF-16 units for the wide form and
        // in bytes for the narrow one, which can differ.
        EXPECT_EQ(GetSavedDateText(wide, 64, longForm), static_cast<int>(expected.size()));
        EXPECT_EQ(std::u16string(wide), expected);
        ScvString narrow(expected.c_str());
        EXPECT_EQ(GetSavedDateText(bytes, 64, longForm), narrow.GetLength());
        EXPECT_STREQ(bytes, narrow.GetText());
        // A buffer too small takes what fits.
        EXPECT_EQ(GetSavedDateText(wide, 4, longForm), 3);
        // Room for 4 holds 3 characters and the terminator, and the result tells what was stored,
        // not what would have been needed.
        EXPECT_EQ(std::u16string(wide), expected.substr(0, 3));
        EXPECT_EQ(GetSavedDateText(bytes, 4, longForm), 3);
        EXPECT_EQ(std::string(bytes), std::string(narrow.GetText(), 3));
    }
}

// A saved file rewritten as a machine of the other byte order writes it: every number reversed field by field.
Bytes ToOtherByteOrder(const Bytes& file) {
    // The header is reversed in this copy, while offsets and lengths are read from the untouched
    // input. Reading them from the copy after the reversal would give swapped numbers and send the
    // walk out of the file.
    Bytes out = file;
    out[98] = static_cast<char>(out[98] | kHeaderOtherByteOrder);
    ReverseBytes(out, 96, 2);
    // All three 38-byte blocks have 4-byte numbers at 6, 18 and 22, the last being the data
    // version. The letters between them keep their order.
    for (int block = 0; block < 3; ++block)
        for (int at : {6, 18, 22})
            ReverseBytes(out, 102 + 38 * block + at, 4);
    size_t pos = Get<int16_t>(file, 96);
    Bytes result = out.substr(0, pos);
    // Walks the chunks by the lengths of the input. The end marker is a bare head and passes
    // through like any other chunk: its id and its length of 6 come out reversed, its payload
    // empty.
    while (pos + 6 <= file.size()) {
        uint16_t id = Get<uint16_t>(file, pos);
        int32_t length = Get<int32_t>(file, pos + 2);
        Bytes payload = file.substr(pos + 6, static_cast<size_t>(length - 6));
        pos += static_cast<size_t>(length);
        Bytes converted;
        if (id == ChunkId::Others || id == ChunkId::Details || id == ChunkId::Entries || id == ChunkId::Texts) {
            // A bare head has neither CRC nor stream to convert and has to stay bare.
            if (!payload.empty()) {
                Bytes content = InflatedBytes(payload.substr(4));
                // Two copies again: lengths and tags are read from content, changes go to swapped.
                Bytes swapped = content;
                size_t at = 0;
                while (at < content.size()) {
                    if (id == ChunkId::Others || id == ChunkId::Details) {
                        // Others records have 3 keys and Details records 4, so the data length
                        // stands 6 or 8 bytes after the record's start.
                        int keys = id == ChunkId::Others ? 3 : 4;
                        int16_t tag = Get<int16_t>(content, at);
                        for (int k = 0; k < keys; ++k)
                            ReverseBytes(swapped, at + 2 * k, 2);
                        int32_t n = Get<int32_t>(content, at + 2 * keys);
                        ReverseBytes(swapped, at + 2 * keys, 4);
                        size_t data = at + 2 * keys + 4;
                        // The mask length follows the data and is present even when it is 0.
                        int32_t m = Get<int32_t>(content, data + n);
                        ReverseBytes(swapped, data + n, 4);
                        // A measure of the score's full size mixes field widths in a way that has
                        // its own routine. A part's measure is shorter, fails the size test and
                        // goes with the other records, whose fields are reversed incident by
                        // incident.
                        if (tag == OtherTag::MeasureSpec && id == ChunkId::Others && n == kMeasureSpecSize)
                            SwapMeasureSpecWords(reinterpret_cast<unsigned char*>(swapped.data() + data));
                        else
                            ScoreRecords::ReverseIncidents(
                                id == ChunkId::Details, tag, Get<uint16_t>(content, at + 2),
                                reinterpret_cast<unsigned char*>(swapped.data() + data),
                                m ? reinterpret_cast<unsigned char*>(swapped.data() + data + n + 4) : nullptr, n);
                        // Steps over the keys and length, the data, the mask length and the mask.
                        // An Others record of 12 bytes without a mask at 0 has its data at 10, so
                        // the next starts at 10 + 12 + 4 + 0 = 26.
                        at = data + n + 4 + m;
                    } else if (id == ChunkId::Entries) {
                        // An entry is spread over records of 38 bytes: a 4-byte number, a 2-byte
                        // index and 32 bytes. The index decides the layout of those 32, so it is
                        // read before anything is reversed.
                        int16_t index = Get<int16_t>(content, at + 4);
                        ReverseBytes(swapped, at, 4);
                        ReverseBytes(swapped, at + 4, 2);
                        size_t f = at + 6;
                        if (index == 0) {
                            // Just the first record of an entry has these fields. They take 4 + 4
                            // + 2 + 2 + 4 + 2 + 2 = 20 bytes, which leaves 12 for two notes.
                            for (int w : {4, 4, 2, 2, 4, 2, 2})
                                ReverseBytes(swapped, f, w), f += w;
                        }
                        // A note is a 2-byte and a 4-byte number. The first record holds 2 of
                        // them, 20 + 12 = 32 bytes; a further one holds 5, which is 30 bytes, and
                        // its last 2 bytes are left as they are.
                        for (int note = 0; note < (index == 0 ? 2 : 5); ++note, f += 6)
                            ReverseBytes(swapped, f, 2), ReverseBytes(swapped, f + 2, 4);
                        at += 38;
                    } else {
                        // Texts are UTF-8 and have no byte order; jumping to the end leaves the
                        // loop with the content unchanged.
                        at = content.size();
                    }
                }
                // Taken over the reversed content, because the reader checks the bytes as the file
                // holds them before it turns them round.
                Put(converted, Crc(swapped), true);
                converted += Deflate(swapped);
            }
        } else if (id == ChunkId::GraphicFiles || id == ChunkId::PresetFiles) {
            // These chunks are not compressed: each item is a 2-byte number, a 4-byte length and
            // the file's bytes, which are copied unchanged.
            size_t at = 0;
            converted = payload;
            while (at < payload.size()) {
                ReverseBytes(converted, at, 2);
                int32_t n = Get<int32_t>(payload, at + 2);
                ReverseBytes(converted, at + 2, 4);
                at += 6 + static_cast<size_t>(n);
                // Behind each graphic file come a 4-byte number and one single byte, 5 in all;
                // preset files have nothing there.
                if (id == ChunkId::GraphicFiles)
                    ReverseBytes(converted, at, 4), at += 5;
            }
        } else {
            // Chunks of the remaining kinds pass as they are; only their heads are reversed.
            converted = payload;
        }
        Put(result, id, true);
        // Counted anew, since the reversed records may deflate to a different size.
        Put(result, static_cast<int32_t>(converted.size() + 6), true);
        result += converted;
    }
    return result;
}

TEST_F(ScoreFileTest, AScoreComesBackByteForByteInBothByteOrders) {
    // Fills the document with records of many kinds and a few files from the scratch folder, so
    // that the comparison below covers every section in one go.
    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    std::string before = ScoreRecords::Dump();
    // Makes sure the score has at least one record with a mask; without it the reading of masks
    // would go untested.
    ASSERT_NE(before.find("mask"), std::string::npos);
    ASSERT_EQ(Save("score.scv"), 0);
    folder.Write("reversed.scv", ToOtherByteOrder(folder.Read("score.scv")));
    // Each Open leaves the new slot current, so the dump below is that of the score just read and
    // not of the one that was saved.
    for (const char* name : {"score.scv", "reversed.scv"}) {
        int32_t kind = 0;
        ASSERT_EQ(Open(name, &kind), 0) << name;
        EXPECT_EQ(kind, FileKind::Score);
        EXPECT_EQ(ScoreRecords::Dump(), before) << name;
        Bytes worksheet(64, '\0');
        // Read on its own because this text travels in its own chunk, apart from the other
        // records.
        LoadOtherString(OtherTag::WorksheetText, 1, 0, worksheet.data(), 64);
        EXPECT_STREQ(worksheet.c_str(), "Worksheet text");
    }
}

TEST_F(ScoreFileTest, MeasureSpecsReadIntoADocumentWithoutOtherRecords) {
    {
        ScoreRecords b;
        // Measures and nothing else: the reader must build them up without finding any other
        // record to lean on.
        b.Measure(1).Measure(2).Measure(3);
        ASSERT_TRUE(b.ok);
    }
    // Opening writes the document options too: only the measure records are compared.
    auto measures = [] {
        std::string dump = ScoreRecords::Dump(), out;
        // The closing blank keeps the tag from also matching a longer number that begins with the
        // same digits.
        const std::string prefix = "O " + std::to_string(OtherTag::MeasureSpec) + " ";
        // Goes line by line; every line of the dump has to end in a newline, since the next one is
        // looked for at end + 1.
        for (size_t at = 0, end; at < dump.size(); at = end + 1) {
            end = dump.find('\n', at);
            if (dump.compare(at, prefix.size(), prefix) == 0)
                out += dump.substr(at, end - at + 1);
        }
        return out;
    };
    std::string before = measures();
    // Three lines, one for each measure. Without this check two empty results would count as
    // equal.
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 3) << before;
    ASSERT_EQ(Save("measures.scv"), 0);
    ASSERT_EQ(Open("measures.scv"), 0);
    EXPECT_EQ(measures(), before);
}

TEST_F(ScoreFileTest, SectionsHoldTheirCrcAndAnEmptyStoreIsABareHead) {
    ASSERT_EQ(Save("empty.scv"), 0);
    Bytes f = folder.Read("empty.scv");
    // The document has no description, so its header has the least length and the chunks start at
    // 512.
    size_t at = 512;
    std::vector<uint16_t> ids;
    while (at + 6 <= f.size()) {
        ids.push_back(Get<uint16_t>(f, at));
        // A length of 6 is the head alone, so the next head follows directly.
        EXPECT_EQ(Get<int32_t>(f, at + 2), 6);
        at += 6;
    }
    // The order of writing is fixed, and a store without records still gets its chunk: the census
    // needs the ids to see a score.
    EXPECT_EQ(ids, (std::vector<uint16_t>{26, 27, 22, 23, 19, 29, kEndOfChunksId}));

    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    ASSERT_EQ(Save("full.scv"), 0);
    f = folder.Read("full.scv");
    // Taken from the header and not assumed to be 512, since a longer description moves the first
    // chunk.
    at = static_cast<size_t>(Get<int16_t>(f, 96));
    EXPECT_EQ(Get<uint16_t>(f, at), ChunkId::WorksheetText);
    for (; at + 6 <= f.size(); at += static_cast<size_t>(Get<int32_t>(f, at + 2))) {
        uint16_t id = Get<uint16_t>(f, at);
        if (id != ChunkId::Others && id != ChunkId::Texts)
            continue;
        Bytes payload = f.substr(at + 6, static_cast<size_t>(Get<int32_t>(f, at + 2) - 6));
        Bytes content = InflatedBytes(payload.substr(4));
        // The first 4 bytes of the payload are the CRC of the inflated content, not of the
        // compressed bytes behind them.
        EXPECT_EQ(Get<uint32_t>(payload, 0), Crc(content));
        if (id == ChunkId::Texts) {
            // The first number is the text's own and the second its length, by which a reader
            // finds its end without searching for a caret. 25 bytes are compared, as the accented
            // letter takes two.
            EXPECT_EQ(content.substr(0, 25), "^block(1,44)Text \xC3\xA9 of 20");
        }
    }
}

// Every damaged file is built from one small file that opens, so a refusal can come from nothing
// but the one change. The same document stays open throughout, and its dump shows whether a failed
// read reached into it.
TEST_F(ScoreFileTest, DamagedFilesGiveTheirCodeAndLeaveOpenDocumentsAlone) {
    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    std::string before = ScoreRecords::Dump();
    Bytes good = MakeScoreFile(MinimalChunks(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, '\2'))));
    Bytes badCrc = good;
    // Flips one bit of the first chunk's CRC, which starts right behind the 6-byte head at 512.
    badCrc[512 + 6] ^= 1;
    Bytes longerHead = good;
    // Sets the low byte of the first chunk's length, making the chunk claim more than it has, so
    // that the walk from head to head no longer meets the end of the file.
    longerHead[512 + 2] = 100;
    auto others = [](const Bytes& content) { return MakeScoreFile(MinimalChunks(content)); };
    // Chunk 26 with length 9 leaves 3 bytes, fewer than a CRC takes. It is put in front of the
    // good chunks, so the census still finds a whole score and the reader of the section has to
    // refuse it.
    Bytes shortPayload = good.substr(0, 512) + Bytes("\x1a\x00\x09\x00\x00\x00\x01\x02\x03", 9) + good.substr(512);
    Bytes transport = "MENSOR TRANSPORTABLE FILE" + Bytes(40, ' ');
    Bytes clip = MakeScoreFile({{11, "clip", false}});
    // Exchanges the content of one section and leaves the others good. MakeScoreFile computes the
    // CRC afterwards, so the damage lies in the records and gets past that check.
    auto withSection = [](uint16_t id, const Bytes& content) {
        std::vector<Chunk> chunks = MinimalChunks(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, '\2')));
        for (Chunk& c : chunks)
            if (c.id == id)
                c.content = content;
        return MakeScoreFile(chunks);
    };
    Bytes moreNotes; // an entry's record of more notes, without its first record
    // Number 5 with index 1 is a continuation, but no record of index 0 came before it. The filler
    // brings it to the full record size, so the length is not what is wrong.
    Put(moreNotes, int32_t{5}), Put(moreNotes, int16_t{1});
    moreNotes += Bytes(kEntryFileRecordSize - 6, '\1');
    // A few kilobytes that inflate past what any file of their length may hold.
    Bytes bomb = withSection(ChunkId::Texts, "^block(1)" + Bytes(kMinInflateBudget + (1 << 20), 'a') + "^end");
    // Some cases turn on sizes: 11 bytes are no multiple of the 12-byte incident, a mask of 24
    // exceeds data of 12, and a record of 26 bytes is cut to 20. The codes tell damage apart from
    // cut files, newer layouts and other kinds.
    struct Case {
        const char* what;
        Bytes bytes;
        int code;
    } cases[] = {
        {"crc", badCrc, MensorError::Damaged},
        {"chunk past the end", longerHead, MensorError::CutShort},
        {"payload of 3 bytes", shortPayload, MensorError::Damaged},
        {"data not whole incidents", others(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(11, '\2'))),
         MensorError::Damaged},
        {"mask longer than data",
         others(OtherSection(OtherTag::MeasureExpression, 1, 0, Bytes(12, '\2'), Bytes(24, 1))), MensorError::Damaged},
        {"length past the section", others(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, '\2')).substr(0, 20)),
         MensorError::Damaged},
        {"negative length", others(Bytes("\x05\x00\x01\x00\x00\x00\xff\xff\xff\xff", 10)), MensorError::Damaged},
        {"tag beyond the table", others(OtherSection(400, 1, 0, Bytes(12, '\2'))), MensorError::Damaged},
        {"a second record of one key",
         others(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 2)) +
                OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 3))),
         MensorError::Damaged},
        {"a second record of one key after another key",
         others(OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 2)) +
                OtherSection(OtherTag::BeatChart, 2, 0, Bytes(12, 3)) +
                OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 4))),
         MensorError::Damaged},
        {"a key out of order, then again",
         others(OtherSection(OtherTag::BeatChart, 2, 0, Bytes(12, 2)) +
                OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 3)) +
                OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 4))),
         MensorError::Damaged},
        {"a part's measure in the score's layout",
         others(OtherSection(OtherTag::MeasureSpec, 1, 0, Bytes(kMeasureSpecSize, 1)) +
                OtherSection(OtherTag::MeasureSpec, 1, 2, Bytes(kMeasureSpecSize, 2))),
         MensorError::Damaged},
        {"a second measure of a part",
         others(OtherSection(OtherTag::MeasureSpec, 1, 0, Bytes(kMeasureSpecSize, 1)) +
                OtherSection(OtherTag::MeasureSpec, 1, 2, Bytes(kMeasSpecPartSize, 2)) +
                OtherSection(OtherTag::MeasureSpec, 1, 2, Bytes(kMeasSpecPartSize, 3))),
         MensorError::Damaged},
        {"a second Details record of one key",
         withSection(ChunkId::Details, DetailSection(DetailTag::BeamStartList, 1, 1, 0, Bytes(10, 1)) +
                                           DetailSection(DetailTag::BeamStartList, 1, 1, 0, Bytes(10, 2))),
         MensorError::Damaged},
        {"mask on a shared record", others(OtherSection(OtherTag::ExpressionOrder, 1, 0, Bytes(12, 2), Bytes(12, 1))),
         MensorError::RecordRefused},
        {"texts not UTF-8",
         MakeScoreFile({{26, OtherSection(5, 1, 0, Bytes(12, 0)), true},
                        {27, DetailSection(1010, 1, 1, 0, Bytes(10, 1)), true},
                        {22, "", true},
                        {23, "^block(1)\xC3", true}}),
         MensorError::Damaged},
        {"newer layout", MakeScoreFile(MinimalChunks(""), 0x11000293), MensorError::NewerVersion},
        {"transport file", transport, MensorError::TransportFile},
        {"lesson file", "[Lesson 1]" + Bytes(40, ' '), MensorError::LessonFile},
        {"clip file", clip, MensorError::UnknownKind},
        {"score without entries", MakeScoreFile({{26, "", true}, {27, "", true}, {23, "", true}}),
         MensorError::UnknownKind},
        {"short file", "MENSOR", MensorError::UnknownKind},
        {"empty file", "", MensorError::EmptyFile},
        {"cut inside the first bytes", good.substr(0, 20), MensorError::CutShort},
        {"cut inside the header", good.substr(0, 200), MensorError::CutShort},
        {"entry without its first record", withSection(ChunkId::Entries, moreNotes), MensorError::Damaged},
        {"text longer than the section", withSection(ChunkId::Texts, "^block(1,50)short^end"), MensorError::Damaged},
        {"decompression bomb", bomb, MensorError::Damaged},
    };
    // Confirms that the long run of one letter really shrank, to below half a MiB, so that the
    // refusal comes from the inflated size and not from a large file.
    ASSERT_LT(bomb.size(), 512u << 10);
    for (const Case& c : cases) {
        folder.Write("damaged", c.bytes);
        // Counted before each case, to show that the slot taken for the failed open was given
        // back.
        int16_t slots = static_cast<int16_t>(CountDocumentSlots(true));
        ui->Clear();
        EXPECT_EQ(Open("damaged"), c.code) << c.what;
        EXPECT_EQ(CountDocumentSlots(true), slots) << c.what;
        // Stops the test when the current document has changed, because every dump after that
        // would be of another document.
        ASSERT_EQ(GetCurrentDocumentNumber(), document);
        EXPECT_EQ(ScoreRecords::Dump(), before) << c.what;
        EXPECT_FALSE(ui->messages.empty()) << c.what; // every failure is shown with the file
    }
    EXPECT_EQ(Open("no such file"), MensorError::CannotOpen);
    folder.Write("good", good);
    // The undamaged file must open, or the refusals above would prove nothing.
    EXPECT_EQ(Open("good"), 0);
    EXPECT_EQ(lastError, 0);
    // Keys out of the writer's order are no damage.
    folder.Write("unordered", others(OtherSection(OtherTag::BeatChart, 2, 0, Bytes(12, 2)) +
                                     OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 3))));
    EXPECT_EQ(Open("unordered"), 0);
    EXPECT_EQ(lastError, 0);
}

// A file the engine cannot open is named for what it is: the alert holds the file's path and nothing else.
TEST_F(ScoreFileTest, FilesThatAreNoScoresAreToldForWhatTheyAre) {
    // A folder with the extension of a score: opening it must be told as a folder, not as a file
    // that can't be read.
    std::filesystem::create_directory(folder.Path() / "scores.mus");
    folder.Write("words.mid", "Words, not notes.");
    folder.Write("letter.MIDI", "Dear reader, this is a letter and no tune at all.");
    folder.Write("letter.mus", "Dear reader, this is a letter and no score at all.");
    folder.Write("empty.mid", "");
    const struct {
        const char* name;
        int code;
    } cases[] = {{"scores.mus", MensorError::IsFolder},
                 {"words.mid", MensorError::NotMidiFile},
                 {"letter.MIDI", MensorError::NotMidiFile},
                 {"letter.mus", MensorError::UnknownKind},
                 {"empty.mid", MensorError::EmptyFile}};
    // With a MIDI extension, in either case, a file of other content is told as no MIDI file; with
    // a score's extension the same letter is of unknown kind. An empty file is named as empty
    // before its extension counts.
    for (const auto& c : cases) {
        ui->Clear();
        EXPECT_EQ(Open(c.name), c.code) << c.name;
        ASSERT_EQ(ui->messages.size(), 1u) << c.name;
        // Room for the longest message with the path put into it; _TRUNCATE cuts a longer one
        // instead of raising an error.
        WCHAR format[kEngineErrorTextLength + 1], text[kEngineErrorTextLength + MAX_PATH];
        MensorErrorText(c.code, format, kEngineErrorTextLength + 1);
        _snwprintf_s(text, std::size(text), _TRUNCATE, format, folder.WideFile(c.name).c_str());
        // The whole text is compared, so anything added to the path would fail.
        EXPECT_TRUE(ui->messages[0].text == text) << c.name;
    }
}

// Where a saved file may be cut: at each chunk's start, inside its head, inside its body, inside the end marker.
std::vector<size_t> CutPoints(const Bytes& file) {
    std::vector<size_t> cuts;
    // The file must be little-endian and whole, since its own lengths lead from chunk to chunk.
    for (size_t at = static_cast<size_t>(Get<int16_t>(file, 96)); at + 6 <= file.size();) {
        const size_t length = static_cast<size_t>(Get<int32_t>(file, at + 2));
        // 0 cuts exactly between two chunks, where nothing but the absent end marker can show the
        // loss; 1 to 5 leave a partial head.
        for (size_t inside = 0; inside < 6; ++inside)
            cuts.push_back(at + inside);
        // A bare head has no body to cut. For a length of 30 the cut lies 6 + 12 = 18 bytes into
        // the chunk.
        if (length > 6)
            cuts.push_back(at + 6 + (length - 6) / 2);
        at += length;
    }
    return cuts;
}

TEST_F(ScoreFileTest, AFileCutAnywhereIsRefusedAsCutShortAndOneOfAnEarlierReleaseOpens) {
    ASSERT_TRUE(ScoreRecords::BuildFullScore(folder.Path().string()));
    const std::string before = ScoreRecords::Dump();
    ASSERT_EQ(Save("full.scv"), 0);
    const Bytes full = folder.Read("full.scv");
    ASSERT_EQ(full.substr(full.size() - 6), Bytes("\xff\xff\x06\x00\x00\x00", 6)); // the end marker
    ASSERT_EQ(Open("full.scv"), 0);
    EXPECT_EQ(ScoreRecords::Dump(), before);
    // Goes back to the saved score, so that the failed opens below are compared with the document
    // that was open before them.
    SetCurrentDocument(document);

    const std::vector<size_t> cuts = CutPoints(full);
    // Guards against a walk that ended early and would leave little to check.
    ASSERT_GT(cuts.size(), 50u);
    for (size_t cut : cuts) {
        folder.Write("cut.scv", full.substr(0, cut));
        const int16_t slots = static_cast<int16_t>(CountDocumentSlots(true));
        ui->Clear();
        EXPECT_EQ(Open("cut.scv"), MensorError::CutShort) << "cut at " << cut;
        EXPECT_FALSE(ui->messages.empty()) << "cut at " << cut;
        EXPECT_EQ(CountDocumentSlots(true), slots);
        ASSERT_EQ(GetCurrentDocumentNumber(), document);
    }
    EXPECT_EQ(ScoreRecords::Dump(), before);

    // Earlier releases wrote no end marker and ended after their last chunk; a head of length 0 ended them too.
    Bytes earlier = full.substr(0, full.size() - 6);
    // This flag decides what a missing marker means: when clear the file may end after any whole
    // chunk, when set it was cut. The marker and the flag therefore have to be removed together.
    earlier[98] = static_cast<char>(earlier[98] & ~kHeaderEndMarkerWritten);
    for (const Bytes& ending : {Bytes(), Bytes("\x00\x00\x00\x00\x00\x00", 6)}) {
        folder.Write("earlier.scv", earlier + ending);
        ASSERT_EQ(Open("earlier.scv"), 0);
        EXPECT_EQ(ScoreRecords::Dump(), before);
        SetCurrentDocument(document);
    }
    // In a file that has the end marker, a head of length 0 is damage.
    folder.Write("zero.scv", full.substr(0, full.size() - 6) + Bytes(6, '\0'));
    EXPECT_EQ(Open("zero.scv"), MensorError::Damaged);
}

TEST_F(ScoreFileTest, TextsComeBackByteForByte) {
    // A binary size command for every nibble (its digits are nibble + 1: 0x0A and 0x0D among them), a tracking
    // command, texts with blanks at either end, an empty text, line ends of every kind and caret escapes.
    std::string binary;
    // 0x89AB becomes the bytes 09 0A 0B 0C and 0xCDEF becomes 0D 0E 0F 10. The last two values end
    // in 0D and 0A, where a command's last byte is easily taken for a line end of the text after
    // it.
    for (uint16_t value : {0x0123, 0x4567, 0x89AB, 0xCDEF, 0x000C, 0x0009})
        binary += "^\xC2\x86" + [&] {
            std::string digits;
            for (int shift = 12; shift >= 0; shift -= 4)
                digits += static_cast<char>(((value >> shift) & 0xF) + 1);
            return digits;
        }();
    binary += "^\xC2\x88\x01\x02\x0A\x0D\x0E\x10\x0B\x0C";
    const std::vector<std::pair<uint16_t, std::string>> texts = {
        {1, "  two leading blanks"},
        {2, ""},
        {3, "trailing  \t"},
        {4, "a\r\nb\nc\rd\n"},
        {5, "x^^others y"},
        {6, "x^^end y"},
        {7, "plain" + binary + "after"},
        {8, " ^^lyrics ^^text z"},
    };
    {
        ScoreRecords b;
        // The same texts go in under two tags, so both kinds of block are written and read.
        for (const auto& [number, text] : texts)
            b.Text(TextTag::Block, number, text.c_str()).Text(TextTag::Bookmark, number, text.c_str());
        ASSERT_TRUE(b.ok);
    }
    // Collects numbers and bytes in ascending order. Starting behind 0 finds the first text, and 0
    // as the answer means there is none left.
    auto stored = [](int16_t tag) {
        std::vector<std::pair<uint16_t, std::string>> found;
        const auto t = static_cast<uint16_t>(tag);
        for (uint16_t n = GetAdjacentTextNumber(t, 0, true); n; n = GetAdjacentTextNumber(t, n, true))
            found.emplace_back(n, GetTextBytes(t, n));
        return found;
    };
    // Checked before saving too, so that a text changed on its way into the store is not blamed on
    // the file.
    ASSERT_EQ(stored(TextTag::Block), texts);
    ASSERT_EQ(Save("texts.scv"), 0);
    ASSERT_EQ(Open("texts.scv"), 0);
    EXPECT_EQ(stored(TextTag::Block), texts);
    EXPECT_EQ(stored(TextTag::Bookmark), texts);

    // A file of an earlier release gives no lengths: its binary commands still come through whole.
    folder.Write("earlier.scv",
                 MakeScoreFile({{ChunkId::Others, OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 2)), true},
                                {ChunkId::Details, DetailSection(1010, 1, 1, 0, Bytes(10, 1)), true},
                                {ChunkId::Entries, "", true},
                                {ChunkId::Texts, "^block(7)plain" + binary + "after^end", true}}));
    // Without lengths the reader must find a text's end by its carets and turns loose line ends
    // into CR LF. It has to step over the binary commands whole, or the 0A and 0D inside them
    // would be doubled.
    ASSERT_EQ(Open("earlier.scv"), 0);
    EXPECT_EQ(stored(TextTag::Block), (std::vector<std::pair<uint16_t, std::string>>{{7, "plain" + binary + "after"}}));
}

// Records without a tag and of the tags never written are skipped and told once at the end, each by its kind and
// place; the file's last error says that parts were left out.
TEST_F(ScoreFileTest, RecordsWithoutTagAndScratchTagsAreSkippedAndToldByKindAndPlace) {
    // Both are well formed but can't be kept: one has tag 0, the other the tag under which the
    // document holds its own header.
    const Bytes untagged = OtherSection(0, 1, 0, Bytes(12, 1)),
                header = OtherSection(OtherTag::FileHeader, 1, 0, Bytes(12, 1));
    const Bytes kept = OtherSection(OtherTag::BeatChart, 1, 0, Bytes(12, 2));
    std::vector<Chunk> scratchDetail = MinimalChunks(kept);
    // Added behind the good record, whereas the next helper puts its record in front, so skipping
    // is tested with a good neighbour on either side. The tag comes out as 1004, as the message
    // below names it.
    scratchDetail[1].content += DetailSection(kFirstDetailTag + 3, 1, 1, 0, Bytes(10, 1));
    // A Details record of tag 0, of a negative tag, or of the renumbering's scratch tag 1002.
    auto detailTagged = [&](int16_t tag) {
        // Keys 3 and 2 differ, so the message shows whether they are named in the right order.
        std::vector<Chunk> chunks = MinimalChunks(kept);
        chunks[1].content = DetailSection(tag, 3, 2, 0, Bytes(10, 1)) + chunks[1].content;
        return MakeScoreFile(chunks);
    };
    const std::string header0 = "an Others record of kind " + std::to_string(OtherTag::FileHeader) +
                                " at 1 of part 0, left out (a kind not kept among the records of files)";
    const struct {
        const char* what;
        Bytes file;
        std::string named;
    } cases[] = {
        {"without tag", MakeScoreFile(MinimalChunks(untagged + kept)),
         "an Others record of kind 0 at 1 of part 0, left out (no kind)"},
        {"the header's tag", MakeScoreFile(MinimalChunks(header + kept)), header0},
        {"a scratch Details tag", MakeScoreFile(scratchDetail),
         "a Details record of kind 1004 at 1, 1 of part 0, left out (a kind not kept among the records of files)"},
        {"a Details record of tag 0", detailTagged(0),
         "a Details record of kind 0 at 3, 2 of part 0, left out (no kind)"},
        {"a Details record of tag -5", detailTagged(-5),
         "a Details record of kind -5 at 3, 2 of part 0, left out (no kind)"},
        {"a Details record of tag 1002", detailTagged(1002),
         "a Details record of kind 1002 at 3, 2 of part 0, left out (a kind not kept among the records of files)"},
        {"both", MakeScoreFile(MinimalChunks(untagged + header + kept)),
         "an Others record of kind 0 at 1 of part 0, left out (no kind); " + header0},
    };
    for (const auto& c : cases) {
        folder.Write("skips", c.file);
        ui->Clear();
        // Skipping is no failure: the status is 0 and the score stays open, while the file's last
        // error says it is not complete.
        ASSERT_EQ(Open("skips"), 0) << c.what;
        EXPECT_EQ(lastError, MensorError::PartsLeftOut) << c.what;
        WCHAR format[kEngineErrorTextLength + 1], text[2 * kEngineErrorTextLength + MAX_PATH];
        MensorErrorText(MensorError::DamagedParts, format, kEngineErrorTextLength + 1);
        const std::u16string named = u"\"" + folder.WideFile("skips") + u"\": " + Utf8ToUtf16(c.named);
        _snwprintf_s(text, std::size(text), _TRUNCATE, format, named.c_str());
        std::vector<std::u16string> shown;
        for (const auto& message : ui->messages)
            shown.push_back(message.text);
        // Comparing the whole list also proves that there was one message, however many records
        // were left out.
        EXPECT_EQ(shown, std::vector<std::u16string>{text}) << c.what;
        // The good record must have been read although records next to it were skipped, so
        // skipping has to step over exactly one record's length.
        EXPECT_TRUE(OtherInciExists(OtherTag::BeatChart, 1, 0));
        // The header kept in the document is the file's, not the skipped record.
        unsigned char copy[12];
        // The test's record was filled with the byte 1; had it been stored, it would have replaced
        // the start of the real header.
        LoadOtherInci(OtherTag::FileHeader, 1, 0, copy);
        EXPECT_EQ(std::memcmp(copy, "MENSOR BINAR", 12), 0);
    }
    // Past the first few, the message counts the rest.
    std::vector<Chunk> many = MinimalChunks(kept);
    // Six records without a tag, each put in front of the last, so the reader meets them from 6
    // down to 1. The message names four and counts the other 2.
    for (int16_t cmper = 1; cmper <= 6; ++cmper)
        many[1].content = DetailSection(0, cmper, 0, 0, Bytes(10, 1)) + many[1].content;
    folder.Write("skips", MakeScoreFile(many));
    ui->Clear();
    ASSERT_EQ(Open("skips"), 0);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(Utf16ToUtf8(ui->messages[0].text).find("; and 2 more. Please check"), std::string::npos);
}

// Runs the splitter directly on memory, without lengths in the commands. A text numbered 0 or with
// a number far too large is dropped and the next one still read; blanks after the command go;
// every line end becomes CR LF; ^^ stays escaped; ^ext is removed; a lone caret at the end is
// kept.
TEST_F(ScoreFileTest, TextBlocksSplitIntoTexts) {
    struct Case {
        const char* block;
        std::vector<std::pair<uint16_t, std::string>> verses;
    } cases[] = {
        {"^verse(1)Hello^verse(2)World", {{1, "Hello"}, {2, "World"}}},
        {"^verse(0)lost^verse(3) kept", {{3, "kept"}}},
        {"^verse(4)a\nb\rc\r\nd\r", {{4, "a\r\nb\r\nc\r\nd\r\n"}}},
        {"^verse(5)x^^y^end between ^verse(6)z", {{5, "x^^y"}, {6, "z"}}},
        {"^verse(7)f^font(Arial,12)g^ext(skip)h", {{7, "f^font(Arial,12)gh"}}},
        {"^verse(99999999999)wrapped^verse(8)ok", {{8, "ok"}}},
        {"^verse(9)end^", {{9, "end^"}}},
    };
    for (const Case& c : cases) {
        eDocRec* doc = eDocList::GetCurrentDocRec(true);
        // The import adds to what is there, so each case starts from an empty store.
        doc->texts.Clear();
        doc->texts.ImportTexts(c.block, std::strlen(c.block), nullptr, kCurrentLayoutVersion);
        std::vector<std::pair<uint16_t, std::string>> found;
        for (uint16_t n = GetAdjacentTextNumber(2001, 0, true); n; n = GetAdjacentTextNumber(2001, n, true))
            found.emplace_back(n, GetTextBytes(2001, n));
        EXPECT_EQ(found, c.verses) << c.block;
    }
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    // The byte FF occurs nowhere in UTF-8, so the current version refuses the text. The last
    // version with eight-bit texts accepts the same byte as a character of the old encoding.
    EXPECT_FALSE(doc->texts.ImportTexts("^verse(1)\xff", 11, nullptr, kCurrentLayoutVersion));
    EXPECT_TRUE(doc->texts.ImportTexts("^verse(1)\xff", 11, nullptr, kLastEightBitTextVersion));
}

TEST_F(ScoreFileTest, UnusedGraphicFilesMoveBehindTheUsedOnes) {
    {
        ScoreRecords b;
        // Files one to three get the numbers 1 to 3. The page graphic uses the second and nothing
        // uses the first.
        b.Graphic(folder.File("one"), "one", 64)
            .Graphic(folder.File("two"), "two", 64)
            .Graphic(folder.File("three"), "three", 64)
            .PageGraphic(1, 2);
        // A shape graphic after a missing cmper still counts.
        b.Other(OtherTag::ShapeGraphic, 3, 0, {}).Other(OtherTag::ShapeGraphic, 3, 1, {});
        // The last of the six words is the number of the graphic file, so this record is what
        // keeps the third file in use.
        b.Other(OtherTag::ShapeGraphic, 3, 2, {0, 0, 0, 0, 0, 3});
        ASSERT_TRUE(b.ok);
    }
    // The state before saving: the numbers are still those given above.
    EXPECT_FALSE(IsGraphicFileUsed(1));
    EXPECT_TRUE(IsGraphicFileUsed(2));
    EXPECT_TRUE(IsGraphicFileUsed(3));
    ASSERT_EQ(Save("graphics.scv"), 0);
    ASSERT_EQ(Open("graphics.scv"), 0);
    MENSORFILE g;
    std::vector<std::string> files;
    // The call moves n on to the number of the graphic it loaded and ends the loop when there is
    // no further one.
    for (uint16_t n = 0; LoadNextGraphic(g, n);)
        files.push_back(std::to_string(n) + ScoreRecords::Contents(g));
    // The third file took number 1 from the unused first, and the second kept its place. The
    // unused one is not in the saved file.
    EXPECT_EQ(files, (std::vector<std::string>{"1three", "2two"}));
    int16_t words[6];
    LoadOtherInci(OtherTag::ShapeGraphic, 3, 2, words);
    // References must follow the renumbering: the shape's goes from 3 to 1, and the page's stays
    // at 2. Moving the files without this would show the wrong picture.
    EXPECT_EQ(words[5], 1);
    LoadOtherInci(OtherTag::PageGraphic, 1, 2, words);
    EXPECT_EQ(words[5], 2);
}

} // namespace

namespace {

// An incident of the other byte order reversed by its tag's layout, as the readers do.
std::string ReversedIncident(int16_t tag, int16_t inci, const std::string& bytes,
                             uint32_t version = kCurrentLayoutVersion) {
    // The layout depends on the incident's index and on the version of the file as well as on the
    // tag, so the same tag can be reversed in several ways.
    const FIELDLAYOUT* layout = GetOtherFieldLayout(tag, 1, inci, static_cast<int32_t>(version), 0x11000403);
    std::string out = bytes;
    int at = 0;
    // A layout that begins with kFieldEnd has no fields, and the bytes are returned unchanged.
    for (int k = 0; k < layout->count && layout->kinds[0] != kFieldEnd; ++k) {
        int32_t code = layout->kinds[k];
        int width = FieldWidth(code);
        // Just words and longs are turned; other fields are stepped over by their width, so texts
        // keep their order and the fields behind them are still found at the right place.
        if (code == kFieldWord || code == kFieldLong)
            std::reverse(out.begin() + at, out.begin() + at + width);
        at += width;
    }
    return out;
}

// The input bytes count upwards, so each result shows which widths were used: 04 03 02 01 is a
// long and 02 01 a word. The first tag has two longs and two words in incident 0, and six words in
// incident 1.
TEST(FieldLayoutTest, IncidentsAreReversedByTheLayoutOfTheirTagIndexAndVersion) {
    const std::string in("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);
    struct Case {
        int16_t tag;
        int16_t inci;
        uint32_t version;
        const char* out;
    } cases[] = {
        {OtherTag::OptionBlock77, 0, kCurrentLayoutVersion, "\x04\x03\x02\x01\x08\x07\x06\x05\x0a\x09\x0c\x0b"},
        {OtherTag::OptionBlock77, 1, kCurrentLayoutVersion, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0c\x0b"},
        {OtherTag::GraphicFilePath, 0, kCurrentLayoutVersion, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
        {OtherTag::ChannelName, 0, 0x3000305, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
        {OtherTag::ChannelName, 0, 0x3000306, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
        {OtherTag::ChannelName, 0, kCurrentLayoutVersion, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0c\x0b"},
        {OtherTag::GraphicFileAlias, 0, kCurrentLayoutVersion, "\x02\x01\x04\x03\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
        {OtherTag::StaffStyleAssign, 1, kCurrentLayoutVersion, "\x02\x01\x06\x05\x04\x03\x08\x07\x0c\x0b\x0a\x09"},
        // Measure-number regions of the versions before their own swap routine: five words and two bytes, texts, ten
        // bytes and a word.
        {OtherTag::MeasNumbRegion, 1, 0x3600104, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0b\x0c"},
        {OtherTag::MeasNumbRegion, 3, 0x3600104, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
        {OtherTag::MeasNumbRegion, 5, 0xF000210, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0c\x0b"},
        {OtherTag::MeasNumbRegion, 5, 0x3600103, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0c\x0b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReversedIncident(c.tag, c.inci, in, c.version), std::string(c.out, 12)) << c.tag << " " << c.inci;
    // From 0xF000211 on these regions have no list of fields; the caller has to use their own
    // routine. The table above goes up to 0xF000210, the version just before.
    EXPECT_EQ(GetOtherFieldLayout(OtherTag::MeasNumbRegion, 1, 1, 0xF000211, 0)->kinds[0], kFieldOwnRoutine);
    EXPECT_EQ(GetDetailFieldLayout(DetailTag::Transcription, 0, kCurrentLayoutVersion, 0)->kinds[0], kFieldLong);
    // The high bit of the tag selects another layout: its first field is a long, and that of the
    // plain tag a word.
    EXPECT_EQ(GetDetailFieldLayout(static_cast<int16_t>(DetailTag::NoteAlter | 0x8000), 0, 0, 0)->kinds[0], kFieldLong);
    EXPECT_EQ(GetDetailFieldLayout(DetailTag::NoteAlter, 0, 0, 0)->kinds[0], kFieldWord);
}

// The 13th byte lies behind the 12-byte record and must stay as it is, which shows that no routine
// writes past its fields. SwapFiveWords also leaves bytes 11 and 12.
TEST(FieldLayoutTest, LibraryPacketRecordsReverseTheirFixedFields) {
    const std::string in("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 13);
    struct Case {
        void (*swap)(void*);
        const char* out;
    } cases[] = {
        {SwapSixWords, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0c\x0b\x0d"},
        {SwapTwoLongsTwoWords, "\x04\x03\x02\x01\x08\x07\x06\x05\x0a\x09\x0c\x0b\x0d"},
        {SwapFiveWords, "\x02\x01\x04\x03\x06\x05\x08\x07\x0a\x09\x0b\x0c\x0d"},
    };
    for (const Case& c : cases) {
        std::string bytes = in;
        c.swap(bytes.data());
        EXPECT_EQ(bytes, std::string(c.out, 13));
        // Reversing twice must give the input back, so one routine serves for reading and for
        // writing.
        c.swap(bytes.data());
        EXPECT_EQ(bytes, in);
    }
}

} // namespace

// Reading a score completes its default-font table (stored back) and finds the program's faces in its font list.
TEST_F(ScoreFileTest, ReadingCompletesTheFontTableAndFindsTheProgramFaces) {
    {
        ScoreRecords b;
        b.Measure(1);
        ASSERT_TRUE(b.ok);
    }
    // Gives the face the number 6 in this score's font list, which the reader has to find by its
    // name.
    ASSERT_TRUE(CreateFontName(6, "Times New Roman"));
    MENSORFONT table[kFontKindCount];
    std::copy(BuiltInDefaultFonts(), BuiltInDefaultFonts() + kFontKindCount, table);
    // Starts from the built-in table and spoils one entry, so that a completed size can only have
    // been filled in by the reader.
    table[FontKind::MusicCompanion].size = 0; // missing: takes the music font's size
    ASSERT_TRUE(SaveDefaultFontsFrom(table, kFontKindCount));
    ASSERT_EQ(Save("fonts.scv"), 0);
    // Cleared, so that a 6 found afterwards comes from this read and not from earlier.
    ProgramFonts().SerifFontNumber = -1;

    MENSORFILE file(folder.File("fonts.scv").c_str());
    ASSERT_EQ(file.Open(0), 0);
    int32_t kind = 0;
    // Reads into the current document rather than a new slot, so the records looked at below are
    // those of the same document.
    ASSERT_EQ(ReadFileByKind(nullptr, file, &kind, false, false), 0);
    file.Close();
    MENSORFONT stored[kFontKindCount];
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::OptionBlock24, kDefaultFontsCmper, 0, stored, sizeof stored),
              static_cast<int>(sizeof stored));
    // The completed size must be in the record stored in the document and also in the table in
    // use, so the next save writes it.
    EXPECT_EQ(stored[FontKind::MusicCompanion].size, table[FontKind::Music].size);
    EXPECT_EQ(MENSORFONT::OfKind(FontKind::MusicCompanion).size, table[FontKind::Music].size);
    EXPECT_EQ(ProgramFonts().SerifFontNumber, 6);

    // A score without a table takes the built-in one, not the table of the document read before.
    DeleteOtherRecords(OtherTag::OptionBlock24, kDefaultFontsCmper);
    // Makes the table in use differ from the built-in one while the document has no record of its
    // own. A reader that kept the table in use would leave this font behind.
    ASSERT_TRUE(SetDefaultFont(FontKind::Music, 0, 99, 0));
    ASSERT_EQ(Save("no-table.scv"), 0);
    MENSORFILE bare(folder.File("no-table.scv").c_str());
    ASSERT_EQ(bare.Open(0), 0);
    ASSERT_EQ(ReadFileByKind(nullptr, bare, &kind, false, false), 0);
    bare.Close();
    EXPECT_EQ(MENSORFONT::OfKind(FontKind::Music), BuiltInDefaultFonts()[FontKind::Music]);
    // The built-in table is stored as well, so the score has a table of its own from then on.
    ASSERT_TRUE(OtherInciExists(OtherTag::OptionBlock24, kDefaultFontsCmper, 0));
}

// The readers mark the fonts of what they read by the symbol-font list, reporting unlisted symbol fonts, within
// the read and so without an edit of their own; a binary score file also has every Mac font set by the list while
// the option says so.
TEST_F(ScoreFileTest, ReadersMarkTheSymbolFontsOfWhatTheyRead) {
    // Stands in for the text engine and writes down each call in order, so the test can compare
    // what was called, how often and with which arguments.
    struct SymbolFontMarks : TextEngineServices {
        std::vector<std::string> calls;
        bool MarkSymbolFonts(bool report, bool ownEdit, bool&) override {
            calls.push_back("mark report " + std::to_string(report) + " own edit " + std::to_string(ownEdit));
            return false;
        }
        void FixSymbolFontEncodings() override { calls.push_back("fix"); }
    } marks;
    // Keeps the registered service, to be put back at the end: marks lives in this test alone, and
    // the registry would otherwise hold a pointer to an object that is gone.
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marks);
    {
        ScoreRecords b;
        b.Measure(1);
        ASSERT_TRUE(b.ok);
    }
    ASSERT_EQ(Save("marks.scv"), 0);
    MENSORFILE transport(folder.File("marks.txt").c_str());
    ASSERT_EQ(transport.Open(1), 0);
    ASSERT_EQ(WriteTransportFile(transport), 0);
    transport.Close();
    const std::vector<std::string> marked{"mark report 1 own edit 0"};
    const std::vector<std::string> markedAndFixed{"mark report 1 own edit 0", "fix"};
    for (bool fix : {false, true}) {
        // The function gives a reference to the option, so it can be set here. Both settings run
        // on the same two files.
        FixSymbolFontsOnOpen() = fix;
        marks.calls.clear();
        ASSERT_EQ(Open("marks.scv"), 0);
        EXPECT_EQ(marks.calls, fix ? markedAndFixed : marked) << "option " << fix;
        // Cleared between the two readers, so that the transport file's calls are seen alone: they
        // stay the same with the option on, because the fixing belongs to binary scores.
        marks.calls.clear();
        ASSERT_EQ(transport.Open(0), 0);
        ASSERT_EQ(ReadTransportFile(transport), 0);
        transport.Close();
        EXPECT_EQ(marks.calls, marked) << "option " << fix;
    }
    RegisterSubsystem(previous);
}

// Option records of every kind filled with arbitrary words, read into the option variables and written back:
// what the options save is read back from a score file, in either byte order, and saved again byte for byte.
TEST_F(ScoreFileTest, DocumentOptionsSurviveASaveAndReopenByteForByte) {
    {
        ScoreRecords b;
        for (uint8_t m = 1; m <= 6; ++m)
            b.Measure(m);
        // A fixed start and a simple congruential generator give the same words in every run, so a
        // failure can be repeated. The upper half of each number is taken, as the low bits of such
        // a generator have short periods.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int16_t>(seed >> 16);
        };
        // Writes incidents of six words, 12 bytes each. The words in a braced list are evaluated
        // from left to right, so their order is settled.
        auto fill = [&](int16_t tag, uint16_t cmper, int incidents) {
            for (int inci = 0; inci < incidents; ++inci)
                b.Other(tag, cmper, static_cast<int16_t>(inci), {next(), next(), next(), next(), next(), next()});
        };
        // Relies on the option tags being consecutive numbers. The counts differ because two of
        // the blocks need more incidents than the others.
        for (int16_t tag = OtherTag::OptionBlock01; tag <= OtherTag::OptionBlock99; ++tag)
            fill(tag, kOptionBlockCmper,
                 tag == OtherTag::OptionBlock40   ? 150
                 : tag == OtherTag::OptionBlock95 ? 30
                                                  : 23);
        fill(OtherTag::Guides, 1, 3);
        fill(OtherTag::Guides, 2, 3);
        fill(OtherTag::ToolSettings, 9, 4);
        for (uint16_t cmper = 10; cmper <= 12; ++cmper)
            fill(OtherTag::ToolSettings, cmper, 1);
        fill(OtherTag::PlaybackSettings, 0, 2);
        fill(OtherTag::ViewRecord, kOptionBlockCmper, 1);
        ASSERT_TRUE(b.ok);
    }
    // Guide counts that the lists hold.
    int16_t counts[2] = {3, 2};
    int16_t grid[58] = {};
    LoadOtherMultiInci(OtherTag::OptionBlock88, kOptionBlockCmper, 0, grid, sizeof grid);
    std::memcpy(grid + kGuideCountWord, counts, sizeof counts);
    SaveOtherMultiInci(OtherTag::OptionBlock88, kOptionBlockCmper, 0, grid, sizeof grid);
    // Goes once through the option variables before the dump is taken, so that the dump holds what
    // the program itself writes. Reading a file does the same again and must then change nothing.
    LoadDocumentOptions();
    SaveDocumentOptions();
    ASSERT_EQ(GetDocOptions().guides[0].size(), 3u);
    ASSERT_EQ(GetDocOptions().guides[1].size(), 2u);
    std::string before = ScoreRecords::Dump();
    ASSERT_EQ(Save("options.scv"), 0);
    folder.Write("options-reversed.scv", ToOtherByteOrder(folder.Read("options.scv")));
    for (const char* name : {"options.scv", "options-reversed.scv"}) {
        ASSERT_EQ(Open(name), 0) << name;
        EXPECT_EQ(ScoreRecords::Dump(), before) << name;
    }
}

// The new reduction is the old one x 3168 / (568 - lowest staff bottom), rounded, and is taken
// only when it is smaller. Staves ending at -96 would need 664 of 3168, which would raise it, so
// 100 stays.
TEST(PageReductionFit, ShrinksToFitTheStavesAndIsNeverRaised) {
    struct Case {
        const char* name;
        int16_t reduction;
        int32_t lowestStaffBottom;
        int16_t word5, word7;
        int16_t expected;
    };
    // The reset page format: height 3168; words 7, 5, 13 and 15 leave 568 above the staves.
    const Case cases[] = {
        {"staves that fit keep the reduction", 100, -96, -144, 144, 100},
        {"tall staves shrink it", 100, -4000, -144, 144, 69},       // 100 x 3168 / 4568 = 69.35
        {"rounded half away from zero", 100, -5768, -144, 144, 50}, // 100 x 3168 / 6336 = 50.0
        {"a raised result is not taken", 50, -2600, -144, 144, 50}, // 50 x 3168 / 3168 = 50
        {"no room at all keeps it", 100, 0, 284, -284, 100},        // 568 - 568 = 0
        {"negative room keeps it", 100, 0, 500, -500, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScorePageFormat format;
        // Word 4 is both input and result; the function changes the format in place, so each case
        // takes a fresh one.
        format.Word(4) = c.reduction;
        format.Word(5) = c.word5;
        format.Word(7) = c.word7;
        FitPageReductionToStaves(format, c.lowestStaffBottom);
        EXPECT_EQ(format.Word(4), c.expected);
    }
}

// Systems at full size go to 80 percent, while 90, a size someone has set, is left alone. The
// switch for the first system's extra room is on just when there are page texts.
TEST(PageReductionFit, AMidiImportsSystemsTakeAScoresSizeAndItsFirstSystemKeepsRoomOnlyForPageTexts) {
    struct Case {
        const char* name;
        int16_t systemPercent;
        bool pageTexts;
        int16_t expectedPercent, expectedFirstSystemSwitch;
    };
    const Case cases[] = {
        {"full-size systems shrink, no heading room", 100, false, 80, 0},
        {"a size of the default score's own stays", 90, false, 90, 0},
        {"page texts keep the heading room", 100, true, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScorePageFormat format;
        format.Word(ScorePageFormat::kSystemPercentWord) = c.systemPercent;
        FormatImportedMidiPages(format, c.pageTexts);
        EXPECT_EQ(format.Word(ScorePageFormat::kSystemPercentWord), c.expectedPercent);
        EXPECT_EQ(format.Word(ScorePageFormat::kFirstSystemSwitchWord), c.expectedFirstSystemSwitch);
    }
    // Staves of systems at 80 % take 80 % of their height: 4000 MVPU fit where they would not at full size.
    ScorePageFormat format;
    // The systems' percentage scales the staves but not the 568 above them: 4000 becomes 3200, and
    // 568 + 3200 = 3768. At full size the same staves gave 69 in the test before.
    format.Word(ScorePageFormat::kSystemPercentWord) = 80;
    FitPageReductionToStaves(format, -4000); // 100 x 3168 / (568 + 3200) = 84.08
    EXPECT_EQ(format.Word(4), 84);
}
