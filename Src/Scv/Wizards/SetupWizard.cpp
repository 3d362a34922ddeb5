/*
 * Collects the choices for a new score over several wizard pages: ensemble and document style,
 * instruments, file information, then key, time, pickup, tempo and measure count. Free functions
 * at the top find and filter the style files, and choosing a style briefly makes its document
 * current to read page sizes and a description. The pages here fill their controls in OnSetActive
 * and store them in OnKillActive. The first two pages point at each other: the style page raises
 * ensembleChanged on the instruments page, which takes the ensemble's name back and loads it when
 * it is next shown.
 */
#include "Scv/Wizards/SetupWizard.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Dialogs/ScrollBarSteps.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/UserFolders.h"
#include "Scv/Wizards/Ensembles.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace Ids = SetupWizardIds;

namespace {

// Kept outside the page, so it outlives one wizard run. It holds the list entry last settled on
// and tells OnEnsembleChosen from which side the separator was reached.
int lastEnsembleIndex = 0;
const GlobalReset lastEnsembleIndexReset([] { lastEnsembleIndex = 0; });

constexpr int kNameLength = 255;
// The separator follows the first ensemble, so the first name is entry 0 and the second name is
// entry 2.
constexpr int kEnsembleSeparatorEntry = 1;
constexpr char kMarkedPrefix = '*';
// The pickup's buttons: plain values from a half note down, dotted ones beside them.
constexpr int32_t kLongestPickupButton = 2048;
constexpr int kMajorMinorEntries = 2;

std::u16string Text(UINT id) {
    WCHAR text[kNameLength] = {};
    LoadStringResource(id, text, kNameLength);
    return text;
}

// A null text becomes an empty string, because building a std::u16string from a null pointer is
// undefined.
std::u16string Wide(const std::string& text) {
    const ScvUString wide(text.c_str());
    return wide.GetText() ? std::u16string(wide.GetText()) : std::u16string();
}

// The document of a style made current for a moment: the style's file opened into a slot of its own, or the
// program's new document for the default style; the document before current again afterwards. False when the
// style does not open.
template <class Use> bool WithStyleDocument(const std::u16string& path, Use use) {
    // Noted before anything is opened, since opening a document can change which one is current.
    SetWizardPreviousDocument(GetCurrentDocumentNumber());
    int16_t key = 0;
    // An empty path is the request for the program's new document; StylePath yields one when the
    // default file does not exist.
    if (path.empty()) {
        key = NewEmptyDocument(true, false);
        if (key > 0)
            InitNewDocumentRecords();
    } else {
        MENSORFILE file(path.c_str());
        if (!file.Exists())
            return false;
        int32_t kind = FileKind::Unknown;
        // A document only looked into takes no untitled number from the scores the user makes.
        if (OpenDocumentWorker(nullptr, file, key, true, 1, 0, false, false, &kind, true) != 0)
            key = 0;
    }
    // When opening failed, the key is 0 and the scope is built on the document current now. It is
    // made before the key is tested so that the previous document comes back on the failing path
    // too.
    const DocumentScope scope(key > 0 ? key : GetCurrentDocumentNumber(), GetWizardPreviousDocument());
    if (key < 1)
        return false;
    // The callback must copy whatever it needs, because the document is closed right after it
    // returns.
    use();
    CloseDocumentRecord(key);
    return true;
}

// An empty name means the default document, any other name a file in the styles folder.
std::u16string StylePath(const std::string& name) {
    if (name.empty())
        return DefaultDocumentFile();
    return JoinPath(GetProgramFolderPath(kFolderDocStyles), Wide(name));
}

// A file that cannot be opened counts as no score. The file is closed again before the result is
// judged, so callers can open it anew.
bool CheckScoreFileKind(const std::u16string& path) {
    MENSORFILE file(path.c_str());
    int32_t kind = FileKind::Unknown;
    if (file.Open(0) != 0)
        return false;
    const int status = DetermineFileType(file, kind);
    file.Close();
    return status == 0 && kind == FileKind::Score;
}

std::u16string DefaultDocumentPath() {
    return JoinPath(GetProgramFolderPath(kFolderDefaultFiles), Text(ProgramString::DefaultTemplateFileName));
}

bool defaultFilesReady = false;
const GlobalReset defaultFilesReadyReset([] { defaultFilesReady = false; });

} // namespace

