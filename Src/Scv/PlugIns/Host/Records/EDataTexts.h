#pragma once
// The record-buffer kinds whose records have sizes of their own: stored texts, strings over Others and Details
// incidents, zero-terminated arrays over Others incidents and text-repeat styles with their value lists.

#include "Scv/PlugIns/Host/Records/EData.h"

#include <cstdint>
#include <memory>

namespace PlugInData {

// The kind of a code of the stored texts ("tx"), the strings over Others ("os") and Details ("ds") incidents, the
// zero-terminated arrays over Others incidents ("on") or of the text-repeat styles ("SORS"); none for any other code.
std::unique_ptr<EData> CreateSizedData(uint32_t code, uint32_t version, const void* key);

} // namespace PlugInData
