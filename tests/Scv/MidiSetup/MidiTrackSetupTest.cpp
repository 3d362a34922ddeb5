// The track set-up dialog of a MIDI import, driven by the dialog robot: what its columns show of the records, the
// scrolling, the staff spacing, the record dialog and its split modes, the channels of a track, track set-up files
// through its buttons, and the import that shows it in the set-up mode that asks for it.
#include "Scv/MidiSetup/MidiTrackSetup.h"

#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Scv/MidiSetup/QuantizeOptions.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Script = std::function<void(HWND)>;

// A format 1 file: a conductor track, a melody on channel 1 named "Flute", and a drum track on channel 10.
std::string ThreeTracks() {
    // A track chunk is "MTrk", the length of its events as four bytes with the highest first, and
    // the events. The drum track below has 8 bytes of notes and 4 of end mark, so its length is
    // written 0, 0, 0, 12.
    auto track = [](const std::string& events) {
        const uint32_t n = static_cast<uint32_t>(events.size());
        return std::string("MTrk") + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + events;
    };
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one, here before its first character. The same holds for the other event strings.
    const std::string end("\x00\xFF\x2F\x00", 4);
    // The header gives 6 bytes of data: format 1, three tracks, and 0x60, which is 96 ticks to a
    // quarter note.
    std::string file("MThd\0\0\0\x06\0\x01\0\x03\0\x60", 14);
    // The tempo event holds 0x07A120, 500000 microseconds to a quarter note, or 120 quarters a
    // minute.
    file += track(std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + end);
    // The literal is split before "Flute" because F is a hex digit and would be read as part of
    // the \x05 escape. The 17 bytes are 4 to open the name event, 5 of name, and 8 for one note of
    // 96 ticks, a quarter.
    file += track(std::string("\x00\xFF\x03\x05"
                              "Flute"
                              "\x00\x90\x48\x40\x60\x80\x48\x40",
                              17) +
                  end);
    // The low half of 0x99 and 0x89 is the channel counted from 0, so 9 is channel 10.
    file += track(std::string("\x00\x99\x24\x40\x60\x89\x24\x40", 8) + end);
    return file;
}

// One track of eight measures of quarter notes: C major twice, a measure with F sharp, C again, then G major.
std::string KeyChanges() {
    std::string events;
    // 0 picks the measure with F natural, key 65, and 1 the measure with F sharp, key 66. The
    // single 1 in third place is the passing F sharp; the four at the end make the lasting change
    // to G.
    for (int bar : {0, 0, 1, 0, 1, 1, 1, 1})
        for (char key : bar == 0 ? std::string{60, 64, 65, 67} : std::string{67, 66, 71, 62}) {
            // Each note starts at once after the last and is released 0x60 ticks later. With 96
            // ticks to the quarter, four notes fill a 4/4 measure.
            events += std::string("\x00\x90", 2) + key + '\x40';
            events += std::string("\x60\x80", 2) + key + '\x00';
        }
    events += std::string("\x00\xFF\x2F\x00", 4);
    // 32 notes of 8 bytes and the 4-byte end mark make 260, so the length needs its second lowest
    // byte as well: 0, 0, 1, 4.
    const uint32_t n = static_cast<uint32_t>(events.size());
    // This is a format 0 file with a single track, so the 18 bytes cover both the file header and
    // the "MTrk" that opens the track.
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk", 18) + char(n >> 24) + char(n >> 16) + char(n >> 8) +
           char(n) + events;
}

