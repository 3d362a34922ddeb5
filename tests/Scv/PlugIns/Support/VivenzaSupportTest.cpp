// The expressive-playback plug-in's support library outside a host: its byte string's joins and conversions, the
// styled text the host's UTF-16 texts pass through, the instrument record's family predicates and group numbers,
// and the file, path and checksum helpers.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/StyledString.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentProperty.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include "Platform/Win32/UiService.h"
#include "support/RecordingUiService.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vzp;

// Length counts stored bytes, including those behind an embedded zero, while Text and the joins
// read up to the first zero. The same object can therefore hold 5 bytes and show two characters.
TEST(VivenzaSupport, ByteStringJoinsCopyUpToTheFirstZeroByte) {
    DynString held("ab");
    held.AppendNul();
    held.Append("zz");
    // 2 bytes of "ab", the appended zero and 2 bytes of "zz" make 5, so Append adds behind the
    // zero byte instead of overwriting it.
    ASSERT_EQ(held.Length(), 5);
    EXPECT_EQ(held.Concat("c").Text(), "abc") << "the zero byte ends the text that is joined";
    EXPECT_EQ(DynString("x").Concat(held).Text(), "xab");
    EXPECT_EQ(DynString::Concat("head ", DynString("tail")).Text(), "head tail");
    // A null left side joins as an empty text.
    EXPECT_EQ(DynString::Concat(nullptr, DynString("tail")).Text(), "tail");
    EXPECT_EQ(DynString::FromText("Flute").Text(), "Flute");
    DynString wide;
    // U+00F9 becomes F9 and U+2026 becomes 85, as in Windows-1252. U+6C34 has no place in that
    // page and turns into a question mark, so this conversion loses text.
    wide.SetWide(u"Pi\u00f9 mosso \u2026\u6c34");
    EXPECT_EQ(wide.Text(), "Pi\xF9 mosso \x85?") << "the ANSI page, its default character for what it lacks";
    wide.Set(std::string("plain"));
    EXPECT_EQ(wide.Text(), "plain");
}

TEST(VivenzaSupport, StyledTextStripsCaretCommandsAndTurnsIntoMatchableBytes) {
    // The rows pair a text with what must be left of it. A doubled caret yields one caret,
    // "^size(12)" goes together with its argument, and the cut-off "^si" stays as typed. "^trick"
    // leaves nothing although it has no parentheses, whereas "^flat()" stays whole.
    const struct {
        const char16_t* text;
        const char16_t* stripped;
    } carets[] = {
        {u"^fontTxt(Times,4096)Andante", u"Andante"},
        {u"^^", u"^"},
        {u"x^si", u"x^si"},
        {u"x^size(12)", u"x"},
        {u"^trick", u""},
        {u"^flat()", u"^flat()"},
        {u"a^ef", u"a^ef"},
        {u"^nfx(1)rit.", u"rit."},
    };
    for (const auto& c : carets) {
        // Style and flag are set after the text and before the stripping, so the checks at the end
        // of the loop measure what the stripping does to them and not what SetWide does.
        StyledString text;
        text.SetWide(c.text);
        text.Style().field3 = 7;
        text.SetFlag(true);
        text.StripCaretCommands();
        EXPECT_EQ(text.Text(), c.stripped);
        EXPECT_EQ(text.Style().field3, 7) << "stripping keeps the style";
        EXPECT_TRUE(text.Flag());
    }
    // The constructor reads UTF-8: C3 B9 is the single character U+00F9. It lies below U+0100, so
    // both narrow conversions give the one byte F9.
    StyledString piu("Pi\xC3\xB9");
    EXPECT_TRUE(piu.IsLatin1());
    EXPECT_EQ(piu.ToDynStringLatin1().Text(), "Pi\xF9");
    EXPECT_EQ(piu.ToAnsiString(), "Pi\xF9");
    // These three bytes are U+6C34, which is above U+00FF. The text is not Latin-1, and the ANSI
    // conversion has to fall back to its default character.
    StyledString japanese("\xE6\xB0\xB4");
    EXPECT_FALSE(japanese.IsLatin1());
    EXPECT_EQ(japanese.ToDynString().Text(), "?");
    EXPECT_TRUE(StyledString().IsLatin1());
    StyledString marking;
    // The ellipsis decides the route here. U+00F9 is F9 in Latin-1 and in the ANSI page alike, but
    // U+2026 exists only in the latter, as 85. The caret command is gone from the result, so
    // matching sees plain text.
    marking.SetWide(u"^fontTxt(Times,4096)Pi\u00f9 \u2026");
    EXPECT_EQ(marking.MatchableText().Text(), "Pi\xF9 \x85") << "not Latin-1: through the ANSI page";
    marking.SetWide(u"^size(12)cresc.");
    EXPECT_EQ(marking.MatchableText().Text(), "cresc.");
}

