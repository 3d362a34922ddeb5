// Older text-expression definitions: their records, and their conversion into current definitions.

#include "Mensor/Graf/Dyna/TextExpressionPre2K4v10.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class TextExpressionPre2K4v10Test : public ScoreTest {};

// The definition is built in memory only; a test that needs it in the document saves it itself.
TextExpression_Pre2K4v10 Older(int16_t id, const char* text, uint16_t flag, int16_t value = 0) {
    TextExpression_Pre2K4v10 older;
    older.id = id;
    older.definition.fontNumber = 0;
    older.definition.pointSize = 14;
    // The conversion uses this effects value as the state to return to after hidden text, which is
    // where nfx(1) comes from below.
    older.definition.efx = 1;
    older.definition.value = value;
    older.definition.flag = flag;
    // When the text is shorter than the limit, strncpy fills the remainder with zeros, which also
    // terminates it.
    std::strncpy(older.text, text, kOlderExprTextMax);
    return older;
}

// Looking at the end alone leaves room for whatever the conversion writes before the text. The
// size test comes first because the subtraction would otherwise wrap below zero.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST_F(TextExpressionPre2K4v10Test, TheOlderRecordComesBackWithItsTextAndEnclosure) {
    ScoreBuilder().Measures(1).Staff(1);
    TextExpression_Pre2K4v10 older = Older(2, "cresc. #", 0x0800 | 3, 7);
    older.enclosure.SetDefaults();
    ASSERT_TRUE(older.Save(2));
    // The enclosure is kept in a record of its own under the same id, apart from the definition
    // and its text.
    EXPECT_TRUE(OtherInciExists(OtherTag::TextExprEnclosure, 2, 0));
    TextExpression_Pre2K4v10 loaded;
    ASSERT_TRUE(loaded.Load(2));
    EXPECT_STREQ(loaded.text, "cresc. #");
    EXPECT_EQ(loaded.definition.pointSize, 14);
    EXPECT_EQ(loaded.definition.value, 7);
    EXPECT_EQ(loaded.enclosure.flag, 0x1001);
    // An empty text is still a valid definition: it saves, and it takes two incidents.
    TextExpression_Pre2K4v10 empty = Older(3, "", 0);
    ASSERT_TRUE(empty.Save(3));
    EXPECT_EQ(CountOtherIncis(OtherTag::TextExprDef, 3), 2);
    // The object still held id 2 from the earlier load; a failed load resets the id to 0 and does
    // not leave the old one standing.
    EXPECT_FALSE(loaded.Load(4));
    EXPECT_EQ(loaded.id, 0);
}

TEST_F(TextExpressionPre2K4v10Test, TheValueSignBecomesTheInsertTheFlagsSelect) {
    // The top two bits of the flags choose the insert that replaces a number sign, and with both
    // set the sign stays. A doubled sign stands for a literal one, so in "## and #" only the last
    // is replaced. A caret is doubled because a single one begins an insert.
    struct Case {
        const char* text;
        uint16_t flag;
        std::string end;
    } cases[] = {
        {"p #", 0x0000, "p ^value()"}, {"p #", 0x4000, "p ^control()"},        {"p #", 0x8000, "p ^pass()"},
        {"p #", 0xC000, "p #"},        {"## and #", 0x0000, "# and ^value()"}, {"a^b", 0xC000, "a^^b"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(EndsWith(ConvertOlderExpressionText(Older(1, c.text, c.flag)), c.end))
            << c.text << " -> " << ConvertOlderExpressionText(Older(1, c.text, c.flag));
    // The angle brackets are dropped and the text between them is switched to effects 129, the
    // definition's own 1 with 128 added. After the closing bracket the effects return to 1.
    const std::string hidden = ConvertOlderExpressionText(Older(1, "a<b>c", 0x0200));
    EXPECT_NE(hidden.find("a^nfx(129)b^nfx(1)c"), std::string::npos) << hidden;
}

TEST_F(TextExpressionPre2K4v10Test, ConvertingMakesACurrentDefinitionUnderTheOlderId) {
    ScoreBuilder().Measures(1).Staff(1);
    // The cleared top bits select the value insert and the low 2 becomes the playback kind, so one
    // flag word feeds two separate results.
    const TextExpression_Pre2K4v10 older = Older(4, "p #", 0x0000 | 2, 5);
    older.Save(4);
    TextExpression_Pre2K4v10 loaded;
    ASSERT_TRUE(loaded.Load(4));
    // Constructing from the older definition also stores the result, since the definition is read
    // back below without a save in between. Both forms use the same record tag, so the current one
    // takes the older one's place.
    const TextExpression converted(loaded);
    EXPECT_EQ(converted.ownId, 4);
    EXPECT_EQ(converted.measAlign, 3);
    EXPECT_EQ(converted.category, 7);
    const TextExpression reread(4);
    EXPECT_EQ(reread.value, 5);
    EXPECT_EQ(reread.GetPlaybackKind(), 2);
    // The text no longer sits in the definition; a nonzero key shows that it was given a text
    // block.
    EXPECT_NE(reread.textIDKey, 0);
    const ScvUString text = reread.GetText();
    const std::u16string wide(text.GetText());
    // The expected ending, p ^value(), is 10 characters long; the length is tested first so that
    // the offset cannot go below zero.
    EXPECT_TRUE(wide.size() >= 10 && wide.compare(wide.size() - 10, 10, u"p ^value()") == 0)
        << std::string(wide.begin(), wide.end());
    TextExpression nothing;
    // An older definition without an id converts to nothing, and no record is written under 0.
    nothing.ConvertFromPre2K4v10(TextExpression_Pre2K4v10());
    EXPECT_EQ(nothing.ownId, 0);
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprDef, 0, 0));
}

TEST_F(TextExpressionPre2K4v10Test, UpgradeStepsResetThePositioningOfEveryDefinition) {
    ScoreBuilder().Measures(1).Staff(1);
    for (int16_t id = 1; id <= 2; ++id) {
        // The fields get values other than the defaults, so that after the reset those that were
        // restored can be told from those that were kept.
        TextExprDef definition;
        definition.measAlign = 9;
        definition.measXadjust = 30;
        definition.category = 0xC003;
        definition.noteYadjustEntry = 12;
        definition.value = id;
        definition.Save(id);
    }
    // The measure alignment, its offset and the category return to their defaults, and the
    // category loses its top bits as well. The entry offset and the playback value are kept.
    ResetAllPositioning();
    TextExprDef reset;
    ASSERT_TRUE(reset.Load(2));
    EXPECT_EQ(reset.measAlign, 3);
    EXPECT_EQ(reset.measXadjust, 0);
    EXPECT_EQ(reset.category, 7);
    EXPECT_EQ(reset.noteYadjustEntry, 12);
    EXPECT_EQ(reset.value, 2);
    // The entry offset has a step of its own. Definition 1 is checked here and definition 2 above,
    // so between them both ids are looked at.
    ClearAllEntryAdjust();
    ASSERT_TRUE(reset.Load(1));
    EXPECT_EQ(reset.noteYadjustEntry, 0);
}