// Holds an open three-track file whose staff set-up records are already made. Run shows the set-up
// dialog on those records, the scripts work its controls, and a test then reads the records back
// through midi.
class MidiTrackSetupTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1);
        folder.Write("in.mid", ThreeTracks());
        midi = std::make_unique<MidiFile>(Path("in.mid"));
        // The order matters: the header can be read once the file is open, and the track count
        // passed to AutoSetup comes from the header. A failure here ends SetUp and the test body
        // is skipped, but TearDown still runs, by which time midi has been made.
        ASSERT_EQ(midi->File().Open(0), 0);
        ASSERT_TRUE(midi->ReadHeader());
        // Gives two records, one for the melody on track 1 and one for the drums on track 2.
        // Tracks count from 0, and the conductor track gets no record.
        midi->AutoSetup(midi->TrackCount(), false, true);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        // Closed before reset, since File() is reached through the object that reset destroys.
        midi->File().Close();
        midi.reset();
        ScoreTest::TearDown();
    }
    MENSORFILE Path(const std::string& name) const {
        return MENSORFILE(reinterpret_cast<const WCHAR*>(folder.WideFile(name).c_str()));
    }
    // Runs the dialog: each template's script runs when its dialog opens; a dialog without a script, and the set-up
    // dialog after its script, close with the command given for it (OK by default).
    bool Run(std::map<int, Script> scripts, std::map<int, int> commands = {}) {
        // The robot is called again for a dialog opened from within a script. A message sent by
        // the set-up dialog's script can open the record dialog, whose own script and closing
        // command then run before the first script goes on, so scripts may nest several deep.
        WindowCore::SetDialogRobot([=](HWND dialog, int templateId) {
            const auto script = scripts.find(templateId);
            if (script != scripts.end())
                script->second(dialog);
            const auto command = commands.find(templateId);
            // Posted, so it is handled after the script has finished. A script can therefore send
            // an OK that is refused and still leave the dialog to be closed by this command.
            PostMessageW(dialog, WM_COMMAND, command == commands.end() ? IDOK : command->second, 0);
        });
        // The dialog works on midi itself, so changes made in it are visible in midi's records
        // after the run.
        return TrackSetupDialog(*midi, midi->TrackCount()).Run(nullptr);
    }
    // Imports a file of the folder into the document (the set-up of the test's own file is left alone).
    bool ImportFile(const std::string& name) {
        MidiFile file(Path(name));
        EXPECT_EQ(file.File().Open(0), 0);
        // The result is kept until the file has been closed, so a failed import closes it too.
        const bool ok = file.Import();
        file.File().Close();
        return ok;
    }
    // Works just for the set-up dialog's own window and while it is open, because the object is
    // taken from the window's user data and used without a check.
    static TrackSetupDialog& Of(HWND dialog) { return *static_cast<TrackSetupDialog*>(FindDialogUserData(dialog)); }
    static void ClickRow(HWND dialog, int column, int row) {
        // One pixel below the row's top edge, so the click cannot count for the row above.
        const int y = row * Of(dialog).RowHeight() + 1;
        // The panes have consecutive ids, so the column number is added to the first. The message
        // is sent, so a record dialog opened by the click has closed again when this returns.
        SendMessageW(GetDlgItem(dialog, TrackSetupIds::kFirstPane + column), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(4, y));
    }
    static std::vector<std::u16string> Column(HWND dialog, int column, int rows) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < rows; ++row)
            texts.push_back(Of(dialog).PaneText(column, row));
        return texts;
    }
    static void SetText(HWND dialog, int id, const char16_t* text) { SetDlgItemTextW(dialog, id, text); }

    ScratchFolder folder;
    std::unique_ptr<MidiFile> midi;
};

} // namespace

