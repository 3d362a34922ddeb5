// The dedicated codes whose records the subsystems that own them convert: multi-staff instrument groups, smart
// line styles, articulation definitions and the per-note alterations of accidentals and noteheads.

#include "Mensor/File/Records/ArticDefPlugin.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

namespace {

// The signed 16-bit key keeps its bits when read as unsigned, so a key of -1 becomes 65535.
// Casting the number back for SetK gives the caller -1 again.
uint16_t Number(const RecordCall& call) {
    return static_cast<uint16_t>(call.K(0));
}
// A negative count becomes 0. Cast directly, -1 would reach the subsystems as 4294967295 bytes of
// room.
uint32_t Count(const RecordCall& call) {
    return call.count > 0 ? static_cast<uint32_t>(call.count) : 0;
}

// ---- Multi-staff instrument groups ("otMG"): always 12 bytes, reported on every load.

bool LoadGroup(RecordCall& call) {
    // The size goes in as the caller's byte count and is read again after the call for the report,
    // so it has to be a variable here and not a direct Count(call).
    uint32_t size = Count(call);
    const bool loaded = LoadMultiStaffInstGroupEData(Number(call), call.buffer, size);
    // Reported before the result is returned, so a caller whose load failed still learns the size.
    call.ReportSize(static_cast<int32_t>(size));
    return loaded;
}
bool SaveGroup(RecordCall& call) {
    return SaveMultiStaffInstGroupEData(Number(call), call.buffer, Count(call));
}
bool CreateGroup(RecordCall& call) {
    // The create function may replace the number it is given, so it works on a local copy. The
    // copy goes back into the key whether or not the group was made, which differs from stepping.
    uint16_t number = Number(call);
    const bool made = CreateMultiStaffInstGroupEData(number, call.buffer, Count(call));
    call.SetK(0, static_cast<int16_t>(number));
    return made;
}
bool DeleteGroup(RecordCall& call) {
    // The result tells the caller nothing about whether a group existed: deletion answers true for
    // any number.
    DeleteMultiStaffInstGroupEData(Number(call));
    return true;
}
// Starts from the caller's key and lets the owner move the number to the neighbouring group. The
// direction is fixed at compile time, which gives the table two plain functions of the handler
// signature.
template <bool Forward> bool StepGroup(RecordCall& call) {
    uint16_t number = Number(call);
    uint32_t size = Count(call);
    const bool stepped = Forward ? NextMultiStaffInstGroupEData(number, call.buffer, size)
                                 : PreviousMultiStaffInstGroupEData(number, call.buffer, size);
    // At either end the key stays as the caller passed it, so a failed step does not lose the
    // caller's place.
    if (stepped)
        call.SetK(0, static_cast<int16_t>(number));
    return stepped;
}
// The slots run load, save, create, delete, previous, next. All six functions have the same
// signature, so swapping two of them would still compile.
constexpr RecordHandler kGroupHandler{LoadGroup,   SaveGroup,        CreateGroup,
                                      DeleteGroup, StepGroup<false>, StepGroup<true>};

// ---- Smart line styles ("SOls"), key the style id.

bool LoadLineStyle(RecordCall& call) {
    // Neither the buffer nor the count is tested here. Both go on with the caller's version, and
    // the answer comes straight from the line style's owner.
    return LoadLineStyleEData(Number(call), call.buffer, Count(call), call.version);
}
bool SaveLineStyle(RecordCall& call) {
    return SaveLineStyleEData(Number(call), call.buffer, Count(call), call.version);
}
bool CreateLineStyle(RecordCall& call) {
    // As with the groups, the number is written back even when creation fails.
    uint16_t number = Number(call);
    const bool made = CreateLineStyleEData(number, call.buffer, Count(call), call.version);
    call.SetK(0, static_cast<int16_t>(number));
    return made;
}
bool DeleteLineStyle(RecordCall& call) {
    return DeleteLineStyleEData(Number(call));
}
template <bool Forward> bool StepLineStyle(RecordCall& call) {
    uint16_t number = Number(call);
    const bool stepped = Forward ? NextLineStyleEData(number, call.buffer, Count(call), call.version)
                                 : PreviousLineStyleEData(number, call.buffer, Count(call), call.version);
    // The key moves only with a successful step; otherwise the caller keeps the style id it
    // started from.
    if (stepped)
        call.SetK(0, static_cast<int16_t>(number));
    return stepped;
}
constexpr RecordHandler kLineStyleHandler{LoadLineStyle,   SaveLineStyle,        CreateLineStyle,
                                          DeleteLineStyle, StepLineStyle<false>, StepLineStyle<true>};

// ---- Articulation definitions ((O, 4, IX)), key the definition id.

bool LoadArticDef(RecordCall& call) {
    return LoadArticDefForPlugin(Number(call), call.buffer, call.version);
}
bool SaveArticDef(RecordCall& call) {
    return SaveArticDefFromPlugin(Number(call), call.buffer, call.version);
}
bool CreateArticDef(RecordCall& call) {
    // A local copy again, because the owner may settle on another id than the one asked for; the
    // caller reads the outcome from its key.
    uint16_t number = Number(call);
    const bool made = CreateArticDefFromPlugin(number, call.buffer, call.version);
    call.SetK(0, static_cast<int16_t>(number));
    return made;
}
bool DeleteArticDef(RecordCall& call) {
    return DeleteArticDefForPlugin(Number(call));
}
template <bool Forward> bool StepArticDef(RecordCall& call) {
    uint16_t number = Number(call);
    const bool stepped = Forward ? NextArticDefForPlugin(number, call.buffer, call.version)
                                 : PreviousArticDefForPlugin(number, call.buffer, call.version);
    // A caller walking the definitions can repeat the call until it answers false, since each
    // success leaves the found id in the key as the next starting point.
    if (stepped)
        call.SetK(0, static_cast<int16_t>(number));
    return stepped;
}
constexpr RecordHandler kArticDefHandler{LoadArticDef,   SaveArticDef,        CreateArticDef,
                                         DeleteArticDef, StepArticDef<false>, StepArticDef<true>};

// ---- Per-note alterations of accidentals ((E, 2, Ah)) and noteheads ("edCN", (E, 2, cn)): key entry and note.

EDataEntryKey EntryKey(const RecordCall& call) {
    // The slot is the third key word, K(2), while the entry number is read as a whole through
    // Entry(). PutEntryKey is the exact reverse, and the two must change together.
    EDataEntryKey key;
    key.entry = static_cast<uint32_t>(call.Entry());
    key.slot = static_cast<uint16_t>(call.K(2));
    return key;
}
void PutEntryKey(const RecordCall& call, const EDataEntryKey& key) {
    call.SetEntry(static_cast<int32_t>(key.entry));
    call.SetK(2, static_cast<int16_t>(key.slot));
}

// The owner's function is a template argument, so each instance is an ordinary function taking a
// RecordCall and fits a handler slot without a wrapper of its own.
template <bool (*LoadFn)(const EDataEntryKey&, void*, uint32_t, uint32_t)> bool LoadAlter(RecordCall& call) {
    return LoadFn(EntryKey(call), call.buffer, Count(call), call.version);
}
template <bool (*SaveFn)(const EDataEntryKey&, const void*, uint32_t, uint32_t)> bool SaveAlter(RecordCall& call) {
    return SaveFn(EntryKey(call), call.buffer, Count(call), call.version);
}
template <bool (*DeleteFn)(const EDataEntryKey&)> bool DeleteAlter(RecordCall& call) {
    return DeleteFn(EntryKey(call));
}
template <bool (*StepFn)(EDataEntryKey&, void*, uint32_t, uint32_t)> bool StepAlter(RecordCall& call) {
    // Stepping works on a copy of the key. When the owner finds no neighbour, the early return
    // leaves both the entry and the slot in the call untouched.
    EDataEntryKey key = EntryKey(call);
    if (!StepFn(key, call.buffer, Count(call), call.version))
        return false;
    PutEntryKey(call, key);
    return true;
}

// The save function also fills the create slot: the caller names the entry and slot in either
// case, so there is no number to choose and none is written back.
constexpr RecordHandler kAcciAlterHandler{LoadAlter<LoadAcciAlterEData>,     SaveAlter<SaveAcciAlterEData>,
                                          SaveAlter<SaveAcciAlterEData>,     DeleteAlter<DeleteAcciAlterEData>,
                                          StepAlter<PreviousAcciAlterEData>, StepAlter<NextAcciAlterEData>};
constexpr RecordHandler kNoteAlterHandler{LoadAlter<LoadNoteAlterEData>,     SaveAlter<SaveNoteAlterEData>,
                                          SaveAlter<SaveNoteAlterEData>,     DeleteAlter<DeleteNoteAlterEData>,
                                          StepAlter<PreviousNoteAlterEData>, StepAlter<NextNoteAlterEData>};

} // namespace

// Answers with the address of a constant table that lasts as long as the program, so the caller
// must not free it. A null answer means that the code does not belong to these subsystems.
const RecordHandler* FindSubsystemHandler(uint32_t code) {
    switch (code) {
    case RecordCode::otMG:
        return &kGroupHandler;
    case RecordCode::SOls:
        return &kLineStyleHandler;
    case RecordCode::O4IX:
        return &kArticDefHandler;
    case RecordCode::E2Ah:
        return &kAcciAlterHandler;
    // Two codes name the same notehead records and share one handler, so a change to it affects
    // callers of both.
    case RecordCode::edCN:
    case RecordCode::E2cn:
        return &kNoteAlterHandler;
    default:
        return nullptr;
    }
}
