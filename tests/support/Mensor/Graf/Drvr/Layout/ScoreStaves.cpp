// The layout's steps of the score builder: staves in the score's instrument-use list with their staff records,
// staff styles over measures, and the part definitions.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

// Appends to the score's list on every call, so naming a staff twice gives two entries, while a
// staff record that exists already is left as it is.
ScoreBuilder& ScoreBuilder::Staff(int16_t staff) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    IULIST list(kScoreIUList);
    INSTUSED entry;
    entry.inst = staff;
    // The first staff stands at 0. A later one lies the default separation beyond the distance the
    // list gives for its present size, which has to be read before the append changes that size.
    entry.separ = list.GetSize() == 0 ? 0 : list.GetDistance(list.GetSize()) + GetDefaultStaffSeparation();
    EXPECT_TRUE(list.AppendStaff(entry));
    if (!StaffSpec::Exists(staff)) {
        EXPECT_TRUE(StaffSpec().Save(staff));
    }
    return *this;
}

ScoreBuilder& ScoreBuilder::StyleOver(int16_t staff, int16_t style, int16_t firstMeasure, int16_t lastMeasure) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    StaffStyleAssign assign;
    assign.style = style;
    // The range ends at the end of the last measure, so StyleOver(1, s, 2, 3) covers both measures
    // 2 and 3 in full.
    assign.range = {{firstMeasure, 0}, {lastMeasure, kEndOfMeasure}};
    EXPECT_GE(AppendStaffStyleAssign(staff, assign), 0);
    StaffSpec spec(staff);
    spec.UpdateHasStylesFlag(staff);
    EXPECT_TRUE(spec.Save(staff));
    return *this;
}

// The score's own definition takes order 0 and the linked parts follow from 1: Parts(2) saves
// orders 0, 1 and 2, Parts(0) the score's alone.
ScoreBuilder& ScoreBuilder::Parts(int linked) {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    SVPartDefinition score;
    score.record.order = 0;
    EXPECT_TRUE(score.SavePartDefinition(SCORE_PART_ID));
    for (int i = 1; i <= linked; ++i) {
        SVPartDefinition part;
        part.record.order = static_cast<int16_t>(i);
        EXPECT_TRUE(part.CreateNewPart());
    }
    return *this;
}

bool BuildOneVerseScore() {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, std::vector<EntrySpec>(4, Note(QUARTER, {32}, EntryFlag::Lyrics)));
    b.Layer(1, 2, 0, std::vector<EntrySpec>(4, Note(QUARTER, {32})));
    b.Text(TextTag::Verse, 1, "One two three four");
    return AssignSyllables(1, 1, 0, 4);
}
