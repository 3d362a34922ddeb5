// The lyric tool's menu on placed syllables: Lyrics > Alignment changes every selected syllable's entry and
// Lyrics > Justification only the first one's, each clearing the automatic offsets of every lyric on the entry.
#include "Tools/ToolTestHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/ChordsLyrics/LyricDragger.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <algorithm>
#include <iterator>

namespace {

// Neither 0, which a command leaves when it clears the offset, nor -1, which AutomaticOffset gives
// for a missing assignment, so the three outcomes can be told apart.
constexpr int16_t kAutomaticOffset = 24;

// Two quarter notes, each with a syllable of a verse and one of a chorus. SetUp ends with the tool
// in its syllable-adjusting mode and all four syllables selected; the tests start from that
// selection.
class LyricToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(1).Staff(1).Layer(1, 1, 0, std::vector<EntrySpec>(2, Note(QUARTER, {0}, EntryFlag::Lyrics)));
        b.Text(TextTag::Verse, 1, "one two");
        b.Text(TextTag::Chorus, 1, "la la");
        // The builder numbers the entries itself, so the layer is loaded back to learn the numbers
        // the assignments are attached to.
        const TGRAF frame = LoadedLayer(1, 1, 0);
        for (int i = 0; i < 2; ++i) {
            entries[i] = frame.GetEntry(i)->entnum;
            for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign}) {
                LyricAssign a;
                a.words[0] = 1;
                // Syllables count from 1: the first entry gets "one" and "la", the second "two"
                // and "la".
                SetAssignmentSyllable(a, static_cast<int16_t>(i + 1));
                a.autoHorzOffset() = kAutomaticOffset;
                ASSERT_TRUE(AddLyricAssignment(tag, entries[i], a));
            }
        }
        host->viewMode = ViewMode::Page;
        DrawPageOneIntoReports();
        // The score view's handle list, as the view keeps it.
        SetHandleList(&handles);
        ASSERT_TRUE(SelectToolByID(kCmdLyricTool));
        ASSERT_TRUE(Menu(kCmdLyricsAdjustSyllables));
        ASSERT_EQ(GetLyricToolState().mode, 3);
        // Select All is handed straight to the current tool as a menu record, not through the tool
        // manager as the Lyrics commands are.
        TM_MENU_DATA all(static_cast<int32_t>(kCmdEditSelectAll), true);
        ASSERT_TRUE(GetCurrentTool().OnMenuCommand(&all));
        // Started at -1 so that the 0 checked below can only come from a selected syllable, not
        // from a variable left untouched.
        int alignment = -1, justification = -1;
        SelectedLyricPlacement(alignment, justification);
        ASSERT_EQ(alignment, 0) << "the verse's syllables are selected";
    }
    void TearDown() override {
        // The list is a member and ends with the test, so the shared pointer to it is cleared.
        SetHandleList(nullptr);
        ToolWindowTest::TearDown();
    }
    bool Menu(UINT command) { return host->manager.OnCmdMsg(command, CN_COMMAND, nullptr); }
    static LyricEntryInfo Info(int32_t entry) {
        LyricEntryInfo info;
        LoadLyricEntryInfo(info, entry);
        return info;
    }
    // -1 stands for an assignment that is not there, so a lost record is not mistaken for a
    // cleared offset.
    static int16_t AutomaticOffset(int16_t tag, int32_t entry) {
        LyricAssign a;
        return LoadLyricAssignment(tag, entry, 0, a, nullptr) ? a.autoHorzOffset() : int16_t{-1};
    }
    SelectionHandleList handles;
    int32_t entries[2] = {};
};

TEST_F(LyricToolTest, ASyllablesHandleCarriesItsPlaceAndItsRecordAsDrawn) {
    int seen = 0;
    for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i) {
        const SELECTIONS& h = handles[i];
        // Chorus handles are in the same list under their own kind and are passed over, which is
        // why 2 are counted in the end and not 4.
        if (h.kind != DetailTag::VerseLyricAssign)
            continue;
        LYRIC_SEL_AUX_INFO aux;
        ASSERT_TRUE(h.GetAuxData(aux));
        EXPECT_EQ(aux.staff, 1);
        EXPECT_EQ(aux.measure, 1);
        EXPECT_EQ(aux.syllable, h.keys[LyricHandleField::Number]);
        EXPECT_LT(aux.left, aux.right);
        LyricAssign stored;
        // The handle's kind, entry and subKey together lead back to the stored assignment. The
        // copy carried by the handle must match it word for word.
        ASSERT_TRUE(LoadLyricAssignment(h.kind, h.GetItemKey(), h.subKey, stored, nullptr));
        EXPECT_TRUE(std::equal(std::begin(aux.record.words), std::end(aux.record.words), std::begin(stored.words)));
        ++seen;
    }
    // Without the count the test would also pass on a list that holds no verse handles at all.
    EXPECT_EQ(seen, 2) << "one handle for each verse syllable";
}