TEST(VivenzaSupport, StyledTextCarriesItsStyleAndFlag) {
    StyledString source;
    // SetAnsi reads the byte 85 through the ANSI page and stores U+2026; read as Latin-1 it would
    // become the control character U+0085.
    source.SetAnsi("Flute \x85");
    EXPECT_EQ(source.Text(), u"Flute \u2026");
    source.Style().field1 = 3;
    source.Style().field2 = "Times";
    source.Style().field12 = 9;
    source.SetFlag(true);
    StyledString copy;
    // Assign takes over style and flag along with the text, which the two checks after it
    // establish before Clear is tried on the copy.
    copy.Assign(source);
    EXPECT_EQ(copy.Style(), source.Style());
    EXPECT_TRUE(copy.Flag());
    copy.Clear(false);
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_EQ(copy.Style().field2, "Times") << "clearing without the reset keeps the style";
    copy.Clear(true);
    EXPECT_EQ(copy.Style(), StringStyle());
    EXPECT_FALSE(copy.Flag());
    // The defaults are not uniformly zero: some fields start at -1 and one at the largest 32-bit
    // signed value. A style filled with zero bytes is therefore not a default style.
    const StringStyle defaults;
    EXPECT_EQ(defaults.field1, -1);
    EXPECT_EQ(defaults.field6, 0x7FFFFFFF);
    EXPECT_EQ(defaults.field11, -1);
    EXPECT_EQ(defaults.field4, 0);

    StyledString bytes("ok");
    // C3 opens a two-byte sequence, but 28 is no continuation byte. The object held "ok" before,
    // so the length of 0 also shows that a failed conversion does not keep the old text.
    bytes.SetUtf8("\xC3\x28");
    EXPECT_EQ(bytes.Length(), 0) << "invalid UTF-8 leaves the text empty";
    bytes.SetUtf8(nullptr);
    EXPECT_EQ(bytes.Length(), 0);
    EXPECT_FALSE(bytes.SetWide(static_cast<const char16_t*>(nullptr)));
    bytes.SetWide(u"abc");
    // Valid positions in "abc" are 0 to 2. The position just past the end and a negative one both
    // answer 0, so a scan can stop on 0 without checking the length first.
    EXPECT_EQ(bytes.UnitAt(1), u'b');
    EXPECT_EQ(bytes.UnitAt(3), 0);
    EXPECT_EQ(bytes.UnitAt(-1), 0);
    // The array ends in a zero unit, which the comparison relies on to find its end. The caller
    // owns it and gives it back through FreeArray, which also accepts null.
    char16_t* array = bytes.ToWideArray();
    EXPECT_EQ(std::u16string(array), u"abc");
    StyledString::FreeArray(array);
    StyledString::FreeArray(nullptr);
}

