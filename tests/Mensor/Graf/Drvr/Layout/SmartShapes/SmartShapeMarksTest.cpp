// The marks that tie smart shapes to measures and entries, kept consistent as shapes and entries come and go, and
// the values a linked part holds of its own.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/NoteIdRemap.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace SmartShapeType;
namespace F = SmartShapeFlag;

// False also covers a measure whose spec does not load, so a false result alone does not prove
// that the measure exists.
bool MeasureFlag(int16_t measure) {
    MSPEC spec;
    return spec.Load(measure) && (spec.auxflag & MeasureAuxFlag::SmartShapes) != 0;
}

// Reads the flag from the stored entry, so it sees what the shape code saved and not a loaded
// copy. An entry that fails to load counts as unflagged.
bool EntryFlag(int32_t entry) {
    ENTRYREC record{};
    return LoadEntry(entry, record) && (record.wordC & kEntrySmartShapeFlag) != 0;
}

// "shape/centre" of every measure mark of the measures 1-8.
std::string MarksText() {
    // Each mark is written with its measure first and a space after it: shape 1 in measure 4 with
    // centre 1 gives "4:1/1 ". The marks keep their stored order, so comparisons check order as
    // well, and no marks give an empty string.
    std::string text;
    for (int16_t m = 1; m <= 8; ++m)
        for (int i = 0; i < CountMeasMarks(m); ++i) {
            SmartShapeMeasMark mark;
            EXPECT_TRUE(mark.Load(m, i));
            text += std::to_string(m) + ":" + std::to_string(mark.shapeId) + "/" + std::to_string(mark.centerNum) + " ";
        }
    return text;
}

// Builds a shape on staff 1 in memory only. It has no id and no marks until the caller runs
// CreateNew.
SmartShape MeasureShape(int16_t type, int16_t from, int16_t to) {
    SmartShape shape(type, 0);
    shape.startTerm.staff = shape.endTerm.staff = 1;
    shape.startTerm.measure = from;
    shape.endTerm.measure = to;
    return shape;
}

// Measures 1 and 2 hold the same music in one layer: a three-note chord, a quarter and a half.
// `chord` and `second` are entries of measure 1, and `later` is the first entry of measure 2, so a
// shape can stay within a measure or cross a barline.
class SmartShapeMarksTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        const std::vector<EntrySpec> music = {Note(QUARTER, {0, 2, 4}), Note(QUARTER), Note(HALF)};
        ScoreBuilder().Measures(8).Staff(1).Layer(1, 1, 0, music).Layer(1, 2, 0, music);
        TGRAF first = LoadedLayer(1, 1, 0);
        chord = first.GetEntry(0)->entnum;
        second = first.GetEntry(1)->entnum;
        later = LoadedLayer(1, 2, 0).GetEntry(0)->entnum;
        ENTRYREC record{};
        ASSERT_TRUE(LoadEntry(chord, record));
        // A note's id is the low five bits of its third word. The ids are read from the stored
        // entry because the tests attach shape ends to single notes by id.
        for (int i = 0; i < record.count; ++i)
            chordIds.push_back(static_cast<int16_t>(record.notes[i].words[2] & 0x1F));
        // The tests index up to the third id and rely on the notes being told apart, so the setup
        // stops here if that does not hold.
        ASSERT_EQ(chordIds.size(), 3u);
        ASSERT_NE(chordIds[0], chordIds[1]);
    }

    // The start measure is fixed at 1, so `from` must be an entry of that measure, and `toMeasure`
    // must be the measure that holds `to`. The note ids are left unset, which attaches the shape
    // to whole entries; a test that wants single notes sets them before CreateNew.
    SmartShape EntryShape(int16_t type, int32_t from, int32_t to, int16_t toMeasure) {
        SmartShape shape(type, 0);
        shape.flags |= F::EntryBased;
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = 1;
        shape.endTerm.measure = toMeasure;
        shape.startTerm.entryOrPos = from;
        shape.endTerm.entryOrPos = to;
        return shape;
    }

    int32_t chord = 0, second = 0, later = 0;
    std::vector<int16_t> chordIds;
};

