// The selection handle list: walkers stop at the first handle of kind 0 and skip handles not in use, hits go to the
// topmost handle in use, a band selects only when it is more than a click, and a handle's aux data names a note by
// its id, travelling with every copy of the handle.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

// Aux data of an unrelated class, used to assign across classes.
class OtherAux : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<OtherAux>(*this); }
    void Assign(const SELAUXDATA&) override {}
};

class SelectionHandlesTest : public CleanStateTest {
protected:
    // The handles differ in their low key, and it has to be a new one for each call: adding the
    // same keys again can hand back an existing handle. The position is set afterwards through the
    // index.
    int Add(int16_t keyLow, int32_t x, int32_t y) {
        const int i = list.AddHandle(0, keyLow, 175, 0, 0);
        list[i].x = x, list[i].y = y;
        return i;
    }
    SelectionHandleList list;
};

TEST_F(SelectionHandlesTest, WalkersStopAtKindZeroAndSkipHandlesNotInUse) {
    Add(1, 10, 10);
    Add(2, 20, 10);
    // Two blank handles are appended and the index of the first is returned. Handle 2 stays at
    // kind 0 and ends the walks, so handle 3 is out of their reach although it gets a kind and is
    // selected.
    const int end = list.AddHandles(2);
    ASSERT_EQ(end, 2);
    list[3].kind = 175;
    list[3].selected = true;
    list[1].visible = false;
    // A walk begins with null and goes on from the handle it returned last, until it gives null.
    SELECTIONS* first = list.NextHandle(nullptr, false, true);
    ASSERT_EQ(first, &list[0]);
    EXPECT_EQ(list.NextHandle(first, false, true), nullptr) << "the hidden handle is skipped and kind 0 ends the walk";
    // Only handle 0 counts: handle 1 is hidden and handle 3 lies behind the end.
    EXPECT_EQ(list.CountHandles(175, false), 1);
    EXPECT_EQ(list.CountHandles(0, true), 0) << "the selected handle after the end is not counted";
    EXPECT_EQ(list.CountHandles(0, false), 4) << "without filters: the raw count";
    list.SelectAllHandles(true);
    EXPECT_TRUE(list[0].selected);
    EXPECT_FALSE(list[1].selected) << "handles not in use keep their state";
    // The index 1 shows that no handle was appended.
    EXPECT_EQ(list.AddHandle(0, 2, 175, 0, 0), 1) << "a hidden handle with the same keys is revived";
    EXPECT_TRUE(list[1].visible);
}

TEST_F(SelectionHandlesTest, TheTopmostHandleInUseIsHitAndHiddenOnesNever) {
    Add(1, 50, 50);
    Add(2, 52, 50);
    // The origin is added to the handles' places, which puts them at 150 and 152. The point at 151
    // lies within both, so the order decides.
    const POINT origin{100, 0}, at{151, 50};
    EXPECT_EQ(list.FindHandleAtPoint(at, origin, false), &list[1]) << "the later handle is drawn on top";
    list[1].visible = false;
    EXPECT_EQ(list.FindHandleAtPoint(at, origin, false), &list[0]) << "a handle not in use is never hit";
    // With the last argument true, locked handles are passed over too. Handle 1 is still hidden,
    // so nothing is left to hit.
    list[0].locked = true;
    EXPECT_EQ(list.FindHandleAtPoint(at, origin, true), nullptr);
}

TEST_F(SelectionHandlesTest, HandleRectanglesFollowTheSizeAndStyle) {
    SELECTIONS h;
    h.x = 20, h.y = 30;
    // A size of 8 reaches 4 pixels to either side of the centre at 20, 30. Top is the smaller
    // number here, unlike in page rectangles.
    SetHandleSize(8, 8);
    RECT r = h.GetHitRect(0, 0);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.bottom, 34);
    h.style = HandleStyle::SmallSquare;
    // The small square is one pixel smaller on every side: 17 to 23 instead of 16 to 24.
    r = h.GetHitRect(0, 0);
    EXPECT_EQ(r.left, 17);
    EXPECT_EQ(r.right, 23);
    h.style = HandleStyle::Square;
    SetHandleSize(4, 4);
    // Half of 4 on either side would give 18 to 22 and 28 to 32; the added pixel makes the far
    // edges 23 and 33.
    r = h.GetHitRect(0, 0);
    EXPECT_EQ(r.left, 18);
    EXPECT_EQ(r.right, 23) << "a small handle gains a pixel on the right and at the bottom";
    EXPECT_EQ(r.bottom, 33);
    h.style = HandleStyle::GivenRect;
    // The first value is the left edge and the fourth the bottom. They are taken as they stand, so
    // neither the centre nor the offset of 100 moves the rectangle.
    h.values[0] = 1, h.values[1] = 2, h.values[2] = 3, h.values[3] = 4;
    r = h.GetHitRect(100, 100);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
}

