// Clip files read whole: a clip built byte by byte in either byte order gives the same contents, the writer's
// packets read back as they were written, and each damage gives its error instead of a clip.

#include "DatabaseFixture.h"

#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
#include "Mensor/File/ScoreFiles/ClipContents.h"
#include "Mensor/File/ScoreFiles/DrumMapLib.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// Builds a clip file's bytes in memory, in the byte order that swapped selects. The methods append
// to bytes and return the object, so a packet can be written as one chain of words, longs and raw
// text. Nothing here checks the packets, which lets the damage test build bodies that the reader
// must refuse. The swapped flag must be set before the first append, because words already written
// are not turned round afterwards.
struct ClipBytes {
    bool swapped = false;
    std::string bytes;

    ClipBytes& W(std::initializer_list<int> words) {
        for (int word : words) {
            // The conversion to 16 unsigned bits keeps a negative word's two's complement pattern,
            // so -1 is written as FF FF and -20 as 0xFFEC. A value wider than 16 bits would lose
            // its upper part here; those go through L instead.
            const auto u = static_cast<uint16_t>(word);
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += swapped ? std::string{hi, lo} : std::string{lo, hi};
        }
        return *this;
    }
    ClipBytes& L(int32_t value) {
        const auto u = static_cast<uint32_t>(value);
        // The two halves change places as well as the bytes inside them, since W turns round only
        // the bytes of one word. For 4096 the plain order gives 00 10 00 00 and the swapped order
        // 00 00 10 00.
        return swapped ? W({static_cast<int>(u >> 16), static_cast<int>(u & 0xFFFF)})
                       : W({static_cast<int>(u & 0xFFFF), static_cast<int>(u >> 16)});
    }
    ClipBytes& Raw(const std::string& text) {
        // Text and record bodies given as bytes have no byte order, so they are appended unchanged
        // whatever swapped says. Nothing pads them to an even length, and the next packet may
        // therefore begin at an odd offset.
        bytes += text;
        return *this;
    }
    // The header: measures 3 to 4 of slots 1 to 1 of list 0, whole, over 1536 MDUR.
    ClipBytes& Header() {
        W({ClipPacketType::Header, 0, 1, 3}).L(0).W({0, 1, 4}).L(0x7FFFFFFF).L(1).L(1).L(1536).W({1});
        return *this;
    }
    // An entry of number 700 with three notes.
    ClipBytes& Entry(int notes = 3) {
        // With its type an entry takes 24 bytes and each note 12 more, so three notes make 24 + 36
        // = 60, the size the writer's test measures. The count is written as given, without a
        // limit, which is how the damage test gets an entry of thirteen notes.
        W({ClipPacketType::Entry}).L(700).L(0).W({1024, 1024, 0}).L(static_cast<int32_t>(0xC0100000)).W({0x20, notes});
        // Each note gets values of its own, so a reader that mixes up notes is noticed. The third,
        // with n = 2, has tone code 112 + 32 = 144, flags 0x80030000 and key number 74.
        for (int n = 0; n < notes; ++n)
            W({112 + 16 * n}).L(static_cast<int32_t>(0x80000000u | (uint32_t(n + 1) << 16))).W({72 + n, 10, 0});
        return *this;
    }
};

// The clip the bodies below carry, both byte orders.
ClipBytes FullClip(bool swapped) {
    // The order of the packets matters: measure 3's duration and records come first, then the
    // frame holder that opens staff 2's part of the measure, then the entry, then the entry's
    // details. There is no detail-kinds mark, so details are read as single incidents.
    ClipBytes clip{swapped, {}};
    clip.Header();
    clip.W({ClipPacketType::FirstClef, 2, 0, 0, 100, 1, -1});
    clip.W({ClipPacketType::FrameDuration, 3, 0}).L(4096);
    // Measure 3's record: width 400, key 2, 3/4.
    clip.W({OtherTag::MeasureSpec, 3, 400, 2, 3, 1024, 0, 0x10, 3, 1024, 0xF0, 0, 0, 0, 0});
    // The body is twelve words, 24 bytes, and the 32-bit value after it is read into the record's
    // trailer rather than its data. Leaving it out would shift the start of the next packet by
    // four bytes.
    clip.W({OtherTag::MeasureExpression, 3, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}).L(-1);
    // Two keys, staff 2 and measure 3, come before the 30-byte body: ten words, a 32-bit position
    // at byte 20, three more words. The position is written with L because its halves must be
    // swapped too in the other byte order. A trailer of -1 follows.
    clip.W({DetailTag::ChordAssign, 2, 3, 0x60E0, 0, 0, 12, 144, 0, 0, 0, 0, 0}).L(256).W({100, 100, 0}).L(-1);
    // Staff 2's position of region 1's second number in measure 3, hidden, moved, with its own enclosure.
    clip.W({DetailTag::MeasNumbPosition, 2, 3, 1, 10, -20, 0, 0x000D, 1, 2, 3, 4, 5, 6});
    clip.W({ClipPacketType::FrameHolder, 2, 3, 0, 100, 0, 9});
    clip.Entry();
    // An entry detail's two key words together hold the entry number, here 0 and 700 for entry
    // 700. The five words after them are one incident, so these two packets give the entry two
    // details.
    clip.W({DetailTag::VerseLyricAssign, 0, 700, 1, 1, 0, 0, 0});
    clip.W({DetailTag::VerseLyricAssign, 0, 700, 0, 0, 0, 0, 0});
    clip.W({ClipPacketType::Layer, 2, 3, 1, 0});
    // The length counts the text's bytes, three for "la-". The closing zero word follows at once,
    // at an odd offset, so a reader that skipped a padding byte would miss the end of the clip.
    clip.W({ClipPacketType::VerseLyric, 1, 3}).Raw("la-");
    clip.W({0});
    return clip;
}

