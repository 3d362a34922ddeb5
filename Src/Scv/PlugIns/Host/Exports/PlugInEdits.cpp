// Undoable edits of plug-ins, and the status-bar report of their long edits. A plug-in that opens its own edit first
// gets no plug-in edit from the host: a transaction is then already open.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// The progress kind of a plug-in's steps.
constexpr int16_t kPlugInProgressStops = StopFlag::Click | StopFlag::Escape;

// The mass edits plug-ins hold, under the handles they were given.
using MassEdits = HandleRegistry<std::shared_ptr<MassEditState>>;
MassEdits& LiveMassEdits() {
    static MassEdits edits;
    return edits;
}
void EndLiveMassEdits() {
    for (std::shared_ptr<MassEditState>& state : LiveMassEdits().Clear())
        state->End(false);
}
const GlobalReset massEditsReset(EndLiveMassEdits);

int16_t StartEdit(const std::u16string& caption) {
    const bool outermost = !GetOpenUndoTransactionNumber();
    const auto opened = static_cast<int16_t>(StartEditTransaction(caption.c_str()));
    // The option globals written into the document inside the edit, which captures them as one step.
    if (outermost)
        SaveDocumentOptions();
    return opened;
}

// A plug-in change under way ends here: the current tool is active again and the host's report table empty.
void FinishPlugInChange() {
    BeginPlugInChange(false);
    EndPlugInChange(false);
}

} // namespace

SX_EXPORT int16_t SX_StartScorvoEdit(const char* caption, uint32_t) {
    return GuardExport("SX_StartScorvoEdit", int16_t{0},
                       [&] { return StartEdit(caption ? AnsiToWide(caption) : std::u16string()); });
}

SX_EXPORT int16_t SX_StartScorvoEdit_UTF16(const char16_t* caption, uint32_t) {
    return GuardExport("SX_StartScorvoEdit_UTF16", int16_t{0},
                       [&] { return StartEdit(caption ? std::u16string(caption) : std::u16string()); });
}

SX_EXPORT uint8_t SX_EndScorvoEdit(uint32_t) {
    return GuardExport("SX_EndScorvoEdit", uint8_t{0}, []() -> uint8_t {
        if (GetOpenUndoTransactionNumber())
            RecordSpecialEdit(kSpecialEditOptions);
        const bool ended = EndEditTransaction(false, true);
        if (!GetOpenUndoTransactionNumber()) {
            FinishPlugInChange();
            LoadDocumentOptions();
        }
        return ended ? 1 : 0;
    });
}

SX_EXPORT int32_t SX_CancelScorvoEdit(uint32_t) {
    return GuardExport("SX_CancelScorvoEdit", int32_t{0}, []() -> int32_t {
        CancelEditTransaction();
        if (const uint32_t open = GetOpenUndoTransactionNumber())
            return static_cast<int32_t>(open);
        FinishPlugInChange();
        return 1;
    });
}

SX_EXPORT uint32_t SX_StartMassEdit(const PlugInRegion* region, int32_t total, uint32_t) {
    return GuardExport("SX_StartMassEdit", uint32_t{0}, [&]() -> uint32_t {
        PlugInExportFrame frame(true);
        auto state = std::make_shared<MassEditState>();
        const SCVREGION full = region ? ToFullRegion(*region) : SCVREGION();
        state->Begin(region ? &full : nullptr, total);
        const uint32_t handle = LiveMassEdits().Register(state);
        if (!handle)
            state->End(false);
        return handle;
    });
}

SX_EXPORT void SX_EndMassEdit(uint32_t handle, int16_t cancelled, uint32_t) {
    GuardExport("SX_EndMassEdit", false, [&] {
        PlugInExportFrame frame(false);
        std::optional<std::shared_ptr<MassEditState>> state = LiveMassEdits().Free(handle);
        if (!state)
            return false;
        (*state)->End(cancelled == 0);
        // What the plug-in edit holds is thrown away; the edit stays open, empty, until the plug-in's run ends.
        if (cancelled && IsPlugInChangeUnderWay() && GetOpenUndoTransactionNumber()) {
            CancelEditTransaction();
            const std::u16string caption = PlugInEditCaptionText();
            if (caption.empty())
                StartEditTransaction(LibraryString::PlugInEditCaption);
            else
                StartEditTransaction(caption.c_str());
        }
        return true;
    });
}

SX_EXPORT int16_t SX_MassEditProgress(uint32_t handle, int16_t measure, int32_t value, int32_t index, int32_t increment,
                                      uint32_t) {
    return GuardExport("SX_MassEditProgress", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        std::optional<std::shared_ptr<MassEditState>> state = LiveMassEdits().Find(handle);
        if (!handle || !state)
            return 1;
        return (*state)->Step(kPlugInProgressStops, increment, measure, value, index) ? 1 : 0;
    });
}
