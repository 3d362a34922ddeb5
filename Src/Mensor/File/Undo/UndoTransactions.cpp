/*
 * Keeps the undo history of a document as a list of numbered steps and replays them in both
 * directions. Begin appends a step and makes it the one open step of the program, the Record calls
 * put changes into it, and End compacts it and drops the steps that had been undone. While no step
 * is open, current counts the steps that are done: UndoStep replays the one below it, RedoStep the
 * one at it. While a step is open, current is that step's index and previous keeps the old count.
 * Replays leave flags in the change summary for the caller.
 */
#include "Mensor/File/Undo/UndoTransactions.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/RecordWords.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <utility>

namespace {

// Both names refer to the program-wide state, so a step opened by one document's list is seen by
// the lists of the others.
uint32_t& openNumber = UndoOpenState::number;
int16_t& openDocument = UndoOpenState::document;
uint8_t changeSummary[kSummaryFlagCount] = {};

constexpr bool kDefaultUndoPastSave = true;
// 0 sets no limit: End drops old steps only for a positive number of levels.
constexpr int kDefaultMaxUndoLevels = 0;
bool undoPastSave = kDefaultUndoPastSave;
int maxUndoLevels = kDefaultMaxUndoLevels;

bool SameBytes(const void* a, const void* b, int length) {
    // This length is compared as one 8-byte and one 4-byte word; reading them through memcpy works
    // for states at any alignment.
    if (length == kOtherInciSize) {
        uint64_t a8, b8;
        uint32_t a4, b4;
        std::memcpy(&a8, a, 8);
        std::memcpy(&b8, b, 8);
        std::memcpy(&a4, static_cast<const char*>(a) + 8, 4);
        std::memcpy(&b4, static_cast<const char*>(b) + 8, 4);
        return a8 == b8 && a4 == b4;
    }
    return std::memcmp(a, b, static_cast<size_t>(length)) == 0;
}

} // namespace

// NextStepNumber and PreviousStepNumber pass over steps of these types unless the caller asks for
// hidden ones. UndoStep and RedoStep make no difference between them and other steps.
bool IsHiddenUndoCaption(int32_t type) {
    return type == 5280 || type == 5392 || type == LibraryString::ChangeCaption ||
           type == LibraryString::LayoutUpdateCaption || type == 5714;
}

uint32_t GetOpenUndoTransactionNumber() {
    // A step open in another document answers 0 here, as if none were open.
    return openDocument == GetCurrentDocumentNumber() ? openNumber : 0;
}
uint32_t GetOpenUndoTransactionNumberAnyDocument() {
    return openNumber;
}
int16_t GetOpenUndoTransactionDocument() {
    return openDocument;
}

// Header.

UndoHeader::UndoHeader(const UndoHeader& other)
    : name(other.name), number(other.number), type(other.type), userValue(other.userValue),
      context(other.context ? other.context->Clone() : nullptr) {}

UndoHeader& UndoHeader::operator=(const UndoHeader& other) {
    if (this != &other) {
        name = other.name;
        number = other.number;
        type = other.type;
        userValue = other.userValue;
        SetContext(other.context.get());
    }
    return *this;
}

void UndoHeader::SetContext(const UndoContextObject* object) {
    // The clone is made before reset frees the old context, so passing the header's own context
    // works. The caller keeps its object.
    context.reset(object ? object->Clone() : nullptr);
}

UndoBuffer::UndoBuffer(const void* bytes, int length) {
    // The buffer stays empty for a length of 0 or less and when the storage cannot grow.
    if (length > 0 && ResizeStorage(length, true))
        std::memcpy(GetPointer(0), bytes, static_cast<size_t>(length));
}

// Others records.

OtherUndoRecord::OtherUndoRecord(const OtherUndoRecord& other)
    : key(other.key), kind(other.kind), OverrideLayerFlag(other.OverrideLayerFlag) {
    // Inline states lie 12 bytes apart whatever their length; a block of its own holds them back to back.
    if (other.length <= kInline) {
        length = other.length;
        std::memcpy(states, other.states, sizeof states);
    } else if (SetLength(other.length)) {
        std::memcpy(First(), other.First(), 2 * static_cast<size_t>(length));
    }
}

OtherUndoRecord::OtherUndoRecord(OtherUndoRecord&& other) noexcept
    : key(other.key), kind(other.kind), OverrideLayerFlag(other.OverrideLayerFlag), length(other.length) {
    // The raw copy carries either the inline bytes or the pointer to the separate block. Setting
    // other.length to 0 hands the block over, since the destructor frees one only for a length
    // above kInline.
    std::memcpy(states, other.states, sizeof states);
    other.length = 0;
}

