// The music clipboard: measures copied into the clip file and pasted over, or inserted in front of, other measures
// of the same or another document take their entries with their details, the slur over them, the measure's
// expression and chord symbol and the lyric text along, each paste one undo step; a cut of whole measures deletes
// them; repeated paste lays copy after copy; an empty or damaged clip changes nothing.
#include "Scv/Clipboard/MusicClipboard.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "ScoreRegion.h"
#include "Scv/Clipboard/ClipPaste.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/Mensor/File/SubsystemStandIns.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace music_clipboard_test {

constexpr int16_t kStaff = 1;

int16_t Tone(int16_t measure, int beat) {
    return static_cast<int16_t>(16 * measure + beat);
}

// Eight measures of quarters that tell the measures apart; on measures 1 and 2 a slur from the first note to the
// last, an expression and a chord symbol in measure 1 and a verse under the notes of measure 1.
void BuildScore(int16_t measures, int16_t& definition) {
    ScoreBuilder b;
    b.Measures(measures).Staff(kStaff);
    UndoRecordingScope bulk(kUndoRecordingBulk);
    for (int16_t m = 1; m <= measures; ++m) {
        const uint32_t lyric = m == 1 ? EntryFlag::Lyrics : 0;
        b.Layer(kStaff, m, 0,
                {Note(QUARTER, {Tone(m, 0)}, lyric), Note(QUARTER, {Tone(m, 1)}, lyric),
                 Note(QUARTER, {Tone(m, 2)}, lyric), Note(QUARTER, {Tone(m, 3)}, lyric)});
    }
    b.Text(TextTag::Verse, 1, "Hap-py birth-day");
    const TGRAF first = LoadedLayer(kStaff, 1, 0), second = LoadedLayer(kStaff, 2, 0);
    for (int i = 0; i < 4; ++i) {
        int16_t verse[10] = {1, static_cast<int16_t>(i + 1)};
        ASSERT_GE(AppendEntryDetailIncis(DetailTag::VerseLyricAssign, first.GetEntry(i)->entnum, 2, verse), 0);
    }
    SmartShape slur;
    slur.InitForType(SmartShapeType::SlurAuto, 0);
    slur.flags |= SmartShapeFlag::EntryBased;
    slur.startTerm.staff = slur.endTerm.staff = kStaff;
    slur.startTerm.measure = 1;
    slur.endTerm.measure = 2;
    slur.startTerm.entryOrPos = first.GetEntry(0)->entnum;
    slur.endTerm.entryOrPos = second.GetEntry(3)->entnum;
    ASSERT_GT(slur.CreateNew(), 0);
    definition = AddTextExpression(u"mf");
    ASSERT_GT(definition, 0);
    ASSERT_GE(AssignMeasureExpression(1, kStaff, definition, QUARTER), 0);
    ChordAssign chord;
    chord.horzEdu = 2 * QUARTER;
    ASSERT_GE(chord.Insert(kStaff, 1), 0);
    SetMeasureChordFlag(1, true);
}

std::vector<int16_t> Tones(int16_t measure) {
    std::vector<int16_t> tones;
    TGRAF graph;
    if (graph.LoadLayer(kStaff, measure, 0))
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            tones.push_back(graph.entries[i].IsNote() ? graph.entries[i].notes[0].tcd : int16_t{-1});
    return tones;
}

std::vector<int16_t> MeasureTones(std::initializer_list<int16_t> sources) {
    std::vector<int16_t> tones;
    for (int16_t m : sources)
        for (int beat = 0; beat < 4; ++beat)
            tones.push_back(Tone(m, beat));
    return tones;
}

// The shapes as (start measure, end measure), and whether their ends are the first entry of the start measure and
// the last of the end measure.
struct ShapeSpan {
    int16_t first = 0, last = 0;
    bool onTheEntries = false;
    bool operator==(const ShapeSpan&) const = default;
};

// The shapes other than the lyrics' hyphens and word extensions, which the paste places again for the verses.
std::vector<ShapeSpan> Shapes() {
    std::vector<ShapeSpan> spans;
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (!shape.Load(id) || shape.IsLyricType())
            continue;
        const TGRAF from = LoadedLayer(kStaff, shape.startTerm.measure, 0);
        const TGRAF to = LoadedLayer(kStaff, shape.endTerm.measure, 0);
        const bool onEntries = from.GetEntryCount() == 4 && to.GetEntryCount() == 4 &&
                               shape.startTerm.entryOrPos == from.GetEntry(0)->entnum &&
                               shape.endTerm.entryOrPos == to.GetEntry(3)->entnum;
        spans.push_back({shape.startTerm.measure, shape.endTerm.measure, onEntries});
    }
    return spans;
}

// The syllables under the entries of the measure: (lyric number, syllable) of each first assignment.
std::vector<std::pair<int16_t, int16_t>> Syllables(int16_t measure) {
    std::vector<std::pair<int16_t, int16_t>> syllables;
    const TGRAF graph = LoadedLayer(kStaff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        LyricAssign assignment;
        if (LoadLyricAssignment(DetailTag::VerseLyricAssign, graph.GetEntry(i)->entnum, 0, assignment, nullptr))
            syllables.emplace_back(AssignmentLyricNumber(assignment), AssignmentSyllable(assignment));
    }
    return syllables;
}

class MusicClipboardTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The fonts these tests name are theirs, not the system's: pasting them into another document asks nothing.
        fontsOfTheTests.emplace(SubsystemStandIn<ApplicationServices>());
        BuildScore(8, definition);
        ASSERT_TRUE(CreateClipFileNames());
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        DeleteClipFiles();
        fontsOfTheTests.reset();
        ScoreTest::TearDown();
    }
    std::optional<ScopedSubsystem<ApplicationServices>> fontsOfTheTests;

    void CopyMeasures(int16_t first, int16_t last, bool cut = false) {
        CopySelectionToClip(ScoreRegion(1, first, 0, 1, last, kEndOfMeasure), cut, 0, kClipboardSlot);
    }
    SCVREGION PasteAt(int16_t measure, bool paste = true) {
        SCVREGION region = ScoreRegion(1, measure, 0, 1, measure, kEndOfMeasure);
        PasteFromClipSlot(region, paste, true, 0, kClipboardSlot);
        return region;
    }

    // A second score of that many measures on the staff becomes the current document; setup adds to it.
    static void OpenOtherScore(int16_t measures, const std::function<void()>& setup) {
        const int16_t other = CreateDocumentSlot();
        ASSERT_GT(other, 0);
        ASSERT_EQ(GetCurrentDocumentNumber(), other);
        ScoreBuilder b;
        b.Measures(measures).Staff(kStaff);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        setup();
    }

    // The clip copied, then pasted (or inserted) at the region through the user's filter with the clef mode.
    static void PasteWithClefMode(int32_t mode, const SCVREGION& clip, SCVREGION region, bool paste) {
        EditFilter filter;
        filter.SetFull();
        filter.entries.clefMode = mode;
        SetEditFilter(&filter);
        SetUseEditFilter(true);
        CopySelectionToClip(clip, false, 0, kClipboardSlot);
        PasteFromClipSlot(region, paste, true, 0, kClipboardSlot);
        SetUseEditFilter(false);
    }

    int16_t definition = 0;
};

TEST_F(MusicClipboardTest, PastedMeasuresCarryTheirEntriesAndItemsAsOneUndoStep) {
    EXPECT_TRUE(IsClipboardEmpty());
    const std::string before = ScoreBuilder::Dump();
    CopyMeasures(1, 2);
    EXPECT_FALSE(IsClipboardEmpty());
    EXPECT_EQ(ScoreBuilder::Dump(), before) << "a copy changes nothing";
    const SCVREGION pasted = PasteAt(5);
    EXPECT_EQ(pasted.start.meas, 5);
    EXPECT_EQ(pasted.end.meas, 6);
    EXPECT_EQ(MSPEC::CountMeasures(), 8);
    EXPECT_EQ(Tones(5), MeasureTones({1}));
    EXPECT_EQ(Tones(6), MeasureTones({2}));
    EXPECT_EQ(Tones(7), MeasureTones({7}));
    EXPECT_EQ(Shapes(), (std::vector<ShapeSpan>{{1, 2, true}, {5, 6, true}}));
    // The verses of the pasted measures have their word extensions, as the score's.
    int lyricShapes = 0;
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        lyricShapes += shape.Load(id) && shape.IsLyricType() ? 1 : 0;
    }
    EXPECT_GT(lyricShapes, 0);
    ScoreExpressionRecord expression;
    ASSERT_EQ(CountMeasureExpressions(5), 1);
    ASSERT_TRUE(LoadMeasureExpression(5, 0, expression));
    EXPECT_EQ(expression.dynumber, definition);
    EXPECT_EQ(expression.GetPosition(), QUARTER);
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(kStaff, 5);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].horzEdu, 2 * QUARTER);
    EXPECT_EQ(Syllables(5), Syllables(1));
    EXPECT_EQ(Syllables(5).size(), 4u);
    EXPECT_EQ(Syllables(6).size(), 0u);
    const std::string after = ScoreBuilder::Dump();

    ExpectLastStepUndoneAndRedone(before, after);
}

TEST_F(MusicClipboardTest, InsertMakesRoomAndCutOfWholeMeasuresDeletesThem) {
    CopyMeasures(1, 2);
    PasteAt(3, false);
    EXPECT_EQ(MSPEC::CountMeasures(), 10);
    EXPECT_EQ(Tones(3), MeasureTones({1}));
    EXPECT_EQ(Tones(4), MeasureTones({2}));
    EXPECT_EQ(Tones(5), MeasureTones({3}));
    EXPECT_EQ(Tones(10), MeasureTones({8}));
    EXPECT_EQ(Shapes(), (std::vector<ShapeSpan>{{1, 2, true}, {3, 4, true}}));

    // The whole measures of every staff cut: they go, the clip keeps them, pasting them back restores the music.
    CopyMeasures(3, 4, true);
    EXPECT_EQ(MSPEC::CountMeasures(), 8);
    EXPECT_EQ(Tones(3), MeasureTones({3}));
    PasteAt(8);
    EXPECT_EQ(MSPEC::CountMeasures(), 9);
    EXPECT_EQ(Tones(8), MeasureTones({1}));
    EXPECT_EQ(Tones(9), MeasureTones({2}));
}

TEST_F(MusicClipboardTest, AnotherDocumentReceivesTheLyricTextUnderItsOwnNumber) {
    CopyMeasures(1, 1);
    const int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    ASSERT_EQ(GetCurrentDocumentNumber(), second);
    {
        ScoreBuilder b;
        b.Measures(2).Staff(kStaff);
        b.Text(TextTag::Verse, 1, "Some-thing else");
        b.Layer(kStaff, 1, 0, {Note(WHOLE, {Tone(1, 0)})});
    }
    PasteAt(2);
    EXPECT_EQ(Tones(2), MeasureTones({1}));
    const std::vector<std::pair<int16_t, int16_t>> syllables = Syllables(2);
    ASSERT_EQ(syllables.size(), 4u);
    const int16_t verse = syllables[0].first;
    EXPECT_NE(verse, 1) << "verse 1 of this document holds another text";
    ScvString text;
    ASSERT_TRUE(LoadText(TextTag::Verse, static_cast<uint16_t>(verse), text));
    EXPECT_STREQ(text.GetText(), "Hap-py birth-day");
    EXPECT_EQ(syllables[3].second, 4);
    ASSERT_TRUE(LoadText(TextTag::Verse, 1, text));
    EXPECT_STREQ(text.GetText(), "Some-thing else");

    // The expression's definition came along; a second paste finds it and adds none.
    ScoreExpressionRecord expression;
    ASSERT_TRUE(LoadMeasureExpression(2, 0, expression));
    EXPECT_TRUE(OtherInciExists(OtherTag::TextExprDef, static_cast<uint16_t>(expression.dynumber), 0));
    const uint16_t next = NextFreeExprDef(OtherTag::TextExprDef);
    PasteAt(1);
    ScoreExpressionRecord again;
    ASSERT_TRUE(LoadMeasureExpression(1, 0, again));
    EXPECT_EQ(again.dynumber, expression.dynumber);
    EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), next);
    // The lyric brought by the first paste is found again: its syllables join the same verse.
    EXPECT_EQ(Syllables(1), syllables);
    EXPECT_EQ(NewTextNumber(TextTag::Verse), verse + 1);
}

// A lyric longer than a pasted lyric may be is told once and stays behind with its syllables; the notes come along.
// Shared with a lyric of the same text, it needs no storing and comes along.
TEST_F(MusicClipboardTest, ALyricTooLongToPasteIsToldAndLeftOut) {
    const struct {
        size_t length;
        bool pasted;
    } rows[] = {{16382, true}, {16383, false}};
    const int16_t home = GetCurrentDocumentNumber();
    for (const auto& row : rows) {
        SetCurrentDocument(home);
        ASSERT_EQ(GetCurrentDocumentNumber(), home);
        const std::string verse = "la " + std::string(row.length - 3, 'a');
        ASSERT_TRUE(SaveText(TextTag::Verse, 1, verse.data(), static_cast<int>(verse.size())));
        CopyMeasures(1, 1);
        OpenOtherScore(2, [] { ScoreBuilder().Layer(kStaff, 1, 0, {Note(WHOLE, {Tone(1, 0)})}); });
        ui->messages.clear();
        PasteAt(2);
        EXPECT_EQ(Tones(2), MeasureTones({1})) << row.length;
        EXPECT_EQ(Syllables(2).size(), row.pasted ? 4u : 0u) << row.length;
        EXPECT_EQ(TextExists(TextTag::Verse, 1), row.pasted) << row.length;
        EXPECT_EQ(ui->messages.size(), row.pasted ? 0u : 1u) << row.length;
        // Pasted again into the document it came from, the lyric is its own and comes along.
        SetCurrentDocument(home);
        ASSERT_EQ(GetCurrentDocumentNumber(), home);
        ui->messages.clear();
        PasteAt(4);
        EXPECT_EQ(Syllables(4).size(), 4u) << row.length;
        EXPECT_TRUE(ui->messages.empty()) << row.length;
    }
}

// Pasted back into the document it came from, an expression keeps the very definition it had, though an earlier
// definition says the same; pasted twice into another document, its definition is made once.
TEST_F(MusicClipboardTest, PastedDefinitionsFoldBackIntoTheirOwnNumber) {
    const int16_t twin = AddTextExpression(u"mf");
    ASSERT_GT(twin, definition);
    ASSERT_GE(AssignMeasureExpression(2, kStaff, twin, 0), 0);
    CopyMeasures(2, 2);
    const uint16_t next = NextFreeExprDef(OtherTag::TextExprDef);
    PasteAt(4);
    ScoreExpressionRecord pasted;
    ASSERT_TRUE(LoadMeasureExpression(4, 0, pasted));
    EXPECT_EQ(pasted.dynumber, twin);
    EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), next);

    OpenOtherScore(4, [] {});
    PasteAt(1);
    const uint16_t after = NextFreeExprDef(OtherTag::TextExprDef);
    PasteAt(3);
    ScoreExpressionRecord first, second;
    ASSERT_TRUE(LoadMeasureExpression(1, 0, first));
    ASSERT_TRUE(LoadMeasureExpression(3, 0, second));
    EXPECT_EQ(first.dynumber, second.dynumber);
    EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), after);
}

TEST_F(MusicClipboardTest, RepeatedPasteLaysCopyAfterCopyInOneUndoStep) {
    CopyMeasures(1, 2);
    const std::string before = ScoreBuilder::Dump();
    MultiplePasteRecord record;
    record.countA = 3;
    ASSERT_TRUE(PasteMultiple(record, ScoreRegion(1, 3, 0, 1, 3, kEndOfMeasure), 0, nullptr, false));
    EXPECT_EQ(MSPEC::CountMeasures(), 8);
    for (int16_t m : {3, 5, 7})
        EXPECT_EQ(Tones(m), MeasureTones({1})) << "measure " << m;
    EXPECT_EQ(Tones(8), MeasureTones({2}));
    EXPECT_EQ(Shapes().size(), 4u);

    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // To the end of the piece: copies from measure 5 on, the last one cut by nothing (the piece grows to hold it).
    record.choiceA = 1;
    ASSERT_TRUE(PasteMultiple(record, ScoreRegion(1, 5, 0, 1, 5, kEndOfMeasure), 0, nullptr, false));
    EXPECT_EQ(MSPEC::CountMeasures(), 8);
    EXPECT_EQ(Tones(5), MeasureTones({1}));
    EXPECT_EQ(Tones(7), MeasureTones({1}));
}

