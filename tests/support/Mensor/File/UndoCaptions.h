#pragma once
// The caption of the newest undo step as the Edit menu names it after "Undo " (empty when there is none).

#include "Mensor/File/Undo/EditTransactions.h"
#include "Platform/Win32/CodePages.h"

#include <string>

inline std::string LastUndoCaption() {
    DocUndoInfo info;
    WCHAR text[128] = {};
    if (!GetUndoStepInfo(GetLastUndoStepNumber(), info) || info.GetCaption(text, 128) <= 0)
        return {};
    return WideToAnsi(reinterpret_cast<const char16_t*>(text));
}
