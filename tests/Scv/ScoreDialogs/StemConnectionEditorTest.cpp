// The stem-connection table's dialogs: a new entry made in the select dialog and edited in the editor is one undo
// step and lands in the document's table; Cancel in the editor leaves the table alone; Reset clears only the points.

#include "Scv/ScoreDialogs/Staves/StemConnectionEditor.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

namespace Item = StemConnectionItem;

class StemConnectionEditorTest : public ScriptedDialogTest<ScoreTest> {
protected:
    // A field typed and left, as the user leaves it.
    static void Type(HWND dialog, int id, const char* text) {
        SetDlgItemTextA(dialog, id, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static StemConnectList Table() {
        StemConnectList table;
        GetDocumentStemConnections(table);
        return table;
    }
};

TEST_F(StemConnectionEditorTest, ANewEntryIsEditedInOneStepAndCancelKeepsTheTable) {
    StemConnectList empty;
    for (StemConnectEntry& entry : empty.entries)
        entry = StemConnectEntry{};
    SetDocumentStemConnections(empty);
    const uint32_t steps = GetLastUndoStepNumber();
    Script({{static_cast<int>(SelectItems::kTemplate),
             [](HWND d) {
                 SendMessageW(d, WM_COMMAND, SelectItems::kCreate, 0);
                 PostMessageW(d, WM_COMMAND, IDOK, 0);
             }},
            {Item::kTemplate, [](HWND d) {
                 Type(d, Item::AX, "1.5");
                 Type(d, Item::AY, "-2");
                 Type(d, Item::BX, "0.25");
                 PostMessageW(d, WM_COMMAND, IDOK, 0);
             }}});
    int index = 0;
    ASSERT_TRUE(RunStemConnectionSelectDialog(nullptr, index));
    StemConnectList table = Table();
    ASSERT_EQ(table.Count(), 1);
    const uint32_t character = table.GetEntry(0).character;
    EXPECT_EQ(character, 0xC0u) << "a new entry's character";
    // Up horizontal and vertical, down horizontal, in 1/64 MVPU.
    EXPECT_EQ(table.GetEntry(0).values[2], 96);
    EXPECT_EQ(table.GetEntry(0).values[0], -128);
    EXPECT_EQ(table.GetEntry(0).values[3], 16);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);

    // Reset in the editor, then Cancel: the stored entry keeps its points.
    Script({{Item::kTemplate, [](HWND d) {
                 SendMessageW(d, WM_COMMAND, Item::Reset, 0);
                 PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
             }}});
    index = 0;
    EXPECT_FALSE(RunStemConnectionEditor(nullptr, table, index, false));
    EXPECT_EQ(table.GetEntry(0).values[2], 96);
    // Reset, then OK: only the points are cleared.
    Script({{Item::kTemplate, [](HWND d) {
                 SendMessageW(d, WM_COMMAND, Item::Reset, 0);
                 PostMessageW(d, WM_COMMAND, IDOK, 0);
             }}});
    EXPECT_TRUE(RunStemConnectionEditor(nullptr, table, index, false));
    const uint32_t kept = table.GetEntry(0).character;
    EXPECT_EQ(kept, 0xC0u);
    for (int16_t value : table.GetEntry(0).values)
        EXPECT_EQ(value, 0);
}

} // namespace
