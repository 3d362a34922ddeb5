/*
 * Runs the dialog that edits the whole list of measure-number regions, and formats each region as
 * a line of its list box. One MeasNumbRegionPage holds a working list, the index of the current
 * region and whether the score's or the parts' settings are shown. LoadRegionIntoPage carries a
 * region from the list to the items and StoreRegionFromPage carries it back. A store must come
 * before the index or the tab changes, or the edits would land in the wrong region or block. Read
 * writes the working list to the document in one transaction.
 */
#include "Scv/Measures/MeasureNumberRegions.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Measures/MeasureNumberDialogs.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace MeasNumbRegionsParts {

namespace RegionItem = MeasNumbRegionsDialog::Item;
using Data = MeasNumbScorePartData;

// The longest list line in characters; buffers have one more for the terminator, and longer text
// is cut by _TRUNCATE.
constexpr int kLineLength = 160;
constexpr int16_t kMeasureNumberFontKind = 30;
// Tabs are counted from 1 here, so that 0 can mean no tab is selected.
constexpr int kScoreTab = 1, kPartsTab = 2;

// The display switches and the flag bit each sets.
constexpr std::pair<int, uint16_t> kRegionFlagBoxes[] = {{RegionItem::AtSystemStart, Data::kAtSystemStart},
                                                         {RegionItem::EveryN, Data::kEveryN},
                                                         {RegionItem::NotFirstMeasure, Data::kNotFirstMeasure},
                                                         {RegionItem::RestRanges, Data::kRestRanges},
                                                         {RegionItem::OnRests, Data::kOnRests},
                                                         {RegionItem::MultipleEnclosed, Data::kMultipleEnclosed},
                                                         {RegionItem::StartEnclosed, Data::kStartEnclosed},
                                                         {RegionItem::ChosenStaves, Data::kOnlyChosenStaves},
                                                         {RegionItem::TopStaff, Data::kTopStaff},
                                                         {RegionItem::BottomStaff, Data::kBottomStaff}};
// Every item that edits the current region.
constexpr int kRegionItems[] = {RegionItem::Style,
                                RegionItem::StartAlign,
                                RegionItem::MultipleAlign,
                                RegionItem::StartFont,
                                RegionItem::MultipleFont,
                                RegionItem::RestFont,
                                RegionItem::Views,
                                RegionItem::AtSystemStart,
                                RegionItem::EveryN,
                                RegionItem::NotFirstMeasure,
                                RegionItem::RestRanges,
                                RegionItem::OnRests,
                                RegionItem::MultipleEnclosed,
                                RegionItem::StartEnclosed,
                                RegionItem::ChosenStaves,
                                RegionItem::TopStaff,
                                RegionItem::BottomStaff,
                                RegionItem::BreaksRests,
                                RegionItem::LeftBracket,
                                RegionItem::RightBracket,
                                RegionItem::Interval,
                                RegionItem::StartWith,
                                RegionItem::StartMeasure,
                                RegionItem::LastMeasure,
                                RegionItem::Delete};

// A box and the items that follow it.
struct RegionPair {
    int box;
    // Unused places hold 0, which EnableRegionPair skips.
    int items[3];
};
constexpr RegionPair kRegionPairs[] = {
    {RegionItem::AtSystemStart, {RegionItem::StartEnclosed, 0, 0}},
    {RegionItem::EveryN, {RegionItem::Interval, RegionItem::StartWith, RegionItem::MultipleEnclosed}},
    {RegionItem::RestRanges, {RegionItem::LeftBracket, RegionItem::RightBracket, 0}}};

