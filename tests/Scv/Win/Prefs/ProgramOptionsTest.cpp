// The program options store: slots, the MIDI echo table, the chromatic spelling tables, and two runs over one
// settings file.

#include "PrefsTest.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/Options/TextPlacementOptions.h"
#include "Mensor/Post/GraphicExport.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A slot that no built owner binds (the chord tools' first).
constexpr int kUnboundSlot = 301;

// Drives the program options store through a scratch settings file: a test writes the text of that
// file, loads it, and compares slots, bound variables and tables, or saves and searches the text
// written. One option can be seen three ways, as a number in a "g" key, as a slot
// (GetProgramOptionSlot, GatherProgramOptions) and as the variable bound to that slot, and the
// tests check that these agree. Bindings outlive ResetRegisteredGlobals, so a test that binds a
// variable of its own has to bind the slot to nullptr before it ends.
class ProgramOptionsTest : public PrefsTest {
protected:
    // Every "g" key of the options, slot i holding base + i.
    static std::string OptionKeys(int base) {
        std::string text = "[Program Options]\n";
        for (int k = 0; k < kProgramOptionSlots; k += 10) {
            // A key is named after the first slot it holds: with base 1000, "g190=" is followed by
            // 1190 through 1199. No MaxProgOpts is written here. Callers append it straight after,
            // while the text is still in the [Program Options] section.
            text += "g" + std::to_string(k) + "=";
            for (int i = 0; i < 10; ++i)
                text += std::to_string(base + k + i) + (i < 9 ? " " : "\n");
        }
        return text;
    }
    // Target for BindProgramOption. The store writes through this pointer on a load and the
    // fixture goes away after each test, so a test that binds it also unbinds it.
    int32_t bound = 0;
};

// The settings file does not exist here, and the load still returns true. The bound 12 shows that
// a slot missing from the file leaves its variable alone instead of clearing it.
TEST_F(ProgramOptionsTest, AFileWithoutOptionsKeepsTheBuiltInValues) {
    BindProgramOption(40, OptionEncoding::Int32, &bound);
    bound = 12;
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(bound, 12);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::AutoSaveInterval), kDefaultAutoSaveInterval);
    for (int c : {0, 64, 127})
        EXPECT_EQ(GetEchoTableEntry(c), c) << "the echo table is the identity";
    EXPECT_EQ(GetEchoMode(), 3);
    BindProgramOption(40, OptionEncoding::Int32, nullptr);
}

