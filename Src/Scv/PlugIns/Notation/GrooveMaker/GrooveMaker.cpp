// The drum-groove plug-in's entry points: one menu item whose invoke settles the measures to fill (the selection
// widened to whole measures, or the whole document) and opens the groove dialog.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"

#include "Platform/Win32/UserInterface.h"

namespace groove {

// One object serves all invokes, so the notation style last chosen is selected again when the
// dialog reopens.
GrooveState& State() {
    static GrooveState state;
    return state;
}

std::string ProgramFolder(uint32_t kind) {
    char path[kPathBytes] = {};
    pdk::SX_GetScorvoPath(kind, path, kVersion);
    // The forced terminator bounds the string even if the path fills the buffer. An empty path
    // stays empty instead of becoming the root folder.
    path[sizeof path - 1] = 0;
    std::string folder(path);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The text is null because the message is named by its string id. The owner comes from the state,
// so InvokeGroove sets it before its first question.
int32_t Alert(unsigned id, uint32_t style) {
    return pdk::SX_AlertMessage(State().owner, style, static_cast<int32_t>(id), nullptr, kVersion);
}

int16_t InvokeGroove(HWND owner, const PlugInRegion* selection, const PlugInRegion* document) {
    GrooveState& state = State();
    state.changed = 0;
    state.owner = owner;
    state.selection = selection;
    state.document = document ? *document : PlugInRegion{};
    // A selection with both measures 0 counts as none, just like a null pointer.
    const bool selected = selection && !(selection->start.meas == 0 && selection->end.meas == 0);
    if (!selected) {
        if (Alert(kWholeDocument, kQuestionBox) != IDYES)
            return 0;
        state.working = state.document;
    } else {
        state.working = *selection;
        if (state.working.start.duraPos != 0 || state.working.end.duraPos != kMeasureEnd) {
            if (Alert(kWholeMeasures, kQuestionBox) != IDYES)
                return 0;
            state.working.start.duraPos = 0;
            state.working.end.duraPos = kMeasureEnd;
        }
    }
    pdk::SX_Dialog(kDialogId, GrooveDialogProc, owner, 1, &state, 0, kVersion);
    // The pointer belongs to the caller and is dropped once the dialog has returned; the working
    // region is a copy.
    state.selection = nullptr;
    return state.changed;
}

} // namespace groove

PDK_ONE_ITEM_ENTRY_POINTS(groove::kPlugInVersion, groove::kMenuText, groove::kStatusText, groove::kItemName)

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t item, const PlugInRegion* selection,
                                        const PlugInRegion* document) {
    // The menu has one item, number 0 in the low word; others do nothing.
    if ((item & 0xFFFF) > 0)
        return 0;
    return groove::InvokeGroove(owner, selection, document);
}
