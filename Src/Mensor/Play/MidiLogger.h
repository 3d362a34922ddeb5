#pragma once
// Patch recognition in a stream of MIDI events: the bank selects and program changes that together choose one
// sound are found and reported as one patch.

#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct MIDIMessage10 {
    int32_t time = 0;
    int16_t status = 0;
    int16_t data1 = 0;
    int16_t data2 = 0;

    MIDIMessage10() = default;
    // Status and data are kept modulo 256.
    MIDIMessage10(int32_t atTime, int statusByte, int first, int second)
        : time(atTime), status(static_cast<int16_t>(statusByte & 0xFF)), data1(static_cast<int16_t>(first & 0xFF)),
          data2(static_cast<int16_t>(second & 0xFF)) {}
};
#pragma pack(pop)
static_assert(sizeof(MIDIMessage10) == 10, "a logged MIDI message is 10 bytes");

class UMidiLogger {
public:
    static constexpr int kPending = 3;

    virtual ~UMidiLogger() = default;
    // One event: bank selects and program changes gather into a patch; any other event is flushed alone.
    void Feed(const MIDIMessage10& event);
    // What is still pending is recognised, a lone program change included.
    void Finish();
    // The pending events were not a patch.
    virtual void Flush() {}
    virtual void SavePatch(const ScvPatch& patch);

    bool GetPatchFound() const { return patchFound != 0; }
    void GetPatch(ScvPatch& out) const { out = lastPatch; }
    void SetWindow(int32_t span) { window = span; }

protected:
    MIDIMessage10 pending[kPending]{};
    int16_t pendingCount = 0;
    uint8_t patchFound = 0;
    ScvPatch lastPatch{};
    // The longest span from the first pending event within which events form one patch.
    int32_t window = 0;

    void CopyLoggerState(const UMidiLogger& other);

private:
    bool Recognise(bool final, ScvPatch& patch) const;
    bool Add(const MIDIMessage10& event);
};

// Counts what the recogniser reports, to judge whether a list of commands makes exactly one patch.
class UMIDICommandsLogger : public UMidiLogger {
public:
    UMIDICommandsLogger() = default;
    UMIDICommandsLogger(const UMIDICommandsLogger& other) : UMidiLogger() { *this = other; }
    UMIDICommandsLogger& operator=(const UMIDICommandsLogger& other);
    // The recogniser's state without the counts.
    void CopyPatchState(const UMIDICommandsLogger& other) { CopyLoggerState(other); }

    void Flush() override;
    void SavePatch(const ScvPatch& patch) override;
    // At most one patch and no command that was not part of one.
    bool IsValid() const { return patchCommands <= 1 && otherCommands == 0; }
    int32_t GetPatchCommands() const { return patchCommands; }
    int32_t GetOtherCommands() const { return otherCommands; }

private:
    int32_t patchCommands = 0;
    int32_t otherCommands = 0;
};

// The MIDI expressions of one staff's measure, made from a stream of messages (positions in EDU from the measure's
// start): every message alone is an item of its own; a patch (its bank selects and program change together) is one
// program-change item that carries the whole patch packed, at the place of its first message.
class UMidiExpressionItems : public UMidiLogger {
public:
    void Flush() override;
    void SavePatch(const ScvPatch& patch) override;
    // The end of the stream: what is still pending is a patch or messages of their own.
    void End();
    const std::vector<MidiExprs>& Items() const { return items; }
    void Clear() { items.clear(); }

protected:
    std::vector<MidiExprs> items;

private:
    bool patchSaved = false;
};

// The MIDI file import's logger: the items go into the staff and measure as they come.
class USavedMidiExpressions : public UMidiExpressionItems {
public:
    USavedMidiExpressions(int16_t staff, int16_t measure) : staff(staff), measure(measure) {}
    void Flush() override;
    void SavePatch(const ScvPatch& patch) override;

private:
    void Store();
    int16_t staff, measure;
};

// The real-time take's logger: the continuous data played in a measure collected, status kinds without their
// channel, until the take stores them into the staff and measure.
class UTapMidiExpressions : public UMidiExpressionItems {
public:
    UTapMidiExpressions(int16_t staff, int16_t measure) : staff(staff), measure(measure) {}
    int16_t Staff() const { return staff; }
    int16_t Measure() const { return measure; }

private:
    int16_t staff, measure;
};
