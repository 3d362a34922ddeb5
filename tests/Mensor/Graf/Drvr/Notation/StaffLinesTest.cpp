// Staff lines: where the staff record puts them, and how a staff at a percentage of its size draws them.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int16_t kSizedStaff = 2;
// Line offsets are in 64ths of the unit lines are drawn in: a standard space is 24 * 64 = 1536.
constexpr int32_t kLineSpace64 = kStandardLineSpace;

// The standard five lines as a custom mask: bits 11 to 15.
void FiveCustomLines(StaffSpec& spec) {
    spec.topLines = 0x0001;
    spec.botLines = 0x001F;
}

// One set of lines drawn: each line's height and pen width.
struct DrawnLines {
    std::vector<float> ys;
    std::vector<float> pens;
};

// The lines recorded inside each staff-lines marker of the list, in order.
std::vector<DrawnLines> StaffLinesOf(const DISPLIST& list) {
    std::vector<DrawnLines> found;
    bool inside = false;
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        const DLDATA* item = list.Item(i);
        if (item->type == ObjectKind::StaffLines) {
            found.emplace_back();
            inside = true;
        } else if (item->type == DLType::MarkerEnd) {
            inside = false;
        } else if (inside && item->type == DLType::Line) {
            const LinePayload& line = static_cast<const DLDATA_LINE*>(item)->data;
            // Once both ends are known to be level, y1 alone can stand for the line's height.
            EXPECT_EQ(line.y1, line.y2) << "staff lines are level";
            found.back().ys.push_back(line.y1);
            found.back().pens.push_back(line.pen.width);
        }
    }
    return found;
}

} // namespace

TEST_F(PageLayoutTest, LinesLieWhereTheStaffRecordPutsThem) {
    StaffSpec plain, narrow, custom, single, none, many;
    // 1500 / 64 is about 23.4, which becomes 24, so its offsets match those of the standard space,
    // 24 * 64 = 1536.
    narrow.lineSpace = 1500; // 23.4 MVPU: made even, 24
    FiveCustomLines(custom);
    single.SetLineStyle(1); // one line at index 2
    none.botLines = 0;
    many.botLines = 200;
    struct Case {
        const char* name;
        const StaffSpec& spec;
        int count;
        std::vector<int32_t> offsets; // of lines -1 to count
    } cases[] = {
        {"five lines", plain, 5, {0, 0, -kLineSpace64, -2 * kLineSpace64, -3 * kLineSpace64, -4 * kLineSpace64, 0}},
        {"a line space made even",
         narrow,
         5,
         {0, 0, -kLineSpace64, -2 * kLineSpace64, -3 * kLineSpace64, -4 * kLineSpace64, 0}},
        {"five custom lines",
         custom,
         5,
         {0, 0, -kLineSpace64, -2 * kLineSpace64, -3 * kLineSpace64, -4 * kLineSpace64, 0}},
        {"one custom line on the middle line", single, 1, {0, -2 * kLineSpace64, 0}},
        {"no lines", none, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.spec.GetLineCount(), c.count);
        // Must stop the test on a mismatch, because the loop below indexes offsets up to count +
        // 1.
        ASSERT_EQ(c.offsets.size(), static_cast<size_t>(c.count + 2));
        for (int line = -1; line <= c.count; ++line)
            EXPECT_EQ(c.spec.GetLineOffset(line), c.offsets[static_cast<size_t>(line + 1)]) << "line " << line;
    }
    // A stored count of 200 is cut down to the most lines a staff may have.
    EXPECT_EQ(many.GetLineCount(), kMostStaffLines);
}