TEST(VivenzaSupport, FamilyCodesAndPredicates) {
    UniversalInstrumentProperty piano;
    // Flags are set beforehand to tell replacing from adding: adding 0x40 to 0x1001 would give
    // 0x1041, while the expected word is 0x40 alone.
    piano.staffFlags = 0x1001;
    piano.SetFromKey(KeyCode("Pian"));
    EXPECT_EQ(piano.familyWord, 0x4050u);
    EXPECT_EQ(piano.Flags(), 0x40u) << "the keyboard key replaces the flag word";
    EXPECT_TRUE(piano.IsKeyboardType());
    for (const char* key : {"Sust", ""}) {
        // Starting from 0x703, the flute code of the table below, makes sure that the unidentified
        // state comes from SetFromKey and was not there already.
        UniversalInstrumentProperty other(0x703);
        other.SetFromKey(KeyCode(key));
        EXPECT_TRUE(other.IsUnidentified()) << key;
    }
    UniversalInstrumentProperty unknown(0x703);
    unknown.SetUid("00000000000000000000000000000000");
    EXPECT_TRUE(unknown.IsUnidentified());
    EXPECT_EQ(unknown.instrumentUuidText, "00000000000000000000000000000000");

    using P = UniversalInstrumentProperty;
    // Several bits can be set together, and the predicates differ in how strictly they read them.
    // 0x100 alone is plain sustaining, but 0x500 is not, because it also carries 0x400. 0x10033
    // counts as percussion in the wide predicate and fails the narrower timpani-or-unpitched one.
    const struct {
        uint32_t code;
        bool (P::*is)() const;
        bool expected;
        const char* what;
    } cases[] = {
        {0x4050, &P::IsPiano, true, "piano"},
        {0x4064, &P::IsPiano, true, "piano in a small score"},
        {0x100, &P::IsPlainSustaining, true, "sustaining alone"},
        {0x500, &P::IsPlainSustaining, false, "woodwind section"},
        {0x332, &P::IsOtherWind, true, "wind"},
        {0x703, &P::IsOtherWind, false, "flute"},
        {0xB16, &P::IsOtherWind, false, "trumpet"},
        {0xB16, &P::IsTrumpet, true, "trumpet"},
        {0xB16, &P::IsBrass, true, "trumpet"},
        {0x41, &P::IsTimpani, true, "timpani"},
        {0x41, &P::IsAnyPercussion, true, "timpani"},
        {0x803C, &P::IsTimpaniOrUnpitched, true, "percussion"},
        {0x10033, &P::IsTimpaniOrUnpitched, false, "marimba"},
        {0x10033, &P::IsAnyPercussion, true, "marimba"},
        {0x2020, &P::IsGuitar, true, "bass guitar"},
        {0x2053, &P::IsHarp, true, "harp"},
        {0x204052, &P::IsHarpsichord, true, "harpsichord"},
        {0x104054, &P::IsOrgan, true, "organ"},
        {0x104054, &P::IsOrganFamily, true, "organ"},
        {0x115D, &P::IsStrings, true, "cello"},
        {0x20147, &P::IsVoice, true, "soprano"},
        {0x20147, &P::IsSustaining, true, "soprano"},
    };
    // The member pointer is called on a temporary built from the code, so no row can influence
    // another. The code is printed in hexadecimal to match the table.
    for (const auto& c : cases)
        EXPECT_EQ((P(c.code).*c.is)(), c.expected) << c.what << " " << std::hex << c.code;
    // 0x4050 splits into the low byte 0x50, which is 80, and the family bit 0x4000.
    EXPECT_EQ(P(0x4050).Index(), 80u);
    EXPECT_EQ(P(0x4050).FamilyBits(), 0x4000u);

    P flags;
    // The bits arrive in two calls, and the predicates are asked after both, so a second call that
    // replaced the first one's bits would fail here.
    flags.AddFlags(0x0002 | 0x0080);
    flags.AddFlags(0x1000);
    EXPECT_TRUE(flags.HasFlag2());
    EXPECT_TRUE(flags.IsKeyboardGroupTop());
    EXPECT_FALSE(flags.IsKeyboardGroupBottom());
    EXPECT_TRUE(flags.UsesDefaultRoutes());
    EXPECT_FALSE(flags.IsSolo());

    P output;
    // The player and the library are told apart by device name, although both names begin with
    // "sampler". The second argument of UsesBellacoreLibrary decides whether "sampler3" counts.
    output.deviceName = "samplerplayer3";
    EXPECT_TRUE(output.IsSamplerPlayer());
    EXPECT_TRUE(output.IsSamplerLibrary() == false);
    output.deviceName = "sampler3";
    EXPECT_FALSE(UsesBellacoreLibrary(output));
    EXPECT_TRUE(UsesBellacoreLibrary(output, true)) << "counting the sampler's own libraries";
}

