// Text-expression definitions: defaults, round trips, descriptions, copies, renumbering and the duplicate test.

#include "Mensor/Graf/Dyna/TextExpression.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextExpressionTest : public ScoreTest {};

// The string object is held in a local variable because GetText gives access to characters that it
// owns; they must stay alive while they are copied.
std::u16string TextOf(const TextExpression& expression) {
    const ScvUString text = expression.GetText();
    return std::u16string(text.GetText());
}

// A stored text may begin with font settings, so only the end is compared. The size test guards
// the subtraction.
bool EndsWith(const std::u16string& text, const std::u16string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(TextExpressionTest, ADefinitionNeverSavedReadsAsTheDefaults) {
    ScoreBuilder().Measures(2).Staff(1);
    // Constructing from an id without a record does not fail. It gives the defaults with ownId 0,
    // which is how a caller can tell that nothing was found.
    const TextExpression missing(5);
    EXPECT_EQ(missing.measAlign, 3);
    EXPECT_EQ(missing.noteAlign, 1);
    EXPECT_EQ(missing.vertMeasAlign, 2);
    EXPECT_EQ(missing.vertNoteAlign, 3);
    EXPECT_EQ(missing.category, 7);
    EXPECT_EQ(missing.ownId, 0);
    // A definition made without an id has the two top bits of the category word set, whereas one
    // read from a missing id has the bare number 7.
    const TextExpression fresh;
    EXPECT_EQ(fresh.category, 0xC007);
    TextExprDef definition;
    // Id 0 never names a definition, and an id without a record fails in the same way; unlike the
    // constructor, Load reports it.
    EXPECT_FALSE(definition.Load(0));
    EXPECT_FALSE(definition.Load(5));
}

TEST_F(TextExpressionTest, ADefinitionComesBackWithItsFieldsTextEnclosureAndUtf16Description) {
    ScoreBuilder().Measures(2).Staff(1);
    TextExpressionSpec spec;
    spec.text = u"Allegro";
    spec.category = 3;
    spec.enclosureType = 6;
    spec.playbackKind = 2;
    spec.value = 120;
    // The note sign is U+266A and does not fit in eight bits, so the description comes back whole
    // only if it is stored as UTF-16.
    spec.description = u"Tempo \u00e9l\u00e8ve \u266a";
    const int16_t id = AddTextExpression(spec);
    ASSERT_EQ(id, 1);
    const TextExpression loaded(id);
    EXPECT_EQ(loaded.ownId, id);
    EXPECT_EQ(loaded.GetCategoryId(), 3);
    EXPECT_EQ(loaded.value, 120);
    EXPECT_EQ(loaded.GetPlaybackKind(), 2);
    EXPECT_TRUE(loaded.HasEnclosure());
    EXPECT_EQ(loaded.enclosure.GetTypeIndex(), 6);
    EXPECT_EQ(loaded.enclosure.xMargin, 9);
    EXPECT_EQ(std::u16string(loaded.description.GetText()), spec.description);
    EXPECT_TRUE(EndsWith(TextOf(loaded), u"Allegro")) << std::string(TextOf(loaded).begin(), TextOf(loaded).end());
    EXPECT_NE(loaded.textIDKey, 0);
    // 34 bytes over three incidents.
    EXPECT_TRUE(OtherInciExists(OtherTag::TextExprDef, 1, 2));
    // Two separate loads of one id compare equal, so the single field changed below is what makes
    // them differ.
    TextExpression again(id);
    EXPECT_TRUE(again == loaded);
    again.measXadjust = 40;
    EXPECT_FALSE(again == loaded);
}

TEST_F(TextExpressionTest, AMissingEnclosureRecordClearsTheEnclosureBit) {
    ScoreBuilder().Measures(2).Staff(1);
    TextExpressionSpec spec;
    spec.text = u"A";
    spec.enclosureType = 2;
    const int16_t id = AddTextExpression(spec);
    // The definition keeps its enclosure bit in storage while the record it points to is gone.
    DeleteOtherRecords(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id));
    // Loading settles the mismatch: the bit is cleared and the enclosure gets its default flags,
    // so drawing code does not meet a bit without an enclosure behind it.
    const TextExpression loaded(id);
    EXPECT_FALSE(loaded.HasEnclosure());
    EXPECT_EQ(loaded.enclosure.flag, 0x1001);
}