bool IsListableStyleFile(const std::u16string& path) {
    // The full program's product number in the created stamp; the saved stamp the same or unknown.
    constexpr int kFullProgram = 1, kUnknownProduct = -1;
    constexpr int kCreatedBlock = 0, kSavedBlock = 1;
    // The kind is checked first, so the header is read only from files already recognised as
    // scores.
    if (!CheckScoreFileKind(path))
        return false;
    MENSORFILE file(path.c_str());
    if (file.Open(0) != 0)
        return false;
    SCOREFILEHEADER header;
    const bool read = header.Read(file) == 0;
    file.Close();
    const int saved = header.GetProductCode(kSavedBlock);
    // The product codes count only when the header was read. Created 1 with saved 1 or -1 is
    // listed; created 1 with saved 2 is not, nor is any file whose created code differs from 1.
    return read && header.GetProductCode(kCreatedBlock) == kFullProgram &&
           (saved == kFullProgram || saved == kUnknownProduct);
}

bool IsDocumentStyleFile(const std::u16string& pattern, const std::string& name) {
    // Everything before the star is the folder, its trailing separator included, so the name can
    // be appended directly. Without a star, find returns npos and the whole pattern is taken.
    const std::u16string folder = pattern.substr(0, pattern.find(u'*'));
    return IsListableStyleFile(folder + Wide(name));
}

std::vector<std::string> ListDocumentStyles(const std::u16string& folder) {
    std::vector<std::string> styles;
    std::string path;
    std::error_code error;
    // The error code overload keeps a missing folder from throwing; the caller just gets an empty
    // list.
    if (folder.empty() || !PathToUtf8(folder.c_str(), path) || !std::filesystem::is_directory(path, error))
        return styles;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (!entry.is_regular_file(error))
            continue;
        // Only a score file of the full program is a style.
        const std::string name = entry.path().filename().string();
        // The star added here is cut off again by IsDocumentStyleFile and leaves the folder ending
        // in a separator.
        if (IsDocumentStyleFile(JoinPath(folder, u"*"), name))
            styles.push_back(name);
    }
    // Directory iteration has no promised order. The sort compares bytes, so capital letters come
    // before small ones.
    std::sort(styles.begin(), styles.end());
    return styles;
}

bool FillDocumentStyleList(std::vector<std::string>& styles) {
    const std::u16string folder = GetProgramFolderPath(kFolderDocStyles);
    std::string path;
    std::error_code error;
    // On false the caller's list is left as it was. True with an empty list means the folder
    // exists but holds no usable style.
    if (folder.empty() || !PathToUtf8(folder.c_str(), path) || !std::filesystem::is_directory(path, error))
        return false;
    styles = ListDocumentStyles(folder);
    return true;
}

std::u16string DefaultDocumentFile() {
    // The empty result is a signal, not an error: WithStyleDocument answers it with a new
    // document.
    const std::u16string path = DefaultDocumentPath();
    return MENSORFILE(path.c_str()).Exists() ? path : std::u16string();
}

bool CheckDefaultMusicFontFile(HWND owner) {
    if (!defaultFilesReady) {
        // Set before the setup runs, so the folder setup is tried once and not repeated on later
        // calls until the flag is reset.
        defaultFilesReady = true;
        SetupUserFolder(UserFolderKind::DefaultFiles, false, false);
    }
    const std::u16string path = DefaultDocumentPath();
    // A missing default file passes, because a new document can take its place. Only a file that
    // exists but is not a score raises the alert.
    if (!MENSORFILE(path.c_str()).Exists() || CheckScoreFileKind(path))
        return true;
    AlertBox(owner, MB_ICONINFORMATION, LibraryString::ConfigFileMissingAlert, FindPathFileName(path.c_str()));
    return false;
}

// The ensemble and document style page.

BEGIN_MESSAGE_MAP(SetupWizardTemplate, SVWizardPage)
ON_NOTIFY(TVN_SELCHANGEDW, Ids::kStyles, &SetupWizardTemplate::OnStyleTreeChanged)
END_MESSAGE_MAP()