// The lines of a staff at a percentage stand closer together with a thinner pen; 0 or below is full size.
TEST_F(PageLayoutTest, StaffLinesTakeTheStaffsSize) {
    StaffSpec five, single, hidden;
    single.SetLineStyle(1);
    hidden.instflag |= StaffInstFlag::NoStaffLines;
    constexpr int32_t kTop = 2000, kLeft = 300, kRight = 2200;
    constexpr float kFullPen = kStaffLineThickness / 64.0f;
    struct Case {
        const char* name;
        const StaffSpec& spec;
        int32_t percent;
        std::vector<float> ys;
        float pen;
    } cases[] = {
        {"full size", five, 100, {2000, 1976, 1952, 1928, 1904}, kFullPen},
        {"three quarters", five, 75, {2000, 1982, 1964, 1946, 1928}, 75 / 64.0f},
        {"half size", five, 50, {2000, 1988, 1976, 1964, 1952}, 50 / 64.0f},
        {"0 percent draws full size", five, 0, {2000, 1976, 1952, 1928, 1904}, kFullPen},
        {"a negative percentage draws full size", five, -20, {2000, 1976, 1952, 1928, 1904}, kFullPen},
        {"one line at half size", single, 50, {1976}, 50 / 64.0f},
    };
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmapOfTop(72, 100);
    EGraphicsContext& c = *GetGState().current;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // DrawLines changes the pen of the shared graphics context, so its width is noted here and
        // compared after drawing.
        const PenStyle before = c.pen;
        DISPLIST list;
        list.BeginRecording(100);
        DrawLines(k.spec, kTop, kLeft, kRight, k.percent);
        list.EndRecording();
        const std::vector<DrawnLines> drawn = StaffLinesOf(list);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].ys, k.ys);
        for (float pen : drawn[0].pens)
            EXPECT_FLOAT_EQ(pen, k.pen);
        EXPECT_EQ(c.pen.width, before.width) << "the pen is put back";
    }
    DISPLIST list;
    list.BeginRecording(100);
    DrawLines(hidden, kTop, kLeft, kRight, 100);
    list.EndRecording();
    // Not even the staff-lines marker may be recorded, so the whole list is counted instead of
    // searching it for lines.
    EXPECT_EQ(list.ItemCount(), 0) << "a staff without lines records nothing";
}

// The system draws each staff's lines at the staff's percentage in the system, from the staff's top line.
TEST_F(PageLayoutTest, ASystemDrawsTheLinesOfAResizedStaffAtItsSize) {
    struct Case {
        int16_t percent;
        float space;
    } cases[] = {{75, 18}, {0, 24}, {100, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Run by hand so that each percentage starts from a new document; the fixture's own calls
        // still enclose the whole test.
        TearDown();
        SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1).Staff(kSizedStaff);
        StaffSystemSpec system;
        system.InitFromDefaults(1, 1, 0, GetCurrentPageFormat());
        system.SetStaffPercent(kSizedStaff, c.percent);
        // The percentage has to be stored before the document is respaced and the page recorded,
        // since both work from the document and not from this local object.
        ASSERT_TRUE(system.Save(1));
        RespaceDocument();
        BeginBitmap(72);
        DISPLIST list;
        RecordPage(list, 1);
        const std::vector<DrawnLines> drawn = StaffLinesOf(list);
        ASSERT_EQ(drawn.size(), 2u) << "one stretch a staff";
        const StaffSystemInfo& info = GetCurrentReportTable().systems.at(0);
        // FindStaff counts from 1, while StaffTop takes a slot counted from 0. A result of 0 would
        // become -1, which the next check stops.
        const int slot = info.iuList.FindStaff(kSizedStaff, 0) - 1;
        ASSERT_GE(slot, 0);
        ASSERT_EQ(drawn[1].ys.size(), 5u);
        EXPECT_EQ(drawn[1].ys[0], static_cast<float>(info.StaffTop(slot)));
        // Heights fall from line to line, so the upper line minus the lower gives a positive
        // space: 18 at 75 percent, and 24 at 100 or 0.
        for (size_t k = 1; k < drawn[1].ys.size(); ++k)
            EXPECT_EQ(drawn[1].ys[k - 1] - drawn[1].ys[k], c.space) << "line " << k;
        EXPECT_EQ(drawn[0].ys[0] - drawn[0].ys[1], 24) << "the other staff keeps its size";
    }
}