OtherUndoRecord& OtherUndoRecord::operator=(const OtherUndoRecord& other) {
    if (this != &other) {
        // The full copy exists before the old block is freed; the move then takes over the copy's
        // block.
        OtherUndoRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

OtherUndoRecord& OtherUndoRecord::operator=(OtherUndoRecord&& other) noexcept {
    if (this != &other) {
        // The record's own block must go before states is overwritten, because the pointer to it
        // lies in those bytes.
        if (length > kInline)
            delete[] Wide();
        key = other.key;
        kind = other.kind;
        OverrideLayerFlag = other.OverrideLayerFlag;
        length = other.length;
        std::memcpy(states, other.states, sizeof states);
        other.length = 0;
    }
    return *this;
}

OtherUndoRecord::~OtherUndoRecord() {
    if (length > kInline)
        delete[] Wide();
}

bool OtherUndoRecord::SetLength(int n) {
    // The length is stored in one byte, so kMaxLength has to stay within 255.
    if (n > kMaxLength)
        return false;
    // The new block is taken before the old one is freed, so a failure leaves the record as it
    // was. Success discards both states: they start again as zeros, back to back in 2 * n bytes
    // when n is above kInline.
    uint8_t* wide = nullptr;
    if (n > kInline && !(wide = new (std::nothrow) uint8_t[2 * static_cast<size_t>(n)]()))
        return false;
    if (length > kInline)
        delete[] Wide();
    length = static_cast<uint8_t>(n);
    std::memset(states, 0, sizeof states);
    if (wide)
        SetWide(wide);
    return true;
}

// Replays.

namespace {
// An incident record replayed into the manager of its tag without recording: a change is written back, an
// added incident is removed by undo and put back by redo, a removed one the other way round.
template <typename Tr, typename Mgr> void ReplayIncident(Mgr* mgr, const typename Tr::Record& r, bool undo) {
    if (!mgr)
        return;
    uint8_t layer = r.OverrideLayerFlag;
    int kind = r.kind;
    // Undoing a creation and redoing a removal both delete the incident. The opposite cases insert
    // the first state, which holds the incident as it was created or as it was before its removal.
    if (kind == kUndoModify)
        mgr->ApplySaveInci(r.key, layer, undo ? Tr::First(r) : Tr::Second(r));
    else if ((kind == kUndoCreate) == undo)
        mgr->ApplyDeleteInci(r.key, layer);
    else if (kind != kUndoNone)
        mgr->ApplyInsertInci(r.key, layer, Tr::First(r));
}
} // namespace

int CompareOtherUndoReplay(const OtherUndoRecord& a, const OtherUndoRecord& b) {
    // Measure spec records of one key and part tie, whatever their layer, kind and incident.
    return CompareIncidentReplay<OtherRecordFamily>(a, b, a.key.tag == OtherTag::MeasureSpec);
}

int CompareDetailUndoReplay(const DetailUndoRecord& a, const DetailUndoRecord& b) {
    // Removed incidents 2 and 3 of one key stand in the order 3, 2. Redo runs forwards and takes 3
    // off the tail first; undo runs backwards and puts 2 back before 3, so neither leaves a gap in
    // the list.
    return CompareIncidentReplay<DetailRecordFamily>(a, b, false);
}

void OtherUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    // The manager is created when the document has none for the tag, since the replay may bring
    // back the tag's first incident.
    ReplayIncident<OtherUndoTraits>(replay.doc.otherTags.GetOrCreateManager(r.key.tag, &replay.doc.undoList), r, undo);
    // The kind passed on is that of the record, the same for undo and redo.
    if (r.kind != kUndoNone)
        UndoChangeSummary::SetForOther(r.key.tag, UnsignedWord(r.key.cmper), r.kind);
    ++replay.counter;
}

void DetailUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    ReplayIncident<DetailUndoTraits>(replay.doc.detailTags.GetOrCreateManager(r.key.tag, &replay.doc.undoList), r,
                                     undo);
    if (r.kind != kUndoNone)
        UndoChangeSummary::SetForDetail(r.key.tag, r.kind);
    ++replay.counter;
}

void EntryUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    EntryRecordList& store = replay.doc.entries;
    // The kUndoNone tests below keep a cancelled record from being taken for a removal on redo,
    // where both sides of the comparison would be false.
    if (r.kind == kUndoModify)
        store.RestoreReplace(r.number, undo ? r.first : r.second);
    else if (r.kind != kUndoNone && (r.kind == kUndoCreate) == undo)
        store.RestoreDelete(r.number);
    else if (r.kind != kUndoNone)
        store.RestoreInsert(r.number, r.first);
    ++replay.counter;
}

// Special edits.

