/*
 * Carries records between a plug-in's buffer and the kinds of EData through a scratch buffer. The
 * four exchanges share one course: prepare the scratch, let the kind load, save, create or step,
 * copy between scratch and caller, then release the scratch. The storage bases decide what the
 * scratch is: the object's own storage, the caller's bytes or memory made for the call. EDataBuf's
 * owns flag keeps these apart, so that borrowed memory is never freed.
 */
#include "Scv/PlugIns/Host/Records/EData.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Util/BoundedCopy.h"

#include <cstdlib>

namespace PlugInData {

void EDataBuf::Allocate(int32_t n) {
    Clear();
    if (n <= 0)
        return;
    data = std::malloc(static_cast<size_t>(n));
    // After a failed allocation the buffer stays empty with count 0, so callers test data.
    if (!data)
        return;
    owns = true;
    count = n;
}

void EDataBuf::Assign(const EDataBuf& other) {
    // Without this test, Clear would free the very bytes about to be copied.
    if (this == &other)
        return;
    Clear();
    count = other.count;
    // A borrowed pointer is shared as it is, and the result does not own it; owned bytes are
    // replaced by a copy below.
    data = other.data;
    if (other.owns && other.count > 0 && other.data) {
        data = std::malloc(static_cast<size_t>(other.count));
        if (!data) {
            count = 0;
            return;
        }
        std::memcpy(data, other.data, static_cast<size_t>(other.count));
        owns = true;
    }
}

void EDataBuf::Clear() {
    if (owns)
        std::free(data);
    owns = false;
    data = nullptr;
    count = 0;
}

// A caller's key must have all eight bytes readable; a null one gives a key of zeros.
EData::EData(int16_t family, int16_t tag, uint32_t version, const void* callerKey)
    : family(family), tag(tag), version(version) {
    std::memset(key, 0, sizeof key);
    if (callerKey)
        std::memcpy(key, callerKey, sizeof key);
}

int16_t CurrentPart() {
    return static_cast<int16_t>(GetCurrentPartId());
}

namespace {

// Having nothing to copy counts as success. The pointers are equal when the scratch borrows the
// caller's buffer, and the bytes are then already in place. Otherwise the smaller count decides: a
// 30-byte record goes into a 20-byte buffer as its first 20 bytes.
bool BoundedCopy(void* to, int32_t toCount, const void* from, int32_t fromCount) {
    if (!to || !from || toCount <= 0 || fromCount <= 0 || to == from)
        return true;
    const int32_t n = fromCount < toCount ? fromCount : toCount;
    return CheckedMemCopy(to, static_cast<size_t>(toCount), from, static_cast<size_t>(n));
}

} // namespace

bool EData::CopyFromCaller(EDataBuf& scratch, const EDataBuf& caller) {
    return BoundedCopy(scratch.data, scratch.count, caller.data, caller.count);
}

bool EData::CopyToCaller(const EDataBuf& scratch, EDataBuf& caller) {
    return BoundedCopy(caller.data, caller.count, scratch.data, scratch.count);
}

// Forward starts past the incidents of the current key and backward at its incident 0, so both
// leave the current record. Other families answer false. Without scratch memory only the key
// moves.
bool EData::StepInFamily(EDataBuf& scratch, bool forward) {
    if (family == Family::Others) {
        eOtherKey walk(tag, static_cast<uint16_t>(K(0)), static_cast<int16_t>(GetCurrentPartId()),
                       forward ? kInciToEnd : 0);
        if (!(forward ? NextOtherInci(walk, tag) : PreviousOtherInci(walk, tag)))
            return false;
        SetK(0, walk.cmper);
        SetK(1, 0);
    } else if (family == Family::Details) {
        eDetailKey walk(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)),
                        static_cast<int16_t>(GetCurrentPartId()), forward ? kInciToEnd : 0);
        if (!(forward ? NextDetailInci(walk, tag) : PreviousDetailInci(walk, tag)))
            return false;
        SetK(0, walk.cmper1);
        SetK(1, walk.cmper2);
        SetK(2, 0);
    } else {
        return false;
    }
    return scratch.data ? Load(scratch) : true;
}

