/*
 * Opens small modal debug dialogs for entry links, beat chart columns and the raw bytes of Others
 * and Details records, besides a text prompt, the frame editor and the live drag threshold. Where
 * a dialog needs state, the function that opens it fills an object on the stack and passes its
 * address, which the dialog's procedure gets back as data. The record browser's commands follow
 * one cycle: read the fields, load or step, show again. The browsers display records without
 * writing them back, while the text prompt and the threshold return a value on OK.
 */
#include "Scv/Debug/DebugBrowsers.h"
#include "Scv/Debug/DebugDumps.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Debug/FrameEditor.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---- Entry links (dialog 145): the number in 106, its two links in 107 and 108, its valid bit in 105.

constexpr WORD kEntryLinksDialog = 145;
constexpr int kFirstLinkCommand = 101, kSecondLinkCommand = 102, kPreviousCommand = 103, kNextCommand = 104;
constexpr int kValidItem = 105, kNumberItem = 106, kFirstLinkItem = 107, kSecondLinkItem = 108, kShowCommand = 109;
constexpr uint32_t kValidEntryBit = 0x80000000u;

// Text that does not start with a number, an empty field included, gives 0, and whatever follows
// the digits is ignored: "12abc" gives 12. The base is fixed at 10, so "0x1F" gives 0.
int32_t ReadNumber(HWND dialog, int item) {
    char text[32] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

void ShowEntry(HWND dialog, int32_t number) {
    SetDlgItemTextA(dialog, kNumberItem, std::to_string(number).c_str());
    ENTRYREC entry{};
    const bool loaded = number > 0 && LoadEntry(number, entry);
    SetDlgItemTextA(dialog, kFirstLinkItem, loaded ? std::to_string(entry.previous).c_str() : "");
    SetDlgItemTextA(dialog, kSecondLinkItem, loaded ? std::to_string(entry.next).c_str() : "");
    CheckDlgButton(dialog, kValidItem, loaded && (entry.flags & kValidEntryBit) ? BST_CHECKED : BST_UNCHECKED);
}

int EntryLinksProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        ShowEntry(dialog, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    const int32_t number = ReadNumber(dialog, kNumberItem);
    ENTRYREC entry{};
    switch (command) {
    case kPreviousCommand:
        ShowEntry(dialog, number > 0 ? number - 1 : 0);
        return 1;
    case kNextCommand:
        // Stepping stops at INT_MAX because adding 1 there would overflow a signed integer; the
        // previous command likewise stops at 0.
        ShowEntry(dialog, number < INT_MAX ? number + 1 : number);
        return 1;
    case kFirstLinkCommand:
    case kSecondLinkCommand:
        // The entry is loaded again to get its links, so a number just typed works too. If it
        // cannot be loaded, the dialog stays as it is.
        if (number > 0 && LoadEntry(number, entry))
            ShowEntry(dialog, command == kFirstLinkCommand ? entry.previous : entry.next);
        return 1;
    case kShowCommand:
        ShowEntry(dialog, number);
        return 1;
    case kNumberItem:
        // Reacts when the field loses the focus and not to its other notifications, since
        // ShowEntry sets this field's text itself and could otherwise be called again from its own
        // update.
        if (HIWORD(wParam) == EN_KILLFOCUS)
            ShowEntry(dialog, number);
        return 1;
    case IDOK:
    case IDCANCEL:
        EndDialogWithResult(dialog, command);
        return 1;
    default:
        return 0;
    }
}

// ---- Beat chart (dialog 367): the measure in 4, the staff in 6, the header in 9, 11, 13 and 15, and column n (from
// 1) in 20 (its position) and 22, 24, 26, 28.

constexpr WORD kBeatChartDialog = 367;
constexpr int kMeasureItem = 4, kStaffItem = 6, kColumnPositionItem = 20;
constexpr int kHeaderItems[] = {9, 11, 13, 15};
constexpr int kColumnItems[] = {22, 24, 26, 28};
constexpr int kPreviousColumnCommand = 32, kNextColumnCommand = 33;

// column counts from 1 while chart.columns counts from 0. With 4 columns Count is 5 and column
// runs from 1 to 4, reading chart.columns[0] to chart.columns[3].
struct BeatChartView {
    int16_t measure = 0;
    int16_t staff = 0;
    LoadedBeatChart chart;
    int column = 1;
    // The header counts as the chart's first entry.
    int Count() const { return chart.columns.GetSize() + 1; }
};

void SetInt(HWND dialog, int item, int32_t value) {
    SetDlgItemTextA(dialog, item, std::to_string(value).c_str());
}

void ShowBeatChart(HWND dialog, const BeatChartView& view) {
    SetInt(dialog, kMeasureItem, view.measure);
    SetInt(dialog, kStaffItem, view.staff);
    const BEATCHART& header = view.chart.header;
    const int32_t headerValues[] = {header.position, header.start, header.end, header.minStart};
    for (int i = 0; i < 4; ++i)
        SetInt(dialog, kHeaderItems[i], headerValues[i]);
    // Needs at least one column; the ShowBeatChart without parameters ensures it by refusing a
    // chart whose Count is below 2.
    const BEATCHART& column = view.chart.columns[view.column - 1];
    SetInt(dialog, kColumnPositionItem, column.position);
    const int32_t columnValues[] = {column.start, column.end, column.minStart, column.reserved};
    for (int i = 0; i < 4; ++i)
        SetInt(dialog, kColumnItems[i], columnValues[i]);
}

int BeatChartProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* view = static_cast<BeatChartView*>(data);
    if (!view)
        return 0;
    if (message == WM_INITDIALOG) {
        ShowBeatChart(dialog, *view);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    if (command == kPreviousColumnCommand || command == kNextColumnCommand) {
        const int next = view->column + (command == kNextColumnCommand ? 1 : -1);
        // A step past either end is dropped and the same column drawn again: with 3 columns Count
        // is 4, so next from column 3 gives 4, which is above the limit of 3.
        if (next >= 1 && next <= view->Count() - 1)
            view->column = next;
        ShowBeatChart(dialog, *view);
        return 1;
    }
    if (command == IDOK || command == IDCANCEL) {
        EndDialogWithResult(dialog, command);
        return 1;
    }
    return 0;
}

// ---- The record browsers: Others (dialog 134) and Details (dialog 141). The tag in 103 (a number, or the two
// letters of an older tag), its two letters in 128, its name in 137 and its storage kind in 106 and 135; the key in
// 104 (and 105 for Details), the part in 107 and the incident in 108; the incident's words in 116-121 (Details
// 116-120) in decimal, hexadecimal (114) or as two characters (115), and the whole incident as text in 136. 122 and
// 123 step to the previous and next incident of the tag.

constexpr WORD kOthersBrowser = 134, kDetailsBrowser = 141;
constexpr int kTagItem = 103, kFirstKeyItem = 104, kSecondKeyItem = 105, kPartItem = 107, kIncidentItem = 108;
constexpr int kSharedItem = 106, kPartialItem = 135, kLettersItem = 128, kNameItem = 137, kTextItem = 136;
constexpr int kFirstWordItem = 116;
constexpr int kDecimalCommand = 113, kHexCommand = 114, kTextModeCommand = 115;
constexpr int kPreviousRecordCommand = 122, kNextRecordCommand = 123;
constexpr int kOtherIncidentBytes = 12, kDetailIncidentBytes = 10;

// Others and Details have one object each, which outlives the dialog, so a browser reopens with
// its last tag and number form. The flags are independent: text decides how the words appear even
// if hex is on, and hex still decides the form of the tag.
struct BrowserSettings {
    bool hex = false;
    bool text = false;
    int16_t tag = 0;
};
BrowserSettings othersSettings, detailsSettings;

// details must be set first, as it selects the key type, the tag table and the incident's length.
// second matters for Details alone. bytes is sized for the longer Others incident, 12 bytes
// against 10.
struct RecordBrowser {
    bool details = false;
    BrowserSettings* settings = nullptr;
    int16_t tag = 0;
    uint16_t first = 0, second = 0;
    int16_t part = 0;
    int16_t incident = 0;
    bool loaded = false;
    uint8_t bytes[kOtherIncidentBytes] = {};

    int Bytes() const { return details ? kDetailIncidentBytes : kOtherIncidentBytes; }
    const RecordTagRow* Row() const { return details ? FindDetailTagRow(tag) : FindOtherTagRow(tag); }
};

// A tag typed as its number or as the two letters of its older form.
int16_t ParseTag(const RecordBrowser& b, const char* text) {
    // Two characters, the first a letter, are taken as an old tag with the first in the high byte:
    // "MS" becomes 0x4D53, which is then translated. Characters after the second are ignored, and
    // a single letter falls through and gives 0.
    if (std::isalpha(static_cast<unsigned char>(text[0])) && text[1]) {
        const auto old = static_cast<int16_t>(static_cast<uint8_t>(text[0]) << 8 | static_cast<uint8_t>(text[1]));
        return b.details ? OldToNewDetailTag(old) : OldToNewOtherTag(old);
    }
    // Base 0 accepts both forms that ShowBrowser writes, so 0x64 and 100 name the same tag.
    return static_cast<int16_t>(std::strtol(text, nullptr, 0));
}

void LoadAtKey(RecordBrowser& b) {
    // Cleared first, so that bytes of the incident loaded before cannot stay behind. Tag 0 stands
    // for no tag and is not looked up.
    std::memset(b.bytes, 0, sizeof b.bytes);
    if (b.tag == 0) {
        b.loaded = false;
        return;
    }
    b.loaded = b.details ? LoadDetailInciByKey(eDetailKey(b.tag, b.first, b.second, b.part, b.incident), b.bytes)
                         : LoadOtherInciByKey(eOtherKey(b.tag, b.first, b.part, b.incident), b.bytes);
}

void ReadBrowserFields(HWND dialog, RecordBrowser& b) {
    char text[32] = {};
    GetDlgItemTextA(dialog, kTagItem, text, sizeof text);
    b.tag = ParseTag(b, text);
    // The key is kept in 16 bits, so larger input wraps: 65537 becomes 1. Key fields are read as
    // decimal even in hexadecimal mode, matching how ShowBrowser writes them.
    b.first = static_cast<uint16_t>(ReadNumber(dialog, kFirstKeyItem));
    b.second = b.details ? static_cast<uint16_t>(ReadNumber(dialog, kSecondKeyItem)) : uint16_t{0};
    b.part = static_cast<int16_t>(ReadNumber(dialog, kPartItem));
    b.incident = static_cast<int16_t>(ReadNumber(dialog, kIncidentItem));
    b.settings->hex = IsDlgButtonChecked(dialog, kHexCommand) != 0;
    b.settings->text = IsDlgButtonChecked(dialog, kTextModeCommand) != 0;
    LoadAtKey(b);
}

// The previous or next incident of the tag from the key; none left clears the record.
void StepRecord(RecordBrowser& b, bool forward) {
    if (b.tag == 0)
        return;
    bool found;
    if (b.details) {
        // The search works on a local key, and the browser takes it over just when something was
        // found. At the end of the tag's incidents the key fields therefore keep their last
        // values. The Others branch does the same.
        eDetailKey key(b.tag, b.first, b.second, b.part, b.incident);
        found = forward ? NextDetailInci(key, b.tag) : PreviousDetailInci(key, b.tag);
        if (found)
            b.first = static_cast<uint16_t>(key.cmper1), b.second = static_cast<uint16_t>(key.cmper2),
            b.part = key.part, b.incident = key.inci;
    } else {
        eOtherKey key(b.tag, b.first, b.part, b.incident);
        found = forward ? NextOtherInci(key, b.tag) : PreviousOtherInci(key, b.tag);
        if (found)
            b.first = static_cast<uint16_t>(key.cmper), b.part = key.part, b.incident = key.inci;
    }
    if (found)
        LoadAtKey(b);
    else
        b.loaded = false, std::memset(b.bytes, 0, sizeof b.bytes);
}

std::string WordText(int16_t value, const BrowserSettings& settings) {
    char text[16] = {};
    // The unsigned copy keeps the hexadecimal form at four digits: -1 prints as 0xFFFF, not as
    // 0xFFFFFFFF.
    const auto bits = static_cast<uint16_t>(value);
    if (settings.text) {
        const auto shown = [](uint8_t c) { return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.'; };
        // High byte first, so the word 0x4D53 reads "MS". The whole incident's text in ShowBrowser
        // follows storage order instead, where little-endian Windows has the same two bytes as
        // "SM".
        text[0] = shown(static_cast<uint8_t>(bits >> 8));
        text[1] = shown(static_cast<uint8_t>(bits & 0xFF));
    } else if (settings.hex) {
        std::snprintf(text, sizeof text, "0x%04X", bits);
    } else {
        std::snprintf(text, sizeof text, "%d", value);
    }
    return text;
}

void ShowBrowser(HWND dialog, const RecordBrowser& b) {
    char text[32] = {};
    std::snprintf(text, sizeof text, b.settings->hex ? "0x%X" : "%d", b.tag);
    SetDlgItemTextA(dialog, kTagItem, text);
    const RecordTagRow* row = b.Row();
    char letters[3] = {};
    if (row && row->oldTag != 0)
        letters[0] = static_cast<char>(static_cast<uint16_t>(row->oldTag) >> 8),
        letters[1] = static_cast<char>(row->oldTag & 0xFF);
    SetDlgItemTextA(dialog, kLettersItem, letters);
    SetDlgItemTextA(dialog, kNameItem, row ? row->name : "");
    const int sharing = row ? row->sharing : 0;
    CheckDlgButton(dialog, kSharedItem, sharing >= kSharingUnshared ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPartialItem, sharing >= kSharingPartial ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kDecimalCommand, b.settings->hex ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, kHexCommand, b.settings->hex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTextModeCommand, b.settings->text ? BST_CHECKED : BST_UNCHECKED);
    SetInt(dialog, kFirstKeyItem, b.first);
    if (b.details)
        SetInt(dialog, kSecondKeyItem, b.second);
    SetInt(dialog, kPartItem, b.part);
    SetInt(dialog, kIncidentItem, b.incident);
    std::string whole;
    // Others have 12 / 2 = 6 words in items 116 to 121, Details 10 / 2 = 5 in items 116 to 120.
    // With nothing loaded the items are blanked, so words of an earlier record do not remain.
    for (int i = 0; i < b.Bytes() / 2; ++i) {
        int16_t word = 0;
        std::memcpy(&word, b.bytes + 2 * i, sizeof word);
        SetDlgItemTextA(dialog, kFirstWordItem + i, b.loaded ? WordText(word, *b.settings).c_str() : "");
    }
    for (int i = 0; b.loaded && i < b.Bytes(); ++i)
        whole += b.bytes[i] >= 0x20 && b.bytes[i] < 0x7F ? static_cast<char>(b.bytes[i]) : '.';
    SetDlgItemTextA(dialog, kTextItem, whole.c_str());
}

int RecordBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* b = static_cast<RecordBrowser*>(data);
    if (!b)
        return 0;
    if (message == WM_INITDIALOG) {
        // Starts with the tag used last, the current part and keys of 0. Nothing is loaded yet, so
        // the words stay blank until a command reads the fields.
        b->tag = b->settings->tag;
        b->part = static_cast<int16_t>(GetCurrentPartId());
        ShowBrowser(dialog, *b);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    switch (command) {
    case kNextRecordCommand:
    case kPreviousRecordCommand:
        ReadBrowserFields(dialog, *b);
        StepRecord(*b, command == kNextRecordCommand);
        ShowBrowser(dialog, *b);
        return 1;
    case kDecimalCommand:
    case kHexCommand:
    case kTextModeCommand:
        // The fields are read before ShowBrowser rewrites them in the new form. Reading also loads
        // the key as typed, so these buttons can look up a record as well.
        ReadBrowserFields(dialog, *b);
        ShowBrowser(dialog, *b);
        return 1;
    case IDOK:
    case IDCANCEL:
        // OK takes the tag as typed, whereas Cancel keeps the one read by the last command.
        if (command == IDOK)
            ReadBrowserFields(dialog, *b);
        b->settings->tag = b->tag;
        EndDialogWithResult(dialog, command);
        return 1;
    default:
        return 0;
    }
}

// ---- The live drag threshold (dialog 50174): the value in 3, empty when it is 0; OK stores the number typed.

constexpr WORD kLiveDragThresholdDialog = 50174;
constexpr int kThresholdItem = 3;

int LiveDragThresholdProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* value = static_cast<int32_t*>(data);
    if (!value)
        return 0;
    if (message == WM_INITDIALOG) {
        // A value of 0 or less leaves the field empty, and ReadNumber turns an empty field back
        // into 0, so OK without typing gives 0.
        if (*value > 0)
            SetInt(dialog, kThresholdItem, *value);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    if (command == IDOK)
        *value = ReadNumber(dialog, kThresholdItem);
    if (command == IDOK || command == IDCANCEL) {
        EndDialogWithResult(dialog, command);
        return 1;
    }
    return 0;
}

// ---- The text entry (dialog 50175): the text in 3, copied back on OK; the 8-bit form titles the window too.

constexpr WORD kTextEntryDialog = 50175;
constexpr int kTextEntryItem = 3;

// eightBit picks the string in use; the other stays empty. title is a borrowed pointer, used by
// the 8-bit form, and its text must last until the dialog closes.
struct TextEntry {
    std::u16string wide;
    std::string narrow;
    const char* title = nullptr;
    bool eightBit = false;
};

int TextEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* entry = static_cast<TextEntry*>(data);
    if (!entry)
        return 0;
    if (message == WM_INITDIALOG) {
        if (entry->eightBit) {
            SetDlgItemTextA(dialog, kTextEntryItem, entry->narrow.c_str());
            if (entry->title)
                SetWindowTextA(dialog, entry->title);
        } else {
            SetDlgItemTextW(dialog, kTextEntryItem, entry->wide.c_str());
        }
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        const int length = GetWindowTextLengthW(GetDlgItem(dialog, kTextEntryItem));
        if (entry->eightBit) {
            // length counts UTF-16 units, and a unit can need up to 3 bytes in UTF-8, so 5 units
            // get 5 * 3 + 1 = 16 bytes with the terminator. resize then trims the string to the
            // count returned, which leaves the terminator out.
            std::string text(static_cast<size_t>(length) * 3 + 1, '\0');
            text.resize(GetDlgItemTextA(dialog, kTextEntryItem, text.data(), static_cast<int>(text.size())));
            entry->narrow = std::move(text);
        } else {
            std::u16string text(static_cast<size_t>(length) + 1, u'\0');
            text.resize(GetDlgItemTextW(dialog, kTextEntryItem, text.data(), static_cast<int>(text.size())));
            entry->wide = std::move(text);
        }
    });
}

} // namespace