void SpecialEditUndoRecordList::Append(const SpecialEditUndoRecord& record) {
    // The three kinds that only raise summary flags are kept once per step, as raising a flag
    // twice changes nothing. Other kinds, such as kSpecialEditOptions, have no marker and are
    // appended each time.
    bool* once = record.kind == kSpecialEditPlayback        ? &hasKind3
                 : record.kind == kSpecialEditPlaybackFully ? &hasKind4
                 : record.kind == kSpecialEditSummary       ? &hasKind5
                                                            : nullptr;
    if (once) {
        if (*once)
            return;
        *once = true;
    }
    records.Append(record);
}

void SpecialEditUndoRecordList::MergeList(const SpecialEditUndoRecordList& other) {
    // Going through Append keeps the once-only kinds single in the merged list.
    for (int i = 0; i < other.GetSize(); ++i)
        Append(*other.GetPointer(i));
}

namespace {
void ApplySpecial(UndoReplay& replay, const SpecialEditUndoRecord& r) {
    // An edit is handled the same way in both directions, so the function is not told which one
    // runs.
    switch (r.kind) {
    case kSpecialEditOptions:
        LoadDocumentOptions();
        break;
    case kSpecialEditPlayback:
        UndoChangeSummary::Set(kSummaryPlaybackInvalidated);
        break;
    case kSpecialEditPlaybackFully:
        // Both flags go up, so a reader that asks only for the partial flag sees a full
        // invalidation too.
        UndoChangeSummary::Set(kSummaryPlaybackInvalidated);
        UndoChangeSummary::Set(kSummaryPlaybackInvalidatedFully);
        break;
    case kSpecialEditSummary:
        UndoChangeSummary::Set(kSummarySpecialEdit);
        break;
    default:
        break;
    }
    ++replay.counter;
}
} // namespace

void SpecialEditUndoRecordList::Undo(UndoReplay& replay) const {
    for (int i = GetSize() - 1; i >= 0; --i)
        ApplySpecial(replay, *GetPointer(i));
}

void SpecialEditUndoRecordList::Redo(UndoReplay& replay) const {
    for (int i = 0; i < GetSize(); ++i)
        ApplySpecial(replay, *GetPointer(i));
}

int32_t SpecialEditUndoRecordList::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + GetSize() * static_cast<int32_t>(sizeof(SpecialEditUndoRecord));
}
int32_t SpecialEditUndoRecordList::GetSlackBytes() const {
    return records.CapacityBytes() - GetSize() * static_cast<int32_t>(sizeof(SpecialEditUndoRecord));
}

// One step.

void UndoTransaction::Undo(eDocRec& document) const {
    // Undo reverses the records within each list, but the lists themselves run in the same order
    // in both directions. The special edits come last, so that the document options are loaded
    // after the records have been replayed.
    UndoReplay replay{document, 0};
    others.Undo(replay);
    details.Undo(replay);
    entries.Undo(replay);
    texts.Undo(replay);
    graphics.Undo(replay);
    presets.Undo(replay);
    specials.Undo(replay);
}

void UndoTransaction::Redo(eDocRec& document) const {
    UndoReplay replay{document, 0};
    others.Redo(replay);
    details.Redo(replay);
    entries.Redo(replay);
    texts.Redo(replay);
    graphics.Redo(replay);
    presets.Redo(replay);
    specials.Redo(replay);
}

void UndoTransaction::Compact() {
    // This has to happen before a replay: it drops cancelled records and brings the replay-sorted
    // lists into replay order. Special edits are neither cancelled nor sorted.
    others.Compact();
    details.Compact();
    entries.Compact();
    texts.Compact();
    graphics.Compact();
    presets.Compact();
}

void UndoTransaction::MergeFrom(const UndoTransaction& other) {
    // The other step must be the later one, because each of its records moves the record of the
    // same key on. A text changed from A to B here and from B to C there ends as A to C, or as a
    // cancelled record if C equals A.
    others.MergeList(other.others);
    details.MergeList(other.details);
    entries.MergeList(other.entries);
    texts.MergeList(other.texts);
    graphics.MergeList(other.graphics);
    presets.MergeList(other.presets);
    specials.MergeList(other.specials);
}

int32_t UndoTransaction::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + others.GetBytesInUse() + details.GetBytesInUse() +
           entries.GetBytesInUse() + texts.GetBytesInUse() + graphics.GetBytesInUse() + presets.GetBytesInUse() +
           specials.GetBytesInUse();
}
// A graphic or preset record counts as one object more: it holds two file contexts.
int32_t UndoTransaction::GetObjectCount() const {
    return 1 + others.GetObjectCount() + details.GetObjectCount() + entries.GetObjectCount() + texts.GetObjectCount() +
           graphics.GetObjectCount() + graphics.GetSize() + presets.GetObjectCount() + presets.GetSize() +
           specials.GetObjectCount();
}
int32_t UndoTransaction::GetRecordCount() const {
    // Special edits are left out, so a step that holds nothing else counts as empty for End and
    // MergeSteps.
    return others.GetRecordCount() + details.GetRecordCount() + entries.GetRecordCount() + texts.GetRecordCount() +
           graphics.GetRecordCount() + presets.GetRecordCount();
}
int32_t UndoTransaction::GetSlackBytes() const {
    return others.GetSlackBytes() + details.GetSlackBytes() + entries.GetSlackBytes() + texts.GetSlackBytes() +
           graphics.GetSlackBytes() + presets.GetSlackBytes() + specials.GetSlackBytes();
}

