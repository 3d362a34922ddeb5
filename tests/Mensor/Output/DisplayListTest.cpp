/*
 * Records items into display lists and checks what compaction, redrawing, removal, moving, dumping
 * and copying leave behind. The append functions name no list: items go to the list whose
 * recording is under way, so a test begins recording before it appends. Markers and marker ends
 * work as brackets. A matched pair forms an object, objects nest, and an object's start and end
 * are item indexes that shift as items come and go. Ids returned when a marker is begun serve to
 * find the object again after such shifts.
 */
#include "DrawingFixture.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"

#include <gtest/gtest.h>

namespace {
// A type without a case here appends nothing, so a type added to the compaction table needs a case
// first. Repeated calls for one type record equal values.
void AppendState(int32_t type) {
    switch (type) {
    case DLType::ScaleXY:
        AppendDisplayItem(DLDATA_SCALE_XY(type, {100, 100, 100}), nullptr);
        break;
    case DLType::Color:
        AppendDisplayItem(DLDATA_COLOR(type, {1, 2, 3, 0}), nullptr);
        break;
    case DLType::SetHardDisps:
        AppendDisplayItem(DLDATA_SETHARDISPS(type, {1, 2}), nullptr);
        break;
    case DLType::ClipSet:
        AppendDisplayItem(DLDATA_CLIP_SET(type, {{0, 10, 10, 0}}), nullptr);
        break;
    case DLType::Line:
        AppendDisplayItem(DLDATA_LINE(type, {0, 0, 10, 0, 1, PenStyle()}), nullptr);
        break;
    // This is an object kind rather than a plain item: it opens a new object, which stays open
    // until a MarkerEnd is appended.
    case ObjectKind::Entry:
        BeginObjectMarker(type, 0);
        break;
    case DLType::MarkerEnd:
        AddDisplayListMarkerEnd();
        break;
    }
}
} // namespace

// Only the test that dumps a recorded page calls Begin for a bitmap; the others append items
// without drawing.
class DisplayListTest : public DrawingTest {};