// The format comes from a string resource and must take its arguments in this order: three
// numbers, then one text when last is null, or two otherwise.
std::u16string Format(UINT id, int a, int b, int c, const WCHAR* first, const WCHAR* last) {
    WCHAR format[kLineLength + 1] = {};
    LoadStringResource(id, format, kLineLength + 1);
    WCHAR text[kLineLength + 1] = {};
    if (last)
        _snwprintf_s(text, kLineLength + 1, _TRUNCATE, format, a, b, c, first, last);
    else
        _snwprintf_s(text, kLineLength + 1, _TRUNCATE, format, a, b, c, first);
    return text;
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The array may be filled to its end without a terminator, so the search for one stops at length
// and the copy supplies its own.
void SetText(HWND dialog, int id, const char16_t* text, int length) {
    std::u16string shown(text, std::find(text, text + length, u'\0'));
    SetDlgItemTextW(dialog, id, shown.c_str());
}

void GetText(HWND dialog, int id, char16_t* text, int length) {
    // Clearing the whole array first leaves no remains of a longer old text behind the new one.
    // The last place stays 0, so at most length - 1 characters are kept.
    std::fill(text, text + length, u'\0');
    GetDlgItemTextW(dialog, id, text, length);
    text[length - 1] = 0;
}

// The state behind the open dialog. It edits only its own list, so nothing reaches the document
// until Read saves it.
struct MeasNumbRegionPage {
    MeasNumbRegionListEditor list{0, true};
    // Zero-based index of the region in the items; the dialog shows it plus one. It stays 0 when
    // the list is empty.
    int current = 0;
    // Picks the settings block that Block reads and SetData writes: the parts' when true, else the
    // score's.
    bool parts = false;
    // False while the items don't yet match the current region. StoreRegionFromPage and
    // UpdateRegionListLine then do nothing.
    bool active = false;
    HWND dialog = nullptr;

    // Also fetches: on success the caller's region holds the entry, and callers go on to use it.
    // An index outside the list, such as -1 for the last entry of an empty list, gives false.
    bool Valid(int index, MeasNumbRegion& region) const {
        return index >= 0 && index < list.Count() && list.GetRegion(index, region) && region.IsPresent();
    }
    // Returns a copy of the shown block. Changes to it reach the region only through SetData, and
    // the list only through SetRegion after that.
    Data Block(const MeasNumbRegion& region) const {
        Data data;
        std::memcpy(&data, parts ? region.partData : region.scoreData, sizeof data);
        return data;
    }
    // Every item of the region open, then the items that follow a box.
    void EnableRegionControls() {
        // Everything is enabled before the pairs are looked at, because EnableRegionPair treats a
        // disabled box as off and would keep its followers disabled.
        for (int id : kRegionItems)
            SetDlgItemEnabled(dialog, id, true);
        for (const RegionPair& pair : kRegionPairs)
            EnableRegionPair(pair);
    }
    void DisableRegionControls() {
        for (int id : kRegionItems)
            SetDlgItemEnabled(dialog, id, false);
    }
    // The items that only mean something with their box checked follow it.
    void EnableRegionPair(const RegionPair& pair) {
        const bool on = IsDlgItemEnabled(dialog, pair.box) && IsChecked(dialog, pair.box);
        for (int id : pair.items)
            if (id != 0)
                SetDlgItemEnabled(dialog, id, on);
    }
    // The tabs of the score's and the parts' settings, the tab shown kept (the score's when none is).
    void FillRegionTabs() {
        const HWND tabs = GetDlgItem(dialog, RegionItem::Settings);
        // Read before the tabs are deleted, since deleting them loses the selection.
        const int shown = GetRegionTab();
        SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
        int at = 0;
        for (UINT id : {LibraryString::RegionScoreSettingsTab, LibraryString::RegionPartSettingsTab}) {
            // A local copy, because pszText takes a writable pointer; it has to live until the
            // insert message returns.
            std::u16string title = CachedStringResource(id);
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = title.data();
            SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&tab));
        }
        SetRegionTab(shown > 0 ? shown : kScoreTab);
        InvalidateRect(tabs, nullptr, TRUE);
    }
    // The tab shown, from 1; 0 when none.
    int GetRegionTab() const {
        // The control answers -1 without a selection, which becomes 0.
        return static_cast<int>(SendDlgItemMessageW(dialog, RegionItem::Settings, TCM_GETCURSEL, 0, 0)) + 1;
    }
    void SetRegionTab(int tab) {
        // Setting the selection by message sends no TCN_SELCHANGE, so TabChanged doesn't run and
        // parts keeps its value.
        SendDlgItemMessageW(dialog, RegionItem::Settings, TCM_SETCURSEL, static_cast<WPARAM>(tab - 1), 0);
    }
    void UpdateRegionListLine(int index) {
        MeasNumbRegion region;
        std::u16string line;
        if (!active || !Valid(index, region) || !FormatRegionLine(region, index, line))
            return;
        // A list box can't change the text of a line, so the line is deleted and inserted again at
        // the same index. Deleting the selected line drops the selection, which is why it is set
        // again afterwards.
        SendDlgItemMessageW(dialog, RegionItem::List, LB_DELETESTRING, WPARAM(index), 0);
        SendDlgItemMessageW(dialog, RegionItem::List, LB_INSERTSTRING, WPARAM(index), LPARAM(line.c_str()));
        SendDlgItemMessageW(dialog, RegionItem::List, LB_SETCURSEL, WPARAM(current), 0);
    }
    void LoadRegionIntoPage() {
        // Until every item is filled, the page mixes values of the old and the new region, and a
        // store at that point would write the mixture into the list.
        active = false;
        MeasNumbRegion region;
        const bool valid = Valid(current, region);
        for (int id : {RegionItem::StartNumber, RegionItem::Prefix, RegionItem::Suffix, RegionItem::Style,
                       RegionItem::PartsFollowScore})
            SetDlgItemEnabled(dialog, id, valid);
        SetDlgItemVisible(dialog, RegionItem::PartsFollowScore, parts);
        // Without a region the page shows a placeholder range with its controls disabled. Setting
        // active is harmless here, because a store also needs a valid current region.
        if (!valid) {
            SetDlgItemLong(dialog, RegionItem::StartMeasure, 1);
            SetDlgItemLong(dialog, RegionItem::LastMeasure, MeasNumbRegionsDialog::kNoRegionLastMeasure);
            DisableRegionControls();
            active = true;
            return;
        }
        Data data = Block(region);
        // A font of size 0 is not set yet and is shown as the default. This changes the local copy
        // only: a later store reads the block afresh, so the stored size stays 0 until a font is
        // chosen.
        for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont})
            if (font->size == 0)
                font->SetToDefault(kMeasureNumberFontKind);
        SetDlgItemUnsigned(dialog, RegionItem::Number, static_cast<uint16_t>(current + 1));
        SetDlgItemLong(dialog, RegionItem::StartMeasure, region.startMeas);
        // endMeas is one past the last measure: a region of measures 1 to 8 stores 1 and 9, and
        // shows 1 and 8.
        SetDlgItemLong(dialog, RegionItem::LastMeasure, region.endMeas - 1);
        // The offset is what is added to normal counting, so offset 0 shows as start number 1.
        SetDlgItemLong(dialog, RegionItem::StartNumber, region.offset + 1);
        SetText(dialog, RegionItem::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        SetText(dialog, RegionItem::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        SetDlgComboSelection(dialog, RegionItem::StartAlign, (data.flags & Data::kStartAlignMask) + 1);
        // The second alignment sits two bits above the first, and combo entries count from 1:
        // stored bits of 8 give 8 >> 2 = 2, which is entry 3.
        SetDlgComboSelection(dialog, RegionItem::MultipleAlign, ((data.flags & Data::kMultipleAlignMask) >> 2) + 1);
        SetDlgItemFontText(dialog, RegionItem::StartFont, data.startFont);
        SetDlgItemFontText(dialog, RegionItem::MultipleFont, data.multipleFont);
        SetDlgItemFontText(dialog, RegionItem::RestFont, data.restFont);
        SetDlgComboSelection(dialog, RegionItem::Views, GetRegionViews(region));
        for (const auto& [id, bit] : kRegionFlagBoxes)
            CheckDlgButton(dialog, id, (data.flags & bit) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, RegionItem::BreaksRests,
                       (data.flags2 & Data::kBreaksRests) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemChar(dialog, RegionItem::LeftBracket, data.leftMMBracketCharLo);
        SetDlgItemChar(dialog, RegionItem::RightBracket, data.rightMMBracketCharLo);
        SetDlgItemLong(dialog, RegionItem::Interval, std::max<int16_t>(data.incidence, 1));
        SetDlgItemLong(dialog, RegionItem::StartWith, data.startWith + 1);
        // The flag belongs to the region, not to a block, and locks the controls only while the
        // parts' tab is shown.
        const bool follows = (region.flag & MeasNumbRegion::kPartUsesScoreData) != 0;
        CheckDlgButton(dialog, RegionItem::PartsFollowScore, follows ? BST_CHECKED : BST_UNCHECKED);
        // A part that follows the score shows the score's settings, not to be edited here.
        if (parts && follows)
            DisableRegionControls();
        else
            EnableRegionControls();
        // Has to come before the line update, which returns at once while the page is inactive.
        active = true;
        UpdateRegionListLine(current);
    }
    // The items into the current region, kept in the list.
    void StoreRegionFromPage() {
        MeasNumbRegion region;
        if (!active || !Valid(current, region))
            return;
        // Starting from the stored block keeps what the items don't hold, such as the three fonts.
        Data data = Block(region);
        const int16_t start = std::max<int16_t>(GetDlgItemShort(dialog, RegionItem::StartMeasure), 1);
        region.startMeas = start;
        // A last measure before the start is raised to it: start 5 and last 3 store endMeas 6, a
        // region of one measure. The upper limit leaves room for the added 1.
        region.endMeas = static_cast<int16_t>(
            std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::LastMeasure), start, INT16_MAX - 1) + 1);
        const int32_t startNumber = GetDlgItemLong(dialog, RegionItem::StartNumber);
        // Start numbers below 2 all mean no offset; 10 stores 9.
        region.offset = static_cast<int16_t>(startNumber < 2 ? 0 : std::min<int32_t>(startNumber - 1, INT16_MAX));
        GetText(dialog, RegionItem::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        GetText(dialog, RegionItem::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        const int startAlign = std::clamp(GetDlgComboSelection(dialog, RegionItem::StartAlign) - 1, 0, 2);
        const int multipleAlign = std::clamp(GetDlgComboSelection(dialog, RegionItem::MultipleAlign) - 1, 0, 2);
        // Both alignments are replaced and the other flags kept: alignments 1 and 2 add 1 | (2 <<
        // 2) = 9.
        data.flags = static_cast<uint16_t>((data.flags & ~(Data::kStartAlignMask | Data::kMultipleAlignMask)) |
                                           startAlign | (multipleAlign << 2));
        for (const auto& [id, bit] : kRegionFlagBoxes)
            data.flags = static_cast<uint16_t>(IsChecked(dialog, id) ? data.flags | bit : data.flags & ~bit);
        data.flags2 =
            static_cast<uint16_t>(IsChecked(dialog, RegionItem::BreaksRests) ? data.flags2 | Data::kBreaksRests
                                                                             : data.flags2 & ~Data::kBreaksRests);
        // A space or nothing stores no enclosure character.
        for (auto [id, field] : {std::pair{RegionItem::LeftBracket, &Data::leftMMBracketCharLo},
                                 std::pair{RegionItem::RightBracket, &Data::rightMMBracketCharLo}}) {
            const uint32_t c = GetDlgItemChar(dialog, id);
            // The field holds a single 16-bit unit, so a character above 0xFFFF can't be stored
            // and counts as none.
            data.*field = static_cast<uint16_t>(c == u' ' || c > 0xFFFF ? 0 : c);
        }
        data.incidence =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::Interval), 1, INT16_MAX));
        // Shown from 1 and stored from 0: an entry of 3 stores 2, and 0 or less stores 0.
        data.startWith =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::StartWith) - 1, 0, INT16_MAX));
        // No selection counts as choice 1, both views.
        SetRegionViews(region, std::max(GetDlgComboSelection(dialog, RegionItem::Views), 1));
        // The box is hidden on the score's tab, so the flag is read from it only on the parts' tab
        // and otherwise stays as it was.
        if (parts)
            region.flag = static_cast<uint16_t>(IsChecked(dialog, RegionItem::PartsFollowScore)
                                                    ? region.flag | MeasNumbRegion::kPartUsesScoreData
                                                    : region.flag & ~MeasNumbRegion::kPartUsesScoreData);
        // SetData is told whether this is the score's block, so the argument is the opposite of
        // parts.
        region.SetData(data, !parts);
        list.SetRegion(current, region);
    }
    void SelectRegion(int index) {
        // The store has to use the old index, so it comes before current changes.
        StoreRegionFromPage();
        // A list box without a selection reports -1, which becomes 0; an index past the end
        // becomes the last region.
        current = std::clamp(index, 0, std::max(list.Count() - 1, 0));
        SetDlgItemUnsigned(dialog, RegionItem::Number, static_cast<uint16_t>(current + 1));
        SendDlgItemMessageW(dialog, RegionItem::List, LB_SETCURSEL, WPARAM(current), 0);
        LoadRegionIntoPage();
    }
    void RefreshRegionList() {
        // Drawing is held back while the list is emptied and filled again, then the whole box is
        // invalidated once.
        SendDlgItemMessageW(dialog, RegionItem::List, WM_SETREDRAW, FALSE, 0);
        SendDlgItemMessageW(dialog, RegionItem::List, LB_RESETCONTENT, 0, 0);
        MeasNumbRegion region;
        std::u16string line;
        for (int i = 0; i < list.Count(); ++i)
            if (Valid(i, region) && FormatRegionLine(region, i, line))
                SendDlgItemMessageW(dialog, RegionItem::List, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        SendDlgItemMessageW(dialog, RegionItem::List, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(GetDlgItem(dialog, RegionItem::List), nullptr, TRUE);
        // After the last region is removed the index moves back onto the list: with three regions
        // and current 2, two remain and current becomes 1.
        current = std::min(current, std::max(list.Count() - 1, 0));
        // The items may still show a region that was removed or is no longer current. Turning the
        // page inactive makes the store in SelectRegion do nothing, so those values don't
        // overwrite the region now at this index.
        active = false;
        SelectRegion(current);
    }
    void ChooseFont(int id, MENSORFONT Data::*field) {
        // The region is fetched from the list below, so pending edits have to be stored there
        // first. The font then goes straight into the list, as StoreRegionFromPage doesn't read
        // fonts from the items.
        StoreRegionFromPage();
        MeasNumbRegion region;
        if (!Valid(current, region))
            return;
        Data data = Block(region);
        MENSORFONT font = data.*field;
        if (font.size == 0)
            font.SetToDefault(kMeasureNumberFontKind);
        // Cancelling returns before anything is written, so a font not yet set stays unset even
        // though the dialog was offered the default.
        if (!RunFontDialog(dialog, font, ScvUString("123"), true, true))
            return;
        data.*field = font;
        region.SetData(data, !parts);
        list.SetRegion(current, region);
        SetDlgItemFontText(dialog, id, font);
    }

    void Init(HWND d) {
        dialog = d;
        // The combos are filled before RefreshRegionList, because loading the current region
        // selects entries in them.
        for (int id : {RegionItem::StartAlign, RegionItem::MultipleAlign})
            FillComboFromResource(dialog, id, MeasNumbRegionsDialog::kAlignmentList);
        SendDlgItemMessageW(dialog, RegionItem::Views, CB_RESETCONTENT, 0, 0);
        // The order is fixed by GetRegionViews and SetRegionViews: entry 1 is both views, 2 the
        // page view only, 3 the scroll view only.
        for (UINT id :
             {LibraryString::RegionAllViews, LibraryString::RegionPageViewOnly, LibraryString::RegionScrollViewOnly})
            SendDlgItemMessageW(dialog, RegionItem::Views, CB_ADDSTRING, 0, LPARAM(CachedStringResource(id).c_str()));
        FillRegionTabs();
        RefreshRegionList();
    }
    bool Read(HWND) {
        // Edits made since the last store exist only in the items and would otherwise be missing
        // from the saved list.
        StoreRegionFromPage();
        StartEditTransaction(LibraryString::MeasureNumberRegionsCaption);
        list.Save();
        EndEditTransaction(false, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    // Another tab shows the other block's settings.
    void TabChanged() {
        // Stored while parts still names the tab being left; after the change, the score's values
        // would go into the parts' block or the other way round.
        StoreRegionFromPage();
        parts = GetRegionTab() == kPartsTab;
        LoadRegionIntoPage();
    }
    int Command(HWND, int id, int code) {
        switch (id) {
        case RegionItem::List:
            // The list box already has its new selection, but current still names the old region,
            // so SelectRegion can store the items where they belong.
            if (code == LBN_SELCHANGE)
                SelectRegion(static_cast<int>(SendDlgItemMessageW(dialog, RegionItem::List, LB_GETCURSEL, 0, 0)));
            return 1;
        case RegionItem::AtSystemStart:
        case RegionItem::EveryN:
        case RegionItem::RestRanges:
            if (code == BN_CLICKED)
                for (const RegionPair& pair : kRegionPairs)
                    EnableRegionPair(pair);
            return 1;
        case RegionItem::PartsFollowScore:
            if (code == BN_CLICKED) {
                // The store puts the new state of the box into the region's flag, and the load
                // reads it back to lock or unlock the controls.
                StoreRegionFromPage();
                LoadRegionIntoPage();
            }
            return 1;
        case RegionItem::StartMeasure:
        case RegionItem::LastMeasure:
        case RegionItem::StartNumber:
        case RegionItem::Prefix:
        case RegionItem::Suffix:
            // Waits until the field loses the focus, so the list line isn't rebuilt at every
            // keystroke. The active test skips focus changes that happen while the page is being
            // loaded.
            if (code == EN_KILLFOCUS && active) {
                StoreRegionFromPage();
                UpdateRegionListLine(current);
            }
            return 1;
        case RegionItem::Style:
            if (code == BN_CLICKED) {
                // The style dialog works on the region from the list, so the page is stored first.
                // Its result goes back into the list directly, and later stores keep it because
                // they start from the listed region.
                StoreRegionFromPage();
                MeasNumbRegion region;
                if (Valid(current, region) && RunMeasNumbStyleDialog(region, dialog)) {
                    list.SetRegion(current, region);
                    UpdateRegionListLine(current);
                }
            }
            return 1;
        case RegionItem::StartFont:
            ChooseFont(id, &Data::startFont);
            return 1;
        case RegionItem::MultipleFont:
            ChooseFont(id, &Data::multipleFont);
            return 1;
        case RegionItem::RestFont:
            ChooseFont(id, &Data::restFont);
            return 1;
        case RegionItem::Add: {
            StoreRegionFromPage();
            MeasNumbRegion region;
            region.InitDefault();
            MeasNumbRegion last;
            if (Valid(list.Count() - 1, last)) {
                // The new region takes over from the last one's end.
                region.startMeas = std::min<int16_t>(last.endMeas, INT16_MAX - 1);
                // Keeps the default end when it lies beyond the new start, and otherwise makes the
                // region one measure long.
                region.endMeas = std::max<int16_t>(region.endMeas, static_cast<int16_t>(region.startMeas + 1));
            }
            const int16_t added = list.AppendRegion(region);
            // A negative index means nothing was appended, and the page stays on its current
            // region.
            if (added >= 0) {
                // Set directly, as the edits of the previous region were stored at the top of this
                // case.
                current = added;
                RefreshRegionList();
            }
            return 1;
        }
        case RegionItem::Delete:
            // No store is needed first: the region goes away, and RefreshRegionList ignores what
            // its items still show.
            if (list.RemoveRegion(current))
                RefreshRegionList();
            return 1;
        default:
            return 0;
        }
    }
};

// The record callback, and the tab control's change of tab.
int MeasNumbRegionPageCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    // Tab changes arrive as WM_NOTIFY and are handled here; every other notification that comes
    // with a page is answered with 0. All other messages go on to RecordDialogCallback.
    if (message == WM_NOTIFY && userData) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == static_cast<UINT_PTR>(RegionItem::Settings) && header->code == TCN_SELCHANGE) {
            static_cast<MeasNumbRegionPage*>(userData)->TabChanged();
            return 1;
        }
        return 0;
    }
    return RecordDialogCallback<MeasNumbRegionPage>(dialog, message, wParam, lParam, userData);
}

} // namespace MeasNumbRegionsParts