TEST_F(MusicClipboardTest, AnEmptyOrDamagedClipChangesNothing) {
    const std::string before = ScoreBuilder::Dump();
    PasteAt(3);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EXPECT_TRUE(ui->messages.empty()) << "an empty clipboard pastes nothing and says nothing";

    ScratchFolder folder;
    LIBFILE whole(folder.WideFile("whole.clip").c_str());
    ASSERT_EQ(CopyRegionToClipFile(ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure), CutMode::Copy, whole), 0);
    const std::string bytes = folder.Read("whole.clip");
    ASSERT_GT(bytes.size(), 200u);
    // A file whose header claims more than it holds has nothing to paste and says nothing; a clip whose chunk runs
    // past the end of the file is reported as damaged.
    struct Row {
        std::string bytes;
        size_t messages;
    };
    // A clip that ends with its header holds nothing: it says nothing either.
    int32_t headerEnd = 0;
    {
        LIBFILE header(folder.WideFile("whole.clip").c_str());
        ASSERT_EQ(OpenPacketFile(header, FileKind::Clip), 0);
        ASSERT_EQ(header.file.Tell(headerEnd), 0);
        header.file.Close();
    }
    ASSERT_GT(headerEnd, 0);
    for (const Row& row : {Row{std::string(300, 'x'), 0}, Row{bytes.substr(0, bytes.size() - 30), 1},
                           Row{bytes.substr(0, static_cast<size_t>(headerEnd)), 0}}) {
        folder.Write("damaged.clip", row.bytes);
        LIBFILE file(folder.WideFile("damaged.clip").c_str());
        SCVREGION region = ScoreRegion(1, 3, 0, 1, 3, kEndOfMeasure);
        ui->messages.clear();
        EXPECT_NE(PasteClipFile(region, true, true, nullptr, file), 0);
        EXPECT_EQ(ui->messages.size(), row.messages);
        EXPECT_EQ(ScoreBuilder::Dump(), before);
    }
}

// The first notes of a shape's end entries as (measure, note) pairs; -1 for an end on no entry of that measure.
std::vector<std::pair<int16_t, int16_t>> ShapeEndNotes() {
    std::vector<std::pair<int16_t, int16_t>> ends;
    const auto note = [](const SmartShapeTerm& term) {
        const TGRAF graph = LoadedLayer(kStaff, term.measure, 0);
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            if (graph.entries[i].entnum == term.entryOrPos)
                return graph.entries[i].notes[0].tcd;
        return int16_t{-1};
    };
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (shape.Load(id) && !shape.IsLyricType() && shape.startTerm.measure >= 3) {
            ends.emplace_back(shape.startTerm.measure, note(shape.startTerm));
            ends.emplace_back(shape.endTerm.measure, note(shape.endTerm));
        }
    }
    return ends;
}

TEST_F(MusicClipboardTest, APartOfMeasuresIsPastedAsASpanOfTime) {
    // From the first beat of measure 1 to just before the end of measure 2: the slur, the expression, the chord
    // and the syllables inside; pasted a beat into measure 5, everything lands a beat later.
    CopySelectionToClip(ScoreRegion(1, 1, 0, 1, 2, 4 * QUARTER - 1), false, 0, kClipboardSlot);
    const std::string before = ScoreBuilder::Dump();
    SCVREGION region = ScoreRegion(1, 5, QUARTER, 1, 5, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(region.start.meas, 5);
    EXPECT_EQ(int32_t{region.start.duraPos}, QUARTER);
    EXPECT_EQ(region.end.meas, 7);
    EXPECT_EQ(int32_t{region.end.duraPos}, QUARTER - 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 8);
    EXPECT_EQ(Tones(5), (std::vector<int16_t>{Tone(5, 0), Tone(1, 0), Tone(1, 1), Tone(1, 2)}));
    EXPECT_EQ(Tones(6), (std::vector<int16_t>{Tone(1, 3), Tone(2, 0), Tone(2, 1), Tone(2, 2)}));
    EXPECT_EQ(Tones(7), (std::vector<int16_t>{Tone(2, 3), Tone(7, 1), Tone(7, 2), Tone(7, 3)}));
    EXPECT_EQ(ShapeEndNotes(), (std::vector<std::pair<int16_t, int16_t>>{{5, Tone(1, 0)}, {7, Tone(2, 3)}}));
    ScoreExpressionRecord expression;
    ASSERT_EQ(CountMeasureExpressions(5), 1);
    ASSERT_TRUE(LoadMeasureExpression(5, 0, expression));
    EXPECT_EQ(expression.GetPosition(), 2 * QUARTER);
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(kStaff, 5);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].horzEdu, 3 * QUARTER);
    EXPECT_EQ(Syllables(5).size(), 3u);
    EXPECT_EQ(Syllables(6).size(), 1u);
    const std::string after = ScoreBuilder::Dump();

    ExpectLastStepUndoneAndRedone(before, after);
}

TEST_F(MusicClipboardTest, APartialCutClearsOnlyItsBeatsAndAPartialInsertPushesTheMusicOn) {
    // The middle beats of measure 2: cut to rests, the items outside them stay.
    CopySelectionToClip(ScoreRegion(1, 2, QUARTER, 1, 2, 3 * QUARTER - 1), true, 0, kClipboardSlot);
    EXPECT_EQ(Tones(2), (std::vector<int16_t>{Tone(2, 0), -1, -1, Tone(2, 3)}));
    EXPECT_EQ(Shapes().size(), 1u) << "the slur over measures 1 and 2 keeps its ends";

    // Inserted at the start of measure 3: two beats of music come in, everything after moves on by them and the
    // piece grows by a measure.
    SCVREGION region = ScoreRegion(1, 3, 0, 1, 3, kEndOfMeasure);
    PasteFromClipSlot(region, false, true, 0, kClipboardSlot);
    EXPECT_EQ(region.end.meas, 3);
    EXPECT_EQ(int32_t{region.end.duraPos}, 2 * QUARTER - 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 9);
    EXPECT_EQ(Tones(3), (std::vector<int16_t>{Tone(2, 1), Tone(2, 2), Tone(3, 0), Tone(3, 1)}));
    EXPECT_EQ(Tones(4), (std::vector<int16_t>{Tone(3, 2), Tone(3, 3), Tone(4, 0), Tone(4, 1)}));
    EXPECT_EQ(Tones(8), (std::vector<int16_t>{Tone(7, 2), Tone(7, 3), Tone(8, 0), Tone(8, 1)}));
    EXPECT_EQ(Tones(9)[0], Tone(8, 2));
}

TEST_F(MusicClipboardTest, APartialInsertMovesWhatFollowsByTheInsertedTime) {
    SmartShape hairpin;
    hairpin.InitForType(SmartShapeType::Crescendo, 0);
    hairpin.startTerm.staff = hairpin.endTerm.staff = kStaff;
    hairpin.startTerm.measure = hairpin.endTerm.measure = 1;
    hairpin.endTerm.entryOrPos = 3 * QUARTER;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_GT(hairpin.CreateNew(), 0);
        MeasTextAssignRecord text;
        text.block = 1;
        text.position = 3 * QUARTER;
        ASSERT_GE(AppendDetailInci(DetailTag::MeasureTextAssign, kStaff, 1, &text), 0);
        for (const auto& [measure, position] : {std::pair{1, 0}, {1, 3 * QUARTER}, {2, 0}}) {
            MidiExprs datum;
            datum.position = position;
            datum.data1 = static_cast<int16_t>(10 * measure + position / QUARTER);
            ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, kStaff, static_cast<uint16_t>(measure), &datum), 0);
        }
    }
    CopySelectionToClip(ScoreRegion(1, 2, QUARTER, 1, 2, 3 * QUARTER - 1), false, 0, kClipboardSlot);
    // Two beats inserted on the second beat of measure 1: the "mf" there and the chord after it move two beats
    // on, the chord into measure 2; the hairpin's end moves, its start before the insertion stays.
    SCVREGION region = ScoreRegion(1, 1, QUARTER, 1, 1, kEndOfMeasure);
    PasteFromClipSlot(region, false, true, 0, kClipboardSlot);
    EXPECT_EQ(Tones(1), (std::vector<int16_t>{Tone(1, 0), Tone(2, 1), Tone(2, 2), Tone(1, 1)}));
    ScoreExpressionRecord expression;
    ASSERT_EQ(CountMeasureExpressions(1), 1);
    ASSERT_TRUE(LoadMeasureExpression(1, 0, expression));
    EXPECT_EQ(expression.GetPosition(), 3 * QUARTER);
    EXPECT_TRUE(LoadStaffMeasureChords(kStaff, 1).empty());
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(kStaff, 2);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].horzEdu, 0);
    std::vector<std::tuple<int16_t, int32_t, int16_t, int32_t>> hairpins;
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (shape.Load(id) && !shape.IsEntryShape()) {
            hairpins.emplace_back(shape.startTerm.measure, int32_t{shape.startTerm.entryOrPos}, shape.endTerm.measure,
                                  int32_t{shape.endTerm.entryOrPos});
            EXPECT_GE(FindMeasMark(id, 1), 0);
            EXPECT_GE(FindMeasMark(id, 2), 0) << "the hairpin now reaches into measure 2";
        }
    }
    EXPECT_EQ(hairpins, (std::vector<std::tuple<int16_t, int32_t, int16_t, int32_t>>{{1, 0, 2, QUARTER}}));

    // The text on the fourth beat moves into measure 2; the MIDI data after the insertion point move on and stay
    // in the order of their positions.
    EXPECT_EQ(CountDetailIncis(DetailTag::MeasureTextAssign, kStaff, 1), 0);
    MeasTextAssignRecord text;
    ASSERT_TRUE(LoadDetailInci(DetailTag::MeasureTextAssign, kStaff, 2, 0, &text));
    EXPECT_EQ(text.position, QUARTER);
    EXPECT_NE(MSPEC(2).meflag & MeasureFlag::HasTexts, 0);
    std::vector<std::tuple<int16_t, int32_t, int16_t>> data;
    for (uint16_t m = 1; m <= 2; ++m)
        for (int16_t i = 0; i < CountDetailIncis(DetailTag::MidiExpression, kStaff, m); ++i) {
            MidiExprs datum;
            ASSERT_TRUE(LoadDetailInci(DetailTag::MidiExpression, kStaff, m, i, &datum));
            data.emplace_back(static_cast<int16_t>(m), int32_t{datum.position}, datum.data1);
        }
    EXPECT_EQ(data,
              (std::vector<std::tuple<int16_t, int32_t, int16_t>>{{1, 0, 10}, {2, QUARTER, 13}, {2, 2 * QUARTER, 20}}));
}

// Graphics and ossias stand at an offset from the measure's barline: the offset is read as a beat, the beat moves on
// and becomes an offset in the measure it lands in.
TEST_F(MusicClipboardTest, APartialInsertMovesTheGraphicsAndOssiasAfterItByTheirBeats) {
    const auto offsetOf = [](int16_t measure, int32_t position) {
        return static_cast<int16_t>(MeasureMDURToX(kStaff, measure, position, 0, MapFlag::AllowNegative, 0));
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (const int32_t beat : {0, 3}) {
            GraphicRecord graphic;
            graphic.left = offsetOf(1, beat * QUARTER);
            graphic.bottom = static_cast<int16_t>(100 + beat);
            ASSERT_GE(SaveGraphicRecord(DetailTag::MeasureGraphic, kStaff, 1, kAppendGraphic, graphic), 0);
        }
        MeasOssiaAssign ossia;
        ossia.arbnum = 1;
        ossia.leftadd = offsetOf(1, 3 * QUARTER);
        ASSERT_GE(SaveMeasOssiaAssign(ossia, kStaff, 1, kAppendOssiaAssign, false), 0);
        MSPEC spec(1);
        spec.meflag |= MeasureFlag::HasOssias;
        ASSERT_TRUE(spec.Save());
    }
    CopySelectionToClip(ScoreRegion(1, 2, QUARTER, 1, 2, 3 * QUARTER - 1), false, 0, kClipboardSlot);
    // Two beats inserted on the second beat of measure 1: the items on beat 4 go to beat 2 of measure 2; the graphic
    // on the first beat stays.
    SCVREGION region = ScoreRegion(1, 1, QUARTER, 1, 1, kEndOfMeasure);
    PasteFromClipSlot(region, false, true, 0, kClipboardSlot);
    ASSERT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, kStaff, 1), 1);
    GraphicRecord kept, moved;
    ASSERT_TRUE(LoadGraphicRecord(DetailTag::MeasureGraphic, kStaff, 1, 0, kept));
    EXPECT_EQ(kept.bottom, 100);
    EXPECT_EQ(kept.left, offsetOf(1, 0));
    ASSERT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, kStaff, 2), 1);
    ASSERT_TRUE(LoadGraphicRecord(DetailTag::MeasureGraphic, kStaff, 2, 0, moved));
    EXPECT_EQ(moved.bottom, 103);
    EXPECT_EQ(moved.left, offsetOf(2, QUARTER));
    MeasOssiaAssign ossia;
    EXPECT_FALSE(LoadMeasOssiaAssign(ossia, kStaff, 1, 0));
    ASSERT_TRUE(LoadMeasOssiaAssign(ossia, kStaff, 2, 0));
    EXPECT_EQ(ossia.arbnum, 1);
    EXPECT_EQ(ossia.leftadd, offsetOf(2, QUARTER));
    EXPECT_EQ(MSPEC(1).meflag & MeasureFlag::HasOssias, 0) << "no ossia is left in measure 1";
    EXPECT_NE(MSPEC(2).meflag & MeasureFlag::HasOssias, 0);
    // One undo takes the paste back with the moves.
    UndoStep();
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, kStaff, 1), 2);
    EXPECT_TRUE(LoadMeasOssiaAssign(ossia, kStaff, 1, 0));
}

TEST_F(MusicClipboardTest, TheUsersFilterChoosesWhatThePasteTakes) {
    // Lyrics only, without the entries: measure 5 keeps its notes and gains the syllables; the slur, the
    // expression and the chord stay behind.
    EditFilter filter;
    filter.detailKinds[kKindLyrics] = 1;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    CopyMeasures(1, 1);
    PasteAt(5);
    SetUseEditFilter(false);
    EXPECT_EQ(Tones(5), MeasureTones({5}));
    EXPECT_EQ(Syllables(5), Syllables(1));
    EXPECT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(CountMeasureExpressions(5), 0);
    EXPECT_TRUE(LoadStaffMeasureChords(kStaff, 5).empty());

    // With the entries but without lyrics: the notes come, their syllables do not.
    filter.entries.entriesOn = 1;
    filter.detailKinds[kKindLyrics] = 0;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    PasteAt(6);
    SetUseEditFilter(false);
    EXPECT_EQ(Tones(6), MeasureTones({1}));
    EXPECT_TRUE(Syllables(6).empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoadedLayer(kStaff, 6, 0).GetEntry(i)->ef & EntryFlag::Lyrics, 0u) << "entry " << i;
}

// A note's notehead alteration over the destination note's: the part flag goes with the notes, the rest with the
// filter's note details; an empty merge removes the destination's record.
TEST_F(MusicClipboardTest, AnAlterationInAFontOfItsOwnFindsItsFontByNameInAnotherDocument) {
    constexpr int16_t kFont = 20;
    const auto firstNote = [](int16_t measure) {
        const TGRAF graph = LoadedLayer(kStaff, measure, 0);
        return std::make_pair(graph.GetEntry(0)->entnum, static_cast<int16_t>(graph.GetEntry(0)->notes[0].GetNoteID()));
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_TRUE(CreateFontName(kFont, "Clip Marks"));
        const auto [entry, note] = firstNote(1);
        ACCIALTER accidental(note);
        accidental.flag = kAlterOwnFont;
        accidental.SetFontAtWord5(MENSORFONT{kFont, 18, 0});
        accidental.SetFontChar(0xE260);
        SaveAccidentalAlteration(accidental, entry);
        NOTEALTER notehead(note);
        notehead.flag = kAlterOwnFont;
        notehead.SetFontAtWord5(MENSORFONT{kFont, 20, 0});
        notehead.SetFontChar(0xE0A9);
        ASSERT_GE(SaveNoteAlter(notehead, entry, false), 0);
        ENTRYREC stored;
        ASSERT_TRUE(LoadEntry(entry, stored));
        stored.flags |= EntryFlag::NoteDetails;
        SaveEntry(stored);
    }
    CopyMeasures(1, 1);
    // In the other document font 20 is another face: the alterations take the font of their name.
    OpenOtherScore(3, [] { ASSERT_TRUE(CreateFontName(kFont, "Other Face")); });
    PasteAt(2);
    const int16_t clipMarks = FindFontNumber("Clip Marks", 1);
    ASSERT_GT(clipMarks, 0);
    ASSERT_NE(clipMarks, kFont);
    const auto [entry, note] = firstNote(2);
    ACCIALTER accidental;
    ASSERT_GE(FindAcciAlter(accidental, entry, note), 0);
    EXPECT_EQ(accidental.fontID, clipMarks);
    EXPECT_EQ(accidental.fontSize, 18);
    EXPECT_EQ(accidental.GetFontChar(), 0xE260u);
    NOTEALTER notehead;
    ASSERT_GE(FindNoteAlteration(notehead, entry, note), 0);
    EXPECT_EQ(notehead.fontID, clipMarks);
    EXPECT_EQ(notehead.fontSize, 20);
    EXPECT_EQ(notehead.GetFontChar(), 0xE0A9u);
}