TEST_F(ProgramOptionsTest, OnlyTheStoredNumberOfSlotsIsTakenFromTheFile) {
    // Slot 301 lies past the stored count of 199. The file does hold 1301 for it, so an unchanged
    // -8 shows that the count decides what is taken, not the presence of the key.
    BindProgramOption(kUnboundSlot, OptionEncoding::Int32, &bound);
    bound = -8;
    WriteSettings(OptionKeys(1000) + "MaxProgOpts=199\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetProgramOptionSlot(0), 1000);
    // Slot 198 is the last of the 199 taken, and slot 199 stands in the same "g190=" key, so the
    // cut falls inside a key's ten numbers.
    EXPECT_EQ(GetProgramOptionSlot(198), 1198);
    EXPECT_EQ(GetProgramOptionSlot(199), 0) << "slot 199 keeps its built-in value";
    EXPECT_EQ(bound, -8);
    BindProgramOption(kUnboundSlot, OptionEncoding::Int32, nullptr);
}

TEST_F(ProgramOptionsTest, SettersWithRangeRulesCorrectWhatIsRead) {
    std::vector<int32_t> slots(kProgramOptionSlots);
    // Each slot starts with its own number, so a value that passes through uncorrected is
    // recognisable: slot 100 holds 100 in the file and has to come back as 0.
    for (int i = 0; i < kProgramOptionSlots; ++i)
        slots[static_cast<size_t>(i)] = i;
    // Shorthand for replacing single slots with numbers that are out of range or at an edge. An
    // interval of 10 is raised to 60, a note name mode of 5 falls back to 0, and 5 in slot 340
    // becomes 1.
    auto set = [&slots](int slot, int value) { slots[static_cast<size_t>(slot)] = value; };
    set(OptionSlot::AutoSaveInterval, 10);
    set(OptionSlot::TranscriptionMode, 0);
    set(OptionSlot::NoteNameMode, 5);
    set(OptionSlot::OctaveOffset, 7);
    set(OptionSlot::EditTransactions, 9);
    set(OptionSlot::AutoSave, 1);
    set(340, 5);
    std::string text = "[Program Options]\nMaxProgOpts=465\n";
    for (int k = 0; k < kProgramOptionSlots; k += 10) {
        text += "g" + std::to_string(k) + "=";
        for (int i = 0; i < 10; ++i)
            text += std::to_string(slots[static_cast<size_t>(k + i)]) + (i < 9 ? " " : "\n");
    }
    WriteSettings(text);
    ASSERT_TRUE(LoadProgramOptions(false));
    // Slots listed here but not set above, such as AttachGraphicsToMeasures and
    // GraphicExportFormat, are read with their own slot number as the value and must end at the
    // value in this table.
    struct Case {
        int slot;
        int32_t expected;
    } cases[] = {{OptionSlot::AutoSaveInterval, 60},
                 {OptionSlot::TranscriptionMode, 2},
                 {OptionSlot::NoteNameMode, 0},
                 {OptionSlot::OctaveOffset, 0},
                 {OptionSlot::EditTransactions, 1},
                 {OptionSlot::SaveOptionsPending, 0},
                 {OptionSlot::AutoSave, 1},
                 {340, 1},
                 {100, 0},
                 {OptionSlot::AttachGraphicsToMeasures, 1},
                 {OptionSlot::GraphicExportFormat, kDefaultGraphicExportFormat}};
    for (const Case& c : cases)
        EXPECT_EQ(GetProgramOptionSlot(c.slot), c.expected) << "slot " << c.slot;

    // The file is unchanged and still stores 1 for AutoSave, so the 0 below comes from the
    // argument alone.
    ASSERT_TRUE(LoadProgramOptions(true));
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::AutoSave), 0) << "a quiet start leaves automatic saving off";
}

// Each encoding is checked on the way in, and two of them on the way back out through
// GatherProgramOptions. The variables are locals, which is why the loop at the end unbinds all
// four slots before they go out of scope.
TEST_F(ProgramOptionsTest, BoundVariablesTakeTheirEncoding) {
    bool flag = false;
    int16_t shortValue = 0;
    uint8_t byte = 0;
    double scaled = 0;
    BindProgramOption(25, OptionEncoding::Flag, &flag);
    BindProgramOption(256, OptionEncoding::Int16, &shortValue);
    BindProgramOption(257, OptionEncoding::UInt8, &byte);
    BindProgramOption(OptionSlot::TrackScaling, OptionEncoding::Scaled10k, &scaled);
    // Position in a key gives the slot: the sixth number of "g20=" is slot 25, the seventh and
    // eighth of "g250=" are 256 and 257, and the seventh of "g280=" is 286, the track scaling.
    // Keys left out of the file do not make the load fail.
    std::string text = "[Program Options]\nMaxProgOpts=465\n"
                       "g20=0 0 0 0 0 7 0 0 0 0\n"
                       "g250=0 0 0 0 0 0 -3 300 0 0\n"
                       "g280=0 0 0 0 0 0 12345 0 0 0\n";
    WriteSettings(text);
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_TRUE(flag);
    EXPECT_EQ(shortValue, -3);
    // Only the low byte is kept: 300 - 256 = 44.
    EXPECT_EQ(byte, 44) << "300 in a byte";
    EXPECT_DOUBLE_EQ(scaled, 1.2345);
    int32_t slots[kProgramOptionSlots];
    GatherProgramOptions(slots);
    // A flag does not remember the number it was read from: 7 became true and is gathered as 1.
    // The scaled value returns to its integer, 1.2345 * 10000 = 12345.
    EXPECT_EQ(slots[25], 1);
    EXPECT_EQ(slots[OptionSlot::TrackScaling], 12345);
    for (int slot : {25, 256, 257, int{OptionSlot::TrackScaling}})
        BindProgramOption(slot, OptionEncoding::Int32, nullptr);
}