TEST_F(TextExpressionTest, PositioningSetsCopyTheirSixFields) {
    TextExprDef definition;
    // The values stand in the order horizontal mode, justification, x offset, vertical mode,
    // baseline offset, entry offset.
    definition.SetMeasPositioning({9, 1, 30, 5, -12, 7});
    const ExprPositioning measure = definition.GetMeasPositioning();
    EXPECT_EQ(measure.horizontalMode, 9);
    EXPECT_EQ(measure.justification, 1);
    EXPECT_EQ(measure.xOffset, 30);
    EXPECT_EQ(measure.verticalMode, 5);
    EXPECT_EQ(measure.baselineYOffset, -12);
    EXPECT_EQ(measure.entryYOffset, 7);
    // The note group keeps its own horizontal mode, the default 1, but shares the baseline offset,
    // so -12 set through the measure group appears here too.
    const ExprPositioning note = definition.GetNotePositioning();
    EXPECT_EQ(note.horizontalMode, 1);
    EXPECT_EQ(note.baselineYOffset, -12);
    // The kinds that affect playback form no single range: 7, 8 and 10 do, while 9 between them
    // does not.
    struct Case {
        int kind;
        bool plays;
    } cases[] = {{0, false}, {1, true},  {2, false}, {6, false}, {7, true},
                 {8, true},  {9, false}, {10, true}, {11, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TextExprDef::KindAffectsPlayback(c.kind), c.plays) << c.kind;
}

TEST_F(TextExpressionTest, ACopyHasItsOwnTextBlockAndTheSameContent) {
    ScoreBuilder().Measures(2).Staff(1);
    const int16_t source = AddTextExpression(u"mf", 1);
    const int16_t copy = TextExpression::CreateCopy(source, 0);
    ASSERT_EQ(copy, 2);
    const TextExpression a(source), b(copy);
    // Each definition owns its text block. The keys differ while the contents agree, and IsSameAs
    // goes by the contents.
    EXPECT_NE(a.textIDKey, b.textIDKey);
    EXPECT_EQ(TextOf(a), TextOf(b));
    EXPECT_TRUE(a.IsSameAs(b));
    TextExpression c(copy);
    c.SetText(ScvUString(u"p"));
    // The new text is written to the copy's own block. The copy is then loaded again for the
    // comparison, while the source object keeps "mf".
    c.SaveToOwnId();
    EXPECT_FALSE(a.IsSameAs(TextExpression(copy)));
}

TEST_F(TextExpressionTest, DeletingAndRenumberingKeepsIdsDenseAndAssignmentsPointingRight) {
    ScoreBuilder().Measures(6).Staff(1);
    const std::u16string texts[] = {u"one", u"two", u"three", u"four", u"five"};
    for (const std::u16string& text : texts)
        AddTextExpression(text);
    // Expression n goes to measure n, so after the renumbering the measure still tells which
    // definition an assignment was made with.
    for (int16_t id = 1; id <= 5; ++id)
        AssignMeasureExpression(id, 1, id);
    const int32_t entry = StoreEntryRun({Note(QUARTER)})[0];
    // One note expression names an id below the deleted 3 and one an id above it. They are
    // appended in this order and are read back as 0 and 1.
    for (const int16_t id : {2, 5}) {
        StaffExpression note;
        note.dynumber = id;
        note.flag = StaffExpressionFlag::Text;
        ASSERT_GE(note.Append(entry), 0);
    }
    // Definitions 4 and 5 move down to 3 and 4, and every assignment to them must follow. Ids
    // below 3 keep their numbers, in measures and on notes alike.
    TextExpression::DeleteAndRenumber(3);
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprDef, 5, 0));
    EXPECT_TRUE(EndsWith(TextOf(TextExpression(3)), u"four"));
    EXPECT_TRUE(EndsWith(TextOf(TextExpression(4)), u"five"));
    EXPECT_EQ(ScoreExpression::Fetch(4, 0).dynumber, 3);
    EXPECT_EQ(ScoreExpression::Fetch(5, 0).dynumber, 4);
    EXPECT_EQ(ScoreExpression::Fetch(2, 0).dynumber, 2);
    StaffExpression note;
    ASSERT_TRUE(note.Load(entry, 0));
    EXPECT_EQ(note.dynumber, 2);
    ASSERT_TRUE(note.Load(entry, 1));
    EXPECT_EQ(note.dynumber, 4) << "a note expression follows its definition down";
}