// The list of steps.

UndoTransaction* UndoStepList::Append(const UndoTransaction* copyOf) {
    // Take raises bytes to the size of its class, and Give needs that raised size back.
    size_t bytes = sizeof(UndoTransaction);
    void* block = UndoBlockPool::Take(bytes);
    if (!block)
        return nullptr;
    UndoTransaction* step = copyOf ? new (block) UndoTransaction(*copyOf) : new (block) UndoTransaction();
    // Without room for its pointer the step would have no owner, so it is destroyed and its block
    // given back.
    if (!steps.Append(step)) {
        step->~UndoTransaction();
        UndoBlockPool::Give(block, bytes);
        return nullptr;
    }
    return step;
}

void UndoStepList::RemoveRange(int i, int n) {
    n = std::min(n, GetSize() - i);
    if (i < 0 || n <= 0)
        return;
    for (int k = i; k < i + n; ++k) {
        UndoTransaction* step = GetPointer(k);
        step->~UndoTransaction();
        // The class size is worked out again here because the size that Take stored is not kept
        // with the step.
        UndoBlockPool::Give(step, UndoBlockPool::ClassBytes(sizeof(UndoTransaction)));
    }
    steps.RemoveRange(i, n);
}

void UndoStepList::CopyFrom(const UndoStepList& other) {
    // Copying stops at the first step that finds no memory, so the copy holds the oldest steps
    // without a gap between them.
    for (int i = 0; i < other.GetSize(); ++i)
        if (!AppendCopy(*other.GetPointer(i)))
            return;
}

UndoTransactionList::UndoTransactionList(const UndoTransactionList& other)
    : eDatabaseObject(), current(other.current), previous(other.previous), steps(other.steps) {}

UndoTransactionList& UndoTransactionList::operator=(const UndoTransactionList& other) {
    if (this != &other) {
        // The document number is left as it is: the history is copied, not the link to the
        // document it belongs to.
        steps = other.steps;
        current = other.current;
        previous = other.previous;
    }
    return *this;
}

void UndoTransactionList::Clear() {
    // An open step of this list must be forgotten before the steps go, or the next change would
    // look for it in an empty list. A step of another document stays open.
    if (openNumber != 0 && openDocument == document) {
        openNumber = 0;
        openDocument = 0;
    }
    steps.Clear();
    current = previous = 0;
}

UndoTransaction* UndoTransactionList::OpenStep() {
    return openNumber != 0 && openDocument == document ? GetPointer(current) : nullptr;
}

uint32_t UndoTransactionList::NextNumber() {
    // Undone steps still in the list count as well, so the new number lies above theirs: after a
    // last step 7 comes 8. At 0xFFFFFFFF the sum wraps to 0, which means no step; the history is
    // then cleared and numbering starts again at 1.
    uint32_t last = GetSize() > 0 ? GetPointer(GetSize() - 1)->header.number : 0;
    uint32_t number = last + 1;
    if (number == 0) {
        ReportMensorError(MensorError::UndoNumbersExhausted, static_cast<const MENSORFILE*>(nullptr));
        bool wasOpen = openNumber != 0 && openDocument == document;
        Clear();
        (void)wasOpen;
        number = 1;
    }
    return number;
}

uint32_t UndoTransactionList::Begin(int32_t type, int32_t userValue, const UndoContextObject* context,
                                    const WCHAR* caption) {
    if (UndoRecordingState != kUndoRecordingOn)
        return 0;
    // Steps do not nest: beginning one ends whichever is open, in this document or another.
    if (openNumber != 0) {
        if (openDocument == document)
            End(false, true);
        else
            CloseOpenUndoTransactionAnywhere();
    }
    // An automatic step that was still open has been ended above; forgetting its number keeps
    // EndPendingStep from closing the new step in its place.
    UndoOpenState::automaticNumber = 0;
    // NextNumber reads the last step and may clear the list, so it has to run before the append
    // and before current is saved.
    uint32_t number = NextNumber();
    if (!steps.AppendNew())
        return 0;
    // Undone steps are not removed yet. With five steps of which two are undone, current goes from
    // 3 to 5 and previous keeps 3.
    previous = current;
    current = GetSize() - 1;
    openNumber = number;
    openDocument = document;
    UndoHeader& h = GetPointer(current)->header;
    h.number = number;
    h.type = type;
    h.userValue = userValue;
    if (caption)
        h.name = ScvUString(caption);
    if (context)
        h.SetContext(context);
    return number;
}

