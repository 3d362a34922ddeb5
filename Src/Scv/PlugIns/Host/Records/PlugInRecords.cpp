// The six record calls of the plug-in API: a record of the current document named by a four-character code and
// addressed by an 8-byte key block, exchanged through the caller's buffer in the caller's record layout. The code
// goes to its dedicated handler, else to the handler of its numbered tag, else to a typed record buffer.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"
#include "Scv/PlugIns/PlugInApi.h"

namespace {

using PlugInData::EData;
using PlugInData::EDataBuf;

enum class Operation { Load, Save, Create, Delete, Previous, Next };

// A save under this tag reloads the options whatever the first key word holds, unlike the option
// range below, which also needs kOptionBlockCmper.
constexpr int16_t kToolSettingsTag = OtherTag::ToolSettings;
constexpr int16_t kFirstOptionTag = OtherTag::OptionBlock01;
// The range is inclusive at both ends: AfterChange compares with >= the first tag and <= this one.
constexpr int16_t kLastOptionTag = 113;
constexpr int16_t kDefaultFontsTag = OtherTag::OptionBlock24;
constexpr int16_t kTempoTag = OtherTag::TempoChange;

// A null member means the handler does not serve that operation, and RunRecordCall then answers 0.
RecordOperation OperationOf(const RecordHandler& handler, Operation operation) {
    switch (operation) {
    case Operation::Load:
        return handler.load;
    case Operation::Save:
        return handler.save;
    case Operation::Create:
        return handler.create;
    case Operation::Delete:
        return handler.remove;
    case Operation::Previous:
        return handler.previous;
    case Operation::Next:
        return handler.next;
    }
    // Reached only by a value outside the enumerators, since each of the six returns above.
    return nullptr;
}

// The handler that serves the code ahead of the typed record buffers, null when none does.
const RecordHandler* FindHandler(uint32_t code) {
    // The full code is tried before its tag, so a dedicated handler wins over a tag handler that
    // would also fit. Null from all of these lookups sends the call to RunGeneric.
    if (const RecordHandler* handler = FindCodeHandler(code))
        return handler;
    if (IsOthersRecordCode(code))
        return FindOthersTagHandler(OthersTagOfCode(code));
    if (IsDetailsRecordCode(code))
        return FindDetailsTagHandler(DetailsTagOfCode(code));
    return nullptr;
}

// What a successful save or create changes beyond its record: the option globals, or the playback data.
void AfterChange(uint32_t code, const RecordCall& call, Operation operation) {
    int16_t tag = OthersTagOfCode(code);
    // Any code ending in 'AC' counts as a tempo change here, whatever its family, so a Details
    // code with those two characters also reaches the invalidation below.
    if (RecordCodeOldTag(code) == MakeOldTag('A', 'C'))
        tag = kTempoTag;
    const auto cmper = static_cast<uint16_t>(call.K(0));
    // Only a save takes this branch. A create under an option tag skips it and goes on to the
    // tempo test.
    if (operation == Operation::Save &&
        (tag == kToolSettingsTag || (tag >= kFirstOptionTag && tag <= kLastOptionTag && cmper == kOptionBlockCmper))) {
        LoadDocumentOptions();
        // The write-back applies only to the default fonts with a second key word of 0. It comes
        // after the reload, so it works from globals that already reflect the record just saved.
        if (tag == kDefaultFontsTag && cmper == kOptionBlockCmper && call.K(1) == 0)
            SaveDocumentOptions();
        return;
    }
    if (tag == kTempoTag)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// Serves a code that has no handler by building a typed record for its key and running one
// operation on it. A code for which no record can be built returns false, which the plug-in sees
// as 0.
bool RunGeneric(Operation operation, RecordCall& call) {
    std::unique_ptr<EData> record = CreateEDataForTag(call.code, call.key, call.version);
    if (!record)
        return false;
    EDataBuf caller(call.buffer, call.count);
    switch (operation) {
    case Operation::Load: {
        const bool loaded = record->LoadToCaller(caller);
        // The size is read back only after LoadToCaller has worked on the buffer object, and it is
        // reported for a failed load too.
        call.ReportSize(caller.count);
        return loaded;
    }
    case Operation::Save:
        return record->SaveFromCaller(caller);
    case Operation::Create:
        return record->CreateFromCaller(caller, call.key);
    case Operation::Delete:
        return record->Delete();
    case Operation::Previous:
        // The last argument is the direction: false steps to the previous record, true to the
        // next. The count left in the buffer object is not reported, as the stepping calls have no
        // pointer to return it through.
        return record->StepToCaller(caller, call.key, false);
    case Operation::Next:
        return record->StepToCaller(caller, call.key, true);
    }
    return false;
}

// Common path of all six calls: check the arguments, open the frame, pick handler or typed record,
// then do the follow-up work. A null key is refused for every operation, and a load also needs
// somewhere to return its size.
int16_t RunRecordCall(Operation operation, RecordCall& call) {
    if (!call.key || (operation == Operation::Load && !call.countOut))
        return 0;
    const bool changes =
        operation == Operation::Save || operation == Operation::Create || operation == Operation::Delete;
    // The frame is told whether the operation modifies the document. It stays alive until the
    // function returns, so the handler and AfterChange both run inside it.
    PlugInExportFrame frame(changes);
    const bool stepping = operation == Operation::Previous || operation == Operation::Next;
    // Previous and next are let through without a current document, so code serving those two
    // cannot assume that one is open.
    if (!stepping && GetCurrentDocumentNumber() < 1)
        return 0;
    bool done = false;
    // A handler that is found has the final say. If it lacks the operation the call fails, with no
    // second try through RunGeneric, and this is how refused codes are kept out.
    if (const RecordHandler* handler = FindHandler(call.code)) {
        RecordOperation run = OperationOf(*handler, operation);
        done = run && run(call);
    } else {
        done = RunGeneric(operation, call);
    }
    if (done && (operation == Operation::Save || operation == Operation::Create))
        AfterChange(call.code, call, operation);
    return done ? 1 : 0;
}

// The call is taken by value, but its key, buffer and countOut still point at the plug-in's
// memory, so results written through them reach the caller. The 0 given to GuardExport is the same
// answer as for a failed call.
int16_t Guarded(const char* name, Operation operation, RecordCall call) {
    return GuardExport(name, int16_t{0}, [&] { return RunRecordCall(operation, call); });
}

// The const cast lets one RecordCall serve both reading and writing operations. Save and create
// receive a const buffer from the plug-in, so their handlers must not write through it.
RecordCall Call(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version) {
    RecordCall call;
    call.code = code;
    call.key = static_cast<uint8_t*>(key);
    call.buffer = const_cast<void*>(buffer);
    call.count = count;
    call.version = version;
    return call;
}

} // namespace

// The count goes in as the buffer's size and comes back through countOut as the size reported. A
// null count is not dereferenced here: it becomes 0, and RunRecordCall then refuses the load.
SX_EXPORT int16_t SX_LoadEData(uint32_t code, void* key, void* buffer, int32_t* count, uint32_t version) {
    RecordCall call = Call(code, key, buffer, count ? *count : 0, version);
    call.countOut = count;
    return Guarded("SX_LoadEData", Operation::Load, call);
}

SX_EXPORT int16_t SX_SaveEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version) {
    return Guarded("SX_SaveEData", Operation::Save, Call(code, key, buffer, count, version));
}

SX_EXPORT int16_t SX_CreateEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version) {
    return Guarded("SX_CreateEData", Operation::Create, Call(code, key, buffer, count, version));
}

// A delete needs only the key, so handlers get a null buffer and a count of 0.
SX_EXPORT int16_t SX_DeleteEData(uint32_t code, void* key, uint32_t version) {
    return Guarded("SX_DeleteEData", Operation::Delete, Call(code, key, nullptr, 0, version));
}

SX_EXPORT int16_t SX_PreviousEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version) {
    return Guarded("SX_PreviousEData", Operation::Previous, Call(code, key, buffer, count, version));
}

SX_EXPORT int16_t SX_NextEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version) {
    return Guarded("SX_NextEData", Operation::Next, Call(code, key, buffer, count, version));
}
