/*
 * Turns a stream of bank selects and program changes into patches. Feed holds such events in
 * pending until they match a shape that Recognise knows, then the patch goes to SavePatch; groups
 * that match none, and all other events, go to Flush, which reads the same pending array. The
 * subclasses override these two hooks to count, collect or store. The end of the stream needs
 * Finish or End, since a lone program change is held back for a possible second one.
 */
#include "Mensor/Play/MidiLogger.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Play/PlaybackState.h"

#include <algorithm>

namespace {

constexpr int kControlChange = 0xB0;
constexpr int kBankSelectMsb = 0;
constexpr int kBankSelectLsb = 32;

int StatusKind(const MIDIMessage10& event) {
    return event.status & 0xF0;
}

bool IsController(const MIDIMessage10& event, int controller) {
    return StatusKind(event) == kControlChange && event.data1 == controller;
}

uint8_t Byte(int16_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

void UMidiLogger::CopyLoggerState(const UMidiLogger& other) {
    for (int i = 0; i < kPending; ++i)
        pending[i] = other.pending[i];
    pendingCount = other.pendingCount;
    patchFound = other.patchFound;
    lastPatch = other.lastPatch;
    window = other.window;
}

// final says that no further event will come. Only then is a lone program change a patch; before
// that it may be the first half of an extra-program pair.
bool UMidiLogger::Recognise(bool final, ScvPatch& patch) const {
    const MIDIMessage10* e = pending;
    switch (pendingCount) {
    case 1:
        if (final && StatusKind(e[0]) == kProgramChange) {
            patch.Set(PatchType::kProgramOnly, Byte(e[0].data1), 0, 0);
            return true;
        }
        return false;
    case 2:
        // An MSB followed by an LSB ends here without a match, which makes Add wait for a third
        // event.
        if (StatusKind(e[1]) != kProgramChange)
            return false;
        if (IsController(e[0], kBankSelectMsb))
            patch.Set(PatchType::kBankMsb, Byte(e[1].data1), Byte(e[0].data2), 0);
        else if (IsController(e[0], kBankSelectLsb))
            patch.Set(PatchType::kBankLsb, Byte(e[1].data1), 0, Byte(e[0].data2));
        else if (StatusKind(e[0]) == kProgramChange)
            patch.Set(PatchType::kExtraProgram, Byte(e[1].data1), 0, Byte(e[0].data1));
        else
            return false;
        return true;
    case 3:
        // Controller 0 with value 1, controller 32 with value 2 and program 5 give program 5 in
        // bank MSB 1, LSB 2. The order is fixed.
        if (IsController(e[0], kBankSelectMsb) && IsController(e[1], kBankSelectLsb) &&
            StatusKind(e[2]) == kProgramChange) {
            patch.Set(PatchType::kBankMsbLsb, Byte(e[2].data1), Byte(e[0].data2), Byte(e[1].data2));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// True when this event completed a patch.
bool UMidiLogger::Add(const MIDIMessage10& event) {
    if (pendingCount < kPending)
        pending[pendingCount] = event;
    ++pendingCount;
    if (pendingCount < 2)
        return false;
    if (pendingCount <= kPending && event.time - pending[0].time <= window) {
        ScvPatch patch;
        if (Recognise(false, patch)) {
            // Saved before the count is cleared, because an override reads pending[0] for the
            // patch's position.
            SavePatch(patch);
            pendingCount = 0;
            return true;
        }
        // Two events inside the window may still grow into a group of three.
        if (pendingCount < kPending)
            return false;
    }
    // Reached with three events that match nothing, or with one too late for the window: at a
    // window of 10, events at 0 and 11 are flushed together.
    Flush();
    pendingCount = 0;
    return false;
}

void UMidiLogger::Feed(const MIDIMessage10& event) {
    if (StatusKind(event) == kProgramChange || IsController(event, kBankSelectMsb) ||
        IsController(event, kBankSelectLsb)) {
        Add(event);
        return;
    }
    // What was held back goes out first to keep the order of the stream; the new event then passes
    // through the same array as a group of one.
    if (pendingCount > 0)
        Flush();
    pending[0] = event;
    pendingCount = 1;
    Flush();
    pendingCount = 0;
}

// Unmatched events are neither flushed nor cleared here; UMidiExpressionItems::End does both.
void UMidiLogger::Finish() {
    ScvPatch patch;
    if (Recognise(true, patch))
        SavePatch(patch);
}

void UMidiLogger::SavePatch(const ScvPatch& patch) {
    patchFound = 1;
    lastPatch = patch;
}

UMIDICommandsLogger& UMIDICommandsLogger::operator=(const UMIDICommandsLogger& other) {
    CopyLoggerState(other);
    patchCommands = other.patchCommands;
    otherCommands = other.otherCommands;
    return *this;
}

void UMIDICommandsLogger::Flush() {
    // Counts the whole group: three events that match nothing add three.
    otherCommands += pendingCount;
}

void UMIDICommandsLogger::SavePatch(const ScvPatch& patch) {
    UMidiLogger::SavePatch(patch);
    ++patchCommands;
}

void UMidiExpressionItems::Flush() {
    // The channel is dropped from the status, so 0x93 becomes 0x90.
    for (int i = 0; i < std::min<int>(pendingCount, kPending); ++i)
        items.push_back(MidiExprs{pending[i].time, static_cast<int16_t>(pending[i].status & 0xF0), pending[i].data1,
                                  pending[i].data2});
}

void UMidiExpressionItems::SavePatch(const ScvPatch& patch) {
    UMidiLogger::SavePatch(patch);
    patchSaved = true;
    // Type and program share one word, the two banks the other: bank MSB 1 and LSB 2 give 0x0102.
    const auto word0 = static_cast<int16_t>(patch.GetType() << 8 | patch.GetProgram());
    const auto word1 = static_cast<int16_t>(patch.GetBankMSB() << 8 | patch.GetBankLSB());
    items.push_back(MidiExprs{pendingCount > 0 ? pending[0].time : 0, kProgramChange, word0, word1});
}

void UMidiExpressionItems::End() {
    // patchFound stays set from earlier patches, so this flag, set again by SavePatch, tells
    // whether Finish saved one just now.
    patchSaved = false;
    if (pendingCount > 0) {
        Finish();
        if (!patchSaved)
            Flush();
    }
    pendingCount = 0;
}

void USavedMidiExpressions::Flush() {
    UMidiExpressionItems::Flush();
    Store();
}

void USavedMidiExpressions::SavePatch(const ScvPatch& patch) {
    UMidiExpressionItems::SavePatch(patch);
    Store();
}

void USavedMidiExpressions::Store() {
    for (const MidiExprs& item : items) {
        MidiExprs datum = item;
        AppendDetailInci(DetailTag::MidiExpression, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                         &datum);
    }
    // Emptied so that the next Store does not append the same items again.
    items.clear();
}