TEST_F(SmartShapeMarksTest, AShapeMarksEveryMeasureItCrossesWithCentresInside) {
    SmartShape hairpin = MeasureShape(Crescendo, 3, 6);
    const int16_t id = hairpin.CreateNew();
    ASSERT_EQ(id, 1);
    SmartShape slur = MeasureShape(SlurUp, 5, 5);
    ASSERT_EQ(slur.CreateNew(), 2);
    // The hairpin covers 3 to 6. Its end measures carry centre 0, and the inner measures 4 and 5
    // are numbered 1 and 2. The slur lies within measure 5 and adds one mark there, behind the
    // hairpin's.
    EXPECT_EQ(MarksText(), "3:1/0 4:1/1 5:1/2 5:2/0 6:1/0 ");
    CenterShape center;
    // Each numbered centre has a record of its own, found by shape and centre number. This one
    // belongs to measure 5.
    EXPECT_TRUE(center.Load(1, 2));
    for (int16_t m : {3, 4, 5, 6})
        EXPECT_TRUE(MeasureFlag(m));
    EXPECT_FALSE(MeasureFlag(2));

    ASSERT_TRUE(SmartShape::Delete(id));
    EXPECT_EQ(MarksText(), "5:2/0 ");
    // Both centre records must go with the shape, or they would refer to a shape that no longer
    // exists.
    EXPECT_FALSE(center.Load(1, 1));
    EXPECT_FALSE(center.Load(1, 2));
    EXPECT_FALSE(SmartShape().Load(id));
    // Deleting leaves the measure flags as they were.
    EXPECT_TRUE(MeasureFlag(4));
    // The shape is already gone, so a second delete reports false.
    EXPECT_FALSE(SmartShape::Delete(id));

    // Removing a shape's marks from a measure refreshes its flag.
    SmartShapeMeasMark::RemoveShape(2, 5);
    EXPECT_FALSE(MeasureFlag(5));
}

TEST_F(SmartShapeMarksTest, MarksAreFoundSavedAndWalkedInOrder) {
    ASSERT_EQ(MeasureShape(Trill, 2, 3).CreateNew(), 1);
    ASSERT_EQ(MeasureShape(Trill, 2, 2).CreateNew(), 2);
    SmartShapeMeasMark mark;
    // The result is the mark's index within the measure: shape 1 was created first and holds index
    // 0, so shape 2 is at 1.
    EXPECT_EQ(SmartShapeMeasMark::Find(2, 2, mark), 1);
    EXPECT_EQ(SmartShapeMeasMark::Find(7, 2, mark), -1);
    // A search that finds nothing still puts the wanted shape id into the mark, so the mark is
    // ready to be filled in and saved.
    EXPECT_EQ(mark.shapeId, 7);
    mark.centerNum = 5;
    EXPECT_TRUE(SmartShapeMeasMark::Save(mark, 7, 3));
    mark.centerNum = 6;
    // The second save finds the mark of shape 7 and overwrites it. The text below has one 3:7
    // mark, with centre 6 and not 5.
    EXPECT_TRUE(SmartShapeMeasMark::Save(mark, 7, 3));
    // The score has eight measures, so measure 40 takes no mark.
    EXPECT_FALSE(SmartShapeMeasMark::Save(mark, 7, 40));

    std::string walked;
    int16_t measure = 0;
    // Measure 0 with index -1 stands before the first mark. Next moves both values forward
    // together and skips measures without marks.
    int inci = -1;
    while (SmartShapeMeasMark::Next(measure, inci)) {
        SmartShapeMeasMark each;
        ASSERT_TRUE(each.Load(measure, inci));
        walked += std::to_string(measure) + ":" + std::to_string(each.shapeId) + " ";
    }
    EXPECT_EQ(walked, "2:1 2:2 3:1 3:7 ");
    EXPECT_EQ(MarksText(), "2:1/0 2:2/0 3:1/0 3:7/6 ");

    // The data check drops a mark of a missing shape and keeps the others.
    inci = 1;
    EXPECT_FALSE(SmartShapeMeasMark::Validate(3, inci));
    // The index steps back after the removal, so a loop that advances it next does not skip the
    // mark that moved into the gap.
    EXPECT_EQ(inci, 0);
    EXPECT_EQ(MarksText(), "2:1/0 2:2/0 3:1/0 ");
}

