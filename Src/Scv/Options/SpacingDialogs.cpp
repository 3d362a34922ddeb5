/*
 * Edits the widths that music spacing gives to durations, through one dialog for the spacing
 * options and a second one, opened from it, for the allotment table. EditSpacingWidths loads
 * options and table into a record, runs the widths dialog on it and stores both after OK. Each
 * dialog works on its own copy of the table and hands it back only when its Read succeeds, so
 * Cancel at either level drops that level's changes. The table functions rely on entries sorted by
 * duration with the free ones last, and SortAllotmentTable restores that order after an entry is
 * stored.
 */
#include "Scv/Options/SpacingDialogs.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/MeasureEdits/Pickup.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace SpacingDialogsParts {

constexpr int kLastEntry = AllotmentTable::kEntries - 1;
constexpr UINT kExclamation = 0x30;
constexpr int kRatioDecimals = 6;

// The ratio with all six decimals.
void SetRatioText(HWND dialog, double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", kRatioDecimals, ratio);
    SetDlgItemTextA(dialog, SpacingWidths::Item::Ratio, text);
}

// The free mark is the largest 16-bit value, so an ordinary sort by duration puts free entries
// last, and a loop over the table can stop at the first one.
bool IsFree(const AllotmentEntry& entry) {
    return entry.duration == AllotmentEntry::kFree;
}
void Free(AllotmentEntry& entry) {
    entry.duration = AllotmentEntry::kFree;
    entry.width = -1;
}
// Removes entry k: the later ones move up, the last becomes free.
void RemoveEntry(AllotmentTable& table, int k) {
    // Copying forward is right for this overlap because the destination starts below the source.
    // For the last entry the range is empty and it is only freed. The current index is left to the
    // callers to correct.
    std::copy(table.entries + k + 1, table.entries + AllotmentTable::kEntries, table.entries + k);
    Free(table.entries[kLastEntry]);
}

namespace AItem = SpacingWidths::AllotmentItem;

// The allotment dialog's state: a working copy of the caller's table plus the index of the entry
// on display. Moving between entries stores the typed values first, so they are kept without
// pressing Set.
struct AllotmentData {
    AllotmentTable* caller = nullptr;
    AllotmentTable table;
    HWND dialog = nullptr;

    void Show() {
        // A free entry shows as duration 0 and width 0, and the base entry also shows duration 0.
        // StoreAllotmentEntry ignores a duration of 0, so leaving either one untouched changes
        // nothing.
        const AllotmentEntry& entry = table.entries[table.current];
        SetDlgItemUnsigned(dialog, AItem::Number, static_cast<uint16_t>(table.current + 1));
        SetDlgItemLong(dialog, AItem::Duration, IsFree(entry) ? 0 : entry.duration);
        SetDlgItemUnits16(dialog, AItem::Width, IsFree(entry) ? int16_t(0) : entry.width, CurrentMeasurementUnit);
        SetDlgItemEnabled(dialog, AItem::Previous, table.current > 0);
        SetDlgItemEnabled(dialog, AItem::Next, table.current < kLastEntry && !IsFree(table.entries[table.current + 1]));
    }
    void Store() {
        StoreAllotmentEntry(table, GetDlgItemLong(dialog, AItem::Duration),
                            GetDlgItemUnits16(dialog, AItem::Width, CurrentMeasurementUnit));
    }