// Gives the tests a scratch folder for their clip files on top of the database that DatabaseTest
// sets up. Tests that use ReadNextPacket or write packets themselves open their own LIBFILE
// instead of calling Read.
class ClipPacketsTest : public DatabaseTest {
protected:
    // Writes the bytes to a scratch file and reads them back as a whole clip, returning the
    // reader's error or 0. A failed Open is reported with EXPECT because the fatal ASSERT forms
    // need a function that returns void. The file is closed whether or not the clip was readable.
    int Read(const ClipBytes& clip, ClipContents& contents) {
        scratch.Write("clip", clip.bytes);
        LIBFILE file(scratch.WideFile("clip").c_str());
        EXPECT_EQ(file.file.Open(0), 0);
        // The built bytes contain neither a version nor a byte-order mark, so both are set by
        // hand. This has to happen after Open and before the first packet is read, as they decide
        // how the packets are taken apart.
        file.file.fileVersion = kClipFormatVersion;
        file.file.byteSwap = clip.swapped;
        const int result = ReadClipContents(file, contents);
        file.file.Close();
        return result;
    }

    ScratchFolder scratch;
};

TEST_F(ClipPacketsTest, EitherByteOrderGivesTheSameClip) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        ClipContents clip;
        ASSERT_EQ(Read(FullClip(swapped), clip), 0);
        EXPECT_EQ(clip.header.region.start.meas, 3);
        EXPECT_EQ(clip.header.region.end.duraPos, 0x7FFFFFFF);
        EXPECT_EQ(clip.header.spanDuration, 1536);
        EXPECT_EQ(clip.header.wholeMeasures, 1);
        ASSERT_EQ(clip.firstClefs.size(), 1u);
        EXPECT_EQ(clip.firstClefs[0].words[FIRSTCLEFCLIP::Previous], -1);
        ASSERT_EQ(clip.measures.size(), 1u);
        // The measures are looked up by their number in the source document, 3, not by position.
        // With at, a missing measure throws and fails the test instead of adding an empty one.
        const ClipMeasure& measure = clip.measures.at(3);
        EXPECT_EQ(measure.duration, 4096);
        ASSERT_EQ(measure.items.size(), 4u);
        int16_t spec[3] = {};
        // A record's body is held as plain bytes already in the machine's order, so its words are
        // copied out rather than read through a cast pointer. The first three are width 400, key 2
        // and 3 beats.
        std::memcpy(spec, measure.items[0].data.data(), sizeof spec);
        EXPECT_EQ(spec[1], 2) << "the key";
        EXPECT_EQ(spec[2], 3) << "the beats";
        EXPECT_EQ(measure.items[1].trailer, -1);
        EXPECT_EQ(measure.items[2].cmper1, 2);
        int32_t position = 0;
        std::memcpy(&position, measure.items[2].data.data() + 20, sizeof position);
        EXPECT_EQ(position, 256);
        const RECORDLIB& number = measure.items[3];
        EXPECT_EQ(number.Bytes(), 22) << "one packet of the whole record";
        int16_t words[11] = {};
        std::memcpy(words, number.data.data(), sizeof words);
        EXPECT_EQ(words[0], 1);
        EXPECT_EQ(words[2], -20);
        EXPECT_EQ(words[4], 0x000D);
        EXPECT_EQ(words[10], 6);
        ASSERT_EQ(measure.staves.size(), 1u);
        const ClipStaffMeasure& staff = measure.staves[0];
        EXPECT_EQ(staff.holder.words[GFHOLDCLIP::Frame], 9);
        ASSERT_EQ(staff.layers[0].size(), 1u);
        const ClipEntry& entry = staff.layers[0][0];
        EXPECT_EQ(entry.entry.entry, 700);
        EXPECT_EQ(static_cast<uint32_t>(entry.entry.flags), 0xC0100000u);
        ASSERT_EQ(entry.entry.noteCount, 3);
        // The fourth note lies past the count of three and is looked at on purpose: a slot that
        // the packet did not fill must stay zero. The third shows that the last note's fields
        // arrive in their own places.
        const CLIPNOTE third = entry.entry.notes[2], fourth = entry.entry.notes[3];
        EXPECT_EQ(third.toneCode, 144);
        EXPECT_EQ(static_cast<uint32_t>(third.flags), 0x80030000u);
        EXPECT_EQ(third.keyNumber, 74);
        EXPECT_EQ(fourth.toneCode, 0);
        ASSERT_EQ(entry.details.size(), 2u);
        EXPECT_EQ(entry.details[0].EntryKey(), 700);
        ASSERT_EQ(clip.lyrics.size(), 1u);
        EXPECT_EQ(clip.lyrics[0].text, "la-");
        EXPECT_EQ(clip.lyrics[0].TextTag(), TextTag::Verse);
    }
}