TEST_F(ProgramOptionsTest, SavingFollowsSavePrefsUnlessAlways) {
    // SavePrefs=0 in the file turns off the save made with false, which then returns false and
    // leaves the text byte for byte as it was. The save made with true goes ahead in spite of it.
    WriteSettings("[Program Options]\nSavePrefs=0\n");
    EXPECT_FALSE(SaveProgramOptions(false));
    EXPECT_EQ(Settings(), "[Program Options]\nSavePrefs=0\n") << "closing writes none of the keys";
    EXPECT_TRUE(SaveProgramOptions(true));
    const std::string saved = Settings();
    // The echo table has 128 entries written ten to a key, so the last key, MIDIEcho120, carries
    // entries 120 to 127 and two zeros as padding.
    for (const char* key : {"g0=", "g460=", "MaxProgOpts=465", "MIDIEcho0=",
                            "MIDIEcho120=120 121 122 123 124 125 "
                            "126 127 0 0",
                            "MIDIFixedEchoChannel=0", "ChromCount=36", "g30=", "c26=", "cc16="})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
}

// Thirteen keys of ten give 130 numbers, enough for the 128 entries, all of them 5. The two files
// written below differ only in MaxProgOpts, which therefore decides whether the upper half of the
// list is believed.
TEST_F(ProgramOptionsTest, AnOldEchoListGetsItsSecondHalfReset) {
    std::string echo = "[MIDI]\n";
    for (int k = 0; k < 130; k += 10) {
        echo += "MIDIEcho" + std::to_string(k) + "=";
        for (int i = 0; i < 10; ++i)
            echo += "5" + std::string(i < 9 ? " " : "\n");
    }
    WriteSettings(echo + "[Program Options]\nMaxProgOpts=400\ng0=0 0 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    // With a count of 400, entries 0 to 63 keep the file's 5, while those from 64 up return to the
    // identity.
    EXPECT_EQ(GetEchoTableEntry(63), 5);
    EXPECT_EQ(GetEchoTableEntry(64), 64);
    EXPECT_EQ(GetEchoTableEntry(127), 127);

    WriteSettings(echo + "[Program Options]\nMaxProgOpts=465\ng0=0 0 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetEchoTableEntry(127), 5) << "a current layout keeps the whole table";
}

// The echo mode and the fixed echo channel keep to their ranges: a number outside takes the default.
TEST_F(ProgramOptionsTest, EchoModeAndFixedChannelOutsideTheirRangesTakeTheDefaults) {
    // The last two rows mark the accepted edges, mode 0 to 4 and channel up to 127. One step
    // outside, with modes -1 and 5 or channel 128, gives mode 3 and channel 0. The numbers are
    // kept as text so that values too large for the variables can be put in the file.
    const struct {
        const char* mode;
        const char* channel;
        int32_t wantMode;
        int16_t wantChannel;
    } cases[] = {
        {"-2147483648", "99999", 3, 0}, {"5", "128", 3, 0}, {"-1", "-2", 3, 0}, {"4", "127", 4, 127}, {"0", "9", 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteSettings(std::string("[MIDI]\nMIDIEcho=") + c.mode + "\nMIDIFixedEchoChannel=" + c.channel + "\n");
        LoadProgramOptions(false);
        EXPECT_EQ(GetEchoMode(), c.wantMode);
        EXPECT_EQ(GetFixedEchoChannel(), c.wantChannel);
    }
}

// A damaged count must neither read past the work list nor store past the three tables.
TEST_F(ProgramOptionsTest, TheChromaticSpellingCountIsKeptToTheTables) {
    // The count claims 100000 numbers while the file supplies 200, and the tables take only the
    // first kChromaticSpellingSize of them.
    std::string text = "[Chromatic Spelling Tables]\nChromCount=100000\n";
    for (int k = 0; k < 200; k += 10)
        text += "g" + std::to_string(k) + "=1 1 1 1 1 1 1 1 1 1\n";
    WriteSettings(text);
    ASSERT_TRUE(LoadProgramOptions(false));
    uint8_t flags[kChromaticSpellingSize];
    CopyChromaticSpelling(flags);
    for (uint8_t f : flags)
        EXPECT_EQ(f, 1);

    WriteSettings("[Chromatic Spelling Tables]\nChromCount=12\ng0=1 0 1 0 1 0 1 0 1 0\ng10=1 1 1 1\n");
    // Clearing the tables first makes the next checks meaningful: the load before left every entry
    // at 1, so a 0 at index 12 could not otherwise be told from a value that was read. The
    // temporary vector lives until the call returns, which is long enough for its data pointer.
    StoreChromaticSpelling(std::vector<uint8_t>(kChromaticSpellingSize, 0).data(), kChromaticSpellingSize);
    ASSERT_TRUE(LoadProgramOptions(false));
    CopyChromaticSpelling(flags);
    // The keys give 1 for indexes 10 to 13, but a count of 12 stops after index 11, so 11 changes
    // and 12 stays 0.
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[11], 1);
    EXPECT_EQ(flags[12], 0) << "past the stored count nothing changes";

    // A negative count does not fail the load either.
    WriteSettings("[Chromatic Spelling Tables]\nChromCount=-5\ng0=1 1 1 1 1 1 1 1 1 1\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    CopyChromaticSpelling(flags);
    EXPECT_EQ(flags[13], 0);
}

// The tables go out as forty numbers, ten to a key (the last key padded with zeros), with their count and the
// spelling method, and come back in the next run.
TEST_F(ProgramOptionsTest, TheChromaticSpellingTablesGoThroughTheSettingsFile) {
    uint8_t flags[kChromaticSpellingSize];
    CopyChromaticSpelling(flags);
    EXPECT_EQ(flags[1], 1) << "a major key's minor second is written from the step above";
    EXPECT_EQ(flags[6], 0);
    // The three changes touch each of the three tables of twelve: index 6 in the first, 12 + 3 =
    // 15 in the second, and 35, the very last entry, in the third.
    flags[6] = 1;
    flags[12 + 3] = 1;
    flags[35] = 1;
    StoreChromaticSpelling(flags, kChromaticSpellingSize);
    ASSERT_TRUE(SaveProgramOptions(true));
    const std::string saved = Settings();
    // Index 15 is the sixth number of "g10=". Index 35 is the sixth of "g30=", and the four zeros
    // after it are padding, since 36 entries do not fill four keys.
    for (const char* line : {"[Chromatic Spelling Tables]", "g0=0 1 0 1 0 0 1 0 1 0", "g10=1 0 0 1 0 1 0 0 0 0",
                             "g20=0 0 0 0 0 0 0 0 0 0", "g30=0 0 0 0 0 1 0 0 0 0", "ChromCount=36", "ChromMode=3"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;

    // Stands for a restart: the registered globals return to their built-in values while the file
    // on disk stays. The settings path is then pointed at the scratch file again, so that the load
    // reads what was just saved.
    ResetRegisteredGlobals();
    UseSettingsFile("scorvo.INI");
    CopyChromaticSpelling(flags);
    EXPECT_EQ(flags[6], 0) << "the next run starts from the built-in tables";
    ASSERT_TRUE(LoadProgramOptions(false));
    CopyChromaticSpelling(flags);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[6], 1);
    EXPECT_EQ(flags[15], 1);
    EXPECT_EQ(flags[35], 1);
    EXPECT_EQ(flags[34], 0);
    EXPECT_EQ(GetChromaticSpellingMode(), 3);
}

// The option is a variable reached through AutoMusicSpacingOption, and the slot is a view of it: a
// load writes to the variable, and gathering reads whatever it holds at that moment.
TEST_F(ProgramOptionsTest, AutomaticMusicSpacingIsKeptInItsSlot) {
    EXPECT_TRUE(AutoMusicSpacingOption()) << "on before any settings are read";
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::AutoMusicSpacing), 1);
    // Slot i of the file holds i - 266: the option's slot holds 0.
    WriteSettings(OptionKeys(-OptionSlot::AutoMusicSpacing) + "MaxProgOpts=465\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_FALSE(AutoMusicSpacingOption());
    // The accessor returns a reference, so this assignment alone has to show up in the gathered
    // slots, with no call that sets the slot.
    AutoMusicSpacingOption() = true;
    std::vector<int32_t> slots(kProgramOptionSlots);
    GatherProgramOptions(slots.data());
    EXPECT_EQ(slots[OptionSlot::AutoMusicSpacing], 1);
}

// The character-encoding options and the placement of new texts live in the engine and are kept in their slots; a
// settings file that stored fewer slots leaves them their built-in values.
TEST_F(ProgramOptionsTest, TextConversionOptionsAreKeptInTheirSlots) {
    const struct {
        int slot;
        // Each accessor returns a reference to the option itself, so the same table entry serves
        // for reading and for assigning.
        bool& (*option)();
        bool builtIn;
    } cases[] = {
        {OptionSlot::ShowTextConversionResults, ShowTextConversionResults, false},
        {OptionSlot::ConvertTextOnOpen, ConvertTextOnOpen, true},
        {OptionSlot::FixSymbolFontsOnOpen, FixSymbolFontsOnOpen, false},
        {OptionSlot::NewTextAttachesToMeasure, NewTextAttachesToMeasure, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.option(), c.builtIn) << c.slot;
        EXPECT_EQ(GetProgramOptionSlot(c.slot), c.builtIn) << c.slot;
    }
    // The slots here hold their own numbers, which are not zero, so an option that is off by
    // default would come on if the load went past the stored 199.
    WriteSettings(OptionKeys(0) + "MaxProgOpts=199\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    for (const auto& c : cases)
        EXPECT_EQ(c.option(), c.builtIn) << c.slot;
    std::vector<int32_t> slots(kProgramOptionSlots);
    for (const auto& c : cases) {
        // Slot i of the file holds i - slot: this option's slot holds 0, and it is read as off.
        WriteSettings(OptionKeys(-c.slot) + "MaxProgOpts=465\n");
        ASSERT_TRUE(LoadProgramOptions(false));
        EXPECT_FALSE(c.option()) << c.slot;
        // Turned on after a load that turned it off, so the 1 gathered next can only come from the
        // variable and not from the file.
        c.option() = true;
        GatherProgramOptions(slots.data());
        EXPECT_EQ(slots[static_cast<size_t>(c.slot)], 1) << c.slot;
    }
}

// The graphic export options are saved and loaded with the program options, and keep their built-in values until a
// settings file holds them.
TEST_F(ProgramOptionsTest, TheExportOptionsAreKeptInTheirSlots) {
    // The reference stays good across ResetRegisteredGlobals: the values are put back in place, as
    // the reads through it after the reset show.
    ExportOptions& options = GetExportOptions();
    EXPECT_EQ(options.resolution, 300);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ExportResolution), 300);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ExportEpsTiffPreview), 1);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ExportIncludeFonts), 1);
    WriteSettings(OptionKeys(0) + "MaxProgOpts=199\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(options.resolution, 300) << "an older file holds no export options";
    EXPECT_EQ(options.epsTiffPreview, 1);

    // The changed values differ from the built-in ones checked above, so after the reset they can
    // return only by way of the file.
    options.resolution = 600;
    options.epsTiffPreview = 0;
    options.includeFonts = 0;
    options.pageDriverFlag = 1;
    ASSERT_TRUE(SaveProgramOptions(true));
    ResetRegisteredGlobals();
    UseSettingsFile("scorvo.INI");
    EXPECT_EQ(options.resolution, 300) << "the next run starts from the built-in values";
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(options.resolution, 600);
    EXPECT_EQ(options.epsTiffPreview, 0);
    EXPECT_EQ(options.includeFonts, 0);
    EXPECT_EQ(options.pageDriverFlag, 1);
    // The resolution is the slot's number; a flag is its low byte.
    WriteSettings(OptionKeys(1200 - OptionSlot::ExportResolution) + "MaxProgOpts=465\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(options.resolution, 1200);
    EXPECT_EQ(options.epsTiffPreview, (1200 + OptionSlot::ExportEpsTiffPreview - OptionSlot::ExportResolution) & 0xFF);
}

// Carries one value of each kind through a save and a load: a bound variable, an echo table entry,
// the echo mode, the fixed channel and a spelling flag.
TEST_F(ProgramOptionsTest, OptionsWrittenByOneRunAreReadByTheNext) {
    BindProgramOption(kUnboundSlot, OptionEncoding::Int32, &bound);
    bound = 4242;
    SetEchoTableEntry(5, 9);
    SetEchoMode(4);
    SetFixedEchoChannel(9);
    uint8_t flags[kChromaticSpellingSize] = {};
    flags[35] = 1;
    StoreChromaticSpelling(flags, kChromaticSpellingSize);
    ASSERT_TRUE(LoadProgramOptions(false)) << "the first run reads an empty file";
    // All values are set a second time, so what is saved does not depend on what loading an empty
    // file left in them.
    bound = 4242;
    SetEchoTableEntry(5, 9);
    SetEchoMode(4);
    SetFixedEchoChannel(9);
    StoreChromaticSpelling(flags, kChromaticSpellingSize);
    // Saving with false works here because the file holds no SavePrefs=0.
    ASSERT_TRUE(SaveProgramOptions(false));

    // The next run starts from the built-in state.
    ResetRegisteredGlobals();
    UseSettingsFile("scorvo.INI");
    // The reset does not reach this variable, so it is cleared by hand. Its binding does survive:
    // the load below fills it without a new BindProgramOption.
    bound = 0;
    EXPECT_EQ(GetEchoTableEntry(5), 5);
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(bound, 4242);
    EXPECT_EQ(GetEchoTableEntry(5), 9);
    EXPECT_EQ(GetEchoMode(), 4);
    EXPECT_EQ(GetFixedEchoChannel(), 9);
    CopyChromaticSpelling(flags);
    EXPECT_EQ(flags[35], 1);
    EXPECT_EQ(flags[34], 0);
    BindProgramOption(kUnboundSlot, OptionEncoding::Int32, nullptr);
}

// The import list has bindings of its own, separate from the program option slots, and a check
// function that may correct the variables after they are read.
TEST_F(ProgramOptionsTest, TheMidiImportListIsReadIntoItsVariablesAndCheckedByItsOwner) {
    int16_t mode = 110;
    bool flag = true;
    BindMidiImportSetting(0, OptionEncoding::Int16, &mode);
    // The last setting of the list is bound to prove that the second key is read too: in the files
    // below it is the third number of MIDIImport10, index 12.
    BindMidiImportSetting(kMidiImportSettings - 1, OptionEncoding::Flag, &flag);
    // The check is a lambda without captures, and such a lambda can use a static but not a local.
    // The pointer is assigned in a separate statement so that it follows this run's variable.
    static int16_t* checked;
    checked = &mode;
    // Values up to 200 pass, so 140 is kept, while 999 becomes 110.
    SetMidiImportSettingsCheck([] { *checked = *checked > 200 ? 110 : *checked; });

    WriteSettings("[MIDI]\nMIDIImport0=140 0 0 0 0 0 0 0 0 0\nMIDIImport10=0 0 0 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(mode, 140);
    EXPECT_FALSE(flag);
    mode = 160;
    ASSERT_TRUE(SaveProgramOptions(true));
    EXPECT_NE(Settings().find("MIDIImport0=160 0 0"), std::string::npos);

    WriteSettings("[MIDI]\nMIDIImport0=999 0 0 0 0 0 0 0 0 0\nMIDIImport10=0 0 1 0 0 0 0 0 0 0\n");
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(mode, 110) << "the owner's check put the damaged value right";
    EXPECT_TRUE(flag);
    // The check and both bindings point at locals of this test and have to be removed before it
    // returns.
    SetMidiImportSettingsCheck(nullptr);
    BindMidiImportSetting(0, OptionEncoding::Int16, nullptr);
    BindMidiImportSetting(kMidiImportSettings - 1, OptionEncoding::Flag, nullptr);
}

// Both files store the current count of 465 but only the "g0=" key, so the count cannot tell them
// apart. The presence of MIDIImport0 does: without it the paste choices take their default, with
// it they are read as 0.
TEST_F(ProgramOptionsTest, OptionsWrittenBeforeTheMidiImportListKeepThePasteChoicesOn) {
    const std::string oldOptions = "[Program Options]\nMaxProgOpts=465\ng0=0 1010 0 0 0 0 0 0 0 0\n";
    struct Case {
        std::string file;
        int32_t pasteChoices;
    } cases[] = {{oldOptions, kDefaultMidiPasteChoice},
                 {oldOptions + "[MIDI]\nMIDIImport0=110 0 150 0 0 1 1 1 1 1\n", 0}};
    for (const Case& c : cases) {
        WriteSettings(c.file);
        ASSERT_TRUE(LoadProgramOptions(false));
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::MidiPasteTempoChanges), c.pasteChoices) << c.file;
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::MidiPasteContinuousData), c.pasteChoices) << c.file;
        // Slot 1 shows that the options themselves were read from either file, so the default
        // above is not the result of a skipped load.
        EXPECT_EQ(GetProgramOptionSlot(1), 1010);
    }
}

} // namespace
