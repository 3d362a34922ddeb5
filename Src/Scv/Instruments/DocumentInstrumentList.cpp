/*
 * Keeps a document's instruments, which are stored as playback routes, and shows them in a
 * drop-down list sorted by name. The free functions read and write one route's record and name;
 * the list class holds an entry per instrument with its open flag and row count. Entries and combo
 * items run in parallel: the entry at position p is combo item p + kFixedItems, so each insertion,
 * move or removal has to change both. Build fills both from the document, and the later edits
 * write the document and adjust the two in step. Names are read back from the combo, not from the
 * entries.
 */
#include "Scv/Instruments/DocumentInstrumentList.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>

namespace {

bool IsInstrument(int instrument) {
    return instrument >= 0 && instrument < kRouteCount;
}

} // namespace

// The record is loaded only when the number is in range and its name loads; otherwise both members
// keep their initial values.
InstrumentDefinition::InstrumentDefinition(int16_t number) {
    if (IsInstrument(number) && LoadInstrumentName(number, name))
        record = LoadInstrumentRecord(number);
}

bool LoadInstrumentName(int16_t instrument, std::u16string& name) {
    return LoadRouteName(instrument, name);
}

bool SaveInstrumentName(int16_t instrument, const std::u16string& name) {
    return SaveRouteName(instrument, name);
}

PlaybackRoute LoadInstrumentRecord(int16_t instrument) {
    return LoadRoute(instrument);
}

bool SaveInstrumentRecord(int16_t instrument, const PlaybackRoute& record) {
    return SaveRoute(instrument, record);
}

int16_t FirstFreeInstrumentNumber() {
    return FirstFreeRoute();
}

// Walks the defined instruments in number order and takes the patch of the first whose channel
// falls in the slot. With none there, a default patch comes back.
ScvPatch GetSlotInstrumentPatch(int slot) {
    for (int16_t n = NextInstrumentNumber(-1); n >= 0; n = NextInstrumentNumber(n)) {
        const PlaybackRoute record = LoadInstrumentRecord(n);
        // The sign test comes first because integer division truncates toward zero: a channel of
        // -1 would otherwise count as slot 0.
        if (record.channel >= 0 && record.channel / kChannelsPerSlot == slot)
            return record.patch;
    }
    return ScvPatch{};
}

// Iterates over the defined instruments: start with -1, pass back each result, stop at -1. Numbers
// without a route are skipped, so with routes 0 and 3 the calls give 0, 3, -1.
int16_t NextInstrumentNumber(int16_t after) {
    for (int instrument = std::max(0, after + 1); instrument < kRouteCount; ++instrument)
        if (RouteExists(instrument))
            return static_cast<int16_t>(instrument);
    return -1;
}

// The number shown counts from one, so instrument 0 gets the resource text followed by 1.
std::u16string DefaultInstrumentName(int16_t instrument) {
    return CachedStringResource(LibraryString::InstrumentName) + u" " +
           ScvUString::Format(u"%d", instrument + 1).GetText();
}

std::u16string GetInstrumentName(int16_t instrument) {
    std::u16string name;
    if (!LoadInstrumentName(instrument, name) || name.empty())
        return DefaultInstrumentName(instrument);
    return name;
}

bool SetInstrumentDefinition(int16_t instrument, int16_t channel, const ScvPatch& patch) {
    if (!IsInstrument(instrument))
        return false;
    // Loading the record first keeps its other fields; only the channel and patch are replaced.
    PlaybackRoute record = LoadInstrumentRecord(instrument);
    record.channel = channel;
    record.patch = patch;
    return SaveInstrumentRecord(instrument, record);
}

bool DefineInstrument(int16_t instrument, int16_t channel, const ScvPatch& patch, const std::u16string& name) {
    if (!IsInstrument(instrument))
        return false;
    StartEditTransaction(LibraryString::InstrumentDefinitionCaption);
    // The name is written only if the record was saved, and the transaction ends with the joint
    // outcome.
    const bool done = SetInstrumentDefinition(instrument, channel, patch) && SaveInstrumentName(instrument, name);
    EndEditTransaction(done, true);
    return done;
}

void DeleteInstrumentDefinition(int16_t instrument) {
    // The percussion map the route names stays with the document: other routes and staves may name it too.
    DeleteRoute(instrument);
}

std::unique_ptr<DocumentInstrumentList> DocumentInstrumentList::Create(HWND parent, int comboId) {
    auto list = std::make_unique<DocumentInstrumentList>();
    if (!list->Build(parent, comboId))
        return nullptr;
    return list;
}

DocumentInstrumentList::~DocumentInstrumentList() {
    if (combo_)
        ::DestroyWindow(combo_);
}

