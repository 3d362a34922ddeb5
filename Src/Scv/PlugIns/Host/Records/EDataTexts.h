#pragma once
// The record-buffer kinds whose records have sizes of their own: stored texts, strings over Others and Details
// incidents, zero-terminated arrays over Others incidents and text-repeat styles with their value lists.

#include "Scv/PlugIns/Host/Records/EData.h"

namespace PlugInData {

// A stored text: UTF-16 with its terminator from layout 0x11000000, else 8-bit text in the system code page.
class TextData : public VariableSizeEData {
public:
    TextData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool GetDataSize(int32_t& size) override;

private:
    // The text in the caller's form; false when it does not exist.
    bool Fetch(uint16_t number, EDataBuf& scratch) const;
    bool Store(uint16_t number, const EDataBuf& scratch) const;
};

// A string over consecutive incidents of (tag, cmper): UTF-16 for four tags, 8-bit for every other.
class OtherStringData : public VariableSizeEData {
public:
    OtherStringData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool GetDataSize(int32_t& size) override;

private:
    bool IsWideTag() const;
    // The caller's buffer is UTF-16 (a wide tag and a caller above 0x10FFFFFF).
    bool CallerIsWide() const;
};

class DetailStringData : public VariableSizeEData {
public:
    DetailStringData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool GetDataSize(int32_t& size) override;
    bool Exists() override;
};

// A zero-terminated int16 array stored six values per incident, at most 256 values.
class OtherNullTermArrayData : public VariableSizeEData {
public:
    OtherNullTermArrayData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool GetDataSize(int32_t& size) override;
};

// A text-repeat style (Others 244): incident 0, then a count and the values stored as an array from incident 1.
class TextRepeatStyleData : public VariableSizeEData {
public:
    TextRepeatStyleData(uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool GetDataSize(int32_t& size) override;
};

} // namespace PlugInData