TEST_F(MusicClipboardTest, AnEntryWhoseDotOffsetStaysBehindNoLongerSaysItHasOne) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        TGRAF graph = LoadedLayer(kStaff, 1, 0);
        graph.entries[0].ef |= EntryFlag::DotsOrTies;
        graph.SaveFrame(kStaff, 1, 0, nullptr, TGRAF::kCheckTies, false, false, 1);
        const int16_t offset[kDetailInciWords] = {0, 24};
        ASSERT_GE(AppendEntryDetailInci(DetailTag::DotOffset, LoadedLayer(kStaff, 1, 0).GetEntry(0)->entnum, offset),
                  0);
    }
    CopyMeasures(1, 1);
    // (flag set, dot offsets) of the first entry of the measure.
    const auto dotsOf = [](int16_t measure) {
        const TENTRY* first = LoadedLayer(kStaff, measure, 0).GetEntry(0);
        return std::make_pair((first->ef & EntryFlag::DotsOrTies) != 0,
                              CountEntryDetailIncis(DetailTag::DotOffset, first->entnum));
    };
    // The notes without any of their details: the entry no longer claims the offset.
    EditFilter filter;
    filter.entries.entriesOn = 1;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    PasteAt(5);
    SetUseEditFilter(false);
    EXPECT_EQ(dotsOf(5), std::make_pair(false, 0));
    // Everything: the offset comes with its entry.
    PasteAt(6);
    EXPECT_EQ(dotsOf(6), std::make_pair(true, 1));
}

TEST_F(MusicClipboardTest, NoteAlterationsMergeByWhatThePasteTakes) {
    auto firstNote = [](int16_t measure) {
        const TGRAF graph = LoadedLayer(kStaff, measure, 0);
        return std::make_pair(graph.GetEntry(0)->entnum, static_cast<int16_t>(graph.GetEntry(0)->notes[0].GetNoteID()));
    };
    auto alter = [&](int16_t measure, int16_t percent, bool partFlag) {
        const auto [entry, note] = firstNote(measure);
        NOTEALTER record(note);
        record.resizePercent = percent;
        record.flag = partFlag ? kNoteAlterPartFlag : 0;
        ASSERT_GE(SaveNoteAlter(record, entry, false), 0);
        ENTRYREC stored;
        ASSERT_TRUE(LoadEntry(entry, stored));
        stored.flags |= EntryFlag::NoteDetails;
        SaveEntry(stored);
    };
    // (resize percent, part flag) of the first note of measure 5 after the paste; {0, false}: no record.
    auto after = [&]() -> std::pair<int16_t, bool> {
        const auto [entry, note] = firstNote(5);
        NOTEALTER record;
        if (FindNoteAlteration(record, entry, note) < 0)
            return {0, false};
        return {record.resizePercent, (record.flag & kNoteAlterPartFlag) != 0};
    };
    const struct {
        bool entries, selected;
        int16_t destinationPercent; // 0: the destination note has no record
        std::pair<int16_t, bool> expected;
    } cases[] = {
        {true, true, 0, {150, true}},      // both travel: the clip's record
        {true, false, 0, {100, true}},     // the notes bring their flag onto an otherwise plain record
        {true, false, 120, {100, true}},   // new notes: nothing of the destination's stays
        {false, true, 120, {150, false}},  // the clip's alteration, the destination's own flag (none)
        {false, false, 120, {120, false}}, // neither: the destination keeps its own
    };
    alter(1, 150, true);
    CopyMeasures(1, 1);
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.entries) + std::to_string(c.selected) + " over " + std::to_string(c.destinationPercent);
        {
            const auto [entry, note] = firstNote(5);
            DeleteNoteAlteration(entry, note);
        }
        if (c.destinationPercent != 0)
            alter(5, c.destinationPercent, false);
        EditFilter filter;
        filter.entries.entriesOn = c.entries ? 1 : 0;
        filter.detailKinds[kKindNoteDetails] = c.selected ? 1 : 0;
        filter.BuildKindLists();
        SetEditFilter(&filter);
        SetUseEditFilter(true);
        PasteAt(5);
        SetUseEditFilter(false);
        EXPECT_EQ(after(), c.expected) << what;
    }
    // A merge that leaves nothing but the default removes the destination's record: the clip's plain note over an
    // altered one, the alterations selected without the notes.
    alter(1, 100, false);
    CopyMeasures(1, 1);
    alter(5, 130, false);
    EditFilter filter;
    filter.detailKinds[kKindNoteDetails] = 1;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    PasteAt(5);
    SetUseEditFilter(false);
    EXPECT_EQ(after(), (std::pair<int16_t, bool>{0, false}));
}

// The paste log finds a pasted entry only while a paste holds it open; the outermost paste empties it.
TEST(SmartShapePasteLogTest, FindsEntriesOnlyWhileOpen) {
    SmartShapePasteLog log;
    log.LogPastedEntry(7, 70, 1, 1);
    EXPECT_EQ(log.FindEntryInPasteLog(7), -1) << "closed: nothing is logged";
    log.Begin();
    log.LogPastedEntry(7, 70, 1, 1);
    log.LogPastedEntry(7, 71, 1, 2);
    log.LogPastedEntry(8, 80, 2, 1);
    log.Begin();
    SSPASTELOGELEM found;
    EXPECT_EQ(log.FindEntryInPasteLog(8, &found), 1) << "a nested paste keeps what the outer one logged";
    EXPECT_EQ(found.entry, 80);
    EXPECT_EQ(found.staff, 2);
    log.End();
    EXPECT_EQ(log.FindEntryInPasteLog(7, &found), 0);
    EXPECT_EQ(found.entry, 70) << "each clip entry once, the first entry made";
    log.End();
    EXPECT_EQ(log.FindEntryInPasteLog(7), -1);
    log.End();
    log.Begin();
    EXPECT_EQ(log.FindEntryInPasteLog(8), -1) << "the outermost paste starts empty";
    log.End();
}

TEST(FirstClefClipTest, FindsTheStaffsFirstEntryAndReadsZerosOutsideTheList) {
    std::vector<FIRSTCLEFCLIP> clefs(3);
    for (auto [index, staff, clef] : {std::tuple{0, 4, 1}, std::tuple{1, 2, 3}, std::tuple{2, 4, 7}}) {
        clefs[index].words[FIRSTCLEFCLIP::Staff] = static_cast<int16_t>(staff);
        clefs[index].words[FIRSTCLEFCLIP::Clef] = static_cast<int16_t>(clef);
        clefs[index].words[FIRSTCLEFCLIP::Percent] = 100;
    }
    for (auto [staff, index] : {std::pair{4, 0}, std::pair{2, 1}, std::pair{9, -1}})
        EXPECT_EQ(FindFirstClefClip(clefs, static_cast<int16_t>(staff)), index) << "staff " << staff;
    EXPECT_EQ(FirstClefAt(clefs, 1).words[FIRSTCLEFCLIP::Clef], 3);
    for (int outside : {-1, 3}) {
        const FIRSTCLEFCLIP none = FirstClefAt(clefs, outside);
        EXPECT_TRUE(std::all_of(none.words.begin(), none.words.end(), [](int16_t word) { return word == 0; }))
            << "index " << outside;
    }
}

// The clefs a paste sets, as (measure, position, clef): the clef tools' setter stands aside while it records them.
struct SetClef {
    int16_t measure = 0;
    int32_t position = 0;
    int16_t clef = 0;
    bool operator==(const SetClef&) const = default;
};
std::vector<SetClef> setClefs;
void RecordClef(const SCVREGION& region, int16_t clef, int, int16_t, bool) {
    setClefs.push_back({region.start.meas, region.start.duraPos, clef});
}

TEST_F(MusicClipboardTest, APartialPasteTakesTheClipsClefsAsTheClefModeSays) {
    // Measure 3 is a bass clef measure. Clip A runs from the third beat of measure 2 (treble, as before it) into
    // measure 3; clip B is the first half of measure 3, which begins with its clef change.
    constexpr int16_t kBass = 3;
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kStaff, 3));
    holder.data.clef = kBass;
    ASSERT_TRUE(holder.Save(kStaff, 3));
    const SCVREGION clipA = ScoreRegion(1, 2, 2 * QUARTER, 1, 3, 2 * QUARTER - 1);
    const SCVREGION clipB = ScoreRegion(1, 3, 0, 1, 3, 2 * QUARTER - 1);
    struct Case {
        int32_t mode;
        const SCVREGION& clip;
        std::vector<SetClef> expected;
    };
    const Case cases[] = {
        {PasteClefMode::Keep, clipA, {}},
        {PasteClefMode::Keep, clipB, {}},
        // Pasted on the third beat of measure 5. A's bass clef lands on the first beat of measure 6; its first clef is
        // the one in effect there.
        {PasteClefMode::ChangedStart, clipA, {{6, 0, kBass}}},
        {PasteClefMode::Clip, clipA, {{6, 0, kBass}}},
        {PasteClefMode::ChangedStart, clipB, {{5, 2 * QUARTER, kBass}}},
        {PasteClefMode::Clip, clipB, {{5, 2 * QUARTER, kBass}}},
    };
    const PasteClefSetter before = SetPasteClefSetter(RecordClef);
    for (const Case& c : cases) {
        EditFilter filter;
        filter.SetFull();
        filter.entries.clefMode = c.mode;
        SetEditFilter(&filter);
        SetUseEditFilter(true);
        CopySelectionToClip(c.clip, false, 0, kClipboardSlot);
        setClefs.clear();
        SCVREGION region = ScoreRegion(1, 5, 2 * QUARTER, 1, 5, kEndOfMeasure);
        PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
        SetUseEditFilter(false);
        EXPECT_EQ(setClefs, c.expected) << "mode " << c.mode << ", clip from measure " << c.clip.start.meas;
        UndoStep();
    }
    SetPasteClefSetter(before);
}

// The shapes a paste hands to the smart-shape tool, as (number, centre number, staff, measure).
std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t>> handedShapes;
void RecordPastedShape(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure) {
    handedShapes.emplace_back(shapeId, centerNum, staff, measure);
}

// A crescendo on the staff, attached to the measures, from (first, from) to (last, to).
SmartShape Crescendo(int16_t first, int32_t from, int16_t last, int32_t to) {
    SmartShape hairpin;
    hairpin.InitForType(SmartShapeType::Crescendo, 0);
    hairpin.startTerm.staff = hairpin.endTerm.staff = kStaff;
    hairpin.startTerm.measure = first;
    hairpin.endTerm.measure = last;
    hairpin.startTerm.entryOrPos = from;
    hairpin.endTerm.entryOrPos = to;
    return hairpin;
}

TEST_F(MusicClipboardTest, APastedMeasureAttachedShapeIsHandedToTheSmartShapeTool) {
    // A crescendo from measure 1 into measure 2 beside the slur of the score, which hangs on entries.
    SmartShape hairpin = Crescendo(1, QUARTER, 2, 0);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_GT(hairpin.CreateNew(), 0);
    }
    CopyMeasures(1, 2);
    handedShapes.clear();
    const PastedShapeHandler before = SetPastedShapeHandler(RecordPastedShape);
    PasteAt(5);
    SetPastedShapeHandler(before);
    ASSERT_EQ(handedShapes.size(), 1u) << "only the crescendo";
    const auto [id, centre, staff, measure] = handedShapes.front();
    SmartShape pasted;
    ASSERT_TRUE(pasted.Load(id));
    EXPECT_EQ(+pasted.shapeType, SmartShapeType::Crescendo);
    EXPECT_EQ(pasted.startTerm.measure, 5);
    EXPECT_EQ(int32_t{pasted.startTerm.entryOrPos}, QUARTER);
    EXPECT_EQ(centre, 0);
    EXPECT_EQ(staff, kStaff);
    EXPECT_EQ(measure, 5);
}

// A hairpin over three measures whose middle segment the user adjusted keeps that adjustment where it is pasted, in
// the same document or another.
TEST_F(MusicClipboardTest, AShapesAdjustedMiddleSegmentComesWithIt) {
    SmartShape hairpin = Crescendo(1, 0, 3, QUARTER);
    int16_t id = 0;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        id = hairpin.CreateNew();
        ASSERT_GT(id, 0);
        SmartShapeMeasMark mark;
        ASSERT_GE(SmartShapeMeasMark::Find(id, 2, mark), 0);
        ASSERT_NE(mark.centerNum, 0);
        CenterShape center;
        ASSERT_TRUE(center.Load(id, mark.centerNum));
        center.leftAdj.dx = 12;
        center.ctlAdj.y1 = -30;
        ASSERT_TRUE(center.Save(id, mark.centerNum));
    }
    // The centre of the middle measure of the crescendo that starts in the measure, as "dx y1".
    const auto middle = [](int16_t first) {
        for (int16_t shape = 0; SmartShape::GetNextId(shape);) {
            SmartShape pasted;
            if (!pasted.Load(shape) || pasted.shapeType != SmartShapeType::Crescendo ||
                pasted.startTerm.measure != first)
                continue;
            SmartShapeMeasMark mark;
            CenterShape center;
            if (SmartShapeMeasMark::Find(shape, static_cast<int16_t>(first + 1), mark) < 0 || mark.centerNum == 0 ||
                !center.Load(shape, mark.centerNum))
                return std::string("no centre");
            return std::to_string(center.leftAdj.dx) + " " + std::to_string(center.ctlAdj.y1);
        }
        return std::string("no crescendo");
    };
    CopyMeasures(1, 3);
    PasteAt(5);
    EXPECT_EQ(middle(5), "12 -30");
    EXPECT_EQ(middle(1), "12 -30") << "the original keeps its own";
    OpenOtherScore(6, [] {});
    PasteAt(2);
    EXPECT_EQ(middle(2), "12 -30");
}

// Treble music pasted onto the second half of a bass measure: the measure still begins in the bass clef, whatever
// the clef mode (the rebar's empty layers once handed it the clef of the measure before).
TEST_F(MusicClipboardTest, APartialPasteKeepsTheClefTheDestinationBeginsWith) {
    constexpr int16_t kBass = 3;
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kStaff, 5));
    holder.data.clef = kBass;
    ASSERT_TRUE(holder.Save(kStaff, 5));
    for (int32_t mode : {PasteClefMode::Keep, PasteClefMode::ChangedStart, PasteClefMode::Clip}) {
        PasteWithClefMode(mode, ScoreRegion(1, 2, 0, 1, 2, 2 * QUARTER - 1),
                          ScoreRegion(1, 5, 2 * QUARTER, 1, 5, kEndOfMeasure), true);
        EXPECT_EQ(GetClefAtPoint(kStaff, 5), kBass) << "mode " << mode;
        EXPECT_EQ(Tones(5).size(), 4u) << "mode " << mode;
        UndoStep();
    }
}

TEST_F(MusicClipboardTest, PastedWholeMeasuresBringTheirKeyAndTimeSignature) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC spec(2);
        spec.key = 2;
        spec.beats = 2;
        spec.divBeat = HALF;
        ASSERT_TRUE(spec.Save());
    }
    CopyMeasures(1, 2);
    PasteAt(5);
    const MSPEC pasted(6);
    EXPECT_EQ(pasted.key, 2);
    EXPECT_EQ(pasted.beats, 2);
    EXPECT_EQ(pasted.divBeat, HALF);
    EXPECT_EQ(MSPEC(5).beats, 4) << "measure 1's own signature";
    TGRAF beats;
    ASSERT_TRUE(beats.LoadLayer(kBeatStaff, 6, 0));
    EXPECT_EQ(beats.GetEntryCount(), 2) << "the beat staff follows the new signature";
}

// The tempo changes of a measure as (position, tempo).
std::vector<std::pair<int32_t, int32_t>> Tempos(int16_t measure) {
    std::vector<std::pair<int32_t, int32_t>> tempos;
    const auto cmper = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < CountOtherIncis(OtherTag::TempoChange, cmper); ++i) {
        TempoChangeRecord change;
        if (LoadOtherInci(OtherTag::TempoChange, cmper, i, &change))
            tempos.emplace_back(change.position, change.tempo);
    }
    return tempos;
}

TEST_F(MusicClipboardTest, WholeMeasuresTakeTheirRepeatsAndTempoChangesToAnotherDocument) {
    constexpr int kMeasureTarget = 1;
    constexpr int16_t kUnknownStaffList = 7;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC first(1);
        first.meflag |= MeasureFlag::ForwardRepeat;
        ASSERT_TRUE(first.Save());
        TempoChangeRecord change;
        change.position = QUARTER;
        change.tempo = 1500;
        ASSERT_GE(AppendOtherInci(OtherTag::TempoChange, 1, &change), 0);
        RepeatEndingStart ending;
        ending.line() = 48;
        ASSERT_TRUE(ending.Save(2));
        ASSERT_TRUE(RepeatEndingStart::SaveEndingText(2, ScvUString(u"1.")));
        ASSERT_TRUE(RepeatEndingStart::SavePassNumbers(2, {1}));
        RepeatBack back;
        back.SetMode(kMeasureTarget);
        back.target() = 1;
        back.SetStaffList(kUnknownStaffList);
        back.line1() = 36;
        ASSERT_TRUE(back.Save(2));
        MSPEC second(2);
        second.meflag |= MeasureRepeatFlag::Ending;
        second.SetBackwardRepeat(true);
        ASSERT_TRUE(second.Save());
    }
    CopyMeasures(1, 2);
    const int16_t other = CreateDocumentSlot();
    ASSERT_GT(other, 0);
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    {
        ScoreBuilder b;
        b.Measures(6).Staff(kStaff);
        for (int16_t m = 1; m <= 6; ++m)
            b.Layer(kStaff, m, 0, {Note(WHOLE, {Tone(m, 0)})});
    }
    const std::string before = ScoreBuilder::Dump();
    PasteAt(3);
    EXPECT_NE(MSPEC(3).meflag & MeasureFlag::ForwardRepeat, 0);
    EXPECT_EQ(Tempos(3), (std::vector<std::pair<int32_t, int32_t>>{{QUARTER, 1500}}));
    const MSPEC closing(4);
    EXPECT_NE(closing.meflag & MeasureRepeatFlag::Ending, 0);
    EXPECT_NE(closing.meflag & MeasureFlag::BackwardRepeat, 0);
    RepeatEndingStart ending;
    ASSERT_TRUE(ending.Load(4));
    EXPECT_EQ(ending.line(), 48);
    ScvUString text;
    ASSERT_TRUE(RepeatEndingStart::LoadEndingText(4, text));
    EXPECT_TRUE(text == ScvUString(u"1."));
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(4), std::vector<int16_t>{1});
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    EXPECT_EQ(back.target(), 3) << "the jump goes to the copy of the measure it named";
    EXPECT_EQ(back.GetStaffList(), 0) << "this document has no such show-staff list";
    EXPECT_EQ(back.line1(), 36);
    EXPECT_TRUE(Tempos(1).empty());
    EXPECT_FALSE(RepeatBack::Exists(2));
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // A filter that leaves repeats and tempo out pastes the music alone.
    EditFilter filter;
    filter.entries.entriesOn = 1;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    PasteAt(3);
    SetUseEditFilter(false);
    EXPECT_EQ(Tones(3), MeasureTones({1}));
    EXPECT_EQ(MSPEC(3).meflag & MeasureFlag::ForwardRepeat, 0);
    EXPECT_TRUE(Tempos(3).empty());
    EXPECT_FALSE(RepeatBack::Exists(4));
    EXPECT_FALSE(RepeatEndingStart::Exists(4));
}