// Three rows are read although there are two records, so the last row shows that a row without a
// record stays empty.
TEST_F(MidiTrackSetupTest, TheColumnsShowEachRecordOnItsRowsWithTracksSplitNamesClefsAndPercussionMaps) {
    std::map<int, std::vector<std::u16string>> columns;
    Run({{TrackSetupIds::kDialog, [&](HWND dialog) {
              // The texts are copied while the dialog is open, because they are asked of the
              // dialog object, and are compared after it has gone.
              for (int column = 0; column < TrackSetupIds::kPanes; ++column)
                  columns[column] = Column(dialog, column, 3);
          }}});
    EXPECT_EQ(columns[0], (std::vector<std::u16string>{u"1", u"2", u""}));
    // A row gives the track and its channels. The conductor track 0 is missing, so the rows begin
    // with track 1.
    EXPECT_EQ(columns[1], (std::vector<std::u16string>{u"1:all ", u"2:all ", u""}));
    EXPECT_EQ(columns[2], (std::vector<std::u16string>{u"One staff", u"One staff", u""}));
    EXPECT_EQ(columns[3][0], u"Flute");
    EXPECT_EQ(columns[5], (std::vector<std::u16string>{u"0", u"4", u""}));
    // The drum record alone shows a percussion map; the melody's cell is empty.
    EXPECT_EQ(columns[7], (std::vector<std::u16string>{u"", u"1", u""}));
}

TEST_F(MidiTrackSetupTest, ScrollingStopsAtTheLastRowsAndAtTheTop) {
    int last = -1, top = -1, visible = 0;
    Run({{TrackSetupIds::kDialog, [&](HWND dialog) {
              HWND bar = GetDlgItem(dialog, TrackSetupIds::kScrollBar);
              visible = Of(dialog).VisibleRows();
              // After many pages down, one more line down tries to pass the end, so a limit that
              // holds for pages but not for single lines would be caught.
              for (int page = 0; page < 200; ++page)
                  SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
              SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
              last = Of(dialog).FirstRow();
              // From row 2, a page of more than two rows would end above the first row, so paging
              // up has to stop at 0.
              SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), reinterpret_cast<LPARAM>(bar));
              SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), reinterpret_cast<LPARAM>(bar));
              top = Of(dialog).FirstRow();
          }}});
    ASSERT_GT(visible, 1);
    // The last position still fills the pane: the first row plus the visible rows comes to exactly
    // the number of records there can be.
    EXPECT_EQ(last, kMidiStaffSetupCount - visible);
    EXPECT_EQ(top, 0);
}

TEST_F(MidiTrackSetupTest, StaffSpacingStepsDownFromTheFirstDistanceAndARisingStepIsNotAdded) {
    // The two distances are those expected for the first and second record. 0 with -240 gives 0
    // and -240. -60 with 240 would rise to 180, so the second record keeps -60, and in the same
    // way 0 with 240 gives 0 twice.
    struct Case {
        int16_t first, step;
        std::vector<int16_t> distances;
    } cases[] = {{0, -240, {0, -240}}, {-60, 240, {-60, -60}}, {0, 240, {0, 0}}};
    for (const Case& c : cases) {
        // The set-up script presses the spacing button, and the second script fills the dialog
        // that opens from it: control 10 takes the first distance and 11 the step.
        Run({{TrackSetupIds::kDialog,
              [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kSpacing, 0); }},
             {TrackSetupIds::kSpacingDialog, [&](HWND dialog) {
                  SetDlgItemUnits16(dialog, 10, c.first, MeasurementUnit::Current);
                  SetDlgItemUnits16(dialog, 11, c.step, MeasurementUnit::Current);
              }}});
        // The records keep their distances from one case to the next, so the last case also shows
        // that an earlier -60 is replaced by 0.
        EXPECT_EQ((std::vector<int16_t>{midi->GetStaffSetup(0)->staves[0].distance,
                                        midi->GetStaffSetup(1)->staves[0].distance}),
                  c.distances);
    }
}

