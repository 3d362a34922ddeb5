// Documents, windows, parts and folders for plug-ins.

#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

SX_EXPORT int16_t SX_CloseCurrentDocumentWindow(uint32_t) {
    return GuardExport("SX_CloseCurrentDocumentWindow", int16_t{0}, []() -> int16_t {
        CScorvoView* view = GetCurrentScoreView();
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (!frame || !frame->m_hWnd)
            return 0;
        SendMessageW(frame->m_hWnd, WM_CLOSE, 0, 0);
        return 1;
    });
}
