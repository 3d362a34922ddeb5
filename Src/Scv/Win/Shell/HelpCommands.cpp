#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/ShellOpen.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "Scv/Win/Shell/PdfReaderDialog.h"
#include "Scv/Win/Shell/ScorvoApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int kShownNormally = 1;
constexpr int kResourceTextLength = 256;
constexpr char kHtmlExtension[] = ".html";
constexpr char kPdfExtension[] = ".pdf";

std::string StringText(UINT id) {
    char text[kResourceTextLength] = {};
    LoadStringResourceA(id, text, kResourceTextLength);
    return text;
}

std::string Utf8(const WCHAR* text) {
    return Utf16ToUtf8(std::u16string_view(text));
}

// The folder of the program's documentation: the "DocuDir" setting, else the program folder's documentation
// sub-folder; no trailing separator.
std::string DocumentationFolder() {
    WCHAR folder[MAX_PATH] = {};
    GetFolderSetting(Setting::DocuDir, folder, MAX_PATH, LibraryString::DocumentationSubfolder, nullptr, false);
    return Utf8(folder);
}

// The path of the local help file: the documentation folder's copy, else the program folder's; when neither
// exists, the first folder of "HELPFILES" (separated by ";") that holds it; the program folder's otherwise.
std::string LocalHelpFile() {
    const std::string name = Utf8(CachedStringResource(ProgramString::HelpFileName).c_str());
    std::error_code error;
    const fs::path inProgram = fs::path(Utf8(GetProgramFolderPath(kFolderProgram))) / name;
    const fs::path inDocumentation = fs::path(DocumentationFolder()) / name;
    if (fs::exists(inDocumentation, error))
        return inDocumentation.string();
    if (fs::exists(inProgram, error))
        return inProgram.string();
    if (const char* folders = std::getenv("HELPFILES")) {
        std::string_view rest = folders;
        while (!rest.empty()) {
            const size_t end = rest.find(';');
            const std::string_view folder = rest.substr(0, end);
            const fs::path candidate = fs::path(folder) / name;
            if (!folder.empty() && fs::exists(candidate, error))
                return candidate.string();
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    return inProgram.string();
}

// The help topic numbers of the help commands, by the 8-bit resource string that holds each.
struct HelpTopicCommand {
    UINT command;
    UINT topicString;
};
constexpr HelpTopicCommand kHelpTopicCommands[] = {
    {11904, LibraryString::HelpTopicOverview},    {11910, LibraryString::HelpTopicNewFeatures},
    {34036, LibraryString::HelpTopicTutorials},   {11908, LibraryString::HelpTopicShortcuts},
    {34035, LibraryString::HelpTopicMenus},       {58536, LibraryString::HelpTopicTools},
    {11906, LibraryString::HelpTopicIndex},       {35444, LibraryString::HelpTopicTroubleshooting},
    {53133, LibraryString::HelpTopicSimpleEntry}, {53134, LibraryString::HelpTopicSpeedyEntry},
    {53135, LibraryString::HelpTopicSmartShapes}, {53119, LibraryString::HelpTopicPlayback},
    {53120, LibraryString::HelpTopicPrinting},
};

} // namespace

void SVScorvoApp::OpenHelpTopic(int topic) {
    // The online help only when the user chose it and an address is set; when it cannot be opened, the local file.
    if (GetProgramOptionSlot(OptionSlot::UseOnlineHelp) != 0)
        if (const std::string online = StringText(LibraryString::OnlineHelpAddress); !online.empty())
            if (OpenWithShell((online + std::to_string(topic)).c_str(), false))
                return;
    std::string address = LocalHelpFile() + "#" + std::to_string(topic);
    // A path of this system starts with its separator: "file://" before it makes the three slashes.
    if (address.rfind("file:///", 0) != 0)
        address = (address.front() == '/' ? "file://" : "file:///") + address;
    if (!OpenWithShell(address.c_str(), false))
        AlertBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, MB_OK | MB_ICONERROR, LibraryString::HelpNotOpenedAlert);
}

void SVScorvoApp::OnHelpTopicCommand(UINT id) {
    for (const HelpTopicCommand& entry : kHelpTopicCommands)
        if (entry.command == id)
            OpenHelpTopic(std::atoi(StringText(entry.topicString).c_str()));
}

void SVScorvoApp::OnHelpStartPage() {
    OpenHelpTopic(0);
}

void SVScorvoApp::OnDocumentationPdf(UINT id) {
    const std::string document =
        StringText(id == kCmdHelpQuickStartPDF ? LibraryString::QuickStartDocument : LibraryString::UserManualDocument);
    const std::string folder = DocumentationFolder();
    // The program's own pages are HTML, opened in the desktop's browser; a PDF of the name is opened where the
    // documentation folder holds only that.
    std::error_code error;
    const bool page = fs::exists(fs::path(folder) / (document + kHtmlExtension), error);
    const std::string name = document + (page ? kHtmlExtension : kPdfExtension);
    const INT_PTR result =
        ShellExecuteA(MainWindowHandle(), nullptr, name.c_str(), nullptr, folder.c_str(), kShownNormally);
    if (result > 32)
        return;
    if (IsNoHandlerResult(result) && !page)
        RunGetPdfReaderDialog();
    else if (IsNoHandlerResult(result))
        AlertBox(MainWindowHandle(), MB_OK | MB_ICONERROR, LibraryString::DocumentNotOpenedAlert);
    else if (result == SE_ERR_FNF)
        ReportMensorError(MensorError::FileNotFound, Utf8ToUtf16(name).c_str());
    else if (result == SE_ERR_PNF)
        ReportMensorError(MensorError::FolderNotFound, Utf8ToUtf16(folder).c_str());
    else
        ReportMensorError(MensorError::ShellOpenFailed, static_cast<intptr_t>(result));
}

void SVScorvoApp::OnReadMe() {
    const std::string name = StringText(LibraryString::ReadMeDocument);
    if (ShellExecuteA(MainWindowHandle(), "open", name.c_str(), nullptr, DocumentationFolder().c_str(),
                      kShownNormally) <= 32)
        AlertBox(MainWindowHandle(), MB_OK | MB_ICONERROR, LibraryString::DocumentNotOpenedAlert);
}

// A web page the desktop could not open is named with the desktop's reason.
void SVScorvoApp::OnWebAddress() {
    const std::string address = StringText(LibraryString::ProgramWebAddress);
    if (OpenWithShell(address.c_str(), false))
        return;
    std::u16string reason = GetUiService().OpenAddressFailure();
    if (reason.empty())
        reason = CachedStringResource(LibraryString::NoBrowserReason);
    AlertBox(MainWindowHandle(), MB_OK | MB_ICONERROR, LibraryString::AddressNotOpenedAlert,
             Utf8ToUtf16(address).c_str(), reason.c_str());
}

void SVScorvoApp::OnCheckForUpdates() {
    RunUpdateCheck(0, true);
}