bool FormatRegionLine(const MeasNumbRegion& region, int index, std::u16string& line) {
    // The line is left untouched in this case, so callers must test the result before using it.
    if (!region.IsPresent())
        return false;
    // Both texts are kept in named objects because the pointers taken from them below are used
    // until the line is formatted.
    const ScvUString first = region.GetNumberText(region.startMeas);
    const ScvUString last = region.GetNumberText(static_cast<int16_t>(region.endMeas - 1));
    // A missing text becomes an empty one, since a null pointer must not reach the text arguments
    // of the format.
    const WCHAR* firstText = first.GetText() ? first.GetText() : u"";
    const WCHAR* lastText = last.GetText() ? last.GetText() : u"";
    if (region.flag & MeasNumbRegion::kTimeCodeFlag) {
        // A time shows its first line only.
        std::u16string cut(firstText);
        // Without a carriage return, find gives npos and the whole text is kept.
        cut = cut.substr(0, cut.find(u'\r'));
        line = MeasNumbRegionsParts::Format(LibraryString::TimeRegionLineFormat, index + 1, region.startMeas,
                                            region.endMeas - 1, cut.c_str(), nullptr);
        return true;
    }
    line = MeasNumbRegionsParts::Format(LibraryString::RegionLineFormat, index + 1, region.startMeas,
                                        region.endMeas - 1, firstText, lastText);
    return true;
}

