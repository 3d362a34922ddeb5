#pragma once
// The expression designer: a modal sheet that edits copies of one marking (its text expression and its shape
// expression) on a text-and-shape page and a playback page; the caller keeps or drops the edited copies.

#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Dialogs/PropertySheets.h"
#include "Scv/Expressions/Dialogs/ExpressionPlaybackPage.h"
#include "Scv/Expressions/Dialogs/MarkingDesignerPage.h"

#include <cstdint>

namespace ExpressionDesigner {
inline constexpr UINT kCaption = 4900;
inline constexpr UINT kMenu = 1583;
inline constexpr UINT kHelpText = 8218;
inline constexpr int kHelpPlaceholder = 12321;
inline constexpr int kHelpButton = 32000;
inline constexpr UINT kAlwaysGreyCommand = 29622;
inline constexpr UINT kDetectDependentCommand = 29637;
// The text page's keys while its editor has the focus.
inline constexpr UINT kTextKeys = 1601;
} // namespace ExpressionDesigner

class SVExpressionDesignerDlg : public SVScvPropertySheet {
public:
    SVExpressionDesignerDlg(UINT captionId, CWnd* parent, int startPage);
    explicit SVExpressionDesignerDlg(int startPage = 0) : SVExpressionDesignerDlg(0, nullptr, startPage) {}

    void SetDefinitions(const TextExpression& text, const ShapeExpression& shape, uint8_t isText, int16_t callerValue);
    void GetDefinitions(TextExpression& text, ShapeExpression& shape, uint8_t& isText);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The menu bar's states as the text editor's focus and selection allow.
    void UpdateMenuBar();
    // The text commands of the sheet's menu bar: on while the text editor has the focus.
    void EnableEditMenu(bool enable);

    // The page the designer opens on: the one active when it last closed with OK.
    static int& LastActivePageIndex();

    SVMarkingDesignerPage textPage;
    SVExpressionPlaybackPage playbackPage;
    int startPage = 0;
    int pageInUse = 0;
    TextExpression workingText;
    ShapeExpression workingShape;
    uint8_t isText = 1;
    HMENU menu = nullptr;
    HACCEL keys = nullptr;
};

// Runs the designer over the parent on copies of the two expressions and the is-text flag (1 text, 0 shape); on OK
// the copies are handed back into them and the answer is true; otherwise they stay as they were. The caller value
// reaches the playback page's patch controls.
bool RunExpressionDesigner(HWND parent, TextExpression& text, ShapeExpression& shape, uint8_t& isText,
                           int16_t callerValue);
