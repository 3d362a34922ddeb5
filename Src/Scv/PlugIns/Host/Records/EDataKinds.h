#pragma once
// The record-buffer kinds of the database's record families: single Others and Details incidents, entries,
// entry-attached details and the records of n consecutive incidents.

#include "Scv/PlugIns/Host/Records/EData.h"

#include <cstdint>
#include <memory>

namespace PlugInData {

// The kind of a code of the Others ("ot"), Details ("dt"), entry ("et") and entry-attached details ("ed") families,
// or of a counted code (a first character 'O', 'D' or 'E' and an incident count); none for any other code.
std::unique_ptr<EData> CreateFamilyData(uint32_t code, uint32_t version, const void* key);

// The entry flag bits that mirror some detail tags: set on the entry when its first incident of such a tag is
// made, cleared when its last goes.
void MarkEntryDetailFlag(int16_t tag, int32_t entry, bool set);

} // namespace PlugInData
