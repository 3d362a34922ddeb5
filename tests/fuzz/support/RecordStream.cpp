/*
 * Reads fuzz input into the records of the Others and Details stores and hashes what the current
 * document holds. The two whole-record readers take the key words first and share ReadBytes for
 * the incidents and masks, while the two readers of file records share ReadFileRecords. Each
 * reader takes its bytes from the same InputBytes, so the order of calls is the order of the
 * input. A false result can come part way through a record, with its key already set.
 */
#include "RecordStream.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/OtherRecMgr.h"

#include <iterator>

namespace {

// The lengths and the bytes of a record: the buffer takes at most its maximum, so a longer record ends the
// section as a reader that checks the length against its buffer does.
bool ReadBytes(InputBytes& in, bool swapped, int32_t incidentSize, IncidentBuffer& buffer) {
    int32_t n = 0, m = 0;
    if (!in.Take(n))
        return false;
    n = swapped ? Reversed(n) : n;
    // For an incidentSize of 6, a length of 12 is two incidents and 0 an empty record, while 13 or
    // -6 ends the section.
    if (n < 0 || n % incidentSize != 0)
        return false;
    const uint8_t* values = in.TakeBytes(static_cast<size_t>(n));
    if (!values || !in.Take(m))
        return false;
    m = swapped ? Reversed(m) : m;
    if (m != 0 && m != n)
        return false;
    const uint8_t* masks = m ? in.TakeBytes(static_cast<size_t>(m)) : nullptr;
    if (m && !masks)
        return false;
    return buffer.SetData(values, masks, n) && buffer.Length() == n;
}

template <typename Record> int ReadFileRecords(InputBytes& in, Record* out, int max) {
    uint8_t count = 0;
    if (!in.Take(count))
        return 0;
    int n = 0;
    // The bound is tested before out[n] is touched. A count of 5 with a max of 3 reads three
    // records and leaves the other two in the input.
    while (n < count && n < max && in.Take(out[n]))
        ++n;
    return n;
}

uint64_t Mix(uint64_t hash, const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The xor comes before the multiplication, so the order of the bytes counts, and handing the
    // result to the next call chains several runs into one hash.
    for (size_t i = 0; i < n; ++i)
        hash = (hash ^ p[i]) * 0x100000001B3ull;
    return hash;
}

} // namespace

bool ReadOtherRecord(InputBytes& in, bool swapped, OtherRec& block) {
    int16_t words[3];
    if (!in.Take(words))
        return false;
    block.key = eOtherKey(words[0], static_cast<uint16_t>(words[1]), words[2], 0);
    return ReadBytes(in, swapped, kOtherInciSize, block);
}

bool ReadDetailRecord(InputBytes& in, bool swapped, DetailRec& record) {
    int16_t words[4];
    if (!in.Take(words))
        return false;
    record.key = eDetailKey(words[0], static_cast<uint16_t>(words[1]), static_cast<uint16_t>(words[2]), words[3], 0);
    return ReadBytes(in, swapped, kDetailInciSize, record);
}

int ReadOtherFileRecords(InputBytes& in, OtherRecPre2007* out, int max) {
    return ReadFileRecords(in, out, max);
}

int ReadDetailFileRecords(InputBytes& in, DetailRecPre2007* out, int max) {
    return ReadFileRecords(in, out, max);
}

int32_t DataVersionOf(uint8_t v) {
    static constexpr int32_t kVersions[] = {kCurrentDataVersion, 0x11000229, 0x0C000223, 0x05000004};
    // The remainder keeps the index inside the table: 6 % 4 is 2, the third version.
    return kVersions[v % std::size(kVersions)];
}

uint64_t RecordsFingerprint() {
    uint64_t hash = 0xCBF29CE484222325ull;
    OtherRec block;
    // The same block goes into every call of the walk, so its tag is zeroed once before the first
    // call and the loop body only reads it.
    block.key.tag = 0;
    while (NextOtherBlockAllTags(block)) {
        hash = Mix(hash, &block.key, sizeof block.key);
        hash = Mix(hash, block.Values(), static_cast<size_t>(block.Length()));
        if (block.Masks())
            hash = Mix(hash, block.Masks(), static_cast<size_t>(block.Length()));
    }
    DetailRec record;
    record.key.tag = 0;
    while (eDocList::NextDetailRecord(record)) {
        hash = Mix(hash, &record.key, sizeof record.key);
        hash = Mix(hash, record.Values(), static_cast<size_t>(record.Length()));
    }
    return hash;
}