// The staves a repeat shows on travel with it: in another document whose list of the same number names other staves,
// the backward repeat takes a list of the staves it was pasted on, under its own name, found again on the next
// paste; a text repeat shown only on staves that were not copied is left out.
TEST_F(MusicClipboardTest, ARepeatsStaffListTravelsWithItIntoAnotherDocument) {
    constexpr int16_t kStrings = 3, kOthers = 4, kUncopiedStaff = 5;
    const auto saveList = [](int16_t number, const char* name, std::vector<std::pair<int, int16_t>> entries) {
        ShowStaffList list(SL_TYPE_REPEAT_PRE2K9);
        list.SetName(ScvString(name));
        for (const auto& [which, staff] : entries)
            list.lists[which].Append(staff);
        ASSERT_EQ(list.Save(number), number);
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        saveList(kStrings, "Strings and the top staff of parts",
                 {{ShowStaffList::kScoreList, kStaff}, {ShowStaffList::kPartList, ShowStaffEntry::TopStaff}});
        saveList(kOthers, "Elsewhere", {{ShowStaffList::kScoreList, kUncopiedStaff}});
        RepeatBack back;
        back.SetStaffList(kStrings);
        ASSERT_TRUE(back.Save(2));
        TextRepeatDef definition;
        definition.font = 1, definition.size = 12;
        ASSERT_TRUE(definition.Save(1));
        TextRepeatAssign assign;
        assign.repnum() = 1;
        assign.SetStaffList(kOthers);
        ASSERT_GE(assign.Append(2), 0);
        MSPEC spec(2);
        spec.SetBackwardRepeat(true);
        spec.meflag |= MeasureRepeatFlag::TextRepeats;
        ASSERT_TRUE(spec.Save());
    }
    CopyMeasures(1, 2);
    OpenOtherScore(6, [&] {
        ScoreBuilder().Staff(2);
        saveList(kStrings, "Winds", {{ShowStaffList::kScoreList, 2}});
    });
    PasteAt(3);
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    const int16_t pasted = back.GetStaffList();
    ASSERT_NE(pasted, 0);
    EXPECT_NE(pasted, kStrings) << "this document's list of that number names other staves";
    const ShowStaffList list(SL_TYPE_REPEAT_PRE2K9, pasted, true);
    EXPECT_STREQ(list.name.GetText(), "Strings and the top staff of parts");
    ASSERT_EQ(list.lists[ShowStaffList::kScoreList].GetSize(), 1);
    EXPECT_EQ(list.lists[ShowStaffList::kScoreList][0], kStaff);
    ASSERT_EQ(list.lists[ShowStaffList::kPartList].GetSize(), 1);
    EXPECT_EQ(list.lists[ShowStaffList::kPartList][0], ShowStaffEntry::TopStaff);
    EXPECT_EQ(ShowStaffList(SL_TYPE_REPEAT_PRE2K9, kStrings, true).lists[ShowStaffList::kScoreList][0], 2)
        << "the document's own list is left as it was";
    EXPECT_EQ(TextRepeatAssign::Count(4), 0) << "shown on no staff that was pasted";

    PasteAt(5);
    ASSERT_TRUE(back.Load(6));
    EXPECT_EQ(back.GetStaffList(), pasted) << "the same staves find the same list";
}

TEST_F(MusicClipboardTest, APartialPasteBringsTheTempoChangesInsideItsBeats) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (auto [measure, position, tempo] :
             {std::tuple{1, QUARTER, 1500}, std::tuple{1, 3 * QUARTER, 1800}, std::tuple{2, 0, 900},
              std::tuple{2, 3 * QUARTER, 2000}, std::tuple{6, 2 * QUARTER, 1200}}) {
            TempoChangeRecord change;
            change.position = position;
            change.tempo = tempo;
            ASSERT_GE(AppendOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), &change), 0);
        }
    }
    // From the third beat of measure 1 to the second of measure 2, pasted at the second beat of measure 6: the
    // music moves a beat earlier, the change on the downbeat of measure 2 across the barline into measure 6, and
    // the clip's change takes the place of the one measure 6 had on its third beat. The changes before and after
    // the copied beats stay behind.
    CopySelectionToClip(ScoreRegion(1, 1, 2 * QUARTER, 1, 2, QUARTER), false, 0, kClipboardSlot);
    SCVREGION region = ScoreRegion(1, 6, QUARTER, 1, 6, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(Tempos(6), (std::vector<std::pair<int32_t, int32_t>>{{2 * QUARTER, 1800}, {3 * QUARTER, 900}}));
    EXPECT_TRUE(Tempos(5).empty());
    EXPECT_TRUE(Tempos(7).empty());
    EXPECT_EQ(Tempos(1).size(), 2u) << "the copied measures keep theirs";
}

// A part of measures brings what belongs to its measures as whole measures do: each clip measure's key and time
// signature, split points, beat chart and repeats land on the measure its music starts in. (Without automatic
// music spacing the beat chart stays as it came: the spacing by hand.)
TEST_F(MusicClipboardTest, APartialPasteBringsItsMeasuresSignaturesRepeatsAndMeasureRecords) {
    const std::array<int16_t, 6> split = {2048, 0, 0, 0, 0, 0};
    const std::array<int16_t, 6> column = {0, 0, 120, 0, 100, 0};
    AutoMusicSpacingOption() = false;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC first(1);
        first.key = 2;
        first.beats = 2;
        first.divBeat = HALF;
        ASSERT_TRUE(first.Save());
        ASSERT_GE(AppendOtherInci(OtherTag::SplitPoints, 2, split.data()), 0);
        ASSERT_GE(AppendOtherInci(OtherTag::BeatChart, 2, column.data()), 0);
        RepeatBack back;
        back.line1() = 36;
        ASSERT_TRUE(back.Save(2));
        MSPEC second(2);
        second.SetBackwardRepeat(true);
        second.auxflag |= MeasureAuxFlag::Splittable;
        ASSERT_TRUE(second.Save());
    }
    // From the second beat of measure 1 to the end of measure 2, pasted on the second beat of measure 5.
    CopySelectionToClip(ScoreRegion(1, 1, QUARTER, 1, 2, kEndOfMeasure), false, 0, kClipboardSlot);
    const std::string before = ScoreBuilder::Dump();
    SCVREGION region = ScoreRegion(1, 5, QUARTER, 1, 5, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    const MSPEC five(5), six(6);
    EXPECT_EQ(five.key, 2);
    EXPECT_EQ(five.beats, 2);
    EXPECT_EQ(five.divBeat, HALF);
    EXPECT_EQ(six.key, 0) << "measure 2 of the clip keeps its own key";
    TGRAF beats;
    ASSERT_TRUE(beats.LoadLayer(kBeatStaff, 5, 0));
    EXPECT_EQ(beats.GetEntryCount(), 2) << "the beat staff follows the new signature";
    EXPECT_EQ(Tones(5), (std::vector<int16_t>{Tone(5, 0), Tone(1, 1), Tone(1, 2), Tone(1, 3)}));
    EXPECT_NE(six.meflag & MeasureFlag::BackwardRepeat, 0);
    RepeatBack back;
    ASSERT_TRUE(back.Load(6));
    EXPECT_EQ(back.line1(), 36);
    EXPECT_EQ(CountOtherIncis(OtherTag::SplitPoints, 6), 1);
    EXPECT_NE(six.auxflag & MeasureAuxFlag::Splittable, 0);
    std::array<int16_t, 6> pastedColumn{};
    ASSERT_TRUE(LoadOtherInci(OtherTag::BeatChart, 6, 0, pastedColumn.data()));
    EXPECT_EQ(pastedColumn, column) << "the measure's spacing by hand";
    EXPECT_EQ(CountOtherIncis(OtherTag::SplitPoints, 5), 0);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // Whole measures bring the beat chart too.
    CopyMeasures(2, 2);
    PasteAt(4);
    ASSERT_TRUE(LoadOtherInci(OtherTag::BeatChart, 4, 0, pastedColumn.data()));
    EXPECT_EQ(pastedColumn, column);
    UndoStep();
    CopySelectionToClip(ScoreRegion(1, 1, QUARTER, 1, 2, kEndOfMeasure), false, 0, kClipboardSlot);

    // A filter without key and time signatures leaves the destination's.
    EditFilter filter;
    filter.SetFull();
    filter.measureItemKinds[MeasureAttribute::Key] = filter.measureItemKinds[MeasureAttribute::Time] = 0;
    filter.BuildKindLists();
    SetEditFilter(&filter);
    SetUseEditFilter(true);
    region = ScoreRegion(1, 5, QUARTER, 1, 5, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    SetUseEditFilter(false);
    EXPECT_EQ(MSPEC(5).key, 0);
    EXPECT_EQ(MSPEC(5).beats, 4);
}

// A clip measure of another length changes the length of the measure it lands on: the music that follows is barred
// again in the new meter and no note is lost.
TEST_F(MusicClipboardTest, APartialPasteOfAnotherMeterBarsTheMusicAgain) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC second(2);
        second.beats = 3;
        ASSERT_TRUE(second.Save());
        ScoreBuilder().Layer(kStaff, 2, 0,
                             {Note(QUARTER, {Tone(2, 0)}), Note(QUARTER, {Tone(2, 1)}), Note(QUARTER, {Tone(2, 2)})});
    }
    CopySelectionToClip(ScoreRegion(1, 1, 2 * QUARTER, 1, 2, kEndOfMeasure), false, 0, kClipboardSlot);
    SCVREGION region = ScoreRegion(1, 5, 0, 1, 5, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(MSPEC(5).beats, 4);
    EXPECT_EQ(MSPEC(6).beats, 3) << "measure 2 of the clip lands on measure 6";
    EXPECT_EQ(Tones(5), (std::vector<int16_t>{Tone(1, 2), Tone(1, 3), Tone(2, 0), Tone(2, 1)}));
    std::vector<int16_t> after;
    for (int16_t m = 6; m <= MSPEC::CountMeasures(); ++m) {
        const std::vector<int16_t> tones = Tones(m);
        EXPECT_LE(tones.size(), static_cast<size_t>(MSPEC(m).beats)) << "measure " << m;
        after.insert(after.end(), tones.begin(), tones.end());
    }
    // The clip's last note, then the destination's music after the pasted beats, in order.
    std::vector<int16_t> expected = {Tone(2, 2), Tone(6, 1), Tone(6, 2), Tone(6, 3)};
    for (int16_t m = 7; m <= 8; ++m)
        for (int beat = 0; beat < 4; ++beat)
            expected.push_back(Tone(m, beat));
    after.erase(std::remove(after.begin(), after.end(), int16_t{-1}), after.end());
    EXPECT_EQ(after, expected);

    // Pasted at the last measure, the measure the paste appends takes the meter of its clip measure too.
    UndoStep();
    region = ScoreRegion(1, 8, 0, 1, 8, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    ASSERT_GE(MSPEC::CountMeasures(), 9);
    EXPECT_EQ(MSPEC(8).beats, 4);
    EXPECT_EQ(MSPEC(9).beats, 3) << "the appended measure";
    EXPECT_EQ(Tones(8), (std::vector<int16_t>{Tone(1, 2), Tone(1, 3), Tone(2, 0), Tone(2, 1)}));
    const std::vector<int16_t> last = Tones(9);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), Tone(2, 2));
}

// A text repeat of a measure of the clip comes with part of its measures into another document, its definition
// once, on the measure its music starts in.
TEST_F(MusicClipboardTest, APartialPasteBringsATextRepeatAndItsDefinition) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        TextRepeatDef definition;
        definition.font = 1, definition.size = 12;
        ASSERT_TRUE(definition.Save(3));
        ASSERT_TRUE(TextRepeatDef::SaveText(3, ScvUString(u"To Coda")));
        TextRepeatAssign assign;
        assign.repnum() = 3;
        ASSERT_GE(assign.Append(2), 0);
        MSPEC spec(2);
        spec.meflag |= MeasureRepeatFlag::TextRepeats;
        ASSERT_TRUE(spec.Save());
    }
    CopySelectionToClip(ScoreRegion(1, 1, QUARTER, 1, 2, kEndOfMeasure), false, 0, kClipboardSlot);
    OpenOtherScore(6, [] {});
    SCVREGION region = ScoreRegion(1, 3, QUARTER, 1, 3, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    ASSERT_EQ(TextRepeatAssign::Count(4), 1) << "measure 2 of the clip lands on measure 4";
    TextRepeatAssign pasted;
    ASSERT_TRUE(pasted.Load(4, 0));
    ScvUString text;
    ASSERT_TRUE(TextRepeatDef::LoadText(pasted.repnum(), text));
    EXPECT_TRUE(text == ScvUString(u"To Coda"));
    EXPECT_NE(MSPEC(4).meflag & MeasureRepeatFlag::TextRepeats, 0);
    EXPECT_EQ(TextRepeatAssign::Count(3), 0);
}

// Esc (or Ctrl+C) waiting in the queue stops a partial paste: the document is as it was and no step is left.
TEST_F(MusicClipboardTest, EscapeStopsAPartialPasteAndLeavesTheScoreAsItWas) {
    CopySelectionToClip(ScoreRegion(1, 1, QUARTER, 1, 2, kEndOfMeasure), false, 0, kClipboardSlot);
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    // The thread reads its queue from here on, as the program's does.
    MSG waiting;
    PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE);
    for (const WPARAM key : {WPARAM{VK_ESCAPE}, WPARAM{3}}) {
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, key, 0));
        SCVREGION region = ScoreRegion(1, 5, QUARTER, 1, 5, kEndOfMeasure);
        PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
        EXPECT_EQ(ScoreBuilder::Dump(), before) << "key " << key;
        EXPECT_EQ(GetLastUndoStepNumber(), steps);
    }
    SCVREGION region = ScoreRegion(1, 5, QUARTER, 1, 5, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_NE(ScoreBuilder::Dump(), before) << "with nothing waiting the paste goes through";
}

TEST_F(MusicClipboardTest, WholeMeasuresBringWhereTheySplitAcrossSystems) {
    // Where a measure splits: 12-byte incidents, here two split positions.
    const std::vector<std::array<int16_t, 6>> splits = {{2048, 0, 0, 0, 0, 0}, {3072, 0, 0, 0, 0, 0}};
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (const std::array<int16_t, 6>& split : splits)
            ASSERT_GE(AppendOtherInci(OtherTag::SplitPoints, 2, split.data()), 0);
        MSPEC spec(2);
        spec.auxflag |= MeasureAuxFlag::Splittable;
        ASSERT_TRUE(spec.Save());
    }
    const auto splitsOf = [](int16_t measure) {
        std::vector<std::array<int16_t, 6>> found;
        const auto cmper = static_cast<uint16_t>(measure);
        for (int16_t i = 0; i < CountOtherIncis(OtherTag::SplitPoints, cmper); ++i)
            if (std::array<int16_t, 6> split{}; LoadOtherInci(OtherTag::SplitPoints, cmper, i, split.data()))
                found.push_back(split);
        return found;
    };
    CopyMeasures(1, 2);
    OpenOtherScore(6, [] {});
    PasteAt(4);
    EXPECT_EQ(splitsOf(5), splits) << "measure 2 of the clip lands on measure 5";
    EXPECT_NE(MSPEC(5).auxflag & MeasureAuxFlag::Splittable, 0);
    EXPECT_TRUE(splitsOf(4).empty());
    EXPECT_EQ(MSPEC(4).auxflag & MeasureAuxFlag::Splittable, 0);
    UndoStep();
    EXPECT_TRUE(splitsOf(5).empty());
    EXPECT_EQ(MSPEC(5).auxflag & MeasureAuxFlag::Splittable, 0);
}

