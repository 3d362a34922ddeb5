// The dedicated handlers of the records attached to entries and key pairs: tuplet definitions (the older layout
// without word 4), note performance data, articulation assignments, and the MIDI expression details kept in time
// order.

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Scv/PlugIns/Host/Records/EDataKinds.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <cstring>

namespace {

// The two halves form the cmper1 and cmper2 of a detail key: entry 70000 (0x11170) gives high word
// 1 and low word 0x1170.
uint16_t EntryHigh(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
}
uint16_t EntryLow(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFF);
}

// A Details step over the pairs of an entry-keyed tag: the key's entry number and k2 take the incident found,
// divided by the incidents of one element.
bool StepEntryKeyed(RecordCall& call, int16_t tag, int incidents, bool forward) {
    // The search starts at the element's last incident going forward and at its first going back,
    // so the element's own incidents are passed over. With two incidents per element and k2 = 3,
    // forward starts at 7, and finding 8 gives element 4; backward starts at 6, and finding 5
    // gives element 2. A negative k2 counts as element 0. The caller's key stays unchanged when
    // nothing is found.
    const int32_t entry = call.Entry();
    const int16_t element = call.K(2) < 0 ? int16_t{0} : call.K(2);
    eDetailKey key(tag, EntryHigh(entry), EntryLow(entry), PlugInData::CurrentPart(),
                   static_cast<int16_t>(forward ? incidents * element + incidents - 1 : incidents * element));
    if (!(forward ? NextDetailInci(key, tag) : PreviousDetailInci(key, tag)))
        return false;
    // Puts the entry number together again from its halves, the reverse of EntryHigh and EntryLow.
    // The neighbour found may belong to another entry, so the entry is written back along with k2.
    call.SetEntry(static_cast<int32_t>(static_cast<uint32_t>(key.cmper1) << 16 | key.cmper2));
    call.SetK(2, static_cast<int16_t>(key.inci / incidents));
    return true;
}

// ---- Tuplet definitions (E, 3, TP; Details 1072, key entry number and tuplet index): fifteen words; below
// 0x0A000000 word 4 is not the caller's.

constexpr uint32_t kTupletWord4Version = 0x0A000000;
constexpr int32_t kTupletSize = 30;
// Counted from 0, so this is the fifth word, bytes 8 and 9 of the record.
constexpr int kTupletFlagWord = 4;

// The size is reported before anything can fail. Without a buffer the call just tells whether the
// definition exists. With a large enough buffer a missing definition still fills it, with the
// values of a default TupletDef, while the answer is false.
bool LoadTuplet(RecordCall& call) {
    call.ReportSize(kTupletSize);
    TupletDef tuplet;
    const bool found = tuplet.Load(call.Entry(), call.K(2));
    if (!call.buffer)
        return found;
    if (!call.Holds(kTupletSize))
        return false;
    if (!found)
        tuplet = TupletDef();
    std::memcpy(call.buffer, &tuplet, kTupletSize);
    // An older caller sees 0 in this word, whatever the stored definition has there.
    if (call.version < kTupletWord4Version)
        call.SetW(kTupletFlagWord, 0);
    return found;
}

// Reads 30 bytes from the caller's buffer without a check, so callers must have tested the buffer
// and its size first. Whatever an older caller left in word 4 is replaced by 0 and never reaches
// the store.
TupletDef CallerTuplet(const RecordCall& call) {
    TupletDef tuplet;
    std::memcpy(&tuplet, call.buffer, kTupletSize);
    if (call.version < kTupletWord4Version)
        tuplet.tuplFlag = 0;
    return tuplet;
}

// The order of the conditions matters: the buffer and its size are tested before CallerTuplet
// reads from it.
bool SaveTuplet(RecordCall& call) {
    return call.buffer && call.Holds(kTupletSize) && call.K(2) >= 0 && CallerTuplet(call).Save(call.Entry(), call.K(2));
}