int& SetupWizardTemplate::LastEnsembleIndex() {
    return lastEnsembleIndex;
}

// A node's position in nodes_ is stored in its tree item, so the vector must not be reordered or
// shortened once the tree is filled.
SetupWizardTemplate::SetupWizardTemplate(kvLib::kvINIFile* ensembles, std::vector<std::string> styles)
    : SVWizardPage(Ids::kTemplatePage), ensembles_(ensembles) {
    // The folder, the program's default document, the folder's styles.
    nodes_.push_back({"ROOT", true});
    // The empty name marks the default document: StylePath maps it to the default file, and
    // FindStyleItem with an empty string finds this node.
    nodes_.push_back({"", false});
    for (std::string& style : styles)
        nodes_.push_back({std::move(style), false});
}

BOOL SetupWizardTemplate::OnInitDialog() {
    SVWizardPage::OnInitDialog();
    // Changes to the tree can send selection notifications; while this flag is set, OnStyleChosen
    // returns at once and opens no document.
    initialising_ = true;
    pageSizes.Attach(m_hWnd, Ids::kScoreSize, Ids::kPartsSize);
    HWND tree = ::GetDlgItem(m_hWnd, Ids::kStyles);
    ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    HTREEITEM root = nullptr;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        // The first two labels come from the resources, so the names "ROOT" and "" are not shown.
        const std::u16string text = i == 0   ? Text(LibraryString::DocumentStylesFolderName)
                                    : i == 1 ? Text(LibraryString::WizardDefaultStyleName)
                                             : Wide(nodes_[i].name);
        TVINSERTSTRUCTW insert{};
        insert.hParent = i == 0 ? TVI_ROOT : root;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The tree copies the text during the insert and does not write to it, so the cast is
        // harmless and the string may end with this pass of the loop.
        insert.item.pszText = const_cast<WCHAR*>(text.c_str());
        insert.item.lParam = static_cast<LPARAM>(i);
        auto* item =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // The folder has to be inserted first, because the later items need its handle as their
        // parent.
        if (i == 0)
            root = item;
    }
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    initialising_ = false;
    return TRUE;
}

// Null when nothing is selected or the stored index is outside nodes_. The pointer refers into
// nodes_, and the folder is returned like any other node, so callers test for it themselves.
const DocumentStyleNode* SetupWizardTemplate::SelectedNode() const {
    HWND tree = ::GetDlgItem(m_hWnd, Ids::kStyles);
    auto* item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return nullptr;
    TVITEMW data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    const auto index = static_cast<size_t>(data.lParam);
    return index < nodes_.size() ? &nodes_[index] : nullptr;
}

