#pragma once
// Dialogs built from the templates of a resource module (Platform/Win32/DialogTemplate.h), their items and the
// dialog manager's keyboard navigation, shaped as the Windows calls.

#include "Platform/Mfc/WinUser.h"

#include <functional>

struct DialogTemplate;

intptr_t DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// A modal dialog from a template its caller holds (a module without resources of its own); its string ids, if
// any, are strings of `module`.
intptr_t DialogBoxIndirectParamW(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                                 LPARAM param);
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, intptr_t result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

namespace WindowCore {
// Tests run modal dialogs through a robot: called after WM_INITDIALOG of every dialog made from a template,
// with the dialog and its template id; it sets and reads items, posts input and may end the dialog. An empty
// function removes it.
using DialogRobot = std::function<void(HWND dialog, int templateId)>;
void SetDialogRobot(DialogRobot robot);
bool HasDialogRobot();
// Whether a modal loop with nothing left to do ends its dialog as cancelled: a robot drives it (a test would hang),
// or no display shows it (a headless run would wait for ever). The latter says so on the standard error.
bool EndIdleModalDialog(int templateId);
// Runs the robot (when there is one) on a dialog made otherwise, such as a property sheet.
void RunDialogRobot(HWND dialog, int templateId);
// The template id a dialog was made from; 0 for any other window.
int DialogTemplateId(HWND dialog);
// The base of dialog units of the dialog face as the controls draw it: a horizontal unit is a quarter of its
// width, a vertical one an eighth of its height.
SIZE DialogBaseUnits();
} // namespace WindowCore
