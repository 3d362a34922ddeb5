// The text tool's pointer over the score view: over the block being typed in, the text's own (the I-beam inside,
// the sizing arrows on the frame's edges); elsewhere the arrow in page view, and the staff-measure pointer where a
// new text would go into a measure.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/VirtualKeys.h"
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

// The tool's state lives while it is current: its two key tables, and the session of the block edited while one is.
// Its keys reach the main window as commands: the session's styles only while a block is edited, the tool's select
// all always.
TEST_F(TextToolTest, TheToolsStateAndKeysLiveWhileItIsCurrent) {
    EXPECT_EQ(GetTextToolState(), nullptr);
    auto key = [&](UINT vk) {
        WindowCore::SetKeyDown(VK_CONTROL, true);
        MSG msg{};
        msg.hwnd = host->mainWindow;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        const bool taken = TextToolMessage(ToolMessage::PreTranslateMessage, reinterpret_cast<ToolParam>(&msg));
        WindowCore::SetKeyDown(VK_CONTROL, false);
        return taken;
    };
    EXPECT_FALSE(key('A')) << "not current";
    ASSERT_TRUE(TextToolMessage(ToolMessage::Activate, 0));
    TextToolState* state = GetTextToolState();
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->toolKeys, nullptr);
    EXPECT_NE(state->sessionKeys, nullptr);
    EXPECT_EQ(state->session, nullptr);
    EXPECT_TRUE(key('A'));
    EXPECT_FALSE(key('B')) << "a style key only while a block is edited";
    ASSERT_GT(handles.GetCount(), 0);
    const SELECTIONS handle = handles[0];
    ASSERT_TRUE(StartTextEdit(handle, true, false));
    EXPECT_EQ(state->session, GetTextEditSession());
    EXPECT_TRUE(key('B'));
    EndTextEdit(false);
    EXPECT_EQ(state->session, nullptr);
    TextToolMessage(ToolMessage::Deactivate, 0);
    EXPECT_EQ(GetTextToolState(), nullptr);
}

// Undo while a block is edited takes back the typing inside it; with nothing left to take back there the edit ends
// and the answer is false, so that the document's own step runs.
TEST_F(TextToolTest, UndoWhileEditingActsInTheTextUntilNothingIsLeft) {
    ASSERT_TRUE(TextToolMessage(ToolMessage::Activate, 0));
    ASSERT_GT(handles.GetCount(), 0);
    const SELECTIONS handle = handles[0];
    ASSERT_TRUE(StartTextEdit(handle, true, false));
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    const int size = session->GetSize();
    ASSERT_TRUE(session->InsertTextCommand("!", nullptr, false));
    EXPECT_EQ(session->GetSize(), size + 1);
    DocUndoInfo record;
    const auto param = reinterpret_cast<ToolParam>(&record);
    EXPECT_TRUE(TextToolMessage(ToolMessage::OnUndoCommand, param));
    ASSERT_TRUE(IsTextEditing());
    EXPECT_EQ(GetTextEditSession()->GetSize(), size);
    EXPECT_TRUE(TextToolMessage(ToolMessage::OnRedoCommand, param));
    EXPECT_EQ(GetTextEditSession()->GetSize(), size + 1);
    EXPECT_TRUE(TextToolMessage(ToolMessage::OnUndoCommand, param));
    EXPECT_FALSE(TextToolMessage(ToolMessage::OnUndoCommand, param));
    EXPECT_FALSE(IsTextEditing());
    EXPECT_FALSE(TextToolMessage(ToolMessage::OnUndoCommand, param)) << "not editing";
    TextToolMessage(ToolMessage::Deactivate, 0);
}

} // namespace text_tool_test

namespace text_tool_test {

// A page's texts draw at its resize percentage of the view's zoom; no page answers the view's zoom and sets nothing.
TEST_F(TextToolTest, APageDrawsAtItsResizeOfTheViewsZoom) {
    PageSpec spec(1);
    spec.percent = 50;
    ASSERT_TRUE(spec.Save(1));
    ScoreView view;
    view.scoreZoom = 200;
    ScoreView* before = GetCurrentViewState();
    SetCurrentViewState(&view);
    GState& g = GetGState();
    g.SetUniformScale(75, true, false);
    g.SetFontScale(75, true);
    EXPECT_FLOAT_EQ(SetPageDrawScale(0), 200);
    EXPECT_FLOAT_EQ(g.uniformZoom, 75);
    EXPECT_FLOAT_EQ(g.fontScaling, 75);
    EXPECT_FLOAT_EQ(SetPageDrawScale(1), 100);
    EXPECT_FLOAT_EQ(g.uniformZoom, 100);
    EXPECT_FLOAT_EQ(g.fontScaling, 100);
    // A page with no page record is drawn whole.
    EXPECT_FLOAT_EQ(SetPageDrawScale(40), 200);
    EXPECT_FLOAT_EQ(g.uniformZoom, 200);
    SetCurrentViewState(before);
}

} // namespace text_tool_test