// Walks the folder's direct children and compares the names in nodes_, not the visible labels, so
// an item is found whether or not it carries the star. Null when no style has the name.
HTREEITEM SetupWizardTemplate::FindStyleItem(const std::string& name) const {
    HWND tree = ::GetDlgItem(m_hWnd, Ids::kStyles);
    auto* root = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (auto* item = reinterpret_cast<HTREEITEM>(
             ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
         item; item = reinterpret_cast<HTREEITEM>(
                   ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        TVITEMW data{};
        data.mask = TVIF_PARAM | TVIF_HANDLE;
        data.hItem = item;
        ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        const auto index = static_cast<size_t>(data.lParam);
        if (index < nodes_.size() && !nodes_[index].folder && nodes_[index].name == name)
            return item;
    }
    return nullptr;
}

// Changes the label alone; the name in nodes_ stays, which keeps lookups by name working.
void SetupWizardTemplate::SetItemText(HTREEITEM item, const std::string& text) {
    const std::u16string wide = Wide(text);
    TVITEMW data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = const_cast<WCHAR*>(wide.c_str());
    ::SendDlgItemMessageW(m_hWnd, Ids::kStyles, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

std::string SetupWizardTemplate::GetEnsembleDocStyle() const {
    return ensembles_ ? GetEnsembleValue(*ensembles_, ensembleName, EnsembleKey::kDocStyle) : std::string();
}

// Adds or removes the star on the current ensemble's own style, so "Big" is shown as "*Big". The
// style is looked up through ensembleName at the time of the call: callers must unmark before they
// change the ensemble or its style, and mark afterwards.
void SetupWizardTemplate::MarkStyle(bool mark) {
    const std::string name = GetEnsembleDocStyle();
    if (name.empty())
        return;
    HTREEITEM item = FindStyleItem(name);
    if (!item) {
        // Only marking reports a missing style; unmarking one that is not in the tree needs no
        // message.
        if (mark)
            AlertBox(m_hWnd, MB_ICONERROR, LibraryString::WizardStyleMissingAlert, name.c_str());
        return;
    }
    SetItemText(item, mark ? kMarkedPrefix + name : name);
    // Moving the selection sends the tree's change notification, so sizes and description follow
    // through OnStyleChosen.
    if (mark)
        ::SendDlgItemMessageW(m_hWnd, Ids::kStyles, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

BOOL SetupWizardTemplate::OnSetActive() {
    ResetDlgListContent(m_hWnd, Ids::kEnsembles);
    const std::vector<std::string> names = ensembles_ ? ReadEnsembleNames(*ensembles_) : std::vector<std::string>();
    // Three ensembles A, B and C give the entries A, separator, B, C. The ensemble index is a list
    // position that counts the separator, so B is 2.
    for (size_t i = 0; i < names.size(); ++i) {
        AddDlgListString(m_hWnd, Ids::kEnsembles, ScvUString(names[i].c_str()));
        if (i == 0)
            AddDlgListString(m_hWnd, Ids::kEnsembles, ScvUString(Text(LibraryString::EnsembleSeparatorEntry).c_str()));
    }
    // On a return to this page the name held by the instruments page decides the entry; when no
    // entry matches, the index stays as it was.
    if (activatedBefore_ && instruments) {
        for (int i = 0; i < static_cast<int>(GetDlgListCount(m_hWnd, Ids::kEnsembles)); ++i) {
            char text[kNameLength] = {};
            GetDlgListItemText(m_hWnd, Ids::kEnsembles, static_cast<int16_t>(i), text, kNameLength);
            if (instruments->ensembleName == text) {
                ensembleIndex = i;
                break;
            }
        }
    }
    SetDlgListSelection(m_hWnd, Ids::kEnsembles, static_cast<int16_t>(ensembleIndex));
    // This selects the ensemble's own style. The style stored when the page was last left is
    // selected after it, as the reverse order would lose that choice.
    OnEnsembleChosen();
    if (HTREEITEM item = FindStyleItem(chosenStyleName)) {
        // The notification arrives while the message is being sent, so the flag must surround the
        // call for pageSizes.Refresh to receive it.
        selecting_ = true;
        ::SendDlgItemMessageW(m_hWnd, Ids::kStyles, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        selecting_ = false;
    }
    activatedBefore_ = true;
    return SVWizardPage::OnSetActive();
}

void SetupWizardTemplate::OnEnsembleChosen() {
    const int count = static_cast<int>(GetDlgListCount(m_hWnd, Ids::kEnsembles));
    uint16_t selection = GetDlgListSelection(m_hWnd, Ids::kEnsembles);
    // 0xFFFF is the list box's -1 for no selection, seen as 16 bits.
    if (selection == 0xFFFF || count == 0)
        return;
    // The separator is no ensemble: the selection moves past it, the way it came.
    if (selection == kEnsembleSeparatorEntry) {
        // Coming from entry 0, the selection moves on to 2; coming from entry 4, it goes back to
        // 0. With a single ensemble the count is 2, there is nothing beyond the separator, and 0
        // is chosen.
        selection = lastEnsembleIndex <= kEnsembleSeparatorEntry && count > 2 ? 2 : 0;
        SetDlgListSelection(m_hWnd, Ids::kEnsembles, static_cast<int16_t>(selection));
    }
    lastEnsembleIndex = selection;
    // Must run while ensembleName still holds the old ensemble, or the old star would stay in the
    // tree.
    MarkStyle(false);
    char text[kNameLength] = {};
    GetDlgListItemText(m_hWnd, Ids::kEnsembles, static_cast<int16_t>(selection), text, kNameLength);
    ensembleName = text;
    ensembleIndex = selection;
    MarkStyle(true);
    UpdateKeepButton();
    // The same index raises no flag, so the instruments page does not load the ensemble again for
    // it.
    if (instruments && instruments->ensembleIndex != ensembleIndex) {
        instruments->ensembleIndex = ensembleIndex;
        instruments->ensembleChanged = true;
    }
}

void SetupWizardTemplate::UpdateKeepButton() {
    const DocumentStyleNode* node = SelectedNode();
    // The button needs a real style: not the folder, not the default document with its empty name,
    // and not the style the ensemble already has.
    EnableItem(Ids::kKeepStyle, GetDlgListCount(m_hWnd, Ids::kEnsembles) > 0 && node && !node->folder &&
                                    !node->name.empty() && node->name != GetEnsembleDocStyle());
}

void SetupWizardTemplate::OnStyleTreeChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    OnStyleChosen();
}

void SetupWizardTemplate::OnStyleChosen() {
    if (initialising_)
        return;
    const DocumentStyleNode* node = SelectedNode();
    // Ends up false for no selection, for the folder and for a style that does not open. The size
    // lists are then disabled, while the description and orientation shown before stay.
    bool ok = node && !node->folder;
    UpdateKeepButton();
    if (ok) {
        std::u16string description;
        // Page sizes and description are taken out while the style's document is current; the
        // controls are set afterwards from these copies.
        ok = WithStyleDocument(StylePath(node->name), [&] {
            pageSizes.Refresh(selecting_);
            ScvUString text;
            GetFileInfoStringU(text, tti_description);
            description = text.GetText() ? text.GetText() : u"";
        });
        if (ok) {
            CheckRadioGroup(Ids::kScorePortrait, Ids::kScoreLandscape,
                            pageSizes.ScoreLandscape() ? Ids::kScoreLandscape : Ids::kScorePortrait);
            CheckRadioGroup(Ids::kPartsPortrait, Ids::kPartsLandscape,
                            pageSizes.PartsLandscape() ? Ids::kPartsLandscape : Ids::kPartsPortrait);
            SetItemTextW(Ids::kDescription, description.c_str());
        }
    }
    EnableItem(Ids::kScoreSize, ok);
    EnableItem(Ids::kPartsSize, ok);
    for (int id : {Ids::kScorePortrait, Ids::kScoreLandscape})
        EnableItem(id, pageSizes.IsScoreListSize(ok));
    for (int id : {Ids::kPartsPortrait, Ids::kPartsLandscape})
        EnableItem(id, pageSizes.IsPartsListSize(ok));
}

void SetupWizardTemplate::OnKeepStyle() {
    const DocumentStyleNode* node = SelectedNode();
    if (!node || node->folder || node->name.empty() || !ensembles_)
        return;
    const std::string chosen = node->name;
    // The star is removed before the new style is written, since MarkStyle would otherwise look up
    // the new style and leave the old one marked.
    MarkStyle(false);
    SetEnsembleDocStyle(*ensembles_, ensembleName, chosen);
    MarkStyle(true);
    // The kept style is already the selected item, so marking it sends no change notification that
    // would update the button.
    EnableItem(Ids::kKeepStyle, false);
}

BOOL SetupWizardTemplate::OnKillActive() {
    const DocumentStyleNode* node = SelectedNode();
    // No selection and the folder both store an empty name, which StylePath treats as the default
    // document.
    chosenStyleName = node && !node->folder ? node->name : std::string();
    chosenStylePath = StylePath(chosenStyleName);
    pageSizes.StoreSelections(IsItemChecked(Ids::kScoreLandscape), IsItemChecked(Ids::kPartsLandscape));
    return SVWizardPage::OnKillActive();
}

LRESULT SetupWizardTemplate::OnWizardNext() {
    const DocumentStyleNode* node = SelectedNode();
    // The folder has no document to build on, so -1 holds the wizard on this page.
    if (!node || node->folder) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::WizardFolderChosenAlert);
        return -1;
    }
    return SVWizardPage::OnWizardNext();
}

BOOL SetupWizardTemplate::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case Ids::kEnsembles:
        // Other notifications from the list, such as focus changes, count as handled and do
        // nothing.
        if (code == LBN_SELCHANGE)
            OnEnsembleChosen();
        return TRUE;
    case Ids::kKeepStyle:
        OnKeepStyle();
        return TRUE;
    case Ids::kScoreSize:
        if (code == CBN_SELCHANGE) {
            pageSizes.OnScoreSizeChosen();
            for (int b : {Ids::kScorePortrait, Ids::kScoreLandscape})
                EnableItem(b, pageSizes.IsScoreListSize(true));
        }
        return TRUE;
    case Ids::kPartsSize:
        if (code == CBN_SELCHANGE) {
            pageSizes.OnPartsSizeChosen();
            for (int b : {Ids::kPartsPortrait, Ids::kPartsLandscape})
                EnableItem(b, pageSizes.IsPartsListSize(true));
        }
        return TRUE;
    case Ids::kScorePortrait:
    case Ids::kScoreLandscape:
        // A click only marks the orientation as changed; which button is set is read in
        // OnKillActive.
        pageSizes.MarkScoreChanged();
        return TRUE;
    case Ids::kPartsPortrait:
    case Ids::kPartsLandscape:
        pageSizes.MarkPartsChanged();
        return TRUE;
    default:
        return SVWizardPage::OnCommand(wParam, lParam);
    }
}

// The instruments page.

SetupWizardInstruments::SetupWizardInstruments(kvLib::kvINIFile* ensembles)
    : WizardChooseInstrumentsPage(Ids::kInstrumentsPage, ensembles) {
    // The ensemble comes from the first page.
    initialised = true;
}

BOOL SetupWizardInstruments::OnSetActive() {
    SetItemCheck(Ids::kSeparateChannels, separateChannels ? BST_CHECKED : BST_UNCHECKED);
    Setup();
    // The name has to be fetched before LoadEnsemble runs, so that the two agree.
    if (templatePage)
        ensembleName = templatePage->GetEnsembleName();
    // Cleared once the ensemble is loaded, so showing the page again without a new ensemble skips
    // the load.
    if (ensembleChanged) {
        LoadEnsemble();
        ensembleChanged = false;
    }
    SetItemTextW(Ids::kEnsembleName, Wide(ensembleName).c_str());
    return SVWizardPage::OnSetActive();
}

BOOL SetupWizardInstruments::OnKillActive() {
    // Read before the base class runs, so the setting is kept even if the base class refuses to
    // leave the page.
    separateChannels = IsItemChecked(Ids::kSeparateChannels);
    return WizardChooseInstrumentsPage::OnKillActive();
}

void SetupWizardInstruments::UpdateButtons() {
    bool any = false;
    // Stops at the first selected entry. LB_GETSEL gives a positive value for a selected entry, 0
    // for an unselected one and -1 on error, so an error counts as unselected.
    for (int i = 0; i < CountEntries() && !any; ++i)
        any = ::SendDlgItemMessageW(m_hWnd, ChooseInstruments::kChosen, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    EnableItem(Ids::kBlankStaff, any);
    WizardChooseInstrumentsPage::UpdateButtons();
}

BOOL SetupWizardInstruments::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == Ids::kBlankStaff) {
        AddBlankStaff();
        return TRUE;
    }
    return WizardChooseInstrumentsPage::OnCommand(wParam, lParam);
}

// The score settings page.

BEGIN_MESSAGE_MAP(SetupWizardScoreSettings, SVWizardPage)
ON_WINDOW_MESSAGE(WM_VSCROLL, &SetupWizardScoreSettings::OnVScroll)
END_MESSAGE_MAP()

SetupWizardScoreSettings::SetupWizardScoreSettings() : SVWizardPage(Ids::kScoreSettingsPage) {}

BOOL SetupWizardScoreSettings::OnInitDialog() {
    const BOOL result = SVWizardPage::OnInitDialog();
    timeSig.AttachButtons(m_hWnd);
    return result;
}

// The bar's position is the negated accidental count: 3 accidentals give position -3. OnVScroll
// uses the same negation, and the two must stay in step.
void SetupWizardScoreSettings::ShowKey() {
    ::SendDlgItemMessageW(m_hWnd, Ids::kKeyScrollBar, SBM_SETPOS, static_cast<WPARAM>(-keySig.Accidentals()), TRUE);
    keySig.RedrawPreview();
}

// The limit comes from the measure's duration, so this has to follow each change of the time
// signature.
void SetupWizardScoreSettings::LimitPickups() {
    pickupButtons_.EnableBelow(timeSig.GetMeasureDuration());
}

BOOL SetupWizardScoreSettings::OnSetActive() {
    // Writing the edit fields below sends EN_CHANGE just as typing does; the flag keeps OnCommand
    // from ticking the tempo marking for it.
    showing_ = true;
    // The time signature is settled before LimitPickups asks for the measure's duration further
    // down.
    timeSig.ResolveUnchosen();
    timeSig.RedrawButtons(m_hWnd);
    ::SendDlgItemMessageW(m_hWnd, Ids::kKeyMode, CB_RESETCONTENT, 0, 0);
    // The page can be shown repeatedly, so the list was emptied just before; otherwise its entries
    // would double.
    FillComboFromResource(m_hWnd, Ids::kKeyMode, Ids::kKeyModeList);
    DeleteComboEntriesFrom(m_hWnd, Ids::kKeyMode, kMajorMinorEntries + 1);
    SetDlgComboSelection(m_hWnd, Ids::kKeyMode,
                         keySig.AttachControls(m_hWnd, Ids::kKeyPreview, ::GetDlgItem(m_hWnd, Ids::kKeyScrollBar)));
    pickupButtons_.Init(m_hWnd, 0, kLongestPickupButton, Ids::kFirstPlainPickup, Ids::kLastPlainPickup,
                        Ids::kFirstDottedPickup, Ids::kLastDottedPickup, true);
    pickupButtons_.SetDuration(pickup.duration);
    LimitPickups();
    SetItemCheck(Ids::kPickup, pickup.hasPickup ? BST_CHECKED : BST_UNCHECKED);
    ::SendDlgItemMessageW(m_hWnd, Ids::kBeatUnit, CB_RESETCONTENT, 0, 0);
    FillComboFromResource(m_hWnd, Ids::kBeatUnit, Ids::kBeatUnitList);
    SetDlgComboSelection(m_hWnd, Ids::kBeatUnit, tempo.GetBeatMenuItem());
    SetItemTextW(Ids::kTempoText, tempo.text.c_str());
    SetDlgItemInt(m_hWnd, Ids::kBeatsPerMinute, static_cast<UINT>(tempo.beatsPerMinute), TRUE);
    SetItemCheck(Ids::kTempoMarking, tempo.addMarking ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(m_hWnd, Ids::kMeasureCount, static_cast<UINT>(measureCount), FALSE);
    showing_ = false;
    return SVWizardPage::OnSetActive();
}

void SetupWizardScoreSettings::OnVScroll(WPARAM wParam, LPARAM lParam) {
    // The message's lParam is the handle of the bar that sent it; messages from other bars are
    // ignored.
    if (reinterpret_cast<HWND>(lParam) != ::GetDlgItem(m_hWnd, Ids::kKeyScrollBar))
        return;
    // The cast restores the sign of a dragged position: 0xFFFD becomes -3 and not 65533. An empty
    // result leaves the key as it is.
    const std::optional<int> position =
        SteppedScrollPosition(LOWORD(wParam), -keySig.Accidentals(), static_cast<int16_t>(HIWORD(wParam)));
    if (!position)
        return;
    keySig.SetFromScrollPosition(*position);
    ShowKey();
}

BOOL SetupWizardScoreSettings::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id >= WizardTimeSig::kFirstButton && id <= WizardTimeSig::kCustomButton) {
        // When the custom dialog is not accepted, the earlier button, time signature and pickup
        // limit all stay.
        if (id == WizardTimeSig::kCustomButton && !timeSig.EditCustom())
            return TRUE;
        timeSig.SelectButton(id);
        timeSig.RedrawButtons(m_hWnd);
        // Resolving comes after the button is selected and before the pickups are limited, because
        // each step uses the result of the one before.
        timeSig.Resolve();
        LimitPickups();
        return TRUE;
    }
    if ((id >= Ids::kFirstPlainPickup && id <= Ids::kLastPlainPickup) ||
        (id >= Ids::kFirstDottedPickup && id <= Ids::kLastDottedPickup)) {
        // Picking a length implies that a pickup is wanted. The length itself is read from the
        // buttons when the page is left.
        SetItemCheck(Ids::kPickup, BST_CHECKED);
        return TRUE;
    }
    switch (id) {
    case Ids::kKeyMode:
        if (code == CBN_SELCHANGE) {
            keySig.OnModeClick(GetDlgComboSelection(m_hWnd, Ids::kKeyMode));
            ShowKey();
        }
        return TRUE;
    case Ids::kBeatUnit:
        if (code == CBN_SELCHANGE) {
            // Choosing a beat unit asks for the marking as well. A combo selection set by the
            // program sends no CBN_SELCHANGE, so showing_ need not be tested here.
            tempo.SetBeatFromMenu(GetDlgComboSelection(m_hWnd, Ids::kBeatUnit));
            SetItemCheck(Ids::kTempoMarking, BST_CHECKED);
        }
        return TRUE;
    case Ids::kTempoText:
    case Ids::kBeatsPerMinute:
        // A typed text or tempo asks for the marking.
        if (code == EN_CHANGE && !showing_)
            SetItemCheck(Ids::kTempoMarking, BST_CHECKED);
        return TRUE;
    default:
        return SVWizardPage::OnCommand(wParam, lParam);
    }
}

