#pragma once
// The virtual instruments' part of an audio export: the messages of the routes of each slot that holds an instrument
// are played by that instrument, block by block, at the frame their time gives, through the slot's gain and switch.
#include "Platform/Media/Lv2Instruments.h"
#include "Scv/PlaybackModel/AudioExportParts.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"

#include <deque>

class Lv2InstrumentHost;

class HostExportPart : public AudioExportPart {
public:
    explicit HostExportPart(Lv2InstrumentHost& host);
    // The instruments are left silent for the next performance.
    ~HostExportPart() override;

    uint8_t Slots() const override { return slots_; }
    void Message(int slot, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2) override;
    void Render(int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) override;

private:
    struct Timed {
        int32_t timeMs;
        Lv2::MidiEvent event;
    };
    Lv2InstrumentHost& host_;
    uint8_t slots_ = 0;
    std::deque<Timed> pending_[kInstrumentSlotCount];
};