// The texts on the staff's measure as (position, text with its font carets).
std::vector<std::pair<int16_t, std::string>> MeasureTexts(int16_t measure) {
    std::vector<std::pair<int16_t, std::string>> texts;
    for (int16_t i = 0; i < CountMeasTextAssigns(kStaff, static_cast<uint16_t>(measure)); ++i) {
        MeasTextAssign text;
        FORMATTED_TEXT_BLOCK block;
        ScvString content;
        if (text.Load(kStaff, static_cast<uint16_t>(measure), i) &&
            block.LoadTextBlockCurrent(static_cast<uint16_t>(text.block)) && block.GetText(content) >= 0)
            texts.emplace_back(text.position, content.GetText());
    }
    return texts;
}

TEST_F(MusicClipboardTest, MeasureTextsAndMidiDataTravelAndMoveWithTheSpan) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        FORMATTED_TEXT_BLOCK block;
        ASSERT_TRUE(block.SetFromCaretText(u"Presto", MENSORFONT{1, 12, 0}, TextColor{}, 0, true));
        ASSERT_TRUE(block.SaveTextBlock());
        MeasTextAssignRecord text;
        text.block = static_cast<int16_t>(block.blockId);
        text.position = 2 * QUARTER;
        text.ydisp = 40;
        ASSERT_GE(AppendDetailInci(DetailTag::MeasureTextAssign, kStaff, 1, &text), 0);
        MSPEC spec(1);
        spec.meflag |= MeasureFlag::HasTexts;
        ASSERT_TRUE(spec.Save());
        MidiExprs datum;
        datum.position = 2 * QUARTER;
        datum.data1 = 64;
        ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, kStaff, 1, &datum), 0);
    }
    const std::vector<std::pair<int16_t, std::string>> source = MeasureTexts(1);
    ASSERT_EQ(source.size(), 1u);
    ASSERT_TRUE(source[0].second.ends_with("Presto"));
    const std::string presto = source[0].second;

    // From the third beat of measure 1, pasted at the second beat of measure 6: the text lands on that beat.
    CopySelectionToClip(ScoreRegion(1, 1, 2 * QUARTER, 1, 2, QUARTER), false, 0, kClipboardSlot);
    SCVREGION region = ScoreRegion(1, 6, QUARTER, 1, 6, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(MeasureTexts(6), (std::vector<std::pair<int16_t, std::string>>{{QUARTER, presto}}));
    EXPECT_NE(MSPEC(6).meflag & MeasureFlag::HasTexts, 0);
    MidiExprs datum;
    ASSERT_EQ(CountDetailIncis(DetailTag::MidiExpression, kStaff, 6), 1) << "the MIDI datum on that beat came too";
    ASSERT_TRUE(LoadDetailInci(DetailTag::MidiExpression, kStaff, 6, 0, &datum));
    EXPECT_EQ(int32_t{datum.position}, QUARTER);
    EXPECT_EQ(datum.data1, 64);

    // Whole measures into another document: the text block and its text come along under its numbers.
    CopyMeasures(1, 1);
    const int16_t other = CreateDocumentSlot();
    ASSERT_GT(other, 0);
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    {
        ScoreBuilder b;
        b.Measures(3).Staff(kStaff);
    }
    PasteAt(2);
    EXPECT_EQ(MeasureTexts(2), (std::vector<std::pair<int16_t, std::string>>{{2 * QUARTER, presto}}));
    EXPECT_TRUE(MeasureTexts(1).empty());
}

// The text-repeat definitions of the document with their texts.
std::vector<std::u16string> TextRepeatTexts() {
    std::vector<std::u16string> texts;
    for (int16_t n = 1; TextRepeatDef::Exists(n); ++n) {
        ScvUString text;
        TextRepeatDef::LoadText(n, text);
        texts.emplace_back(reinterpret_cast<const char16_t*>(text.GetText()), static_cast<size_t>(text.GetStrLength()));
    }
    return texts;
}

TEST_F(MusicClipboardTest, TextRepeatsBringTheirDefinitionOnceIntoAnotherDocument) {
    const auto define = [](int16_t number, const char16_t* text) {
        TextRepeatDef definition;
        definition.font = 1, definition.size = 12;
        ASSERT_TRUE(definition.Save(number));
        ASSERT_TRUE(TextRepeatDef::SaveText(number, ScvUString(text)));
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        define(1, u"D.C. al Fine");
        TextRepeatAssign assign;
        assign.repnum() = 1;
        assign.target() = 1;
        assign.vertPos() = 60;
        ASSERT_GE(assign.Append(2), 0);
        MSPEC spec(2);
        spec.meflag |= MeasureRepeatFlag::TextRepeats;
        ASSERT_TRUE(spec.Save());
    }
    CopyMeasures(1, 2);
    const int16_t other = CreateDocumentSlot();
    ASSERT_GT(other, 0);
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    {
        ScoreBuilder b;
        b.Measures(6).Staff(kStaff);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        define(1, u"Fine");
    }
    PasteAt(3);
    EXPECT_EQ(TextRepeatTexts(), (std::vector<std::u16string>{u"Fine", u"D.C. al Fine"}));
    ASSERT_EQ(TextRepeatAssign::Count(4), 1);
    const TextRepeatAssign pasted(4, 0);
    EXPECT_EQ(pasted.repnum(), 2) << "the definition came under this document's next number";
    EXPECT_EQ(pasted.target(), 3) << "the jump goes to the copy of the measure it named";
    EXPECT_NE(MSPEC(4).meflag & MeasureRepeatFlag::TextRepeats, 0);

    // Pasted again, the definition is found and not added twice.
    PasteAt(5);
    EXPECT_EQ(TextRepeatTexts().size(), 2u);
    EXPECT_EQ(TextRepeatAssign(6, 0).repnum(), 2);
    EXPECT_EQ(TextRepeatAssign(6, 0).target(), 5);
}

int CountLineStyles() {
    int count = 0;
    for (uint16_t n = 0; NextLineStyleNumber(n);)
        ++count;
    return count;
}

// A custom line copied into another document brings its style: a line of characters in a font named there, with the
// text at its start; pasted again, the style is found and not added twice.
TEST_F(MusicClipboardTest, ACustomLineBringsItsStyleWithItsTextAndFontOnceIntoAnotherDocument) {
    constexpr uint16_t kStyle = 5;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_TRUE(CreateFontName(40, "Line Face"));
        SmartLineStyle style;
        LineStyleCharLine characters;
        characters.lineChar = '~';
        characters.font = MENSORFONT{40, 18, 0};
        style.SetCharLine(characters);
        style.SetTextID(0, static_cast<int16_t>(AddText("rit.", TextTag::SmartShape)));
        ASSERT_GT(SaveLineStyle(style, kStyle), 0);
        SmartShape line;
        line.InitForType(SmartShapeType::CustomLine, static_cast<int16_t>(kStyle));
        line.startTerm.staff = line.endTerm.staff = kStaff;
        line.startTerm.measure = 1;
        line.endTerm.measure = 2;
        line.endTerm.entryOrPos = 3 * QUARTER;
        ASSERT_GT(line.CreateNew(), 0);
    }
    CopyMeasures(1, 2);
    OpenOtherScore(8, [] { ASSERT_GT(SaveLineStyle(SmartLineStyle(), 1), 0); });
    const auto pastedStyle = [](int16_t measure) -> int16_t {
        for (int16_t id = 0; SmartShape::GetNextId(id);) {
            SmartShape shape;
            if (shape.Load(id) && shape.shapeType == SmartShapeType::CustomLine && shape.startTerm.measure == measure)
                return shape.lineStyleId;
        }
        return -1;
    };
    const int stylesBefore = CountLineStyles();
    const uint16_t free = GetFreeLineStyleNumber();
    PasteAt(3);
    const int16_t number = pastedStyle(3);
    EXPECT_EQ(number, static_cast<int16_t>(free)) << "this document's first free number";
    SmartLineStyle pasted;
    ASSERT_TRUE(LoadLineStyle(pasted, static_cast<uint16_t>(number)));
    EXPECT_EQ(pasted.lineType, kLineCharacter);
    EXPECT_EQ(pasted.GetCharLine().lineChar, uint32_t{'~'});
    char face[64] = {};
    ASSERT_TRUE(FontNumToName(pasted.GetCharLine().font.font, face, sizeof face));
    EXPECT_STREQ(face, "Line Face");
    ScvUString text;
    ASSERT_TRUE(LoadTextUString(TextTag::SmartShape, static_cast<uint16_t>(pasted.GetTextID(0)), text));
    EXPECT_EQ(std::u16string(text.GetText()), u"rit.");

    PasteAt(5);
    EXPECT_EQ(pastedStyle(5), number);
    EXPECT_EQ(CountLineStyles(), stylesBefore + 1);
}

int CountShapes() {
    int count = 0;
    for (uint16_t n = 0; Shape::GetNextNumber(n);)
        ++count;
    return count;
}

int CountArticDefs() {
    int count = 0;
    for (int16_t n = 0; NextArticDefNumber(n);)
        ++count;
    return count;
}

// The definition number of the first articulation of entry i of the measure; 0 without one.
int16_t ArticulationOf(int16_t measure, int i) {
    const TGRAF graph = LoadedLayer(kStaff, measure, 0);
    ArticAssign assign;
    return i < graph.GetEntryCount() && LoadArticulationAssign(assign, graph.GetEntry(i)->entnum, 0) ? assign.def
                                                                                                     : int16_t{0};
}

TEST_F(MusicClipboardTest, ArticulationsBringTheirDefinitionsFontsAndShapesOnceIntoAnotherDocument) {
    constexpr int16_t kFont = 20;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_TRUE(CreateFontName(kFont, "Clip Marks"));
        ArticDef character;
        character.SetMainChar(0xE4A0);
        character.fontMain = kFont;
        character.sizeMain = 24;
        ASSERT_TRUE(character.Save(1));
        PutShape(1, 7);
        ArticDef drawn;
        drawn.flags2 = ArticDef::kMainIsShape;
        drawn.mainShape = 1;
        ASSERT_TRUE(drawn.Save(2));
        const TGRAF first = LoadedLayer(kStaff, 1, 0), second = LoadedLayer(kStaff, 2, 0);
        for (const auto& [entry, def] :
             {std::pair{first.GetEntry(0), 1}, std::pair{first.GetEntry(1), 2}, std::pair{second.GetEntry(2), 1}}) {
            ArticAssign assign;
            assign.def = static_cast<int16_t>(def);
            ASSERT_GE(AppendArticulationAssign(entry->entnum, assign), 0);
        }
        for (int16_t m : {int16_t{1}, int16_t{2}}) {
            TGRAF graph = LoadedLayer(kStaff, m, 0);
            for (int i = 0; i < graph.GetEntryCount(); ++i)
                graph.entries[i].ef |= EntryFlag::Articulations;
            graph.SaveFrame(kStaff, m, 0, nullptr, TGRAF::kCheckTies, false, false, 1);
        }
    }
    CopyMeasures(1, 2);

    // Within the document the definitions are found again: nothing is added.
    PasteAt(5);
    EXPECT_EQ(ArticulationOf(5, 0), 1);
    EXPECT_EQ(ArticulationOf(5, 1), 2);
    EXPECT_EQ(ArticulationOf(6, 2), 1);
    EXPECT_EQ(CountArticDefs(), 2);
    EXPECT_EQ(CountShapes(), 1);

    OpenOtherScore(6, [&] {
        ArticDef own;
        own.SetMainChar('x');
        ASSERT_TRUE(own.Save(1));
        PutShape(1, 50);
    });
    const std::string before = ScoreBuilder::Dump();
    PasteAt(3);
    const int16_t character = ArticulationOf(3, 0), drawn = ArticulationOf(3, 1);
    EXPECT_EQ(ArticulationOf(4, 2), character) << "one definition for both of its articulations";
    ASSERT_NE(character, 1);
    ASSERT_NE(drawn, 1);
    EXPECT_NE(drawn, character);
    const ArticDef pastedCharacter(character), pastedDrawn(drawn);
    EXPECT_EQ(pastedCharacter.MainChar(), 0xE4A0);
    EXPECT_EQ(pastedCharacter.sizeMain, 24);
    EXPECT_EQ(pastedCharacter.fontMain, FindFontNumber("Clip Marks", 1)) << "the font came by its name";
    ASSERT_NE(pastedDrawn.flags2 & ArticDef::kMainIsShape, 0);
    EXPECT_NE(pastedDrawn.mainShape, 1) << "shape 1 of this document is another";
    EXPECT_EQ(ShapeContent(pastedDrawn.mainShape), 7);
    EXPECT_EQ(ShapeContent(1), 50);
    EXPECT_EQ(CountArticDefs(), 3);

    // A second paste finds both definitions and the shape.
    PasteAt(5);
    EXPECT_EQ(ArticulationOf(5, 0), character);
    EXPECT_EQ(ArticulationOf(5, 1), drawn);
    EXPECT_EQ(CountArticDefs(), 3);
    EXPECT_EQ(CountShapes(), 2);

    UndoStep();
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// The shape expression of a measure, as the first shape assignment there.
ScoreExpressionRecord ShapeExpressionOf(int16_t measure) {
    ScoreExpressionRecord record;
    for (int i = 0; LoadMeasureExpression(measure, i, record); ++i)
        if (record.IsShape())
            return record;
    return {};
}

TEST_F(MusicClipboardTest, AShapeExpressionBringsItsDefinitionAndShapeOnceIntoAnotherDocument) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        PutShape(1, 7);
        ShapeExprDef wedge;
        wedge.shapedef = 1;
        wedge.horzOffset = 12;
        wedge.Save(1);
        ASSERT_TRUE(ShapeExprDef::SaveDescription(1, ScvUString(u"wedge")));
        MeasureExpressionSpec spec;
        spec.definition = 1;
        spec.shape = true;
        spec.position = 2 * QUARTER;
        ASSERT_GE(AssignMeasureExpression(spec), 0);
        // The same two on the first two notes.
        TGRAF graph = LoadedLayer(kStaff, 1, 0);
        const int16_t onNotes[2][kDetailInciWords] = {{definition, 0, 0, 0, static_cast<int16_t>(kNoteExprText)},
                                                      {1, 0, 0, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            ASSERT_GE(AppendEntryDetailInci(DetailTag::NoteExpression, graph.entries[i].entnum, onNotes[i]), 0);
            graph.entries[i].xef |= ExtraFlag::Details1059;
        }
        graph.SaveFrame(kStaff, 1, 0, nullptr, TGRAF::kCheckTies, false, false, 1);
    }
    CopyMeasures(1, 1);
    OpenOtherScore(4, [] {
        PutShape(1, 50);
        ShapeExprDef own;
        own.shapedef = 1;
        own.Save(1);
        ASSERT_EQ(AddTextExpression(u"pp"), 1);
    });
    const std::string before = ScoreBuilder::Dump();
    PasteAt(2);
    const ScoreExpressionRecord pasted = ShapeExpressionOf(2);
    ASSERT_TRUE(pasted.IsShape());
    EXPECT_EQ(pasted.GetPosition(), 2 * QUARTER);
    ASSERT_NE(pasted.dynumber, 1) << "shape expression 1 of this document is another";
    const ShapeExprDef arrived(pasted.dynumber);
    EXPECT_EQ(arrived.horzOffset, 12);
    ASSERT_NE(arrived.shapedef, 1) << "shape 1 of this document is another";
    EXPECT_EQ(ShapeContent(arrived.shapedef), 7);
    EXPECT_EQ(ShapeContent(1), 50);
    ScvUString description;
    ASSERT_TRUE(ShapeExprDef::LoadDescription(pasted.dynumber, description));
    EXPECT_EQ(std::u16string(description.GetText()), u"wedge");
    // The notes' expressions name this document's copies: the pasted "mf" and the wedge.
    ScoreExpressionRecord mf;
    ASSERT_TRUE(LoadMeasureExpression(2, 0, mf));
    ASSERT_FALSE(mf.IsShape());
    EXPECT_NE(mf.dynumber, 1);
    const TGRAF notes = LoadedLayer(kStaff, 2, 0);
    for (const auto& [i, expected] : {std::pair{0, mf.dynumber}, std::pair{1, pasted.dynumber}}) {
        int16_t words[kDetailInciWords] = {};
        ASSERT_TRUE(LoadEntryDetailInci(DetailTag::NoteExpression, notes.GetEntry(i)->entnum, 0, words));
        EXPECT_EQ(words[kNoteExprDefinitionWord], expected) << "note " << i;
    }

    // A second paste finds the definition and its shape.
    const uint16_t next = NextFreeExprDef(OtherTag::ShapeExprDef);
    PasteAt(3);
    EXPECT_EQ(ShapeExpressionOf(3).dynumber, pasted.dynumber);
    EXPECT_EQ(NextFreeExprDef(OtherTag::ShapeExprDef), next);
    EXPECT_EQ(CountShapes(), 2);
    UndoStep();
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// A user's category "Cues" whose text font is the named one; its number.
int16_t AddCuesCategory(int16_t font) {
    MarkingCategory cues;
    cues.SetName(ScvUString(u"Cues"));
    cues.SetCategoryType(CategoryType::ExpressiveText);
    cues.SetTextFont(MENSORFONT{font, 14, 0});
    return cues.Save(0);
}

