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

constexpr int kLineLength = 160;
constexpr int kFontTextLength = 128;
constexpr int16_t kMeasureNumberFontKind = 30;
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

void SetText(HWND dialog, int id, const char16_t* text, int length) {
    std::u16string shown(text, std::find(text, text + length, u'\0'));
    SetDlgItemTextW(dialog, id, shown.c_str());
}

void GetText(HWND dialog, int id, char16_t* text, int length) {
    std::fill(text, text + length, u'\0');
    GetDlgItemTextW(dialog, id, text, length);
    text[length - 1] = 0;
}

struct RegionsData {
    MeasNumbRegionListEditor list{0, true};
    int current = 0;
    bool parts = false;
    bool active = false;
    HWND dialog = nullptr;

    bool Valid(int index, MeasNumbRegion& region) const {
        return index >= 0 && index < list.Count() && list.GetRegion(index, region) && region.IsPresent();
    }
    Data Block(const MeasNumbRegion& region) const {
        Data data;
        std::memcpy(&data, parts ? region.partData : region.scoreData, sizeof data);
        return data;
    }
    void EnableRegionControls(bool on, const Data& data) {
        for (int id : kRegionItems)
            SetDlgItemEnabled(dialog, id, on);
        if (on)
            for (int id : {RegionItem::LeftBracket, RegionItem::RightBracket})
                SetDlgItemEnabled(dialog, id, (data.flags & Data::kRestRanges) != 0);
    }
    void UpdateLine(int index) {
        MeasNumbRegion region;
        std::u16string line;
        if (!active || !Valid(index, region) || !FormatRegionLine(region, index, line))
            return;
        SendDlgItemMessageW(dialog, RegionItem::List, LB_DELETESTRING, WPARAM(index), 0);
        SendDlgItemMessageW(dialog, RegionItem::List, LB_INSERTSTRING, WPARAM(index), LPARAM(line.c_str()));
        SendDlgItemMessageW(dialog, RegionItem::List, LB_SETCURSEL, WPARAM(current), 0);
    }
    void Load() {
        active = false;
        MeasNumbRegion region;
        const bool valid = Valid(current, region);
        for (int id : {RegionItem::StartNumber, RegionItem::Prefix, RegionItem::Suffix, RegionItem::PartsFollowScore})
            SetDlgItemEnabled(dialog, id, valid);
        SetDlgItemVisible(dialog, RegionItem::PartsFollowScore, parts);
        if (!valid) {
            SetDlgItemLong(dialog, RegionItem::StartMeasure, 1);
            SetDlgItemLong(dialog, RegionItem::LastMeasure, MeasNumbRegionsDialog::kNoRegionLastMeasure);
            EnableRegionControls(false, Data{});
            active = true;
            return;
        }
        Data data = Block(region);
        for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont})
            if (font->size == 0)
                font->SetToDefault(kMeasureNumberFontKind);
        SetDlgItemUnsigned(dialog, RegionItem::Number, static_cast<uint16_t>(current + 1));
        SetDlgItemLong(dialog, RegionItem::StartMeasure, region.startMeas);
        SetDlgItemLong(dialog, RegionItem::LastMeasure, region.endMeas - 1);
        SetDlgItemLong(dialog, RegionItem::StartNumber, region.offset + 1);
        SetText(dialog, RegionItem::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        SetText(dialog, RegionItem::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        SetDlgComboSelection(dialog, RegionItem::StartAlign, (data.flags & Data::kStartAlignMask) + 1);
        SetDlgComboSelection(dialog, RegionItem::MultipleAlign, ((data.flags & Data::kMultipleAlignMask) >> 2) + 1);
        SetFontText(dialog, RegionItem::StartFont, data.startFont);
        SetFontText(dialog, RegionItem::MultipleFont, data.multipleFont);
        SetFontText(dialog, RegionItem::RestFont, data.restFont);
        SetDlgComboSelection(dialog, RegionItem::Views, GetRegionViews(region));
        for (const auto& [id, bit] : kRegionFlagBoxes)
            CheckDlgButton(dialog, id, (data.flags & bit) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, RegionItem::BreaksRests,
                       (data.flags2 & Data::kBreaksRests) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemChar(dialog, RegionItem::LeftBracket, data.leftMMBracketCharLo);
        SetDlgItemChar(dialog, RegionItem::RightBracket, data.rightMMBracketCharLo);
        SetDlgItemLong(dialog, RegionItem::Interval, std::max<int16_t>(data.incidence, 1));
        SetDlgItemLong(dialog, RegionItem::StartWith, data.startWith + 1);
        const bool follows = (region.flag & MeasNumbRegion::kPartUsesScoreData) != 0;
        CheckDlgButton(dialog, RegionItem::PartsFollowScore, follows ? BST_CHECKED : BST_UNCHECKED);
        EnableRegionControls(!(parts && follows), data);
        active = true;
        UpdateLine(current);
    }
    // The items into the current region, kept in the list.
    void Store() {
        MeasNumbRegion region;
        if (!active || !Valid(current, region))
            return;
        Data data = Block(region);
        const int16_t start = std::max<int16_t>(GetDlgItemShort(dialog, RegionItem::StartMeasure), 1);
        region.startMeas = start;
        region.endMeas = static_cast<int16_t>(
            std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::LastMeasure), start, INT16_MAX - 1) + 1);
        const int32_t startNumber = GetDlgItemLong(dialog, RegionItem::StartNumber);
        region.offset = static_cast<int16_t>(startNumber < 2 ? 0 : std::min<int32_t>(startNumber - 1, INT16_MAX));
        GetText(dialog, RegionItem::Prefix, region.prefix, MeasNumbRegion::kTextLength);
        GetText(dialog, RegionItem::Suffix, region.suffix, MeasNumbRegion::kTextLength);
        const int startAlign = std::clamp(GetDlgComboSelection(dialog, RegionItem::StartAlign) - 1, 0, 2);
        const int multipleAlign = std::clamp(GetDlgComboSelection(dialog, RegionItem::MultipleAlign) - 1, 0, 2);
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
            data.*field = static_cast<uint16_t>(c == u' ' || c > 0xFFFF ? 0 : c);
        }
        data.incidence =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::Interval), 1, INT16_MAX));
        data.startWith =
            static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemLong(dialog, RegionItem::StartWith) - 1, 0, INT16_MAX));
        SetRegionViews(region, std::max(GetDlgComboSelection(dialog, RegionItem::Views), 1));
        if (parts)
            region.flag = static_cast<uint16_t>(IsChecked(dialog, RegionItem::PartsFollowScore)
                                                    ? region.flag | MeasNumbRegion::kPartUsesScoreData
                                                    : region.flag & ~MeasNumbRegion::kPartUsesScoreData);
        region.SetData(data, !parts);
        list.SetRegion(current, region);
    }
    void Select(int index) {
        Store();
        current = std::clamp(index, 0, std::max(list.Count() - 1, 0));
        SendDlgItemMessageW(dialog, RegionItem::List, LB_SETCURSEL, WPARAM(current), 0);
        Load();
    }
    void Refresh() {
        SendDlgItemMessageW(dialog, RegionItem::List, LB_RESETCONTENT, 0, 0);
        MeasNumbRegion region;
        std::u16string line;
        for (int i = 0; i < list.Count(); ++i)
            if (Valid(i, region) && FormatRegionLine(region, i, line))
                SendDlgItemMessageW(dialog, RegionItem::List, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        current = std::min(current, std::max(list.Count() - 1, 0));
        active = false;
        Select(current);
    }
    void ChooseFont(int id, MENSORFONT Data::*field) {
        Store();
        MeasNumbRegion region;
        if (!Valid(current, region))
            return;
        Data data = Block(region);
        MENSORFONT font = data.*field;
        if (font.size == 0)
            font.SetToDefault(kMeasureNumberFontKind);
        if (!RunFontDialog(dialog, font, ScvUString("123"), true, true))
            return;
        data.*field = font;
        region.SetData(data, !parts);
        list.SetRegion(current, region);
        SetFontText(dialog, id, font);
    }

    void Init(HWND d) {
        dialog = d;
        for (int id : {RegionItem::StartAlign, RegionItem::MultipleAlign})
            FillComboFromResource(dialog, id, MeasNumbRegionsDialog::kAlignmentList);
        SendDlgItemMessageW(dialog, RegionItem::Views, CB_RESETCONTENT, 0, 0);
        for (UINT id :
             {LibraryString::RegionAllViews, LibraryString::RegionPageViewOnly, LibraryString::RegionScrollViewOnly})
            SendDlgItemMessageW(dialog, RegionItem::Views, CB_ADDSTRING, 0, LPARAM(CachedStringResource(id).c_str()));
        SendDlgItemMessageW(dialog, RegionItem::Settings, CB_RESETCONTENT, 0, 0);
        for (UINT id : {LibraryString::RegionScoreSettingsTab, LibraryString::RegionPartSettingsTab})
            SendDlgItemMessageW(dialog, RegionItem::Settings, CB_ADDSTRING, 0,
                                LPARAM(CachedStringResource(id).c_str()));
        SetDlgComboSelection(dialog, RegionItem::Settings, kScoreTab);
        Refresh();
    }
    bool Read(HWND) {
        Store();
        StartEditTransaction(LibraryString::MeasureNumberRegionsCaption);
        list.Save();
        EndEditTransaction(false, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    int Command(HWND, int id, int code) {
        switch (id) {
        case RegionItem::List:
            if (code == LBN_SELCHANGE)
                Select(static_cast<int>(SendDlgItemMessageW(dialog, RegionItem::List, LB_GETCURSEL, 0, 0)));
            return 1;
        case RegionItem::Settings:
            if (code == CBN_SELCHANGE) {
                Store();
                parts = GetDlgComboSelection(dialog, RegionItem::Settings) == kPartsTab;
                Load();
            }
            return 1;
        case RegionItem::RestRanges:
        case RegionItem::PartsFollowScore:
            if (code == BN_CLICKED) {
                Store();
                Load();
            }
            return 1;
        case RegionItem::StartMeasure:
        case RegionItem::LastMeasure:
        case RegionItem::StartNumber:
        case RegionItem::Prefix:
        case RegionItem::Suffix:
            if (code == EN_KILLFOCUS && active) {
                Store();
                UpdateLine(current);
            }
            return 1;
        case RegionItem::Style:
            if (code == BN_CLICKED) {
                Store();
                MeasNumbRegion region;
                if (Valid(current, region) && RunMeasNumbStyleDialog(region, dialog)) {
                    list.SetRegion(current, region);
                    UpdateLine(current);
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
            Store();
            MeasNumbRegion region;
            region.InitDefault();
            MeasNumbRegion last;
            if (Valid(list.Count() - 1, last)) {
                // The new region takes over from the last one's end.
                region.startMeas = std::min<int16_t>(last.endMeas, INT16_MAX - 1);
                region.endMeas = std::max<int16_t>(region.endMeas, static_cast<int16_t>(region.startMeas + 1));
            }
            const int16_t added = list.AppendRegion(region);
            if (added >= 0) {
                current = added;
                Refresh();
            }
            return 1;
        }
        case RegionItem::Delete:
            if (list.RemoveRegion(current))
                Refresh();
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace MeasNumbRegionsParts

bool FormatRegionLine(const MeasNumbRegion& region, int index, std::u16string& line) {
    if (!region.IsPresent())
        return false;
    const ScvUString first = region.GetNumberText(region.startMeas);
    const ScvUString last = region.GetNumberText(static_cast<int16_t>(region.endMeas - 1));
    const WCHAR* firstText = first.GetText() ? first.GetText() : u"";
    const WCHAR* lastText = last.GetText() ? last.GetText() : u"";
    if (region.flag & MeasNumbRegion::kTimeCodeFlag) {
        // A time shows its first line only.
        std::u16string cut(firstText);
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
    if (region.flag2 & MeasNumbRegion::kHiddenInScrollView)
        return 2;
    if (region.flag2 & MeasNumbRegion::kHiddenInPageView)
        return 3;
    return 1;
}

void SetRegionViews(MeasNumbRegion& region, int choice) {
    constexpr uint16_t kBoth = MeasNumbRegion::kHiddenInPageView | MeasNumbRegion::kHiddenInScrollView;
    region.flag2 = static_cast<uint16_t>(region.flag2 & ~kBoth);
    if (choice == 2)
        region.flag2 |= MeasNumbRegion::kHiddenInScrollView;
    else if (choice == 3)
        region.flag2 |= MeasNumbRegion::kHiddenInPageView;
}

bool RunMeasureNumberRegionsDialog(HWND parent) {
    MeasNumbRegionsParts::RegionsData data;
    return RunModalDialog(MeasNumbRegionsDialog::kTemplate, RecordDialogCallback<MeasNumbRegionsParts::RegionsData>,
                          parent, &data, ResourceLibraryHandle) == IDOK;
}