BOOL SetupWizardScoreSettings::OnKillActive() {
    pickup.hasPickup = IsItemChecked(Ids::kPickup);
    // Without a positive duration from the buttons, the stored one is kept.
    if (const int32_t duration = pickupButtons_.GetDuration(); duration > 0)
        pickup.duration = duration;
    // One character more than the longest text, for the terminating null.
    WCHAR text[WizardTempo::kLongestText + 1] = {};
    GetItemTextW(Ids::kTempoText, text, WizardTempo::kLongestText + 1);
    tempo.text = text;
    BOOL read = FALSE;
    tempo.beatsPerMinute = static_cast<int32_t>(GetDlgItemInt(m_hWnd, Ids::kBeatsPerMinute, &read, TRUE));
    tempo.addMarking = IsItemChecked(Ids::kTempoMarking);
    // Pickup and tempo already hold the new entries at this point, but FALSE keeps the page open
    // with the focus on the tempo, and measureCount is still the old value.
    if (!tempo.IsValid()) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::WizardTempoRangeAlert, WizardTempo::kSlowest,
                 WizardTempo::kFastest);
        ::SetFocus(::GetDlgItem(m_hWnd, Ids::kBeatsPerMinute));
        return FALSE;
    }
    const UINT count = GetDlgItemInt(m_hWnd, Ids::kMeasureCount, &read, FALSE) & 0xFFFF;
    if (count < Ids::kFewestMeasures || count > Ids::kMostMeasures) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::WizardMeasureCountAlert, Ids::kFewestMeasures,
                 Ids::kMostMeasures);
        ::SetFocus(::GetDlgItem(m_hWnd, Ids::kMeasureCount));
        return FALSE;
    }
    // Stored only after the range check, so a refused count does not replace the last accepted
    // one.
    measureCount = static_cast<int16_t>(count);
    return SVWizardPage::OnKillActive();
}

