#pragma once
// Root of every container of a document's record database: four memory statistics for the database report.

#include <cstdint>

class eDatabaseObject {
public:
    virtual ~eDatabaseObject() = default;
    virtual int32_t GetBytesInUse() const = 0;
    virtual int32_t GetObjectCount() const = 0;
    virtual int32_t GetRecordCount() const = 0;
    virtual int32_t GetSlackBytes() const = 0;
};