// The choice names the view that still shows the numbers, while the flags name the one that hides
// them: hidden in the scroll view is choice 2, page view only. If both bits are set, the scroll
// view's is tested first and gives 2.
int GetRegionViews(const MeasNumbRegion& region) {
    if (region.flag2 & MeasNumbRegion::kHiddenInScrollView)
        return 2;
    if (region.flag2 & MeasNumbRegion::kHiddenInPageView)
        return 3;
    return 1;
}

void SetRegionViews(MeasNumbRegion& region, int choice) {
    constexpr uint16_t kBoth = MeasNumbRegion::kHiddenInPageView | MeasNumbRegion::kHiddenInScrollView;
    // Both bits are cleared first, so at most one is set afterwards, and choice 1 or an unknown
    // choice leaves the numbers shown in both views.
    region.flag2 = static_cast<uint16_t>(region.flag2 & ~kBoth);
    if (choice == 2)
        region.flag2 |= MeasNumbRegion::kHiddenInScrollView;
    else if (choice == 3)
        region.flag2 |= MeasNumbRegion::kHiddenInPageView;
}

bool RunMeasureNumberRegionsDialog(HWND parent) {
    // The page and its working list live only for this call, so closing the dialog without Read
    // discards every change.
    MeasNumbRegionsParts::MeasNumbRegionPage data;
    return RunModalDialog(MeasNumbRegionsDialog::kTemplate, MeasNumbRegionsParts::MeasNumbRegionPageCallback, parent,
                          &data, ResourceLibraryHandle) == IDOK;
}
