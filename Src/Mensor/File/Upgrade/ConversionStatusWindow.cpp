/*
 * Cuts the file's name to the shown length, replaces a missing saver text by an empty one, and
 * hands opening and closing to ConversionStatusServices.
 */
#include "Mensor/File/Upgrade/ConversionStatusWindow.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <string>

namespace {
// The longest file name the window shows.
constexpr size_t kShownNameLength = 260;
} // namespace

HWND OpenConversionStatusWindow(HWND parent, const MENSORFILE& file, const char* savedBy, int* closed) {
    // Zeroed before the window opens, so that an id stored while it opens is not overwritten.
    if (closed)
        *closed = 0;
    std::u16string name = file.GetFileName();
    name.resize(std::min(name.size(), kShownNameLength));
    return Notify<ConversionStatusServices>().OpenWindow(parent, name, savedBy ? savedBy : "", closed);
}

void CloseConversionStatusWindow(HWND parent, int* closed, HWND window, bool wait) {
    if (window)
        Notify<ConversionStatusServices>().CloseWindow(parent, closed, window, wait);
}
