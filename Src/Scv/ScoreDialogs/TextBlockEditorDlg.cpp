/*
 * Edits the plain text of a text block in a modal dialog and saves the result as a new block.
 * RunTextBlockEditor loads the text, the dialog keeps it in a string that outlives its window, and
 * the caller's id changes only on OK.
 */
#include "Scv/ScoreDialogs/TextBlockEditorDlg.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <string>

namespace {

// Longer input is cut to this length when OK reads the field.
constexpr int kMostCharacters = 255;

UINT CaptionOf(int kind) {
    switch (kind) {
    case TextBlockEditor::kPartNameKind:
        return LibraryString::PartNameEditorCaption;
    case 2:
        return LibraryString::StaffFullNameCaption;
    case 5:
        return LibraryString::StaffAbbreviatedNameCaption;
    default:
        return LibraryString::PartNameEditorCaption;
    }
}

class TextBlockEditorDlg : public SVScorvoDialog {
public:
    TextBlockEditorDlg(CWnd* owner, const std::u16string& text, int kind)
        : SVScorvoDialog(TextBlockEditor::kTemplate, owner, false), text_(text), kind_(kind) {}

    BOOL OnInitDialog() override {
        SVScorvoDialog::OnInitDialog();
        ::SetWindowTextW(m_hWnd, ScvUString::FromStringId(CaptionOf(kind_)).GetText());
        ::SetDlgItemTextW(m_hWnd, TextBlockEditor::kText, text_.c_str());
        return TRUE;
    }
    void OnOK() override {
        // The field is read before the base class ends the dialog, because RunTextBlockEditor asks
        // for the text only after the window is gone.
        WCHAR text[kMostCharacters + 1] = {};
        ::GetDlgItemTextW(m_hWnd, TextBlockEditor::kText, text, kMostCharacters + 1);
        text_ = text;
        SVScorvoDialog::OnOK();
    }
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
    int kind_;
};

std::u16string BlockText(int16_t textId) {
    FORMATTED_TEXT_BLOCK block;
    // An id of 0 or less and a block that fails to load both start the editor empty.
    if (textId <= 0 || !block.LoadTextBlockCurrent(static_cast<uint16_t>(textId)))
        return std::u16string();
    return GetShownText(block);
}

} // namespace

bool RunTextBlockEditor(HWND owner, int16_t& textId, int kind) {
    TextBlockEditorDlg dialog(CWnd::FromHandlePermanent(owner), BlockText(textId), kind);
    if (dialog.DoModal() != IDOK)
        return false;
    // The save receives only the text, not the old id, and an empty text makes no block.
    textId = dialog.Text().empty() ? 0 : SavePartNameBlock(dialog.Text());
    return true;
}
