#include "Scv/ScoreManager/FileInfoDialog.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreManager/ScoreManagerController.h"

#include <iterator>
#include <string>

namespace {

namespace Info = FileInfoDialog;

class FileInfoWindow : public SVScorvoDialog, public ScoreManagerFileInfoView {
public:
    explicit FileInfoWindow(CWnd* parent) : SVScorvoDialog(Info::kTemplate, parent, false) {}

    BOOL OnInitDialog() override {
        SVScorvoDialog::OnInitDialog();
        for (int item : Info::kTextItems)
            ::SendDlgItemMessageW(m_hWnd, item, EM_LIMITTEXT, Info::kTextLimit, 0);
        ::SendDlgItemMessageW(m_hWnd, Info::kScoreName, EM_LIMITTEXT, Info::kScoreNameLimit, 0);
        ::SendDlgItemMessageW(m_hWnd, Info::kCreatedCode, EM_LIMITTEXT, Info::kCodeLength, 0);
        ::SendDlgItemMessageW(m_hWnd, Info::kSavedCode, EM_LIMITTEXT, Info::kCodeLength, 0);
        LoadFromDocument();
        return TRUE;
    }
    void OnOK() override {
        if (controller)
            controller->Apply();
        SVScorvoDialog::OnOK();
    }

    // The codes are shown too, so that OK keeps the codes the file has unless the user types others.
    void Display(const ScoreFileInfo& info) override {
        shown_ = info;
        for (size_t i = 0; i < std::size(Info::kTextItems); ++i)
            SetItemTextW(Info::kTextItems[i], info.texts[i].c_str());
        SetItemTextW(Info::kScoreName, info.scoreName.c_str());
        SetItemTextW(Info::kCreatedCode, Utf8ToUtf16(info.createdCode).c_str());
        SetItemTextW(Info::kSavedCode, Utf8ToUtf16(info.savedCode).c_str());
    }
    // The description, which the dialog does not show, stays as it is.
    void ReadInto(ScoreFileInfo& info) override {
        info = shown_;
        for (size_t i = 0; i < std::size(Info::kTextItems); ++i)
            info.texts[i] = Text(Info::kTextItems[i], Info::kTextLimit);
        info.scoreName = Text(Info::kScoreName, Info::kScoreNameLimit);
        info.createdCode = Utf16ToUtf8(Text(Info::kCreatedCode, Info::kCodeLength));
        info.savedCode = Utf16ToUtf8(Text(Info::kSavedCode, Info::kCodeLength));
    }

private:
    std::u16string Text(int item, int limit) {
        std::u16string text(static_cast<size_t>(limit) + 1, u'\0');
        const int n = GetItemTextW(item, text.data(), limit + 1);
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return text;
    }
    ScoreFileInfo shown_;
};

} // namespace

bool RunFileInfoDialog(HWND parent) {
    ScoreManagerFileInfoController controller;
    FileInfoWindow window(parent ? CWnd::FromHandlePermanent(parent) : nullptr);
    ConnectMVC(controller, static_cast<ScoreManagerFileInfoView&>(window));
    const bool ok = window.DoModal() == IDOK;
    controller.view = nullptr;
    return ok;
}

// The score's name set to the name it already has is no change; another name is one (the run's edit takes it back).
SCV_TEST(SetScoreName, Scorvo) {
    const std::u16string current = GetScoreName();
    CHECK(SetScoreName(current, false) == false);
    CHECK(GetScoreName() == current);
    const std::u16string other = current == u"Short" ? u"Other" : u"Short";
    CHECK(SetScoreName(other, false) == true);
    CHECK(GetScoreName().find(other) != std::u16string::npos);
    CHECK(SetScoreName(GetScoreName(), false) == false);
}

// The dialog's fields of several lines: the case has no check.
SCV_TEST(IsControlMultiLine, Scorvo) {}