TEST_F(DisplayListTest, CompactionDropsStateItemsThatNothingUses) {
    // Each case lists the types recorded and those left. A state item goes when another of its
    // type follows before any use, or when no use follows: ScaleXY, ScaleXY, Line leaves one
    // ScaleXY and the Line, and a Color after the last Line is dropped. SetHardDisps stays even at
    // the end. A ClipSet or an object marker between two Colors keeps both.
    struct Case {
        std::vector<int32_t> items;
        std::vector<int32_t> kept;
    } cases[] = {
        {{DLType::ScaleXY, DLType::ScaleXY, DLType::Line}, {DLType::ScaleXY, DLType::Line}},
        {{DLType::Line, DLType::Color}, {DLType::Line}},
        {{DLType::Line, DLType::SetHardDisps}, {DLType::Line, DLType::SetHardDisps}},
        {{DLType::Color, DLType::ClipSet, DLType::Color, DLType::Line},
         {DLType::Color, DLType::ClipSet, DLType::Color, DLType::Line}},
        {{DLType::Color, ObjectKind::Entry, DLType::Color, DLType::Line, DLType::MarkerEnd},
         {DLType::Color, ObjectKind::Entry, DLType::Color, DLType::Line, DLType::MarkerEnd}},
    };
    for (const Case& c : cases) {
        DISPLIST list;
        list.BeginRecording(100);
        for (int32_t type : c.items)
            AppendState(type);
        list.Compact(); // recording: nothing
        EXPECT_EQ(list.ItemCount(), static_cast<int32_t>(c.items.size()));
        list.EndRecording();
        list.Compact();
        std::vector<int32_t> kept;
        for (int i = 0; i < list.ItemCount(); ++i)
            kept.push_back(list.Item(i)->type);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(DisplayListTest, AnEndWithoutAMarkerFormsNoObjectAndRedrawingAnObjectReplacesIt) {
    DISPLIST list;
    list.BeginRecording(100);
    AddDisplayListMarkerEnd();
    EXPECT_EQ(list.ObjectCount(), 0);
    MarkerKey entry = BeginObjectMarker(ObjectKind::Entry, 0);
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    ASSERT_EQ(list.ObjectCount(), 1);
    EXPECT_EQ(list.SelectObject(entry.id), 1);
    int before = list.ItemCount();
    // Passing the existing id instead of 0 makes this a redraw of the same object.
    MarkerKey again = BeginObjectMarker(ObjectKind::Entry, entry.id);
    AppendState(DLType::Line);
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    EXPECT_EQ(again.id, entry.id);
    EXPECT_EQ(list.ObjectCount(), 1);
    // Marker, line and end give way to marker, two lines and end: three items out, four in.
    EXPECT_EQ(list.ItemCount(), before + 1);
    const ObjInfo* info = list.Object(0);
    EXPECT_EQ(list.Item(info->start)->selected, 1); // still selected
    list.EndRecording();
}

TEST_F(DisplayListTest, RemovingAPageRemovesEverythingNestedAndShrinksEnclosingObjects) {
    DISPLIST list;
    list.BeginRecording(100);
    AppendState(DLType::Line);
    MarkerKey outer = BeginObjectMarker(ObjectKind::PageText, 0);
    MarkerKey page = AppendPageMarker(1);
    AppendSystemMarker(1);
    AppendMeasureMarker(3);
    AppendStaffMeasureMarker(2, 3);
    AppendState(DLType::Line);
    // Ends close the innermost open object first, here staff measure, measure, system and page, so
    // the line after them belongs to the outer object alone.
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    list.EndRecording();
    EXPECT_EQ(list.ObjectCount(), 5);
    EXPECT_GE(list.FindMeasureObject(3), 0);
    EXPECT_GE(list.FindStaffMeasureObject(2, 3), 0);
    // Items 2 to 10 go, nine of the thirteen, and the outer object's end moves from 12 to 3.
    list.RemoveObject(page.id);
    EXPECT_EQ(list.ObjectCount(), 1);
    EXPECT_EQ(list.FindMeasureObject(3), -1);
    EXPECT_EQ(list.FindStaffMeasureObject(2, 3), -1);
    int32_t enclosing = list.FindObjectById(outer.id);
    ASSERT_GE(enclosing, 0);
    EXPECT_EQ(list.Object(enclosing)->start, 1);
    EXPECT_EQ(list.Object(enclosing)->end, 3);
    EXPECT_EQ(list.ItemCount(), 4);
    // With 0 in place of an id, the object that is left goes together with its three items.
    list.RemoveObject(0);
    EXPECT_EQ(list.ObjectCount(), 0);
    EXPECT_EQ(list.ItemCount(), 1); // the line outside every object stays
}

TEST_F(DisplayListTest, MovingAnObjectIntoALayerPutsItsItemsBeforeTheLayersEnd) {
    DISPLIST list;
    list.BeginRecording(100);
    MarkerKey tie = BeginObjectMarker(ObjectKind::Tie, 0);
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    AppendMeasureMarker(4);
    AppendLayerMarker(1, 4, 0);
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    list.EndRecording();
    EXPECT_EQ(list.MoveObjectInto(tie.id, 1, 0, 0), 0); // measure 0
    EXPECT_EQ(list.MoveObjectInto(tie.id, 9, 4, 0), 0); // no such layer
    ASSERT_EQ(list.MoveObjectInto(tie.id, 1, 4, 0), 1);
    // Indexes are looked up only after the move, because it shifts the items and may reorder the
    // objects.
    int32_t layerStart = list.FindLayerObject(1, 4, 0);
    ASSERT_GE(layerStart, 0);
    int32_t tieIndex = list.FindObjectById(tie.id);
    const ObjInfo* moved = list.Object(tieIndex);
    EXPECT_GT(moved->start, layerStart);
    // Every object still brackets its own items.
    for (int i = 0; i < list.ObjectCount(); ++i) {
        const ObjInfo* o = list.Object(i);
        EXPECT_TRUE(IsMarkerItem(list.Item(o->start)->type));
        EXPECT_EQ(list.Item(o->end)->type, DLType::MarkerEnd);
    }
    EXPECT_EQ(list.Item(moved->end + 1)->type, DLType::MarkerEnd);
    EXPECT_EQ(list.MoveObjectInto(tie.id, 1, 4, 0), 0); // already inside
    EXPECT_EQ(list.MoveObjectInto(tie.id, 0, 4, 0), 0); // the measure encloses it
}

TEST_F(DisplayListTest, ARecordedPageDumpsWithNestedMarkers) {
    Begin(200, 200);
    DISPLIST list;
    list.Reset();
    list.BeginRecording(100);
    AppendPageMarker(1);
    AppendSystemMarker(1);
    AppendMeasureMarker(1);
    AppendStaffMeasureMarker(1, 1);
    context->Line(0, 96, 192, 96);
    AppendLayerMarker(1, 1, 0);
    MarkerKey entry = BeginObjectMarker(ObjectKind::Entry, 0);
    SetCurrentFont({0, 24, 0});
    DrawCharacterAt(*context, 207, 20, 96, true, 1);
    context->Beam(20, 120, 80, 130, 12, 2, 0, 0);
    // These four ends close entry, layer, staff measure and measure, so the colour and rectangle
    // that follow fall directly inside the system.
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    SetDrawColor(RGBColor(255, 0, 0));
    FRECT box{10, 50, 40, 20};
    context->Rectangle(box, 2, 0, 0);
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    list.EndRecording();
    list.SelectObject(entry.id);
    ExpectDump(list.Dump("page 1"), "RecordedPage.txt");
}

TEST_F(DisplayListTest, ACopyHoldsItsOwnItemsAndObjectsAndOutlivesTheOriginal) {
    auto original = std::make_unique<DISPLIST>();
    original->BeginRecording(100);
    AppendMeasureMarker(2);
    MarkerKey tie = BeginObjectMarker(ObjectKind::Tie, 0);
    AppendState(DLType::Line);
    AddDisplayListMarkerEnd();
    AddDisplayListMarkerEnd();
    original->EndRecording();
    // Taken before the original changes, as the reference for both copies.
    const std::string recorded = original->Dump("copy");
    DISPLIST copy(*original);
    DISPLIST assigned;
    // The target holds a line of its own first, so the assignment has to replace old content.
    assigned.BeginRecording(100);
    AppendState(DLType::Line);
    assigned.EndRecording();
    assigned = *original;
    // Selecting, shifting, removing and finally destroying the original would show in the copies
    // if they shared items or objects with it.
    original->SelectObject(tie.id);
    EXPECT_TRUE(original->OffsetObject(tie.id, 5, 5, nullptr));
    original->RemoveObject(0);
    original.reset();
    for (DISPLIST* list : {&copy, &assigned}) {
        EXPECT_EQ(list->Dump("copy"), recorded);
        EXPECT_EQ(list->ObjectCount(), 2);
        EXPECT_GE(list->FindMeasureObject(2), 0);
        // The result 0 reports that the object was not selected; it is removed all the same, as
        // the count falls from 2 to 1.
        EXPECT_EQ(list->RemoveObject(tie.id), 0) << "not selected in the copy";
        EXPECT_EQ(list->ObjectCount(), 1);
    }
}

TEST_F(DisplayListTest, AWideTextDumpsAsUtf8WithEachLoneSurrogateReplaced) {
    // D834 followed by DD1E is one character, four bytes in UTF-8; either one alone becomes
    // U+FFFD, the bytes EF BF BD. In the last case the first D834 is alone and the second still
    // pairs. One literal is split before its b, which would otherwise be read as another hex digit
    // of the escape.
    const struct {
        std::u16string units;
        const char* utf8;
    } cases[] = {
        {u"Allegro", "Allegro"},
        {u"\u00E9\u266D\U0001D11E", "\xC3\xA9\xE2\x99\xAD\xF0\x9D\x84\x9E"},
        {{0xD834, u'x'}, "\xEF\xBF\xBDx"}, // the character after a lone high surrogate is kept
        {{u'a', 0xDD1E, u'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {{u'a', 0xD834}, "a\xEF\xBF\xBD"},
        {{0xD834, 0xD834, 0xDD1E}, "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
    };
    for (const auto& c : cases) {
        TextPayload text{};
        text.x = 1.5f;
        text.y = 2;
        text.units = c.units;
        EXPECT_EQ(DumpItemText(DLDATA_DRAWSTRING(DLType::DrawUString, text)),
                  std::string("DLDATA_DRAWUSTRING: '") + c.utf8 + "' at 1.50, 2.00\n")
            << c.utf8;
    }
}
