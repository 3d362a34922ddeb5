#pragma once
// Typed record buffers: a short-lived object made for one record call of a plug-in, for one four-character code
// without a dedicated handler. It moves the record between the current document (or program state) and a scratch
// buffer, and copies between the scratch and the caller's buffer. The kinds are EDataKinds.h and EDataPrefs.h.

#include <cstdint>
#include <cstring>

namespace PlugInData {

// The family of a record address: the first two characters of the code.
namespace Family {
inline constexpr int16_t Others = 0x6F74;       // "ot"
inline constexpr int16_t Details = 0x6474;      // "dt"
inline constexpr int16_t Entries = 0x6574;      // "et"
inline constexpr int16_t EntryDetails = 0x6564; // "ed"
inline constexpr int16_t Texts = 0x7478;        // "tx"
inline constexpr int16_t Preferences = 0x7066;  // "pf"
} // namespace Family

inline constexpr int kKeyBlockSize = 8;

// The descriptor of one byte buffer: owned memory, or a caller's pointer and count that it does not own.
class EDataBuf {
public:
    EDataBuf() = default;
    EDataBuf(void* data, int32_t count) : data(data), count(count) {}
    EDataBuf(const EDataBuf&) = delete;
    EDataBuf& operator=(const EDataBuf&) = delete;
    virtual ~EDataBuf() { Clear(); }

    // Frees owned memory; n <= 0 leaves it empty, else n bytes (not cleared) are allocated and owned.
    void Allocate(int32_t n);
    // Takes the other's count and pointer, with a copy of its bytes when it owns them.
    void Assign(const EDataBuf& other);
    void Clear();
    // The buffer emptied with its size unknown.
    void SetUnknown() {
        Clear();
        count = -1;
    }

    bool owns = false;
    void* data = nullptr;
    int32_t count = 0;
};

class EData {
public:
    EData(int16_t family, int16_t tag, uint32_t version, const void* key);
    EData(const EData&) = delete;
    EData& operator=(const EData&) = delete;
    virtual ~EData() = default;

    virtual bool PrepareRead(const EDataBuf& caller, EDataBuf& scratch) = 0;
    virtual bool PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) = 0;
    virtual bool ReleaseScratch(EDataBuf& scratch) = 0;
    virtual bool Load(EDataBuf& scratch) = 0;
    virtual bool Save(EDataBuf& scratch) = 0;
    virtual bool Delete() = 0;
    virtual bool Create(EDataBuf& scratch, bool noData) = 0;
    // By default the step the Others and Details families share.
    virtual bool Step(EDataBuf& scratch, bool forward) { return StepInFamily(scratch, forward); }
    virtual bool CopyFromCaller(EDataBuf& scratch, const EDataBuf& caller);
    virtual bool CopyToCaller(const EDataBuf& scratch, EDataBuf& caller);
    virtual bool GetDataSize(int32_t& size) = 0;
    virtual bool Exists() = 0;
    // The step the Others and Details families share: to the next cmper (or the previous one), incident 0.
    virtual bool StepInFamily(EDataBuf& scratch, bool forward);

    // The four exchanges of the record calls.
    bool LoadToCaller(EDataBuf& caller);
    bool SaveFromCaller(EDataBuf& caller);
    bool CreateFromCaller(EDataBuf& caller, void* callerKey);
    bool StepToCaller(EDataBuf& caller, void* callerKey, bool forward);

    int16_t GetFamily() const { return family; }
    int16_t GetTag() const { return tag; }
    uint32_t GetVersion() const { return version; }
    const uint8_t* GetKey() const { return key; }

protected:
    // The key block's 16-bit words and its leading 32-bit entry number.
    int16_t K(int i) const {
        int16_t value;
        std::memcpy(&value, key + 2 * i, sizeof value);
        return value;
    }
    void SetK(int i, int16_t value) { std::memcpy(key + 2 * i, &value, sizeof value); }
    int32_t EntryNumber() const {
        int32_t value;
        std::memcpy(&value, key, sizeof value);
        return value;
    }
    void SetEntryNumber(int32_t value) { std::memcpy(key, &value, sizeof value); }

    int16_t family;
    int16_t tag;
    uint32_t version;
    uint8_t key[kKeyBlockSize];
};

// A record of one fixed size, kept in the object's own storage.
class FixedSizeEData : public EData {
public:
    FixedSizeEData(int16_t family, int16_t tag, uint32_t version, const void* key, void* storage, int32_t size)
        : EData(family, tag, version, key), storage(storage), recordSize(size) {}
    bool PrepareRead(const EDataBuf& caller, EDataBuf& scratch) override;
    bool PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) override;
    bool ReleaseScratch(EDataBuf&) override { return true; }
    bool GetDataSize(int32_t& size) override;

protected:
    void* storage;
    int32_t recordSize;
};

// A record whose size depends on what it holds; minimum is the size of an empty one.
class VariableSizeEData : public EData {
public:
    VariableSizeEData(int16_t family, int16_t tag, uint32_t version, const void* key, int32_t minimum)
        : EData(family, tag, version, key), minimumSize(minimum) {}
    bool PrepareRead(const EDataBuf& caller, EDataBuf& scratch) override;
    bool PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) override;
    bool ReleaseScratch(EDataBuf& scratch) override;
    bool Exists() override {
        int32_t size = 0;
        return GetDataSize(size);
    }

protected:
    int32_t minimumSize;
};

// A record of n consecutive incidents, its scratch memory made per call.
class DynamicBufEData : public FixedSizeEData {
public:
    DynamicBufEData(int16_t family, int16_t tag, uint32_t version, const void* key, int32_t size)
        : FixedSizeEData(family, tag, version, key, nullptr, size) {}
    bool PrepareRead(const EDataBuf& caller, EDataBuf& scratch) override;
    bool PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) override { return PrepareRead(caller, scratch); }
    bool ReleaseScratch(EDataBuf& scratch) override;
};

// A record kind that answers the four record operations that change its record itself, over its storage: the base
// that keeps the record and sizes it. Each kind's operations are defined in the one file that makes the kind.
template <class Storage> class EDataKind : public Storage {
public:
    using Storage::Storage;
    bool Load(EDataBuf& scratch) override;
    bool Save(EDataBuf& scratch) override;
    bool Delete() override;
    bool Create(EDataBuf& scratch, bool noData) override;
};

// A kind that steps to its neighbours and tells whether its record exists by rules of its own.
template <class Storage> class SteppingEDataKind : public EDataKind<Storage> {
public:
    using EDataKind<Storage>::EDataKind;
    bool Step(EDataBuf& scratch, bool forward) override;
    bool Exists() override;
};

// A kind whose record has a size of its own.
template <class Storage> class SizedEDataKind : public EDataKind<Storage> {
public:
    using EDataKind<Storage>::EDataKind;
    bool GetDataSize(int32_t& size) override;
};

// Key values: 0xFFFF asks create to choose the number; an incident with the high bit appends.
inline constexpr uint16_t kChooseNumber = 0xFFFF;
inline constexpr uint16_t kHighestCmper = 0xFFFF;
inline constexpr int16_t kAppendBit = static_cast<int16_t>(0x8000);
inline uint16_t Cmper(int16_t word) {
    return static_cast<uint16_t>(word);
}
// The current part, as the record keys carry it.
int16_t CurrentPart();

// The layout versions the kinds tell apart.
inline constexpr uint32_t kLegacyGroupVersion = 0x05000005; // up to it the staff group has 38 bytes
inline constexpr uint32_t kUnicodeVersion = 0x11000000;     // from it texts are UTF-16

} // namespace PlugInData