TEST(VivenzaSupport, KeyboardGroupsAreNumberedOnce) {
    InstrumentTable table;
    // Slots are numbered from 1, so valid positions after Reset(5) are 1 to 5.
    table.Reset(5);
    ASSERT_EQ(table.Count(), 5);
    for (int16_t slot = 1; slot <= 5; ++slot)
        table.At(slot).SetSlot(Slot(slot));
    // Both slots of the group hold the same range, 2 to 3. They share the number 2, and slot 4
    // continues with 3, so the group count equals the last number given and not the number of
    // slots.
    table.At(2).SetKeyboardGroupRange(2, 3);
    table.At(3).SetKeyboardGroupRange(2, 3);
    table.NumberGroups();
    std::vector<int16_t> numbers;
    for (int16_t slot = 1; slot <= 5; ++slot)
        numbers.push_back(table.At(slot).groupNumber);
    EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 2, 3, 4}));
    EXPECT_EQ(table.GroupCount(), 4);
    // Slot 5 now claims slots up to 40 in a table of five. Numbering again starts over from 1
    // instead of continuing, so the count stays 4.
    table.At(5).SetKeyboardGroupRange(5, 40);
    table.NumberGroups();
    EXPECT_EQ(table.GroupCount(), 4) << "a range past the table ends at its last slot";
    table.Reset(0);
    table.NumberGroups();
    EXPECT_EQ(table.GroupCount(), 0);
    Slot copy;
    // A slot built from a number starts its keyboard range at that number, and its bracket range
    // ends at 0. CopyFrom carries both over.
    copy.CopyFrom(Slot(7));
    EXPECT_EQ(copy.keyboardFirst, 7);
    EXPECT_EQ(copy.bracketLast, 0);
}

TEST(VivenzaSupport, CodesChecksumsAndRecordSizes) {
    // The first character lands in the highest byte: 63, 62, 6F, 78 are "c", "b", "o", "x".
    EXPECT_EQ(FourCharCode("cbox"), 0x63626F78);
    ChecksumBuffer buffer;
    EXPECT_EQ(buffer.Checksum(), 0);
    const int32_t two = 2;
    // Allocate takes the size through a pointer. The sum below expects the untouched first byte to
    // be zero, so the new memory has to be cleared.
    buffer.Allocate(&two);
    (*buffer.Data())[1] = 5;
    EXPECT_EQ(buffer.Checksum(), 11.0) << "1 x 1 for the zero byte + 2 x 5";
    (*buffer.Data())[0] = 0xFF;
    // The sum weights bytes by their position counted from 1: 1 x 255 + 2 x 5 = 265. With signed
    // bytes FF would count as -1 and the sum would be 9.
    EXPECT_EQ(buffer.Checksum(), 255.0 + 10.0) << "bytes unsigned";
    // A null size empties the buffer. The remembered checksum is 0 afterwards too, although the
    // sum just computed was 265.
    buffer.Allocate(nullptr);
    EXPECT_EQ(buffer.Size(), 0);
    EXPECT_EQ(buffer.LastChecksum(), 0);

    // A record's size depends on its tag and on the version it was written with. The two "SOIS"
    // rows stand on both sides of a limit: 132 bytes from 0x11000000, 114 for the number directly
    // below. An unknown tag has size 0.
    const struct {
        const char* tag;
        uint32_t version;
        int32_t size;
    } sizes[] = {{"SOIS", 0x11000000, 132}, {"SOIS", 0x10FFFFFF, 114}, {"SOSY", 0x11000000, 292},
                 {"SOSY", 0x0F000000, 144}, {"SOFN", 0x0F000000, 48},  {"otDC", 0x11000000, 2},
                 {"edac", 0x11000000, 10},  {"SOMS", 0x0A010000, 26},  {"zzzz", 0x11000000, 0}};
    for (const auto& c : sizes)
        EXPECT_EQ(RecordSize(static_cast<uint32_t>(FourCharCode(c.tag)), c.version), c.size) << c.tag;
    // The second byte of this tag is 02, which is not a printable character, so the tag is given
    // as a number.
    EXPECT_EQ(RecordSize(0x4F024252, 0x11000000), 16);
}

