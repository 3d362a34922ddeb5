#pragma once
// The record-buffer kinds of the database's record families: single Others and Details incidents, entries,
// entry-attached details, stored texts, strings and zero-terminated arrays over incidents, page records,
// staff groups, shapes, text-repeat styles and the records of n consecutive incidents.

#include "Mensor/File/Stores/EntryStore.h"
#include "Scv/PlugIns/Host/Records/EData.h"

#include <cstdint>

namespace PlugInData {

class OtherData : public FixedSizeEData {
public:
    OtherData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    uint8_t record[12] = {};
};

class DetailData : public FixedSizeEData {
public:
    DetailData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    uint8_t record[10] = {};
};

class EntryData : public FixedSizeEData {
public:
    EntryData(uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    ENTRYREC record{};
};

class EntryDetailData : public FixedSizeEData {
public:
    EntryDetailData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    uint8_t record[10] = {};
};

// n consecutive incidents of one cmper (or cmper pair, or entry), record r at incidents r*n ... r*n + n - 1.
class MultiInciOtherData : public DynamicBufEData {
public:
    MultiInciOtherData(int16_t tag, int8_t incidents, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    // Staff-style assignments are merged where one style follows itself.
    void Normalise() const;
    int16_t incidents;
};

class MultiInciDetailData : public DynamicBufEData {
public:
    MultiInciDetailData(int16_t tag, int8_t incidents, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

protected:
    int16_t incidents;
};

// The key's entry number split into the cmper pair for the Details operations and joined again after them.
class MultiInciEntryDetailData : public MultiInciDetailData {
public:
    MultiInciEntryDetailData(int16_t tag, int8_t incidents, uint32_t version, const void* key);
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;

private:
    template <class Operation> bool AsPair(Operation operation);
};

// The entry flag bits that mirror some detail tags: set on the entry when its first incident of such a tag is
// made, cleared when its last goes.
void MarkEntryDetailFlag(int16_t tag, int32_t entry, bool set);

} // namespace PlugInData
