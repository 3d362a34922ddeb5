/*
 * Keeps the editing filters in one state object and lends out pointers and references into it. A
 * filter's flag arrays are the source; BuildKindLists turns them into terminated lists, and
 * construction, copying and SetFull rebuild these, so code that sets a flag by hand must call it
 * again. A global reset puts the state back to a default user filter, a full one and no clearing
 * filter.
 */
#include "Scv/Edits/EditFilter.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <memory>

namespace {

// The measure attributes and the items of the second list that a full filter clears.
constexpr int kFullMeasureItems[] = {0, 1, 2, 4, 6, 9, 10};
constexpr int kFullSecondList[] = {1, 2, 3, 4, 5, 7};

struct EditFilterState {
    EditFilter user;
    EditFilter full;
    bool useUser = false;
    std::unique_ptr<EditFilter> clearing;
    EditFilterState() { full.SetFull(); }
};

EditFilterState& FilterState() {
    static EditFilterState state;
    return state;
}

const GlobalReset resetEditFilters([] {
    EditFilterState& state = FilterState();
    state.user = EditFilter();
    state.full = EditFilter();
    state.full.SetFull();
    state.useUser = false;
    state.clearing.reset();
});

// At most N - 1 kinds are listed, so at least one end marker remains. Flags set for kinds 1 and 4
// give 1, 4, then end markers to the array's end.
template <int N> void BuildOptionList(const uint8_t* flags, int kinds, MassEditOption (&list)[N]) {
    int n = 0;
    for (int kind = 0; kind < kinds && n < N - 1; ++kind)
        if (flags[kind])
            list[n++] = MassEditOption{kind, 1};
    for (; n < N; ++n)
        list[n] = MassEditOption{kMassEditOptionEnd, 0};
}

} // namespace

EditFilter::EditFilter() {
    BuildKindLists();
}

EditFilter::EditFilter(const EditFilter& other) {
    *this = other;
}

EditFilter& EditFilter::operator=(const EditFilter& other) {
    if (this == &other)
        return *this;
    // Saved before the entry part is copied, which overwrites the pointer. The other filter's map
    // is then cloned, so each filter frees its own.
    PercussionTransposeInfo* owned = entries.percussionMap;
    std::copy(std::begin(other.detailKinds), std::end(other.detailKinds), detailKinds);
    entries = other.entries;
    entries.percussionMap =
        other.entries.percussionMap ? new PercussionTransposeInfo(*other.entries.percussionMap) : nullptr;
    delete owned;
    std::copy(std::begin(other.measureItemKinds), std::end(other.measureItemKinds), measureItemKinds);
    std::copy(std::begin(other.secondListKinds), std::end(other.secondListKinds), secondListKinds);
    clearMeasures = other.clearMeasures;
    detailStep = other.detailStep;
    rebuild = other.rebuild;
    preStep = other.preStep;
    confirm = other.confirm;
    routingA = other.routingA;
    routingB = other.routingB;
    staffCount = other.staffCount;
    slotValue = other.slotValue;
    listStep = other.listStep;
    // Copied as a bare pointer: both filters share these bytes, and neither frees them.
    listStepList = other.listStepList;
    listStepExtra = other.listStepExtra;
    spacing = other.spacing;
    spacingExtra = other.spacingExtra;
    BuildKindLists();
    return *this;
}

EditFilter::~EditFilter() {
    delete entries.percussionMap;
}

PercussionTransposeInfo* EditFilter::DetachPercussionMap() {
    PercussionTransposeInfo* map = entries.percussionMap;
    entries.percussionMap = nullptr;
    return map;
}

// Frees a percussion map the filter still owns before the entry part is replaced. Routing,
// list-step and spacing fields are not touched, so the reset above assigns a new filter before
// calling this.
void EditFilter::SetFull() {
    std::fill(std::begin(detailKinds), std::end(detailKinds), uint8_t{1});
    delete entries.percussionMap;
    entries = EditFilterEntryPart();
    entries.entriesOn = 1;
    entries.clefMode = PasteClefMode::ChangedStart;
    std::fill(std::begin(measureItemKinds), std::end(measureItemKinds), uint8_t{0});
    for (int kind : kFullMeasureItems)
        measureItemKinds[kind] = 1;
    std::fill(std::begin(secondListKinds), std::end(secondListKinds), uint8_t{0});
    for (int kind : kFullSecondList)
        secondListKinds[kind] = 1;
    clearMeasures = 1;
    detailStep = 1;
    BuildKindLists();
}

void EditFilter::BuildKindLists() {
    int n = 0;
    // A row whose first tag is kNoTag is skipped even when its flag is set. The loop after this
    // one zeroes at least one row, which serves as the end mark.
    for (int row = 0; row < kEntryDetailKindRows && row < kEditFilterKindFlags; ++row)
        if (detailKinds[row] && EntryDetailKinds[row].tags[0] != kNoTag)
            detailRows[n++] = EntryDetailKinds[row];
    for (; n <= kEntryDetailKindRows; ++n)
        detailRows[n] = EntryDetailKind{};
    BuildOptionList(measureItemKinds, kMeasureItemKinds, measureItemList);
    BuildOptionList(secondListKinds, kSecondListKinds, secondList);
}

bool EditFilter::SelectsEntryItems() const {
    return entries.entriesOn || entries.clefMode != PasteClefMode::Keep ||
           std::any_of(std::begin(detailKinds), std::end(detailKinds), [](uint8_t f) { return f != 0; });
}

bool GetUseEditFilter() {
    return FilterState().useUser;
}

void SetUseEditFilter(bool use) {
    FilterState().useUser = use;
}

EditFilter* GetEditFilterInUse() {
    EditFilterState& state = FilterState();
    return state.useUser ? &state.user : &state.full;
}

EditFilter* GetCurrentEditFilter() {
    return GetUseEditFilter() ? GetEditFilterInUse() : nullptr;
}

void SetEditFilter(const EditFilter* filter) {
    if (filter)
        FilterState().user = *filter;
}

const EditFilter& GetUserEditFilter() {
    return FilterState().user;
}

// The reference holds until the next reset, which destroys this filter; the following call makes a
// new one. It is separate from state.full, so changes to either don't reach the other.
EditFilter& GetFullEditFilter() {
    EditFilterState& state = FilterState();
    if (!state.clearing) {
        state.clearing = std::make_unique<EditFilter>();
        state.clearing->SetFull();
    }
    return *state.clearing;
}
