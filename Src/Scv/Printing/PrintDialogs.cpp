/*
 * Runs the print and page set-up dialogs on copies of the settings and stores the copies only
 * after OK. RecordDialogCallback is instantiated with a data record for either dialog, whose Init
 * fills the items, Read takes them back and Command reacts to clicks and typing. Both dialogs
 * share the printer list, where a "file" destination may carry the path it writes after a colon.
 * RunPrintScoreDialog also asks for the PDF file when that printer is chosen, then stores the
 * printer settings and creates the device context, in that order.
 */
#include "Scv/Printing/PrintDialogs.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Util/FileChoosers.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The items of both dialogs.
constexpr int kPrinterList = 1139;
constexpr int kPaperList = 1137;
// The two dialogs reuse ids: 1056 is the portrait button in page set-up and the all-pages button
// in the print dialog.
constexpr int kPortrait = 1056, kLandscape = 1057;
constexpr int kCopies = 1154;
constexpr int kAllPages = 1056, kPageRange = 1058, kFromPage = 1152, kToPage = 1153;
constexpr int kPageList = 24;
constexpr int kBothSides = 13, kEvenPages = 14, kOddPages = 15;
constexpr int kReverse = 16;
constexpr int kOnePerSheet = 17, kTwoPerSheet = 18, kFourPerSheet = 19;
constexpr int kTile = 20;
constexpr int kFitToPaper = 171;
constexpr int kRegistrationMarks = 22, kCropMarks = 23, kPageLabel = 27;
constexpr int kPrintInColor = 26, kHelp = 32000;
// The dialog's help topic and the undo caption of the edit a print opens.
constexpr int kPrintHelpTopic = 353;
constexpr UINT kPrintCaption = 5714;
constexpr int16_t kMaxCopies = 999;
// Sizes within this many points are the same paper.
constexpr double kPaperTolerance = 1;

// A file destination is the printer's bare name, or this prefix followed by the path of the PDF.
const std::string filePrefix = std::string(kFilePrinterName) + ":";

bool IsFilePrinter(const std::string& destination) {
    return destination == kFilePrinterName || destination.starts_with(filePrefix);
}

