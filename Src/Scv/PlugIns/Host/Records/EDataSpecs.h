#pragma once
// The record-buffer kinds of three records with layouts of their own: page records, staff groups and the
// shapes of the shape designer.

#include "Scv/PlugIns/Host/Records/EData.h"

#include <memory>

namespace PlugInData {

// "SOPS": the page record, 22 bytes; of the flags only the reduced-size bit travels.
std::unique_ptr<EData> CreatePageSpecData(uint32_t version, const void* key);

// "SDNG": a staff group of list 0, 40 bytes (38 for layout versions up to 0x05000005); key {list, group, inci}.
class GroupSpecData : public FixedSizeEData {
public:
    GroupSpecData(uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Exists() override;
    bool CopyFromCaller(EDataBuf& scratch, const EDataBuf& caller) override;

private:
    bool SaveGroup(EDataBuf& scratch, int16_t group);
    uint8_t record[40] = {};
};

// "SOSD": a shape as a 66-byte header, its instructions (8 bytes each) and its operands (9 bytes each).
class ShapeData : public VariableSizeEData {
public:
    ShapeData(uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override { return false; }
    bool Create(EDataBuf& scratch, bool noData) override;
    bool GetDataSize(int32_t& size) override;
    bool Exists() override;
};

} // namespace PlugInData