TEST(VivenzaSupport, FilesByPathThroughThePlatformLayer) {
    ScratchFolder scratch;
    const DynString folder(scratch.Path().string());
    DynString made;
    // The result comes back through the first argument: the new folder's path, or an empty string
    // when nothing was made.
    MakeSubfolder(made, folder, DynString("Prefs"));
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(made.Text()));
    MakeSubfolder(made, folder, DynString("Prefs"));
    EXPECT_TRUE(made.IsEmpty()) << "a folder that exists counts as not made";
    // A name has to be a single path component: separators, ".." and the empty name are refused by
    // the three functions alike.
    for (const char* outside : {"../escape", "a/b", "..", ""}) {
        MakeSubfolder(made, folder, DynString(outside));
        EXPECT_TRUE(made.IsEmpty()) << outside;
        EXPECT_FALSE(CreateEmptyFile(folder, DynString(outside))) << outside;
        EXPECT_EQ(OpenFileInFolder(folder, DynString(outside)), nullptr) << outside;
    }
    // Looks at the disk itself, since an empty answer would not show whether "../escape" had been
    // created beside the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path().parent_path() / "escape"));

    // The 99 makes it visible that the call writes the size, even when that size is 0.
    uint32_t size = 99;
    HANDLE file = OpenFileInFolder(folder, DynString("VZP.dat"), &size);
    ASSERT_NE(file, nullptr) << "a missing file is made";
    EXPECT_EQ(size, 0u);
    std::vector<uint8_t> bytes(100, 7);
    uint32_t count = 100;
    EXPECT_TRUE(WriteWholeFile(file, bytes.data(), &count, false));
    EXPECT_EQ(count, 100u);
    // The file holds 100 bytes at this point. If the shorter write did not cut it, the size would
    // stay 100.
    count = 10;
    EXPECT_TRUE(WriteWholeFile(file, bytes.data(), &count, false));
    EXPECT_EQ(FileSize(file), 10u) << "a write from the start cuts the file to its bytes";
    // With the last argument true the bytes go behind the existing ones: 10 + 3 = 13, and "abc" is
    // found at offset 10 below.
    count = 3;
    EXPECT_TRUE(WriteWholeFile(file, "abc", &count, true));
    EXPECT_EQ(FileSize(file), 13u);
    char read[32] = {};
    // The count goes in as a request and comes back as the number of bytes read. With 0 the buffer
    // must have room for the whole file; here 32 bytes take 13.
    uint32_t asked = 0;
    EXPECT_TRUE(ReadWholeFile(file, read, &asked));
    EXPECT_EQ(asked, 13u) << "a count of 0 reads the whole file";
    EXPECT_EQ(std::string(read + 10, 3), "abc");
    EXPECT_FALSE(ReadWholeFile(file, read, nullptr)) << "without a count the caller cannot judge the read";
    EXPECT_TRUE(CloseFile(file));
    EXPECT_FALSE(CloseFile(nullptr));
    EXPECT_EQ(FileSize(nullptr), 0u);
    EXPECT_FALSE(CreateEmptyFile(folder, DynString("VZP.dat"))) << "only a file that does not exist is made";

    // "Prefs" exists from the start of this test, so a single level is missing here;
    // "missing/below" lacks two.
    const DynString deep(scratch.File("Prefs/Sets"));
    EXPECT_TRUE(OpenFolderCreating(deep));
    EXPECT_TRUE(OpenFolderCreating(deep)) << "an existing folder is there";
    EXPECT_TRUE(OpenFolderCreating(DynString(scratch.File("missing/below")))) << "with the folder above it";
    EXPECT_TRUE(std::filesystem::is_directory(scratch.File("missing/below")));
    // VZP.dat was created above as a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(OpenFolderCreating(DynString(scratch.File("VZP.dat/below")))) << "a file is in the way";

    const DynString path(scratch.File("Prefs/list.dat"));
    // Needs the "Prefs" folder made earlier. The later check for a ".tmp" neighbour makes sure
    // that writing leaves no such file behind.
    EXPECT_TRUE(WriteFileBytes(path, {1, 2, 3}));
    std::vector<uint8_t> loaded;
    EXPECT_TRUE(ReadFileBytes(path, loaded, 2));
    EXPECT_EQ(loaded, (std::vector<uint8_t>{1, 2})) << "read no further than asked";
    EXPECT_FALSE(std::filesystem::exists(path.Text() + ".tmp"));

    DynString text;
    // A null module stands for the running program. The comparison value comes from glibc's
    // program_invocation_name, cut to its last component.
    ModuleFileName(text, nullptr);
    EXPECT_EQ(text.Text(), std::filesystem::path(program_invocation_name).filename().string()) << "no folder";
    BackslashString(text);
    EXPECT_EQ(text.Text(), "/");
    // The two conversions are not inverses: StringFromWide produces the single byte FB, while
    // StringToWide reads UTF-8 and expects C3 BB for the same letter.
    StringFromWide(text, u"Fl\u00fbte");
    EXPECT_EQ(text.Text(), "Fl\xFBte");
    char16_t units[8] = {};
    EXPECT_TRUE(StringToWide(DynString("Fl\xC3\xBBte"), units, 8));
    EXPECT_EQ(std::u16string(units), u"Fl\u00fbte");
    EXPECT_FALSE(StringToWide(DynString(""), units, 8));
    // Twelve characters do not fit into eight units, and the call answers false instead of a
    // shortened text.
    EXPECT_FALSE(StringToWide(DynString("far too long"), units, 8));
}