bool EData::LoadToCaller(EDataBuf& caller) {
    // A null pointer asks for the size: it comes back in count, and the answer tells whether the
    // record exists.
    if (!caller.data) {
        int32_t size = 0;
        const bool exists = GetDataSize(size);
        caller.count = size;
        return exists;
    }
    EDataBuf scratch;
    bool loaded = false;
    if (PrepareRead(caller, scratch)) {
        loaded = Load(scratch);
        if (loaded)
            CopyToCaller(scratch, caller);
    }
    ReleaseScratch(scratch);
    return loaded;
}

bool EData::SaveFromCaller(EDataBuf& caller) {
    if (!caller.data)
        return false;
    EDataBuf scratch;
    bool saved = false;
    if (PrepareWrite(caller, scratch) && CopyFromCaller(scratch, caller))
        saved = Save(scratch);
    ReleaseScratch(scratch);
    return saved;
}

// The key is taken from the caller before the create and written back after it, even when the
// create fails, because the kind may have chosen a number. Without caller data the kind is told so
// and works from the prepared scratch.
bool EData::CreateFromCaller(EDataBuf& caller, void* callerKey) {
    EDataBuf scratch;
    bool created = false;
    if (PrepareWrite(caller, scratch)) {
        if (caller.data)
            CopyFromCaller(scratch, caller);
        if (callerKey)
            std::memcpy(key, callerKey, sizeof key);
        created = Create(scratch, caller.data == nullptr);
        if (callerKey)
            std::memcpy(callerKey, key, sizeof key);
    }
    ReleaseScratch(scratch);
    return created;
}

bool EData::StepToCaller(EDataBuf& caller, void* callerKey, bool forward) {
    EDataBuf scratch;
    // Without caller data the scratch stays empty, and the caller's key changes only after a
    // successful step.
    if (caller.data && !PrepareRead(caller, scratch)) {
        ReleaseScratch(scratch);
        return false;
    }
    const bool stepped = Step(scratch, forward);
    if (stepped) {
        if (callerKey)
            std::memcpy(callerKey, key, sizeof key);
        if (caller.data)
            CopyToCaller(scratch, caller);
    }
    if (caller.data)
        ReleaseScratch(scratch);
    return stepped;
}

bool FixedSizeEData::PrepareRead(const EDataBuf&, EDataBuf& scratch) {
    scratch.Clear();
    scratch.data = storage;
    scratch.count = recordSize;
    return storage != nullptr;
}

bool FixedSizeEData::PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) {
    // The qualified call bypasses a derived class's override of PrepareRead.
    return FixedSizeEData::PrepareRead(caller, scratch);
}

bool FixedSizeEData::GetDataSize(int32_t& size) {
    size = recordSize;
    return Exists();
}

bool VariableSizeEData::PrepareRead(const EDataBuf&, EDataBuf& scratch) {
    // The size is not known before the load, so the scratch starts with no memory and count -1.
    scratch.SetUnknown();
    return true;
}

bool VariableSizeEData::PrepareWrite(const EDataBuf& caller, EDataBuf& scratch) {
    if (caller.data) {
        // For a buffer the caller does not own, the scratch points at the same bytes, and
        // CopyFromCaller then has nothing to move.
        scratch.Assign(caller);
        return true;
    }
    scratch.Allocate(minimumSize);
    if (scratch.data)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    return scratch.data != nullptr;
}

bool VariableSizeEData::ReleaseScratch(EDataBuf& scratch) {
    scratch.Clear();
    return true;
}

bool DynamicBufEData::PrepareRead(const EDataBuf& caller, EDataBuf& scratch) {
    // A buffer of exactly the record's size is used directly when the caller's descriptor does not
    // own it. Any other size gets zeroed memory: for a 20-byte record and 12 caller bytes, a write
    // leaves the last 8 bytes zero.
    if (caller.data && caller.count == recordSize) {
        scratch.Assign(caller);
        return true;
    }
    scratch.Allocate(recordSize);
    if (scratch.data)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    return scratch.data != nullptr;
}

bool DynamicBufEData::ReleaseScratch(EDataBuf& scratch) {
    scratch.Clear();
    return true;
}

} // namespace PlugInData