TEST_F(SmartShapeMarksTest, EntryShapesMarkTheirEntriesAndGoWithTheirNotes) {
    SmartShape slur = EntryShape(SlurAuto, chord, later, 2);
    slur.startNoteId = chordIds[1];
    slur.endNoteId = 1;
    const int16_t noteSlur = slur.CreateNew();
    const int16_t plain = EntryShape(SlurUp, chord, second, 1).CreateNew();
    // Both shapes start on the chord, one at a single note and one at the whole entry.
    EXPECT_EQ(CountEntryMarks(chord), 2);
    EXPECT_TRUE(EntryFlag(chord));
    EXPECT_TRUE(EntryFlag(later));

    // Another note of the chord takes nothing with it.
    EXPECT_FALSE(SmartShape::DeleteAttachedToEntry(chord, chordIds[2]));
    EXPECT_TRUE(SmartShape().Load(noteSlur));
    EXPECT_TRUE(SmartShape::DeleteAttachedToEntry(chord, chordIds[1]));
    EXPECT_FALSE(SmartShape().Load(noteSlur));
    // The note slur was the only shape on `later`, so its flag clears. The chord keeps one mark
    // for the shape that remains.
    EXPECT_FALSE(EntryFlag(later));
    EXPECT_EQ(CountEntryMarks(chord), 1);

    // The whole entry takes every shape on it.
    EXPECT_TRUE(SmartShape::DeleteAttachedToEntry(chord, 0));
    EXPECT_FALSE(SmartShape().Load(plain));
    EXPECT_FALSE(EntryFlag(chord));
    EXPECT_FALSE(EntryFlag(second));
    EXPECT_EQ(MarksText(), "");
}

TEST_F(SmartShapeMarksTest, RenumberedNotesCarryTheirShapeEnds) {
    SmartShape slur = EntryShape(SlurAuto, chord, later, 2);
    slur.startNoteId = chordIds[0];
    slur.endNoteId = 1;
    const int16_t id = slur.CreateNew();
    NoteIdRemap remap;
    // Only the chord's first note is renumbered, to 9.
    remap.Set(0, chordIds[0], 9);
    EXPECT_TRUE(SmartShape::RemapNoteIds(remap, chord));
    SmartShape back;
    ASSERT_TRUE(back.Load(id));
    EXPECT_EQ(back.startNoteId, 9);
    // The end note belongs to `later`, not to the chord being remapped, so it keeps its id even if
    // the chord has a note with the same number.
    EXPECT_EQ(back.endNoteId, 1);
    // A translation to no note leaves the shape alone.
    NoteIdRemap none;
    EXPECT_FALSE(SmartShape::RemapNoteIds(none, chord));
}

TEST_F(SmartShapeMarksTest, RenumberingAnEntrysNotesMovesItsShapeEndsWithItsOtherDetails) {
    SmartShape slur = EntryShape(SlurAuto, chord, later, 2);
    slur.startNoteId = chordIds[1];
    const int16_t id = slur.CreateNew();
    NoteIdRemap remap;
    remap.Set(0, chordIds[1], 11);
    // This goes through the routine that remaps all details of an entry, where the test before
    // called the shape's own function.
    RemapNoteIdsOfEntry(remap, chord);
    SmartShape back;
    ASSERT_TRUE(back.Load(id));
    EXPECT_EQ(back.startNoteId, 11);
    // An entry the shape is not attached to leaves it alone.
    remap.Set(0, 11, 12);
    RemapNoteIdsOfEntry(remap, second);
    ASSERT_TRUE(back.Load(id));
    EXPECT_EQ(back.startNoteId, 11);
}

