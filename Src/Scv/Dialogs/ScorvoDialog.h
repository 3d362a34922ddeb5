#pragma once
// The two bases of the program's framework dialogs. SVWinDialog remembers its template id (also its help topic),
// places itself over the main window, opens help for command 32000 and, with Ctrl held, closes the whole chain of
// enclosing dialogs on OK or Cancel. SVScorvoDialog adds the typed item operations by control id.

#include "Platform/Mfc/AfxWin.h"

#include <unicode/unistr.h>

#include <cstdint>

class ScvString;
class ScvUString;

// Sent to the parent dialog when a child closes with OK or Cancel while Ctrl is held.
inline constexpr UINT kParentOKMessage = 32015;
inline constexpr UINT kParentCancelMessage = 32016;

class SVWinDialog : public CDialog {
public:
    SVWinDialog(UINT templateId, CWnd* parent, bool notifyParent);
    ~SVWinDialog() override = default;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    virtual bool IsItemChecked(int id);
    virtual bool IsItemChecked(UINT id);
    virtual int GetItemCheckState(int id);
    virtual int EnableItem(int id, bool enable);
    virtual int GetItemTextW(int id, WCHAR* buffer, int max);
    virtual int GetItemTextA(int id, char* buffer, int max);
    virtual void SetItemTextW(int id, const WCHAR* text);
    virtual void SetItemTextA(int id, const char* text);

    uint32_t TemplateId() const { return templateId_; }
    // 0, or 1 / 2 after the dialog closed with OK / Cancel while Ctrl was held.
    int32_t CtrlResult() const { return ctrlResult_; }

    void OnHelp();
    LRESULT OnParentOK(WPARAM, LPARAM);
    LRESULT OnParentCancel(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void CloseChain(UINT message, int32_t result);
    uint32_t templateId_;
    bool notifyParent_;
    int32_t ctrlResult_ = 0;
};

// The typed item operations by control id, shared by the dialogs and the property pages: each works on the
// window of its owner (none: readers give 0, writers do nothing).
class SVItemOperations {
public:
    virtual ~SVItemOperations() = default;
    virtual HWND ItemsWindow() const = 0;

    virtual HWND GetItem(int id);
    virtual void ClearItemText(int id);
    virtual bool IsItemTextEmpty(int id);
    virtual int GetCheckedRadio(int firstId, int lastId);
    virtual void FocusItem(int id);
    virtual void UncheckItem(int id);
    virtual void CheckItem(int id);
    virtual int16_t GetItemInt16(int id);
    virtual void SetItemInt16(int id, int16_t value);
    virtual uint16_t GetItemUInt16(int id);
    virtual void SetItemUInt16(int id, uint16_t value);
    virtual int32_t GetItemInt(int id);
    virtual void SetItemInt(int id, int32_t value);
    virtual uint32_t GetItemUInt(int id);
    virtual void SetItemUInt(int id, uint32_t value);
    virtual float GetItemFloat(int id);
    virtual void SetItemFloat(int id, float value, int decimals);
    virtual double GetItemDouble(int id);
    virtual void SetItemDouble(int id, double value, int decimals);
    virtual void SetItemUnicodeString(int id, const icu::UnicodeString& text);
    virtual void SetItemStringId(int id, UINT stringId);
    virtual void SetItemScvUString(int id, const ScvUString& text);
    virtual void SetItemScvString(int id, const ScvString& text);
    virtual int SetItemTextWLen(int id, const WCHAR* text, int count);
    virtual int SetItemTextWLen(UINT id, const WCHAR* text, int count);
    virtual int SetItemText8Len(int id, const char* text, int count);
    virtual void SetItemTextWDirect(int id, const WCHAR* text);
    virtual void SetItemTextWDirect(UINT id, const WCHAR* text);
    virtual void SetItemTextADirect(int id, const char* text);
    virtual int GetItemTextW(int id, WCHAR* buffer, int max);
    virtual int GetItemUnicodeString(int id, icu::UnicodeString& text, int max);
    virtual int GetItemScvUString(int id, ScvUString& text, int max);
    virtual int GetItemScvString(int id, ScvString& text, int max);
    virtual int GetItemTextLength(int id);
    virtual void LimitItemText(int id, int max);
    virtual double GetItemUnitsDouble(int id, int unit);
    virtual int32_t GetItemUnits(int id, int unit);
    virtual int16_t GetItemUnits16(int id, int unit);
    virtual int32_t GetItemHiResUnits(int id, int unit);
    virtual int16_t GetItemHiResUnits16(int id, int unit);
    virtual void SetItemUnitsDouble(int id, double value, int unit);
    virtual void SetItemUnits(int id, int32_t value, int unit);
    virtual void SetItemUnits16(int id, int16_t value, int unit);
    virtual void SetItemHiResUnits(int id, int32_t value, int unit);
    virtual void SetItemHiResUnits16(int id, int16_t value, int unit);
    virtual uint32_t GetItemChar(int id);
    virtual void SetItemChar(int id, uint32_t codePoint);
    virtual int ShowAndEnableItem(int id);
    virtual int HideAndDisableItem(int id);
    virtual int ShowItem(int id, bool show);
    virtual int RedrawItem(int id, bool erase, bool updateNow);
    virtual bool DisableItem(int id);
    virtual bool EnableItemOnly(int id);
    virtual void DestroyItem(int id);
};

class SVScorvoDialog : public SVWinDialog, public SVItemOperations {
public:
    SVScorvoDialog(UINT templateId, CWnd* parent, bool notifyParent) : SVWinDialog(templateId, parent, notifyParent) {}

    void OnOK() override { SVWinDialog::OnOK(); }
    void OnCancel() override { SVWinDialog::OnCancel(); }
    HWND ItemsWindow() const override { return m_hWnd; }
    int GetItemTextW(int id, WCHAR* buffer, int max) override {
        return SVItemOperations::GetItemTextW(id, buffer, max);
    }
};

// Forwarders for code that holds only a window handle.
int32_t GetDlgItemLongOf(HWND dialog, int id);
void SetDlgItemLongOf(HWND dialog, int id, int32_t value);
int16_t GetDlgItemShortOf(HWND dialog, int id);
void SetDlgItemShortOf(HWND dialog, int id, int16_t value);