TEST_F(MusicClipboardTest, AnExpressionBringsItsMarkingCategoryOnceIntoAnotherDocument) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_TRUE(CreateFontName(30, "Cue Face"));
        const int16_t cues = AddCuesCategory(30);
        ASSERT_GT(cues, 0);
        SetExprDefCategory(OtherTag::TextExprDef, static_cast<uint16_t>(definition), cues);
    }
    CopyMeasures(1, 1);
    int16_t otherCategory = 0;
    OpenOtherScore(4, [&] {
        MarkingCategory other;
        other.SetName(ScvUString(u"Other"));
        otherCategory = other.Save(0);
    });
    PasteAt(2);
    ScoreExpressionRecord pasted;
    ASSERT_TRUE(LoadMeasureExpression(2, 0, pasted));
    const int16_t category = GetExprDefCategory(OtherTag::TextExprDef, static_cast<uint16_t>(pasted.dynumber));
    ASSERT_NE(category, otherCategory) << "that number of this document is another category";
    MarkingCategory arrived;
    ASSERT_TRUE(arrived.Load(category));
    EXPECT_EQ(std::u16string(arrived.GetName().GetText()), u"Cues");
    EXPECT_EQ(arrived.GetTextFont().font, FindFontNumber("Cue Face", 1)) << "the font came by its name";
    EXPECT_EQ(arrived.GetTextFont().size, 14);

    // A second paste finds the category and the definition.
    const int categories = MarkingCategory::GetCount();
    PasteAt(3);
    ScoreExpressionRecord again;
    ASSERT_TRUE(LoadMeasureExpression(3, 0, again));
    EXPECT_EQ(again.dynumber, pasted.dynumber);
    EXPECT_EQ(MarkingCategory::GetCount(), categories);
}

int CountExecShapes() {
    int count = 0;
    for (uint16_t n = 0; NextExecShapeNumber(n);)
        ++count;
    return count;
}

TEST_F(MusicClipboardTest, AnExpressionThatPlaysAnExecutableShapeBringsItOnceIntoAnotherDocument) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        PutShape(1, 7);
        EXECSHAPEREC swell = EXECSHAPEREC::NewDefinition();
        swell.shapeID = 1;
        swell.repeatCount = 3;
        ASSERT_TRUE(SaveExecShapeRec(swell, 1));
        int16_t w[kExprDefWords];
        LoadOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(definition), w, kExprDefWords);
        w[kExprDefFlagWord] = static_cast<int16_t>(static_cast<uint16_t>(w[kExprDefFlagWord]) | kExprDefExecutesShape);
        w[kExprDefValueWord] = 1;
        SaveOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(definition), w, kExprDefWords);
    }
    CopyMeasures(1, 1);
    OpenOtherScore(4, [] {
        PutShape(1, 50);
        EXECSHAPEREC own = EXECSHAPEREC::NewDefinition();
        own.shapeID = 1;
        ASSERT_TRUE(SaveExecShapeRec(own, 1));
    });
    PasteAt(2);
    ScoreExpressionRecord pasted;
    ASSERT_TRUE(LoadMeasureExpression(2, 0, pasted));
    int16_t w[kExprDefWords];
    LoadOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(pasted.dynumber), w, kExprDefWords);
    ASSERT_NE(static_cast<uint16_t>(w[kExprDefFlagWord]) & kExprDefExecutesShape, 0);
    ASSERT_NE(w[kExprDefValueWord], 1) << "executable shape 1 of this document is another";
    EXECSHAPEREC arrived;
    ASSERT_TRUE(LoadExecShapeRec(arrived, static_cast<uint16_t>(w[kExprDefValueWord])));
    EXPECT_EQ(arrived.repeatCount, 3);
    EXPECT_EQ(ShapeContent(arrived.shapeID), 7);

    // A second paste finds the definition with its executable shape.
    PasteAt(3);
    ScoreExpressionRecord again;
    ASSERT_TRUE(LoadMeasureExpression(3, 0, again));
    EXPECT_EQ(again.dynumber, pasted.dynumber);
    EXPECT_EQ(CountExecShapes(), 2);
    EXPECT_EQ(CountShapes(), 2);
}

// The staff keeps key and time signatures of its own.
void GiveStaffOwnSignatures() {
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(kStaff));
    spec.instflag |= IndependentFlag::Key | IndependentFlag::Time;
    ASSERT_TRUE(spec.Save(kStaff));
}

TEST_F(MusicClipboardTest, WholeMeasuresBringTheirMetersBarlinesOssiasAndStaffSettings) {
    constexpr int kCompositePreset = 8, kStaffPreset = 9;
    constexpr int16_t kStaffKey = 3;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        GiveStaffOwnSignatures();
        FLOATS own;
        own.key = kStaffKey;
        own.SetTimeSig(TimeSig(kStaffPreset));
        own.flag |= FloatsFlag::OwnKey | FloatsFlag::OwnTime;
        ASSERT_TRUE(own.Save(kStaff, 1));
        PutShape(1, 7);
        MSPEC spec(2);
        spec.SetTimeSig(TimeSig(kCompositePreset));
        spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | BarlineStyle::Custom);
        spec.customBarShape = 1;
        spec.newflag = static_cast<uint16_t>((spec.newflag & ~BarlineStyle::Mask) | BarlineStyle::Custom);
        spec.customLeftBarShape = 1;
        ASSERT_TRUE(spec.Save());
        OssiaDefinition ossia = MakeNewOssia(kStaff, 3);
        ossia.music.percent = 75;
        ASSERT_GE(AddMeasureOssia(kStaff, 2, 1, ossia, 40, 10), 0);
        MeasNumbIndivPos moved;
        moved.region = 1;
        moved.xOffset = 30;
        moved.flags = MeasNumbIndivPos::kHidden;
        ASSERT_TRUE(moved.Append(kStaff, 2));
    }
    const TimeSig source = MSPEC(2).GetTimeSig();
    CompositeMeter expected, expectedOnStaff;
    ASSERT_TRUE(expected.Load(source));
    ASSERT_TRUE(expectedOnStaff.Load(GetStaffTimeSig(kStaff, 1)));
    CopyMeasures(1, 2);

    OpenOtherScore(6, [&] {
        GiveStaffOwnSignatures();
        PutShape(1, 50);
        MeasNumbIndivPos own;
        own.region = 1;
        own.xOffset = 5;
        ASSERT_TRUE(own.Append(kStaff, 4));
    });
    const auto countComposites = [] {
        int count = 0;
        for (uint16_t id = 1; id < 100; ++id)
            count += CountOtherIncis(OtherTag::CompositeTimeUpper, id) > 0 ? 1 : 0;
        return count;
    };
    PasteAt(3);
    const MSPEC pasted(4);
    const TimeSig time = pasted.GetTimeSig();
    ASSERT_TRUE(time.UsesCompositeRecords());
    CompositeMeter meter;
    ASSERT_TRUE(meter.Load(time));
    EXPECT_TRUE(meter.Equals(expected)) << "the measure has the source's grouping";
    EXPECT_EQ(time.GetMeasureDuration(), 5 * EIGHTH);
    EXPECT_EQ(pasted.meflag & BarlineStyle::Mask, BarlineStyle::Custom);
    EXPECT_EQ(pasted.newflag & BarlineStyle::Mask, BarlineStyle::Custom);
    EXPECT_NE(pasted.customBarShape, 1) << "shape 1 of this document is another";
    EXPECT_EQ(pasted.customLeftBarShape, pasted.customBarShape) << "one shape for both barlines";
    EXPECT_EQ(ShapeContent(pasted.customBarShape), 7);
    TGRAF beats;
    ASSERT_TRUE(beats.LoadLayer(kBeatStaff, 4, 0));
    EXPECT_EQ(beats.GetEntryCount(), time.CountBeats()) << "the beat staff follows the new signature";
    // The staff's adjustment of the measure number replaced this document's for the same region.
    MeasNumbIndivPos number;
    EXPECT_EQ(number.Find(kStaff, 4, 1, 0), 0);
    EXPECT_EQ(number.xOffset, 30);
    EXPECT_EQ(number.flags, MeasNumbIndivPos::kHidden);
    EXPECT_FALSE(number.LoadAt(kStaff, 4, 1));

    // So did the ossia above it, under a number of this document, still showing measure 3.
    MeasOssiaAssign ossia;
    ASSERT_TRUE(ossia.Load(kStaff, 4, 0));
    EXPECT_EQ(ossia.topadd, 40);
    OssiaMusic shown;
    ASSERT_TRUE(shown.Load(ossia.arbnum, 0));
    EXPECT_EQ(shown.qmeasure, 3);
    EXPECT_EQ(shown.percent, 75);
    EXPECT_NE(MSPEC(4).meflag & MeasureFlag::HasOssias, 0);

    // The staff's own signatures came too.
    EXPECT_EQ(GetStaffKey(kStaff, 3), kStaffKey);
    CompositeMeter onStaff;
    ASSERT_TRUE(onStaff.Load(GetStaffTimeSig(kStaff, 3)));
    EXPECT_TRUE(onStaff.Equals(expectedOnStaff));
    EXPECT_EQ(countComposites(), 2);

    // Pasted again over the same measures, the measure and the staff give up their old records; elsewhere they
    // own copies of their own, and the barline finds the shape the first paste brought.
    PasteAt(3);
    EXPECT_EQ(countComposites(), 2);
    PasteAt(5);
    EXPECT_EQ(countComposites(), 4);
    EXPECT_NE(MSPEC(6).beats, MSPEC(4).beats);
    EXPECT_EQ(MSPEC(6).customBarShape, MSPEC(4).customBarShape);
    EXPECT_EQ(CountShapes(), 2);
}

// The staff's style assignments as (style, start, end).
std::vector<std::tuple<int16_t, MeasPoint, MeasPoint>> StaffStyles() {
    std::vector<std::tuple<int16_t, MeasPoint, MeasPoint>> styles;
    StaffStyleAssignList list;
    list.Load(kStaff);
    for (int i = 0; i < list.GetSize(); ++i)
        styles.emplace_back(list[i].style, list[i].range.start, list[i].range.end);
    return styles;
}

void AssignStaffStyle(int16_t style, const MeasPointRange& range) {
    StaffStyleAssignList list;
    list.Load(kStaff);
    StaffStyleAssignRec record;
    record.style = style;
    record.range = range;
    record.index = -1;
    bool firstConflict = true;
    ASSERT_TRUE(list.AddAssignment(record, firstConflict));
    ASSERT_TRUE(list.Save(kStaff, false));
}

TEST_F(MusicClipboardTest, StaffStylesTravelWithTheirDefinitionAndKeepTheirLength) {
    const auto define = [](int16_t number, const char16_t* name, int16_t lines) {
        StaffStyle style;
        style.SetName(name);
        style.mask1 = StyleMask1::Lines;
        style.spec.botLines = lines;
        ASSERT_TRUE(style.Save(number));
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        define(1, u"One line", 1);
        AssignStaffStyle(1, {{2, 0}, {3, kEndOfMeasure}});
    }
    // A span from the third beat of measure 2 takes the part of the style inside it, six beats long; pasted on the
    // first beat of measure 6 it runs to the end of the second beat of measure 7.
    CopySelectionToClip(ScoreRegion(1, 2, 2 * QUARTER, 1, 3, kEndOfMeasure), false, 0, kClipboardSlot);
    SCVREGION target = ScoreRegion(1, 6, 0, 1, 6, 0);
    PasteFromClipSlot(target, true, true, 0, kClipboardSlot);
    using Styles = std::vector<std::tuple<int16_t, MeasPoint, MeasPoint>>;
    EXPECT_EQ(StaffStyles(), (Styles{{1, {2, 0}, {3, kEndOfMeasure}}, {1, {6, 0}, {7, 2 * QUARTER - 1}}}));

    CopyMeasures(1, 4);
    OpenOtherScore(8, [&] { define(1, u"Three lines", 3); });
    PasteAt(3);
    EXPECT_EQ(StaffStyles(), (Styles{{2, {4, 0}, {5, kEndOfMeasure}}}));
    char16_t name[kStaffStyleNameLength + 1] = {};
    StaffStyle(2).GetName(name, kStaffStyleNameLength + 1);
    EXPECT_EQ(std::u16string(name), u"One line");
    EXPECT_EQ(StaffStyle(2).spec.botLines, 1);

    // Pasted again, the definition is found: the staff gets a second stretch of the same style.
    PasteAt(7);
    EXPECT_FALSE(StaffStyle::Exists(3));
    EXPECT_EQ(StaffStyles(), (Styles{{2, {4, 0}, {5, kEndOfMeasure}}, {2, {8, 0}, {9, kEndOfMeasure}}}));
}

// Pasted back into its own document a staff style keeps its own number even where an equal style comes before it;
// in another document, where the position of its name stays behind, it folds into the equal style there.
TEST_F(MusicClipboardTest, AStaffStyleFoldsBackIntoItsOwnNumberOrAnEqualOne) {
    const auto define = [](int16_t number, const char16_t* name, uint16_t mask2) {
        StaffStyle style;
        style.SetName(name);
        style.mask1 = StyleMask1::Lines;
        style.mask2 = mask2;
        style.spec.botLines = 1;
        ASSERT_TRUE(style.Save(number));
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        define(1, u"One line", StyleMask2::FullNamePos);
        define(2, u"One line", StyleMask2::FullNamePos);
        AssignStaffStyle(2, {{2, 0}, {2, kEndOfMeasure}});
    }
    CopyMeasures(2, 2);
    PasteAt(5);
    using Styles = std::vector<std::tuple<int16_t, MeasPoint, MeasPoint>>;
    EXPECT_EQ(StaffStyles(), (Styles{{2, {2, 0}, {2, kEndOfMeasure}}, {2, {5, 0}, {5, kEndOfMeasure}}}));
    EXPECT_FALSE(StaffStyle::Exists(3));

    OpenOtherScore(8, [&] {
        define(1, u"Three lines", 0);
        define(3, u"One line", 0);
    });
    PasteAt(4);
    EXPECT_EQ(StaffStyles(), (Styles{{3, {4, 0}, {4, kEndOfMeasure}}}));
    EXPECT_FALSE(StaffStyle::Exists(2)) << "the stored copy folded away";
}

// A staff style that sets the noteheads brings its notehead table into another document, rows and closing flag;
// pasted again it is the same style.
TEST_F(MusicClipboardTest, AStaffStyleBringsItsNoteheadTable) {
    const auto table = [](int16_t style) {
        NoteShapesList list;
        EXPECT_TRUE(list.Load(DetailTag::ShapeNotesStyle, static_cast<uint16_t>(style), false));
        return list;
    };
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        StaffStyle style;
        style.SetName(u"Shapes");
        style.mask3 = StyleMask3::ShapeNotes;
        ASSERT_TRUE(style.Save(1));
        NoteShapesList shapes = table(1);
        shapes.At(0) = NoteShapes{0xE0A0, 0xE0A2, 0xE0A3, 0xE0A4};
        shapes.At(1) = NoteShapes{0xE0A0, 0xE0A2, 0xE0A3, 0xE1B9};
        shapes.At(2) = NoteShapes{0, 0, 0xE1B6, 0xE1B7};
        shapes.flag = true;
        ASSERT_TRUE(shapes.Save(DetailTag::ShapeNotesStyle, 1));
        AssignStaffStyle(1, {{2, 0}, {2, kEndOfMeasure}});
    }
    const NoteShapesList source = table(1);
    CopyMeasures(2, 2);
    OpenOtherScore(8, [] {
        StaffStyle own;
        own.SetName(u"Three lines");
        own.mask1 = StyleMask1::Lines;
        own.spec.botLines = 3;
        ASSERT_TRUE(own.Save(1));
    });
    PasteAt(3);
    using Styles = std::vector<std::tuple<int16_t, MeasPoint, MeasPoint>>;
    EXPECT_EQ(StaffStyles(), (Styles{{2, {3, 0}, {3, kEndOfMeasure}}}));
    EXPECT_EQ(StaffStyle(2).mask3, StyleMask3::ShapeNotes);
    const NoteShapesList pasted = table(2);
    EXPECT_TRUE(pasted.Equals(source));
    EXPECT_EQ(pasted.GetQuarter(1), 0xE1B9u);
    EXPECT_TRUE(pasted.flag);
    PasteAt(5);
    EXPECT_EQ(StaffStyles(), (Styles{{2, {3, 0}, {3, kEndOfMeasure}}, {2, {5, 0}, {5, kEndOfMeasure}}}));
    EXPECT_FALSE(StaffStyle::Exists(3));
}