// After the detail-kinds mark an entry's alterations, syllables, performance data and tuplets come one packet a
// record; without it (clips written before the kinds) one packet an incident. Both read into the same incidents.
TEST_F(ClipPacketsTest, SkippingStopsAtTheFirstPacketOfTheTypesOrAtTheEnd) {
    // The skip is followed step by step through one clip, in the plain byte order, so the checks
    // depend on each other: each starts from the packet where the one before it stopped.
    scratch.Write("clip", FullClip(false).bytes);
    LIBFILE file(scratch.WideFile("clip").c_str());
    ASSERT_EQ(file.file.Open(0), 0);
    file.file.fileVersion = kClipFormatVersion;
    ASSERT_EQ(ReadNextPacket(file), 0);
    ASSERT_EQ(CurrentPacketType(file), ClipPacketType::Header);
    EXPECT_EQ(SkipToPacketType(file, ClipPacketType::Header), 0);
    EXPECT_EQ(CurrentPacketType(file), ClipPacketType::Header) << "the current packet is of the type: nothing is read";
    EXPECT_EQ(SkipToPacketType(file, ClipPacketType::FrameHolder, OtherTag::MeasureSpec, 0), 0);
    EXPECT_EQ(CurrentPacketType(file), OtherTag::MeasureSpec) << "the first of either type";
    // Moves off the measure record by one packet. Without this step the next skip would find that
    // record still current and stop there again, instead of going on to the frame holder.
    ASSERT_EQ(ReadNextPacket(file), 0);
    EXPECT_EQ(SkipToPacketType(file, ClipPacketType::FrameHolder, OtherTag::MeasureSpec, 0), 0);
    EXPECT_EQ(CurrentPacketType(file), ClipPacketType::FrameHolder);
    // The clip's one measure record is already behind, so the skip runs to the closing packet.
    // That still returns 0, and a caller must look at the current packet's type to learn whether
    // the wanted one was found.
    EXPECT_EQ(SkipToPacketType(file, OtherTag::MeasureSpec), 0);
    EXPECT_EQ(CurrentPacketType(file), LibPacketType::Null) << "the clip's end ends the skip";
    ReleaseCurrentPacket(file);
    EXPECT_EQ(SkipToPacketType(file, OtherTag::MeasureSpec), 0) << "no packet is current: nothing to read";
    file.file.Close();
}