TEST(VivenzaSupport, ChooseFilesAnswersThePathsTheDialogGives) {
    RecordingUiService& ui = ResetRecordingUiService();
    // One answer is queued for two dialogs. The first call uses it up, and the second finds none,
    // which counts as cancelling.
    ui.fileAnswers.push_back({{u"/scores/a.mus", u"/scores/b.mus"}, 0, false});
    // The old entry must disappear: the list is replaced by the answer, not extended, and a
    // cancelled dialog empties it as well.
    std::vector<DynString> paths{DynString("left over")};
    const FileChooserTexts texts{.title = "Import", .pattern = "*.mus", .description = "Scores"};
    // The third argument asks for a single file, so false here appears as multiSelect true in the
    // recorded question, and true further down as multiSelect false.
    ASSERT_TRUE(ChooseFiles(texts, paths, false, nullptr));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].Text(), "/scores/a.mus");
    EXPECT_EQ(paths[1].Text(), "/scores/b.mus");
    ASSERT_EQ(ui.fileQuestions.size(), 1u);
    EXPECT_TRUE(ui.fileQuestions[0].multiSelect);
    EXPECT_EQ(ui.fileQuestions[0].filters.at(0).patterns, u"*.mus");
    EXPECT_EQ(ui.fileQuestions[0].title, u"Import");
    EXPECT_FALSE(ChooseFiles(texts, paths, true, nullptr)) << "cancelled";
    EXPECT_TRUE(paths.empty());
    EXPECT_FALSE(ui.fileQuestions[1].multiSelect);
}

} // namespace