TEST_F(TextExpressionTest, SwappingWithAMissingIdMovesTheDefinition) {
    ScoreBuilder().Measures(2).Staff(1);
    const int16_t id = AddTextExpression(u"dolce");
    AssignMeasureExpression(1, 1, id);
    // Id 4 has no definition, so the swap is a move: id 1 is left empty, and the assignment that
    // named it now names 4.
    TextExpression::SwapIds(1, 4);
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprDef, 1, 0));
    EXPECT_TRUE(EndsWith(TextOf(TextExpression(4)), u"dolce"));
    EXPECT_EQ(ScoreExpression::Fetch(1, 0).dynumber, 4);
}

TEST_F(TextExpressionTest, ATextBoundToItsCategoryTakesTheCategorysTextFont) {
    ScoreBuilder().Measures(2).Staff(1);
    // Category 4: type 4, text font of size 19 with effects 2.
    int16_t record[3 * kOtherInciWords] = {4, 0, 19, 2};
    // The category must be stored before BindCategoryFonts reads its font. The words of the array
    // that are not listed are zero.
    ASSERT_EQ(SaveOtherIncis(OtherTag::MarkingCategory, 4, 0, 3, record), true);
    const int16_t id = AddTextExpression(u"espr.", 4);
    TextExpression expression(id);
    // The sizes are read from the expression on every call, so the same lambda serves before and
    // after the binding.
    const auto sizes = [&] {
        std::vector<int> out;
        for (int i = 0; i < expression.textBlock.styles.GetSize(); ++i)
            out.push_back(expression.textBlock.styles[i].style.font.size);
        return out;
    };
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(sizes().empty());
    for (const int size : sizes())
        EXPECT_NE(size, 19);
    // Assigning a category does not by itself change the fonts in the text; size 19 appears in the
    // loaded text block only after this call.
    expression.BindCategoryFonts(4);
    bool bound = false;
    for (const int size : sizes())
        bound = bound || size == 19;
    EXPECT_TRUE(bound);
    MarkingCategoryFonts fonts;
    // Category 30 has no record. Its fonts cannot be loaded, and its type falls back to 7, the
    // miscellaneous one.
    EXPECT_FALSE(LoadMarkingCategoryFonts(30, fonts));
    EXPECT_EQ(LoadMarkingCategoryType(6), 6);
    EXPECT_EQ(LoadMarkingCategoryType(30), 7);
}