// Two rows are clicked in one run, and the record dialog's one script answers both by looking at
// the record number it shows.
TEST_F(MidiTrackSetupTest, TheRecordDialogReadsChannelsAsAllOrTheLastAndARowBelowTheRecordsAddsOne) {
    std::vector<std::u16string> shown;
    Run({{TrackSetupIds::kDialog,
          [&](HWND dialog) {
              ClickRow(dialog, 3, 0);
              // Row 5 lies well below the two records, yet the new one takes the next free place,
              // index 2, and so appears in the third row.
              ClickRow(dialog, 3, 5);
              // Both record dialogs have closed by now, so the panes should already show the new
              // names.
              shown = Column(dialog, 3, 3);
          }},
         {TrackSetupIds::kRecordDialog, [](HWND dialog) {
              WCHAR number[8] = {};
              GetDlgItemTextW(dialog, TrackSetupIds::kRecordNumber, number, 8);
              // The number tells the two visits apart: 1 is the existing record, and anything else
              // is the added one.
              const bool first = std::u16string(number) == u"1";
              // The file's tracks are 0 to 2, so 9 is past the end and is expected to become 2.
              SetText(dialog, TrackSetupIds::kFirstTrackField, first ? u"1" : u"9");
              // The field after the track holds its channel. 0 stands for all channels, and 17 is
              // beyond the sixteen there are, so it becomes channel 16, stored from 0 as 15.
              SetText(dialog, TrackSetupIds::kFirstTrackField + 1, first ? u"0" : u"17");
              SetText(dialog, TrackSetupIds::kFirstName, first ? u"Piccolo" : u"Added");
              // 30 is beyond the highest clef and is expected to come back as 17.
              SetText(dialog, TrackSetupIds::kFirstClef, u"30");
          }}});
    const MidiStaffSetup& first = *midi->GetStaffSetup(0);
    EXPECT_EQ(first.channels[0], kMidiAllChannels);
    EXPECT_STREQ(first.staves[0].name, "Piccolo");
    EXPECT_EQ(first.staves[0].clef, 17);
    // An ASSERT, because the lines below use the record and a null here would crash the test
    // instead of failing it.
    ASSERT_NE(midi->GetStaffSetup(2), nullptr) << "the row below the records adds the next record";
    EXPECT_EQ(midi->GetStaffSetup(2)->tracks[0], 2) << "a track past the file's is its last";
    EXPECT_EQ(midi->GetStaffSetup(2)->channels[0], 15);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], u"Piccolo");
    EXPECT_EQ(shown[2], u"Added");
}

TEST_F(MidiTrackSetupTest, AHandSpanOutside5To23KeepsTheSplitDialogOpenAndACancelledSplitGivesOneStaff) {
    bool keptOpen = false;
    // Three dialogs open inside one another: the row click opens the record dialog, its two-hands
    // button opens the split dialog 57376, and that one is refused and then cancelled.
    Run({{TrackSetupIds::kDialog, [](HWND dialog) { ClickRow(dialog, 0, 0); }},
         {TrackSetupIds::kRecordDialog,
          [](HWND dialog) {
              SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kFirstModeButton + MidiSplitMode::kTwoHands, 0);
          }},
         {57376,
          [&](HWND dialog) {
              // One more than the largest span allowed, 23.
              SetText(dialog, 12, u"24");
              // Sent, so the refusal has happened by the next line. The Cancel given to Run for
              // this template then closes the dialog.
              SendMessageW(dialog, WM_COMMAND, IDOK, 0);
              keptOpen = IsWindow(dialog);
          }}},
        {{57376, IDCANCEL}});
    EXPECT_TRUE(keptOpen);
    // The record dialog itself still closes with OK, so this shows that a cancelled split does not
    // leave the two-hands mode behind.
    EXPECT_EQ(midi->GetStaffSetup(0)->splitMode, MidiSplitMode::kOneStaff);
    EXPECT_EQ(midi->GetStaffSetup(0)->staffCount, 1);
}

