/*
 * Shows one tip at a time from a text file and remembers between runs how far the user has read.
 * The reader loads the whole file and keeps a byte position that stands just after the tip on
 * show, so reading on from it gives the next one. Position and file stamp live in the
 * application's profile; a changed stamp starts the tips again from the beginning. The dialog
 * shows the reader's current text and stores the start-up choice on OK.
 */
#include "Scv/Win/Shell/TipOfTheDay.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace Tip = TipOfTheDay;

constexpr char16_t kSection[] = u"Tip";
constexpr char16_t kStartUpKey[] = u"StartUp", kPositionKey[] = u"FilePos", kStampKey[] = u"TimeStamp";
constexpr char kTipsFolder[] = "Tips", kTipsFile[] = "tips.txt";
// A tip file larger than this is no tip file.
constexpr uintmax_t kLargestTipFile = 1 << 20;

CWinApp* App() {
    return AfxGetApp();
}

// The first character alone decides, so an indented line is passed over even when text follows the
// blank.
bool IsNoTip(const std::string& line) {
    return line.empty() || line[0] == '\t' || line[0] == '\n' || line[0] == ' ' || line[0] == ';' || line[0] == '\r';
}

// The file's time as the standard calendar text, without trailing white space.
std::u16string FileStamp(const std::string& path) {
    // The error_code form reports a failure here instead of throwing, and the stamp is then empty.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    const auto since = written.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    char text[64] = {};
    std::tm parts{};
    // UTC keeps the stamp the same when the time zone changes. The text takes 24 characters, well
    // within the buffer.
    if (!gmtime_r(&seconds, &parts) || std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &parts) == 0)
        return {};
    return Utf8ToUtf16(text);
}

std::string DefaultTipsPath() {
    const std::string program = Utf16ToUtf8(std::u16string_view(GetProgramFolderPath(kFolderProgram)));
    return (std::filesystem::path(program) / kTipsFolder / kTipsFile).string();
}

} // namespace

TipReader::TipReader(std::string path) {
    if (path.empty())
        path = DefaultTipsPath();
    CWinApp* app = App();
    size_t position = app ? app->GetProfileIntW(kSection, kPositionKey, 0) : 0;
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // On failure the message takes the tip's place and the reader isn't opened: the next and
    // previous calls then do nothing, and the stored position is left alone.
    if (!file || error || size > kLargestTipFile) {
        WCHAR text[256] = {};
        LoadStringResource(LibraryString::NoTipFileText, text, 256);
        tip_ = text;
        return;
    }
    text_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    open_ = true;
    const std::u16string stamp = FileStamp(path);
    // The stamp is just compared for equality with the stored one; a difference means an old
    // position may no longer fall at the start of a line.
    if (app && app->GetProfileStringW(kSection, kStampKey).Str() != stamp) {
        position = 0;
        app->WriteProfileStringW(kSection, kStampKey, stamp.c_str());
    }
    // A position past the end of a shorter file starts again from the beginning.
    position_ = position <= text_.size() ? position : 0;
    NextTip();
}

TipReader::~TipReader() {
    if (!open_)
        return;
    // The position is already past the tip on show, so the next run begins with the following one.
    // The size limit keeps it within an int.
    if (CWinApp* app = App())
        app->WriteProfileInt(kSection, kPositionKey, static_cast<int>(position_));
}

// The line break stays in the result, so a blank line is not empty and an empty result means the
// end of the text. A line over the limit comes back in pieces, the rest on the next call.
std::string TipReader::ReadLine() {
    const size_t begin = position_;
    while (position_ < text_.size() && position_ - begin < static_cast<size_t>(Tip::kLineLength)) {
        if (text_[position_++] == '\n')
            break;
    }
    return text_.substr(begin, position_ - begin);
}

void TipReader::ShowLine(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    tip_ = Utf8ToUtf16(line);
}

void TipReader::NextTip() {
    if (!open_)
        return;
    // A second empty read means a full pass found no tip, as in a file of comments; without this
    // flag the loop would never end. The text on show then stays as it was.
    bool wrapped = false;
    for (;;) {
        std::string line = ReadLine();
        if (line.empty()) {
            // At the end the tips start again from the first, once.
            if (wrapped)
                return;
            wrapped = true;
            position_ = 0;
            continue;
        }
        if (!IsNoTip(line)) {
            ShowLine(std::move(line));
            return;
        }
    }
}

bool TipReader::BackOneLine() {
    auto isBreak = [this](size_t p) { return text_[p] == '\n' || text_[p] == '\r'; };
    size_t at = position_;
    // The line break just before the position is the line's own: one character, or a pair of two different ones.
    if (at > 0 && isBreak(at - 1)) {
        --at;
        // CR LF counts as one break, while two LF are two breaks with a blank line between them.
        if (at > 0 && isBreak(at - 1) && text_[at - 1] != text_[at])
            --at;
    }
    for (size_t p = at; p > 0; --p)
        if (isBreak(p - 1)) {
            position_ = p;
            // Comment lines are passed over on the way back.
            return text_[p] == ';' ? BackOneLine() : true;
        }
    return false;
}

void TipReader::PreviousTip() {
    if (!open_)
        return;
    // Two steps are needed because the position is past the shown tip. In "A\nB\nC\n" with C on
    // show it is 6; the steps go to 4 and 2, and B is read.
    for (int step = 0; step < 2; ++step)
        if (!BackOneLine()) {
            position_ = text_.size();
            BackOneLine();
        }
    ShowLine(ReadLine());
}

SVScvTipDlg::SVScvTipDlg(CWnd* parent) : SVScorvoDialog(Tip::kTemplate, parent, false) {}

// The stored value is the reverse of the box: 0, also the default when nothing is stored, means
// checked.
BOOL SVScvTipDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    CWinApp* app = App();
    ::CheckDlgButton(m_hWnd, Tip::kShowAtStartUp,
                     app && app->GetProfileIntW(kSection, kStartUpKey, 0) == 0 ? BST_CHECKED : BST_UNCHECKED);
    SetItemTextW(Tip::kTipText, reader.Tip().c_str());
    if (!reader.HasFile())
        EnableItem(Tip::kNextTip, false);
    return TRUE;
}

BOOL SVScvTipDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == Tip::kNextTip && HIWORD(wParam) == BN_CLICKED) {
        reader.NextTip();
        SetItemTextW(Tip::kTipText, reader.Tip().c_str());
        return TRUE;
    }
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

void SVScvTipDlg::OnOK() {
    // The box is read before the base class handles OK, and is stored reversed: checked gives 0.
    // Other ways out of the dialog leave the choice as it was.
    if (CWinApp* app = App())
        app->WriteProfileInt(kSection, kStartUpKey, IsItemChecked(Tip::kShowAtStartUp) ? 0 : 1);
    SVScorvoDialog::OnOK();
}

void RunTipOfTheDay() {
    SVScvTipDlg dialog(nullptr);
    dialog.DoModal();
}