// Fills the printer list and selects the program's printer (the "file" printer for a file destination).
void FillPrinters(HWND dialog, std::vector<std::string>& printers) {
    printers = ListPrinters();
    const std::string& current = GetPrinterSettings().destination;
    const std::string shown = IsFilePrinter(current) ? kFilePrinterName : current;
    // A destination that is not in the list leaves the first printer selected.
    int selected = 0;
    for (size_t i = 0; i < printers.size(); ++i) {
        AddComboEntry(dialog, kPrinterList, Utf8ToUtf16(printers[i]).c_str());
        if (printers[i] == shown)
            selected = static_cast<int>(i);
    }
    SendDlgItemMessageW(dialog, kPrinterList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The destination of the chosen printer: the "file" printer keeps the file it writes.
std::string ChosenDestination(HWND dialog, const std::vector<std::string>& printers) {
    // The list position serves as an index into printers, so the entries must stand in the order
    // FillPrinters added them. With nothing selected the current destination stays.
    const LRESULT index = SendDlgItemMessageW(dialog, kPrinterList, CB_GETCURSEL, 0, 0);
    const std::string& current = GetPrinterSettings().destination;
    if (index < 0 || static_cast<size_t>(index) >= printers.size())
        return current;
    const std::string& name = printers[static_cast<size_t>(index)];
    return name == kFilePrinterName && IsFilePrinter(current) ? current : name;
}

void SetEnabled(HWND dialog, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids)
        SetDlgItemEnabled(dialog, id, enabled);
}

// What the print dialog works on: settings points to the caller's working copy and must outlive
// the dialog, while destination is filled by Read and becomes the program's printer only after OK.
struct PrintDialogData {
    PrintSettingsRecord* settings = nullptr;
    std::vector<std::string> printers;
    std::string destination;
    int16_t pageCount = 1;
    int16_t inColor = 0;

    void Init(HWND dialog);
    bool Read(HWND dialog);
    int Command(HWND dialog, int id, int code);
};

// Tiled pages are one to a sheet; only a page to a sheet may be fitted to the paper.
void EnablePlacement(HWND dialog) {
    const bool tiled = IsDlgButtonChecked(dialog, kTile) == BST_CHECKED;
    // Only the enabling changes, not the check marks. Fit to paper may thus stay ticked while two
    // pages a sheet are chosen; Read stores both, and PlacePrintPage then goes by the number of
    // pages.
    SetEnabled(dialog, {kOnePerSheet, kTwoPerSheet, kFourPerSheet}, !tiled);
    const bool single = IsDlgButtonChecked(dialog, kOnePerSheet) == BST_CHECKED;
    SetEnabled(dialog, {kTile, kFitToPaper}, single);
}

void PrintDialogData::Init(HWND dialog) {
    const PrintSettingsRecord& s = *settings;
    FillPrinters(dialog, printers);
    SetDlgItemShort(dialog, kCopies, s.copies);
    SetDlgItemShort(dialog, kFromPage, std::max<int16_t>(s.firstPage, 1));
    // The default last page of 9999 shows as 12 in a score of 12 pages.
    SetDlgItemShort(dialog, kToPage, std::min(s.lastPage, pageCount));
    // After the page numbers, whose change chooses the range.
    const bool all = s.firstPage <= 1 && s.lastPage >= pageCount;
    CheckRadioButton(dialog, kAllPages, kPageRange, all ? kAllPages : kPageRange);
    // The list may fill its array without a terminating zero, so its length is bounded by the
    // array's size.
    SetDlgItemTextA(dialog, kPageList, std::string(s.pageRange, strnlen(s.pageRange, sizeof s.pageRange)).c_str());
    const int sides = s.oddEven == OddEvenPages::OddOnly    ? kOddPages
                      : s.oddEven == OddEvenPages::EvenOnly ? kEvenPages
                                                            : kBothSides;
    CheckRadioButton(dialog, kBothSides, kOddPages, sides);
    const int perSheet = s.pagesPerSheet == 2 ? kTwoPerSheet : s.pagesPerSheet == 4 ? kFourPerSheet : kOnePerSheet;
    CheckRadioButton(dialog, kOnePerSheet, kFourPerSheet, perSheet);
    CheckDlgButton(dialog, kReverse, s.reverseOrder != 0);
    CheckDlgButton(dialog, kTile, s.tilePages != 0);
    CheckDlgButton(dialog, kFitToPaper, s.fitToSheet != 0);
    CheckDlgButton(dialog, kCropMarks, s.cropMarks != 0);
    CheckDlgButton(dialog, kRegistrationMarks, s.registrationMarks != 0);
    CheckDlgButton(dialog, kPageLabel, s.pageLabel != 0);
    CheckDlgButton(dialog, kPrintInColor, inColor != 0);
    EnablePlacement(dialog);
}

bool PrintDialogData::Read(HWND dialog) {
    PrintSettingsRecord& s = *settings;
    s.copies = std::clamp<int16_t>(GetDlgItemShort(dialog, kCopies), 1, kMaxCopies);
    if (IsDlgButtonChecked(dialog, kPageRange) == BST_CHECKED) {
        // The first page is clamped before the last because it is the last one's lower limit. In a
        // score of 12 pages, 8 to 3 becomes 8 to 8 and 20 to 25 becomes 12 to 12.
        s.firstPage = std::clamp<int16_t>(GetDlgItemShort(dialog, kFromPage), 1, pageCount);
        s.lastPage = std::clamp<int16_t>(GetDlgItemShort(dialog, kToPage), s.firstPage, pageCount);
    } else {
        s.firstPage = 1;
        s.lastPage = pageCount;
    }
    std::memset(s.pageRange, 0, sizeof s.pageRange);
    // The page list is stored whichever range button is chosen. NextPageToPrint prefers a list
    // that is not empty, but still holds its pages within firstPage and lastPage.
    GetDlgItemTextA(dialog, kPageList, s.pageRange, sizeof s.pageRange);
    s.oddEven = IsDlgButtonChecked(dialog, kOddPages) == BST_CHECKED    ? OddEvenPages::OddOnly
                : IsDlgButtonChecked(dialog, kEvenPages) == BST_CHECKED ? OddEvenPages::EvenOnly
                                                                        : OddEvenPages::All;
    s.pagesPerSheet = IsDlgButtonChecked(dialog, kTwoPerSheet) == BST_CHECKED    ? 2
                      : IsDlgButtonChecked(dialog, kFourPerSheet) == BST_CHECKED ? 4
                                                                                 : 1;
    auto checked = [dialog](int id) { return static_cast<int16_t>(IsDlgButtonChecked(dialog, id) == BST_CHECKED); };
    s.reverseOrder = checked(kReverse);
    s.tilePages = checked(kTile);
    s.fitToSheet = checked(kFitToPaper);
    s.cropMarks = checked(kCropMarks);
    s.registrationMarks = checked(kRegistrationMarks);
    s.pageLabel = checked(kPageLabel);
    inColor = checked(kPrintInColor);
    destination = ChosenDestination(dialog, printers);
    return true;
}

int PrintDialogData::Command(HWND dialog, int id, int code) {
    switch (id) {
    case kTile:
    case kOnePerSheet:
    case kTwoPerSheet:
    case kFourPerSheet:
        EnablePlacement(dialog);
        return 1;
    case kFromPage:
    case kToPage:
        // Typing a page number selects the range button. Filling the fields in Init raises the
        // same notification, which is why Init sets the buttons afterwards.
        if (code == EN_CHANGE)
            CheckRadioButton(dialog, kAllPages, kPageRange, kPageRange);
        return 1;
    case kHelp:
        if (auto open = GetDialogLayerServices().openHelpTopic)
            open(kPrintHelpTopic);
        return 1;
    default:
        return 0;
    }
}

// The PDF file the "file" printer writes: the user chooses it at every print, starting with the file it wrote last
// (so that a second print does not replace that file unasked), else beside the score.
bool AskPrintFile(std::string& destination) {
    std::u16string start;
    if (destination.starts_with(filePrefix)) {
        start = Utf8ToUtf16(destination.substr(filePrefix.size()));
    } else {
        start = Utf8ToUtf16(GetPrintDocumentTitle());
        // Only the last extension is replaced: "Trio.v2.abc" gives "Trio.v2.pdf", and a title
        // without a dot just gains ".pdf".
        if (const size_t dot = start.rfind(u'.'); dot != std::u16string::npos)
            start.resize(dot);
        start += u".pdf";
    }
    MENSORFILE file(start.c_str());
    file.fileType = GraphicKind::Pdf;
    if (!ChooseFileToSave(MainWindowHandle(), file, DialogKind::SavePdf, 1))
        return false;
    // The path goes back behind the prefix, so that IsFilePrinter still recognises the destination
    // and the next print can start from this file.
    destination = filePrefix + Utf16ToUtf8(file.path);
    return true;
}

// What the page set-up dialog works on: setup is a copy of the program's printer settings, which
// PageSetupDialog stores after OK and drops otherwise.
struct PageSetupData {
    GdiPrinterSetup setup;
    std::vector<std::string> printers;

    void Init(HWND dialog);
    bool Read(HWND dialog);
    int Command(HWND, int, int) { return 0; }
};

void PageSetupData::Init(HWND dialog) {
    FillPrinters(dialog, printers);
    // The sides are compared by length, since the table is in portrait: a paper of 792 x 612
    // points still matches Letter.
    const double shorter = std::min(setup.paperWidth, setup.paperHeight);
    const double longer = std::max(setup.paperWidth, setup.paperHeight);
    int selected = -1;
    for (size_t i = 0; i < std::size(kPaperSizes); ++i) {
        AddComboEntry(dialog, kPaperList, kPaperSizes[i].name, static_cast<LPARAM>(i));
        // Both sides must lie less than a point away, so a printer's rounded 595 x 842 is taken as
        // A4 (595.28 x 841.89).
        if (std::fabs(kPaperSizes[i].width - shorter) < kPaperTolerance &&
            std::fabs(kPaperSizes[i].height - longer) < kPaperTolerance)
            selected = static_cast<int>(i);
    }
    // A paper of no listed size is offered as it is.
    if (selected < 0) {
        char text[48];
        std::snprintf(text, sizeof text, "%.0f x %.0f pt", shorter, longer);
        // The item data of -1 cannot be an index into kPaperSizes, which tells Read to keep the
        // sides that setup already has.
        selected = AddComboEntry(dialog, kPaperList, text, -1) - 1;
    }
    SendDlgItemMessageW(dialog, kPaperList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // A square paper counts as portrait.
    const bool landscape = setup.paperWidth > setup.paperHeight;
    CheckRadioButton(dialog, kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
}

bool PageSetupData::Read(HWND dialog) {
    setup.destination = ChosenDestination(dialog, printers);
    const LRESULT index = SendDlgItemMessageW(dialog, kPaperList, CB_GETCURSEL, 0, 0);
    // The entry's data, not its position, names the paper. No selection and the unlisted size both
    // give -1.
    const LRESULT paper = index < 0 ? -1 : SendDlgItemMessageW(dialog, kPaperList, CB_GETITEMDATA, index, 0);
    double shorter = std::min(setup.paperWidth, setup.paperHeight);
    double longer = std::max(setup.paperWidth, setup.paperHeight);
    if (paper >= 0 && static_cast<size_t>(paper) < std::size(kPaperSizes)) {
        shorter = kPaperSizes[paper].width;
        longer = kPaperSizes[paper].height;
    }
    const bool landscape = IsDlgButtonChecked(dialog, kLandscape) == BST_CHECKED;
    // The orientation lies only in which side is the width: A4 in landscape is stored as 841.89
    // wide and 595.28 high.
    setup.paperWidth = landscape ? longer : shorter;
    setup.paperHeight = landscape ? shorter : longer;
    return true;
}

} // namespace

bool RunPrintScoreDialog(PrintSettingsRecord& settings, std::unique_ptr<GdiDC>& printer) {
    PrintSettingsRecord edited = settings;
    PrintDialogData data;
    data.settings = &edited;
    // At least one page, even for an empty count: Read clamps between 1 and this number, and
    // std::clamp needs a lower limit no greater than the upper.
    data.pageCount = static_cast<int16_t>(std::max(1, PageSpec::CountPages()));
    data.inColor = PrintInColorOption();
    // The dialog runs inside an edit of its own, which keeps nothing when nothing changes.
    StartEditTransaction(static_cast<int32_t>(kPrintCaption));
    // The file is asked for only after OK with a file printer, and cancelling that chooser cancels
    // the whole print.
    const bool ok = RunModalDialog(kPrintDialogTemplate, RecordDialogCallback<PrintDialogData>, MainWindowHandle(),
                                   &data, AfxGetResourceHandle()) == IDOK &&
                    (!IsFilePrinter(data.destination) || AskPrintFile(data.destination));
    // Closes the edit before the early return, so that a cancelled dialog does not leave it open.
    EndEditTransaction(false, true);
    if (!ok)
        return false;
    settings = edited;
    PrintInColorOption() = data.inColor;
    // Starts from the present setup, so that only the destination changes and the paper stays.
    GdiPrinterSetup setup = GetPrinterSettings();
    setup.destination = data.destination;
    SetPrinterSettings(setup);
    // CreatePrinterDC is given no setup of its own, so the chosen printer must be stored first.
    printer = CreatePrinterDC();
    return true;
}

bool PageSetupDialog() {
    PageSetupData data;
    data.setup = GetPrinterSettings();
    if (RunModalDialog(kPageSetupTemplate, RecordDialogCallback<PageSetupData>, MainWindowHandle(), &data,
                       AfxGetResourceHandle()) != IDOK)
        return false;
    SetPrinterSettings(data.setup);
    return true;
}
