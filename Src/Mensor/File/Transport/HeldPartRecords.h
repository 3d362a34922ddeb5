#pragma once
// The whole records of linked parts in a stream of records read from a file. A file lists its records by tag,
// so the records of a part come before the part's definition (OtherTag::PartDefinition) whenever their tag is
// the lower one: a record of a part that the current document does not define yet is held, at the cost of its
// own bytes, until the stream ends. Only then is a part that no definition named refused, so that a few bytes
// naming a high part id never grow the dense per-part lists.

#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/OtherBlocks.h"

#include <vector>

class HeldPartRecords {
public:
    // The answer of Store for a held record: accepted, as a stored record is.
    static constexpr int kHeld = 1;
    // Stores the record into the current document as read from a file of data version `version`, or holds it;
    // the store's answer, kHeld when held (RecordRefused when memory for the held copy runs out).
    int Store(const OtherRec& block, int32_t version);
    int Store(const DetailRec& record, int32_t version);
    // Stores the held records, Others first, each family in the order read; MensorError::RecordRefused when a
    // record names a part that the document still does not define (it is dropped, the others are stored), else
    // 0. Nothing is held afterwards.
    int Finish();
    bool Empty() const { return others.empty() && details.empty(); }

private:
    template <typename Record> struct Held {
        Record record;
        int32_t version = 0;
    };
    std::vector<Held<OtherRec>> others;
    std::vector<Held<DetailRec>> details;
};