// A drag of the selected syllables lifts them off the page: their outlines and handles follow the mouse, by the
// whole offset however it was reached; in the word-extension mode only along the line.
TEST_F(LyricToolTest, DraggedSyllablesAreLiftedAndTheirOutlinesAndHandlesFollowTheMouse) {
    const std::vector<int32_t> ids = SelectedSyllableReportIds();
    EXPECT_TRUE(std::none_of(ids.begin(), ids.end(), [](int32_t id) { return id == 0; }));
    EXPECT_EQ(LyricDragger(false).draggedIds, ids);
    EXPECT_TRUE(LyricDragger(false).showLifted);
    EXPECT_TRUE(LyricDragger(true).draggedIds.empty()) << "along the line the syllables stay on the page";
    std::vector<POINT> start;
    // Start places are noted in list order. The loop after the drag walks the list the same way,
    // so its n-th selected handle belongs to start[n].
    for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
        if (handles[i].selected)
            start.push_back(POINT{handles[i].x, handles[i].y});
    ASSERT_EQ(start.size(), 4u) << "the verse's and the chorus's syllables";
    ASSERT_EQ(ids.size(), start.size());
    struct Case {
        bool horizontalOnly;
        int32_t dx, dy;
        // Four outlines and four handles make 8 rectangles; along the line the outlines are left
        // out and the 4 handles remain.
        int rects;
    } cases[] = {{false, 10, 5, 8}, {true, 10, 5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontalOnly);
        std::unique_ptr<GdiDC> work = GdiDC::CreateBitmap(800, 600);
        LyricDragHelper helper;
        helper.horizontalOnly = c.horizontalOnly;
        ASSERT_TRUE(helper.BeginDrag(*work, POINT{0, 0}));
        EXPECT_EQ(helper.rects.Count(), c.rects) << "each syllable's outline (not along the line) and its handle";
        // A stop on the way shows that offsets are measured from the start of the drag. If they
        // added up, the handles would end at 14 and 7 instead of 10 and 5.
        helper.Move(*work, 4, 2);
        helper.Move(*work, c.dx, c.dy);
        // Along the line the vertical part of the mouse's way is ignored, so the handles keep
        // their height.
        const int32_t dy = c.horizontalOnly ? 0 : c.dy;
        int n = 0;
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (handles[i].selected) {
                EXPECT_EQ(handles[i].x, start[n].x + c.dx);
                EXPECT_EQ(handles[i].y, start[n].y + dy);
                // Moving has changed the handles themselves. They are put back so that the second
                // case starts from the same places as the first.
                handles[i].x = start[n].x, handles[i].y = start[n].y;
                ++n;
            }
        // The first rectangle is a syllable's outline, or a handle in the case along the line. A
        // pixel halfway down its left edge that is not white shows that it was painted at the new
        // place.
        RECT outline{};
        ASSERT_TRUE(helper.rects.GetRect(0, &outline));
        EXPECT_NE(work->GetPixel(outline.left, (outline.top + outline.bottom) / 2), RGBColor(255, 255, 255));
        helper.EndDrag(POINT{0, 0}, POINT{c.dx, c.dy}, true);
        EXPECT_EQ(helper.rects.Count(), 0);
    }
}

TEST_F(LyricToolTest, AlignmentChangesEverySelectedSyllableAndJustificationTheFirst) {
    struct Case {
        UINT command;
        int changedEntries;
    };
    // Right alignment is stored as 3 and reaches both entries; centred justification is stored as
    // 2 and reaches the first alone. The second case reads only the justification, so the
    // alignment left by the first does not disturb it.
    for (const Case& c : {Case{kCmdLyricsAlignmentRight, 2}, Case{kCmdLyricsJustificationCenter, 1}}) {
        SCOPED_TRACE(c.command);
        // The command of the case before has cleared offsets, so all four are set again. Each
        // assignment is loaded first, so that saving it changes nothing but the offset.
        for (int32_t entry : entries)
            for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign}) {
                LyricAssign a;
                ASSERT_TRUE(LoadLyricAssignment(tag, entry, 0, a, nullptr));
                a.autoHorzOffset() = kAutomaticOffset;
                ASSERT_TRUE(SaveLyricAssignment(tag, entry, 0, a));
            }
        ASSERT_TRUE(Menu(c.command));
        for (int i = 0; i < 2; ++i) {
            // With one changed entry, entry 0 must show the new value and cleared offsets, while
            // entry 1 keeps value 0 and its offset of 24.
            const bool changed = i < c.changedEntries;
            const LyricEntryInfo info = Info(entries[i]);
            if (c.command == kCmdLyricsAlignmentRight)
                EXPECT_EQ(GetLyricAlignment(info), changed ? 3 : 0) << i;
            else
                EXPECT_EQ(GetLyricJustification(info), changed ? 2 : 0) << i;
            // The chorus on the same entry is placed afresh too.
            for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign})
                EXPECT_EQ(AutomaticOffset(tag, entries[i]), changed ? 0 : kAutomaticOffset) << i << " " << tag;
        }
    }
}

} // namespace
