/*
 * Runs the modal dialog that chooses the format, pages, resolution and file name of a graphic
 * export. RunExportOptionsDialog wraps the caller's settings in an ExportDialogData, whose Init
 * fills the controls, whose Command keeps them consistent as the user works, and whose Read checks
 * and stores the result. Read makes its checks before it writes anything, so a refused entry
 * leaves the settings as they were. Settings and options are written through pointers, while the
 * kind is a copy handed back after IDOK. The format popup drives which controls are enabled and
 * the extension of the typed name.
 */
#include "Scv/Printing/ExportOptionsDialog.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kExportFormatPopup = 5;
// CheckRadioButton is given the first two as a range, so they must stay next to each other with no
// other control's id between them.
constexpr int kExportAllPages = 7, kExportPageRange = 8, kExportFirstPage = 9, kExportLastPage = 11;
constexpr int kExportUseFileName = 12, kExportFileName = 13, kExportAskEachFile = 14;
constexpr int kExportTiffPreview = 16, kExportIncludeFonts = 17, kExportPageDriverFlag = 18;
constexpr int kExportResolutionPopup = 21;
constexpr UINT kExportFormatList = 1070, kExportResolutionList = 1071;
// The kinds of the format popup's items, in order.
constexpr std::array<int32_t, 5> kExportFormatKinds = {GraphicKind::Pdf, GraphicKind::Jpeg, GraphicKind::Png,
                                                       GraphicKind::Tiff, GraphicKind::Eps};
// A bitmap's side stays within this many pixels.
constexpr double kExportMaxBitmapSide = 32767;
constexpr int32_t kExportMvpuPerInch = 288;
constexpr int32_t kExportResolutionWithoutPage = 1200;
// The default name and its extension fit this many characters.
constexpr size_t kExportDefaultNameLength = 252;
// A printf-style field of at least three digits: page 7 formats as 007.
const std::u16string kExportNumberPlaceholder = u"%3.3d";

// The state of one run of the dialog. The pointers are borrowed from the caller and must outlive
// the modal loop; a null region means whole pages are exported.
struct ExportDialogData {
    int32_t kind;
    ExportPageSettings* settings;
    PostScriptExportOptions* options;
    const RECT* region;
    bool pageRangeAllowed;

    void Init(HWND dialog);
    bool Read(HWND dialog);
    int Command(HWND dialog, int id, int code);
};

// The last dot counts when at least one character and no path separator follows it. "score.pdf"
// has an extension; "score." and "v1.2/score" have none.
bool ExportHasExtension(const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    return dot != std::u16string::npos && name.find_first_of(u"/\\", dot) == std::u16string::npos &&
           dot + 1 < name.size();
}

std::u16string ExportWithExtension(std::u16string name, int32_t kind) {
    if (ExportHasExtension(name))
        name.resize(name.rfind(u'.'));
    // A name that already ends in a dot gets no second one: "score." becomes "score.eps", not
    // "score..eps".
    if (name.empty() || name.back() != u'.')
        name += u'.';
    return name + GetExportExtension(kind);
}

// The document's folder and name, "#" for the page number and the kind's extension.
std::u16string DefaultExportName(int32_t kind) {
    EDOCREC record(GetCurrentDocumentNumber());
    std::u16string name = record.file.PathLength() > 0 ? std::u16string(record.file.GetPathPointer()) : record.title;
    if (ExportHasExtension(name))
        name.resize(name.rfind(u'.'));
    const std::u16string extension = GetExportExtension(kind);
    // Room is kept for the "#." added below. With a three-letter extension the base is cut to 252
    // - 3 - 2 = 247 characters, and the whole name comes to 252. The min keeps a shorter name from
    // being padded.
    name.resize(std::min(name.size(), kExportDefaultNameLength - extension.size() - 2));
    return name + u"#." + extension;
}

// The popup index is used directly in kExportFormatKinds, so the string list and that array must
// keep the same order. No selection (CB_ERR, -1) gives Pdf.
int32_t ExportSelectedKind(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, kExportFormatPopup, CB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<size_t>(index) < kExportFormatKinds.size()
               ? kExportFormatKinds[static_cast<size_t>(index)]
               : GraphicKind::Pdf;
}

// The popup's items are numbers of dots per inch.
int32_t ExportSelectedResolution(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, kExportResolutionPopup, CB_GETCURSEL, 0, 0);
    // Zero stands for no choice; Read refuses it with an alert. Text that does not start with a
    // number also gives 0 from atoi.
    if (index < 0)
        return 0;
    WCHAR text[32] = {};
    SendDlgItemMessageW(dialog, kExportResolutionPopup, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return std::atoi(Utf16ToUtf8(text).c_str());
}

