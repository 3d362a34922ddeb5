// Dialog item helpers: numbers, focus, radio groups, combo boxes, capture and strings.

#include "Scv/Win/Mfc/DialogItems.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/Modules.h"

#include "support/CleanState.h"

#include <string>

void InstallTestDialogs();

namespace {

// Opens dialog 200 afresh for each test. Among its items, 101 is an edit field, 102 a static text,
// 103 a check box and 120 a combo box, and the radio group starts at 110.
class DialogItemsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        // The procedure claims WM_INITDIALOG only, which lets the dialog manager set the first
        // focus, and leaves every other message to the default handling.
        dialog = CreateDialogParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr,
            [](HWND, UINT m, WPARAM, LPARAM) -> intptr_t { return m == WM_INITDIALOG; }, 0);
        ASSERT_TRUE(dialog);
    }
    HWND dialog = nullptr;
};

} // namespace

TEST_F(DialogItemsTest, NumbersAreClampedToTheirWidth) {
    struct Case {
        const char16_t* text;
        int16_t asShort;
        uint16_t asUnsigned;
        int32_t asLong;
    };
    // Values out of range stop at the nearest limit and do not wrap: 70000 read as a short gives
    // 32767, where keeping the low 16 bits would give 4464. Negative numbers become 0 in the
    // unsigned form, and so does an empty text in all three.
    const Case cases[] = {
        {u"70000", 32767, 65535, 70000}, {u"-5", -5, 0, -5}, {u"-70000", -32768, 0, -70000},
        {u"123", 123, 123, 123},         {u"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, 101, c.text);
        EXPECT_EQ(GetDlgItemShort(dialog, 101), c.asShort);
        EXPECT_EQ(GetDlgItemUnsigned(dialog, 101), c.asUnsigned);
        EXPECT_EQ(GetDlgItemLong(dialog, 101), c.asLong);
    }
    SetDlgItemUnsigned(dialog, 101, 65535);
    // The full unsigned range survives being written and read; 65535 must not come back as -1.
    EXPECT_EQ(GetDlgItemULong(dialog, 101), 65535u);
    SetDlgItemShort(dialog, 101, -1);
    EXPECT_EQ(GetDlgItemLong(dialog, 101), -1);
    // Without a dialog the answer is 0, the same as for an empty item, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(GetDlgItemShort(nullptr, 101), 0);
}

TEST_F(DialogItemsTest, DisablingTheFocusedItemMovesTheFocusOn) {
    SetFocus(GetDlgItem(dialog, 111));
    EXPECT_TRUE(IsDlgItemFocused(dialog, 111));
    EXPECT_FALSE(IsDlgItemFocused(dialog, 120));
    EXPECT_FALSE(IsDlgItemFocused(dialog, 9999)) << "no such item";
    // With 112 disabled, the search that starts at 111 has to pass over it and reach 120.
    EnableWindow(GetDlgItem(dialog, 112), FALSE);
    // The result tells whether the item was enabled before the call, not whether the call worked.
    EXPECT_TRUE(DisableDlgItem(dialog, 111));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 120)) << "the next enabled item after it in z-order";
    EXPECT_FALSE(IsDlgItemEnabled(dialog, 111));
    EXPECT_FALSE(DisableDlgItem(dialog, 111)) << "it was disabled already";
    // The last item keeps the focus when nothing follows it.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    DisableDlgItem(dialog, IDCANCEL);
    // The item is disabled and focused at once here; a caller that disables the last item has to
    // move the focus itself.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    EXPECT_FALSE(IsDlgItemEnabled(dialog, IDCANCEL));
    HideDlgItem(dialog, 101);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 101)));
    ShowDlgItem(dialog, 101);
    EXPECT_TRUE(IsDlgItemEnabled(dialog, 101));
    EXPECT_FALSE(IsDlgItemEnabled(dialog, 9999));
}

TEST_F(DialogItemsTest, TheCheckedRadioButtonIsFoundWithinItsGroup) {
    // A last id of 0 sets no end to the search, and a result of 0 means that no button is checked.
    EXPECT_EQ(GetCheckedRadioButton(dialog, 110, 0), 0);
    CheckDlgButton(dialog, 112, BST_CHECKED);
    EXPECT_EQ(GetCheckedRadioButton(dialog, 110, 0), 112);
    EXPECT_EQ(GetCheckedRadioButton(dialog, 110, 111), 0) << "the walk ends at the last id";
    EXPECT_EQ(GetCheckedRadioButton(dialog, 9999, 0), 0);
    EXPECT_EQ(ToggleDlgItemCheck(dialog, 103), 1);
    EXPECT_EQ(IsDlgItemChecked(dialog, 103), 1);
    // The button is made three-state first so that it can hold BST_INDETERMINATE, whose raw value
    // is 2; the helper must still answer 1.
    SetDlgItemThreeState(dialog, 103, true);
    CheckDlgButton(dialog, 103, BST_INDETERMINATE);
    EXPECT_EQ(IsDlgItemChecked(dialog, 103), 1) << "indeterminate counts as checked";
}