bool UndoTransactionList::End(bool keepEvenIfEmpty, bool) {
    if (openNumber == 0 || openDocument != document)
        return false;
    openNumber = 0;
    openDocument = 0;
    UndoTransaction& step = *GetPointer(current);
    // Compacting comes before the count, so that a step whose changes cancelled out is found
    // empty.
    step.Compact();
    // An empty step leaves no trace: the old position returns and the undone steps can still be
    // redone.
    if (!keepEvenIfEmpty && step.GetRecordCount() == 0) {
        steps.RemoveAt(current);
        current = previous;
        return false;
    }
    uint32_t number = step.header.number;
    // Only now are the undone steps lost. With previous 3 and current 5, indexes 3 and 4 go, the
    // new step moves down to 3 and current becomes 4.
    if (current > previous)
        steps.RemoveRange(previous, current - previous);
    current = previous + 1;
    // The oldest steps go first and current moves down with them: with a limit of 3 and four
    // steps, one goes and current falls from 4 to 3.
    if (int levels = GetMaxUndoLevels(); levels > 0 && GetSize() > levels) {
        int oldest = GetSize() - levels;
        steps.RemoveRange(0, oldest);
        current = std::max(current - oldest, 0);
    }
    SetUndoPositionOf(document, static_cast<int32_t>(number));
    return true;
}

void UndoTransactionList::RollBack(eDocRec& doc) {
    if (openNumber == 0 || openDocument != document)
        return;
    // UndoStep refuses to run while a step is open, so the step is closed here first.
    openNumber = 0;
    openDocument = 0;
    UndoTransaction& step = *GetPointer(current);
    step.Compact();
    int32_t savedPosition = GetUndoPositionOf(document);
    // The position names this step for the length of the replay; the saved one returns at the end.
    SetUndoPositionOf(document, static_cast<int32_t>(step.header.number));
    int32_t index = current;
    // UndoStep replays the step just below current, so current is set one above the step to roll
    // back.
    current = index + 1;
    UndoStep(doc);
    steps.RemoveAt(index);
    // The old position returns without passing through End, so the steps undone earlier stay
    // available for redo.
    current = previous;
    SetUndoPositionOf(document, savedPosition);
}

uint32_t UndoTransactionList::UndoStep(eDocRec& doc) {
    // The answer 0 means that nothing was replayed, because a step is open or none is left to
    // undo. Otherwise it is the step's number; the document's undo position is not written here,
    // so that is left to the caller.
    if (openNumber != 0 || current <= 0)
        return 0;
    --current;
    const UndoTransaction& step = *GetPointer(current);
    step.Undo(doc);
    return step.header.number;
}

uint32_t UndoTransactionList::RedoStep(eDocRec& doc) {
    if (openNumber != 0 || current >= GetSize())
        return 0;
    // With current at 3, redo replays index 3 and leaves 4, so that UndoStep finds the same step
    // again.
    const UndoTransaction& step = *GetPointer(current);
    step.Redo(doc);
    ++current;
    return step.header.number;
}

void UndoTransactionList::MergeSteps(uint32_t first, uint32_t last, int32_t type) {
    if (first == last || NextStepNumber(first, true) == 0)
        return;
    int32_t f = FindStep(first);
    if (f < 0)
        return;
    int merged = 0;
    // The steps are merged oldest first, because each merge builds on the states that the one
    // before it left. They are removed together after the loop, so the indexes hold while it runs.
    for (int i = f + 1; i < GetSize() && GetPointer(i)->header.number <= last; ++i, ++merged)
        GetPointer(f)->MergeFrom(*GetPointer(i));
    if (merged > 0)
        steps.RemoveRange(f + 1, merged);
    uint32_t position = static_cast<uint32_t>(GetUndoPositionOf(document));
    // When the merged step holds no records it goes as well. A position inside the range falls
    // back to the step before it, or to 0 when there is none.
    if (IsStepEmpty(first)) {
        if (position >= first && position <= last) {
            uint32_t p = PreviousStepNumber(first, true);
            current = p ? FindStep(p) + 1 : 0;
            SetUndoPositionOf(document, static_cast<int32_t>(p));
        }
        DeleteStep(first);
    } else {
        if (type != 0)
            GetPointer(f)->header.type = type;
        // A position on a merged step would name a step that is gone, so it moves to the first
        // one: with steps 4 to 6 merged, position 5 becomes 4.
        if (position > first && position <= last) {
            current = f + 1;
            SetUndoPositionOf(document, static_cast<int32_t>(first));
        }
    }
    if (openNumber != 0) {
        openNumber = first;
        current = GetSize() - 1;
        // previous may not pass current, as End takes the steps between the two for the undone
        // ones.
        previous = std::min(previous, GetSize() - 1);
    }
}

