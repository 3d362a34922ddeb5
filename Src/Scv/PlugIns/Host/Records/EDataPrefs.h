#pragma once
// The preference records of the "pf" family: the program's option values read and written through the record
// calls. Each record lives in the object's own storage; every one exists, has its fixed size and refuses delete,
// create and the steps.

#include "Scv/PlugIns/Host/Records/EData.h"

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

class PrefsEData : public GlobalsBaseEData {
public:
    using GlobalsBaseEData::GlobalsBaseEData;
};

// "pfgp", 64 bytes.
class GeneralPrefsData : public PrefsEData {
public:
    GeneralPrefsData(uint32_t version, const void* key) : PrefsEData(0x6770, version, key, record, sizeof record) {}
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;

private:
    uint8_t record[64] = {};
};

// "pfcp", 11 bytes.
class ChordPrefsData : public PrefsEData {
public:
    ChordPrefsData(uint32_t version, const void* key) : PrefsEData(0x6370, version, key, record, sizeof record) {}
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;

private:
    uint8_t record[11] = {};
};

// "pfTP", 30 bytes: the document's tuplet options record.
class TupletPrefsData : public PrefsEData {
public:
    TupletPrefsData(uint32_t version, const void* key) : PrefsEData(0x5450, version, key, record, sizeof record) {}
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;

private:
    uint8_t record[30] = {};
};

// "pfLA", 4 bytes of the layer's attribute record; key: the layer.
class LayerPrefsData : public PrefsEData {
public:
    LayerPrefsData(uint32_t version, const void* key) : PrefsEData(0x4C41, version, key, record, sizeof record) {}
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;

private:
    uint8_t record[4] = {};
};

// "pfdf", 6 bytes: one entry of the default-font table; key: the font kind.
class DefaultFontPrefsData : public PrefsEData {
public:
    DefaultFontPrefsData(uint32_t version, const void* key) : PrefsEData(0x6466, version, key, record, sizeof record) {}
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;

private:
    uint8_t record[6] = {};
};

} // namespace PlugInData