void DocumentInstrumentList::ClearComboItems() {
    if (!combo_)
        return;
    // Deletes from the end, so the indexes still to be visited do not shift, and stops at the
    // fixed items. The entries are left alone.
    for (LRESULT n = ::SendMessageW(combo_, CB_GETCOUNT, 0, 0); n > kFixedItems; --n)
        ::SendMessageW(combo_, CB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
}

bool DocumentInstrumentList::Build(HWND parent, int comboId) {
    std::vector<std::pair<int16_t, std::u16string>> defined;
    for (int16_t n = NextInstrumentNumber(-1); n >= 0; n = NextInstrumentNumber(n))
        defined.emplace_back(n, GetInstrumentName(n));
    // The same case-insensitive order that FindInsertPosition relies on when it stops at the first
    // name not below the new one.
    std::sort(defined.begin(), defined.end(),
              [](const auto& a, const auto& b) { return CompareNoCase(a.second, b.second) < 0; });
    if (combo_) {
        ::SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    } else {
        // The style has no CBS_SORT, so items stay in the order they are added; a combo that
        // sorted itself would break the match between items and entries.
        combo_ =
            ::CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 0,
                              0, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(comboId)), nullptr, nullptr);
        if (!combo_)
            return false;
    }
    for (UINT fixed : {LibraryString::NewInstrumentItem, LibraryString::NoRouteText})
        ::SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(CachedStringResource(fixed).c_str()));
    for (const auto& item : defined)
        ::SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.second.c_str()));
    // A string that could not be added shows up as a short count. The entries are changed only
    // after this test.
    if (::SendMessageW(combo_, CB_GETCOUNT, 0, 0) < static_cast<LRESULT>(defined.size() + kFixedItems))
        return false;
    // The open flags and row counts stay with the positions.
    entries_.resize(defined.size());
    for (size_t i = 0; i < defined.size(); ++i)
        entries_[i].instrument = defined[i].first;
    return true;
}

// Gives 0 for a position out of range, which is also a valid instrument number, so the result
// alone does not tell the two apart.
int16_t DocumentInstrumentList::GetInstrumentNumber(int position) const {
    return position >= 0 && position < GetCount() ? entries_[static_cast<size_t>(position)].instrument : int16_t{0};
}

bool DocumentInstrumentList::IsExpanded(int position) const {
    return position >= 0 && position < GetCount() && entries_[static_cast<size_t>(position)].expanded != 0;
}

int DocumentInstrumentList::GetRowCount(int position) const {
    return position >= 0 && position < GetCount() ? entries_[static_cast<size_t>(position)].rowCount : 0;
}

void DocumentInstrumentList::SetInstrumentNumber(int position, int16_t instrument) {
    if (position >= 0 && position < GetCount())
        entries_[static_cast<size_t>(position)].instrument = instrument;
}

void DocumentInstrumentList::SetExpanded(int position, bool expanded) {
    if (position >= 0 && position < GetCount())
        entries_[static_cast<size_t>(position)].expanded = expanded ? 1 : 0;
}

void DocumentInstrumentList::SetRowCount(int position, int rows) {
    if (position >= 0 && position < GetCount())
        entries_[static_cast<size_t>(position)].rowCount = rows;
}

// Sums the rows of the entries before the position. A closed entry takes one row; an open one
// takes its row count, but at least one: a count of 3 gives 1 + 2 = 3, and a count of 0 gives 1. A
// position past the end is cut to the count, which is how TotalRows gets the full height.
int DocumentInstrumentList::FirstRowOf(int position) const {
    int row = 0;
    for (int i = 0; i < std::min(position, GetCount()); ++i)
        row += 1 + (IsExpanded(i) ? std::max(0, GetRowCount(i) - 1) : 0);
    return row;
}

int DocumentInstrumentList::TotalRows() const {
    return FirstRowOf(GetCount());
}

// Uses the same row heights as FirstRowOf, and the two must agree. With a closed entry, an open
// one of 3 rows and a closed one, row 3 gives {1, 2} and row 4 gives {2, 0}; row 5 is past the end
// and gives {-1, 0}.
std::pair<int, int> DocumentInstrumentList::RowToEntry(int row) const {
    int start = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const int rows = 1 + (IsExpanded(i) ? std::max(0, GetRowCount(i) - 1) : 0);
        if (row >= start && row < start + rows)
            return {i, row - start};
        start += rows;
    }
    return {-1, 0};
}

int DocumentInstrumentList::FindEntry(int16_t instrument) const {
    for (int i = 0; i < GetCount(); ++i)
        if (entries_[static_cast<size_t>(i)].instrument == instrument)
            return i;
    return -1;
}

