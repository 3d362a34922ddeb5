// The marking category designer: the proposed name of a new category, and New, Rename and Delete inside the
// designer's one edit, kept by OK and rolled back by Cancel.

#include "Scv/Expressions/Dialogs/CategoryDesignerDlg.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A string object whose GetText() is null counts as empty here, so the comparisons never build a
// u16string from a null pointer.
std::u16string Units(const ScvUString& text) {
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// The name the name dialog gives in these tests.
std::u16string givenName;
// Replaces the name dialog: false is its Cancel and leaves name untouched. The answer travels
// through givenName, which the fixture does not reset, so a test sets it before anything asks for
// a name.
bool GiveName(ScvUString& name) {
    if (givenName.empty())
        return false;
    name = ScvUString(givenName.c_str());
    return true;
}

class CategoryDesignerTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        InitMarkingCategories();
        // AskName() refers to a setting that outlasts a single test, so the asker found here is
        // kept and put back in TearDown.
        savedAsker_ = CategoryDesignerDlg::AskName();
        CategoryDesignerDlg::AskName() = GiveName;
    }
    void TearDown() override {
        CategoryDesignerDlg::AskName() = savedAsker_;
        ProgramDialogTest::TearDown();
    }
    // Shows the designer modally and lets act work on it from inside DoModal. Both the dialog and
    // its window are gone when Run returns, so act must copy out whatever the test checks later.
    void Run(int button, std::function<void(CategoryDesignerDlg&, HWND)> act) {
        CategoryDesignerDlg dialog;
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            if (templateId != CategoryDesignerItem::kTemplate)
                return;
            act(dialog, window);
            // Posted, not sent: the button is handled by the modal loop after the robot has
            // returned, when act is finished with the window.
            PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        dialog.DoModal();
    }
    // Reads the category from the stored definitions, not from the dialog. A missing category
    // gives an empty name, so matching a non-empty name also proves that the category exists.
    static std::u16string NameOf(int16_t id) {
        MarkingCategory category;
        return category.Load(id) ? Units(category.GetName()) : std::u16string();
    }
    static std::u16string ItemText(HWND window, int position) {
        // CB_GETLBTEXT takes no buffer length, so a list entry must have at most 127 characters to
        // fit with its terminator.
        WCHAR text[128] = {};
        SendDlgItemMessageW(window, CategoryDesignerItem::CategoryList, CB_GETLBTEXT, static_cast<WPARAM>(position),
                            reinterpret_cast<LPARAM>(text));
        return text;
    }
    static int ItemCount(HWND window) {
        return static_cast<int>(SendDlgItemMessageW(window, CategoryDesignerItem::CategoryList, CB_GETCOUNT, 0, 0));
    }
    static void SelectLast(HWND window) {
        // CB_SETCURSEL sends no CBN_SELCHANGE. The OnRename or OnDelete that follows therefore has
        // to work from the list's own selection.
        SendDlgItemMessageW(window, CategoryDesignerItem::CategoryList, CB_SETCURSEL,
                            static_cast<WPARAM>(ItemCount(window) - 1), 0);
    }
    // The category whose name the list shows selected (0 for none).
    static int16_t SelectedOf(HWND window) {
        const int at =
            static_cast<int>(SendDlgItemMessageW(window, CategoryDesignerItem::CategoryList, CB_GETCURSEL, 0, 0));
        // The list is matched to the definitions by text alone, so the answer is certain only
        // while category names differ.
        return IdNamed(ItemText(window, at));
    }
    static int16_t IdNamed(const std::u16string& name) {
        int16_t id = 0;
        // GetNextNumber moves id on from 0 and ends the loop with false; with equal names the
        // first one met wins.
        while (MarkingCategory::GetNextNumber(id))
            if (NameOf(id) == name)
                return id;
        return 0;
    }
    CategoryDesignerDlg::NameAsker savedAsker_ = nullptr;
};