TEST_F(SmartShapeMarksTest, ResettingClearsOnlyEntrySlursAndLyricShapes) {
    // Sets three kinds of adjustment: an end's offset, an end's system break offset and a control
    // point. A reset treats the last differently by shape type.
    auto adjust = [](SmartShape& shape) {
        shape.startTerm.yOffset = 12;
        shape.endTerm.breakAdj.dx = 3;
        shape.singleCtlAdj.y1 = 40;
    };
    SmartShape hairpin = MeasureShape(Crescendo, 1, 2);
    adjust(hairpin);
    // A measure-attached hairpin is refused and keeps its offsets.
    EXPECT_FALSE(hairpin.ResetEntryAdjustments());
    EXPECT_EQ(hairpin.startTerm.yOffset, 12);

    SmartShape noteSlur = EntryShape(SlurUp, chord, later, 2);
    // Ends attached to single notes rule out the reset, even for a slur between entries.
    noteSlur.startNoteId = noteSlur.endNoteId = 1;
    adjust(noteSlur);
    EXPECT_FALSE(noteSlur.ResetEntryAdjustments());

    SmartShape slur = EntryShape(DashedSlurUp, chord, later, 2);
    adjust(slur);
    EXPECT_TRUE(slur.ResetEntryAdjustments());
    // The reset also gives up the fixed direction: up becomes automatic, and the slur stays
    // dashed.
    EXPECT_EQ(slur.shapeType, DashedSlurAuto);
    // Within the mask 0x3C, bits 3 and 5 end up set and bits 2 and 4 clear.
    EXPECT_EQ(slur.flags & 0x3Cu, 0x28u);
    EXPECT_FALSE(slur.HasManualAdjustment());
    EXPECT_EQ(slur.singleCtlAdj.y1, 0);

    SmartShape extension(WordExtension, 0);
    adjust(extension);
    EXPECT_TRUE(extension.ResetEntryAdjustments());
    EXPECT_FALSE(extension.HasManualAdjustment());
    // For a word extension the control point is neither reset nor counted as a manual adjustment,
    // while a slur's was set to 0 above.
    EXPECT_EQ(extension.singleCtlAdj.y1, 40);
}

TEST_F(SmartShapeMarksTest, LyricShapesAreMadeWithMarksButNoCentres) {
    // The fields run staff, measure, entry, lyric number, lyric tag and note id, as the checks on
    // the created shapes below show.
    const SmartShapeLyricPos start{1, 1, second, 2, kLyricTagVerse, 0};
    const SmartShapeLyricPos end{1, 2, later, 2, kLyricTagVerse, 0};
    // The end position gives measure 4 though `later` lies in measure 2. The marks follow the
    // measure in the position, not the entry's own.
    const int16_t hyphen = SmartShape::CreateHyphen(start, {1, 4, later, 3, kLyricTagChorus, 0});
    SmartShape shape;
    ASSERT_TRUE(shape.Load(hyphen));
    EXPECT_EQ(shape.shapeType, LyricHyphen);
    const uint32_t flags = shape.flags;
    EXPECT_EQ(flags, 0x8600u);
    EXPECT_EQ(shape.endLyricNumber, 3);
    EXPECT_EQ(shape.endLyricTag, kLyricTagChorus);
    // Measures 2 and 3 lie inside the shape, yet their centre is 0; a hairpin over the same
    // measures would number them 1 and 2.
    EXPECT_EQ(MarksText(), "1:1/0 2:1/0 3:1/0 4:1/0 ");
    EXPECT_TRUE(EntryFlag(second));

    // With lyric number and tag both 0 there is no syllable at the end. The extension ends at note
    // 2 of the entry instead, and WordExtensionLacksEndLyric tells the two kinds apart.
    const int16_t extension = SmartShape::CreateWordExtension(start, {1, 2, later, 0, 0, 2}, 0);
    ASSERT_TRUE(shape.Load(extension));
    EXPECT_EQ(shape.shapeType, WordExtension);
    EXPECT_EQ(shape.endNoteId, 2);
    EXPECT_TRUE(shape.WordExtensionLacksEndLyric());
    // The last argument asks for a particular id: 9 is used although only two shapes exist so far.
    EXPECT_EQ(SmartShape::CreateWordExtensionToSyllable(start, end, 9), 9);
    ASSERT_TRUE(shape.Load(9));
    EXPECT_EQ(shape.endLyricNumber, 2);
    // The hyphen and both extensions end on `later`, and each has left a mark there.
    EXPECT_EQ(CountEntryMarks(later), 3);
}