// Writes the same records twice, whole after the mark and cut into five-word incidents without it,
// and compares the two results as text. Each record's length is a multiple of five words, so the
// cut leaves no remainder: the tuplet's 15 words make three incidents.
TEST_F(ClipPacketsTest, EntryDetailsOfTheirOwnKindsReadAsTheIncidentsOlderClipsCarry) {
    // Tag, then the record's words: a syllable, a notehead alteration, a performance record, a tuplet.
    const std::vector<std::pair<int16_t, std::vector<int>>> records = {
        {DetailTag::VerseLyricAssign, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {DetailTag::NoteAlter, {2, 150, 0, 0, 4, 0, 0, 0, 0, 0}},
        {DetailTag::NotePerformance, {0, 10, 20, 0, 0}},
        {DetailTag::TupletDef, {3, 512, 2, 512, 12, 0, 24, 0, 0, 26385, -12, 0, -12, 0, 7}},
        {DetailTag::PrimaryBeamAlterUp, {1, 24, -24, 0, 0, 0, 0, 0, 0, 9}},
    };
    // Turns the details of the first layer into one line each: tag, entry number, size in bytes,
    // then five words. The size is included so that a record left whole, 20 bytes instead of 10,
    // does not pass for its first incident.
    const auto describe = [](const ClipContents& clip) {
        std::string text;
        for (const ClipEntry& entry : clip.measures.at(3).staves.at(0).layers[0])
            for (const RECORDLIB& detail : entry.details) {
                int16_t words[kDetailInciWords] = {};
                std::memcpy(words, detail.data.data(), sizeof words);
                text += std::to_string(detail.type) + "@" + std::to_string(detail.EntryKey()) + ":" +
                        std::to_string(detail.Bytes());
                for (int16_t word : words)
                    text += " " + std::to_string(word);
                text += "\n";
            }
        return text;
    };
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        std::string read[2];
        for (bool kinds : {false, true}) {
            ClipBytes clip{swapped, {}};
            clip.Header();
            if (kinds)
                clip.W({ClipPacketType::DetailKindsMark, DETAILKINDSMARK::kVersion});
            clip.W({ClipPacketType::FrameHolder, 2, 3, 0, 100, 0, 9});
            clip.Entry();
            for (const auto& [tag, words] : records) {
                const int incidents = static_cast<int>(words.size()) / kDetailInciWords;
                // With the mark one packet carries the whole record and the loop runs once.
                // Without it packet k carries words 5k to 5k + 4, so the second syllable packet
                // holds words 5 to 9, and each packet repeats the tag and the entry number.
                for (int k = 0; k < (kinds ? 1 : incidents); ++k) {
                    clip.W({tag, 0, 700});
                    for (size_t w = kinds ? 0 : k * kDetailInciWords;
                         w < (kinds ? words.size() : (k + 1) * kDetailInciWords); ++w)
                        clip.W({words[w]});
                }
            }
            clip.W({0});
            ClipContents contents;
            ASSERT_EQ(Read(clip, contents), 0) << kinds;
            read[kinds] = describe(contents);
        }
        EXPECT_EQ(read[1], read[0]);
        // One line is expected for each incident: two syllable, two notehead, one performance,
        // three tuplet and two beam, ten in all. The equality above would also hold if both clips
        // lost their details, so the count is checked separately.
        EXPECT_EQ(std::count(read[0].begin(), read[0].end(), '\n'), 2 + 2 + 1 + 3 + 2);
        // The first notehead incident spelled out: tag 1058, entry 700, 10 bytes and the record's
        // first five words. This ties the result to the input, where the other checks compare one
        // reading with another or count lines.
        EXPECT_NE(read[0].find("1058@700:10 2 150 0 0 4"), std::string::npos) << read[0];
    }
    // The kinds' widths and the defaults a new one starts from.
    const struct {
        int16_t tag;
        int bytes;
        int16_t second; // its second word
    } kinds[] = {{DetailTag::AcciAlter, 20, 100},
                 {DetailTag::NoteAlter, 20, 100},
                 {DetailTag::ChorusLyricAssign, 20, 0},
                 {DetailTag::NotePerformance, 10, 0},
                 {DetailTag::TupletDef, 30, 0},
                 {DetailTag::ArticAssign, 20, 0},
                 {DetailTag::SecondaryBeamAlterUp, 20, 0},
                 {DetailTag::LyricEntryInfo, 10, 0},
                 {DetailTag::NoteCode, 10, 0}};
    for (const auto& kind : kinds) {
        const std::unique_ptr<RECORDLIB> made = MakeEntryDetailKind(kind.tag);
        ASSERT_TRUE(made) << kind.tag;
        EXPECT_EQ(made->Bytes(), kind.bytes) << kind.tag;
        EXPECT_EQ(made->type, kind.tag);
        int16_t second = 0;
        // The second word begins at byte 2. It is the one that separates the alterations, which
        // start from 100 there, from the kinds that start from 0.
        std::memcpy(&second, made->data.data() + 2, sizeof second);
        EXPECT_EQ(second, kind.second) << kind.tag;
    }
    EXPECT_FALSE(MakeEntryDetailKind(DetailTag::CrossStaff)) << "a cross-staff note travels as a generic incident";
}