TEST_F(MidiTrackSetupTest, KeyRangesVoicesAndTwoHandsFillTheRecord) {
    int mode = MidiSplitMode::kKeyRanges;
    // mode is captured by reference, so the same script presses a different button each time the
    // loop below changes it.
    auto pick = [&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kFirstModeButton + mode, 0); };
    // The scripts for all three split dialogs are handed to every run; the button pressed decides
    // which of them opens and is used.
    const std::map<int, Script> splits{{57380,
                                        [](HWND dialog) {
                                            SetText(dialog, 40, u"7");
                                            SetText(dialog, 11, u"60");
                                            SetText(dialog, 21, u"127");
                                        }},
                                       {57379,
                                        [](HWND dialog) {
                                            // Three staves, and one digit per staff in the second
                                            // field: "121" is stored as 1, 2, 1, with 0 in the
                                            // place after the last.
                                            SetText(dialog, 10, u"3");
                                            SetText(dialog, 20, u"121");
                                        }},
                                       {57376, [](HWND dialog) {
                                            // The three fields come back as hand values 0, 1 and
                                            // 2. The span of 11 is inside 5 to 23, so OK accepts
                                            // it.
                                            SetText(dialog, 10, u"65");
                                            SetText(dialog, 11, u"50");
                                            SetText(dialog, 12, u"11");
                                        }}};
    for (int m : {MidiSplitMode::kKeyRanges, MidiSplitMode::kVoices, MidiSplitMode::kTwoHands}) {
        mode = m;
        std::map<int, Script> scripts = splits;
        scripts[TrackSetupIds::kDialog] = [](HWND dialog) { ClickRow(dialog, 0, 0); };
        scripts[TrackSetupIds::kRecordDialog] = pick;
        Run(scripts);
        // The same record is split again in each pass, so a mode also has to replace the staff
        // count and values left by the one before.
        const MidiStaffSetup& setup = *midi->GetStaffSetup(0);
        SCOPED_TRACE(m);
        EXPECT_EQ(setup.splitMode, m);
        if (m == MidiSplitMode::kKeyRanges) {
            // 7 is typed, but a record holds no more than four staves.
            EXPECT_EQ(setup.staffCount, 4);
            EXPECT_EQ(setup.ranges[0], 127);
            EXPECT_EQ(setup.ranges[1], 60);
        } else if (m == MidiSplitMode::kVoices) {
            EXPECT_EQ(setup.staffCount, 3);
            EXPECT_EQ((std::vector<int>(setup.ranges, setup.ranges + 4)), (std::vector<int>{1, 2, 1, 0}));
        } else {
            EXPECT_EQ(setup.staffCount, 2);
            EXPECT_EQ(setup.HandValue(0), 65);
            EXPECT_EQ(setup.HandValue(1), 50);
            EXPECT_EQ(setup.HandValue(2), 11);
        }
    }
}

TEST_F(MidiTrackSetupTest, KeyRangesPerTrackForARecordWithoutTracksAreRefusedWithAnAlertAndTheModeStays) {
    // The track is removed from the record here and its field is emptied again in the dialog, so
    // neither names a track when the button is pressed.
    midi->GetStaffSetup(1)->tracks[0] = kMidiNoTrack;
    midi->GetStaffSetup(1)->splitMode = MidiSplitMode::kOneStaff;
    bool asked = false;
    Run({{TrackSetupIds::kDialog, [](HWND dialog) { ClickRow(dialog, 0, 1); }},
         {TrackSetupIds::kRecordDialog,
          [](HWND dialog) {
              SetText(dialog, TrackSetupIds::kFirstTrackField, u"");
              SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kFirstModeButton + MidiSplitMode::kTrackRanges, 0);
          }},
         {57378, [&](HWND) { asked = true; }}});
    // The split dialog 57378 must not open at all. Its script does nothing but note that it did.
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(midi->GetStaffSetup(1)->splitMode, MidiSplitMode::kOneStaff);
}