TEST_F(CategoryDesignerTest, TheProposedNameTakesTheSuffixOnce) {
    const ScvUString suffix(u" copy");
    EXPECT_EQ(Units(ProposeNewCategoryName(ScvUString(u"Dynamics"), suffix)), u"Dynamics copy");
    EXPECT_EQ(Units(ProposeNewCategoryName(ScvUString(u"Dynamics copy"), suffix)), u"Dynamics copy");
    // 63 letters and the 5 characters of the suffix would make 68. The expected name has 57 + 5 =
    // 62, so it is the old name that gets cut and the suffix stays whole.
    const std::u16string long63(63, u'n');
    EXPECT_EQ(Units(ProposeNewCategoryName(ScvUString(long63.c_str()), suffix)), std::u16string(57, u'n') + u" copy");
    // The suffix begins with a space, so its first occurrence is at index 9 of 14 characters,
    // exactly at the end, and nothing is added. In the next case it is first found at index 1 of
    // 16, so the suffix is added although the name already ends with it.
    EXPECT_EQ(Units(ProposeNewCategoryName(ScvUString(u"copy of a copy"), suffix)), u"copy of a copy");
    EXPECT_EQ(Units(ProposeNewCategoryName(ScvUString(u"a copy of a copy"), suffix)), u"a copy of a copy copy")
        << "the suffix's first occurrence must stand at the end";
}

TEST_F(CategoryDesignerTest, TheListStartsAtCategoryOneWithoutTheMiscellaneousOne) {
    int items = 0;
    bool listsMisc = false;
    int16_t first = 0;
    Run(IDCANCEL, [&](CategoryDesignerDlg&, HWND window) {
        items = ItemCount(window);
        for (int i = 0; i < items; ++i)
            listsMisc |= ItemText(window, i) == NameOf(CategoryType::Misc);
        first = SelectedOf(window);
    });
    EXPECT_EQ(items, 6);
    EXPECT_FALSE(listsMisc);
    EXPECT_EQ(first, 1);
}

TEST_F(CategoryDesignerTest, NewRenameAndDeleteAreKeptByOk) {
    const int before = MarkingCategory::GetCount();
    int16_t created = 0;
    bool deleteEnabled = false;
    givenName = u"Loud";
    Run(IDOK, [&](CategoryDesignerDlg& dialog, HWND window) {
        dialog.OnNew();
        created = SelectedOf(window);
        deleteEnabled = IsWindowEnabled(GetDlgItem(window, CategoryDesignerItem::Delete));
    });
    // Fatal on failure, because the rename and delete runs below work on this same number.
    ASSERT_GE(created, MarkingCategory::kFirstUserNumber);
    EXPECT_TRUE(deleteEnabled) << "a user category can be deleted";
    EXPECT_EQ(MarkingCategory::GetCount(), before + 1);
    EXPECT_EQ(NameOf(created), u"Loud");
    MarkingCategory category;
    ASSERT_TRUE(category.Load(created));
    EXPECT_TRUE(category.UserCreated());
    EXPECT_EQ(category.GetCategoryType(), CategoryType::Dynamics) << "a copy of the selected category";

    givenName = u"Louder";
    Run(IDOK, [&](CategoryDesignerDlg& dialog, HWND window) {
        SelectLast(window);
        dialog.OnRename();
    });
    EXPECT_EQ(NameOf(created), u"Louder");

    // A text expression of the deleted category moves to the built-in category of its type.
    TextExpression expression;
    expression.SetTextFromFont(MENSORFONT{0, 12, 0}, ScvUString(u"ff"));
    expression.SetCategory(created, false);
    // The expression is saved under a free number so that the delete can reach it in the
    // definitions; it is loaded afresh afterwards, as the local object would not show the move.
    const int16_t id = TextExprDef::GetFreeId();
    expression.Save(id);
    int16_t afterDelete = 0;
    Run(IDOK, [&](CategoryDesignerDlg& dialog, HWND window) {
        SelectLast(window);
        dialog.OnDelete();
        afterDelete = SelectedOf(window);
    });
    EXPECT_FALSE(MarkingCategory::Exists(created));
    EXPECT_EQ(MarkingCategory::GetCount(), before);
    EXPECT_EQ(afterDelete, CategoryType::RehearsalMarks) << "the entry before the deleted one is selected";
    TextExpression moved;
    ASSERT_TRUE(moved.Load(id));
    EXPECT_EQ(moved.GetCategoryId(), CategoryType::Dynamics);
}

TEST_F(CategoryDesignerTest, CancelRollsBackANewCategory) {
    const int before = MarkingCategory::GetCount();
    givenName = u"Soft";
    Run(IDCANCEL, [&](CategoryDesignerDlg& dialog, HWND) { dialog.OnNew(); });
    EXPECT_EQ(MarkingCategory::GetCount(), before);
    // An empty givenName makes GiveName refuse. This run ends with OK, so the unchanged count
    // comes from the refused name and not from a rollback.
    givenName.clear();
    Run(IDOK, [&](CategoryDesignerDlg& dialog, HWND) { dialog.OnNew(); });
    EXPECT_EQ(MarkingCategory::GetCount(), before) << "a cancelled name dialog makes no category";
}

} // namespace