// The hairpin is created while the score is current, so the linked part starts out with no values
// of its own.
class SmartShapePartsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1).Parts(1);
        SmartShape hairpin = MeasureShape(Crescendo, 1, 2);
        hairpin.startTerm.xOffset = 5;
        hairpin.startTerm.yOffset = 10;
        id = hairpin.CreateNew();
        ASSERT_EQ(id, 1);
    }

    // The shape as the score and as part 1 show it.
    SmartShape InPart(uint16_t part) {
        const uint16_t was = GetCurrentPartId();
        SetCurrentPart(part, false);
        SmartShape shape;
        EXPECT_TRUE(shape.Load(id));
        SetCurrentPart(was, false);
        return shape;
    }

    int16_t id = 0;
};

TEST_F(SmartShapePartsTest, APartSaveMakesTheChangedEndThePartsOwn) {
    SetCurrentPart(1, false);
    // State 2 means that the part follows the score, and 1 that it has values of its own. Saving
    // an unchanged shape must not unlink it, so the state is still 2 after the first save.
    EXPECT_EQ(SmartShape::GetPartOverrideState(id, true), 2);
    SmartShape shape;
    ASSERT_TRUE(shape.Load(id));
    ASSERT_TRUE(shape.Save(id));
    EXPECT_EQ(SmartShape::GetPartOverrideState(id, true), 2);

    shape.startTerm.yOffset = 30;
    shape.startTerm.xOffset = 50;
    shape.endTerm.measure = 3;
    // Three values changed, but only the vertical offset becomes the part's own: 30 in the part
    // against 10 in the score.
    ASSERT_TRUE(shape.Save(id));
    EXPECT_EQ(SmartShape::GetPartOverrideState(id, true), 1);
    SetCurrentPart(0, false);

    const SmartShape part = InPart(1), score = InPart(0);
    EXPECT_EQ(part.startTerm.yOffset, 30);
    EXPECT_EQ(score.startTerm.yOffset, 10);
    // A measure-attached shape's horizontal offset and where it is attached stay the score's.
    EXPECT_EQ(part.startTerm.xOffset, score.startTerm.xOffset);
    EXPECT_EQ(part.endTerm.measure, score.endTerm.measure);
    // The state is asked for the current part, now the score, so it is 2 although part 1 has its
    // own values.
    EXPECT_EQ(SmartShape::GetPartOverrideState(id, true), 2);
}

TEST_F(SmartShapePartsTest, ADirectionChangedInAPartStaysInThePart) {
    SmartShape slur = MeasureShape(SlurUp, 2, 2);
    const int16_t slurId = slur.CreateNew();
    SetCurrentPart(1, false);
    // The slur is loaded again with the part current, so the save compares against what the part
    // shows.
    ASSERT_TRUE(slur.Load(slurId));
    // A direction of -1 turns SlurUp into SlurDown, so the shape type itself differs between part
    // and score.
    slur.SetSlurDirection(-1);
    slur.SetSlurShapeMode(F::SlurShapeOff);
    ASSERT_TRUE(slur.Save(slurId));
    SetCurrentPart(0, false);
    // InPart reads the fixture's id, so it has to name the slur from here on.
    id = slurId;
    EXPECT_EQ(InPart(1).shapeType, SlurDown);
    EXPECT_EQ(InPart(1).GetSlurShapeModeRaw(), F::SlurShapeOff);
    EXPECT_EQ(InPart(0).shapeType, SlurUp);
    EXPECT_EQ(InPart(0).GetSlurShapeModeRaw(), 0u);

    // Marking parts saves the values without making them the part's own.
    SetCurrentPart(1, false);
    SmartShape hairpin;
    ASSERT_TRUE(hairpin.Load(1));
    hairpin.startTerm.yOffset = -4;
    // The second argument keeps the save from unlinking: the offset did change, yet the state
    // stays 2. The same kind of change saved without it gives 1.
    ASSERT_TRUE(hairpin.Save(1, true));
    EXPECT_EQ(SmartShape::GetPartOverrideState(1, true), 2);
    SetCurrentPart(0, false);
}

} // namespace