bool EditTextInDialog(std::u16string& text) {
    TextEntry entry;
    entry.wide = text;
    // The dialog edits the copy in entry, so a cancelled dialog leaves the caller's text
    // unchanged.
    if (!RunModalDialogBool(kTextEntryDialog, TextEntryProc, DebugOwnerWindow(), &entry, AfxGetResourceHandle()))
        return false;
    text = std::move(entry.wide);
    return true;
}

bool EditTextInDialogA(std::string& text, const char* title) {
    TextEntry entry;
    entry.narrow = text;
    entry.title = title;
    entry.eightBit = true;
    if (!RunModalDialogBool(kTextEntryDialog, TextEntryProc, DebugOwnerWindow(), &entry, AfxGetResourceHandle()))
        return false;
    text = std::move(entry.narrow);
    return true;
}

void ShowEntryLinks() {
    RunModalDialog(kEntryLinksDialog, EntryLinksProc, DebugOwnerWindow(), nullptr, AfxGetResourceHandle());
}

void ShowRecordBrowser(bool details) {
    RecordBrowser browser;
    browser.details = details;
    browser.settings = details ? &detailsSettings : &othersSettings;
    RunModalDialog(details ? kDetailsBrowser : kOthersBrowser, RecordBrowserProc, DebugOwnerWindow(), &browser,
                   AfxGetResourceHandle());
}