TEST_F(MusicClipboardTest, AKeyOfAnotherFormatBringsItsFormatOnce) {
    constexpr uint16_t kFormat = 5, kOtherFormat = 2;
    constexpr int16_t kFont = 20, kCount = 2;
    const int16_t format[kOtherInciWords] = {31, 5}, map[kOtherInciWords] = {1, 2, 3};
    const int16_t octaves[kDetailInciWords] = {4};
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_TRUE(CreateFontName(kFont, "Clip Marks"));
        ASSERT_GE(AppendOtherInci(OtherTag::KeyFormat, kFormat, format), 0);
        ASSERT_GE(AppendOtherInci(OtherTag::KeyMap, kFormat, map), 0);
        KeySigAttrib attributes;
        attributes.aFontSym = kFont;
        ASSERT_GE(AppendOtherInci(OtherTag::KeySigAttrib, kFormat, &attributes), 0);
        ASSERT_GE(AppendDetailInci(DetailTag::KeyClefOctavesFlat, kFormat, 0, octaves), 0);
        MSPEC spec(2);
        spec.key = static_cast<int16_t>(kFormat << 8 | kCount);
        ASSERT_TRUE(spec.Save());
    }
    CopyMeasures(1, 2);
    // In its own document the format is found again.
    PasteAt(5);
    EXPECT_EQ(MSPEC(6).key, kFormat << 8 | kCount);
    EXPECT_EQ(ListUsedKeyFormatIds(), std::vector<uint16_t>{kFormat});

    OpenOtherScore(6, [&] {
        const int16_t own[kOtherInciWords] = {12, 7};
        ASSERT_GE(AppendOtherInci(OtherTag::KeyFormat, kOtherFormat, own), 0);
    });
    PasteAt(3);
    const uint16_t pasted = GetKeyFormatId(static_cast<uint16_t>(MSPEC(4).key));
    EXPECT_EQ(pasted, 3) << "the first free format id of this document";
    EXPECT_EQ(MSPEC(4).key & 0xFF, kCount);
    int16_t words[kOtherInciWords] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeyFormat, pasted, 0, words));
    EXPECT_EQ(std::vector<int16_t>(words, words + 2), (std::vector<int16_t>{31, 5}));
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeyMap, pasted, 0, words));
    EXPECT_EQ(words[2], 3);
    int16_t detail[kDetailInciWords] = {};
    ASSERT_TRUE(LoadDetailInci(DetailTag::KeyClefOctavesFlat, pasted, 0, 0, detail));
    EXPECT_EQ(detail[0], 4);
    EXPECT_EQ(LoadKeySigAttrib(pasted).aFontSym, FindFontNumber("Clip Marks", 1)) << "the font came by its name";
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeyFormat, kOtherFormat, 0, words));
    EXPECT_EQ(words[0], 12);

    PasteAt(5);
    EXPECT_EQ(MSPEC(6).key, MSPEC(4).key);
    EXPECT_EQ(ListUsedKeyFormatIds(), (std::vector<uint16_t>{kOtherFormat, pasted}));
}

// Music of one staff pasted onto a tablature staff first asks from which fret it is set: OK puts the pasted notes
// on the strings that fret gives, Cancel pastes nothing. Music copied from the tablature staff, or pasted onto an
// ordinary staff, asks nothing.
TEST_F(MusicClipboardTest, OntoTablatureTheUserSaysFromWhichFretThePastedNotesAreSet) {
    constexpr int16_t kTab = 2, kG4 = 4 * 16;
    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    {
        ScoreBuilder b;
        b.Measures(4).Staff(kStaff).Staff(kTab);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        b.Layer(kStaff, 1, 0, {Note(WHOLE, {kG4})});
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(kTab, m, 0, {Rest(WHOLE)});
        FretInst guitar;
        ASSERT_TRUE(guitar.Save(true));
        StaffSpec tab(kTab);
        tab.flag |= StaffFlag::Tablature;
        tab.SetLineCount(6);
        tab.fretInstID = guitar.id;
        ASSERT_TRUE(tab.Save(kTab));
    }
    int asked = 0;
    int16_t lowestFret = 5;
    bool ok = false;
    // The fret the question shows as it opens.
    int shown = -1;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != NumberOrAllDialog::kTemplate)
            return;
        ++asked;
        shown = static_cast<int>(GetDlgItemInt(dialog, NumberOrAllDialog::kValue, nullptr, TRUE));
        CheckDlgButton(dialog, NumberOrAllDialog::kAll, BST_UNCHECKED);
        CheckDlgButton(dialog, NumberOrAllDialog::kNumber, BST_CHECKED);
        SetDlgItemInt(dialog, NumberOrAllDialog::kValue, static_cast<UINT>(lowestFret), TRUE);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, 0), 0);
    });
    const auto pasteOnto = [](int16_t slot, int16_t measure) {
        SCVREGION region = ScoreRegion(slot, measure, 0, slot, measure, kEndOfMeasure);
        PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    };
    // The string of the first note of the tablature staff's measure; -1 for a rest.
    const auto stringOf = [](int16_t measure) {
        const TGRAF graph = LoadedLayer(kTab, measure, 0);
        const TENTRY* entry = graph.GetEntry(0);
        return entry && entry->IsNote()
                   ? GetNoteString(entry->entnum, static_cast<int16_t>(entry->notes[0].GetNoteID()))
                   : int16_t{-1};
    };

    CopySelectionToClip(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), false, 0, kClipboardSlot);
    pasteOnto(kTab, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stringOf(2), -1) << "Cancel pastes nothing";
    ok = true;
    pasteOnto(kTab, 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stringOf(2), 2) << "G4 from the fifth fret up: the eighth fret of the second string";
    lowestFret = 0;
    pasteOnto(kTab, 3);
    EXPECT_EQ(shown, 5) << "the question shows the last answer";
    EXPECT_EQ(stringOf(3), 1) << "from the open strings up: the first string's third fret";

    EXPECT_EQ(asked, 3);
    pasteOnto(kStaff, 4);
    EXPECT_EQ(asked, 3) << "onto the ordinary staff";
    CopySelectionToClip(ScoreRegion(kTab, 2, 0, kTab, 2, kEndOfMeasure), false, 0, kClipboardSlot);
    pasteOnto(kTab, 4);
    EXPECT_EQ(asked, 3) << "from tablature";
    EXPECT_NE(stringOf(4), -1);
}

// The bytes of the picture a measure graphic shows; empty when it shows none.
std::string PictureOf(const GraphicRecord& record) {
    std::unique_ptr<XFile> picture =
        XFile::ForGraphic(static_cast<uint16_t>(record.fDescID), static_cast<uint16_t>(record.graphicCmper));
    if (!picture || !picture->OpenIfPresent())
        return {};
    std::string bytes(static_cast<size_t>(picture->GetLength()), '\0');
    const bool read = picture->Read(static_cast<int32_t>(bytes.size()), bytes.data());
    picture->CloseIfOpen();
    return read ? bytes : std::string();
}

// A graphic placed in a copied measure comes with its picture into another document: the pasted graphic stands
// where the source's stood and shows a file of that document's own with the same bytes; Undo takes both away.
TEST_F(MusicClipboardTest, AGraphicComesWithItsPictureIntoAnotherDocument) {
    ScratchFolder folder;
    const std::string bytes = "BM the picture of measure one";
    const uint16_t embedded = [&] {
        const std::string path = folder.File("picture.bmp");
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        MENSORFILE file(path.c_str());
        file.fileType = FileKind::Bitmap;
        UndoRecordingScope bulk(kUndoRecordingBulk);
        return ImportGraphicFile(file, false);
    }();
    ASSERT_NE(embedded, 0);
    GraphicRecord placed;
    placed.tgraphicVersion = kSizedGraphicVersion;
    placed.left = 24;
    placed.bottom = 48;
    placed.width = placed.origWidth = 300;
    placed.height = placed.origHeight = 200;
    placed.fDescID = static_cast<int16_t>(kNoDescriptor);
    placed.graphicCmper = static_cast<int16_t>(embedded);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ASSERT_GE(SaveGraphicRecord(DetailTag::MeasureGraphic, kStaff, 1, kAppendGraphic, placed), 0);
    }
    ASSERT_EQ(PictureOf(placed), bytes);
    CopyMeasures(1, 1);

    OpenOtherScore(4, [] {});
    const int graphicsBefore = CountGraphics();
    PasteAt(3);
    ASSERT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, kStaff, 3), 1);
    GraphicRecord pasted;
    ASSERT_TRUE(LoadGraphicRecord(DetailTag::MeasureGraphic, kStaff, 3, 0, pasted));
    EXPECT_EQ(pasted.left, 24);
    EXPECT_EQ(pasted.bottom, 48);
    EXPECT_EQ(pasted.width, 300);
    EXPECT_EQ(pasted.height, 200);
    EXPECT_EQ(PictureOf(pasted), bytes);
    EXPECT_EQ(CountGraphics(), graphicsBefore + 1);

    UndoStep();
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, kStaff, 3), 0);
    EXPECT_EQ(CountGraphics(), graphicsBefore);
}

// A drum kit and a fretted instrument of the current document.
constexpr int16_t kDrums = 1, kTab = 2;
constexpr uint32_t kFilledHead = 207, kCrossHead = 192;

PercussionNoteInfo KitEntry(uint16_t type, int16_t position, uint32_t head) {
    PercussionNoteInfo e;
    e.noteType = type;
    e.staffPosition = position;
    e.noteheads[0] = e.noteheads[1] = e.noteheads[2] = e.noteheads[3] = head;
    return e;
}

// Staff kDrums reads its notes through a new map of the entries, staff kTab is tablature for the instrument of
// the open keys (highest string first); every measure holds a rest.
void NotateStaves(int16_t measures, std::initializer_list<PercussionNoteInfo> kit, std::initializer_list<int> tuning) {
    ScoreBuilder b;
    b.Measures(measures).Staff(kDrums).Staff(kTab);
    UndoRecordingScope bulk(kUndoRecordingBulk);
    for (int16_t m = 1; m <= measures; ++m)
        for (int16_t staff : {kDrums, kTab})
            b.Layer(staff, m, 0, {Rest(WHOLE)});
    const int16_t map = GetFreePercussionMapNumber();
    ASSERT_TRUE(SavePercussionMapName(map, ScvUString("Kit")));
    for (const PercussionNoteInfo& e : kit)
        ASSERT_GE(AppendPercussionEntry(map, e), 0);
    ASSERT_TRUE(SaveDrumStaffRec(false, kDrums, {map, {}}));
    StaffSpec drums(kDrums);
    drums.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(drums.Save(kDrums));
    FretInst instrument;
    instrument.SetStringCount(static_cast<int>(tuning.size()));
    int string = 0;
    for (int key : tuning)
        instrument.SetStringPitch(++string, key);
    ASSERT_TRUE(instrument.Save(true));
    StaffSpec tab(kTab);
    tab.flag |= StaffFlag::Tablature;
    tab.SetLineCount(static_cast<int16_t>(tuning.size()));
    tab.fretInstID = instrument.id;
    ASSERT_TRUE(tab.Save(kTab));
}

// What each note of the staff's first entries prints and plays: on a drum staff its note type with the staff
// position and notehead its map gives it, on tablature its string and fret; on every staff the key it plays.
std::string Notation(int16_t staff, int16_t measure) {
    std::ostringstream out;
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    const bool saved = GetPercussionMapMode();
    SelectPercussionMap(spec);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const FretInst instrument(spec.fretInstID);
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        for (int n = 0; e.IsNote() && n < e.numNotes; ++n) {
            const auto id = static_cast<int16_t>(e.notes[n].GetNoteID());
            int played = 0;
            if (spec.IsPercussion()) {
                const uint16_t type = NoteCodeRec(e.entnum, id).noteType;
                int16_t position = 0;
                const bool mapped = GetPercussionNotePosition(type, position);
                out << "type " << type << " at " << (mapped ? std::to_string(position) : "none") << " head "
                    << GetPercNotehead(type, e.dura) << ", ";
                played = GetKeyOfTypeForRef(0, type);
            } else {
                played = key.NoteToMidi(e.notes[n], NotePitchContext(&key, e.ef, e.entnum), 0, e.entnum);
            }
            if (spec.IsTablature()) {
                const int16_t string = GetNoteString(e.entnum, id);
                out << "string " << string << " fret " << played - instrument.StringPitch(string) << ", ";
            }
            out << "key " << played << "\n";
        }
    }
    SetPercussionMapMode(saved);
    return out.str();
}

TEST_F(MusicClipboardTest, DrumAndTablatureMusicPrintsAndPlaysAsItDidInTheOtherDocument) {
    using namespace PercussionNoteType;
    constexpr int16_t kA2 = -9 * 16;
    constexpr int kBassTuning[] = {43, 38, 33, 28};
    // The program's start-up reads the percussion MIDI maps that tell the key of each note type.
    ASSERT_TRUE(LoadPercNoteTypes());
    ASSERT_EQ(InitPercMidiMaps(), 0);
    const int16_t source = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), source);
    NotateStaves(2, {KitEntry(kSnare, 7, kFilledHead), KitEntry(kClosedHiHat, 11, kCrossHead)},
                 {kBassTuning[0], kBassTuning[1], kBassTuning[2], kBassTuning[3]});
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        const std::vector<int32_t> drums = StoreEntryRun(
            {Note(HALF, {7 * 16}, EntryFlag::NoteDetails), Note(HALF, {7 * 16, 11 * 16}, EntryFlag::NoteDetails)});
        for (auto [entry, note, type] :
             {std::tuple{drums[0], 1, kSnare}, {drums[1], 1, kSnare}, {drums[1], 2, kClosedHiHat}}) {
            NoteCodeRec code;
            code.noteType = type;
            ASSERT_GE(code.SaveForNote(entry, static_cast<int16_t>(note)), 0);
        }
        StoreFrame(kDrums, 1, 0, drums);
        const std::vector<int32_t> bass = StoreEntryRun({Note(WHOLE, {kA2}, EntryFlag::NoteDetails)});
        ASSERT_TRUE(SaveNoteStringAssignment(bass[0], 1, 2));
        StoreFrame(kTab, 1, 0, bass);
    }
    const std::string drums = Notation(kDrums, 1), bass = Notation(kTab, 1);
    ASSERT_EQ(drums, "type 4 at 7 head 207, key 38\ntype 4 at 7 head 207, key 38\ntype 8 at 11 head 192, key 42\n");
    ASSERT_EQ(bass, "string 2 fret 7, key 45\n");
    CopySelectionToClip(ScoreRegion(kDrums, 1, 0, kTab, 1, kEndOfMeasure), false, 0, kClipboardSlot);

    // A document whose kit has only a bass drum and whose tablature is a guitar's.
    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    NotateStaves(2, {KitEntry(kBassDrum, 3, kFilledHead)}, {64, 59, 55, 50, 45, 40});
    SCVREGION region = ScoreRegion(kDrums, 2, 0, kTab, 2, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(Notation(kDrums, 2), drums) << "the kit takes the snare and hi-hat the music brings";
    EXPECT_EQ(Notation(kTab, 2), "string 5 fret 0, key 45\n") << "fretted again on the guitar";
    PercussionMap kit;
    kit.Load(GetDrumStaffMapId(false, kDrums));
    EXPECT_EQ(kit.GetEntryCount(), 3);
    UndoStep();
    kit.Load(GetDrumStaffMapId(false, kDrums));
    EXPECT_EQ(kit.GetEntryCount(), 1) << "the kit's new notes go with the paste they came with";
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);

    // A third document plays the drums on an ordinary staff and has a bass tuned as the first: the drums sound
    // the keys they played, the bass keeps the strings it was written on.
    const int16_t third = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), third);
    NotateStaves(2, {}, {kBassTuning[0], kBassTuning[1], kBassTuning[2], kBassTuning[3]});
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        StaffSpec plain(kDrums);
        plain.flag &= static_cast<uint16_t>(~StaffFlag::Percussion);
        ASSERT_TRUE(plain.Save(kDrums));
    }
    region = ScoreRegion(kDrums, 1, 0, kTab, 1, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(Notation(kDrums, 1), "key 38\nkey 38\nkey 42\n");
    EXPECT_EQ(Notation(kTab, 1), bass);
    // With the Edit options asking to keep the lines and spaces, the drums stay where they were written.
    ASSERT_EQ(GetNotationStyleChangeSetting1(), kPastedNotesKeepSounds) << "by default the notes keep their sounds";
    SetNotationStyleChangeSetting1(kPastedNotesKeepPositions);
    SetNotationStyleChangeSetting2(kPastedNotesKeepPositions);
    region = ScoreRegion(kDrums, 2, 0, kTab, 2, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    SetNotationStyleChangeSetting1(kPastedNotesKeepSounds);
    SetNotationStyleChangeSetting2(kPastedNotesKeepSounds);
    EXPECT_EQ(Notation(kDrums, 2), "key 72\nkey 72\nkey 79\n") << "C5 and G5: the snare's space and the hi-hat's";
}

// The shape of each custom stem of the measure's entries, down or up stem; 0 for a plain stem.
std::vector<int16_t> StemShapes(int16_t measure) {
    std::vector<int16_t> shapes;
    const TGRAF graph = LoadedLayer(kStaff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        StemShapeRecord stem;
        const int32_t entry = graph.GetEntry(i)->entnum;
        shapes.push_back(LoadEntryDetailInci(DetailTag::Tagsl, entry, 0, &stem) ||
                                 LoadEntryDetailInci(DetailTag::TagSU, entry, 0, &stem)
                             ? stem.shape
                             : int16_t{0});
    }
    return shapes;
}

TEST_F(MusicClipboardTest, CustomStemsBringTheirShapeOnceIntoAnotherDocument) {
    constexpr uint16_t kStemShape = 40;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        PutShape(kStemShape, 7);
        const TGRAF graph = LoadedLayer(kStaff, 1, 0);
        ASSERT_GE(graph.GetEntryCount(), 2);
        StemShapeRecord stem;
        stem.shape = static_cast<int16_t>(kStemShape);
        ASSERT_GE(AppendEntryDetailInci(DetailTag::Tagsl, graph.GetEntry(0)->entnum, &stem), 0);
        ASSERT_GE(AppendEntryDetailInci(DetailTag::TagSU, graph.GetEntry(1)->entnum, &stem), 0);
    }
    CopyMeasures(1, 1);

    // The other document's shape of that number draws something else.
    OpenOtherScore(4, [] { PutShape(kStemShape, 9); });
    const int shapesBefore = CountShapes();
    PasteAt(2);
    const std::vector<int16_t> stems = StemShapes(2);
    ASSERT_GE(stems.size(), 2u);
    EXPECT_NE(stems[0], static_cast<int16_t>(kStemShape));
    EXPECT_NE(stems[0], 0);
    EXPECT_EQ(stems[1], stems[0]) << "both stems show the one copy of the shape";
    EXPECT_EQ(CountShapes(), shapesBefore + 1);
    PasteAt(3);
    EXPECT_EQ(StemShapes(3), stems) << "a second paste finds the copy";
    EXPECT_EQ(CountShapes(), shapesBefore + 1);
}

