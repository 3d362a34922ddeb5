// The harmonizer's entry points: its one menu item, and the invoke that opens the dialog on the selection (or says
// that a selection is needed first).

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/UserInterface.h"

#include <cstring>
#include <exception>

namespace autoharm {
namespace {

// The buffer below is one longer than this, so a string of full length still ends in a null.
constexpr int kLongestString = 1023;

} // namespace

// The one instance is built on the first call and shared by the dialog and the run.
PlugInGlobals& Globals() {
    static PlugInGlobals globals;
    return globals;
}

std::string LoadPluginString(unsigned id) {
    char buffer[kLongestString + 1] = {};
    pdk::LoadPlugInString(id, buffer, sizeof buffer);
    return buffer;
}

int ShowMessage(const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxA(Globals().hostWindow, text.c_str(), caption.c_str(), type);
}

// The locked block holds an int32 count and then the entries. A non-null result leaves the block
// locked until ReleaseFrameEntries; on null nothing stays locked, so callers release only what
// they got.
EXENTRY* FrameEntries(EXTGF2005a* frame) {
    if (!frame || !frame->entries || frame->entryCount <= 0)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t{frame->entries})));
    if (!bytes)
        return nullptr;
    int32_t count = 0;
    std::memcpy(&count, bytes, sizeof count);
    // Callers loop up to frame->entryCount, so a block storing fewer, such as 3 against a claimed
    // 4, is unlocked and refused rather than read past its end.
    if (count < frame->entryCount) {
        GlobalUnlock(reinterpret_cast<HGLOBAL>(uintptr_t{frame->entries}));
        return nullptr;
    }
    return reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t));
}

void ReleaseFrameEntries(EXTGF2005a* frame) {
    if (frame && frame->entries)
        GlobalUnlock(reinterpret_cast<HGLOBAL>(uintptr_t{frame->entries}));
}

} // namespace autoharm

PDK_ENTRY uint32_t ScorvoExtensionVersion(uint32_t host) {
    return pdk::AnswerVersion(host, autoharm::kVersion, reinterpret_cast<const void*>(&ScorvoExtensionVersion));
}

PDK_PLAIN_ENTRY_POINTS()

PDK_ENTRY int16_t ScorvoExtensionEnumerate(HWND, int32_t index, PlugInItemDescriptionA* item) {
    if (index >= 1 || !item)
        return 0;
    pdk::DescribeItem(item, autoharm::kMenuText, autoharm::kCaption, autoharm::kCaption);
    // The item does not ask for a selection because the invoke looks for one itself and answers
    // with a message.
    item->needsSelection = 0;
    item->hasStatus = 0;
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t item, const PlugInRegion* selection,
                                        const PlugInRegion* score) {
    // The item's index is the low word of the argument.
    const int16_t index = static_cast<int16_t>(item & 0xFFFF);
    if (index != 0)
        return 0;
    autoharm::PlugInGlobals& globals = autoharm::Globals();
    // The selection stays the host's and is only pointed at, while the score region is copied,
    // with an empty region standing in for null.
    globals.selection = selection;
    globals.score = score ? *score : PlugInRegion{};
    globals.hostWindow = owner;
    if (autoharm::kCommandTable[index] == autoharm::kHarmonizeCommand) {
        // Nothing the dialog throws crosses into the host: it is shown, and the invoke still counts as a change.
        try {
            // A region whose start and end measures are both 0 counts as no selection.
            if (!selection || (selection->start.meas == 0 && selection->end.meas == 0))
                autoharm::ShowMessage(autoharm::LoadPluginString(autoharm::kNoSelection),
                                      autoharm::LoadPluginString(autoharm::kCaption), MB_OK);
            else
                autoharm::ShowHarmonizeForm();
        } catch (const std::exception& fault) {
            autoharm::ShowMessage(fault.what(), autoharm::LoadPluginString(autoharm::kCaption), MB_OK);
        } catch (...) {
        }
    }
    // The pointer must not outlast this call; DoItNow returns at once when it is null.
    globals.selection = nullptr;
    return 1;
}