TEST_F(DialogItemsTest, CombosFillFromTheStringTableUpToTheSlash) {
    EXPECT_TRUE(FillComboFromStringTable(dialog, 120, 110));
    // These helpers count combo entries from 1, and 0 stands for no entry. Filling therefore adds
    // two entries and selects neither, and the next additions return 3 and 4.
    EXPECT_EQ(GetComboCount(dialog, 120), 2);
    EXPECT_EQ(GetDlgComboSelection(dialog, 120), 0);
    EXPECT_EQ(AddComboEntry(dialog, 120, "12", 5), 3);
    EXPECT_EQ(AddComboEntry(dialog, 120, u"12", 6), 4);
    // Both 3 and 4 read as 12. Passing false searches backwards, so the later one is found.
    EXPECT_TRUE(SelectComboEntryByNumber(dialog, 120, 12, false));
    EXPECT_EQ(GetDlgComboSelection(dialog, 120), 4) << "searched from the end";
    EXPECT_EQ(GetComboNumber(dialog, 120), 12);
    ReplaceComboEntry(dialog, 120, 4, "Four");
    EXPECT_EQ(GetDlgComboSelection(dialog, 120), 4) << "a replaced selected entry stays selected";
    char text[16];
    GetDlgComboEntryText(dialog, 120, 4, text, sizeof text);
    EXPECT_STREQ(text, "Four");
    EXPECT_TRUE(SelectComboEntryByText(dialog, 120, "Half"));
    EXPECT_EQ(GetDlgComboSelection(dialog, 120), 2);
    SetDlgComboSelection(dialog, 120, 1);
    // Half was second and moves up to position 1, which is selected in place of the deleted entry.
    // Three entries remain, and deleting from 2 onwards leaves one.
    DeleteComboEntry(dialog, 120, 1);
    EXPECT_EQ(GetDlgComboSelection(dialog, 120), 1) << "the first entry is selected again";
    DeleteComboEntriesFrom(dialog, 120, 2);
    EXPECT_EQ(GetComboCount(dialog, 120), 1);
    long value = 0;
    // Position 0 is no entry, so no number can be read.
    EXPECT_FALSE(GetComboEntryNumber(value, dialog, 120, 0));
    EXPECT_FALSE(FillComboFromStringTable(dialog, 9999, 110));
}

TEST_F(DialogItemsTest, AComboEntryTooLongForTheBufferIsCutAndReported) {
    std::string longText(300, 'x');
    AddComboEntry(dialog, 120, longText.c_str());
    char buffer[256];
    // The result is the size of the buffer and not the number of characters copied: 255 characters
    // and the terminator fill all 256 bytes.
    EXPECT_EQ(GetDlgComboEntryText(dialog, 120, 1, buffer, sizeof buffer), 256);
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    ASSERT_EQ(ui->messages.size(), 1u) << "the overrun is reported";
    EXPECT_EQ(ui->closeRequests, 0) << "and never closes the program";
}

TEST_F(DialogItemsTest, TextsTravelThroughTheProgramsStringClasses) {
    SetDlgItemUString(dialog, 101, ScvUString(u"Grüße"));
    ScvUString u;
    // The limit of 3 counts characters without the terminator, so Grüße comes back as Grü.
    GetDlgItemUString(dialog, 101, u, 3);
    EXPECT_EQ(std::u16string(u.GetText()), u"Grü");
    ScvString s;
    // The byte E9 is é in the ANSI code page. Reading the item once as 8-bit and once as wide text
    // shows that it was converted on the way in and not just carried through.
    SetDlgItemScvString(dialog, 101, ScvString("caf\xE9"));
    GetDlgItemScvString(dialog, 101, s);
    EXPECT_STREQ(s.GetText(), "caf\xE9");
    CString c;
    EXPECT_EQ(GetDlgItemCString(dialog, 101, c), 4);
    EXPECT_EQ(c.Str(), u"café");
    // Only the first two characters are taken, although the text goes on; the count decides, not
    // the terminator.
    SetDlgItemTextCounted(dialog, 101, u"abcdef", 2);
    GetDlgItemCString(dialog, 101, c);
    EXPECT_EQ(c.Str(), u"ab");
    SetDlgItemTextCounted(dialog, 101, u"zz", -1);
    GetDlgItemCString(dialog, 101, c);
    EXPECT_EQ(c.Str(), u"ab") << "a negative count sets nothing";
    // The result is the length of the loaded text.
    EXPECT_EQ(LoadStringResourceToCString(100, c), 27);
    EXPECT_EQ(c.Str(), u"Notes from the string table");
    EXPECT_TRUE(IsEditWindow(GetDlgItem(dialog, 101)));
    EXPECT_TRUE(IsComboBoxWindow(GetDlgItem(dialog, 120)));
    EXPECT_TRUE(IsStaticWindow(GetDlgItem(dialog, 102)));
    EXPECT_FALSE(IsStaticWindow(GetDlgItem(dialog, 101)));
}

TEST_F(DialogItemsTest, MouseCaptureIsTakenOnceAndGivenBack) {
    HWND a = GetDlgItem(dialog, 101), b = GetDlgItem(dialog, 103);
    HWND previous = nullptr;
    bool captured = false;
    SetCapture(a);
    EXPECT_TRUE(BeginMouseCapture(b, previous, &captured));
    // The flag is already set, so the second call does nothing. Had it saved the current holder
    // again, previous would be b and the capture could never go back to a.
    EXPECT_FALSE(BeginMouseCapture(b, previous, &captured));
    EXPECT_EQ(previous, a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(EndMouseCapture(previous, &captured));
    EXPECT_EQ(GetCapture(), a);
    // The first call cleared the flag, so an unmatched second one leaves the capture alone.
    EXPECT_FALSE(EndMouseCapture(previous, &captured));
    {
        // The wait cursor lasts as long as the object; leaving the block takes it away again.
        StWaitAndSpinCursor busy;
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    }
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}
