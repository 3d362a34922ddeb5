#pragma once
// The program's property sheets and pages: a resizable sheet with anchored controls, the program's sheet (whose
// destruction forgets the last active page), the list sheet that picks its pages from a list box instead of tabs,
// and the pages with the dialogs' typed item operations.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

class SVWinPropertyPage;

class SVWinPropertySheet : public CPropertySheet {
public:
    SVWinPropertySheet() = default;
    SVWinPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet(captionId, parent, selectPage) {}

    LRESULT OnSizing(WPARAM edge, LPARAM rect);
    LRESULT OnSize(WPARAM type, LPARAM size);

    DlgItemMap anchors;
    int32_t minWidth = 0;
    int32_t minHeight = 0;

    DECLARE_MESSAGE_MAP()
};

class SVScvPropertySheet : public SVWinPropertySheet {
public:
    SVScvPropertySheet() = default;
    SVScvPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
        : SVWinPropertySheet(captionId, parent, selectPage) {}
    ~SVScvPropertySheet() override;

    virtual void ShowSelectedPage() {}
    // Help at the page activated last, for sheets that put it in their map for command 32000.
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};

class SVScvListPropertySheet : public SVScvPropertySheet {
public:
    explicit SVScvListPropertySheet(UINT initialPageId) : initialPageId(static_cast<int32_t>(initialPageId)) {}

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void ShowSelectedPage() override;
    virtual void OnListSelect();

    static constexpr int kListId = 8189;
    int32_t topMargin = 10, spareMargin = 10, listMargin = 10, rightMargin = 10, leftMargin = 10;
    int32_t listWidth = 180;
    std::u16string titlePrefix;
    HWND pageList = nullptr;
    int32_t initialPageId;
    int32_t currentListPosition = 0;
    bool sorted = true;

    DECLARE_MESSAGE_MAP()
};

class SVWinPropertyPage : public CPropertyPage {
public:
    SVWinPropertyPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}
    BOOL OnSetActive() override;
    LRESULT OnSize(WPARAM type, LPARAM size);
    virtual int GetItemTextW(int id, WCHAR* buffer, int max);
    virtual int GetItemTextA(int id, char* buffer, int max);
    virtual void SetItemTextW(int id, const WCHAR* text);
    virtual void SetItemTextA(int id, const char* text);

    DlgItemMap anchors;

    DECLARE_MESSAGE_MAP()
};

class SVScvPropertyPage : public SVWinPropertyPage, public SVItemOperations {
public:
    SVScvPropertyPage(UINT templateId, UINT captionId)
        : SVWinPropertyPage(templateId, captionId), templateId(templateId) {}
    BOOL OnSetActive() override;
    HWND ItemsWindow() const override { return m_hWnd; }
    int GetItemTextW(int id, WCHAR* buffer, int max) override {
        return SVItemOperations::GetItemTextW(id, buffer, max);
    }
    // The string id under which a list sheet lists the page (its caption unless a page says otherwise).
    virtual UINT GetTitleId() const { return CaptionId(); }

    virtual bool IsItemChecked(int id);
    virtual int GetItemCheckState(int id);
    virtual void CheckRadioGroup(int firstId, int lastId, int checkedId);
    virtual void SetItemCheck(int id, int state);
    virtual int EnableItem(int id, bool enable);
    void OnHelp();

    uint32_t templateId;

    DECLARE_MESSAGE_MAP()
};