TEST_F(MidiTrackSetupTest, TheChannelsDialogMarksTheChannelsATrackPlaysOn) {
    std::vector<std::u16string> marks;
    Run({{TrackSetupIds::kDialog, [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kChannels, 0); }},
         {57382, [&](HWND dialog) {
              // Track 2 is the drum track. Track 7 is not in the file, and asking for it second
              // shows that the mark left by track 2 is taken away.
              for (const char16_t* track : {u"2", u"7"}) {
                  SetText(dialog, 10, track);
                  SendMessageW(dialog, WM_COMMAND, 30, 0);
                  WCHAR drum[4] = {}, first[4] = {};
                  // The marks run from id 31 for channel 1, so channel 10 is at 31 + 9, or 40.
                  GetDlgItemTextW(dialog, 31 + 9, drum, 4);
                  GetDlgItemTextW(dialog, 31, first, 4);
                  marks.push_back(std::u16string(drum) + u"|" + first);
              }
          }}});
    // Each entry is channel 10, a bar, then channel 1. The drums give a mark for channel 10 alone,
    // and the missing track gives none.
    EXPECT_EQ(marks, (std::vector<std::u16string>{u"X|", u"|"}));
}

TEST_F(MidiTrackSetupTest, TheSaveAndLoadButtonsWriteAndReadTrackSetupFiles) {
    // One answer for the Save button and one for the Load button, both naming the same file, so
    // what is loaded is what was saved.
    ui->AnswerFile(folder.WideFile("set.tss"));
    ui->AnswerFile(folder.WideFile("set.tss"));
    Run({{TrackSetupIds::kDialog, [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kSave, 0); }}});
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_EQ(ui->fileQuestions[0].dialogKind, DialogKind::SaveTrackSetup);
    // After saving, one name is changed and a third record is added. Loading has to undo both, so
    // it must also remove records that the file does not have.
    std::strcpy(midi->GetStaffSetup(0)->staves[0].name, "Changed");
    midi->GetOrCreateStaffSetup(2)->tracks[0] = 1;
    Run({{TrackSetupIds::kDialog, [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, TrackSetupIds::kLoad, 0); }}});
    ASSERT_EQ(ui->fileQuestions.size(), 2u);
    EXPECT_EQ(ui->fileQuestions[1].dialogKind, DialogKind::OpenTrackSetup);
    EXPECT_STREQ(midi->GetStaffSetup(0)->staves[0].name, "Flute");
    // Null means that there is no such record, so the added one is gone and not merely emptied.
    EXPECT_EQ(midi->GetStaffSetup(2), nullptr);
    EXPECT_EQ(midi->GetStaffSetup(1)->percussion[0], 0) << "percussion settings are not kept in the file";
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(MidiTrackSetupTest, TheImportShowsTheDialogInItsSetupModeAndCancelKeepsTheSetupByTrack) {
    GetMidiImportOptions().trackSetupMode = kMidiDialogSetupMode;
    int shown = 0;
    // This robot is set directly because the import opens the dialog itself. The first time it is
    // closed with OK and the second time with Cancel, after the same renaming.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId == TrackSetupIds::kDialog) {
            ++shown;
            // The record dialog opens, is renamed and closes within this call, so the command
            // below is posted after the record has changed.
            ClickRow(dialog, 0, 0);
            PostMessageW(dialog, WM_COMMAND, shown == 1 ? IDOK : IDCANCEL, 0);
        } else if (templateId == TrackSetupIds::kRecordDialog) {
            SetText(dialog, TrackSetupIds::kFirstName, u"Renamed");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
    });
    // Each pass makes a new MidiFile. The first keeps the name entered in the dialog; the second
    // is cancelled and falls back to the track's own name, though the record was renamed there
    // too.
    for (const char* expected : {"Renamed", "Flute"}) {
        MidiFile file(Path("in.mid"));
        ASSERT_EQ(file.File().Open(0), 0);
        EXPECT_TRUE(file.Import());
        file.File().Close();
        ASSERT_NE(file.GetStaffSetup(0), nullptr);
        EXPECT_STREQ(file.GetStaffSetup(0)->staves[0].name, expected);
    }
    EXPECT_EQ(shown, 2);
    // The robot is still installed, so a dialog shown by the next import would be counted.
    GetMidiImportOptions().trackSetupMode = 0;
    MidiFile plain(Path("in.mid"));
    ASSERT_EQ(plain.File().Open(0), 0);
    EXPECT_TRUE(plain.Import());
    plain.File().Close();
    EXPECT_EQ(shown, 2) << "set-up mode 0 shows no dialog";
}

