// The copy routines of chord symbols: the chord assignment of a staff measure, the learned chord, and the fretboard,
// whose cells and barres follow its header in numbered continuation records of two pairs each.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>
#include <vector>

namespace xmlbridge {
namespace {

// Moves chord symbols and fretboards between Java detail objects and the host's score records, by
// way of the routines registered at the end for three tags. Both chord tags share one store and
// one load routine, which look up the record's size and Java fields by tag. A fretboard has its
// own routines, because its lists vary in length: the header's two counts decide how many numbered
// records follow and what each one holds. Creating and saving check the Java arrays before the
// first host call, and loading fills the Java arrays after the last record has arrived.
constexpr uint32_t kChordTag = 0x53444368;
constexpr uint32_t kLearnedChordTag = 0x64746843;
constexpr uint32_t kFretboardTag = 0x64746662;
constexpr int kChordWords = 10;
// The assignment's int32 horizontal position, then its two percentages and a reserved word.
constexpr int kHorzMdurOffset = 20;
// Follows the int32 at 20, which takes bytes 20 to 23.
constexpr int kChordPercentOffset = 24;
constexpr int kFretboardPercentOffset = 26;
// Ten words (20 bytes), the int32 position (4), two percentages (4) and the reserved word (2) make
// 30. The reserved word is sent as 0.
constexpr int32_t kChordSize = 30;
// The ten words alone, 10 * 2 bytes.
constexpr int32_t kLearnedChordSize = 20;
// One size serves both record forms: five header words, or two pairs and a spare word.
constexpr int32_t kFretboardRecordSize = 10;
constexpr int kPairsPerRecord = 2;

// What differs between the two chord tags, so that one store and one load routine can serve both.
struct ChordKind {
    // A pointer to member, resolved against Java() at the time of use rather than when the kind is
    // made.
    ChordMembers JavaCaches::*members;
    int32_t size;
    bool assignment; // the percentages and the horizontal position follow the ten words
};

// Any tag other than kChordTag counts as the learned chord, so a further chord tag needs its own
// case here.
ChordKind ChordKindOf(uint32_t tag) {
    return tag == kChordTag ? ChordKind{&JavaCaches::chord2010, kChordSize, true}
                            : ChordKind{&JavaCaches::learnedChord, kLearnedChordSize, false};
}

// Sized for the larger kind; a learned chord uses the first 20 bytes. It starts as zeros, so bytes
// that no field fills go out as 0.
struct ChordRecord {
    unsigned char bytes[kChordSize] = {};
};

// Builds the record from the Java fields. The words sit back to back in the order of m.fields, so
// word 3 is at byte 6; an assignment's three further values have their ids at indices 10, 11 and
// 12 of the same array.
ChordRecord ChordOf(JNIEnv* env, jobject detail, const ChordKind& kind) {
    const ChordMembers& m = Java().*kind.members;
    ChordRecord record;
    for (int i = 0; i < kChordWords; ++i) {
        const int16_t word = env->GetShortField(detail, m.fields[i]);
        // Copied bytewise because the record is a plain byte array, not an object of the value's
        // type.
        std::memcpy(record.bytes + i * sizeof word, &word, sizeof word);
    }
    if (kind.assignment) {
        const int32_t horzMdur = env->GetIntField(detail, m.fields[kChordWords]);
        const int16_t chordPercent = env->GetShortField(detail, m.fields[kChordWords + 1]);
        const int16_t fretboardPercent = env->GetShortField(detail, m.fields[kChordWords + 2]);
        std::memcpy(record.bytes + kHorzMdurOffset, &horzMdur, sizeof horzMdur);
        std::memcpy(record.bytes + kChordPercentOffset, &chordPercent, sizeof chordPercent);
        std::memcpy(record.bytes + kFretboardPercentOffset, &fretboardPercent, sizeof fretboardPercent);
    }
    return record;
}

// The one step that creating and saving share: the sink carries the tag and does the host call,
// and StoredDetailRoutines makes both routines from it.
bool StoreChord(JNIEnv* env, jobject detail, DetailSink&& sink) {
    const ChordKind kind = ChordKindOf(sink.tag);
    const ChordRecord record = ChordOf(env, detail, kind);
    return sink(record.bytes, kind.size, kBridgeVersion);
}

using ChordRoutines = StoredDetailRoutines<StoreChord>;

// The reverse of ChordOf, with the same offsets and field order; a change to one must be made in
// the other. When the load fails, no field of the Java object has been touched.
bool LoadChord(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const ChordKind kind = ChordKindOf(tag);
    // Passed to the load by address and handed to KeepDetailKey below, so the object gets the key
    // as the load left it.
    DetailKey block = DetailKeyFrom(key);
    ChordRecord record;
    if (!LoadRecordInDirection(tag, &block, direction, record.bytes, kind.size, kBridgeVersion))
        return false;
    const ChordMembers& m = Java().*kind.members;
    for (int i = 0; i < kChordWords; ++i) {
        int16_t word = 0;
        std::memcpy(&word, record.bytes + i * sizeof word, sizeof word);
        env->SetShortField(detail, m.fields[i], word);
    }
    if (kind.assignment) {
        int32_t horzMdur = 0;
        int16_t chordPercent = 0, fretboardPercent = 0;
        std::memcpy(&horzMdur, record.bytes + kHorzMdurOffset, sizeof horzMdur);
        std::memcpy(&chordPercent, record.bytes + kChordPercentOffset, sizeof chordPercent);
        std::memcpy(&fretboardPercent, record.bytes + kFretboardPercentOffset, sizeof fretboardPercent);
        env->SetIntField(detail, m.fields[kChordWords], horzMdur);
        env->SetShortField(detail, m.fields[kChordWords + 1], chordPercent);
        env->SetShortField(detail, m.fields[kChordWords + 2], fretboardPercent);
    }
    KeepDetailKey(env, detail, block);
    return true;
}

// The fretboard: its header words, and the cells' and barres' pairs as the continuation records hold them.
#pragma pack(push, 1)
struct FretboardHeader {
    // The order of the members is the order of the words in the record, and HeaderOf fills them by
    // position.
    int16_t numFrets, fretNum, fretFlags, numFretCells, numFretBarres;
};
// Each pair takes two neighbouring words: location and fingering for a cell, fret and strings for
// a barre.
struct FretboardPairs {
    int16_t words[2 * kPairsPerRecord];
    int16_t unused = 0;
};
#pragma pack(pop)
// Both structs go to the host as raw bytes with their sizeof, so a member added or widened must
// stop the build.
static_assert(sizeof(FretboardHeader) == kFretboardRecordSize && sizeof(FretboardPairs) == kFretboardRecordSize);

// Parallel lists: element i of the first two describes cell i, element i of the last two barre i.
struct FretboardLists {
    std::vector<int16_t> cellLocation, cellFingItems, barreFret, barreStrings;
};

// The count is taken as unsigned, so a stored -1 means 65535 and does not turn into a huge size_t.
size_t Cells(const FretboardHeader& header) {
    return static_cast<uint16_t>(header.numFretCells);
}
size_t Barres(const FretboardHeader& header) {
    return static_cast<uint16_t>(header.numFretBarres);
}
// Rounds up: 0 pairs need 0 records, 1 or 2 need 1, and 3 need 2. Adding 1 rounds correctly just
// for two pairs per record.
size_t RecordsFor(size_t pairs) {
    return (pairs + 1) / kPairsPerRecord;
}

FretboardHeader HeaderOf(JNIEnv* env, jobject detail) {
    const FretboardMembers& f = Java().fretboard;
    return {env->GetShortField(detail, f.numFrets), env->GetShortField(detail, f.fretNum),
            env->GetShortField(detail, f.fretFlags), env->GetShortField(detail, f.numFretCells),
            env->GetShortField(detail, f.numFretBarres)};
}

// The first n elements of an array field; false when the array is missing or shorter.
bool ElementsOf(JNIEnv* env, jobject detail, jfieldID field, size_t n, std::vector<int16_t>& out) {
    auto array = static_cast<jshortArray>(env->GetObjectField(detail, field));
    // A missing array is fine for a count of 0, and out then stays empty.
    if (!array)
        return n == 0;
    const bool enough = static_cast<size_t>(env->GetArrayLength(array)) >= n;
    if (enough) {
        // Elements past n are ignored: the header's count decides, not the length of the array.
        out.resize(n);
        env->GetShortArrayRegion(array, 0, static_cast<jsize>(n), out.data());
    }
    env->DeleteLocalRef(array);
    return enough;
}

// On success both lists of a pair have the same length, which PairsOf relies on when it checks the
// first list's size alone.
bool ListsOf(JNIEnv* env, jobject detail, const FretboardHeader& header, FretboardLists& lists) {
    const FretboardMembers& f = Java().fretboard;
    return ElementsOf(env, detail, f.cellLocation, Cells(header), lists.cellLocation) &&
           ElementsOf(env, detail, f.cellFingItems, Cells(header), lists.cellFingItems) &&
           ElementsOf(env, detail, f.barreFret, Barres(header), lists.barreFret) &&
           ElementsOf(env, detail, f.barreStrings, Barres(header), lists.barreStrings);
}

// Continuation record k (from 1): cells first, then barres, two pairs each.
FretboardPairs PairsOf(const FretboardHeader& header, const FretboardLists& lists, size_t k) {
    // Zeroed first, so an odd count leaves the second pair of its last record as 0.
    FretboardPairs record{};
    const size_t cellRecords = RecordsFor(Cells(header));
    const bool cells = k <= cellRecords;
    // With 3 cells and 1 barre there are 2 cell records: k = 1 starts at cell 0, k = 2 at cell 2,
    // and k = 3 gives (3 - 1 - 2) * 2 = barre 0.
    const size_t first = (cells ? k - 1 : k - 1 - cellRecords) * kPairsPerRecord;
    const std::vector<int16_t>& a = cells ? lists.cellLocation : lists.barreFret;
    const std::vector<int16_t>& b = cells ? lists.cellFingItems : lists.barreStrings;
    for (size_t p = 0; p < kPairsPerRecord && first + p < a.size(); ++p) {
        record.words[2 * p] = a[first + p];
        record.words[2 * p + 1] = b[first + p];
    }
    return record;
}

// The inverse of PairsOf with the same numbering. The lists must already have their full lengths,
// since their size is what keeps the padding pair of an odd count out.
void TakePairs(const FretboardHeader& header, const FretboardPairs& record, size_t k, FretboardLists& lists) {
    const size_t cellRecords = RecordsFor(Cells(header));
    const bool cells = k <= cellRecords;
    const size_t first = (cells ? k - 1 : k - 1 - cellRecords) * kPairsPerRecord;
    std::vector<int16_t>& a = cells ? lists.cellLocation : lists.barreFret;
    std::vector<int16_t>& b = cells ? lists.cellFingItems : lists.barreStrings;
    for (size_t p = 0; p < kPairsPerRecord && first + p < a.size(); ++p) {
        a[first + p] = record.words[2 * p];
        b[first + p] = record.words[2 * p + 1];
    }
}

size_t ContinuationRecords(const FretboardHeader& header) {
    return RecordsFor(Cells(header)) + RecordsFor(Barres(header));
}

// Writes the header and then every continuation record through the host call; the last status, or false at the
// first record the host refuses.
template <class Write>
bool WriteFretboard(const FretboardHeader& header, const FretboardLists& lists, DetailKey key, bool headerStatus,
                    Write write) {
    bool status = headerStatus;
    for (size_t k = 1; k <= ContinuationRecords(header); ++k) {
        // The key is this function's own copy, so numbering the records leaves the caller's header
        // key as it was.
        key.inci = static_cast<int16_t>(k);
        const FretboardPairs record = PairsOf(header, lists, k);
        status = write(key, record);
        if (!status)
            return false;
    }
    return status;
}

bool CreateFretboard(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    const FretboardHeader header = HeaderOf(env, detail);
    FretboardLists lists;
    // Lists shorter than their counts are refused before the score changes.
    if (!ListsOf(env, detail, header, lists)) {
        // The key is kept on this refusal too, so the object has one whichever way the creation
        // ends.
        KeepDetailKey(env, detail, DetailKeyFrom(key));
        return false;
    }
    DetailKey block = DetailKeyFrom(key);
    const bool created = api::SX_CreateEData(tag, &block, &header, sizeof header, kBridgeVersion) != 0;
    // Kept before the continuation records are written, so the object's key is the header's and
    // not that of a numbered record.
    KeepDetailKey(env, detail, block);
    // The lambda takes its key by value because the host call wants an address; whatever the call
    // does to it ends with that record.
    return WriteFretboard(header, lists, block, created, [&](DetailKey k, const FretboardPairs& record) {
        return api::SX_CreateEData(tag, &k, &record, sizeof record, kBridgeVersion) != 0;
    });
}

bool SaveFretboard(JNIEnv* env, jobject detail, uint32_t tag) {
    const FretboardHeader header = HeaderOf(env, detail);
    FretboardLists lists;
    if (!ListsOf(env, detail, header, lists))
        return false;
    // Unlike a creation, a save takes its key from the object itself.
    DetailKey block = DetailKeyOf(env, detail);
    const bool saved = api::SX_SaveEData(tag, &block, &header, sizeof header, kBridgeVersion) != 0;
    return WriteFretboard(header, lists, block, saved, [&](DetailKey k, const FretboardPairs& record) {
        return api::SX_SaveEData(tag, &k, &record, sizeof record, kBridgeVersion) != 0;
    });
}

// An empty list gives an array of length 0, not null; the region copy is skipped because there is
// nothing to copy.
jshortArray NewShorts(JNIEnv* env, const std::vector<int16_t>& values) {
    jshortArray array = env->NewShortArray(static_cast<jsize>(values.size()));
    if (array && !values.empty())
        env->SetShortArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

void StoreShorts(JNIEnv* env, jobject detail, jfieldID field, const std::vector<int16_t>& values) {
    jshortArray array = NewShorts(env, values);
    env->SetObjectField(detail, field, array);
    if (array)
        env->DeleteLocalRef(array);
}

bool LoadFretboard(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    // Only direction 0 is served; any other is refused before a host call.
    if (direction != 0)
        return false;
    DetailKey block = DetailKeyFrom(key);
    FretboardHeader header{};
    int32_t size = sizeof header;
    if (api::SX_LoadEData(tag, &block, &header, &size, kBridgeVersion) == 0)
        return false;
    const FretboardMembers& f = Java().fretboard;
    env->SetShortField(detail, f.numFrets, header.numFrets);
    env->SetShortField(detail, f.fretNum, header.fretNum);
    env->SetShortField(detail, f.fretFlags, header.fretFlags);
    env->SetShortField(detail, f.numFretCells, header.numFretCells);
    env->SetShortField(detail, f.numFretBarres, header.numFretBarres);
    FretboardLists lists;
    // Sized from the counts just loaded, as TakePairs requires.
    lists.cellLocation.resize(Cells(header));
    lists.cellFingItems.resize(Cells(header));
    lists.barreFret.resize(Barres(header));
    lists.barreStrings.resize(Barres(header));
    for (size_t k = 1; k <= ContinuationRecords(header); ++k) {
        // Each record starts from a fresh copy of the header's key, with its own number in inci.
        DetailKey at = block;
        at.inci = static_cast<int16_t>(k);
        FretboardPairs record{};
        int32_t recordSize = sizeof record;
        if (api::SX_LoadEData(tag, &at, &record, &recordSize, kBridgeVersion) == 0)
            return false;
        TakePairs(header, record, k, lists);
    }
    // The arrays are stored after the loop, so a record that fails to load leaves the object's
    // former arrays in place.
    StoreShorts(env, detail, f.cellLocation, lists.cellLocation);
    StoreShorts(env, detail, f.cellFingItems, lists.cellFingItems);
    StoreShorts(env, detail, f.barreFret, lists.barreFret);
    StoreShorts(env, detail, f.barreStrings, lists.barreStrings);
    // The kept key names the header, whose number is 0; the continuation records count from 1.
    block.inci = 0;
    KeepDetailKey(env, detail, block);
    return true;
}

// Both chord registrations name the same routines; the tag passed at the call tells them apart.
const RecordRoutinesRegistration kChord(RecordFamily::Detail,
                                        {kChordTag, ChordRoutines::Create, LoadChord, ChordRoutines::Save, nullptr});
const RecordRoutinesRegistration kLearnedChord(RecordFamily::Detail, {kLearnedChordTag, ChordRoutines::Create,
                                                                      LoadChord, ChordRoutines::Save, nullptr});
const RecordRoutinesRegistration kFretboard(RecordFamily::Detail,
                                            {kFretboardTag, CreateFretboard, LoadFretboard, SaveFretboard, nullptr});

} // namespace
} // namespace xmlbridge
