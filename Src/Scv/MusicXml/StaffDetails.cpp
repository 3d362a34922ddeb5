// The copy routines of four staff details: the frame holder of a staff measure (its clef, flags, clef size and the
// frame numbers of its layers, in the older 12-byte or the 10-byte layout whose frame numbers travel in a block of
// their own), the staff group, the staff percent of a system and the clef octave table.

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xmlbridge {
namespace {

// Each detail here has a store, which builds a packed record from the Java object and hands it to
// a callable, and a load, which reads a record from the host and copies it back into the object.
// StoredDetailRoutines turns a store into the create and save routines, and the registrations at
// the end bind these under the detail's tag. Frame holders and staff groups have two layouts,
// chosen by the version value in the Java object. Store, load and delete must make the same
// choice, since the record size and the version given to the host go together.
constexpr uint32_t kFrameHolderTag = 0x53444746;
constexpr uint32_t kGroupTag = 0x53444E47;
constexpr uint32_t kStaffPercentTag = 0x64744C50;
constexpr uint32_t kClefOctaveTag = 0x64744370;
// The frame holder's layouts: from this version the 10-byte record with the block of frame numbers.
constexpr uint32_t kFrameBlockLayout = 0x09000000;
// This is the version given to the host with the 12-byte record. It lies below kFrameBlockLayout,
// so the number sent agrees with the layout sent.
constexpr uint32_t kOlderFrameHolderVersion = 0x08000000;
// The staff group's layouts: from this version the 36-byte record with its measure range.
constexpr uint32_t kGroupRangeLayout = 0x10000000;
// Sent with the 32-byte record, and likewise below the threshold of the 36-byte one.
constexpr uint32_t kOlderGroupVersion = 0x0F000200;
// The older record has room for exactly four frame numbers. The same count serves as the fallback
// when the host reports no layer count.
constexpr int kOlderFrames = 4;
constexpr int kGroupWords = 18, kOlderGroupWords = 16;
constexpr int kOctaveWords = 6;

// The value is read as unsigned, so the layout thresholds compare correctly even if the top bit is
// set.
uint32_t VersionOf(JNIEnv* env, jobject detail) {
    return static_cast<uint32_t>(env->GetIntField(detail, Java().detail.versionValue));
}

// A Java short array's first n elements, or all zero when it is shorter.
std::vector<int16_t> ShortsOf(JNIEnv* env, jobject object, jfieldID field, int n) {
    std::vector<int16_t> values(static_cast<size_t>(n), 0);
    auto array = static_cast<jshortArray>(env->GetObjectField(object, field));
    // Copying is all or nothing: for n = 4, an array of three elements gives four zeros, not three
    // values and a zero. A null array gives zeros too.
    if (array && env->GetArrayLength(array) >= n)
        env->GetShortArrayRegion(array, 0, n, values.data());
    // Releasing the reference here keeps local references from piling up while one native call
    // handles several fields.
    if (array)
        env->DeleteLocalRef(array);
    return values;
}

// Writes into the array the Java object already holds and does not create one. A null array or one
// shorter than n is left alone, and elements after the first n keep their values.
void KeepShorts(JNIEnv* env, jobject object, jfieldID field, const int16_t* values, int n) {
    auto array = static_cast<jshortArray>(env->GetObjectField(object, field));
    if (array && env->GetArrayLength(array) >= n)
        env->SetShortArrayRegion(array, 0, n, values);
    if (array)
        env->DeleteLocalRef(array);
}

// ---- Frame holder

int FrameLayers() {
    // The count sizes both the global block and the Java array copy, so it must be positive; zero
    // or less becomes four.
    const int32_t layers = api::SX_GetMaxLayers(kBridgeVersion);
    return layers > 0 ? layers : kOlderFrames;
}

// The block of frame numbers the 10-byte record names, freed when it goes.
class FrameBlock {
public:
    // Each frame number takes two bytes, so four layers need 8 bytes. The block starts zeroed, so
    // entries that nobody fills read as 0.
    explicit FrameBlock(int layers)
        : layers(layers), block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(layers) * 2)) {}
    // The record carries just a number for the block, so this object has to outlive the host call
    // that uses the record.
    ~FrameBlock() {
        if (block)
            GlobalFree(block);
    }
    // A copy would free the same block a second time.
    FrameBlock(const FrameBlock&) = delete;
    FrameBlock& operator=(const FrameBlock&) = delete;

    // The record has four bytes for the block, too few for a pointer in a 64-bit process, so the
    // registry supplies a 32-bit value.
    uint32_t Handle() const { return HandleRegistry<int>::FromPointer(block); }
    // A movable block has no fixed address, so it is locked for the copy and unlocked before the
    // host gets the record. The smaller of the two counts bounds the copy.
    void Put(const std::vector<int16_t>& frames) {
        if (auto* numbers = static_cast<int16_t*>(GlobalLock(block))) {
            std::copy_n(frames.begin(), std::min<size_t>(frames.size(), static_cast<size_t>(layers)), numbers);
            GlobalUnlock(block);
        }
    }
    // Meant for after a successful load, when the host has filled the block. If the lock fails the
    // result is still layers elements long, all zero.
    std::vector<int16_t> Take() const {
        std::vector<int16_t> frames(static_cast<size_t>(layers), 0);
        if (auto* numbers = static_cast<int16_t*>(GlobalLock(block))) {
            std::copy_n(numbers, layers, frames.begin());
            GlobalUnlock(block);
        }
        return frames;
    }

private:
    int layers;
    HGLOBAL block;
};