// Reads the kind from the popup rather than from data.kind, which keeps its old value until Read
// succeeds. `changed` is true when the user picked a format and false during Init.
void ExportApplyKind(HWND dialog, const ExportDialogData& data, bool changed) {
    const int32_t kind = ExportSelectedKind(dialog);
    const bool pdf = kind == GraphicKind::Pdf, eps = kind == GraphicKind::Eps;
    for (int id : {kExportUseFileName, kExportFileName, kExportAskEachFile})
        SetDlgItemEnabled(dialog, id, !pdf);
    for (int id : {kExportTiffPreview, kExportIncludeFonts, kExportPageDriverFlag})
        SetDlgItemEnabled(dialog, id, eps);
    SetDlgItemEnabled(dialog, kExportResolutionPopup,
                      kind == GraphicKind::Tiff || kind == GraphicKind::Pict || kind == GraphicKind::Jpeg ||
                          kind == GraphicKind::Png);
    // A new choice resets the page radio buttons: PDF without a region goes to all pages, anything
    // else to the page range. Init skips this because it has already set them from the stored
    // settings.
    if (changed)
        CheckRadioButton(dialog, kExportAllPages, kExportPageRange,
                         data.region || !pdf ? kExportPageRange : kExportAllPages);
    WCHAR name[kExportPathSize] = {};
    GetDlgItemTextW(dialog, kExportFileName, name, kExportPathSize);
    // A name without an extension is left as typed, since PrepareExportFileName adds one when the
    // dialog is read.
    if (ExportHasExtension(name))
        SetDlgItemTextW(dialog, kExportFileName, ExportWithExtension(name, kind).c_str());
}

void ExportDialogData::Init(HWND dialog) {
    const ExportPageSettings& s = *settings;
    SetWindowTextW(
        dialog,
        CachedStringResource(region ? LibraryString::ExportRegionTitle : LibraryString::ExportPagesTitle).c_str());
    FillComboFromResource(dialog, kExportFormatPopup, kExportFormatList);
    const auto at = std::find(kExportFormatKinds.begin(), kExportFormatKinds.end(), kind);
    // A kind that the popup does not offer selects the first item, PDF.
    SendDlgItemMessageW(dialog, kExportFormatPopup, CB_SETCURSEL,
                        at == kExportFormatKinds.end() ? 0 : at - kExportFormatKinds.begin(), 0);
    FillComboFromResource(dialog, kExportResolutionPopup, kExportResolutionList);
    const std::u16string resolution = Utf8ToUtf16(std::to_string(s.resolution));
    // Starting from -1 searches the whole list for an item beginning with this number. When none
    // does, nothing is selected and Read asks for a resolution.
    SendDlgItemMessageW(dialog, kExportResolutionPopup, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(resolution.c_str()));
    SetDlgItemShort(dialog, kExportFirstPage, s.firstPage);
    SetDlgItemShort(dialog, kExportLastPage, s.lastPage);
    // A stored first page of 0 means all pages, as Read writes it.
    const bool range = region || (s.firstPage != 0 && kind != GraphicKind::Pdf);
    CheckRadioButton(dialog, kExportAllPages, kExportPageRange, range ? kExportPageRange : kExportAllPages);
    CheckDlgButton(dialog, kExportAskEachFile, BST_CHECKED);
    CheckDlgButton(dialog, kExportIncludeFonts, options->includeFonts != 0);
    CheckDlgButton(dialog, kExportTiffPreview, (options->epsFlags & 2) != 0);
    CheckDlgButton(dialog, kExportPageDriverFlag, GetExportOptions().pageDriverFlag != 0);
    SetDlgItemTextW(dialog, kExportFileName, DefaultExportName(kind).c_str());
    // This must follow the popup selection and the default name, because it reads both from the
    // controls.
    ExportApplyKind(dialog, *this, false);
    if (region || !pageRangeAllowed)
        for (int id : {kExportAllPages, kExportPageRange, kExportFirstPage, kExportLastPage})
            DisableDlgItem(dialog, id);
}

