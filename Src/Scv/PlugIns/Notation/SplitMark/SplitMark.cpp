/*
 * Connects the divider code to the host through its entry points. The version entry admits or
 * refuses the host, Init loads the stored settings, Enumerate offers a single menu item, and
 * Invoke shows the dialog and replaces the dividers. The entry points share the record from
 * Settings() and the invoked flag, so Terminate writes the settings back only after a run got past
 * the dialog's OK.
 */
#include "Scv/PlugIns/Notation/SplitMark/SplitMark.h"

#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"

#include "Platform/Win32/UserInterface.h"

namespace splitmark {
namespace {

// The oldest host this plug-in runs in.
constexpr uint32_t kOldestHost = 0x11000000;
constexpr char kMissingString[] = "(splitmark) No Resource String!!!";

bool invoked = false;

} // namespace
} // namespace splitmark

PDK_ENTRY uint32_t ScorvoExtensionVersion(uint32_t host) {
    // Versions compare as whole numbers: 0x10FFFFFF is refused with 0xFFFFFFFF, while 0x11000000
    // is accepted and recorded.
    if (host < splitmark::kOldestHost)
        return 0xFFFFFFFF;
    pdk::SetHostVersion(host);
    return host;
}

PDK_ENTRY int16_t ScorvoExtensionInit(HWND, uint32_t* flags) {
    pdk::RecordPlugInModuleOf(reinterpret_cast<const void*>(&ScorvoExtensionInit));
    if (flags)
        *flags |= kPlugInRunsInParts;
    splitmark::XQD_REG_LoadCurrentSettings(splitmark::Settings());
    splitmark::invoked = false;
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionEnumerate(HWND, int32_t index, PlugInItemDescriptionA* item) {
    if (index != 0 || !item)
        return 0;
    pdk::DescribeItem(item, splitmark::kMenuText, splitmark::kStatusText, splitmark::kName, splitmark::kMissingString);
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionGetMenuStatus(int16_t) {
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t, const PlugInRegion*, const PlugInRegion*) {
    using namespace splitmark;
    if (!XQD_UI_DisplayFontWarningMessage(owner))
        return 0;
    structDialogRecord& settings = Settings();
    if (!XQD_UI_DisplayUserDialog(owner, settings))
        return 0;
    pdk::SX_UpdateLayout(1, 0, pdk::kLibraryVersion);
    invoked = true;
    // Old dividers on the chosen pages go first, or a second run would add new ones on top of
    // them.
    XQD_RemoveDividers(settings.firstPage, settings.lastPage);
    // Insertion runs with part 0 current. The user's part is put back before the result is tested,
    // so a failed run restores it too.
    const int16_t part = pdk::SX_GetCurrentPartID(pdk::kLibraryVersion);
    pdk::SX_SetCurrentPartID(0, pdk::kLibraryVersion);
    int32_t count = 0;
    const bool inserted = XQD_InsertSymbols(owner, &count);
    pdk::SX_SetCurrentPartID(part, pdk::kLibraryVersion);
    if (inserted)
        return 1;
    XQFX_MessageBoxID(owner, kCreateError, kCreateError + kCaptionOffset, MB_OK | MB_ICONERROR);
    // A run that failed with a positive count still returns 1, as a full run does.
    return count > 0 ? 1 : 0;
}

PDK_ENTRY void ScorvoExtensionTerminate(HWND) {
    if (splitmark::invoked)
        splitmark::XQD_REG_SaveCurrentSettings(splitmark::Settings());
}