#pragma pack(push, 1)
// Three shorts fill bytes 0 to 5 and the block's handle follows at 6. Without the packing,
// alignment would move the handle to 8 and make the record 12 bytes, the size of the older layout.
struct FrameHolder {
    int16_t clef, flag, clefPercent;
    uint32_t frames;
};
struct OlderFrameHolder {
    int16_t clef, flag;
    int16_t frames[kOlderFrames];
};
#pragma pack(pop)
static_assert(sizeof(FrameHolder) == 10 && sizeof(OlderFrameHolder) == 12);

// Create and save: the record from the object, then the host call.
template <class Call> bool StoreFrameHolder(JNIEnv* env, jobject detail, Call&& call) {
    const GfholdMembers& g = Java().gfhold;
    // Both branches end in the same kind of call, with record, byte count and version, which lets
    // one template serve create and save.
    if (VersionOf(env, detail) >= kFrameBlockLayout) {
        const int layers = FrameLayers();
        FrameBlock block(layers);
        block.Put(ShortsOf(env, detail, g.frames, layers));
        const FrameHolder record{env->GetShortField(detail, g.clef), env->GetShortField(detail, g.flag),
                                 env->GetShortField(detail, g.clefPercent), block.Handle()};
        // The call finishes before block is destroyed, so the handle in the record is valid
        // throughout.
        return call(&record, static_cast<int32_t>(sizeof record), kBridgeVersion);
    }
    // This layout has no place for clefPercent, so the object's value is not sent.
    OlderFrameHolder record{env->GetShortField(detail, g.clef), env->GetShortField(detail, g.flag), {}};
    const std::vector<int16_t> frames = ShortsOf(env, detail, g.frames, kOlderFrames);
    std::copy(frames.begin(), frames.end(), record.frames);
    return call(&record, static_cast<int32_t>(sizeof record), kOlderFrameHolderVersion);
}

using FrameHolderRoutines = StoredDetailRoutines<StoreFrameHolder<DetailSink>>;

bool LoadGfhold(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const GfholdMembers& g = Java().gfhold;
    DetailKey block = DetailKeyFrom(key);
    if (VersionOf(env, detail) >= kFrameBlockLayout) {
        const int layers = FrameLayers();
        FrameBlock frames(layers);
        // The handle goes in with the otherwise empty record, offering the host a block of layers
        // entries for the frame numbers. They are read back from that block afterwards.
        FrameHolder record{0, 0, 0, frames.Handle()};
        if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kBridgeVersion))
            return false;
        env->SetShortField(detail, g.clef, record.clef);
        env->SetShortField(detail, g.flag, record.flag);
        env->SetShortField(detail, g.clefPercent, record.clefPercent);
        const std::vector<int16_t> numbers = frames.Take();
        KeepShorts(env, detail, g.frames, numbers.data(), layers);
    } else {
        OlderFrameHolder record{};
        if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kOlderFrameHolderVersion))
            return false;
        env->SetShortField(detail, g.clef, record.clef);
        env->SetShortField(detail, g.flag, record.flag);
        // Cleared because the older record has no such value; otherwise a reused object would keep
        // the percent of an earlier load.
        env->SetShortField(detail, g.clefPercent, 0);
        KeepShorts(env, detail, g.frames, record.frames, kOlderFrames);
    }
    // The key was passed by address, and the object takes over whatever the load left in it. This
    // happens after success, so a failed load changes neither key nor values.
    KeepDetailKey(env, detail, block);
    return true;
}

bool DeleteGfhold(JNIEnv* env, jobject detail, uint32_t tag) {
    DetailKey key = DetailKeyOf(env, detail);
    const uint32_t version = VersionOf(env, detail) >= kFrameBlockLayout ? kBridgeVersion : kOlderFrameHolderVersion;
    return api::SX_DeleteEData(tag, &key, version) != 0;
}

// ---- Staff group: 18 words in the order of the Java fields, the last two only in the newer layout.

