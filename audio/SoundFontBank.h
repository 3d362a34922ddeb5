#pragma once
// A SoundFont 2 bank: the hydra records in file order and the bank information held in memory, and the sample
// data as the file stores it, 16-bit words that the voices convert as they play them. A bank on the disk leaves its
// sample data there, in a view of the file whose pages are read as the voices first play them; a bank in a memory
// file (or one whose data cannot be mapped) holds a copy.

#include "audio/VoiceParams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvLib {
class kvFile;
}

struct SFPresetHeader {
    std::string name; // up to 20 bytes
    uint16_t preset = 0;
    uint16_t bank = 0;
    uint16_t bagIndex = 0;
    uint32_t library = 0; // library, genre and morphology are kept, never read
    uint32_t genre = 0;
    uint32_t morphology = 0;
};

struct SFInstrument {
    std::string name;
    uint16_t bagIndex = 0;
};

struct SFBag {
    uint16_t genIndex = 0;
    uint16_t modIndex = 0;
};

// A range amount holds the low bound in its low byte and the high bound in its high byte.
struct SFGenerator {
    uint16_t oper = 0;
    int16_t amount = 0;
};

// Kept, not used for sound.
struct SFModulator {
    uint16_t srcOper = 0;
    uint16_t destOper = 0;
    int16_t amount = 0;
    uint16_t amountSrcOper = 0;
    uint16_t transOper = 0;
};

struct SFSampleHeader {
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    float sampleRate = 0.0f;
    uint8_t originalPitch = 0;
    int8_t pitchCorrection = 0;
    uint16_t sampleLink = 0;
    uint16_t sampleType = 0;
};

constexpr uint16_t kSFRomSample = 0x8000;
// Sample indices of ROM samples are reduced by this much when the record is read.
constexpr uint32_t kSFRomOffset = 494;

struct SFBankInfo {
    uint16_t versionMajor = 0, versionMinor = 0; // 'ifil'
    uint16_t romMajor = 0, romMinor = 0;         // 'iver'
    std::string soundEngine, romName, bankName, product, creationDate, engineers, tool, copyright, comment;
};

// Makes a vector's elements without zeroing them: a bank's samples are read straight into their block.
template <class T> struct UninitializedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitializedAllocator<U>; };
    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
};

// A read-only view of a file, ended with its owner.
class SampleView {
public:
    SampleView() = default;
    ~SampleView() { Reset(); }
    SampleView(const SampleView&) = delete;
    SampleView& operator=(const SampleView&) = delete;
    // The whole file at the path (the file system's name); false, with nothing mapped, when it cannot be mapped.
    bool Map(const std::string& hostPath);
    void Reset();
    const uint8_t* Bytes() const { return bytes; }
    size_t Size() const { return size; }

private:
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

class SoundFontBank {
public:
    // Reads a bank from an open file into this (reset) bank. True when a 'pdta' or an 'sdta' list was
    // found. The expected RIFF form is 'sfxb' for a ".SFX" file, else 'sfbk'.
    bool Load(kvLib::kvFile& file);
    void Reset();

    // Index of the first preset header (the terminal record left out) with both numbers; -1 when none.
    int FindPreset(int bankNumber, int presetNumber) const;
    // False when no preset matches or its name is empty.
    bool GetPresetName(int bankNumber, int presetNumber, std::string& name) const;
    // "<instrument> - <sample>" of the first sample that a note-on of key at velocity 64 reaches.
    bool GetZoneName(int bankNumber, int presetNumber, int key, std::string& name) const;

    // The zone walk of a note: fills at most maxVoices parameter records for the preset of index
    // presetIndex and returns how many. References outside the lists (bags, generators, instruments,
    // samples) end the zone that makes them without a voice.
    int WalkZones(int presetIndex, int key, int velocity, VoiceParams* out, int maxVoices) const;

    bool IsEmpty() const { return path.empty() && presets.empty(); }
    const int16_t* SampleData() const { return mappedWords ? mappedWords : samples.data(); }
    uint32_t SampleCount() const { return mappedWords ? mappedCount : uint32_t(samples.size()); }
    // True when the sample data stays in the file, read through a view of it.
    bool SamplesMapped() const { return mappedWords != nullptr; }

    std::vector<SFPresetHeader> presets;
    std::vector<SFBag> presetBags;
    std::vector<SFGenerator> presetGens;
    std::vector<SFModulator> presetMods;
    std::vector<SFInstrument> instruments;
    std::vector<SFBag> instrumentBags;
    std::vector<SFGenerator> instrumentGens;
    std::vector<SFModulator> instrumentMods;
    std::vector<SFSampleHeader> sampleHeaders;
    std::string path; // empty when the slot is empty
    SFBankInfo info;
    using SampleWords = std::vector<int16_t, UninitializedAllocator<int16_t>>;
    SampleWords samples; // the 'smpl' words, when they are not mapped

private:
    // The 'smpl' words inside the view of the file, when they are read in place.
    bool MapSamples(kvLib::kvFile& file, uint32_t offset, uint32_t bytes);

    SampleView view;
    const int16_t* mappedWords = nullptr;
    uint32_t mappedCount = 0;

    int WalkInstrument(int instrumentIndex, const VoiceParams& presetZone, int key, int velocity, VoiceParams* out,
                       int count, int maxVoices) const;
};