    void Init(HWND d) {
        dialog = d;
        table = *caller;
        Show();
    }
    // Values still in the fields are stored before the table goes back to the caller, so OK keeps
    // an entry that was typed but not yet set.
    bool Read(HWND) {
        Store();
        *caller = table;
        return true;
    }
    int Command(HWND, int id, int code) {
        if (code != BN_CLICKED)
            return 0;
        switch (id) {
        case AItem::Set:
            SetAllotmentEntry(table, GetDlgItemLong(dialog, AItem::Duration),
                              GetDlgItemUnits16(dialog, AItem::Width, CurrentMeasurementUnit));
            break;
        case AItem::Delete:
            DeleteAllotmentEntry(table);
            break;
        case AItem::Previous:
            // Storing can sort or merge entries and so move the current index; the bounds are
            // therefore tested after it, not before.
            Store();
            if (table.current > 0)
                --table.current;
            break;
        case AItem::Next:
            // The step starts from where sorting left the entry. With durations 0, 512, 1024 and
            // the second changed to 2048, the entry moves to index 2, the next one is free and the
            // index stays there.
            Store();
            if (table.current < kLastEntry && !IsFree(table.entries[table.current + 1]))
                ++table.current;
            break;
        case AItem::ChooseDuration: {
            // A result of 0 leaves the field alone. The case returns without Show, which would
            // overwrite the chosen duration and any typed width with the table's stored values.
            if (const int32_t chosen = RunDurationDialog(dialog, GetDlgItemLong(dialog, AItem::Duration)); chosen)
                SetDlgItemLong(dialog, AItem::Duration, chosen);
            return 1;
        }
        default:
            return 0;
        }
        Show();
        return 1;
    }
};

namespace Item = SpacingWidths::Item;

// The widths dialog's state. The table and the choice between table and reference are held here,
// while the other values stay in the controls until Read; the record is untouched before that.
struct SpacingWidthsData {
    SpacingWidthsRecord* record = nullptr;
    AllotmentTable table;
    bool usesTable = false;

    // The controls of the method not in use are disabled, but their values stay and Read stores
    // them as well, so switching methods loses nothing.
    void Enable(HWND dialog) {
        for (int id : {Item::EditTable, Item::Interpolate})
            SetDlgItemEnabled(dialog, id, usesTable);
        for (int id : {Item::Duration, Item::ChooseDuration, Item::Width, Item::Ratio})
            SetDlgItemEnabled(dialog, id, !usesTable);
    }

