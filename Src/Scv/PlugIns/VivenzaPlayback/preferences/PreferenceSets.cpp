/*
 * Converts preference sets between memory and their stored bytes, and manages the list that holds
 * them. A file or score passes through ParseSetList or ParsePreferenceSet, which bring it to
 * native byte order, and then through UpgradePreferenceSet, which raises old contents; saving goes
 * back through the Serialize functions, in native order only. The list's currentIndex may come
 * unchecked from a file, so LoadPreferenceFile, CurrentSet and SetInForce each bring it into range
 * before use. SetInForce lets a set attached to the score take precedence over the list.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"

#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>

namespace vzp {
namespace {

// kSetMagic, 0xFF00EE11, with its four bytes in opposite order.
constexpr uint32_t kReversedMagic = 0x11EE00FF;
// The same number with its 16-bit halves exchanged and the bytes inside each half kept.
constexpr uint32_t kHalfSwappedMagic = 0xEE11FF00;
constexpr int16_t kReversedMarker = 0x00FF;
// A technique record is 30 bytes of 16-bit numbers followed by text up to byte 350; the two
// foreign orders each disturb a different one of these parts.
constexpr int32_t kTechniqueNumericBytes = 30;
constexpr int32_t kTechniqueTextStart = 30;
constexpr char kFolderName[] = "Vivenza Playback";
constexpr char kFileName[] = "VZP.dat";
constexpr char kDefaultName[] = "Default Prefs";
// More than any list of sets holds: a larger file is read no further.
constexpr uint32_t kLargestPreferenceFile = 64u * 1024 * 1024;

// kReversed has every number byte-reversed and its text intact. kHalfSwapped has native 16-bit
// numbers, but exchanged halves in 32-bit numbers and swapped byte pairs in text.
enum class Order { kNative, kReversed, kHalfSwapped, kNone };

uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>(v << 8 | v >> 8);
}
uint32_t Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Swaps the byte pairs in [from, to); an odd last byte stays as it is.
void SwapWordsAt(uint8_t* bytes, size_t from, size_t to) {
    for (size_t at = from; at + 1 < to; at += 2)
        std::swap(bytes[at], bytes[at + 1]);
}

// Copied out and back with memcpy because the host stamp lies at offset 6, which is not aligned
// for a 32-bit access.
void Reverse32At(uint8_t* bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    v = Swap32(v);
    std::memcpy(bytes + at, &v, 4);
}

void ExchangeHalvesAt(uint8_t* bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    v = v << 16 | v >> 16;
    std::memcpy(bytes + at, &v, 4);
}

// Magic and marker must agree. The marker is a single 16-bit word, so it reads as native in the
// half-swapped order and reversed only in the fully reversed one.
Order SetOrder(const uint8_t* fixed) {
    uint32_t magic;
    int16_t marker;
    std::memcpy(&magic, fixed, 4);
    std::memcpy(&marker, fixed + 4, 2);
    if (magic == kSetMagic && marker == kSetMarker)
        return Order::kNative;
    if (magic == kReversedMagic && marker == kReversedMarker)
        return Order::kReversed;
    if (magic == kHalfSwappedMagic && marker == kSetMarker)
        return Order::kHalfSwapped;
    return Order::kNone;
}

// The stored name may fill its field without a terminating zero, so the search for the end is
// bounded by the room.
std::string CutName(const char* bytes, size_t room) {
    return std::string(bytes, strnlen(bytes, room));
}

// The plug-in's folder in the user's data folder, made when it is missing; empty when there is none.
DynString FolderPath() {
    const std::u16string path = HostFolder(HostPath::kUserData);
    if (path.empty())
        return {};
    DynString folder(Utf16ToUtf8(path) + "/" + kFolderName);
    // An empty path is the sign of failure that LoadPreferenceFile and SavePreferenceFile test
    // for.
    return OpenFolderCreating(folder) ? folder : DynString();
}

DynString FilePath(const DynString& folder) {
    DynString separator;
    BackslashString(separator);
    return folder.Concat(separator).Concat(kFileName);
}

// The stamp is kept twice, in the list header and in each set's block, and both are written
// together.
void StampSets(PreferenceSetList& list, uint32_t stamp) {
    list.hostStamp = stamp;
    for (PreferenceSet& set : list.sets)
        set.block.hostStamp = stamp;
}

} // namespace

// Layout: the 72-byte block, the count at 72, the name at 74, the techniques from 138 on, 350
// bytes each; two techniques make 838 bytes. The buffer starts zeroed, so the unused part of the
// name field is zero.
std::vector<uint8_t> SerializePreferenceSet(const PreferenceSet& set) {
    std::vector<uint8_t> bytes(kSetFixedBytes + kTechniqueBytes * set.techniques.size(), 0);
    std::memcpy(bytes.data(), &set.block, sizeof set.block);
    // The count has 16 signed bits in the file, so a set must not hold more than 32767 techniques.
    const auto count = static_cast<int16_t>(set.techniques.size());
    std::memcpy(bytes.data() + sizeof set.block, &count, 2);
    std::memcpy(bytes.data() + sizeof set.block + 2, set.name.data(),
                std::min<size_t>(set.name.size(), kSetNameBytes - 1));
    size_t at = kSetFixedBytes;
    for (const auto& technique : set.techniques) {
        std::memcpy(bytes.data() + at, technique.data(), kTechniqueBytes);
        at += kTechniqueBytes;
    }
    return bytes;
}

size_t ParsePreferenceSet(PreferenceSet& set, const uint8_t* bytes, size_t length) {
    if (length < static_cast<size_t>(kSetFixedBytes))
        return 0;
    // The byte order is corrected in a copy, so the caller's bytes stay unchanged. The set itself
    // is written only after all checks have passed.
    uint8_t fixed[kSetFixedBytes];
    std::memcpy(fixed, bytes, kSetFixedBytes);
    const Order order = SetOrder(fixed);
    if (order == Order::kNone)
        return 0;
    // The 32-bit numbers at 0 and 6 are reversed whole. The marker at 4 and the words from 10 up
    // to 74, which include the technique count, are swapped singly; the name needs nothing.
    if (order == Order::kReversed) {
        Reverse32At(fixed, 0);
        Reverse32At(fixed, 6);
        SwapWordsAt(fixed, 4, 6);
        SwapWordsAt(fixed, 10, 74);
    } else if (order == Order::kHalfSwapped) {
        // Here the single words, the count among them, are already native; only the two 32-bit
        // numbers and the name text need repair.
        ExchangeHalvesAt(fixed, 0);
        ExchangeHalvesAt(fixed, 6);
        SwapWordsAt(fixed, 74, 74 + kSetNameBytes);
    }
    int16_t count;
    std::memcpy(&count, fixed + sizeof(PreferenceBlock), 2);
    // The sign is tested before the count is widened to size_t, where a negative one would become
    // huge. A count of 2 needs 838 bytes; bytes left over belong to the next set of a list.
    if (count < 0 || length < kSetFixedBytes + static_cast<size_t>(count) * kTechniqueBytes)
        return 0;
    std::memcpy(&set.block, fixed, sizeof set.block);
    set.name = CutName(reinterpret_cast<const char*>(fixed) + 74, kSetNameBytes);
    set.techniques.assign(static_cast<size_t>(count), {});
    for (int16_t i = 0; i < count; ++i) {
        auto& technique = set.techniques[static_cast<size_t>(i)];
        std::memcpy(technique.data(), bytes + kSetFixedBytes + static_cast<size_t>(i) * kTechniqueBytes,
                    kTechniqueBytes);
        if (order == Order::kReversed)
            SwapWordsAt(technique.data(), 0, kTechniqueNumericBytes);
        else if (order == Order::kHalfSwapped)
            SwapWordsAt(technique.data(), kTechniqueTextStart, kTechniqueBytes);
        // Older files mark a folder with class 1.
        TechniqueRecord record = ReadTechnique(technique);
        // Done at reading, whatever the format version, so later code meets one folder class only.
        if (record.instrumentClass == InstrumentClass::kOldFolder) {
            record.instrumentClass = InstrumentClass::kFolder;
            technique = WriteTechnique(record);
        }
    }
    return kSetFixedBytes + static_cast<size_t>(count) * kTechniqueBytes;
}

// Header: magic at 0, stamp at 4, count at 8, current index at 10, flags at 12. The sets follow
// without lengths of their own, so they can be found only by parsing them in turn.
std::vector<uint8_t> SerializeSetList(const PreferenceSetList& list) {
    std::vector<uint8_t> bytes(kListHeaderBytes, 0);
    const uint32_t magic = kSetMagic;
    const auto count = static_cast<int16_t>(list.sets.size());
    std::memcpy(bytes.data(), &magic, 4);
    std::memcpy(bytes.data() + 4, &list.hostStamp, 4);
    std::memcpy(bytes.data() + 8, &count, 2);
    std::memcpy(bytes.data() + 10, &list.currentIndex, 2);
    std::memcpy(bytes.data() + 12, &list.listFlags, 2);
    for (const PreferenceSet& set : list.sets) {
        const std::vector<uint8_t> one = SerializePreferenceSet(set);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

bool ParseSetList(PreferenceSetList& list, const uint8_t* bytes, size_t length) {
    if (length < static_cast<size_t>(kListHeaderBytes))
        return false;
    // The 16-bit fields are read unsigned so that Swap16 can work on them; count and index are
    // taken as signed afterwards.
    uint32_t magic, stamp;
    uint16_t count, current, flags;
    std::memcpy(&magic, bytes, 4);
    std::memcpy(&stamp, bytes + 4, 4);
    std::memcpy(&count, bytes + 8, 2);
    std::memcpy(&current, bytes + 10, 2);
    std::memcpy(&flags, bytes + 12, 2);
    if (magic == kReversedMagic) {
        stamp = Swap32(stamp);
        count = Swap16(count);
        current = Swap16(current);
        flags = Swap16(flags);
    } else if (magic != kSetMagic) {
        return false;
    }
    if (static_cast<int16_t>(count) < 0)
        return false;
    // Filled apart and moved over at the end, so a failure in a later set leaves the caller's list
    // untouched. The index is taken as stored, without a range check.
    PreferenceSetList read;
    read.hostStamp = stamp;
    read.currentIndex = static_cast<int16_t>(current);
    read.listFlags = flags;
    size_t at = kListHeaderBytes;
    for (uint16_t i = 0; i < count; ++i) {
        PreferenceSet set;
        // The set reports how many bytes it used, never more than it was given, so length - at
        // cannot wrap below zero. Each set's byte order is detected anew from its own magic.
        const size_t used = ParsePreferenceSet(set, bytes + at, length - at);
        if (used == 0)
            return false;
        at += used;
        read.sets.push_back(std::move(set));
    }
    list = std::move(read);
    return true;
}

namespace {

// The action kinds of the first format, renumbered (index = old kind; 0 keeps it).
constexpr int16_t kFirstFormatAction1[] = {0, 0, 0, 0, 14, 15, 16, 4, 5, 6, 7, 8, 9, 10, 11};
// Second-action kinds 4 to 7 become 14, 15, 16 and 18.
constexpr int16_t kFirstFormatAction2[] = {0, 0, 0, 0, 14, 15, 16, 18};
constexpr int16_t kFirstFormatAction3[] = {0, 0, 14, 15, 16, 18};
constexpr int16_t kHighestPpBase = 31;
constexpr int16_t kFirstFormatChannelRaise = 2;

// A kind outside the table or with a 0 entry stays. The mapping must run only once per record:
// first-action kind 4 becomes 14, and a second pass would turn that 14 into 11. The version test
// in UpgradeTechnique and the raised version number prevent this.
template <size_t N> int16_t Renumbered(const int16_t (&table)[N], int16_t kind) {
    return kind >= 0 && static_cast<size_t>(kind) < N && table[kind] != 0 ? table[kind] : kind;
}

// A value out of range falls back to 0 instead of the nearest limit: 31 stays, 32 becomes 0.
void ClampPpBase(int16_t kind, int16_t& value) {
    if ((kind == ActionKind::kDynamicModulation || kind == ActionKind::kDynamicExpressionOnly) &&
        (value < 0 || value > kHighestPpBase))
        value = 0;
}

void UpgradeTechnique(TechniqueBytes& bytes, int16_t version) {
    TechniqueRecord r = ReadTechnique(bytes);
    if (version == 1) {
        if (r.filterKind == FilterKind::kDeviceContains)
            r.filterKind = FilterKind::kDeviceOrLibraryContains;
        // The kinds are renumbered first because the channel test and the clamping below compare
        // them with the current numbers.
        r.action1.kind = Renumbered(kFirstFormatAction1, r.action1.kind);
        r.action2.kind = Renumbered(kFirstFormatAction2, r.action2.kind);
        r.action3Kind = Renumbered(kFirstFormatAction3, r.action3Kind);
        // First-format channel values lie 2 lower: a stored 10 becomes 12.
        if (r.action1.kind == ActionKind::kStaffRelativeChannel)
            r.action1.value1 = static_cast<int16_t>(r.action1.value1 + kFirstFormatChannelRaise);
    }
    ClampPpBase(r.action1.kind, r.action1.value1);
    ClampPpBase(r.action2.kind, r.action2.value1);
    ClampPpBase(r.action3Kind, r.action3Value);
    if (r.filterKind == FilterKind::kPatchContains) {
        DynString filter(r.filterText);
        filter.Search("basic orch perc", "Basic Orch", SearchFlag::kAll);
        SetFilterText(r, filter.Text());
    }
    bytes = WriteTechnique(r);
}

} // namespace

bool UpgradePreferenceSet(PreferenceSet& set) {
    // Read once before anything changes, since the steps below depend on the version the set came
    // with.
    const int16_t version = set.block.formatVersion;
    for (TechniqueBytes& technique : set.techniques)
        UpgradeTechnique(technique, version);
    // Sets bits 3, 11 and 14 in addition to those stored; bit 11 is kOptimizeSoloStrings and bit
    // 14 kAutomaticVibrato.
    if (version == 1)
        set.block.playbackOptions |= 0x4808;
    // A volume of 60 is kept in a version 5 set but becomes 75 in a version 4 set, and so does 100
    // in any version.
    if (version < 5 || set.block.baseInstrumentVolume > 99)
        set.block.baseInstrumentVolume = 75;
    // The result tells only whether the version number was raised. The clamping and the volume
    // rule above run for other versions too, so false does not mean that the set is unchanged.
    if (version >= 1 && version <= 6) {
        set.block.formatVersion = kCurrentSetFormat;
        return true;
    }
    return false;
}

PreferenceSetList DefaultSetList(uint32_t hostStamp) {
    PreferenceSetList list;
    PreferenceSet set;
    set.name = kDefaultName;
    set.techniques = BuiltInTechniques();
    list.sets.push_back(set);
    StampSets(list, hostStamp);
    return list;
}

bool LoadPreferenceFile(PreferenceSetList& list) {
    const DynString folder = FolderPath();
    if (folder.IsEmpty())
        return false;
    const DynString file = FilePath(folder);
    std::vector<uint8_t> bytes;
    const bool read = ReadFileBytes(file, bytes, kLargestPreferenceFile);
    PreferenceSetList loaded;
    // A list without sets is treated like an unreadable one, so the loaded list holds at least one
    // set.
    if (read && !bytes.empty() && ParseSetList(loaded, bytes.data(), bytes.size()) && !loaded.sets.empty()) {
        list = std::move(loaded);
    } else {
        // The default file is written only when no bytes were read. A file whose contents do not
        // parse stays on disk as it is, and the defaults then live in memory alone.
        list = DefaultSetList(pdk::HostVersion());
        if (bytes.empty())
            WriteFileBytes(file, SerializeSetList(list));
    }
    if (list.currentIndex < 0 || static_cast<size_t>(list.currentIndex) >= list.sets.size())
        list.currentIndex = 0;
    bool raised = false;
    // The upgrade call stands before the "or" so that it runs for every set even after one was
    // raised.
    for (PreferenceSet& set : list.sets)
        raised = UpgradePreferenceSet(set) || raised;
    return raised;
}

bool SavePreferenceFile(PreferenceSetList& list) {
    const DynString folder = FolderPath();
    if (folder.IsEmpty())
        return false;
    // The caller's list is stamped too, so it matches what is written.
    StampSets(list, pdk::HostVersion());
    return WriteFileBytes(FilePath(folder), SerializeSetList(list));
}

bool LoadAttachedSet(PreferenceSet& set) {
    std::vector<uint8_t> bytes;
    LoadMultiIncident(kSettingsTag, kAttachedSetKey, bytes);
    PreferenceSet attached;
    if (bytes.empty() || ParsePreferenceSet(attached, bytes.data(), bytes.size()) == 0)
        return false;
    UpgradePreferenceSet(attached);
    // The mark is set here on the copy in memory, whatever the stored flags say; bit 0 is
    // SetFlag::kAttached.
    attached.block.setFlags |= 1;
    set = std::move(attached);
    return true;
}

DynStringArray SetNames(const PreferenceSetList& list) {
    DynStringArray names;
    for (const PreferenceSet& set : list.sets)
        names.items.emplace_back(set.name);
    return names;
}

PreferenceSet& CurrentSet(PreferenceSetList& list) {
    // An empty list must be filled first: the upper limit of the clamp would otherwise be -1,
    // below the lower one. The returned reference lasts only until sets are added to or removed
    // from the list.
    if (list.sets.empty())
        list = DefaultSetList(pdk::HostVersion());
    list.currentIndex = std::clamp<int16_t>(list.currentIndex, 0, static_cast<int16_t>(list.sets.size() - 1));
    return list.sets[static_cast<size_t>(list.currentIndex)];
}

void StoreCurrentSet(PreferenceSetList& list, const PreferenceSet& set) {
    CurrentSet(list) = set;
}

int DuplicateSet(PreferenceSetList& list, int index, const std::string& copySuffix) {
    if (index < 0 || static_cast<size_t>(index) >= list.sets.size())
        return -1;
    // Copied before the insertion, which may move the vector's elements. currentIndex is left
    // alone: duplicating set 1 of 0 to 2 puts the copy at 2 and the former set 2 at 3, so the
    // caller decides what becomes current.
    PreferenceSet copy = list.sets[static_cast<size_t>(index)];
    DynString name(copy.name);
    const DynString suffix(copySuffix);
    SetNames(list).MakeUniqueName(name, &suffix, -1);
    copy.name = name.Text();
    copy.name.resize(std::min<size_t>(copy.name.size(), kSetNameBytes - 1));
    list.sets.insert(list.sets.begin() + index + 1, std::move(copy));
    return index + 1;
}

bool DeleteCurrentSet(PreferenceSetList& list) {
    if (list.sets.size() < 2)
        return false;
    // Called only for its effect of bringing currentIndex into range before the erase. Deleting
    // set 2 makes 1 current; deleting set 0 leaves 0, now the former set 1.
    CurrentSet(list);
    list.sets.erase(list.sets.begin() + list.currentIndex);
    list.currentIndex = static_cast<int16_t>(std::max(list.currentIndex - 1, 0));
    return true;
}

void ClearAttachedMarks(PreferenceSetList& list) {
    for (PreferenceSet& set : list.sets)
        set.block.setFlags &= static_cast<uint16_t>(~SetFlag::kAttached);
}

bool AttachSetToScore(const PreferenceSet& set, const char* editTitle) {
    pdk::SX_StartScorvoEdit(editTitle, kVersion);
    // The result is kept until the edit has been closed, so a failed save ends the edit as well.
    const bool saved = SaveMultiIncident(kSettingsTag, kAttachedSetKey, SerializePreferenceSet(set));
    pdk::SX_EndScorvoEdit(kVersion);
    return saved;
}

void DetachSetFromScore(const char* editTitle) {
    pdk::SX_StartScorvoEdit(editTitle, kVersion);
    DeleteAllIncidents(kSettingsTag, kAttachedSetKey);
    pdk::SX_EndScorvoEdit(kVersion);
}

PreferenceSet SetInForce(PreferenceSetList& list) {
    // The score is read anew at each call. The result is a copy, and unlike CurrentSet the
    // fallback leaves a currentIndex out of range as it is in the list.
    PreferenceSet attached;
    if (LoadAttachedSet(attached))
        return attached;
    if (list.sets.empty())
        list = DefaultSetList(pdk::HostVersion());
    return list.sets[static_cast<size_t>(
        std::clamp<int16_t>(list.currentIndex, 0, static_cast<int16_t>(list.sets.size() - 1)))];
}

} // namespace vzp