// The caller does not choose the index: SaveWithMetatool returns it, and k2 carries it back. Entry
// number 0 is refused, and k2 stays as it was on failure.
bool CreateTuplet(RecordCall& call) {
    if (call.Entry() == 0 || !call.buffer || !call.Holds(kTupletSize))
        return false;
    const int index = CallerTuplet(call).SaveWithMetatool(call.Entry());
    if (index < 0)
        return false;
    call.SetK(2, static_cast<int16_t>(index));
    return true;
}

bool DeleteTuplet(RecordCall& call) {
    return TupletDef::Delete(call.Entry(), call.K(2));
}

// The key moves first, and LoadTuplet then reads at the new key. Without a buffer the step moves
// just the key. If the buffer is too small the answer is false although the key has already moved.
template <bool Forward> bool StepTuplet(RecordCall& call) {
    return StepEntryKeyed(call, DetailTag::TupletDef, kTupletDefIncis, Forward) && (!call.buffer || LoadTuplet(call));
}

// The order is load, save, create, delete, previous, next; the handlers below follow it too.
constexpr RecordHandler kTupletHandler{LoadTuplet,   SaveTuplet,        CreateTuplet,
                                       DeleteTuplet, StepTuplet<false>, StepTuplet<true>};

// ---- Note performance data ("edac"; Details 1060, key entry number and incident): five words.

constexpr uint16_t kAttachedAppendBit = 0x8000;

// Without a buffer this is a test for existence. With one, the size is checked before the incident
// is written into it.
bool LoadPerformance(RecordCall& call) {
    call.ReportSize(kDetailInciSize);
    if (!call.buffer)
        return EntryDetailInciExists(DetailTag::NotePerformance, call.Entry(), call.K(2));
    return call.Holds(kDetailInciSize) &&
           LoadEntryDetailInci(DetailTag::NotePerformance, call.Entry(), call.K(2), call.buffer);
}

// Serves as both save and create; the high bit of k2 makes the difference. With k2 = 0x8000 the
// five words are appended and k2 becomes the new incident's number; with k2 = 2 they are saved at
// incident 2 and k2 stays.
bool WritePerformance(RecordCall& call) {
    if (call.Entry() == 0 || !call.buffer || !call.Holds(kDetailInciSize))
        return false;
    bool saved;
    if (static_cast<uint16_t>(call.K(2)) & kAttachedAppendBit) {
        const int inci = AppendEntryDetailInci(DetailTag::NotePerformance, call.Entry(), call.buffer);
        saved = inci >= 0;
        if (saved)
            call.SetK(2, static_cast<int16_t>(inci));
    } else {
        saved = SaveEntryDetailInci(DetailTag::NotePerformance, call.Entry(), call.K(2), call.buffer);
    }
    // The playback data is invalidated after a successful write, so a refused or failed one leaves
    // it alone.
    if (saved)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    return saved;
}

bool DeletePerformance(RecordCall& call) {
    return DeleteEntryDetailInci(DetailTag::NotePerformance, call.Entry(), call.K(2));
}

// An element here is a single incident, so k2 is the incident number itself.
template <bool Forward> bool StepPerformance(RecordCall& call) {
    return StepEntryKeyed(call, DetailTag::NotePerformance, 1, Forward) && (!call.buffer || LoadPerformance(call));
}

constexpr RecordHandler kPerformanceHandler{LoadPerformance,   WritePerformance,       WritePerformance,
                                            DeletePerformance, StepPerformance<false>, StepPerformance<true>};

// ---- Articulation assignments ("edIM"; Details 1009, key entry number and assignment): a plug-in's five words
// are the first of the assignment's two incidents; the second (its flags) stays the program's. A create appends.

constexpr int32_t kArticulationSize = 10;
// The handlers copy this many bytes into and out of an ArticAssign; a smaller struct would be
// overrun.
static_assert(kArticulationSize <= static_cast<int32_t>(sizeof(ArticAssign)));

// Unlike a tuplet load, a missing assignment leaves the caller's buffer untouched. A negative k2
// is answered as not found.
bool LoadArticulation(RecordCall& call) {
    call.ReportSize(kArticulationSize);
    ArticAssign assign;
    const bool found = call.K(2) >= 0 && LoadArticulationAssign(assign, call.Entry(), call.K(2));
    if (!call.buffer || !found)
        return found;
    if (!call.Holds(kArticulationSize))
        return false;
    std::memcpy(call.buffer, &assign, kArticulationSize);
    return true;
}

