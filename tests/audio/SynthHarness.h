#pragma once
// An engine at 44100 Hz with a bank built by the test in slot 0, and helpers to render and measure.

#include "SoundFontBuilder.h"
#include "Tutorio/kvFile.h"
#include "audio/SynthEngine.h"
#include "support/CleanState.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct Rendered {
    std::vector<float> left, right;

    float Peak(const std::vector<float>& ch, size_t from, size_t to) const {
        float p = 0;
        for (size_t i = from; i < std::min(to, ch.size()); ++i)
            p = std::max(p, std::abs(ch[i]));
        return p;
    }
    float PeakL(size_t from, size_t to) const { return Peak(left, from, to); }
    float PeakR(size_t from, size_t to) const { return Peak(right, from, to); }
    // Sign changes of the left channel between two frames.
    int ZeroCrossings(size_t from, size_t to) const {
        int n = 0;
        for (size_t i = from + 1; i < std::min(to, left.size()); ++i)
            if ((left[i - 1] < 0) != (left[i] < 0))
                ++n;
        return n;
    }
    bool AllFinite() const {
        for (float v : left)
            if (!std::isfinite(v))
                return false;
        for (float v : right)
            if (!std::isfinite(v))
                return false;
        return true;
    }
};

class SynthTest : public CleanStateTest {
protected:
    static constexpr float kRate = 44100.0f;
    // What a voice at full level (0 cB) is worth at the engine's output.
    static float OutputGain() { return VoiceAmp::GainOf(SynthEngine::kOutputAttenuation); }

    // Each load names a new memory file: loading the path a slot holds would read nothing.
    void Load(const SfBuilder& b, int slot = 0, const std::string& name = "test.sf2") {
        kvLib::kvFile file = MemoryBank(b.Build(), name);
        ASSERT_TRUE(engine.LoadBankSlot(slot, file));
    }
    kvLib::kvFile MemoryBank(const std::vector<uint8_t>& bytes, const std::string& name) {
        kvLib::kvFile file(("mem://" + std::to_string(++loads) + "/" + name).c_str());
        file.Create();
        file.Write(bytes.data(), int32_t(bytes.size()));
        file.Close();
        return file;
    }
    // Renders frames in blocks of blockFrames (control values change once per block).
    Rendered Render(int frames, int blockFrames = 441) {
        Rendered r;
        kvLib::kvAudioBuffer b(blockFrames, 2, kRate);
        while (frames > 0) {
            int n = std::min(frames, blockFrames);
            engine.RenderBlock(b, 0, n);
            r.left.insert(r.left.end(), b.Channel(0), b.Channel(0) + n);
            r.right.insert(r.right.end(), b.Channel(1), b.Channel(1) + n);
            frames -= n;
        }
        return r;
    }
    int ActiveSlots() {
        int n = 0;
        for (int i = 0; i < SynthEngine::kNoteSlots; ++i)
            n += engine.Slot(i).active ? 1 : 0;
        return n;
    }
    const NoteSlot* FindSlot(int channel, int key) {
        for (int i = 0; i < SynthEngine::kNoteSlots; ++i)
            if (engine.Slot(i).active && engine.Slot(i).channel == channel && engine.Slot(i).key == key)
                return &engine.Slot(i);
        return nullptr;
    }

    SynthEngine engine{kRate};
    int loads = 0;
};