bool NewerGroup(JNIEnv* env, jobject detail) {
    return VersionOf(env, detail) >= kGroupRangeLayout;
}

template <class Call> bool StoreGroup(JNIEnv* env, jobject detail, Call&& call) {
    const GroupSpecMembers& g = Java().groupSpec;
    int16_t words[kGroupWords] = {};
    const bool newer = NewerGroup(env, detail);
    // The count decides the size as well: 18 words make 36 bytes and 16 make 32.
    const int n = newer ? kGroupWords : kOlderGroupWords;
    for (int i = 0; i < n; ++i)
        words[i] = env->GetShortField(detail, g.fields[i]);
    return call(words, static_cast<int32_t>(n * sizeof(int16_t)), newer ? kBridgeVersion : kOlderGroupVersion);
}

using GroupRoutines = StoredDetailRoutines<StoreGroup<DetailSink>>;

// In the older layout the loop stops after 16 words, so the last two Java fields keep what they
// held before the load.
bool LoadGroupSpec(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const GroupSpecMembers& g = Java().groupSpec;
    DetailKey block = DetailKeyFrom(key);
    const bool newer = NewerGroup(env, detail);
    const int n = newer ? kGroupWords : kOlderGroupWords;
    int16_t words[kGroupWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, words, static_cast<int32_t>(n * sizeof(int16_t)),
                               newer ? kBridgeVersion : kOlderGroupVersion))
        return false;
    for (int i = 0; i < n; ++i)
        env->SetShortField(detail, g.fields[i], words[i]);
    KeepDetailKey(env, detail, block);
    return true;
}

bool DeleteGroupSpec(JNIEnv* env, jobject detail, uint32_t tag) {
    DetailKey key = DetailKeyOf(env, detail);
    return api::SX_DeleteEData(tag, &key, NewerGroup(env, detail) ? kBridgeVersion : kOlderGroupVersion) != 0;
}

// ---- Staff percent and clef octave table: fixed layouts.

bool StoreStaffEnduction(JNIEnv* env, jobject detail, DetailSink&& sink) {
    // The staff percent is the first of five words, 10 bytes in all. The other four are sent as
    // zero, on a save too, and the load ignores them.
    const int16_t record[5] = {env->GetShortField(detail, Java().staffEnduction.staffPercent), 0, 0, 0, 0};
    return sink(record, sizeof record, kBridgeVersion);
}

using StaffEnductionRoutines = StoredDetailRoutines<StoreStaffEnduction>;

bool LoadStaffEnduction(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    int16_t record[5] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, sizeof record, kBridgeVersion))
        return false;
    env->SetShortField(detail, Java().staffEnduction.staffPercent, record[0]);
    KeepDetailKey(env, detail, block);
    return true;
}

// The record is six words, 12 bytes. An array that is null or has fewer than six elements sends
// six zeros.
bool StoreClefOctave(JNIEnv* env, jobject detail, DetailSink&& sink) {
    const std::vector<int16_t> record = ShortsOf(env, detail, Java().clefOctave.ocadds, kOctaveWords);
    return sink(record.data(), kOctaveWords * sizeof(int16_t), kBridgeVersion);
}

using ClefOctaveRoutines = StoredDetailRoutines<StoreClefOctave>;

bool LoadClefOctave(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    int16_t record[kOctaveWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, sizeof record, kBridgeVersion))
        return false;
    // The object must already hold an array of at least six elements to receive the values.
    KeepShorts(env, detail, Java().clefOctave.ocadds, record, kOctaveWords);
    KeepDetailKey(env, detail, block);
    return true;
}

// The entries run tag, create, load, save, delete. The registration objects are namespace
// constants, so they are constructed when the module's static data is initialised.
const RecordRoutinesRegistration kFrameHolder(RecordFamily::Detail,
                                              {kFrameHolderTag, FrameHolderRoutines::Create, LoadGfhold,
                                               FrameHolderRoutines::Save, DeleteGfhold});
const RecordRoutinesRegistration kGroup(RecordFamily::Detail, {kGroupTag, GroupRoutines::Create, LoadGroupSpec,
                                                               GroupRoutines::Save, DeleteGroupSpec});
// No delete routine is given for this detail, nor for the clef octave table below.
const RecordRoutinesRegistration kStaffPercent(RecordFamily::Detail,
                                               {kStaffPercentTag, StaffEnductionRoutines::Create, LoadStaffEnduction,
                                                StaffEnductionRoutines::Save, nullptr});
const RecordRoutinesRegistration kClefOctave(RecordFamily::Detail, {kClefOctaveTag, ClefOctaveRoutines::Create,
                                                                    LoadClefOctave, ClefOctaveRoutines::Save, nullptr});

} // namespace
} // namespace xmlbridge