TEST_F(SelectionHandlesTest, ClicksAndBandsSelectHandles) {
    Add(1, 10, 10);
    Add(2, 40, 10);
    Add(3, 40, 40);
    list[2].locked = true;
    // The second argument chooses between a plain click and a toggle. The result says whether the
    // selection changed, not whether the handle is selected.
    EXPECT_TRUE(list.SelectHandle(list[0], false));
    EXPECT_FALSE(list.SelectHandle(list[0], false)) << "an already selected handle changes nothing";
    EXPECT_TRUE(list.SelectHandle(list[1], true));
    EXPECT_TRUE(list[0].selected && list[1].selected) << "a toggle keeps the others";
    EXPECT_TRUE(list.SelectHandle(list[1], true));
    EXPECT_FALSE(list[1].selected);
    EXPECT_TRUE(list.SelectHandle(list[1], false));
    EXPECT_FALSE(list[0].selected) << "a plain click on another handle deselects the others";

    // The flag starts as true to show that the call writes it even when no handle is selected. A
    // rectangle of 5 by 5 is too small for a band, yet it still clears the earlier selection.
    bool any = true;
    EXPECT_FALSE(list.SelectHandlesInRect(RECT{0, 0, 5, 5}, POINT{}, true, &any)) << "a click, not a band";
    EXPECT_FALSE(any);
    EXPECT_FALSE(list[1].selected);
    EXPECT_FALSE(list.AnyHandleInRect(RECT{35, 5, 40, 10}, POINT{}));
    // The band encloses the handles at 40, 10 and 40, 40 but not the one at 10, 10; the lock keeps
    // the second of them out.
    EXPECT_TRUE(list.SelectHandlesInRect(RECT{30, 0, 50, 50}, POINT{}, false, &any));
    EXPECT_TRUE(any);
    EXPECT_TRUE(list[1].selected);
    EXPECT_FALSE(list[2].selected) << "a locked handle is not selected by a band";

    // The report id is held in values[6]. Handles 0 and 1 are both selected, but only this one has
    // an id to collect.
    list[1].values[6] = 77;
    list[0].selected = true;
    std::vector<uint32_t> ids;
    EXPECT_EQ(list.CollectSelectedHandleIds(ids), 1) << "handles without a report id are skipped";
    EXPECT_EQ(ids, std::vector<uint32_t>{77});
}

TEST_F(SelectionHandlesTest, NoteAuxDataNamesTheNoteByIdAndTravelsWithCopies) {
    NoteRec note;
    note.tcd = 32;
    note.SetNoteID(3);
    const int i = list.AddHandle(0, 0, 175, 0, 0);
    // The item key is split into two 16-bit halves: 0x12345 gives 1 above and 0x2345 below.
    list[i].SetItemKey(0x12345);
    EXPECT_EQ(list[i].keyHigh, 1);
    EXPECT_EQ(list[i].keyLow, 0x2345);
    // The aux data is a temporary, so the handle must keep a clone and not its address.
    list[i].SetAuxData(NoteSelectStuff(note, false));
    const SelectionHandleList copy(list);
    // Releasing the first handle after the list was copied shows that the copy does not share its
    // aux data.
    list[i].ReleaseResources();
    NoteSelectStuff read;
    ASSERT_TRUE(copy[i].GetAuxData(read));
    EXPECT_EQ(read.NoteID(), 3);
    EXPECT_EQ(read.note.tcd, 32);
    EXPECT_FALSE(list[i].GetAuxData(read)) << "the copy owns a clone";

    NoteSelectStuff kept(note, true);
    // Assign takes any aux data by its base class, so it has to check the class before taking
    // values over.
    kept.Assign(OtherAux());
    EXPECT_EQ(kept.NoteID(), 3) << "aux data of another class leaves it unchanged";
    EXPECT_EQ(kept.plainDisplacement, 1);

    // The note is found by its id after a note was added before it.
    TENTRY entry;
    entry.ef |= EntryFlag::Note;
    entry.ReserveNotes(2);
    entry.notes[0].SetNoteID(1);
    entry.notes[1].SetNoteID(3);
    EXPECT_EQ(entry.FindNoteIndexById(read.NoteID()), 1);
    entry.ReserveNotes(3);
    // The note with id 3 is moved up before its old slot gets id 2; the other way round its id
    // would be lost. Its index goes from 1 to 2, which is why the handle keeps the id and not the
    // index.
    entry.notes[2] = entry.notes[1];
    entry.notes[1].SetNoteID(2);
    EXPECT_EQ(entry.FindNoteIndexById(read.NoteID()), 2);
}

} // namespace