// The stored assignment is loaded first and the caller's ten bytes are laid over its start, so the
// second incident goes back as it was. Without that load the flags would be overwritten with
// default values. An assignment that does not exist cannot be saved; it has to be created.
bool SaveArticulation(RecordCall& call) {
    ArticAssign assign;
    if (!call.buffer || !call.Holds(kArticulationSize) || call.K(2) < 0 ||
        !LoadArticulationAssign(assign, call.Entry(), call.K(2)))
        return false;
    std::memcpy(static_cast<void*>(&assign), call.buffer, kArticulationSize);
    return SaveArticulationAssign(call.Entry(), call.K(2), assign);
}

// The part beyond the caller's ten bytes keeps the values of a default ArticAssign. The index of
// the appended assignment goes back in k2.
bool CreateArticulation(RecordCall& call) {
    if (call.Entry() == 0 || !call.buffer || !call.Holds(kArticulationSize))
        return false;
    ArticAssign assign;
    std::memcpy(static_cast<void*>(&assign), call.buffer, kArticulationSize);
    const int index = AppendArticulationAssign(call.Entry(), assign);
    if (index < 0)
        return false;
    call.SetK(2, static_cast<int16_t>(index));
    // The entry draws its articulations only when it says it has some.
    PlugInData::MarkEntryDetailFlag(DetailTag::ArticAssign, call.Entry(), true);
    return true;
}

bool DeleteArticulation(RecordCall& call) {
    if (call.K(2) < 0 || !DeleteArticulationAssign(call.Entry(), call.K(2)))
        return false;
    // The entry's mark is cleared once no assignment can be loaded at index 0; while one remains
    // there, the entry stays marked.
    ArticAssign first;
    if (!LoadArticulationAssign(first, call.Entry(), 0))
        PlugInData::MarkEntryDetailFlag(DetailTag::ArticAssign, call.Entry(), false);
    return true;
}

// With two incidents to an assignment, assignment 1 takes incidents 2 and 3, so a forward step
// starts its search at 3.
template <bool Forward> bool StepArticulation(RecordCall& call) {
    return StepEntryKeyed(call, DetailTag::ArticAssign, ArticAssign::kIncis, Forward) &&
           (!call.buffer || LoadArticulation(call));
}

constexpr RecordHandler kArticulationHandler{LoadArticulation,   SaveArticulation,        CreateArticulation,
                                             DeleteArticulation, StepArticulation<false>, StepArticulation<true>};

// ---- MIDI expression details ("dtME"; Details 1054, key cmper1, cmper2 and incident): a create at an incident
// keeps the pair's incidents in time order.

constexpr uint8_t kControllerStatus = 0xB0;

#pragma pack(push, 1)
// Laid over the bytes of one incident. Packing keeps the struct at ten bytes; with the usual
// alignment of the 32-bit time it would be padded to twelve and the assertion below would fail.
struct MidiExpressionWords {
    int32_t time;
    uint8_t status;
    uint8_t data1;
    int16_t word3;
    int16_t word4;
};
#pragma pack(pop)
static_assert(sizeof(MidiExpressionWords) == kDetailInciSize);

// The key pair is read as unsigned words, so a k0 of -1 addresses cmper 0xFFFF.
bool LoadMidiExpression(RecordCall& call) {
    call.ReportSize(kDetailInciSize);
    const auto c1 = static_cast<uint16_t>(call.K(0)), c2 = static_cast<uint16_t>(call.K(1));
    if (!call.buffer)
        return DetailInciExists(DetailTag::MidiExpression, c1, c2, call.K(2));
    return call.Holds(kDetailInciSize) && LoadDetailInci(DetailTag::MidiExpression, c1, c2, call.K(2), call.buffer);
}