// From the mark's second version a smart shape brings its mark in each measure it crosses, each followed by its
// centre record, and a staff's own signatures come as one packet of the whole record; a centre of another shape is
// passed over. Under the first version those signatures are two incidents, as before.
TEST_F(ClipPacketsTest, AShapesMeasureMarksAndAStaffsOwnSignaturesTravelWhole) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        for (int16_t version : {DETAILKINDSMARK::kFirstVersion, DETAILKINDSMARK::kShapeAndFloatVersion}) {
            // The mark's version decides what the clip may carry, so the packets written and the
            // results expected both hang on this flag.
            const bool whole = version >= DETAILKINDSMARK::kShapeAndFloatVersion;
            ClipBytes clip{swapped, {}};
            clip.Header();
            clip.W({ClipPacketType::DetailKindsMark, version});
            if (whole) {
                // The shape's body is 95 bytes, an odd number, so the packets after it start at
                // odd offsets. Its mark packets that follow are keyed by measure, 3 and then 4,
                // and name shape 7 in their first body word.
                clip.W({OtherTag::SmartShape, 7}).Raw(std::string(95, '\0'));
                clip.W({OtherTag::SmartShapeMeasMark, 3, 7, 0, 0, 0, 0, 0});
                clip.W({DetailTag::SmartShapeCenter, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                clip.W({OtherTag::SmartShapeMeasMark, 4, 7, 1, 0, 0, 0, 0});
                clip.W({DetailTag::SmartShapeCenter, 7, 1, 5, -6, 0, 7, 8, 0, 10, 20, 30, 40, 3});
                // This centre belongs to shape 9 and comes straight after the second one of shape
                // 7. If it were taken, its ones would replace the values 5, -6, 10 and 3 that are
                // checked below.
                clip.W({DetailTag::SmartShapeCenter, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
                clip.W({DetailTag::IndependentTimeSig, 2, 3, 4, 3, 1024, 0, 0xC000, 0, 0, 0, 0, 0});
            } else {
                // The ten words of the whole record are divided into two packets with the same two
                // keys, staff 2 and measure 3. The five words that carry values are in the first,
                // so the key and the flags can be checked in the same way for both versions.
                clip.W({DetailTag::IndependentTimeSig, 2, 3, 4, 3, 1024, 0, 0xC000});
                clip.W({DetailTag::IndependentTimeSig, 2, 3, 0, 0, 0, 0, 0});
            }
            clip.W({0});
            ClipContents contents;
            ASSERT_EQ(Read(clip, contents), 0) << version;
            const std::vector<RECORDLIB>& items = contents.measures.at(3).items;
            // The shape's marks name measures too, but they are kept in shapeMeasures and do not
            // count among the measure's items. What remains is the signature, as one item of 20
            // bytes or two of 10.
            ASSERT_EQ(items.size(), whole ? 1u : 2u);
            EXPECT_EQ(items[0].Bytes(), whole ? 20 : 10);
            uint16_t floats[5] = {};
            std::memcpy(floats, items[0].data.data(), sizeof floats);
            EXPECT_EQ(floats[0], 4) << "the key";
            EXPECT_EQ(floats[4], 0xC000) << "the flags";
            // The clip of the first version has no shape packets, so there are no measure marks to
            // look at.
            if (!whole)
                continue;
            ASSERT_EQ(contents.shapeMeasures.size(), 1u);
            const std::vector<ClipShapeMeasure>& measures = contents.shapeMeasures[0];
            ASSERT_EQ(measures.size(), 2u);
            EXPECT_EQ(measures[1].mark.cmper1, 4);
            ASSERT_TRUE(measures[1].hasCenter);
            int16_t center[11] = {};
            std::memcpy(center, measures[1].center.data.data(), sizeof center);
            EXPECT_EQ(center[0], 5);
            EXPECT_EQ(center[1], -6);
            EXPECT_EQ(center[6], 10);
            EXPECT_EQ(center[10], 3);
        }
    }
}

// A row of a staff style's notehead table is four 32-bit characters; files before the wide tables carry four
// 16-bit ones, widened.
TEST_F(ClipPacketsTest, ANoteheadRowOfAnOlderFileIsWidened) {
    // Either form has one key, 5, before its four characters: 16 bytes of them when wide, 8 when
    // narrow. The third wide character, 0x1D15F, needs more than 16 bits and would come back as
    // 0xD15F if its upper half were dropped.
    for (bool wide : {false, true}) {
        ClipBytes row{false, {}};
        row.W({DetailTag::ShapeNotesStyle, 5});
        if (wide)
            row.L(0xE0A4).L(0xE0A3).L(0x1D15F).L(0xE0A4);
        else
            row.W({0xA4, 0xA3, 0xB4, 0xA4});
        scratch.Write("row", row.bytes);
        LIBFILE file(scratch.WideFile("row").c_str());
        ASSERT_EQ(file.file.Open(0), 0);
        // The version chooses the width, as nothing in the packet itself tells. The narrow row is
        // read at the last version before the change, which tests the boundary exactly.
        file.file.fileVersion = wide ? LibraryVersion::FirstWideNoteShapes : LibraryVersion::FirstWideNoteShapes - 1;
        ASSERT_EQ(ReadNextPacket(file), 0);
        const auto* read = dynamic_cast<const NoteShapeStyleLib*>(file.current.get());
        ASSERT_NE(read, nullptr) << wide;
        EXPECT_EQ(read->cmper1, 5);
        EXPECT_EQ(read->Character(1), wide ? 0xE0A3u : 0xA3u);
        EXPECT_EQ(read->Character(2), wide ? 0x1D15Fu : 0xB4u);
        file.file.Close();
    }
}

// What the writer writes reads back field for field; an entry of three notes is 60 bytes with its type.
TEST_F(ClipPacketsTest, WrittenPacketsReadBack) {
    LIBFILE out(scratch.WideFile("written").c_str());
    ASSERT_EQ(out.file.Open(1), 0);
    CCPIHEADER header;
    header.region.start = {0, 2, 5, 256};
    header.region.end = {0, 3, 6, 1023};
    header.spanDuration = 5000;
    ENTRYDATA entry;
    entry.entry = 0x12345;
    entry.noteCount = 3;
    entry.notes[1] = {96, 0x80020000u, 67, 11, 0};
    LYRCLIP empty(ClipPacketType::ChorusLyric);
    empty.number = 2;
    // The file position before and after the entry gives its written size, which depends on
    // noteCount: 24 bytes and three times 12. Notes 0 and 2 keep their initial values but are
    // written all the same.
    int32_t before = 0, after = 0;
    ASSERT_EQ(header.Write(out), 0);
    ASSERT_EQ(out.file.Tell(before), 0);
    ASSERT_EQ(entry.Write(out), 0);
    ASSERT_EQ(out.file.Tell(after), 0);
    EXPECT_EQ(after - before, 60);
    ASSERT_EQ(empty.Write(out), 0);
    ASSERT_EQ(NULLPACKET().Write(out), 0);
    out.file.Close();

    LIBFILE in(scratch.WideFile("written").c_str());
    ASSERT_EQ(in.file.Open(0), 0);
    in.file.fileVersion = kClipFormatVersion;
    ASSERT_EQ(ReadNextPacket(in), 0);
    // The packet belongs to the file's current pointer, so each one is checked before the next is
    // read. The cast gives null for a packet of another class, and the ASSERT then ends the test
    // before the pointer is used.
    const auto* readHeader = dynamic_cast<const CCPIHEADER*>(in.current.get());
    ASSERT_NE(readHeader, nullptr);
    EXPECT_TRUE(readHeader->region.start == header.region.start);
    EXPECT_TRUE(readHeader->region.end == header.region.end);
    EXPECT_EQ(readHeader->spanDuration, 5000);
    ASSERT_EQ(ReadNextPacket(in), 0);
    const auto* readEntry = dynamic_cast<const ENTRYDATA*>(in.current.get());
    ASSERT_NE(readEntry, nullptr);
    EXPECT_EQ(readEntry->entry, 0x12345);
    const CLIPNOTE second = readEntry->notes[1];
    EXPECT_EQ(static_cast<uint32_t>(second.flags), 0x80020000u);
    EXPECT_EQ(second.noteLayout, 11);
    ASSERT_EQ(ReadNextPacket(in), 0);
    const auto* readLyric = dynamic_cast<const LYRCLIP*>(in.current.get());
    ASSERT_NE(readLyric, nullptr);
    EXPECT_EQ(readLyric->TextTag(), TextTag::Chorus);
    EXPECT_TRUE(readLyric->text.empty());
    ASSERT_EQ(ReadNextPacket(in), 0);
    EXPECT_EQ(CurrentPacketType(in), LibPacketType::Null);
    in.file.Close();
}

// Each record kind's packet is made for its type, with its body's width and its defaults.
TEST_F(ClipPacketsTest, EachRecordKindHasItsWidthAndDefaults) {
    // Makes a packet for the type and describes it in one string, so a row of the table can state
    // width, key form, defaults and trailer together. A type that yields no RECORDLIB gives
    // "none". For the measure record, 26 bytes with 240 in word 8, the result is "26 others w8=240
    // trailer -1".
    const auto describe = [](int16_t type) {
        std::unique_ptr<LIBPACKET> made = MakeRecordPacket(type);
        const auto* record = dynamic_cast<const RECORDLIB*>(made.get());
        if (!record)
            return std::string("none");
        std::unique_ptr<LIBPACKET> copy = record->Clone();
        int16_t words[RECORDLIB::kMaxBytes / 2] = {};
        std::memcpy(words, record->data.data(), sizeof words);
        // The copy's dynamic type is compared with the original's. A kind whose Clone made an
        // object of its base class would add " sliced" here and no longer match its row.
        std::string text = std::to_string(record->Bytes()) + (record->IsDetails() ? " details" : " others") +
                           (typeid(*copy) == typeid(*made) ? "" : " sliced");
        // Half the byte count is rounded down, so for the smart shape's 95 bytes 47 words are
        // looked at and the last single byte is not.
        for (int w = 0; w < record->Bytes() / 2; ++w)
            if (words[w] != 0)
                text += " w" + std::to_string(w) + "=" + std::to_string(words[w]);
        return text + " trailer " + std::to_string(record->trailer);
    };
    struct Row {
        int16_t type;
        const char* expected;
    } rows[] = {
        {OtherTag::MeasureSpec, "26 others w8=240 trailer -1"},
        {OtherTag::InstrumentUseList, "26 others w6=1 w9=32767 w10=-1 w11=32767 w12=1 trailer -1"},
        {OtherTag::DrumStaff, "12 others trailer -1"},
        {OtherTag::DrumStaffStyle, "12 others trailer -1"},
        {OtherTag::StyleFullNamePos, "16 others trailer -1"},
        {OtherTag::MeasureExpression, "24 others trailer -1"},
        {OtherTag::RepeatBack, "16 others trailer -1"},
        {OtherTag::RepeatEndingStart, "20 others trailer -1"},
        {OtherTag::SmartShape, "95 others trailer -1"},
        {OtherTag::TempoChange, "12 others trailer -1"},
        {DetailTag::ChordAssign, "30 details trailer -1"},
        {DetailTag::MidiExpression, "10 details trailer -1"},
        {DetailTag::MeasureTextAssign, "10 details trailer -1"},
        {DetailTag::SmartShapeEntryMark, "10 details trailer -1"},
        {DetailTag::MeasNumbPosition, "22 details trailer -1"},
        {DetailTag::MeasOssiaAssign, "46 details trailer -1"},
        {DetailTag::NoteCode, "10 details trailer -1"},
        {OtherTag::SmartLineStyle, "70 others trailer -1"},
        {OtherTag::TextRepeatAssign, "24 others trailer -1"},
        {OtherTag::TextRepeatDef, "12 others trailer -1"},
        {DetailTag::ShapeNotesStyle, "16 others trailer -1"},
        {OtherTag::ClefList, "none"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describe(row.type), row.expected) << row.type;
    // The kinds of clips whose shapes bring their measure marks and whose staves' signatures travel whole.
    const struct {
        int16_t tag;
        int bytes;
        bool details;
    } marked[] = {{OtherTag::SmartShapeMeasMark, 12, false},
                  {DetailTag::SmartShapeCenter, 22, true},
                  {DetailTag::IndependentTimeSig, 20, true}};
    for (const auto& kind : marked) {
        const std::unique_ptr<RECORDLIB> made = MakeShapeAndFloatKind(kind.tag);
        ASSERT_TRUE(made) << kind.tag;
        EXPECT_EQ(made->Bytes(), kind.bytes) << kind.tag;
        EXPECT_EQ(made->IsDetails(), kind.details) << kind.tag;
        EXPECT_EQ(typeid(*made->Clone()), typeid(*made)) << kind.tag;
    }
    EXPECT_FALSE(MakeShapeAndFloatKind(DetailTag::SmartShapeEntryMark));
    EXPECT_EQ(typeid(*MakeClipPacket(ClipPacketType::LineStyleText)), typeid(SSLINESTYLE_TEXT_LIB));
}

// A copied staff's notation comes after its staff entry: a tablature staff's fretboard instrument, a percussion
// staff's drum-staff record and map; either one after a staff of another notation is damage.
TEST_F(ClipPacketsTest, ACopiedStaffBringsItsInstrumentOrItsKit) {
    // Writes a clip with a percussion staff in slot 1 and a tablature staff in slot 2, each
    // followed by its own instrument packets. With misplaced set, the drum map is written once
    // more at the end, where the staff before it is the tablature one.
    const auto write = [&](const char* name, bool misplaced) {
        LIBFILE out(scratch.WideFile(name).c_str());
        EXPECT_EQ(out.file.Open(1), 0);
        CCPIHEADER header;
        EXPECT_EQ(header.Write(out), 0);
        INSTUSEDLIB drums;
        drums.cmper1 = 1;
        SetClipStaffStyle(drums, ClipStaffStyle::Percussion);
        DRUMSTAFFLIB record;
        record.cmper1 = 5;
        record.SetMapId(3);
        DRUMMAPLIB map;
        map.mapId = 3;
        map.name = u"Kit";
        map.entries.push_back({4, 0, 7});
        INSTUSEDLIB bass;
        bass.cmper1 = 2;
        SetClipStaffStyle(bass, ClipStaffStyle::Tablature);
        FretInstLib instrument;
        instrument.id = 2;
        instrument.strings = {{43, 0}, {38, 0}, {33, 0}, {28, 0}};
        // The count is set separately from the vector of strings and must agree with it; both are
        // four here.
        instrument.SetStringCount(4);
        for (LIBPACKET* packet : std::initializer_list<LIBPACKET*>{&drums, &record, &map, &bass, &instrument}) {
            EXPECT_EQ(packet->Write(out), 0);
        }
        if (misplaced) {
            EXPECT_EQ(map.Write(out), 0);
        }
        EXPECT_EQ(NULLPACKET().Write(out), 0);
        out.file.Close();
    };
    const auto read = [&](const char* name, ClipContents& clip) {
        LIBFILE in(scratch.WideFile(name).c_str());
        EXPECT_EQ(in.file.Open(0), 0);
        in.file.fileVersion = kClipFormatVersion;
        const int result = ReadClipContents(in, clip);
        in.file.Close();
        return result;
    };
    write("staves", false);
    ClipContents clip;
    ASSERT_EQ(read("staves", clip), 0);
    // Slots 1 and 2 were written and the list has three elements, so the slot number can serve as
    // the index.
    ASSERT_EQ(clip.sourceStaffInfo.size(), 3u);
    const SRCSTAFFINFO& drums = SourceStaffInfo(clip, 1);
    EXPECT_EQ(drums.style, ClipStaffStyle::Percussion);
    EXPECT_TRUE(drums.hasDrumStaff && drums.hasDrumMap && !drums.hasFretInst);
    EXPECT_EQ(drums.drumStaff.MapId(), 3);
    EXPECT_EQ(drums.drumMap.name, u"Kit");
    ASSERT_EQ(drums.drumMap.entries.size(), 1u);
    EXPECT_EQ(drums.drumMap.entries[0][0], 4);
    const SRCSTAFFINFO& bass = SourceStaffInfo(clip, 2);
    EXPECT_TRUE(bass.hasFretInst && !bass.hasDrumMap);
    EXPECT_EQ(bass.fretInst.strings.size(), 4u);
    // Asking for a slot beyond the list is allowed and gives an info of style 0, so a caller need
    // not compare the slot with the list's size first.
    EXPECT_EQ(SourceStaffInfo(clip, 3).style, 0) << "a slot the clip does not have";

    write("misplaced", true);
    ClipContents damaged;
    EXPECT_EQ(read("misplaced", damaged), MensorError::LibraryUnreadable) << "a kit after the tablature staff";
}

TEST_F(ClipPacketsTest, DamageGivesAnErrorInsteadOfAClip) {
    struct Row {
        const char* what;
        ClipBytes clip;
        int error;
    };
    // Each body has one thing wrong with it and is otherwise as plain as possible, so the error
    // can be put down to that alone. Some stop without the closing zero, since the reader must
    // give up before it would get there.
    ClipBytes noHeader, tooManyNotes, strayDetail, cutShort, negativeText, entryFirst, unknownType, longStyle, kitAlone;
    noHeader.W({ClipPacketType::FrameDuration, 1, 0}).L(4096).W({0});
    tooManyNotes.Header().W({ClipPacketType::FrameHolder, 1, 1, 0, 100, 0, 1}).Entry(13);
    strayDetail.Header().W({ClipPacketType::FrameHolder, 1, 1, 0, 100, 0, 1}).Entry(1);
    // The detail names entry 701 while the entry just before it is 700. A detail has to follow its
    // own entry directly, so this is refused and not attached to the nearest one.
    strayDetail.W({DetailTag::ArticAssign, 0, 701, 1, 0, 0, 0, 0}).W({0});
    // The frame holder ends after two of its six words. This is the one row that expects
    // EndOfFile: the packet is well formed as far as it goes, and the file is simply too short.
    cutShort.Header().W({ClipPacketType::FrameHolder, 1, 1});
    negativeText.Header().W({ClipPacketType::VerseLyric, 1, -5});
    entryFirst.Header().Entry(1).W({0});
    // A packet carries no length of its own, so one of an unknown type cannot be stepped over. The
    // reader has to stop, although a closing zero follows.
    unknownType.Header().W({2001, 1, 2}).W({0});
    // A fretboard style of fourteen incidents.
    longStyle.Header();
    for (int k = 0; k < 14; ++k)
        longStyle.W({OtherTag::FretStyle, 3, 0, 0, 0, 0, 0, 0});
    longStyle.W({0});
    // A drum-staff record before any copied staff.
    kitAlone.Header().W({OtherTag::DrumStaff, 1, 2, 0, 0, 0, 0, 0}).W({0});
    for (const Row& row : {Row{"no header", noHeader, MensorError::LibraryUnreadable},
                           Row{"thirteen notes", tooManyNotes, MensorError::LibraryUnreadable},
                           Row{"a detail of another entry", strayDetail, MensorError::LibraryUnreadable},
                           Row{"cut inside a packet", cutShort, MensorError::EndOfFile},
                           Row{"a negative text length", negativeText, MensorError::LibraryUnreadable},
                           Row{"an entry before any frame holder", entryFirst, MensorError::LibraryUnreadable},
                           Row{"a type without a kind", unknownType, MensorError::LibraryUnreadable},
                           Row{"a fretboard style of fourteen incidents", longStyle, MensorError::LibraryUnreadable},
                           Row{"a kit without its staff", kitAlone, MensorError::LibraryUnreadable}}) {
        SCOPED_TRACE(row.what);
        ClipContents clip;
        // Each row gets a fresh ClipContents, so that nothing an earlier damaged clip left behind
        // can affect the next result.
        EXPECT_EQ(Read(row.clip, clip), row.error);
    }
}

} // namespace
