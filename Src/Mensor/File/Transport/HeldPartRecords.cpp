#include "Mensor/File/Transport/HeldPartRecords.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/MensorErrors.h"

namespace {

// A part id that a later definition can still make valid: a negative one never is.
template <typename Record> bool Waits(const Record& record) {
    return record.key.part > 0 && !IsDefinedPart(record.key.part);
}

// A held copy takes the record's length, not the capacity of the reader's buffer.
template <typename Record, typename List> int StoreOrHold(const Record& record, int32_t version, List& held) {
    if (!Waits(record))
        return record.StoreInDocument(version);
    auto& h = held.emplace_back();
    h.record.key = record.key;
    h.version = version;
    if (!h.record.SetData(record.Values(), record.Masks(), record.Length())) {
        held.pop_back();
        return MensorError::RecordRefused;
    }
    return HeldPartRecords::kHeld;
}

template <typename List> bool StoreHeld(List& held) {
    bool refused = false;
    for (const auto& h : held)
        refused = h.record.StoreInDocument(h.version) == MensorError::RecordRefused || refused;
    held.clear();
    return refused;
}

} // namespace

int HeldPartRecords::Store(const OtherRec& block, int32_t version) {
    return StoreOrHold(block, version, others);
}

int HeldPartRecords::Store(const DetailRec& record, int32_t version) {
    return StoreOrHold(record, version, details);
}

int HeldPartRecords::Finish() {
    bool refused = StoreHeld(others);
    refused = StoreHeld(details) || refused;
    return refused ? MensorError::RecordRefused : 0;
}
