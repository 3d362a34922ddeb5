#pragma once
// Instrument identifiers: UUIDs kept as 16 raw bytes in the order their text spells them.

#include <array>
#include <cstdint>

using UuidBytes = std::array<uint8_t, 16>;

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", with or without braces; false (out untouched) for anything else.
bool ParseUuid(const char* text, UuidBytes& out);
// The identifier of the instrument database's default instrument.
const UuidBytes& DefaultInstrumentUuid();
// The identifier that marks a staff whose instrument is still to be chosen.
const UuidBytes& PlaceholderInstrumentUuid();
inline bool UuidEquals(const UuidBytes& a, const UuidBytes& b) {
    return a == b;
}
