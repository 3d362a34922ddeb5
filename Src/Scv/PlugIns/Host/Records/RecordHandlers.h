#pragma once
// The dedicated handlers of the record calls: per code (or per numeric tag) one operation for each call, a null one
// refusing it. Their layouts follow the caller's layout version; they bound their copies by the sizes of those
// layouts, which a caller learns from a load without a buffer.

#include <cstdint>
#include <cstring>

struct RecordCall {
    uint32_t code = 0;
    uint8_t* key = nullptr;
    void* buffer = nullptr;
    int32_t count = 0;           // the caller's byte count
    int32_t* countOut = nullptr; // load: where the record's size in the caller's layout goes
    uint32_t version = 0;

    int16_t K(int i) const {
        int16_t value;
        std::memcpy(&value, key + 2 * i, sizeof value);
        return value;
    }
    void SetK(int i, int16_t value) const { std::memcpy(key + 2 * i, &value, sizeof value); }
    int32_t Entry() const {
        int32_t value;
        std::memcpy(&value, key, sizeof value);
        return value;
    }
    void SetEntry(int32_t value) const { std::memcpy(key, &value, sizeof value); }
    void ReportSize(int32_t size) const {
        if (countOut)
            *countOut = size;
    }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(buffer); }
};

using RecordOperation = bool (*)(RecordCall& call);

struct RecordHandler {
    RecordOperation load = nullptr;
    RecordOperation save = nullptr;
    RecordOperation create = nullptr;
    RecordOperation remove = nullptr;
    RecordOperation previous = nullptr;
    RecordOperation next = nullptr;
};

// The handler of a dedicated code, null when the code has none.
const RecordHandler* FindCodeHandler(uint32_t code);
// The handler of a numbered Others or Details tag, null when the tag has none.
const RecordHandler* FindOthersTagHandler(int16_t tag);
const RecordHandler* FindDetailsTagHandler(int16_t tag);

// The handlers of each group, consulted in turn (StructuralRecords.cpp, ExpressionRecords.cpp,
// SubsystemRecords.cpp).
const RecordHandler* FindStructuralHandler(uint32_t code);
const RecordHandler* FindExpressionHandler(uint32_t code);
const RecordHandler* FindSubsystemHandler(uint32_t code);
// Measure-number regions and note-shape tables (NotationRecords.cpp).
const RecordHandler* FindNotationHandler(uint32_t code);
// The entries of percussion maps (Others 313).
const RecordHandler* FindPercussionEntryHandler();
