/*
 * Edits the measure number regions in a modal dialog and formats the list line of a region.
 * RegionsData keeps a working list, and its controls show one region at a time, with either its
 * score or its part settings. Load copies the current region into the controls and Store copies
 * them back, so an action that changes the region, the settings page or the list must run in the
 * right order with these two. Saving the list, inside an edit transaction, happens in Read alone.
 */
#include "Scv/Tools/MeasureNumberRegions.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WideFormat.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Tools/MeasureNumberDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace MeasNumbRegionsParts {

namespace Item = MeasNumbRegionsDialog::Item;
using Data = MeasNumbScorePartData;

// The line length excludes the terminator, so buffers are one longer; the font text length
// includes it.
constexpr int kLineLength = 160;
constexpr int kFontTextLength = 128;
// Passed to SetToDefault for a font whose size is 0, which is how a font not yet chosen is
// recognised here.
constexpr int16_t kMeasureNumberFontKind = 30;
// Entries of the settings list, counted from 1 in the order in which Init adds them.
constexpr int kScoreTab = 1, kPartsTab = 2;

// The display switches and the flag bit each sets.
constexpr std::pair<int, uint16_t> kFlagBoxes[] = {{Item::AtSystemStart, Data::kAtSystemStart},
                                                   {Item::EveryN, Data::kEveryN},
                                                   {Item::NotFirstMeasure, Data::kNotFirstMeasure},
                                                   {Item::RestRanges, Data::kRestRanges},
                                                   {Item::OnRests, Data::kOnRests},
                                                   {Item::MultipleEnclosed, Data::kMultipleEnclosed},
                                                   {Item::StartEnclosed, Data::kStartEnclosed},
                                                   {Item::ChosenStaves, Data::kOnlyChosenStaves},
                                                   {Item::TopStaff, Data::kTopStaff},
                                                   {Item::BottomStaff, Data::kBottomStaff}};
// Every item that edits the current region.
constexpr int kRegionItems[] = {
    Item::Style,      Item::StartAlign,  Item::MultipleAlign,    Item::StartFont,     Item::MultipleFont,
    Item::RestFont,   Item::Views,       Item::AtSystemStart,    Item::EveryN,        Item::NotFirstMeasure,
    Item::RestRanges, Item::OnRests,     Item::MultipleEnclosed, Item::StartEnclosed, Item::ChosenStaves,
    Item::TopStaff,   Item::BottomStaff, Item::BreaksRests,      Item::LeftBracket,   Item::RightBracket,
    Item::Interval,   Item::StartWith,   Item::StartMeasure,     Item::LastMeasure,   Item::Delete};

// The resource string is the format, so its placeholders must match the arguments in type and
// order: three integers, then one text when last is null or two when it is not. A line beyond 160
// characters is cut.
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

void SetFontText(HWND dialog, int id, const MENSORFONT& font) {
    char text[kFontTextLength] = {};
    FontDescriptionText(font, text, kFontTextLength, true, true);
    SetDlgItemTextA(dialog, id, text);
}

// The region's text may fill its array without a terminator, so the copy ends at the first zero or
// at length, whichever comes first.
void SetText(HWND dialog, int id, const char16_t* text, int length) {
    std::u16string shown(text, std::find(text, text + length, u'\0'));
    SetDlgItemTextW(dialog, id, shown.c_str());
}

void GetText(HWND dialog, int id, char16_t* text, int length) {
    // Zeroing the whole array first leaves no tail of an older, longer text behind the new
    // terminator.
    std::fill(text, text + length, u'\0');
    // The length counts the terminator, so at most length - 1 characters are kept.
    GetDlgItemTextW(dialog, id, text, length);
    text[length - 1] = 0;
}

// The state of one run of the dialog. Regions are handled as copies: a change counts once
// SetRegion has put it back into the list, and settings must go into the region through SetData
// before that.
struct RegionsData {
    MeasNumbRegionListEditor list{0, true};
    // Index of the region that the controls show, from 0; it also serves as the row in the list
    // box.
    int current = 0;
    // True while the part settings are shown; it selects the block that Block reads and SetData
    // writes.
    bool parts = false;
    // False while the controls do not yet match the current region. Store and UpdateLine then do
    // nothing, so half-filled controls cannot overwrite a region.
    bool active = false;
    HWND dialog = nullptr;

