#include "Mensor/Util/FileChoosers.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/UiService.h"

namespace {
bool Choose(HWND owner, MENSORFILE& file, int dialogKind, bool save, bool startFromName) {
    std::u16string chosen;
    if (!GetUiService().ChooseFile(owner, dialogKind, save, startFromName ? file.path : u"", chosen))
        return false;
    if (chosen.size() + 1 > MAX_PATH) {
        ReportBufferOverrun(0);
        return false;
    }
    file.SetPath(chosen.c_str());
    return true;
}
} // namespace

bool ChooseFileToOpen(HWND owner, MENSORFILE& file, int dialogKind, int) {
    return Choose(owner, file, dialogKind, false, false);
}

bool ChooseFileToSave(HWND owner, MENSORFILE& file, int dialogKind, int flag) {
    return Choose(owner, file, dialogKind, true, flag != 0);
}
