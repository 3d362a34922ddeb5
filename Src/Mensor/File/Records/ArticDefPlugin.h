#pragma once
// Articulation definitions for plug-ins: the record in the form of the plug-in's version (60 bytes from 0x11000000
// on, characters as native 32-bit code points; the 48-byte four-incident layout before, characters as 8-bit codes
// of their fonts), keyed by the definition number.

#include <cstdint>

inline constexpr uint32_t kPluginWideArticDefVersion = 0x11000000;
inline constexpr uint16_t kPluginNewArticDef = 0xFFFF;

// Without a record: whether the definition exists; with one: false when nothing is stored, else the record filled.
bool LoadArticDefForPlugin(uint16_t number, void* record, uint32_t pluginVersion);
// Saves the definition built from the record (zeros without one) as five incidents; true.
bool SaveArticDefFromPlugin(uint16_t number, const void* record, uint32_t pluginVersion);
// The same; a number of kPluginNewArticDef is first replaced by the first free definition number.
bool CreateArticDefFromPlugin(uint16_t& number, const void* record, uint32_t pluginVersion);
// Deletes every incident of the definition; whether it existed.
bool DeleteArticDefForPlugin(uint16_t number);
// Steps the number to the next (previous) definition and loads it as above; false at the end.
bool NextArticDefForPlugin(uint16_t& number, void* record, uint32_t pluginVersion);
bool PreviousArticDefForPlugin(uint16_t& number, void* record, uint32_t pluginVersion);