// With the key mode that asks, the first measure's key and each change of key are put to the user (302, then 303
// with the measure): OK takes the key, Cancel stops the import before the measure of the change is written.
TEST_F(MidiTrackSetupTest, TheAskingKeyModePutsTheFirstKeyAndEachChangeToTheUser) {
    // The test sets the key mode back to the file's own at its end.
    GetMidiImportOptions().keyMode = MidiKeyMode::kAnalyseAndAsk;
    struct Question {
        int templateId;
        std::u16string key, measure;
    };
    std::vector<Question> asked;
    // The robot refers to this variable, so changing it later changes the answer without setting
    // the robot again.
    int answerLater = IDCANCEL;
    const WindowCore::DialogRobot robot = [&](HWND dialog, int templateId) {
        WCHAR key[32] = {}, measure[8] = {};
        GetDlgItemTextW(dialog, 10, key, 32);
        // Control 30 carries the measure in the question about a change, 303. The buffer starts
        // zeroed, so it stays empty if nothing is read.
        GetDlgItemTextW(dialog, 30, measure, 8);
        asked.push_back({templateId, key, measure});
        // The first key is accepted in both imports, so just the answer to the change differs
        // between them.
        PostMessageW(dialog, WM_COMMAND, templateId == 302 ? IDOK : answerLater, 0);
    };
    WindowCore::SetDialogRobot(robot);
    folder.Write("keys.mid", KeyChanges());
    // Stopping at the change is still a successful import: the measures before it are kept.
    ASSERT_TRUE(ImportFile("keys.mid"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].templateId, 302);
    EXPECT_EQ(asked[0].key, u"C Major");
    EXPECT_EQ(asked[1].templateId, 303);
    EXPECT_EQ(asked[1].key, u"G Major");
    EXPECT_EQ(asked[1].measure, u"4");
    // Measure 3 contains an F sharp but stays in C, and no question was asked about it.
    EXPECT_EQ(MSPEC(3).key, 0);
    EXPECT_NE(MSPEC(4).key, 1) << "the import stopped before measure 4";

    asked.clear();
    // The same file is imported again into the same document, now with the change accepted, so
    // measure 4 gets its one sharp.
    answerLater = IDOK;
    ASSERT_TRUE(ImportFile("keys.mid"));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(MSPEC(3).key, 0);
    EXPECT_EQ(MSPEC(4).key, 1);
    GetMidiImportOptions().keyMode = MidiKeyMode::kFromFile;
}

