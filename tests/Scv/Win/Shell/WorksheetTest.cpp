// Worksheets: the description's XML and values, the answer lists, grading a notation worksheet (counts, grade and
// colours, the given notes taken off), the conflicts grading cannot judge, and the program's road: Document
// Options > Worksheet makes a document a worksheet whose question survives saving and opening again, the
// Worksheets menu is offered once, and Worksheets > Grade Worksheet reports the grade.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Wizards/WorksheetDialogs.h"
#include "Scv/Wizards/WorksheetGrading.h"
#include "Tutorio/kvINIFile.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace SheetIds = WorksheetIds;

// Tone codes in C major: diatonic steps from middle C.
constexpr int16_t kC5 = 7 * 16, kD5 = 8 * 16, kE5 = 9 * 16, kF5 = 10 * 16;

// Each kind of question must come through its letter both ways: a constant gives its letter, and
// the letter read into a fresh WorksheetData gives the constant back. Descriptions store the
// letter, as <type>M</type>, so a changed letter would misread worksheets already saved.
TEST(WorksheetValuesTest, TypesPlaybacksBooleansAndTags) {
    const struct {
        int32_t type;
        const char* text;
    } types[] = {{WorksheetData::NotationType, "N"}, {WorksheetData::TrueFalse, "T"}, {WorksheetData::MultChoice, "M"}};
    for (const auto& c : types) {
        WorksheetData data;
        data.type = c.type;
        EXPECT_EQ(data.GetTypeStr(), c.text);
        WorksheetData read;
        read.SetTypeByStr(c.text);
        EXPECT_EQ(read.type, c.type) << c.text;
    }
    // A letter outside the table reads as a notation worksheet instead of failing.
    WorksheetData unknown;
    unknown.SetTypeByStr("X");
    EXPECT_EQ(unknown.type, WorksheetData::NotationType);

    // The count is read from the front of the text: leading blanks and a sign are taken, and
    // whatever follows the digits is dropped, so "  -3 times" gives -3. Text without a leading
    // number gives 0. The setter's return value and the stored count must agree.
    const struct {
        const char* text;
        int32_t value;
    } plays[] = {{"8", 8}, {"  -3 times", -3}, {"+12", 12}, {"", 0}, {"none", 0}};
    for (const auto& c : plays) {
        WorksheetData data;
        EXPECT_EQ(data.SetNumPlaybacksStr(c.text), c.value) << c.text;
        EXPECT_EQ(data.GetNumPlaybacks(), c.value) << c.text;
    }
    WorksheetData twelve;
    twelve.numPlaybacks = 12;
    EXPECT_EQ(twelve.GetNumPlaybacksStr(), "12");

    EXPECT_TRUE(StringToBool("T"));
    EXPECT_FALSE(StringToBool("F"));
    EXPECT_FALSE(StringToBool("Anything Else"));
    // The comparison is exact: a trailing blank is enough to make the value false.
    EXPECT_FALSE(StringToBool("T "));
    EXPECT_EQ(BoolToString(true), "T");
    EXPECT_EQ(BoolToString(false), "F");
    // Two numberings live side by side. The XML tags count from 0, so index 0 is <answer0>, while
    // the key names are the index plus one, so index 1 is "answer2" and index -1 is "answer0".
    // Mixing them would shift each answer by one place.
    EXPECT_EQ(GetAnswerXMLTag(0).GetStartTag(), "<answer0>");
    EXPECT_EQ(AnswerKeyName(1), "answer2");
    EXPECT_EQ(AnswerKeyName(-1), "answer0");
    EXPECT_EQ(MultChoiceDialog::GetAnswerKey(1), "answer2");
    EXPECT_EQ(XmlTag("UniqueTag").GetStartTag(), "<UniqueTag>");
    EXPECT_EQ(XmlTag("UniqueTag").GetEndTag(), "</UniqueTag>");
    EXPECT_EQ(WrapInXMLTag(XmlTag("theTag"), "theData"), "<theTag>theData</theTag>");
}

// An element counts only when its exact start tag is followed by its exact end tag. tag3 is
// opened, but </tag4> and </tag3x do not close it, and tag5 has no end at all. On failure the
// output must stay as the caller left it, hence "kept"; an empty element such as tag2 is found and
// does overwrite it with an empty string.
TEST(WorksheetValuesTest, ElementsAreFoundOnlyBetweenTheirTags) {
    const std::string text = "<tag1>data1</tag1><tag2></tag2><tag3>data3</tag4></tag3x<tag5>";
    const struct {
        const char* tag;
        bool found;
        const char* out;
    } cases[] = {{"tag1", true, "data1"}, {"tag2", true, ""}, {"tag3", false, "kept"}, {"tag5", false, "kept"}};
    for (const auto& c : cases) {
        std::string out = "kept";
        EXPECT_EQ(ParseXMLDataFromString(text, XmlTag(c.tag), out), c.found) << c.tag;
        EXPECT_EQ(out, c.out) << c.tag;
    }
    // The end tag before the start tag counts as missing.
    std::string out = "kept";
    EXPECT_FALSE(ParseXMLDataFromString("</a>x<a>", XmlTag("a"), out));
    EXPECT_EQ(out, "kept");
}

