#pragma once
// The preference records of the "pf" family: the program's option values read and written through the record
// calls. Each record lives in the object's own storage; every one exists, has its fixed size and refuses delete,
// create and the steps.

#include "Scv/PlugIns/Host/Records/EData.h"

#include <memory>

namespace PlugInData {

class GlobalsBaseEData : public FixedSizeEData {
public:
    GlobalsBaseEData(int16_t tag, uint32_t version, const void* key, void* storage, int32_t size)
        : FixedSizeEData(Family::Preferences, tag, version, key, storage, size) {}
    bool Delete() override { return false; }
    bool Create(EDataBuf&, bool) override { return false; }
    bool Step(EDataBuf&, bool) override { return false; }
    bool Exists() override { return true; }
};

// The record of a preference code that the table of preference records serves ("pfgp", "pfcp", "pfTP", "pfLA",
// "pfdf", "pfFB"); none for any other code.
std::unique_ptr<EData> CreatePrefsData(uint32_t code, uint32_t version, const void* key);

} // namespace PlugInData