TEST_F(TextExpressionTest, AssignmentsOfADefinitionAreFoundResetAndDeleted) {
    ScoreBuilder().Measures(4).Staff(1);
    const int16_t used = AddTextExpression(u"pizz."), unused = AddTextExpression(u"arco");
    MeasureExpressionSpec spec;
    spec.measure = 2, spec.definition = used, spec.position = 512, spec.horzMvpuOff = 30, spec.vertOff = 40;
    AssignMeasureExpression(spec);
    // Everything but the measure is carried over, so measures 2 and 3 start with the same position
    // and offsets and either can show the effect of an update.
    spec.measure = 3;
    AssignMeasureExpression(spec);
    EXPECT_TRUE(IsTextExprDefUsed(used));
    EXPECT_FALSE(IsTextExprDefUsed(unused));
    const TextExpression definition(used);
    // A text can be found by its key alone.
    EXPECT_TRUE(FindExpressionUsingText(definition.textIDKey, 0, 0));
    // The key -5 matches no definition, so the match has to come from the tag and the text's own
    // id.
    EXPECT_TRUE(FindExpressionUsingText(-5, TextTag::Expression, definition.textBlock.definition.textID));
    EXPECT_FALSE(FindExpressionUsingText(-5, TextTag::Expression, 999));

    // A vertical mode change resets only the vertical offsets; leaving the note-aligned modes resets the rest.
    TextExpression changed(used);
    changed.vertMeasAlign = 5;
    // The first argument is the state before the change and the second the state after it. The
    // changed definition is not saved; the update works from the difference between the two and
    // rewrites the stored assignments.
    TextExpression::UpdateAssignmentsAfterAlignChange(definition, changed);
    ScoreExpression after = ScoreExpression::Fetch(2, 0);
    EXPECT_EQ(after.vertOff, 0);
    EXPECT_EQ(after.GetPosition(), 512);
    EXPECT_EQ(after.horzMvpuOff, 30);
    // The alignment goes from the default 3 to 4. The vertical change is still in place, but the
    // position and the horizontal offset are now reset as well.
    changed.measAlign = 4;
    TextExpression::UpdateAssignmentsAfterAlignChange(definition, changed);
    after = ScoreExpression::Fetch(3, 0);
    EXPECT_EQ(after.GetPosition(), 0);
    EXPECT_EQ(after.horzMvpuOff, 0);

    EXPECT_TRUE(DeleteTextExprAssignments(used));
    EXPECT_FALSE(IsTextExprDefUsed(used));
    EXPECT_EQ(ScoreExpression::Count(2), 0);
    // The measure's own flag must be cleared with its last assignment, otherwise the measure would
    // still claim to have expressions.
    EXPECT_FALSE(MSPEC(3).meflag & MeasureFlag::HasExpressions);
}

TEST_F(TextExpressionTest, ACopyOfALinkedItemExpressionNamesTheSameItemThroughItsOwnRecord) {
    ScoreBuilder().Measures(1).Staff(1);
    const int16_t item[kOtherInciWords] = {3, 1, 4, 1, 5, 9};
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionMidiMap, 8, 0, item));
    TextExpressionSpec spec;
    spec.text = u"perc";
    // With this playback kind the value is no amount but the number of the linked record, here 8.
    spec.playbackKind = 19;
    spec.value = 8;
    const int16_t source = AddTextExpression(spec);
    const int16_t copy = TextExpression::CreateCopy(source, 0);
    const TextExpression a(source), b(copy);
    // The copy links to a new record with the same content. Sharing record 8 would let a change to
    // one expression remove the item from the other.
    EXPECT_NE(b.value, 8);
    EXPECT_GT(b.value, 0);
    EXPECT_TRUE(a.IsSameAs(b));
    // Saving another kind over a linked item releases the item.
    TextExpression other(copy);
    // The number is noted before the kind changes, since it is needed afterwards to look for the
    // record that was released.
    const uint16_t released = static_cast<uint16_t>(other.value);
    other.SetPlaybackKind(2);
    other.SaveToOwnId();
    EXPECT_FALSE(OtherInciExists(OtherTag::PercussionMidiMap, released, 0));
    // Only the copy's item is released; the source still links to record 8, which must remain.
    EXPECT_TRUE(OtherInciExists(OtherTag::PercussionMidiMap, 8, 0));
}