// The grade is (right - extra) x 100 / (right + wrong), held within 0 to 100. 3 right, 1 wrong and
// 1 extra give 2 x 100 / 4 = 50; 0 right with 3 extra would be negative and gives 0; 4 right with
// -9 extra would be 325 and gives 100. With neither right nor wrong there is nothing to divide by,
// and the grade is 0.
TEST(WorksheetValuesTest, GradeInPercent) {
    const struct {
        int16_t right, wrong, extra, score;
    } cases[] = {{3, 1, 1, 50},  {3, 1, 0, 75}, {0, 1, 3, 0},   {0, 2, 0, 0},
                 {2, 0, 0, 100}, {0, 0, 5, 0},  {4, 0, -9, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(GradePercent(c.right, c.wrong, c.extra), c.score) << c.right << " " << c.wrong << " " << c.extra;
}

// The list's edge cases: setting equal answers does not mark it modified, a correct answer that is
// not in the list selects the first one, and an index past the end gives empty text.
TEST(WorksheetValuesTest, AnswerListEdits) {
    WorksheetAnswerList list;
    list.SetAnswers({"a", "b", "c"});
    EXPECT_TRUE(list.modified);
    list.modified = false;
    list.SetAnswers({"a", "b", "c"});
    EXPECT_FALSE(list.modified);
    list.correct = "b";
    EXPECT_EQ(list.FindCurrent(), 1);
    list.correct = "z";
    EXPECT_EQ(list.FindCurrent(), 0);
    EXPECT_EQ(list.GetAnswer(7), "");
    // RemoveAnswer returns the index to select next. Taking "c" off the end of three moves to the
    // new last one, 1; taking the first of two stays at 0, where the next answer has moved up;
    // taking the last remaining one gives -1.
    EXPECT_EQ(list.RemoveAnswer(2), 1);
    EXPECT_EQ(list.RemoveAnswer(0), 0);
    EXPECT_EQ(list.RemoveAnswer(0), -1);
    EXPECT_TRUE(list.answers.empty());
}

// Runs the started program with a robot that answers its dialogs and a UI service that records its
// messages. The tests work on the current document, so making or opening another one changes what
// the later calls read and write.
class WorksheetTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ui = dynamic_cast<RecordingUiService*>(&GetUiService());
        // A fatal failure here makes googletest skip the test's body, so the tests can rely on a
        // running program.
        ASSERT_TRUE(Start());
    }
    // A document of one staff and two measures with the key in layer 4 and the student's notes in layer 1, made the
    // current one.
    int16_t MakeWorksheetScore(const std::vector<EntrySpec>& key, const std::vector<EntrySpec>& student) {
        // The slot is checked with EXPECT because googletest's ASSERT macros return without a
        // value and cannot stand in a function that returns one.
        const int16_t slot = NewEmptyDocument(true, true);
        EXPECT_GT(slot, 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // Layers are numbered from 0 in these calls: 3 is layer 4 with the key, 0 is layer 1 with
        // the student's notes. LoadedLayer(1, 1, 3) reads the key back with the same numbering.
        b.Layer(1, 1, 3, key);
        b.Layer(1, 1, 0, student);
        return slot;
    }
    // Chooses the entry counted from 1; the combo box counts from 0, hence the subtraction.
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so without the notification the page would
    // not react to the choice.
    static void Choose(HWND sheet, int id, int entry) {
        HWND combo = SheetItem(sheet, id);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
        NotifyParent(combo, CBN_SELCHANGE);
    }
    // Found in SetUp before the program starts; its messages pile up, so a test clears them before
    // the command whose report it checks.
    RecordingUiService* ui = nullptr;
};

// The question and one answer hold markup characters and the comment holds a line break, so the
// round trip works only if writing escapes the text and reading undoes that.
TEST_F(WorksheetTest, XmlKeepsEveryFieldAndTheMultipleChoiceList) {
    MakeWorksheetScore({Note(QUARTER, {0})}, {});
    WorksheetData data;
    data.question = "Is <b> & a < c?";
    data.comment = "line one\nline two";
    data.type = WorksheetData::MultChoice;
    data.numPlaybacks = 3;
    data.playEntry = true;
    data.tempo = true;
    data.tfAnswer = false;
    // The list of answers is not part of WorksheetData: MakeWorksheetXML takes it from the shared
    // CurrentMultChoice(), and ParseWorksheetXML puts it back there.
    CurrentMultChoice() = WorksheetAnswerList{"Colours", "blue", {"red", "blue", "<green>"}, false};
    const std::string text = MakeWorksheetXML(data);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these tags.
    EXPECT_EQ(text.rfind("<RizorevSegment><version>", 0), 0u) << text;
    EXPECT_NE(text.find("<type>M</type><numPlays>3</numPlays><playEntry>T</playEntry><tempo>T</tempo>"
                        "<TFAnswer>F</TFAnswer><multChoice><listName>Colours</listName><correct>blue</correct>"
                        "<answer0>red</answer0><answer1>blue</answer1><answer2>&lt;green&gt;</answer2></multChoice>"),
              std::string::npos)
        << text;
    // The shared list is emptied first; otherwise the checks below would pass on the list left
    // over from writing.
    CurrentMultChoice() = WorksheetAnswerList{};
    SaveWorksheetText(text);
    const WorksheetData read = ParseWorksheetXML(LoadWorksheetText());
    EXPECT_EQ(read.question, data.question);
    EXPECT_EQ(read.comment, data.comment);
    EXPECT_EQ(read.type, data.type);
    EXPECT_EQ(read.numPlaybacks, 3);
    EXPECT_TRUE(read.playEntry && read.tempo && !read.tfAnswer);
    EXPECT_EQ(CurrentMultChoice().name, "Colours");
    EXPECT_EQ(CurrentMultChoice().correct, "blue");
    EXPECT_EQ(CurrentMultChoice().answers, (std::vector<std::string>{"red", "blue", "<green>"}));
    // Elements in any order, and the defaults of those missing.
    const WorksheetData partial = ParseWorksheetXML("<tempo>T</tempo><question>Q</question>");
    EXPECT_EQ(partial.question, "Q");
    EXPECT_TRUE(partial.tempo);
    EXPECT_EQ(partial.numPlaybacks, -1);
    EXPECT_TRUE(partial.tfAnswer);
    EXPECT_TRUE(CurrentMultChoice().answers.empty());
    // Storing empty text is how a document stops being a worksheet.
    SaveWorksheetText("");
    EXPECT_FALSE(HasWorksheetText());
}

// Lists are written through one file object and read through another on the same path. What is
// checked is therefore what reached the file, not the state of the object that wrote it.
TEST_F(WorksheetTest, AnswersFileKeepsListsAndAnEmptyListsSection) {
    const std::string path = Narrow(CString(folder.WideFile("answers.txt").c_str()));
    {
        kvLib::kvINIFile file{kvLib::CharString(path.c_str())};
        WorksheetAnswerList list;
        list.name = "Empty";
        // An empty new name keeps the list's own name as its section.
        list.WriteAnswers(file, {}, "");
        WorksheetAnswerList full;
        full.name = "Old";
        // A new name renames the list as it is written: the answers go under "Intervals", and
        // "Old" does not appear among the lists read back. Writing also clears the modified mark.
        full.WriteAnswers(file, {"yes", "no"}, "Intervals");
        EXPECT_EQ(full.name, "Intervals");
        EXPECT_FALSE(full.modified);
    }
    kvLib::kvINIFile file{kvLib::CharString(path.c_str())};
    // A list without answers still writes a non-empty answer0, so that its section exists in the
    // file. The default passed here is empty, so a missing key would fail the check. Reading must
    // not take that entry for a real answer, as the empty lists[0] below shows.
    EXPECT_NE(file.GetString(kvLib::CharString("Empty"), kvLib::CharString("answer0"), kvLib::CharString("")).GetText(),
              std::string());
    const std::vector<WorksheetAnswerList> lists = ReadAllAnswerLists(file);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].answers.empty());
    EXPECT_EQ(lists[1].name, "Intervals");
    EXPECT_EQ(lists[1].answers, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(WorksheetTest, GradingCountsColoursAndTakesTheGivenNotesOff) {
    // Key: C, E quarter notes and a half rest; the student: C, F and the half rest.
    MakeWorksheetScore({Note(QUARTER, {kC5}), Note(QUARTER, {kE5}), Rest(HALF)},
                       {Note(QUARTER, {kC5}), Note(QUARTER, {kF5}), Rest(HALF)});
    // C and the half rest match, the key's E is missed and the student's F is extra. Rests count
    // just as notes do.
    WorksheetGradeCounts counts = GradeWorksheet(false);
    EXPECT_EQ(counts.correct, 2);
    EXPECT_EQ(counts.missed, 1);
    EXPECT_EQ(counts.extra, 1);
    WorksheetGradeRecord record = LoadWorksheetOptions();
    using W = WorksheetGradeRecord;
    EXPECT_EQ(record.words[W::kScore], 33); // (2 - 1) x 100 / 3
    // 12 is 0x4 | 0x8, the two bits of layer 4: grading records the key's layer as hidden but
    // still playing.
    EXPECT_EQ(record.words[W::kLayerFlags], 12);
    const TGRAF student = LoadedLayer(1, 1, 0), key = LoadedLayer(1, 1, 3);
    // Matching entries are green and extra ones red in the student's layer; the missed E is yellow
    // in the key's layer, since the student has no entry to carry the colour.
    const struct {
        const TENTRY* entry;
        COLORREF color;
    } colours[] = {{student.GetEntry(0), RGBColor(0, 128, 0)},
                   {student.GetEntry(1), RGBColor(255, 0, 0)},
                   {student.GetEntry(2), RGBColor(0, 128, 0)},
                   {key.GetEntry(1), RGBColor(255, 255, 0)}};
    for (const auto& c : colours) {
        COLORREF found = 0;
        // A note's colour is stored under its note ID, while a rest has no note and is looked up
        // with kWholeEntryColor. Asking with the wrong one would find nothing.
        ASSERT_TRUE(FindEntryColor(c.entry->entnum,
                                   c.entry->IsNote() ? c.entry->notes[0].GetNoteID() : kWholeEntryColor, found));
        EXPECT_EQ(found, c.color) << c.entry->entnum;
    }
    // The given notes recorded: only what the student adds later counts.
    GradeWorksheet(true);
    record = LoadWorksheetOptions();
    // Grading with true keeps the present counts as a reference, here the 2 correct entries, which
    // later gradings subtract.
    EXPECT_EQ(record.words[W::kRefCorrect], 2);
    GradeWorksheet(false);
    record = LoadWorksheetOptions();
    // The same notes graded again now give 2 - 2 = 0 correct and nothing missed. With both at 0
    // the score is 0 too, although the student's layer has not changed.
    EXPECT_EQ(record.words[W::kCorrect], 0);
    EXPECT_EQ(record.words[W::kMissed], 0);
    EXPECT_EQ(record.words[W::kScore], 0);
    ClearWorksheetColours();
    COLORREF none = 0;
    EXPECT_FALSE(FindEntryColor(student.GetEntry(0)->entnum, student.GetEntry(0)->notes[0].GetNoteID(), none));
}

// The student's layer holds a note and a rest because the two are coloured by different keys, and
// both must turn grey and hidden. Grading runs first so that there are colours for the answers to
// replace.
TEST_F(WorksheetTest, AnswerColoursGreyTheStudentsLayerAndHideBringsItBack) {
    MakeWorksheetScore({Note(QUARTER, {kC5})}, {Note(QUARTER, {kC5}), Rest(QUARTER)});
    GradeWorksheet(false);
    const TGRAF key = LoadedLayer(1, 1, 3);
    ShowAnswerColours(true);
    // The layer is loaded after each switch so that the hidden flags examined are the current
    // ones.
    TGRAF student = LoadedLayer(1, 1, 0);
    ASSERT_EQ(student.GetEntryCount(), 2);
    COLORREF found = 0;
    for (int i = 0; i < 2; ++i) {
        const TENTRY& e = *student.GetEntry(i);
        EXPECT_TRUE(e.ef & EntryFlag::Hidden) << i;
        ASSERT_TRUE(FindEntryColor(e.entnum, e.IsNote() ? e.notes[0].GetNoteID() : kWholeEntryColor, found)) << i;
        EXPECT_EQ(found, RGBColor(128, 128, 128)) << i;
    }
    EXPECT_FALSE(FindEntryColor(key.GetEntry(0)->entnum, key.GetEntry(0)->notes[0].GetNoteID(), found))
        << "grading's colours removed";
    ShowAnswerColours(false);
    student = LoadedLayer(1, 1, 0);
    EXPECT_FALSE(student.GetEntry(0)->ef & EntryFlag::Hidden);
    EXPECT_FALSE(FindEntryColor(student.GetEntry(0)->entnum, student.GetEntry(0)->notes[0].GetNoteID(), found));
}

// The record packs two flags for each of the two layers into one word: 0x1 and 0x2 are layer 1
// playing while hidden and being hidden, 0x4 and 0x8 the same for layer 4.
TEST_F(WorksheetTest, TheLayersFlagsGoIntoTheGradingRecordAndBack) {
    MakeWorksheetScore({Note(QUARTER, {kC5})}, {});
    constexpr uint16_t kHidden = 0x0002, kPlaysHidden = 0x1000;
    // The 16 flag bits are split over two bytes of the layer's attributes: 0x1000 becomes 0x00 in
    // visibility and 0x10 in byte11. The attributes are loaded first so that the layer's other
    // settings are saved back unchanged. A failed ASSERT leaves only this lambda, not the test.
    const auto setFlags = [](int layer, uint16_t flags) {
        LayerAttributes attributes{};
        LoadLayerAttributesInto(attributes, layer);
        attributes.visibility = static_cast<uint8_t>(flags & 0xFF);
        attributes.byte11 = static_cast<uint8_t>(flags >> 8);
        ASSERT_TRUE(SaveLayerAttributes(attributes, layer));
    };
    // Masked to the two flags the grading record keeps, so other layer settings cannot disturb the
    // comparison.
    const auto flagsOf = [](int layer) {
        LayerAttributes attributes{};
        LoadLayerAttributesInto(attributes, layer);
        return static_cast<uint16_t>(attributes.Flags() & (kHidden | kPlaysHidden));
    };
    LoadLayerFlagsFromWorksheet();
    EXPECT_EQ(flagsOf(3), 0) << "no grading record: nothing set";
    setFlags(0, kPlaysHidden);
    setFlags(3, kHidden);
    SaveLayerFlagsToWorksheet();
    EXPECT_EQ(LoadWorksheetOptions().words[WorksheetGradeRecord::kLayerFlags], 0x1 | 0x8);
    // Both layers get the opposite flags before loading, so the load has to clear bits as well as
    // set them to bring back the recorded state.
    setFlags(0, kHidden);
    setFlags(3, kPlaysHidden);
    LoadLayerFlagsFromWorksheet();
    EXPECT_EQ(flagsOf(0), kPlaysHidden);
    EXPECT_EQ(flagsOf(3), kHidden);
}

// In these calls true shows and false hides. A second staff is added because the change must reach
// each staff, not just the first.
TEST_F(WorksheetTest, EveryStaffHidesOrShowsItsRestsAndSignaturesInOneStep) {
    MakeWorksheetScore({Note(QUARTER, {kC5})}, {});
    ScoreBuilder().Staff(2);
    constexpr uint16_t kTrio =
        StaffInstFlag::NoClefs | StaffInstFlag::NoTimeSignatures | StaffInstFlag::NoKeySignatures;
    // The undo step number tells whether anything was recorded: showing rests that are already
    // shown must not leave an empty step for the user to undo.
    const uint32_t before = GetLastUndoStepNumber();
    SetStaffFlagOnAllStaves(true);
    EXPECT_EQ(GetLastUndoStepNumber(), before) << "nothing to show: no step";
    SetStaffFlagOnAllStaves(false);
    EXPECT_GT(GetLastUndoStepNumber(), before);
    // Clefs, time signatures and key signatures are hidden together; the comparison with the whole
    // mask fails if one of the three is left out.
    SetStaffFlagTrioOnAllStaves(false);
    for (int16_t staff : {1, 2}) {
        EXPECT_TRUE(StaffSpec(staff).flag & StaffFlag::HidesRests) << staff;
        EXPECT_EQ(StaffSpec(staff).instflag & kTrio, kTrio) << staff;
    }
    SetStaffFlagTrioOnAllStaves(true);
    for (int16_t staff : {1, 2})
        EXPECT_EQ(StaffSpec(staff).instflag & kTrio, 0) << staff;
}

TEST_F(WorksheetTest, TheMenusSwitchesHideTheLayersAndStavesAndShowTheAnswers) {
    MakeWorksheetScore({Note(QUARTER, {kC5})}, {Note(QUARTER, {kD5})});
    const auto hidden = [](int layer) { return IsWorksheetLayerHidden(layer); };
    // Read from the document at each call, so it shows what the last command stored.
    const auto keptWord = [] { return LoadWorksheetOptions().words[WorksheetGradeRecord::kLayerFlags]; };
    // Each switch is one step of undo, and the menu's check follows it.
    const struct {
        WorksheetSwitch which;
        UINT command;
    } switches[] = {{WorksheetSwitch::AnswerKey, kCmdWorksheetsHideAnswerKey},
                    {WorksheetSwitch::StudentLayer, kCmdWorksheetsHideStudentsLayer},
                    {WorksheetSwitch::Rests, kCmdWorksheetsHideRests},
                    {WorksheetSwitch::Signatures, kCmdWorksheetsHideClefsAndSignatures}};
    // The switches are turned on one after the other and left on, so each must start off whatever
    // the earlier ones did, and after the loop all four are in force together.
    for (const auto& c : switches) {
        EXPECT_FALSE(IsWorksheetSwitchOn(c.which)) << c.command;
        const uint32_t before = GetLastUndoStepNumber();
        Command(c.command);
        EXPECT_TRUE(IsWorksheetSwitchOn(c.which)) << c.command;
        EXPECT_EQ(GetLastUndoStepNumber(), before + 1) << c.command;
    }
    // The answer key and the student's layer are hidden, still playing, and the worksheet keeps them so.
    EXPECT_TRUE(hidden(3) && hidden(0));
    // 0x1 and 0x2 belong to the student's layer, 0x4 and 0x8 to the key's; with both layers hidden
    // and playing, all four bits are set.
    EXPECT_EQ(keptWord(), 0x1 | 0x2 | 0x4 | 0x8);
    EXPECT_TRUE(StaffSpec(1).flag & StaffFlag::HidesRests);
    // The same command turns its switch off again, on the layer and in the word the worksheet
    // keeps.
    Command(kCmdWorksheetsHideStudentsLayer);
    EXPECT_FALSE(hidden(0));
    EXPECT_EQ(keptWord() & 0x2, 0) << "the student's layer kept shown";

    // Show Answers greys the student's notes and shows the key; turned off, the worksheet's layers come back.
    Command(kCmdWorksheetsShowAnswers);
    EXPECT_TRUE(IsWorksheetSwitchOn(WorksheetSwitch::Answers));
    // Showing the answers overrides the hidden key only for the time being: the worksheet still
    // has it as hidden, which is what the second command goes back to.
    EXPECT_FALSE(hidden(3));
    EXPECT_TRUE(LoadedLayer(1, 1, 0).GetEntry(0)->ef & EntryFlag::Hidden);
    Command(kCmdWorksheetsShowAnswers);
    EXPECT_FALSE(IsWorksheetSwitchOn(WorksheetSwitch::Answers));
    EXPECT_TRUE(hidden(3)) << "the key hidden again, as the worksheet keeps it";

    // Grading shows the key with its missed notes until the colours are cleared.
    SaveWorksheetText(MakeWorksheetXML(WorksheetData{}));
    ui->messages.clear();
    Command(kCmdWorksheetsGradeWorksheet);
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_FALSE(hidden(3));
    const uint32_t graded = GetLastUndoStepNumber();
    Command(kCmdClearGradingColoursOrOptionalText);
    EXPECT_TRUE(hidden(3));
    EXPECT_EQ(GetLastUndoStepNumber(), graded + 1) << "the colours' clearing is one step";
    // The step number names the step to be undone, not the last one to keep: undoing graded + 1
    // takes back the clearing, so the key is visible again.
    ASSERT_TRUE(UndoToStep(graded + 1));
    EXPECT_FALSE(hidden(3));
}

// The first score has a key with only a rest, which does not count as an answer key, and a hidden
// note in the student's layer. The second has notes in the key, one of them in the second voice.
// One kind of conflict is enough for FindWorksheetConflicts to return true.
TEST_F(WorksheetTest, ConflictsAndTheAnswerKey) {
    MakeWorksheetScore({Rest(WHOLE)}, {Note(QUARTER, {0}, EntryFlag::Hidden)});
    WorksheetConflicts conflicts;
    EXPECT_TRUE(FindWorksheetConflicts(conflicts));
    EXPECT_TRUE(conflicts.hiddenStudentEntries);
    EXPECT_FALSE(conflicts.secondVoiceInKey || conflicts.nonTripletInKey);
    EXPECT_FALSE(HasAnswerKeyNotes());
    // With false as its second argument the text also reports the missing answer key, next to the
    // conflicts found in the layers.
    const std::u16string text = WorksheetsFixConflictsDlg::ConflictText(conflicts, false);
    EXPECT_NE(text.find(u"no answer key"), std::u16string::npos);
    EXPECT_NE(text.find(u"layer 1 holds hidden"), std::u16string::npos) << Narrow(CString(text.c_str()));

    MakeWorksheetScore({Note(QUARTER, {0}), Note(QUARTER, {0}, EntryFlag::Voice2)}, {});
    EXPECT_TRUE(FindWorksheetConflicts(conflicts));
    EXPECT_TRUE(conflicts.secondVoiceInKey);
    EXPECT_TRUE(HasAnswerKeyNotes());
}

// The list's entries count from 1 and are not the playback counts themselves: entry 1 stands for
// -1, the default, entries 2 and 6 for 1 and 5, and entry 7 for 10. A count the list does not
// offer, such as 7, shows as entry 1, and an entry past the end gives -1.
TEST(WorksheetValuesTest, PlaybackEntries) {
    const struct {
        int32_t count;
        int entry;
    } cases[] = {{-1, 1}, {1, 2}, {5, 6}, {10, 7}, {7, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(WorksheetPlaybackEntry(c.count), c.entry) << c.count;
    EXPECT_EQ(WorksheetPlaybackCount(1), -1);
    EXPECT_EQ(WorksheetPlaybackCount(7), 10);
    EXPECT_EQ(WorksheetPlaybackCount(8), -1);
}

TEST_F(WorksheetTest, QuestionMadeInDocumentOptionsSurvivesSaveAndOpen) {
    const int16_t slot = MakeWorksheetScore({Note(QUARTER, {kC5}), Rest(QUARTER), Rest(HALF)},
                                            {Note(QUARTER, {kC5}), Note(QUARTER, {kD5}), Rest(HALF)});
    const std::u16string path = folder.WideFile("sheet.scv");
    MENSORFILE plain(path.c_str());
    ASSERT_TRUE(SaveDocumentWorker(nullptr, slot, plain, false, false, false, FileKind::Score));
    // The document is closed so that the next Open reads it from the file.
    CloseDocumentRecord(slot);
    ASSERT_NE(Open(path), nullptr);
    // A plain score asks for this save type; the same call gives SAVE_WANT_QM once the document is
    // a worksheet.
    EXPECT_EQ(GetFileSaveType(false), SAVE_WANT_MUS_MID);

    int sheets = 0, offers = 0;
    // The robot is called for each dialog that opens, so it tells the options sheet from the menu
    // offer by template id and counts both.
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id == CPropertySheet::kSheetTemplateId) {
            ++sheets;
            HWND box = SheetItem(dialog, SheetIds::kWorksheet);
            EXPECT_TRUE(IsWindowEnabled(box));
            // The question can be edited only while the worksheet box is ticked.
            EXPECT_FALSE(IsWindowEnabled(SheetItem(dialog, SheetIds::kQuestion)));
            SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
            // BM_SETCHECK changes the mark without sending BN_CLICKED, so the page has to be told
            // before it enables its fields.
            NotifyParent(box, BN_CLICKED);
            SetWindowTextW(SheetItem(dialog, SheetIds::kQuestion), u"Write the missing note.");
            NotifyParent(SheetItem(dialog, SheetIds::kQuestion), EN_CHANGE);
            // The kind constants equal the list's positions from 0, and Choose counts from 1,
            // hence the added one.
            Choose(dialog, SheetIds::kType, WorksheetData::TrueFalse + 1);
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kAnswer), CB_GETCOUNT, 0, 0), 2);
            // True comes first and is selected, matching the default of tfAnswer; choosing entry 2
            // below makes the answer false.
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kAnswer), CB_GETCURSEL, 0, 0), 0);
            Choose(dialog, SheetIds::kAnswer, 2);
            // Going back to notation must not lose the answer chosen before: tfAnswer is still
            // false after the file is opened again.
            Choose(dialog, SheetIds::kType, WorksheetData::NotationType + 1);
            // The third entry means 2 playbacks.
            Choose(dialog, SheetIds::kPlaybacks, 3);
            // Posted rather than sent, so the robot returns before the sheet handles OK and
            // closes.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else if (id == static_cast<int>(SheetIds::kMenuOfferTemplate)) {
            ++offers;
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
    });
    Command(kCmdWorksheetsWorksheetOptions);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(
        ReadSettingBool(MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyWorksheetsMenu), 0));
    ASSERT_TRUE(HasWorksheetText());
    EXPECT_EQ(GetFileSaveType(false), SAVE_WANT_QM);

    // Saved, closed and opened again: the question is the document's.
    MENSORFILE file(path.c_str());
    // The first slot was closed above, so the document opened from the file is named by its
    // current number.
    ASSERT_TRUE(SaveDocumentWorker(nullptr, GetCurrentDocumentNumber(), file, false, false, false, FileKind::Score));
    Command(10004);
    ASSERT_NE(Open(path), nullptr);
    const WorksheetData read = ParseWorksheetXML(LoadWorksheetText());
    EXPECT_EQ(read.question, "Write the missing note.");
    EXPECT_EQ(read.type, WorksheetData::NotationType);
    EXPECT_FALSE(read.tfAnswer);
    EXPECT_EQ(read.numPlaybacks, 2);

    // Worksheets > Grade Worksheet: the key's C and two rests against the student's C, E and half rest.
    ui->messages.clear();
    Command(kCmdWorksheetsGradeWorksheet);
    ASSERT_FALSE(ui->messages.empty());
    // The key is C, a quarter rest and a half rest, the student's layer C, D and a half rest. C
    // and the half rest match, the quarter rest is missed and D is extra: (2 - 1) x 100 / 3 = 33.
    EXPECT_EQ(Narrow(CString(ui->messages.back().text.c_str())), "Score: 33% (2 correct, 1 missed, 1 extra).");
    EXPECT_TRUE(GetColorDisplay());

    // A second worksheet does not ask about the menu again; turning the box off makes a plain score of it.
    offers = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id == CPropertySheet::kSheetTemplateId) {
            EXPECT_TRUE(IsWindowEnabled(SheetItem(dialog, SheetIds::kQuestion)));
            HWND box = SheetItem(dialog, SheetIds::kWorksheet);
            SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
            NotifyParent(box, BN_CLICKED);
            EXPECT_FALSE(IsWindowEnabled(SheetItem(dialog, SheetIds::kQuestion)));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else if (id == static_cast<int>(SheetIds::kMenuOfferTemplate)) {
            ++offers;
            // An answer is given even though no offer is expected, so an offer that did appear
            // would fail the count below instead of leaving the test waiting in a modal dialog.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Command(kCmdWorksheetsWorksheetOptions);
    EXPECT_EQ(offers, 0);
    EXPECT_FALSE(HasWorksheetText());
}

// The dialog for making a list should open when the user chooses multiple choice without having a
// list, not because the page is shown or the kind is chosen a second time.
TEST_F(WorksheetTest, ThePageShowsTheStoredKindAndKeepsTheListMadeOnIt) {
    MakeWorksheetScore({Note(QUARTER, {kC5})}, {});
    WorksheetData data;
    data.type = WorksheetData::MultChoice;
    SaveWorksheetText(MakeWorksheetXML(data));
    int lists = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id == CPropertySheet::kSheetTemplateId) {
            // A multiple-choice worksheet whose list is empty still shows its kind.
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kType), CB_GETCURSEL, 0, 0), WorksheetData::MultChoice);
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kAnswer), CB_GETCOUNT, 0, 0), 0);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        } else if (id == static_cast<int>(SheetIds::kMultChoiceTemplate)) {
            ++lists;
        }
    });
    Command(kCmdWorksheetsWorksheetOptions);
    // Filling the page from the stored description must not act like a choice by the user, which
    // would open the list dialog.
    EXPECT_EQ(lists, 0);

    // On a document that is no worksheet yet, the list made on the page survives choosing the kind again.
    SaveWorksheetText("");
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id == CPropertySheet::kSheetTemplateId) {
            HWND box = SheetItem(dialog, SheetIds::kWorksheet);
            SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
            NotifyParent(box, BN_CLICKED);
            // Choosing the kind opens the list dialog before Choose returns, so the robot is
            // called again inside this call and the answers can be counted on the next line.
            Choose(dialog, SheetIds::kType, WorksheetData::MultChoice + 1);
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kAnswer), CB_GETCOUNT, 0, 0), 2);
            Choose(dialog, SheetIds::kType, WorksheetData::MultChoice + 1);
            EXPECT_EQ(SendMessageW(SheetItem(dialog, SheetIds::kAnswer), CB_GETCOUNT, 0, 0), 2);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else if (id == static_cast<int>(SheetIds::kMultChoiceTemplate)) {
            ++lists;
            // The list the user makes: two answers, the second one correct.
            CurrentMultChoice() = WorksheetAnswerList{"", "no", {"yes", "no"}, true};
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        } else if (id == static_cast<int>(SheetIds::kMenuOfferTemplate)) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Command(kCmdWorksheetsWorksheetOptions);
    EXPECT_EQ(lists, 1);
    // Called for its effect on the shared list, which it fills from the stored text; the returned
    // description is not needed.
    ParseWorksheetXML(LoadWorksheetText());
    EXPECT_EQ(CurrentMultChoice().answers, (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(CurrentMultChoice().correct, "no");
}

// Layer 4 stays empty, so the check made on opening has an answer key to miss. The dialog is modal
// and runs inside Open, so its text and the count are ready when Open returns.
TEST_F(WorksheetTest, OpeningAWorksheetWithoutAnswerKeySaysSo) {
    const int16_t slot = MakeWorksheetScore({}, {Note(QUARTER, {0})});
    SaveWorksheetText(MakeWorksheetXML(WorksheetData{}));
    const std::u16string path = folder.WideFile("nokey.scv");
    MENSORFILE file(path.c_str());
    ASSERT_TRUE(SaveDocumentWorker(nullptr, slot, file, false, false, false, FileKind::Score));
    CloseDocumentRecord(slot);
    int shown = 0;
    std::u16string text;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        // Other dialogs are left alone and not counted.
        if (id != static_cast<int>(SheetIds::kFixConflictsTemplate))
            return;
        ++shown;
        WCHAR buffer[512] = {};
        GetDlgItemTextW(dialog, SheetIds::kConflictText, buffer, 512);
        text = buffer;
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, SheetIds::kConflictOptions)));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_NE(Open(path), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(text.find(u"no answer key"), std::u16string::npos);
}

} // namespace
