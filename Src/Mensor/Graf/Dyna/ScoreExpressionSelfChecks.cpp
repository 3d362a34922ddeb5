// The built-in self-checks of measure expressions on the test document (the run's edit takes every change back): the
// next group number of a measure, which layer shows an expression assigned to a layer, and the number a rehearsal
// mark's text stands for.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"

namespace {
// Any definition number will do: the assignments are only counted, never drawn.
constexpr int16_t kSomeDefinition = 1;
} // namespace

SCV_TEST(GetNextGroupNumber, Scorvo) {
    if (MSPEC::CountMeasures() == 0)
        return;
    ScoreExpression::DeleteAll(1);
    LONGS_EQUAL(1, GetNextGroupNumber(1));
    ScoreExpression assignment;
    assignment.dynumber = kSomeDefinition;
    assignment.staffGroup = 1;
    CHECK(assignment.Append(1) >= 0);
    LONGS_EQUAL(2, GetNextGroupNumber(1));
    assignment.staffGroup = 69;
    CHECK(assignment.Append(1) >= 0);
    LONGS_EQUAL(70, GetNextGroupNumber(1));
}

// With only the current layer shown, an expression of layer n shows exactly while layer n is current; one of no
// layer always shows.
SCV_TEST(ShowOnCurrentLayer, Scorvo) {
    const bool only = GetShowCurrentLayerOnly();
    const int16_t current = GetCurrentLayer();
    SetShowCurrentLayerOnly(true);
    ScoreExpression assignment;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        SetCurrentLayer(layer);
        for (int assigned = 1; assigned <= kLayerCount; ++assigned) {
            assignment.flag = static_cast<uint16_t>(assigned);
            LONGS_EQUAL(assigned - 1 == layer, assignment.ShowOnCurrentLayer(1));
        }
        assignment.flag = 0;
        CHECK(assignment.ShowOnCurrentLayer(1));
    }
    SetCurrentLayer(current);
    SetShowCurrentLayerOnly(only);
}

// A rehearsal mark's text reads back as its number in the sequence of its style: letters, letters and numbers,
// numbers; a text of no number of the style counts as the first.
SCV_TEST(ExprRehearsalMarkSequenceFromText, Scorvo) {
    const struct {
        int16_t style;
        const char16_t* text;
        int16_t n;
    } cases[] = {{1, u"B", 2},   {1, u"c", 3}, {1, u"BBBB", 80}, {2, u"D12", 316},
                 {5, u"12", 12}, {1, u"", 1},  {6, u"9", 1}};
    for (const auto& c : cases)
        LONGS_EQUAL(c.n, RehearsalMarkSequenceFromText(c.style, ScvUString(c.text)));
}