    void Init(HWND dialog) {
        const MusicSpacingOptions& o = record->options;
        table = record->table;
        usesTable = o.useAllotmentTable != 0;
        // The box and the flag have opposite senses: a set bit means no interpolation, so the box
        // is checked when the bit is clear.
        CheckDlgButton(dialog, Item::Interpolate,
                       (o.flags & SpacingWidths::kNoAllotmentInterpolation) ? BST_UNCHECKED : BST_CHECKED);
        CheckRadioButton(dialog, Item::UseTable, Item::UseReference, usesTable ? Item::UseTable : Item::UseReference);
        SetDlgItemLong(dialog, Item::Duration, o.referenceDuration);
        SetDlgItemUnits(dialog, Item::Width, o.referenceWidth, CurrentMeasurementUnit);
        SetRatioText(dialog, o.ratio);
        Enable(dialog);
    }
    bool Read(HWND dialog) {
        // The ratio is checked before anything is written, so a refused OK leaves the record as it
        // was. Typing 2.5 brings the message, puts 2.000000 in the field and keeps the dialog open
        // with the focus there.
        const double ratio = GetDlgItemDouble(dialog, Item::Ratio);
        if (ratio < SpacingWidths::kSmallestRatio || ratio > SpacingWidths::kLargestRatio) {
            AlertBox(dialog, kExclamation, LibraryString::SpacingRatioRangeMessage);
            SetRatioText(dialog,
                         std::clamp<double>(ratio, SpacingWidths::kSmallestRatio, SpacingWidths::kLargestRatio));
            SetFocus(GetDlgItem(dialog, Item::Ratio));
            return false;
        }
        MusicSpacingOptions& o = record->options;
        o.ratio = static_cast<float>(ratio);
        o.useAllotmentTable = usesTable ? 1 : 0;
        o.referenceDuration = GetDlgItemLong(dialog, Item::Duration);
        o.referenceWidth = GetDlgItemUnits(dialog, Item::Width, CurrentMeasurementUnit);
        // Only this one bit changes; the other flags of the options pass through.
        if (IsDlgButtonChecked(dialog, Item::Interpolate) == BST_CHECKED)
            o.flags = static_cast<uint16_t>(o.flags & ~SpacingWidths::kNoAllotmentInterpolation);
        else
            o.flags = static_cast<uint16_t>(o.flags | SpacingWidths::kNoAllotmentInterpolation);
        record->table = table;
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (code != BN_CLICKED)
            return 0;
        switch (id) {
        case Item::UseTable:
        case Item::UseReference:
            CheckRadioButton(dialog, Item::UseTable, Item::UseReference, id);
            if (usesTable != (id == Item::UseTable)) {
                usesTable = id == Item::UseTable;
                Enable(dialog);
            }
            return 1;
        case Item::EditTable: {
            // The edited table becomes the working table on OK, but reaches the record only
            // through Read, so cancelling the widths dialog still discards it.
            AllotmentTable copy = table;
            if (RunDurationAllotmentDialog(dialog, copy))
                table = copy;
            return 1;
        }
        case Item::ChooseDuration:
            if (const int32_t chosen = RunDurationDialog(dialog, GetDlgItemLong(dialog, Item::Duration)); chosen)
                SetDlgItemLong(dialog, Item::Duration, chosen);
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace SpacingDialogsParts

void SortAllotmentTable(AllotmentTable& table) {
    // Each entry notes its index before the sort, which is how the current one is found again
    // afterwards.
    for (int k = 0; k < AllotmentTable::kEntries; ++k)
        table.entries[k].scratch = static_cast<int16_t>(k);
    const auto before = [](const AllotmentEntry& a, const AllotmentEntry& b) { return a.duration < b.duration; };
    if (!std::is_sorted(std::begin(table.entries), std::end(table.entries), before)) {
        // The old index is kept apart because table.current changes inside the loop. For durations
        // 0, 2048, 1024 with index 2 current, the match sets it to 1; comparing with that new
        // value would match the 2048 entry next and end on the wrong one.
        const int16_t current = table.current;
        std::stable_sort(std::begin(table.entries), std::end(table.entries), before);
        for (int k = 0; k < AllotmentTable::kEntries; ++k)
            if (table.entries[k].scratch == current)
                table.current = static_cast<int16_t>(k);
    }
    // Merges neighbours of equal duration. If 0, 512, 1024 has its third entry changed to 512,
    // that entry is current at index 2: its width replaces the one at index 1, the index drops to
    // 1 and the duplicate is removed. After a removal k stays put, so a run of three or more equal
    // durations also shrinks to one.
    for (int k = 1; k < AllotmentTable::kEntries && !SpacingDialogsParts::IsFree(table.entries[k]);) {
        if (table.entries[k].duration != table.entries[k - 1].duration) {
            ++k;
            continue;
        }
        if (k == table.current) {
            table.entries[k - 1] = table.entries[k];
            --table.current;
        } else if (table.current > k) {
            --table.current;
        }
        SpacingDialogsParts::RemoveEntry(table, k);
    }
}

// Entry 0 is the base entry with duration 0, its width taken from the record under 0, or 0 if
// there is none. The other records follow from index 1, their cmper serving as the duration, until
// the table is full.
void LoadAllotmentTable(AllotmentTable& table) {
    table = AllotmentTable{};
    int16_t row[kOtherInciWords] = {};
    const int16_t base = LoadOtherInci(OtherTag::DurationAllotment, 0, 0, row) ? row[0] : table.baseWidth;
    table.entries[0] = {0, base, 0};
    table.baseWidth = base;
    SCVLIST<short> cmpers;
    ListOtherCmpers(OtherTag::DurationAllotment, 1, 0xFFFE, cmpers);
    int k = 1;
    for (int i = 0; i < cmpers.GetSize() && k < AllotmentTable::kEntries; ++i) {
        // The list holds signed shorts, so a duration above 32767 arrives negative; the cast
        // restores it, as from -16384 to 49152.
        const auto cmper = static_cast<uint16_t>(cmpers[i]);
        for (int16_t inci = 0;
             k < AllotmentTable::kEntries && LoadOtherInci(OtherTag::DurationAllotment, cmper, inci, row); ++inci)
            table.entries[k++] = {cmper, row[0], 0};
    }
    for (; k < AllotmentTable::kEntries; ++k)
        table.entries[k].scratch = static_cast<int16_t>(k);
    table.current = 0;
}

void SaveAllotmentTable(const AllotmentTable& table) {
    // The old records go first because the new ones are appended. Writing stops at the first free
    // entry, which is enough only while the free ones are last.
    DeleteAllOthersOfTag(OtherTag::DurationAllotment);
    for (const AllotmentEntry& entry : table.entries) {
        if (SpacingDialogsParts::IsFree(entry))
            break;
        int16_t row[kOtherInciWords] = {entry.width};
        AppendOtherInci(OtherTag::DurationAllotment, entry.duration, row);
    }
}

void StoreAllotmentEntry(AllotmentTable& table, int32_t duration, int16_t width) {
    // Accepts durations 1 to 65534, since 65535 marks a free entry. The base entry's duration 0 is
    // refused, so its width is not changed here.
    if (duration < 1 || duration >= AllotmentEntry::kFree || width == 0)
        return;
    table.entries[table.current] = {static_cast<uint16_t>(duration), width, 0};
    SortAllotmentTable(table);
}

void SetAllotmentEntry(AllotmentTable& table, int32_t duration, int16_t width) {
    if (duration == 0)
        return;
    // Looks for the first entry that is free or not shorter than the duration. An equal or free
    // one is reused; before a longer one a gap is opened. Setting 512 in a table of 0 and 1024
    // finds index 1, moves 1024 to index 2 and fills index 1.
    int found = 0;
    while (found < AllotmentTable::kEntries && !SpacingDialogsParts::IsFree(table.entries[found]) &&
           static_cast<int16_t>(table.entries[found].duration) < duration)
        ++found;
    if (found < AllotmentTable::kEntries) {
        if (!SpacingDialogsParts::IsFree(table.entries[found]) && table.entries[found].duration != duration &&
            found < SpacingDialogsParts::kLastEntry) {
            // Copied from the back because the destination overlaps the source from above. In a
            // full table the last entry drops out.
            std::copy_backward(table.entries + found, table.entries + SpacingDialogsParts::kLastEntry,
                               table.entries + SpacingDialogsParts::kLastEntry + 1);
            SpacingDialogsParts::Free(table.entries[found]);
        }
        table.current = static_cast<int16_t>(found);
    }
    StoreAllotmentEntry(table, duration, width);
}

void DeleteAllotmentEntry(AllotmentTable& table) {
    const AllotmentEntry& entry = table.entries[table.current];
    if (entry.duration == 0 || SpacingDialogsParts::IsFree(entry))
        return;
    // The index now points at the entry that followed, so repeated deletes walk up the table.
    // After deleting the last used entry it points at a free one and steps back.
    SpacingDialogsParts::RemoveEntry(table, table.current);
    if (table.current > 0 && SpacingDialogsParts::IsFree(table.entries[table.current]))
        --table.current;
}

bool RunDurationAllotmentDialog(HWND parent, AllotmentTable& table) {
    SpacingDialogsParts::AllotmentData data;
    data.caller = &table;
    return RunModalDialog(SpacingWidths::kAllotmentTemplate, RecordDialogCallback<SpacingDialogsParts::AllotmentData>,
                          parent, &data, ResourceLibraryHandle) == IDOK;
}

bool RunSpacingWidthsDialog(HWND parent, SpacingWidthsRecord& record) {
    SpacingDialogsParts::SpacingWidthsData data;
    data.record = &record;
    return RunModalDialog(SpacingWidths::kTemplate, RecordDialogCallback<SpacingDialogsParts::SpacingWidthsData>,
                          parent, &data, ResourceLibraryHandle) == IDOK;
}

bool EditSpacingWidths(HWND parent) {
    SpacingWidthsRecord record;
    record.options = GetMusicSpacingOptions();
    LoadAllotmentTable(record.table);
    if (!RunSpacingWidthsDialog(parent, record))
        return false;
    // The edit begins only after OK, so a cancelled dialog leaves none behind, and it spans both
    // saves so that options and table belong to one edit. The base width is copied into the
    // options before they are stored. The duration test is needed because typing a duration while
    // the base entry is current replaces that entry.
    KeptEdit edit(LibraryString::SpacingWidthsCaption);
    // The base entry's width is the options' default width of the table.
    if (!SpacingDialogsParts::IsFree(record.table.entries[0]) && record.table.entries[0].duration == 0)
        record.options.allotmentSpace = record.table.entries[0].width;
    GetMusicSpacingOptions() = record.options;
    SaveDocumentOptions();
    SaveAllotmentTable(record.table);
    return true;
}