bool UndoTransactionList::DeleteStep(uint32_t number) {
    int32_t i = FindStep(number);
    if (i < 0)
        return false;
    steps.RemoveAt(i);
    // The done steps lie below current, so removing index 1 with current 3 leaves two of them.
    // Removing an undone step does not move current.
    if (i < current)
        --current;
    if (current > GetSize())
        current = GetSize();
    return true;
}

bool UndoTransactionList::DeleteSteps(uint32_t first, uint32_t last) {
    // Numbers rise along the list, so the matching steps form one block from d to h.
    int d = -1, h = -1;
    for (int i = 0; i < GetSize(); ++i) {
        uint32_t n = GetPointer(i)->header.number;
        if (n >= first && n <= last) {
            if (d < 0)
                d = i;
            h = i;
        }
    }
    if (d < 0)
        return false;
    int n = h - d + 1;
    steps.RemoveRange(d, n);
    // With indexes 1 to 3 removed, current 5 becomes 2, current 2 becomes 1, and current 1 stays.
    if (h < current)
        current -= n;
    else if (d < current)
        current = d;
    if (current > GetSize())
        current = GetSize();
    return true;
}

// Step numbers strictly increase along the list, so the searches by number are binary.
int32_t UndoTransactionList::LowerIndex(uint32_t number) const {
    // Undo and redo ask about the steps around the current position: those are looked at first.
    for (int i : {current, current - 1})
        if (i >= 0 && i < GetSize() && GetPointer(i)->header.number == number)
            return i;
    // The result is the first index whose number is not below the one asked for, or GetSize() when
    // there is none: among the numbers 2, 5 and 9, asking for 6 gives index 2 and asking for 10
    // gives 3.
    int lo = 0, hi = GetSize();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (GetPointer(mid)->header.number < number)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

uint32_t UndoTransactionList::NextStepNumber(uint32_t after, bool includeHidden) const {
    // Here after + 1 would wrap to 0 and the search would start again at the first step.
    if (after == 0xFFFFFFFFu)
        return 0;
    for (int i = LowerIndex(after + 1); i < GetSize(); ++i) {
        const UndoHeader& h = GetPointer(i)->header;
        if (includeHidden || !IsHiddenUndoCaption(h.type))
            return h.number;
    }
    return 0;
}

uint32_t UndoTransactionList::PreviousStepNumber(uint32_t before, bool includeHidden) const {
    // The step numbered before is itself left out; when there is no such step, the search starts
    // below the place where it would stand.
    for (int i = LowerIndex(before) - 1; i >= 0; --i) {
        const UndoHeader& h = GetPointer(i)->header;
        if (includeHidden || !IsHiddenUndoCaption(h.type))
            return h.number;
    }
    return 0;
}

int32_t UndoTransactionList::FindStep(uint32_t number) const {
    int last = GetSize() - 1;
    if (last >= 0 && GetPointer(last)->header.number == number)
        return last;
    // LowerIndex answers the next higher step when the number is absent, so the number is compared
    // once more.
    int i = LowerIndex(number);
    return i < GetSize() && GetPointer(i)->header.number == number ? i : -1;
}

bool UndoTransactionList::IsStepEmpty(uint32_t number) const {
    int32_t i = FindStep(number);
    // A number that is not in the list counts as empty.
    return i < 0 || GetPointer(i)->GetRecordCount() == 0;
}

// Opens an automatic step for a change made while none is open. False when a step of another document is
// open: the change is refused.
bool UndoTransactionList::OpenAutomaticStep(bool& opened) {
    opened = false;
    if (openNumber != 0 && openDocument == document)
        return true;
    if (openNumber != 0)
        return false;
    Begin(LibraryString::ChangeCaption, 0, nullptr, nullptr);
    // Begin opens nothing when recording is off or memory runs out. The change is not refused
    // then; opened just stays false.
    opened = openNumber != 0 && openDocument == document;
    return true;
}

// Ends the automatic step that a change just opened, unless a change call is running: the step then takes the
// rest of the call's changes, and the call ends it.
void UndoTransactionList::EndAutomaticStep() {
    if (UndoOpenState::changeCalls == 0) {
        End(false, true);
        return;
    }
    // Number and document are noted together so that EndPendingStep can tell this step from one
    // begun later.
    UndoOpenState::automaticNumber = openNumber;
    UndoOpenState::automaticDocument = openDocument;
}

void AutomaticUndoStep::EndPendingStep() {
    // A step begun within the call has ended the automatic step already.
    if (openNumber == UndoOpenState::automaticNumber && openDocument == UndoOpenState::automaticDocument)
        CloseOpenUndoTransactionAnywhere();
    UndoOpenState::automaticNumber = 0;
    UndoOpenState::automaticDocument = 0;
}

bool UndoTransactionList::RecordOtherChange(int kind, const eOtherKey& key, uint8_t layer, int32_t length,
                                            const void* first, const void* second) {
    // A change that is not to be recorded answers true and a modification with equal states
    // answers false, so the caller can tell the two apart.
    if (UndoRecordingState != kUndoRecordingOn || IsUnrecordedOtherTag(key.tag))
        return true;
    if (kind == kUndoModify && first && second && SameBytes(first, second, length))
        return false;
    return AddToStep([&](UndoTransaction& step) {
        step.others.AddChange(kind, OtherUndoTraits::ProbeFor(key, layer, length), first, second);
    });
}

// The incident lists' record call, made while recording is on. Within an edit the step is open and the change
// goes straight to it.
bool OtherInciTraits::RecordChange(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector,
                                   const void* first, const void* second) {
    if (IsUnrecorded(key.tag))
        return true;
    if (kind == kUndoModify && first && second && SameBytes(first, second, kSize))
        return false;
    // Without an open step of this document the change takes the general path, where AddToStep
    // finds the step for it.
    if (openNumber == 0 || openDocument != undo->GetDocument())
        return undo->RecordOtherChange(kind, key, selector, kSize, first, second);
    if (UndoTransaction* step = undo->GetPointer(undo->current))
        step->others.AddChange(kind, OtherUndoTraits::ProbeFor(key, selector, kSize), first, second);
    return true;
}

bool UndoTransactionList::RecordOtherChange(int kind, int16_t tag, uint16_t cmper, int16_t inci, int16_t part,
                                            uint8_t layer, int32_t length, const void* first, const void* second) {
    return RecordOtherChange(kind, eOtherKey(tag, cmper, part, inci), layer, length, first, second);
}

bool UndoTransactionList::RecordDetailChange(int kind, const eDetailKey& key, uint8_t layer, const void* first,
                                             const void* second) {
    if (UndoRecordingState != kUndoRecordingOn || IsUnrecordedDetailTag(key.tag))
        return true;
    // Detail incidents have one fixed size, so unlike the others no length is passed along.
    if (kind == kUndoModify && first && second && std::memcmp(first, second, kDetailInciSize) == 0)
        return false;
    return AddToStep([&](UndoTransaction& step) { step.details.AddChange(kind, {key, layer}, first, second); });
}

bool UndoTransactionList::RecordDetailChange(int kind, int16_t tag, uint16_t cmper1, uint16_t cmper2, int16_t inci,
                                             int16_t part, uint8_t layer, const void* first, const void* second) {
    return RecordDetailChange(kind, eDetailKey(tag, cmper1, cmper2, part, inci), layer, first, second);
}

bool UndoTransactionList::RecordEntryChange(int kind, int32_t number, const ScvEntry* first, const ScvEntry* second) {
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (kind == kUndoModify && first && second && *first == *second)
        return false;
    return AddToStep([&](UndoTransaction& step) { step.entries.AddChange(kind, number, first, second); });
}

void UndoTransactionList::RecordSpecialEdit(const SpecialEditUndoRecord& record) {
    // There are no two states to compare here, so an edit is handed on whenever recording is on.
    if (UndoRecordingState == kUndoRecordingOn)
        AddToStep([&](UndoTransaction& step) { step.specials.Append(record); });
}

int32_t UndoTransactionList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetBytesInUse();
    return sum;
}

