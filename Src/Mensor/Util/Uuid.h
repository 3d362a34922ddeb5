#pragma once
// Instrument identifiers: UUIDs kept as 16 raw bytes in the order their text spells them.

#include <array>
#include <cstdint>
#include <string>

using UuidBytes = std::array<uint8_t, 16>;

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" or the 32 digits without dashes, in either case, with or without braces;
// false (out untouched) for anything else.
bool ParseUuid(const char* text, UuidBytes& out);
// The lower-case dashed text without braces.
std::string UuidToText(const UuidBytes& uuid);
inline bool IsNilUuid(const UuidBytes& uuid) {
    return uuid == UuidBytes{};
}
// The identifier of the instrument database's default instrument.
const UuidBytes& DefaultInstrumentUuid();
// The identifier that marks a staff whose instrument is still to be chosen.
const UuidBytes& PlaceholderInstrumentUuid();
inline bool UuidEquals(const UuidBytes& a, const UuidBytes& b) {
    return a == b;
}