    // Fills region as well as testing the index. An index of -1 is allowed and gives false, which
    // Add relies on when the list is empty.
    bool Valid(int index, MeasNumbRegion& region) const {
        return index >= 0 && index < list.Count() && list.GetRegion(index, region) && region.IsPresent();
    }
    // Returns a copy of the score or part block, so changing it does not touch the region.
    Data Block(const MeasNumbRegion& region) const {
        Data data;
        std::memcpy(&data, parts ? region.partData : region.scoreData, sizeof data);
        return data;
    }
    void EnableRegionControls(bool on, const Data& data) {
        for (int id : kRegionItems)
            SetDlgItemEnabled(dialog, id, on);
        // Runs after the general loop because it overrides it: the brackets are usable only when
        // rest ranges are on as well.
        if (on)
            for (int id : {Item::LeftBracket, Item::RightBracket})
                SetDlgItemEnabled(dialog, id, (data.flags & Data::kRestRanges) != 0);
    }
    void UpdateLine(int index) {
        MeasNumbRegion region;
        std::u16string line;
        if (!active || !Valid(index, region) || !FormatRegionLine(region, index, line))
            return;
        // A list box row cannot be rewritten in place, so it is deleted and inserted again.
        // Deleting the selected row loses the selection, which is why it is set again;
        // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not lead back into Select.
        SendDlgItemMessageW(dialog, Item::List, LB_DELETESTRING, WPARAM(index), 0);
        SendDlgItemMessageW(dialog, Item::List, LB_INSERTSTRING, WPARAM(index), LPARAM(line.c_str()));
        SendDlgItemMessageW(dialog, Item::List, LB_SETCURSEL, WPARAM(current), 0);
    }
    void Load() {
        active = false;
        MeasNumbRegion region;
        const bool valid = Valid(current, region);
        // Of these items none is in kRegionItems, so they stay usable when the parts follow the
        // score and the other controls are disabled.
        for (int id : {Item::StartNumber, Item::Prefix, Item::Suffix, Item::PartsFollowScore})
            SetDlgItemEnabled(dialog, id, valid);
        SetDlgItemVisible(dialog, Item::PartsFollowScore, parts);
        if (!valid) {
            SetDlgItemLong(dialog, Item::StartMeasure, 1);
            SetDlgItemLong(dialog, Item::LastMeasure, MeasNumbRegionsDialog::kNoRegionLastMeasure);
            // Store remains harmless after active is set again, since Valid still fails for this
            // index.
            EnableRegionControls(false, Data{});
            active = true;
            return;
        }
        Data data = Block(region);
        // The default fonts go into this copy for display only. Store starts from a fresh block,
        // so an unset font keeps its size of 0 in the region.
        for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont})
            if (font->size == 0)
                font->SetToDefault(kMeasureNumberFontKind);
        SetDlgItemUnsigned(dialog, Item::Number, static_cast<uint16_t>(current + 1));
        SetDlgItemLong(dialog, Item::StartMeasure, region.startMeas);
        // endMeas is the measure after the last one: a region with startMeas 5 and endMeas 13
        // shows 5 to 12.
        SetDlgItemLong(dialog, Item::LastMeasure, region.endMeas - 1);
        // The offset is stored from 0 but shown as the first number: offset 4 shows 5.
        SetDlgItemLong(dialog, Item::StartNumber, region.offset + 1);
        SetText(dialog, Item::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        SetText(dialog, Item::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        // Both alignments share the flags word, the multiple one two bits higher. The stored
        // values start at 0 and the list entries at 1.
        SetDlgComboSelection(dialog, Item::StartAlign, (data.flags & Data::kStartAlignMask) + 1);
        SetDlgComboSelection(dialog, Item::MultipleAlign, ((data.flags & Data::kMultipleAlignMask) >> 2) + 1);
        SetFontText(dialog, Item::StartFont, data.startFont);
        SetFontText(dialog, Item::MultipleFont, data.multipleFont);
        SetFontText(dialog, Item::RestFont, data.restFont);
        SetDlgComboSelection(dialog, Item::Views, GetRegionViews(region));
        for (const auto& [id, bit] : kFlagBoxes)
            CheckDlgButton(dialog, id, (data.flags & bit) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, Item::BreaksRests, (data.flags2 & Data::kBreaksRests) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemChar(dialog, Item::LeftBracket, data.leftMMBracketCharLo);
        SetDlgItemChar(dialog, Item::RightBracket, data.rightMMBracketCharLo);
        SetDlgItemLong(dialog, Item::Interval, std::max<int16_t>(data.incidence, 1));
        SetDlgItemLong(dialog, Item::StartWith, data.startWith + 1);
        const bool follows = (region.flag & MeasNumbRegion::kPartUsesScoreData) != 0;
        CheckDlgButton(dialog, Item::PartsFollowScore, follows ? BST_CHECKED : BST_UNCHECKED);
        // Parts that follow the score have no settings of their own to edit, so their region
        // controls are disabled.
        EnableRegionControls(!(parts && follows), data);
        // Must come before UpdateLine, which does nothing while active is false.
        active = true;
        UpdateLine(current);
    }
    // The items into the current region, kept in the list.
    void Store() {
        MeasNumbRegion region;
        if (!active || !Valid(current, region))
            return;
        // Starting from the stored block keeps what the controls do not carry, such as the fonts
        // that ChooseFont has set.
        Data data = Block(region);
        const int16_t start = std::max<int16_t>(GetDlgItemShort(dialog, Item::StartMeasure), 1);
        region.startMeas = start;
        // The last measure is raised to the start if it lies before it, then made exclusive: start
        // 10 and last 4 give endMeas 11. The upper limit leaves room for the 1 added.
        region.endMeas = static_cast<int16_t>(
            std::clamp<int32_t>(GetDlgItemLong(dialog, Item::LastMeasure), start, INT16_MAX - 1) + 1);
        const int32_t startNumber = GetDlgItemLong(dialog, Item::StartNumber);
        // A first number below 2 means no offset; 5 gives offset 4.
        region.offset = static_cast<int16_t>(startNumber < 2 ? 0 : std::min<int32_t>(startNumber - 1, INT16_MAX));
        GetText(dialog, Item::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        GetText(dialog, Item::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        // An empty selection is clamped to the first alignment, so the value fits its two bits.
        const int startAlign = std::clamp(GetDlgComboSelection(dialog, Item::StartAlign) - 1, 0, 2);
        const int multipleAlign = std::clamp(GetDlgComboSelection(dialog, Item::MultipleAlign) - 1, 0, 2);
        // The old alignment bits are cleared before the new ones are set. Entries 2 and 3 give 1
        // and 2, which combine to 1 | (2 << 2) = 9.
        data.flags = static_cast<uint16_t>((data.flags & ~(Data::kStartAlignMask | Data::kMultipleAlignMask)) |
                                           startAlign | (multipleAlign << 2));
        for (const auto& [id, bit] : kFlagBoxes)
            data.flags = static_cast<uint16_t>(IsChecked(dialog, id) ? data.flags | bit : data.flags & ~bit);
        data.flags2 = static_cast<uint16_t>(IsChecked(dialog, Item::BreaksRests) ? data.flags2 | Data::kBreaksRests
                                                                                 : data.flags2 & ~Data::kBreaksRests);
        // A space or nothing stores no enclosure character.
        for (auto [id, field] : {std::pair{Item::LeftBracket, &Data::leftMMBracketCharLo},
                                 std::pair{Item::RightBracket, &Data::rightMMBracketCharLo}}) {
            // The field holds 16 bits, so a character above 0xFFFF is dropped, not cut down to a
            // different one.
            const uint32_t c = GetDlgItemChar(dialog, id);
            data.*field = static_cast<uint16_t>(c == u' ' || c > 0xFFFF ? 0 : c);
        }
        data.incidence =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, Item::Interval), 1, INT16_MAX));
        // Shown from 1 and stored from 0, the reverse of the step in Load.
        data.startWith =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, Item::StartWith) - 1, 0, INT16_MAX));
        SetRegionViews(region, std::max(GetDlgComboSelection(dialog, Item::Views), 1));
        // The box is hidden on the score page, so the flag is changed only while the parts are
        // shown.
        if (parts)
            region.flag = static_cast<uint16_t>(IsChecked(dialog, Item::PartsFollowScore)
                                                    ? region.flag | MeasNumbRegion::kPartUsesScoreData
                                                    : region.flag & ~MeasNumbRegion::kPartUsesScoreData);
        // The second argument is true for the score block, hence the negation.
        region.SetData(data, !parts);
        list.SetRegion(current, region);
    }
    void Select(int index) {
        // Must run before current changes, or the controls of the old region would be stored in
        // the new one.
        Store();
        // LB_GETCURSEL gives -1 when no row is selected; that becomes 0, as does any index into an
        // empty list.
        current = std::clamp(index, 0, std::max(list.Count() - 1, 0));
        SendDlgItemMessageW(dialog, Item::List, LB_SETCURSEL, WPARAM(current), 0);
        Load();
    }
    void Refresh() {
        SendDlgItemMessageW(dialog, Item::List, LB_RESETCONTENT, 0, 0);
        MeasNumbRegion region;
        std::u16string line;
        for (int i = 0; i < list.Count(); ++i)
            if (Valid(i, region) && FormatRegionLine(region, i, line))
                SendDlgItemMessageW(dialog, Item::List, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        // Deleting the last of three regions leaves current at 2 with a count of 2, so it steps
        // back to 1.
        current = std::min(current, std::max(list.Count() - 1, 0));
        // Stops Select from storing the controls. After region 2 of 3 is deleted they still show
        // it, while its index already belongs to the former region 3, which would be overwritten.
        active = false;
        Select(current);
    }
    void ChooseFont(int id, MENSORFONT Data::*field) {
        // Pending edits go into the list first, because the region is then read from there and
        // written back whole.
        Store();
        MeasNumbRegion region;
        if (!Valid(current, region))
            return;
        Data data = Block(region);
        MENSORFONT font = data.*field;
        if (font.size == 0)
            font.SetToDefault(kMeasureNumberFontKind);
        // Cancelling leaves the region unchanged, including a font that was unset and got its
        // default only in this copy.
        if (!RunFontDialog(dialog, font, ScvUString("123"), true, true))
            return;
        data.*field = font;
        region.SetData(data, !parts);
        list.SetRegion(current, region);
        SetFontText(dialog, id, font);
    }

    void Init(HWND d) {
        // Comes first, since the other methods reach the controls through this handle.
        dialog = d;
        for (int id : {Item::StartAlign, Item::MultipleAlign})
            FillComboFromResource(dialog, id, MeasNumbRegionsDialog::kAlignmentList);
        SendDlgItemMessageW(dialog, Item::Views, CB_RESETCONTENT, 0, 0);
        // The order must match the choices of GetRegionViews and SetRegionViews: 1 for all views,
        // 2 for page view only, 3 for scroll view only.
        for (UINT id :
             {LibraryString::RegionAllViews, LibraryString::RegionPageViewOnly, LibraryString::RegionScrollViewOnly})
            SendDlgItemMessageW(dialog, Item::Views, CB_ADDSTRING, 0, LPARAM(CachedStringResource(id).c_str()));
        SendDlgItemMessageW(dialog, Item::Settings, CB_RESETCONTENT, 0, 0);
        for (UINT id : {LibraryString::RegionScoreSettingsTab, LibraryString::RegionPartSettingsTab})
            SendDlgItemMessageW(dialog, Item::Settings, CB_ADDSTRING, 0, LPARAM(CachedStringResource(id).c_str()));
        SetDlgComboSelection(dialog, Item::Settings, kScoreTab);
        Refresh();
    }
    bool Read(HWND) {
        // Takes in an edit whose field still has the focus, so that Save includes it.
        Store();
        // The transaction encloses Save, so the change to the regions is recorded as one edit.
        StartEditTransaction(LibraryString::MeasureNumberRegionsCaption, false, 0, nullptr, nullptr);
        list.Save();
        EndEditTransaction(false, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    int Command(HWND, int id, int code) {
        switch (id) {
        case Item::List:
            if (code == LBN_SELCHANGE)
                Select(static_cast<int>(SendDlgItemMessageW(dialog, Item::List, LB_GETCURSEL, 0, 0)));
            return 1;
        case Item::Settings:
            if (code == CBN_SELCHANGE) {
                // Stores before parts changes: Store picks its block by parts, so the other order
                // would write score settings into the part block.
                Store();
                parts = GetDlgComboSelection(dialog, Item::Settings) == kPartsTab;
                Load();
            }
            return 1;
        // These two boxes decide which other controls are usable, so the region is stored and
        // loaded again to bring them up to date.
        case Item::RestRanges:
        case Item::PartsFollowScore:
            if (code == BN_CLICKED) {
                Store();
                Load();
            }
            return 1;
        case Item::StartMeasure:
        case Item::LastMeasure:
        case Item::StartNumber:
        case Item::Prefix:
        case Item::Suffix:
            // Loading can disable the control that has the focus; the test on active ignores a
            // notification that arrives meanwhile.
            if (code == EN_KILLFOCUS && active) {
                Store();
                UpdateLine(current);
            }
            return 1;
        case Item::Style:
            if (code == BN_CLICKED) {
                // The style dialog works on a copy from the list, so the pending edits must be in
                // it first; the copy goes back only if that dialog returns true.
                Store();
                MeasNumbRegion region;
                if (Valid(current, region) && RunMeasNumbStyleDialog(region, dialog)) {
                    list.SetRegion(current, region);
                    UpdateLine(current);
                }
            }
            return 1;
        case Item::StartFont:
            ChooseFont(id, &Data::startFont);
            return 1;
        case Item::MultipleFont:
            ChooseFont(id, &Data::multipleFont);
            return 1;
        case Item::RestFont:
            ChooseFont(id, &Data::restFont);
            return 1;
        case Item::Add: {
            Store();
            MeasNumbRegion region;
            region.InitDefault();
            MeasNumbRegion last;
            // With an empty list the index is -1, and the new region keeps its default range.
            if (Valid(list.Count() - 1, last)) {
                // The new region takes over from the last one's end.
                region.startMeas = std::min<int16_t>(last.endMeas, INT16_MAX - 1);
                // Keeps at least one measure in the region: if the last one ends at 21 and the
                // default end is not beyond that, the new one runs from 21 to 22, exclusive.
                region.endMeas = std::max<int16_t>(region.endMeas, static_cast<int16_t>(region.startMeas + 1));
            }
            const int16_t added = list.AppendRegion(region);
            // A negative index means that nothing was added, and the list and selection stay as
            // they are.
            if (added >= 0) {
                current = added;
                Refresh();
            }
            return 1;
        }
        case Item::Delete:
            // No Store here, as the controls belong to the region being removed.
            if (list.RemoveRegion(current))
                Refresh();
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace MeasNumbRegionsParts

// Returns false and leaves line untouched for a region that is not present, so callers must test
// the result before they show the line.
bool FormatRegionLine(const MeasNumbRegion& region, int index, std::u16string& line) {
    if (!region.IsPresent())
        return false;
    const ScvUString first = region.GetNumberText(region.startMeas);
    const ScvUString last = region.GetNumberText(static_cast<int16_t>(region.endMeas - 1));
    // A null text is replaced by an empty one, because it would otherwise reach a string
    // constructor or the formatter as a null pointer.
    const WCHAR* firstText = first.GetText() ? first.GetText() : u"";
    const WCHAR* lastText = last.GetText() ? last.GetText() : u"";
    if (region.flag & MeasNumbRegion::kTimeCodeFlag) {
        // A time shows its first line only.
        std::u16string cut(firstText);
        // Without a carriage return find gives npos, and substr then keeps the whole text.
        cut = cut.substr(0, cut.find(u'\r'));
        line = MeasNumbRegionsParts::Format(LibraryString::TimeRegionLineFormat, index + 1, region.startMeas,
                                            region.endMeas - 1, cut.c_str(), nullptr);
        return true;
    }
    line = MeasNumbRegionsParts::Format(LibraryString::RegionLineFormat, index + 1, region.startMeas,
                                        region.endMeas - 1, firstText, lastText);
    return true;
}

int GetRegionViews(const MeasNumbRegion& region) {
    // This bit is tested first, so a region with both bits set reports 2.
    if (region.flag2 & MeasNumbRegion::kHiddenInScrollView)
        return 2;
    if (region.flag2 & MeasNumbRegion::kHiddenInPageView)
        return 3;
    return 1;
}

void SetRegionViews(MeasNumbRegion& region, int choice) {
    constexpr uint16_t kBoth = MeasNumbRegion::kHiddenInPageView | MeasNumbRegion::kHiddenInScrollView;
    // Both bits are cleared first, so at most one is set afterwards; a choice other than 2 or 3
    // shows the region in both views.
    region.flag2 = static_cast<uint16_t>(region.flag2 & ~kBoth);
    if (choice == 2)
        region.flag2 |= MeasNumbRegion::kHiddenInScrollView;
    else if (choice == 3)
        region.flag2 |= MeasNumbRegion::kHiddenInPageView;
}

bool RunMeasureNumberRegionsDialog(HWND parent) {
    // The data lives on this stack frame, which outlasts the modal dialog that holds a pointer to
    // it.
    MeasNumbRegionsParts::RegionsData data;
    return RunModalDialog(MeasNumbRegionsDialog::kTemplate, RecordDialogCallback<MeasNumbRegionsParts::RegionsData>,
                          parent, &data, ResourceLibraryHandle) == IDOK;
}