TEST_F(MidiTrackSetupTest, ThePasteOptionsStoreTheirChecksOnOkAndTheirButtonOpensTheQuantizationSettings) {
    MidiImportOptions& options = GetMidiImportOptions();
    QuantiseOptions& quantise = GetQuantiseOptions();
    NotationOptions& notation = GetNotationOptions();
    // Copies, since quantise and notation refer to the program's own settings and the test writes
    // to them directly.
    const QuantiseOptions savedQuantise = quantise;
    const NotationOptions savedNotation = notation;
    options.importTempoChanges = options.importContinuousData = true;
    quantise.resolution = SIXTEENTH;
    // Mode 2 is the state in which the mixed box is ticked; clearing the box stores 1.
    quantise.fqMode = 2;
    // With no tolerance set by hand, OK derives it from the value chosen, as checked below.
    quantise.customTemper = false;
    // The flag is the reverse of the box: false shows the second voice ticked, and clearing the
    // box stores true.
    notation.noVoice2 = false;
    size_t alertsAtFirstOk = 0;
    // One robot serves both dialogs, because the button in the first opens the second. Their
    // scripts end at the same posted OK, the inner dialog closing before the outer.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId == TrackSetupIds::kPasteOptionsDialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, TrackSetupIds::kPasteTempoChanges), BST_CHECKED);
            CheckDlgButton(dialog, TrackSetupIds::kPasteTempoChanges, BST_UNCHECKED);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(TrackSetupIds::kPasteQuantization, BN_CLICKED), 0);
        } else if (templateId == QuantizeDialog::kTemplate) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, QuantizeDialog::kFirstPlain + 3), BST_CHECKED) << "a sixteenth";
            EXPECT_EQ(IsDlgButtonChecked(dialog, QuantizeDialog::kMixed), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, QuantizeDialog::kSecondVoice), BST_CHECKED);
            // No value chosen: the alert, and the dialog stays open.
            CheckDlgButton(dialog, QuantizeDialog::kFirstPlain + 3, BST_UNCHECKED);
            // Sent, so the alert can be counted and the unchanged value checked before a new
            // choice is made.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            alertsAtFirstOk = ui->messages.size();
            EXPECT_EQ(quantise.resolution, SIXTEENTH) << "nothing stored";
            // The plain values are a row of buttons that halve from one to the next: 1 is the
            // quarter and 3 the sixteenth.
            CheckDlgButton(dialog, QuantizeDialog::kFirstPlain + 1, BST_CHECKED);
            CheckDlgButton(dialog, QuantizeDialog::kMixed, BST_UNCHECKED);
            CheckDlgButton(dialog, QuantizeDialog::kSecondVoice, BST_UNCHECKED);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunMidiImportChecksDialog(nullptr));
    EXPECT_EQ(alertsAtFirstOk, 1u);
    EXPECT_FALSE(options.importTempoChanges);
    // Its box was not touched, so OK must leave it as it was.
    EXPECT_TRUE(options.importContinuousData);
    EXPECT_EQ(quantise.resolution, QUARTER);
    EXPECT_EQ(quantise.fqTemper, QUARTER / 2) << "the tolerance follows the value";
    EXPECT_EQ(quantise.fqMode, 1);
    EXPECT_TRUE(notation.noVoice2);

    // Cancelled: nothing changes.
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // The template needs no check here, as nothing presses the button that opens the second
        // dialog.
        CheckDlgButton(dialog, TrackSetupIds::kPasteContinuousData, BST_UNCHECKED);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunMidiImportChecksDialog(nullptr));
    EXPECT_TRUE(options.importContinuousData);
    quantise = savedQuantise;
    notation = savedNotation;
}

// With the separate flag at 0 the smallest value is half the quantum, so a quarter gives an
// eighth. With the flag at 1 it is the edited value, 300, whatever the quantum.
TEST_F(MidiTrackSetupTest, TheQuantizeRecordsSmallestValueFollowsTheQuantumUnlessSetOnItsOwn) {
    const QuantiseOptions saved = GetQuantiseOptions();
    QuantizeOptions record;
    // Loaded from the program's settings first, so the fields not set below hold real values when
    // the record is stored.
    LoadQuantizeOptions(record);
    for (const auto& [separate, quantum, smallest] :
         {std::tuple<uint8_t, int32_t, int16_t>{0, SIXTEENTH, SIXTEENTH / 2},
          {0, QUARTER, QUARTER / 2},
          {1, QUARTER, 300}}) {
        record.separateSmallest = separate;
        record.editedSmallest = 300;
        // Cleared in each pass, so the value checked below must have been worked out anew and not
        // left from the case before.
        record.smallest = 0;
        record.quantum = quantum;
        StoreQuantizeSettings(record);
        StoreQuantizeOptions(record);
        EXPECT_EQ(record.smallest, smallest) << int(separate) << " " << quantum;
        // The resolution takes the quantum in the last case too, so a smallest value of its own
        // does not change it.
        EXPECT_EQ(GetQuantiseOptions().resolution, quantum);
    }
    GetQuantiseOptions() = saved;
}
