#pragma once
// The copy routines of the Others record kinds: one routine set driven by each kind's table of layouts, every
// layout a record tag, a layout version, a size and the cells that map its bytes to the Java object's fields.

#include <jni.h>

#include "Scv/MusicXml/OtherCaches.h"

#include <cstdint>
#include <span>

namespace xmlbridge {

// How a cell's bytes and its Java field correspond.
enum class CellType : uint8_t {
    Int16,        // a short and a 16-bit word
    Int32,        // an int and a 32-bit word
    Int16FromInt, // an int's low half; the word sign-extended back
    Flag16,       // a boolean as 1 or 0; any word but 0 is true
    Int16s,       // count words and a short array's first elements
    Int32s,       // count 32-bit words and an int array's
    Text8,        // count bytes of default-charset text, zero-terminated when it fits
    Text16,       // count UTF-16 units
    Nested,       // the cells of an object held in the field, their offsets from this one
    LoadZero16,   // a short a load clears and a save never reads (the layout has no room for it)
    LoadZero32,   // the same for an int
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

// A layout holds from its lowest versionValue on (unsigned); tag 0 is the object's own tagValue.
struct OtherLayout {
    uint32_t lowest;
    uint32_t tag;
    uint32_t version;
    uint16_t size;
    std::span<const OtherCell> cells;
};

namespace OtherKindFlag {
inline constexpr uint8_t OwnDelete = 1;   // deleted under the layout's tag and version, not the generic delete
inline constexpr uint8_t EmptyCreate = 2; // created without a buffer: the host's defaults, no field read
inline constexpr uint8_t NoCreate = 4;
inline constexpr uint8_t NoSave = 8;
inline constexpr uint8_t LoadAtKeyOnly = 16; // a load of the previous or next record answers false
} // namespace OtherKindFlag

struct OtherKind {
    std::span<const uint32_t> tags;
    std::span<const OtherLayout> layouts; // the highest bound first
    uint8_t flags;
};

// Registers each kind's tags with the Others family's dispatch.
struct OtherKindsRegistration {
    explicit OtherKindsRegistration(std::span<const OtherKind> kinds);
};

// The largest record a layout may have.
inline constexpr uint16_t kLargestOtherRecord = 1024;

} // namespace xmlbridge
