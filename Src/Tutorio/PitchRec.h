#pragma once
// Microphone pitch recognition as the MIDI driver's microphone slot sees it: the recognizer interface, and its
// implementation over the audio library's recognizer, which it binds by name and drives through the library's
// parameters. Notes come out as packed MIDI-like messages stamped with the library's clock.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/PtrList.h"
#include "Tutorio/TutorioCharString.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Tutorio {

class PitchRec {
public:
    PitchRec() = default;
    virtual ~PitchRec() = default;
    PitchRec(const PitchRec&) = delete;
    PitchRec& operator=(const PitchRec&) = delete;

    virtual bool IsActive() { return initialised != 0; }
    virtual int GetMeterLevel() { return meterLevel; }
    virtual void SetAFrequency(int) {}
    virtual void SetOnsetDetection(bool, int) {}
    virtual void Reserved1(int) {}
    virtual void SetWaveType(int) {}
    virtual void SetVoiceMode(bool) {}
    virtual void SetPitchBend(bool) {}
    virtual void SetRawNoteOutput(bool) {}
    virtual void SetReservedFlag(bool) {}
    virtual void Reserved2(int) {}
    virtual void SetNoteOffThreshold(int) {}
    virtual bool Init(int rate);
    virtual bool Enable(bool) { return true; }
    // One message of the queue: its time in the recognizer's clock, status, data 1 and data 2.
    virtual bool GetMessage(int& time, int& status, int& data1, int& data2);
    virtual int GetMicVolume() { return 0; }
    virtual bool SetMicVolume(int) { return false; }
    virtual bool GetPlayThru() { return false; }
    virtual bool SetPlayThru(bool) { return false; }
    virtual int GetMicSource() { return 0; }
    virtual bool SetMicSource(int) { return false; }
    virtual CharString GetMicSourceName() { return CharString(); }
    virtual bool SetMicSourceName(CharString) { return false; }
    // The names of the inputs, appended to the emptied list; their count.
    virtual int GetMicSources(PtrList<CharString>& list);
    virtual int GetSystemTime() { return 0; }

    int SampleRate() const { return sampleRate; }

protected:
    int32_t sampleRate = 0;
    int32_t meterLevel = 0;
    uint8_t initialised = 0;
};

class PitchRecSonarel : public PitchRec {
public:
    // The library's parameter numbers.
    enum Parameter : int32_t {
        kEnable = 0,
        kMicVolume = 1,
        kPlayThru = 2,
        kMicSource = 3,
        kAFrequency = 4,
        kVoiceMode = 5,
        kPitchBend = 6,
        kNoteOffThreshold = 7,
        kWaveType = 8,
        kMeterLevel = 9,
        kInstrumentType = 11,
        kMicSourceName = 13,
    };
    static constexpr double kDefaultAFrequency = 440.0;
    static constexpr int32_t kDefaultNoteOffThreshold = 10;
    static constexpr int32_t kDefaultMicVolume = 128;

    PitchRecSonarel();
    // Binds the library and runs Init at once.
    explicit PitchRecSonarel(int rate);
    ~PitchRecSonarel() override;

    bool IsActive() override;
    int GetMeterLevel() override;
    void SetAFrequency(int hz) override;
    void SetWaveType(int type) override;
    void SetVoiceMode(bool on) override;
    void SetPitchBend(bool on) override;
    void SetNoteOffThreshold(int threshold) override;
    bool Init(int rate) override;
    bool Enable(bool on) override;
    bool GetMessage(int& time, int& status, int& data1, int& data2) override;
    int GetMicVolume() override;
    bool SetMicVolume(int volume) override;
    bool GetPlayThru() override;
    bool SetPlayThru(bool on) override;
    int GetMicSource() override { return micSource; }
    bool SetMicSource(int index) override;
    CharString GetMicSourceName() override;
    bool SetMicSourceName(CharString name) override;
    int GetMicSources(PtrList<CharString>& list) override;
    int GetSystemTime() override;

    // The time and packed message as the library gives them; true when it gave one.
    bool GetRawMessage(int32_t& time, uint32_t& message);
    void BindLibrary();
    void Release();

    double AFrequency() const { return aFrequency; }
    int NoteOffThreshold() const { return noteOffThreshold; }
    bool Enabled() const { return enabled != 0; }

protected:
    // Makes the library's recognizer at the rate; 0 when it cannot. A capture device of another kind may stand in.
    virtual void* CreateRecognizer(int rate);
    HMODULE Module() const { return module; }
    bool SetParameter(int32_t parameter, intptr_t value);
    bool GetParameter(int32_t parameter, intptr_t& value);

private:
    void ApplyDefaults();
    // Forgets every entry point bound from the library.
    void ClearEntries();

    HMODULE module = nullptr;
    void* (*initPitchRec)(int32_t) = nullptr;
    int32_t (*freePitchRec)(void*) = nullptr;
    int32_t (*setParameter)(void*, int32_t, intptr_t) = nullptr;
    int32_t (*getParameter)(void*, int32_t, intptr_t*) = nullptr;
    int32_t (*getSources)(void*, int32_t*, HGLOBAL*) = nullptr;
    int32_t (*getMessage)(void*, int32_t*, uint32_t*) = nullptr;
    int64_t (*systemTime)() = nullptr;
    void* handle = nullptr; // the library's recognizer
    double aFrequency = kDefaultAFrequency;
    int32_t noteOffThreshold = kDefaultNoteOffThreshold;
    uint8_t playThru = 0;
    uint8_t voiceMode = 0;
    uint8_t pitchBend = 0;
    int32_t waveType = 0;
    int32_t micVolume = kDefaultMicVolume;
    int32_t micSource = -1;
    uint8_t enabled = 0;
};

// The library's recognizer hearing an audio file through the library's file device, in place of the microphone.
class PitchRecSonarelFile : public PitchRecSonarel {
public:
    explicit PitchRecSonarelFile(std::string audioFile) : path(std::move(audioFile)) {}
    ~PitchRecSonarelFile() override;
    // The library's capture device once Init made it (a kvLib::SoundIn), for a listener that wants its blocks.
    void* Device() const { return device; }

protected:
    void* CreateRecognizer(int rate) override;

private:
    std::string path;
    void* device = nullptr; // the library's capture device, owned
};

// The microphone note entry's recogniser as the MIDI driver's slot starts it: the input source chosen, enabled
// (or not) as the user asked, without voice mode or pitch bends. The instrument bench starts it the same way.
void StartNoteEntry(PitchRec& recogniser, int inputSource, bool listening);

// The next settled note (note-on or note-off) the recogniser heard; false when none waits.
bool NextEntryNote(PitchRec& recogniser, int& time, uint8_t& status, uint8_t& key, uint8_t& velocity);

} // namespace Tutorio