bool SaveMidiExpression(RecordCall& call) {
    return call.buffer && call.Holds(kDetailInciSize) &&
           SaveDetailInci(DetailTag::MidiExpression, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)),
                          call.K(2), call.buffer);
}

// Decides whether a create replaces a stored event. Two events with status 0xB0 at the same time
// are the same only if word3 agrees, so word3 values 7 and 11 stand side by side. For another
// status word3 is ignored; data1 and word4 are not compared at all.
bool SameEvent(const MidiExpressionWords& a, const MidiExpressionWords& b) {
    return a.time == b.time && a.status == b.status && (a.status != kControllerStatus || a.word3 == b.word3);
}

// A negative k2 appends without regard to time and returns the new incident in k2. Any other k2
// only asks for the ordered insert: its value picks no position and is not updated. With stored
// times 0, 512 and 1024, an event at 600 passes the first two and is inserted at incident 2,
// before 1024. Both words of the pair must be given, as kChooseKey is refused here.
bool CreateMidiExpression(RecordCall& call) {
    if (call.K(0) == kChooseKey || call.K(1) == kChooseKey || !call.buffer || !call.Holds(kDetailInciSize))
        return false;
    const auto c1 = static_cast<uint16_t>(call.K(0)), c2 = static_cast<uint16_t>(call.K(1));
    if (call.K(2) < 0) {
        const int inci = AppendDetailInci(DetailTag::MidiExpression, c1, c2, call.buffer);
        if (inci < 0)
            return false;
        call.SetK(2, static_cast<int16_t>(inci));
        return true;
    }
    MidiExpressionWords wanted;
    std::memcpy(&wanted, call.buffer, sizeof wanted);
    const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
    for (int16_t inci = 0; inci < count; ++inci) {
        MidiExpressionWords stored;
        if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, inci, &stored))
            break;
        // Tested before the time comparison. Events at an equal time do not stop the scan, so each
        // of them is checked for a match, and a new event goes in after them.
        if (SameEvent(stored, wanted))
            return SaveDetailInci(DetailTag::MidiExpression, c1, c2, inci, &wanted);
        if (stored.time > wanted.time)
            return InsertDetailInci(DetailTag::MidiExpression, c1, c2, inci, &wanted);
    }
    // Reached when no stored event is later than the new one, when the pair has no incidents yet,
    // or when an incident could not be loaded.
    return AppendDetailInci(DetailTag::MidiExpression, c1, c2, &wanted) >= 0;
}

bool DeleteMidiExpression(RecordCall& call) {
    return DeleteDetailInci(DetailTag::MidiExpression, static_cast<uint16_t>(call.K(0)),
                            static_cast<uint16_t>(call.K(1)), call.K(2));
}

// The whole key goes back to the caller, since the incident found may lie under another pair. As
// in the other steps, the record is loaded only when there is a buffer.
template <bool Forward> bool StepMidiExpression(RecordCall& call) {
    eDetailKey key(DetailTag::MidiExpression, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)),
                   PlugInData::CurrentPart(), call.K(2));
    if (!(Forward ? NextDetailInci(key, DetailTag::MidiExpression)
                  : PreviousDetailInci(key, DetailTag::MidiExpression)))
        return false;
    call.SetK(0, static_cast<int16_t>(key.cmper1));
    call.SetK(1, static_cast<int16_t>(key.cmper2));
    call.SetK(2, key.inci);
    return !call.buffer || LoadMidiExpression(call);
}

constexpr RecordHandler kMidiExpressionHandler{LoadMidiExpression,        SaveMidiExpression,
                                               CreateMidiExpression,      DeleteMidiExpression,
                                               StepMidiExpression<false>, StepMidiExpression<true>};

} // namespace

// Null means that the code has no handler among these four.
const RecordHandler* FindAttachedHandler(uint32_t code) {
    switch (code) {
    case RecordCode::E3TP:
        return &kTupletHandler;
    case RecordCode::edac:
        return &kPerformanceHandler;
    case RecordCode::edIM:
        return &kArticulationHandler;
    case RecordCode::dtME:
        return &kMidiExpressionHandler;
    default:
        return nullptr;
    }
}