bool ExportDialogData::Read(HWND dialog) {
    ExportPageSettings& s = *settings;
    const int32_t chosen = ExportSelectedKind(dialog);
    const int32_t resolution = ExportSelectedResolution(dialog);
    // The check applies to PDF too, although its stored resolution is fixed, because the popup's
    // value is also kept in the program's options.
    if (resolution <= 0) {
        AlertBox(dialog, MB_ICONEXCLAMATION, LibraryString::ExportNoResolutionAlert);
        return false;
    }
    const bool all = IsDlgButtonChecked(dialog, kExportAllPages) == BST_CHECKED;
    const int16_t first = all ? 0 : GetDlgItemShort(dialog, kExportFirstPage);
    // With all pages chosen `first` is 0, and the limit is then measured on page 1.
    const int32_t largest = MaxExportResolution(region, first);
    if (largest < resolution) {
        AlertBox(dialog, MB_ICONEXCLAMATION, LibraryString::ExportResolutionTooLargeAlert, largest);
        return false;
    }
    s.firstPage = first;
    s.lastPage = all ? 0 : GetDlgItemShort(dialog, kExportLastPage);
    s.resolution = static_cast<int16_t>(chosen == GraphicKind::Pdf ? 72 : resolution);
    // An empty pattern with numbered at 0 is what remains when the user is to be asked for each
    // file, or when the kind is PDF.
    s.pattern[0] = 0;
    s.numbered = 0;
    // A disabled radio button keeps its check mark, so the enabled state of the name field has to
    // be tested as well.
    if (IsDlgButtonChecked(dialog, kExportUseFileName) == BST_CHECKED && IsDlgItemEnabled(dialog, kExportFileName)) {
        WCHAR typed[kExportPathSize] = {};
        GetDlgItemTextW(dialog, kExportFileName, typed, kExportPathSize);
        bool numbered = false;
        const std::u16string pattern = PrepareExportFileName(typed, chosen, numbered);
        // A pattern that is too long is cut to leave room for the terminating zero.
        const size_t n = std::min<size_t>(pattern.size(), kExportPathSize - 1);
        pattern.copy(s.pattern, n);
        s.pattern[n] = 0;
        s.numbered = numbered;
    }
    auto checkedAndEnabled = [dialog](int id) {
        return IsDlgItemEnabled(dialog, id) && IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    };
    PostScriptExportOptions& ps = *options;
    ps.includeFonts = checkedAndEnabled(kExportIncludeFonts);
    // Bit 1 marks an EPS export and bit 2 its TIFF preview, so EPS gives 1 or 3 and the other
    // kinds give 0. Init tests the same bit 2.
    ps.epsFlags =
        chosen == GraphicKind::Eps ? static_cast<int16_t>(1 | (checkedAndEnabled(kExportTiffPreview) ? 2 : 0)) : 0;
    // The program-wide options take the plain check marks, even of disabled controls, and the
    // resolution as chosen rather than the 72 of PDF. A choice made for EPS thus survives an
    // export in another format.
    ExportOptions& program = GetExportOptions();
    program.epsTiffPreview = IsDlgButtonChecked(dialog, kExportTiffPreview) == BST_CHECKED;
    program.includeFonts = IsDlgButtonChecked(dialog, kExportIncludeFonts) == BST_CHECKED;
    program.pageDriverFlag = IsDlgButtonChecked(dialog, kExportPageDriverFlag) == BST_CHECKED;
    program.resolution = static_cast<int16_t>(resolution);
    kind = chosen;
    return true;
}

int ExportDialogData::Command(HWND dialog, int id, int code) {
    if (id == kExportFormatPopup && code == CBN_SELCHANGE)
        ExportApplyKind(dialog, *this, true);
    // One of the two, never both.
    if (id == kExportUseFileName || id == kExportAskEachFile) {
        CheckDlgButton(dialog, kExportUseFileName, id == kExportUseFileName ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kExportAskEachFile, id == kExportAskEachFile ? BST_CHECKED : BST_UNCHECKED);
    }
    // True tells that the id was handled here, whatever the notification code was.
    return id == kExportFormatPopup || id == kExportUseFileName || id == kExportAskEachFile;
}

} // namespace

// Turns a typed name into the stored pattern. The first run of # becomes one number field whatever
// its length, so "Suite##.tif" gives "Suite%3.3d.tif"; a later run stays as typed. A name ending
// in a dot gets no extension.
std::u16string PrepareExportFileName(const std::u16string& typed, int32_t kind, bool& numbered) {
    std::u16string name = typed;
    if (!ExportHasExtension(name) && (name.empty() || name.back() != u'.'))
        name += u"." + GetExportExtension(kind);
    const size_t hash = name.find(u'#');
    numbered = hash != std::u16string::npos;
    if (!numbered)
        return name;
    const size_t rest = name.find_first_not_of(u'#', hash);
    return name.substr(0, hash) + kExportNumberPlaceholder + (rest == std::u16string::npos ? u"" : name.substr(rest));
}

int32_t MaxExportResolution(const RECT* region, int16_t page) {
    int32_t largest = kExportResolutionWithoutPage;
    // The region's top must be greater than its bottom; an empty or reversed region falls through
    // to the page size.
    if (region && region->left < region->right && region->bottom < region->top) {
        largest = static_cast<int32_t>(kExportMaxBitmapSide) /
                  std::max(region->right - region->left, region->top - region->bottom) * kExportMvpuPerInch;
    } else {
        float width = 0, height = 0;
        GetPageSizeInPoints(std::max<int16_t>(page, 1), width, height);
        // Points are 1/72 inch. A page of 612 by 792 points allows 32767 / 792 * 72 = 2978 dots
        // per inch, rounded down below to 2900. If both sides are 0, the 1200 set above stands.
        if (width > 0 || height > 0)
            largest = static_cast<int32_t>(kExportMaxBitmapSide / std::max(width, height) * 72);
    }
    return largest / 100 * 100;
}

bool RunExportOptionsDialog(HWND owner, int32_t& kind, ExportPageSettings& settings, PostScriptExportOptions& options,
                            const RECT* region, bool pageRangeAllowed) {
    // A region rules out a page range, whatever the caller allowed.
    ExportDialogData data{kind, &settings, &options, region, pageRangeAllowed && !region};
    if (RunModalDialog(kExportOptionsTemplate, RecordDialogCallback<ExportDialogData>, owner, &data,
                       AfxGetResourceHandle()) != IDOK)
        return false;
    kind = data.kind;
    return true;
}
