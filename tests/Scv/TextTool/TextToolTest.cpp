// The text tool's pointer over the score view: over the block being typed in, the text's own (the I-beam inside,
// the sizing arrows on the frame's edges); elsewhere the arrow in page view, and the staff-measure pointer where a
// new text would go into a measure.

#include "Tools/ToolTestHost.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/TextTool/TextTool.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace text_tool_test {

class TextToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previous = GetHandleList();
        SetHandleList(&handles);
        host->viewMode = ViewMode::Page;
        RespaceDocument();
        // "Fine" on page 1, low on the page.
        FORMATTED_TEXT_BLOCK block;
        block.SetFromCaretText(u"Fine", {1, 12, 0}, TextColor{}, 0, true);
        ASSERT_TRUE(block.SaveTextBlock());
        PageTextAssign text;
        text.block = static_cast<int16_t>(block.blockId);
        text.xdisp = 600, text.ydisp = 900;
        text.startPage = text.endPage = 1;
        const int16_t index = PageTextAssign::Append(1);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(text.Save(1, index, false, 0));
        DrawPageOneIntoReports();
        BuildTextHandles(false);
    }
    void TearDown() override {
        EndTextEdit(false);
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    HCURSOR CursorAt(POINT point) {
        host->cursor = nullptr;
        TextToolMessage(ToolMessage::OnMouseMove, reinterpret_cast<ToolParam>(&point));
        return host->cursor;
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(TextToolTest, OverTheEditedBlockThePointerIsTheTextsAndElsewhereTheArrow) {
    ASSERT_GT(handles.GetCount(), 0);
    ASSERT_EQ(handles[0].kind, TextHandleKind::Page);
    const SELECTIONS handle = handles[0];
    ASSERT_TRUE(StartTextEdit(handle, true, false));
    const RECT outline = GetTextEditSession()->FrameOutlineRect();
    const LONG middleY = (outline.top + outline.bottom) / 2;
    EXPECT_EQ(CursorAt(POINT{(outline.left + outline.right) / 2, middleY}), LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(CursorAt(POINT{outline.left - 2, middleY}), LoadCursorW(nullptr, IDC_SIZEWE)) << "the frame's edge";
    const POINT away{outline.right + 200, outline.bottom + 200};
    EXPECT_EQ(CursorAt(away), LoadCursorW(nullptr, IDC_ARROW));
    // Where a new text would go into a measure, the pointer tells the side of the staff-measure.
    host->viewMode = ViewMode::Scroll;
    const HCURSOR measure = CursorAt(away);
    EXPECT_NE(measure, nullptr);
    EXPECT_NE(measure, LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace text_tool_test