void ShowBeatChart() {
    BeatChartView view;
    view.measure = GetCurrentMeasure();
    // The order counts: the chart is loaded for a valid measure, and Count is asked after Load has
    // filled the columns. A chart with a header alone opens no dialog.
    if (view.measure < 1 || !view.chart.Load(view.measure) || view.Count() < 2)
        return;
    const SCVREGION region = GetCurrentRegion(false);
    view.staff = region.IsEmpty() ? int16_t{0} : ScvRegion(region).GetStartInst();
    RunModalDialog(kBeatChartDialog, BeatChartProc, DebugOwnerWindow(), &view, AfxGetResourceHandle());
}

void ShowFrameEditor() {
    const SCVREGION region = GetCurrentRegion(false);
    const int16_t staff = region.IsEmpty() ? int16_t{0} : ScvRegion(region).GetStartInst();
    // An empty region gives staff 0, so this test also keeps the start measure of an empty region
    // from reaching OpenFrameEditor.
    if (staff <= 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    OpenFrameEditor(DebugOwnerWindow(), staff, ScvRegion(region).GetStartMeas());
}

void ShowLiveDragThreshold() {
    int32_t value = GetLiveDragThreshold();
    // The dialog changes the local value, and the setter runs on OK alone, so Cancel leaves the
    // threshold as it was.
    if (RunModalDialog(kLiveDragThresholdDialog, LiveDragThresholdProc, DebugOwnerWindow(), &value,
                       AfxGetResourceHandle()) == IDOK)
        SetLiveDragThreshold(value);
}
