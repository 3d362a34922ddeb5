// The current report table and what the tools reach through it: the table made current and given back, its view
// mode, and the objects of its display list marked and replayed.
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "support/CleanState.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include <gtest/gtest.h>

namespace {

// Reports view mode 1, which differs from the 0 a table is given below, so the source of an answer
// can be told.
class ScrollViewServices : public ApplicationServices {
public:
    int32_t GetCurrentViewMode() override { return 1; }
};

class ReportTableAccess : public CleanStateTest {
protected:
    void TearDown() override {
        // The table is a member and dies with the fixture, so it must stop being the current one
        // first; otherwise the global pointer would outlive it.
        SetCurrentIMTReportTable(nullptr);
        CleanStateTest::TearDown();
    }
    IMTReportTable own;
};

} // namespace

TEST_F(ReportTableAccess, NullGivesBackThePageViewsOwnTable) {
    IMTReportTable& viewTable = GetCurrentReportTable();
    // The return value is the table set before, and null while the page view's own was in use.
    // Passing the result back later therefore restores either state.
    EXPECT_EQ(SetCurrentIMTReportTable(&own), nullptr);
    EXPECT_EQ(&GetCurrentReportTable(), &own);
    EXPECT_EQ(SetCurrentIMTReportTable(nullptr), &own);
    EXPECT_EQ(&GetCurrentReportTable(), &viewTable);
}

TEST_F(ReportTableAccess, ViewModeIsTheWindowsExceptWhileAPageIsDrawn) {
    ScrollViewServices services;
    ScopedSubsystem<ApplicationServices> scoped(services);
    EXPECT_EQ(own.GetViewMode(), 1);
    // A mode set on the table, 0 included, goes before the window's. Only -1 hands the question
    // back to the services.
    own.SetViewMode(0);
    EXPECT_EQ(own.GetViewMode(), 0);
    own.SetViewMode(-1);
    EXPECT_EQ(own.GetViewMode(), 1);
    own.SetPage(3);
    own.SetPageRect(RECT{0, 100, 50, 0});
    EXPECT_EQ(own.GetPage(), 3);
    EXPECT_EQ(own.GetPageRect().top, 100);
}

TEST_F(ReportTableAccess, DisplayObjectsAreMarkedByIdOrAll) {
    SetCurrentIMTReportTable(&own);
    // An empty list has nothing to mark or play.
    EXPECT_FALSE(MarkReportTableDisplayObject(0));
    EXPECT_FALSE(MarkReportTableDisplayObject(1));
    EXPECT_EQ(PlayReportTableDisplayObject(1, 100, {}), -1);

    DISPLIST& list = own.displayList;
    // The markers and lines below are added by free functions that are not told a list. They reach
    // this one because its table is current and it is recording.
    list.BeginRecording(100);
    const MarkerKey first = BeginObjectMarker(ObjectKind::Articulation, kNewMarker);
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {0, 0, 10, 0, 1, PenStyle()}), nullptr);
    AddDisplayListMarkerEnd();
    const MarkerKey second = BeginObjectMarker(ObjectKind::Articulation, kNewMarker);
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {0, 5, 10, 5, 1, PenStyle()}), nullptr);
    AddDisplayListMarkerEnd();
    list.EndRecording();
    ASSERT_EQ(list.ObjectCount(), 2);
    // An object's mark is kept on its first item, so it is read through the object's start. The
    // argument is the object's position in the list, not its marker id.
    auto selected = [&](int object) { return list.Item(list.Object(object)->start)->selected; };

    EXPECT_TRUE(MarkReportTableDisplayObject(second.id));
    EXPECT_EQ(selected(0), 0);
    EXPECT_EQ(selected(1), 1);
    // An id that no object carries gives false.
    EXPECT_FALSE(MarkReportTableDisplayObject(second.id + 100));
    // Id 0 stands for all objects, which brings the first one its mark as well.
    EXPECT_TRUE(MarkReportTableDisplayObject(0));
    EXPECT_EQ(selected(0), 1);
    EXPECT_NE(first.id, second.id);
}

TEST_F(ReportTableAccess, EveryTableOfTheDocumentDrawsThroughItsGraphicGroup) {
    // The group is reached through a table but belongs to the document, so two tables give the
    // same address.
    GraphicGroup* group = own.GetGraphicGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group, &GetDocumentGraphicGroup());
    EXPECT_EQ(GetCurrentReportTable().GetGraphicGroup(), group) << "made once, then shared";
}