int32_t UndoTransactionList::GetObjectCount() const {
    int32_t sum = 1;
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetObjectCount();
    return sum;
}

int32_t UndoTransactionList::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetRecordCount();
    return sum;
}

int32_t UndoTransactionList::GetSlackBytes() const {
    // This starts with the unused room of the block of step pointers; the loop adds what the
    // record lists of the steps hold in reserve.
    int32_t sum = steps.CapacityBytes() - GetSize() * static_cast<int32_t>(sizeof(UndoTransaction*));
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetSlackBytes();
    return sum;
}

void CloseOpenUndoTransactionAnywhere() {
    if (openNumber == 0)
        return;
    eDocRec* doc = eDocList::GetDocRec(openDocument);
    // The list must still answer for the open document number, or End would return without closing
    // anything.
    if (doc && doc->undoList.GetDocument() == openDocument) {
        doc->undoList.End(false, true);
        return;
    }
    // With no list to end the step, only the open state is reset, so that a new step can begin.
    openNumber = 0;
    openDocument = 0;
}

namespace UndoChangeSummary {

void Clear() {
    std::memset(changeSummary, 0, sizeof changeSummary);
}
void Set(int index) {
    // An index out of range is ignored, kSummaryNone (-1) among them.
    if (index >= 0 && index < kSummaryFlagCount)
        changeSummary[index] = 1;
}
bool Get(int index) {
    return index >= 0 && index < kSummaryFlagCount && changeSummary[index] != 0;
}

namespace {
// The flag that replaying a record of this tag, kind and cmper sets, as the tag's line of the table says.
template <typename Row> void SetFor(const Row* row, uint16_t cmper, int kind) {
    if (!row)
        return;
    switch (row->summary) {
    case TagSummary::ByKind:
        // The three flags of a tag lie in a row: kSummaryPlaySpecCreated (3) with kUndoModify (3)
        // gives 3 + 3 - 1 = 5, kSummaryPlaySpecChanged. The kind is the record's, so undoing a
        // creation sets the created flag too.
        if (kind >= kUndoCreate && kind <= kUndoModify)
            Set(row->flag + kind - kUndoCreate);
        break;
    case TagSummary::Always:
        Set(row->flag);
        break;
    case TagSummary::AtOptionCmper:
        if (cmper == kOptionBlockCmper)
            Set(row->flag);
        break;
    case TagSummary::None:
        break;
    }
}

bool Any(std::initializer_list<UndoSummaryFlag> flags) {
    // The flags index the array unchecked, so kSummaryNone and kSummaryFlagCount must not be
    // passed.
    for (UndoSummaryFlag f : flags)
        if (changeSummary[f])
            return true;
    return false;
}
} // namespace

void SetForOther(int tag, uint16_t cmper, int kind) {
    SetFor(FindOtherTagRow(tag), cmper, kind);
}
void SetForDetail(int tag, int kind) {
    SetFor(FindDetailTagRow(tag), 0, kind);
}
void SetForText(int tag, int kind) {
    SetFor(FindTextTagRow(tag), 0, kind);
}

bool AffectsInstrumentSetup() {
    // The loop relies on the enum order: flags 0 to 17, from the staff specs to virtual instrument
    // playback, lie side by side, and a flag put between them would count as well.
    for (int i = kSummaryStaffSpecCreated; i <= kSummaryVirtualInstrumentPlayback; ++i)
        if (changeSummary[i])
            return true;
    return Any({kSummaryTextBlocks, kSummaryStaffStyleAssign});
}

bool AffectsPlayback(bool& full) {
    // The full flag is asked first because a full invalidation sets the partial one as well.
    if (changeSummary[kSummaryPlaybackInvalidatedFully]) {
        full = true;
        return true;
    }
    if (changeSummary[kSummaryPlaybackInvalidated]) {
        full = false;
        return true;
    }
    // Without an explicit invalidation the record flags decide: this group calls for a full one,
    // the group below for a partial one.
    if (Any({kSummaryRepeatBack, kSummaryRepeatEndingStart, kSummaryTextRepeatAssign, kSummaryTextRepeatDef,
             kSummaryMeasureSpec, kSummaryOptionBlock20})) {
        full = true;
        return true;
    }
    full = false;
    return Any({kSummaryTextExprDef, kSummaryShapeExprDef, kSummaryMeasureExpression, kSummaryTempoChange,
                kSummaryOptionBlock13, kSummaryOptionBlock39});
}

bool AffectsStaffsOrDetails() {
    // A staff spec that was merely changed does not count, only a created or deleted one.
    return Any({kSummarySpecialEdit, kSummaryTranscriptionEntry, kSummaryTranscription, kSummaryStaffSpecCreated,
                kSummaryStaffSpecDeleted});
}

} // namespace UndoChangeSummary

bool GetUndoPastSave() {
    return undoPastSave;
}

bool SetUndoPastSave(bool allow) {
    return std::exchange(undoPastSave, allow);
}

int GetMaxUndoLevels() {
    return maxUndoLevels;
}

int SetMaxUndoLevels(int levels) {
    // The previous value goes back to the caller, who can restore it later. Steps above a lower
    // limit are dropped when the next step ends, not here.
    return std::exchange(maxUndoLevels, levels);
}

void ResetUndoGlobals() {
    undoPastSave = kDefaultUndoPastSave;
    maxUndoLevels = kDefaultMaxUndoLevels;
    UndoRecordingState = kUndoRecordingOn;
    // An open step is forgotten here, not ended: its list is neither compacted nor shortened.
    openNumber = 0;
    openDocument = 0;
    UndoOpenState::changeCalls = 0;
    UndoOpenState::automaticNumber = 0;
    UndoOpenState::automaticDocument = 0;
    UndoChangeSummary::Clear();
}
