#pragma once
// The copy routines of the Others record kinds: one routine set driven by each kind's table of layouts, every
// layout a record tag, a layout version, a size and the cells that map its bytes to the Java object's fields.

#include <jni.h>

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/OtherCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstdint>
#include <span>

namespace xmlbridge {

// The largest record a layout may have.
inline constexpr uint16_t kLargestOtherRecord = 1024;

// How a cell's bytes and its Java field correspond.
enum class CellType : uint8_t {
    Int16,         // a short and a 16-bit word
    Int32,         // an int and a 32-bit word
    Float32,       // a float and a 32-bit float
    Int16FromInt,  // an int's low half; the word sign-extended back
    Flag16,        // a boolean as 1 or 0; any word but 0 is true
    Int16s,        // count words and a short array's first elements
    Int32s,        // count 32-bit words and an int array's
    Bytes,         // count bytes and a byte array's
    Text8,         // count bytes of default-charset text, zero-terminated when it fits
    Text16,        // count UTF-16 units
    Nested,        // the cells of an object held in the field, their offsets from this one
    LoadZero16,    // a short a load clears and a save never reads (the layout has no room for it)
    LoadZero32,    // the same for an int
    LoadEmptyText, // a text a load sets empty and a save never reads
    PassCount,     // the number of passes that follow the layout's fixed part, at most 256
    Passes,        // the passes themselves, a short array's first elements
};

struct OtherCell {
    uint16_t offset;
    CellType type;
    OtherField field;
    uint16_t count;
    OtherClass nestedClass;
    std::span<const OtherCell> nested;
};

constexpr OtherCell I16(uint16_t offset, OtherField field) {
    return {offset, CellType::Int16, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell I32(uint16_t offset, OtherField field) {
    return {offset, CellType::Int32, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell F32(uint16_t offset, OtherField field) {
    return {offset, CellType::Float32, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell I16FromInt(uint16_t offset, OtherField field) {
    return {offset, CellType::Int16FromInt, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell Flag16(uint16_t offset, OtherField field) {
    return {offset, CellType::Flag16, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell I16s(uint16_t offset, OtherField field, uint16_t count) {
    return {offset, CellType::Int16s, field, count, OtherClass::Other, {}};
}
constexpr OtherCell I32s(uint16_t offset, OtherField field, uint16_t count) {
    return {offset, CellType::Int32s, field, count, OtherClass::Other, {}};
}
constexpr OtherCell Bytes(uint16_t offset, OtherField field, uint16_t count) {
    return {offset, CellType::Bytes, field, count, OtherClass::Other, {}};
}
constexpr OtherCell Text8(uint16_t offset, OtherField field, uint16_t bytes) {
    return {offset, CellType::Text8, field, bytes, OtherClass::Other, {}};
}
constexpr OtherCell Text16(uint16_t offset, OtherField field, uint16_t units) {
    return {offset, CellType::Text16, field, units, OtherClass::Other, {}};
}
constexpr OtherCell Nested(uint16_t offset, OtherField field, OtherClass cls, std::span<const OtherCell> cells) {
    return {offset, CellType::Nested, field, 1, cls, cells};
}
constexpr OtherCell LoadZero16(OtherField field) {
    return {0, CellType::LoadZero16, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell LoadZero32(OtherField field) {
    return {0, CellType::LoadZero32, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell LoadEmptyText(OtherField field) {
    return {0, CellType::LoadEmptyText, field, 1, OtherClass::Other, {}};
}
// A record of passes ends in its list: its size is the fixed part and two bytes a pass (room for one at least).
inline constexpr int kMostPasses = 256;
constexpr OtherCell PassCount(uint16_t offset, OtherField field) {
    return {offset, CellType::PassCount, field, 1, OtherClass::Other, {}};
}
constexpr OtherCell Passes(uint16_t offset, OtherField field) {
    return {offset, CellType::Passes, field, 0, OtherClass::Other, {}};
}

// Every cell lies inside its record.
constexpr bool CellsFit(std::span<const OtherCell> cells, uint16_t size) {
    for (const OtherCell& cell : cells) {
        int bytes = 2;
        switch (cell.type) {
        case CellType::Int32:
        case CellType::Float32:
            bytes = 4;
            break;
        case CellType::Int16s:
        case CellType::Text16:
            bytes = 2 * cell.count;
            break;
        case CellType::Int32s:
            bytes = 4 * cell.count;
            break;
        case CellType::Bytes:
            bytes = cell.count;
            break;
        case CellType::Text8:
            bytes = cell.count;
            break;
        case CellType::Nested:
            if (!CellsFit(cell.nested, static_cast<uint16_t>(size - cell.offset)))
                return false;
            bytes = 0;
            break;
        case CellType::LoadZero16:
        case CellType::LoadZero32:
        case CellType::LoadEmptyText:
        case CellType::Passes:
            bytes = 0;
            break;
        default:
            break;
        }
        if (cell.offset + bytes > size || size > kLargestOtherRecord)
            return false;
    }
    return true;
}
#define SCV_OTHER_CHECK(cells, size) static_assert(CellsFit(cells, size))

// The enclosure block several kinds hold: an Enclosure object's six words.
inline constexpr OtherCell kEnclosureCells[] = {
    {0, CellType::Int16, Field::Enclosure::xAdd, 1, OtherClass::Other, {}},
    {2, CellType::Int16, Field::Enclosure::yAdd, 1, OtherClass::Other, {}},
    {4, CellType::Int16, Field::Enclosure::xMargin, 1, OtherClass::Other, {}},
    {6, CellType::Int16, Field::Enclosure::yMargin, 1, OtherClass::Other, {}},
    {8, CellType::Int16, Field::Enclosure::lineWidth, 1, OtherClass::Other, {}},
    {10, CellType::Int16, Field::Enclosure::flag, 1, OtherClass::Other, {}}};

// A layout holds from its lowest versionValue on (unsigned); tag 0 is the object's own tagValue; a layout of size 0
// is a generation the bridge does not exchange (every routine answers false).
struct OtherLayout {
    uint32_t lowest;
    uint32_t tag;
    uint32_t version;
    uint16_t size;
    std::span<const OtherCell> cells;
    uint32_t deleteVersion; // the version an own delete passes (0: the layout's)
    uint32_t saveVersion;   // the version a save passes (0: the layout's)
};

constexpr OtherLayout Layout(uint32_t lowest, uint32_t tag, uint32_t version, uint16_t size,
                             std::span<const OtherCell> cells, uint32_t deleteVersion = 0, uint32_t saveVersion = 0) {
    return {lowest, tag, version, size, cells, deleteVersion, saveVersion};
}

namespace OtherKindFlag {
inline constexpr uint8_t OwnDelete = 1;   // deleted under the layout's tag and version, not the generic delete
inline constexpr uint8_t EmptyCreate = 2; // created without a buffer: the host's defaults, no field read
inline constexpr uint8_t NoCreate = 4;
inline constexpr uint8_t NoSave = 8;
inline constexpr uint8_t LoadAtKeyOnly = 16;  // a load of the previous or next record answers false
inline constexpr uint8_t PassList = 32;       // the layout's size is its fixed part, a list of passes follows
inline constexpr uint8_t KeepsPassedKey = 64; // a load gives cmper and inci as passed, wherever the host stepped
} // namespace OtherKindFlag

// What a kind does besides copying its cells.
struct OtherHooks {
    // A create of the kind's own: answers whether it took the call, and its result in created. The record is the
    // one the cells built from the object.
    bool (*create)(JNIEnv* env, jobject record, const uint8_t* bytes, const OtherLayout& layout, uint32_t tag,
                   OthersKey& key, bool& created);
    // What a create or save adds to the record the cells built.
    void (*afterWrite)(JNIEnv* env, jobject record, const OtherLayout& layout, uint8_t* bytes);
    // What a load adds after the cells were read (more records may be read at the key); false fails the load.
    bool (*afterRead)(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey& key, uint8_t* bytes);
    // The record tag a create or save uses, from the object (null: the layout's).
    uint32_t (*writeTag)(JNIEnv* env, jobject record, uint32_t tag);
};

struct OtherKind {
    constexpr OtherKind(std::span<const uint32_t> kindTags, std::span<const OtherLayout> kindLayouts, uint8_t kindFlags,
                        const OtherHooks* kindHooks = nullptr)
        : tags(kindTags), layouts(kindLayouts), flags(kindFlags), hooks(kindHooks) {}

    std::span<const uint32_t> tags;
    std::span<const OtherLayout> layouts; // the highest bound first
    uint8_t flags;
    const OtherHooks* hooks;
};

// The record at a key block of the record tag's own form (no step to a neighbour) into the object, by the layout
// the object's versionValue chooses among the kind's; false when the kind or the record is not there.
bool LoadOtherRecordAt(JNIEnv* env, jobject record, uint32_t kindTag, uint32_t recordTag, void* key);

// Whether the tag selects the kind that kindTag selects (false when either selects none).
bool SameOtherKind(uint32_t tag, uint32_t kindTag);

// The generations below the kind's oldest exchanged one.
inline constexpr OtherLayout kNotExchanged{0, 0, 0, 0, {}, 0, 0};

// A kind of one layout of the bridge's version under its own tag: the tables name##Tags and name##Layouts.
#define SCV_OTHER_ONE_LAYOUT(name, tag, size)                                                                          \
    constexpr uint32_t name##Tags[] = {tag};                                                                           \
    constexpr OtherLayout name##Layouts[] = {Layout(0, tag, kBridgeVersion, size, name)};                              \
    SCV_OTHER_CHECK(name, size)

// The cells of a layout from the object into a record, and from a record into the object (kinds with routines of
// their own use them for their fixed parts).
void WriteOtherCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, uint8_t* bytes);
void ReadOtherCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, const uint8_t* bytes);
// The object's versionValue, which picks its layout.
uint32_t VersionValueOf(JNIEnv* env, jobject record);
// The object's key block {cmper, inci}.
OthersKey OthersKeyOf(JNIEnv* env, jobject record);
// The key block written back into the object's cmper and inci.
void KeepOthersKey(JNIEnv* env, jobject record, const OthersKey& key);

// The native that loads the staff record in effect at a staff, measure and position into a staff-record object.
jboolean JNICALL loadCurrentStaffSpec(JNIEnv* env, jclass cls, jobject record, jshort staff, jshort measure,
                                      jint position);

// Registers each kind's tags with the Others family's dispatch.
struct OtherKindsRegistration {
    explicit OtherKindsRegistration(std::span<const OtherKind> kinds);
};

} // namespace xmlbridge