int CountFretStyles() {
    int count = 0;
    for (int16_t id = 0; NextFretStyle(id);)
        ++count;
    return count;
}

TEST_F(MusicClipboardTest, AChordBringsItsFretboardStyleOnceIntoAnotherDocument) {
    FretStyle wide;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        wide.SetName("Wide");
        wide.SetDefNumFrets(6);
        ASSERT_TRUE(wide.Save(true));
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(kStaff, 1, 0));
        chord.fbStyleID = wide.id;
        ASSERT_TRUE(chord.Save(kStaff, 1, 0));
    }
    CopyMeasures(1, 1);

    OpenOtherScore(4, [] {});
    const int stylesBefore = CountFretStyles();
    PasteAt(2);
    ChordAssign pasted;
    ASSERT_TRUE(pasted.Load(kStaff, 2, 0));
    EXPECT_TRUE(FretStyle(pasted.fbStyleID).Equals(wide)) << "style " << pasted.fbStyleID;
    EXPECT_EQ(CountFretStyles(), stylesBefore + 1);
    PasteAt(3);
    ChordAssign again;
    ASSERT_TRUE(again.Load(kStaff, 3, 0));
    EXPECT_EQ(again.fbStyleID, pasted.fbStyleID) << "the second paste finds the style";
    EXPECT_EQ(CountFretStyles(), stylesBefore + 1);
}

// The staff the first note of the staff's measure is shown on; 0 when it stays on its own.
int16_t CrossStaffOf(int16_t staff, int16_t measure) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    int16_t words[kDetailInciWords] = {};
    return graph.GetEntryCount() > 0 && LoadEntryDetailInci(DetailTag::CrossStaff, graph.GetEntry(0)->entnum, 0, words)
               ? words[1]
               : int16_t{0};
}

TEST_F(MusicClipboardTest, ANoteShownOnAnotherStaffGoesToThatStaffsCopy) {
    constexpr int16_t kUpper = 1, kLower = 2;
    const int16_t source = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), source);
    {
        ScoreBuilder b;
        b.Measures(1).Staff(kUpper).Staff(kLower);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        b.Layer(kUpper, 1, 0, {Note(WHOLE, {0}, EntryFlag::CrossStaff)});
        b.Layer(kLower, 1, 0, {Rest(WHOLE)});
        const int16_t words[kDetailInciWords] = {1, kLower};
        ASSERT_GE(AppendEntryDetailInci(DetailTag::CrossStaff, LoadedLayer(kUpper, 1, 0).GetEntry(0)->entnum, words),
                  0);
    }
    ASSERT_EQ(CrossStaffOf(kUpper, 1), kLower);
    CopySelectionToClip(ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure), false, 0, kClipboardSlot);

    // Pasted from the second slot of three staves 5, 6, 7: the lower staff's copy is staff 7.
    const int16_t other = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), other);
    {
        ScoreBuilder b;
        b.Measures(2).Staff(5).Staff(6).Staff(7);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (int16_t staff : {5, 6, 7})
            for (int16_t m : {1, 2})
                b.Layer(staff, m, 0, {Rest(WHOLE)});
    }
    SCVREGION region = ScoreRegion(2, 1, 0, 3, 1, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(CrossStaffOf(6, 1), 7);

    // The upper staff alone: the note stays on its own staff.
    SetCurrentDocument(source);
    CopySelectionToClip(ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure), false, 0, kClipboardSlot);
    SetCurrentDocument(other);
    region = ScoreRegion(2, 2, 0, 2, 2, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    const TGRAF pasted = LoadedLayer(6, 2, 0);
    ASSERT_GT(pasted.GetEntryCount(), 0);
    EXPECT_TRUE(pasted.GetEntry(0)->IsNote());
    EXPECT_EQ(CrossStaffOf(6, 2), 0);
    EXPECT_EQ(pasted.GetEntry(0)->ef & EntryFlag::CrossStaff, 0u) << "its entry no longer says it is shown elsewhere";
}

// The records of the measure's entries, in their order, that a copy and paste must bring back as they were: the
// entries' detail flags, their beam alterations, tuplet, performance data, syllable information and verse
// syllables, and the lines that begin in the measure with their style and their ends from the measure's start.
std::string MeasureRecords(int16_t measure) {
    constexpr uint32_t kFlags =
        EntryFlag::StemAlterations | EntryFlag::TupletStart | EntryFlag::Details1060 | EntryFlag::Lyrics;
    std::ostringstream out;
    const TGRAF graph = LoadedLayer(kStaff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const int32_t entry = graph.GetEntry(i)->entnum;
        out << "entry " << i << " flags " << std::hex << (graph.GetEntry(i)->ef & kFlags) << std::dec << '\n';
        for (int16_t tag : {DetailTag::PrimaryBeamAlterUp, DetailTag::SecondaryBeamAlterDown, DetailTag::TupletDef,
                            DetailTag::NotePerformance, DetailTag::LyricEntryInfo, DetailTag::VerseLyricAssign})
            for (int16_t k = 0; k < CountEntryDetailIncis(tag, entry); ++k) {
                int16_t words[kDetailInciWords] = {};
                EXPECT_TRUE(LoadEntryDetailInci(tag, entry, k, words));
                out << "  " << tag << ':';
                for (int16_t word : words)
                    out << ' ' << word;
                out << '\n';
            }
    }
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (!shape.Load(id) || shape.shapeType != SmartShapeType::CustomLine || shape.startTerm.measure != measure)
            continue;
        SmartLineStyle style;
        EXPECT_TRUE(LoadLineStyle(style, static_cast<uint16_t>(shape.lineStyleId)));
        ScvUString text;
        EXPECT_TRUE(LoadTextUString(TextTag::SmartShape, static_cast<uint16_t>(style.GetTextID(0)), text));
        out << "line style " << shape.lineStyleId << " char " << style.GetCharLine().lineChar << " text "
            << std::string(text.GetText(), text.GetText() + std::char_traits<char16_t>::length(text.GetText()))
            << " from " << static_cast<int32_t>(shape.startTerm.entryOrPos) << " to +"
            << shape.endTerm.measure - measure << ' ' << static_cast<int32_t>(shape.endTerm.entryOrPos) << '\n';
    }
    return out.str();
}

TEST_F(MusicClipboardTest, EntryDetailsAndALinesStyleComeBackAsTheyWereCopied) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        const TGRAF first = LoadedLayer(kStaff, 1, 0);
        const auto give = [&](int i, uint32_t flag, int16_t tag, std::initializer_list<int16_t> words, int incis) {
            const int32_t entry = first.GetEntry(i)->entnum;
            std::vector<int16_t> record(words);
            record.resize(static_cast<size_t>(incis * kDetailInciWords));
            ASSERT_GE(AppendEntryDetailIncis(tag, entry, static_cast<int16_t>(incis), record.data()), 0);
            ENTRYREC stored;
            ASSERT_TRUE(LoadEntry(entry, stored));
            stored.flags |= flag;
            SaveEntry(stored);
        };
        give(0, EntryFlag::StemAlterations, DetailTag::PrimaryBeamAlterUp, {0, 12, -24, 36, 1, 2, 3, 4, 5, 6}, 2);
        give(1, EntryFlag::StemAlterations, DetailTag::SecondaryBeamAlterDown, {7, -8, 9, 10, 11}, 2);
        give(0, EntryFlag::TupletStart, DetailTag::TupletDef, {3, QUARTER / 2, 2, QUARTER / 2, 0, 0, 12, 0, 4, 0, -12},
             3);
        give(2, EntryFlag::Details1060, DetailTag::NotePerformance, {0, 40, -30, 20, 10}, 1);
        give(3, EntryFlag::Lyrics, DetailTag::LyricEntryInfo, {1, 2, 3, 4, 5}, 1);
        SmartLineStyle style;
        LineStyleCharLine characters;
        characters.lineChar = '=';
        style.SetCharLine(characters);
        style.SetTextID(0, static_cast<int16_t>(AddText("accel.", TextTag::SmartShape)));
        ASSERT_GT(SaveLineStyle(style, 3), 0);
        SmartShape line;
        line.InitForType(SmartShapeType::CustomLine, 3);
        line.startTerm.staff = line.endTerm.staff = kStaff;
        line.startTerm.measure = line.endTerm.measure = 1;
        line.startTerm.entryOrPos = QUARTER;
        line.endTerm.entryOrPos = 3 * QUARTER;
        ASSERT_GT(line.CreateNew(), 0);
    }
    // The verse's syllables as an edit leaves them (the paste updates the lyrics it lays).
    UpdateLyricsAfterEdit();
    const std::string copied = MeasureRecords(1);
    ASSERT_NE(copied.find("line style 3"), std::string::npos) << copied;
    const int styles = CountLineStyles();
    CopyMeasures(1, 1);
    PasteAt(4);
    EXPECT_EQ(MeasureRecords(4), copied);
    EXPECT_EQ(CountLineStyles(), styles) << "the style is found equal, not added again";
    // Over the copied measure itself, too.
    PasteAt(1);
    EXPECT_EQ(MeasureRecords(1), copied);
}

// Whole measures pasted or inserted with the clefs kept leave the destination's clefs as they were; otherwise the
// measures bring the clef they stood in.
TEST_F(MusicClipboardTest, WholeMeasuresKeepTheDestinationsClefsWhenTheFilterKeepsThem) {
    constexpr int16_t kTreble = 0, kBass = 3;
    for (int16_t measure : {3, 7}) {
        GFHOLD holder;
        ASSERT_TRUE(holder.Load(kStaff, measure));
        holder.data.clef = kBass;
        ASSERT_TRUE(holder.Save(kStaff, measure));
    }
    struct Case {
        int32_t mode;
        int16_t copied, onto;
        bool paste;
        int16_t expected;
    };
    const Case cases[] = {
        {PasteClefMode::Keep, 2, 7, true, kBass},    {PasteClefMode::Clip, 2, 7, true, kTreble},
        {PasteClefMode::Keep, 3, 6, true, kTreble},  {PasteClefMode::ChangedStart, 3, 6, true, kBass},
        {PasteClefMode::Keep, 3, 6, false, kTreble}, {PasteClefMode::Clip, 3, 6, false, kBass},
    };
    for (const Case& c : cases) {
        PasteWithClefMode(c.mode, ScoreRegion(1, c.copied, 0, 1, c.copied, kEndOfMeasure),
                          ScoreRegion(1, c.onto, 0, 1, c.onto, kEndOfMeasure), c.paste);
        const std::string what = "mode " + std::to_string(c.mode) + ", measure " + std::to_string(c.copied) +
                                 (c.paste ? " pasted on " : " inserted before ") + std::to_string(c.onto);
        EXPECT_EQ(GetClefAtPoint(kStaff, c.onto), c.expected) << what;
        EXPECT_EQ(Tones(c.onto), MeasureTones({c.copied})) << what;
        UndoStep();
        EXPECT_EQ(GetClefAtPoint(kStaff, 7), kBass) << what;
    }
}

// Half a measure inserted on the third beat of measure 5: the bass clef of measure 6 moves on with its music, to the
// third beat of measure 6, and the treble clef comes back where measure 7's music now begins; whatever the clef mode.
TEST_F(MusicClipboardTest, APartialInsertCarriesTheClefChangesAfterItWithTheMusic) {
    constexpr int16_t kTreble = 0, kBass = 3;
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(kStaff, 6));
    holder.data.clef = kBass;
    ASSERT_TRUE(holder.Save(kStaff, 6));
    const std::tuple<int16_t, int32_t, int16_t> expected[] = {{5, 2 * QUARTER, kTreble}, {6, 0, kTreble},
                                                              {6, 2 * QUARTER, kBass},   {7, 0, kBass},
                                                              {7, 2 * QUARTER, kTreble}, {8, 0, kTreble}};
    for (int32_t mode : {PasteClefMode::Keep, PasteClefMode::ChangedStart, PasteClefMode::Clip}) {
        PasteWithClefMode(mode, ScoreRegion(1, 2, 0, 1, 2, 2 * QUARTER - 1),
                          ScoreRegion(1, 5, 2 * QUARTER, 1, 5, kEndOfMeasure), false);
        EXPECT_EQ(Tones(6), (std::vector<int16_t>{Tone(5, 2), Tone(5, 3), Tone(6, 0), Tone(6, 1)})) << "mode " << mode;
        for (const auto& [measure, at, clef] : expected)
            EXPECT_EQ(GetClefAtPoint(kStaff, measure, at, nullptr, -1, nullptr, nullptr), clef)
                << "mode " << mode << ", measure " << measure << " at " << at;
        UndoStep();
    }
}

// Music inserted in front of a measure that holds more than its length: every note stays, in its order, and the
// measures from there on are full ones.
TEST_F(MusicClipboardTest, AnInsertBeforeAnOverfullMeasureKeepsEveryNoteInOrder) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ScoreBuilder().Layer(kStaff, 6, 0,
                             {Note(QUARTER, {Tone(6, 0)}), Note(QUARTER, {Tone(6, 1)}), Note(QUARTER, {Tone(6, 2)}),
                              Note(QUARTER, {Tone(6, 3)}), Note(QUARTER, {Tone(6, 4)})});
    }
    CopySelectionToClip(ScoreRegion(1, 2, 0, 1, 2, 2 * QUARTER - 1), false, 0, kClipboardSlot);
    SCVREGION at = ScoreRegion(1, 6, 0, 1, 6, kEndOfMeasure);
    PasteFromClipSlot(at, false, true, 0, kClipboardSlot);
    EXPECT_EQ(Tones(6), (std::vector<int16_t>{Tone(2, 0), Tone(2, 1), Tone(6, 0), Tone(6, 1)}));
    EXPECT_EQ(Tones(7), (std::vector<int16_t>{Tone(6, 2), Tone(6, 3), Tone(6, 4), Tone(7, 0)}));
    EXPECT_EQ(Tones(8), (std::vector<int16_t>{Tone(7, 1), Tone(7, 2), Tone(7, 3), Tone(8, 0)}));
}

// A whole measure takes, of its record, what the user's filter chooses: its width, the positioning of its music,
// whether it begins a page or a system, its extra spaces and its barline.
TEST_F(MusicClipboardTest, AWholeMeasureTakesTheRecordFieldsTheFilterChooses) {
    {
        MSPEC spec(2);
        spec.auxflag = static_cast<uint16_t>(spec.auxflag | 2 | MeasureAuxFlag::PositioningFlag);
        spec.newflag = static_cast<uint16_t>(spec.newflag | MeasureNewFlag::NewPage);
        spec.meflag =
            static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | BarlineStyle::Double | MeasureFlag::NewSystem);
        spec.frontSpaceExtra = 40;
        spec.backSpaceExtra = 60;
        ASSERT_TRUE(spec.Save());
    }
    // The fields as text: positioning flag, new page, new system, extra spaces, barline (the width is the
    // respacing's, and so is the positioning mode).
    const auto fields = [](int16_t measure) {
        const MSPEC spec(measure);
        std::ostringstream out;
        out << ((spec.auxflag & MeasureAuxFlag::PositioningFlag) != 0) << ' '
            << ((spec.newflag & MeasureNewFlag::NewPage) != 0) << ' ' << ((spec.meflag & MeasureFlag::NewSystem) != 0)
            << ' ' << spec.frontSpaceExtra << ' ' << spec.backSpaceExtra << ' ' << (spec.meflag & BarlineStyle::Mask);
        return out.str();
    };
    ASSERT_EQ(fields(2), "1 1 1 40 60 32");
    ASSERT_EQ(fields(6), "0 0 0 0 0 16");
    struct Case {
        int32_t attribute;
        std::string expected;
    };
    const Case cases[] = {
        {MeasureAttribute::Positioning, "1 0 0 0 0 16"},    {MeasureAttribute::NewPage, "0 1 0 0 0 16"},
        {MeasureAttribute::NewSystem, "0 0 1 0 0 16"},      {MeasureAttribute::ExtraSpace, "0 0 0 40 60 16"},
        {MeasureAttribute::NewMeasureBits, "0 0 0 0 0 32"},
    };
    CopyMeasures(2, 2);
    for (const Case& c : cases) {
        EditFilter filter;
        filter.SetFull();
        std::fill(std::begin(filter.measureItemKinds), std::end(filter.measureItemKinds), uint8_t{0});
        filter.measureItemKinds[c.attribute] = 1;
        filter.BuildKindLists();
        SetEditFilter(&filter);
        SetUseEditFilter(true);
        PasteAt(6);
        SetUseEditFilter(false);
        EXPECT_EQ(fields(6), c.expected) << "attribute " << c.attribute;
        UndoStep();
        EXPECT_EQ(fields(6), "0 0 0 0 0 16");
    }
    // Without the user's filter everything comes.
    PasteAt(6);
    EXPECT_EQ(fields(6), fields(2));
}

} // namespace music_clipboard_test
