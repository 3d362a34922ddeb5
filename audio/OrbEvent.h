#pragma once
// The event model of a MIDI sequence in memory: one small class family, times in ticks of the owning model.

#include <cstdint>
#include <string>
#include <vector>

enum OrbEventType : int32_t {
    kOrbNote = 0,
    kOrbPolyPressure = 1,
    kOrbController = 2,
    kOrbProgramChange = 3,
    kOrbChannelPressure = 4,
    kOrbPitchBend = 5,
    kOrbSysEx = 6,
    kOrbTempo = 7,
    kOrbMeasure = 8,
    kOrbEndOfTrack = 253,
    kOrbText = 254,
    kOrbNone = 255, // never kept in a track
};

constexpr int32_t kOrbNoTrack = 255;
constexpr int32_t kOrbNoBank = 255;
constexpr int32_t kOrbNoData = 255;

class OrbEvent {
public:
    explicit OrbEvent(int32_t eventType = kOrbNone, int32_t eventTime = 0) : type(eventType), time(eventTime) {}
    virtual ~OrbEvent() = default;
    virtual OrbEvent* Clone() const { return new OrbEvent(*this); }

    int32_t type;
    int32_t time;
    int32_t trackNumber = kOrbNoTrack;

protected:
    OrbEvent(const OrbEvent&) = default;
    OrbEvent& operator=(const OrbEvent&) = default;
};

class DurationEvent : public OrbEvent {
public:
    DurationEvent(int32_t eventType, int32_t eventTime) : OrbEvent(eventType, eventTime) {}
    OrbEvent* Clone() const override { return new DurationEvent(*this); }
    // The duration reaches to time; an end time of 0 means none.
    virtual void SetEnd(int32_t endTime) { duration = endTime == 0 ? 0 : endTime - time; }

    int32_t duration = 0;
};

class NoteEvent : public DurationEvent {
public:
    NoteEvent(int32_t eventTime, int32_t ch, int32_t noteKey, int32_t vel, int32_t releaseVel)
        : DurationEvent(kOrbNote, eventTime), channel(ch), key(noteKey), velocity(vel), releaseVelocity(releaseVel) {}
    OrbEvent* Clone() const override { return new NoteEvent(*this); }

    int32_t channel;
    int32_t key;
    int32_t velocity; // 0: the event ends a note
    int32_t releaseVelocity;
};

class ControllerEvent : public DurationEvent {
public:
    ControllerEvent(int32_t eventTime, int32_t ch, int32_t number, int32_t controllerValue)
        : DurationEvent(kOrbController, eventTime), channel(ch), controller(number), value(controllerValue) {}
    OrbEvent* Clone() const override { return new ControllerEvent(*this); }

    int32_t channel;
    int32_t controller;
    int32_t value;
};

// Types 1 (polyphonic pressure), 4 (channel pressure) and 5 (pitch bend: data1 low 7 bits, data2 high 7 bits).
class StatusEvent : public OrbEvent {
public:
    StatusEvent(int32_t eventType, int32_t eventTime, int32_t ch, int32_t first, int32_t second)
        : OrbEvent(eventType, eventTime), channel(ch), data1(first), data2(second) {}
    OrbEvent* Clone() const override { return new StatusEvent(*this); }

    int32_t channel;
    int32_t data1;
    int32_t data2; // kOrbNoData when the message has one data byte
};

// data1 is the program, data2 the bank (kOrbNoBank = none).
class ProgramChangeEvent : public StatusEvent {
public:
    ProgramChangeEvent(int32_t eventTime, int32_t ch, int32_t program, int32_t bank = kOrbNoBank,
                       int32_t secondBankNumber = kOrbNoBank)
        : StatusEvent(kOrbProgramChange, eventTime, ch, program, bank), secondBank(secondBankNumber) {}
    OrbEvent* Clone() const override { return new ProgramChangeEvent(*this); }

    int32_t Program() const { return data1; }
    int32_t Bank() const { return data2; }

    int32_t secondBank;
};

class TempoEvent : public OrbEvent {
public:
    TempoEvent(int32_t eventTime, float ticksPerSecond) : TempoEvent(eventTime, ticksPerSecond, ticksPerSecond) {}
    TempoEvent(int32_t eventTime, float ticksPerSecond, double exactTicksPerSecond)
        : OrbEvent(kOrbTempo, eventTime), tempo(ticksPerSecond), exactTempo(exactTicksPerSecond) {}
    OrbEvent* Clone() const override { return new TempoEvent(*this); }

    float tempo;       // ticks per second at the model's resolution
    double exactTempo; // the same without the float's rounding: the time of a render's end
};

class MeasureEvent : public OrbEvent {
public:
    MeasureEvent(int32_t eventTime, int32_t length, int32_t beats, int32_t beatTicks)
        : OrbEvent(kOrbMeasure, eventTime), measureLength(length), beatsPerMeasure(beats), beatLength(beatTicks),
          nominalLength(length) {}
    OrbEvent* Clone() const override { return new MeasureEvent(*this); }

    int32_t measureLength;
    uint8_t counter = 0;
    int32_t beatsPerMeasure;
    int32_t beatLength;
    int32_t value = 0;
    int32_t nominalLength;
    int32_t flags = 0;
};

// Kinds 1 text, 2 copyright, 3 track name, 4 instrument name, 5 lyric, 6 marker, 7 cue point,
// 8 program name, 9 device name.
class TextEvent : public OrbEvent {
public:
    TextEvent(int32_t eventTime, int32_t kind, std::string content)
        : OrbEvent(kOrbText, eventTime), textKind(kind), text(std::move(content)) {}
    OrbEvent* Clone() const override { return new TextEvent(*this); }

    int32_t textKind;
    std::string text;
};

// From a MIDI file the data starts with the 0xF0 status byte.
class SysExEvent : public OrbEvent {
public:
    SysExEvent(int32_t eventTime, std::vector<uint8_t> bytes)
        : OrbEvent(kOrbSysEx, eventTime), data(std::move(bytes)) {}
    OrbEvent* Clone() const override { return new SysExEvent(*this); }

    int32_t Length() const { return static_cast<int32_t>(data.size()); }

    std::vector<uint8_t> data;
};