std::u16string DocumentInstrumentList::GetName(int position) const {
    if (!combo_ || position < 0 || position >= GetCount())
        return {};
    const auto item = static_cast<WPARAM>(position + kFixedItems);
    const LRESULT length = ::SendMessageW(combo_, CB_GETLBTEXTLEN, item, 0);
    if (length <= 0)
        return {};
    // Room for the terminator that CB_GETLBTEXT writes. The reported length may exceed the real
    // one, so the text is then cut at its terminator.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ::SendMessageW(combo_, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// Returns the first position whose name is equal to or after the given one, or the count when
// there is none. The comparison is 0 only when the name at that position matches apart from case;
// in an empty list it stays -1.
int DocumentInstrumentList::FindInsertPosition(const std::u16string& name, int& comparison) const {
    comparison = -1;
    for (int i = 0; i < GetCount(); ++i) {
        comparison = CompareNoCase(name, GetName(i));
        if (comparison <= 0)
            return i;
    }
    return GetCount();
}

bool DocumentInstrumentList::InsertEntry(int position, const INSTINFO& entry) {
    if (position < 0 || position > GetCount())
        return false;
    entries_.insert(entries_.begin() + position, entry);
    return true;
}

void DocumentInstrumentList::RemoveEntry(int position) {
    if (position >= 0 && position < GetCount())
        entries_.erase(entries_.begin() + position);
}

int DocumentInstrumentList::AddInstrument(int16_t instrument, const std::u16string& name, int16_t channel,
                                          const ScvPatch& patch) {
    int comparison = 0;
    const int position = FindInsertPosition(name, comparison);
    // A name already listed is refused before any transaction is opened, so nothing is written.
    if (comparison == 0 && position < GetCount())
        return kNameUsed;
    StartEditTransaction(LibraryString::NewInstrumentCaption);
    int result = kFailed;
    if (DefineInstrument(instrument, channel, patch, name) && InsertEntry(position, INSTINFO{instrument, 0, 0})) {
        ::SendMessageW(combo_, CB_INSERTSTRING, static_cast<WPARAM>(position + kFixedItems),
                       reinterpret_cast<LPARAM>(name.c_str()));
        result = position;
    } else {
        // Removes whatever part of the definition was written before the failure.
        DeleteInstrumentDefinition(instrument);
    }
    // A position is never negative, so the sign of the result tells success from failure.
    EndEditTransaction(result >= 0, true);
    return result;
}

int DocumentInstrumentList::AddNewInstrument(const std::u16string& name, int16_t channel, const ScvPatch& patch) {
    const int16_t instrument = FirstFreeInstrumentNumber();
    if (!IsInstrument(instrument))
        return kFailed;
    return AddInstrument(instrument, name, channel, patch);
}

int DocumentInstrumentList::AddDefaultInstrument(int16_t wanted) {
    // The wanted number is used only if it is valid and still free; otherwise the first free one
    // is taken.
    const int16_t instrument = IsInstrument(wanted) && !RouteExists(wanted) ? wanted : FirstFreeInstrumentNumber();
    if (!IsInstrument(instrument))
        return kFailed;
    return AddInstrument(instrument, DefaultInstrumentName(instrument), 0, GetSlotInstrumentPatch(0));
}

// Writes instrument 0 to the document only; the entries and combo do not change until Build runs.
bool DocumentInstrumentList::CreateFirstInstrument() {
    return DefineInstrument(0, 0, ScvPatch{}, DefaultInstrumentName(0));
}

int DocumentInstrumentList::MoveEntry(int from, int to) {
    if (to == from || from < 0 || from >= GetCount())
        return from;
    const INSTINFO entry = entries_[static_cast<size_t>(from)];
    const std::u16string text = GetName(from);
    RemoveEntry(from);
    ::SendMessageW(combo_, CB_DELETESTRING, static_cast<WPARAM>(from + kFixedItems), 0);
    // The target was counted with the moved entry still in place, so removing it shifts later
    // targets down by one. Moving 1 to 4 among five entries lands at 3, while moving 3 to 1 lands
    // at 1.
    const int at = std::clamp(from < to ? to - 1 : to, 0, GetCount());
    InsertEntry(at, entry);
    ::SendMessageW(combo_, CB_INSERTSTRING, static_cast<WPARAM>(at + kFixedItems),
                   reinterpret_cast<LPARAM>(text.c_str()));
    return at;
}

int DocumentInstrumentList::RenameInstrument(int position, const std::u16string& name) {
    if (position < 0 || position >= GetCount())
        return position;
    int comparison = 0;
    // The search runs while the entry still has its old name, which MoveEntry allows for. The move
    // carries the old text along, so the item is then replaced with the new name at its final
    // position.
    const int at = MoveEntry(position, FindInsertPosition(name, comparison));
    ::SendMessageW(combo_, CB_DELETESTRING, static_cast<WPARAM>(at + kFixedItems), 0);
    ::SendMessageW(combo_, CB_INSERTSTRING, static_cast<WPARAM>(at + kFixedItems),
                   reinterpret_cast<LPARAM>(name.c_str()));
    StartEditTransaction(LibraryString::InstrumentDefinitionCaption);
    EndEditTransaction(SaveInstrumentName(GetInstrumentNumber(at), name), true);
    return at;
}

void DocumentInstrumentList::RemoveInstrument(int position) {
    if (position < 0 || position >= GetCount())
        return;
    // The number is read from the entry, so the definition has to go before the entry is erased
    // and later ones move up.
    DeleteInstrumentDefinition(GetInstrumentNumber(position));
    RemoveEntry(position);
    ::SendMessageW(combo_, CB_DELETESTRING, static_cast<WPARAM>(position + kFixedItems), 0);
}