BOOL SetupWizardScoreSettings::OnWizardFinish() {
    // Finishing reads and checks the controls just as leaving the page does; a refused value stops
    // here and the base class is not called.
    return OnKillActive() && SVWizardPage::OnWizardFinish();
}

// The sheet.

SetupWizardDialog::SetupWizardDialog(kvLib::kvINIFile* ensembles, std::vector<std::string> styles, bool templateRun)
    : SVWizardSheet(LibraryString::SetupWizardCaption, nullptr), templatePage(ensembles, std::move(styles)),
      instrumentsPage(ensembles) {
    // The pages are members of this sheet, so the pointers between them stay valid as long as the
    // sheet exists.
    templatePage.instruments = &instrumentsPage;
    instrumentsPage.templatePage = &templatePage;
    AddPage(&templatePage);
    AddPage(&instrumentsPage);
    AddPage(&fileInfoPage);
    AddPage(&scoreSettingsPage);
    if (templateRun) {
        // The first removal moves the instruments page to index 0, so the second call removes that
        // one. File information and score settings remain; removing 0 and then 1 would drop the
        // file information instead.
        RemovePage(0);
        RemovePage(0);
    }
}

// Registered with an empty body: it always passes.
SCV_TEST(GetAdjustedListBoxSelection, Scorvo) {}
