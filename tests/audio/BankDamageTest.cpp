#include "SynthHarness.h"

#include <functional>

namespace {

struct Damage {
    const char* what;
    std::function<void(SfBuilder&)> build;            // changes the description
    std::function<void(std::vector<uint8_t>&)> bytes; // changes the built file
    bool loads;
    int voices; // of a note-on of key 69 on preset 0 of bank 0
};

void SetRiffSize(std::vector<uint8_t>& f, const char* id, uint32_t size) {
    long at = SfBuilder::Find(f, id);
    ASSERT_GE(at, 0) << id;
    // A LIST's type follows its size; other ids are chunk ids.
    if (std::string(id) == "INFO" || std::string(id) == "sdta" || std::string(id) == "pdta")
        at -= 8;
    SfBuilder::SetU32(f, size_t(at) + 4, size);
}

void SetU16(std::vector<uint8_t>& f, const char* id, size_t offset, uint16_t v) {
    long at = SfBuilder::Find(f, id);
    ASSERT_GE(at, 0) << id;
    f[size_t(at) + 8 + offset] = uint8_t(v);
    f[size_t(at) + 9 + offset] = uint8_t(v >> 8);
}

std::vector<SfGen> Extreme(int16_t v) {
    std::vector<SfGen> g;
    for (uint16_t op : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 21, 22, 23, 24, 25,
                        26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 48, 50, 51, 52, 56, 58})
        g.push_back({op, v});
    return g;
}

const Damage kDamages[] = {
    {"intact", nullptr, nullptr, true, 1},
    {"cut inside the sample headers", nullptr, [](auto& f) { f.resize(size_t(SfBuilder::Find(f, "shdr")) + 20); }, true,
     0},
    {"cut inside the sample data", nullptr, [](auto& f) { f.resize(size_t(SfBuilder::Find(f, "smpl")) + 100); }, true,
     0},
    {"cut inside a chunk header", nullptr, [](auto& f) { f.resize(size_t(SfBuilder::Find(f, "pbag")) + 6); }, true, 0},
    {"RIFF size past the end", nullptr, [](auto& f) { SfBuilder::SetU32(f, 4, 0x7FFFFFF0); }, true, 1},
    {"RIFF size of -1", nullptr, [](auto& f) { SfBuilder::SetU32(f, 4, 0xFFFFFFFF); }, false, 0},
    {"smpl size past its list", nullptr, [](auto& f) { SetRiffSize(f, "smpl", 0x7FFFFFF0); }, true, 1},
    {"pdta size past the end", nullptr, [](auto& f) { SetRiffSize(f, "pdta", 0x7FFFFFF0); }, true, 1},
    {"shdr size past the end", nullptr, [](auto& f) { SetRiffSize(f, "shdr", 0x7FFFFFF0); }, true, 1},
    {"phdr without a whole record", [](SfBuilder& b) { b.replace["phdr"] = std::vector<uint8_t>(37, 1); }, nullptr,
     true, 0},
    {"no preset bags", [](SfBuilder& b) { b.omit.push_back("pbag"); }, nullptr, true, 0},
    {"instrument list without its terminal record",
     [](SfBuilder& b) { b.replace["inst"] = std::vector<uint8_t>(22, 0); }, nullptr, true, 0},
    {"sample end past the data", [](SfBuilder& b) { b.samples[0].end = 5000; }, nullptr, true, 0},
    {"sample end one past the data", [](SfBuilder& b) { b.samples[0].end = 1047; }, nullptr, true, 0},
    {"sample start after its end", [](SfBuilder& b) { b.samples[0].start = 1001; }, nullptr, true, 0},
    {"offsets move the start before the data",
     [](SfBuilder& b) {
         b.instruments[0].zones[0].gens.insert(b.instruments[0].zones[0].gens.begin(), SfGen{0, -5});
     },
     nullptr, true, 0},
    {"loop end past the sample", [](SfBuilder& b) { b.samples[0].loopEnd = 1200; }, nullptr, true, 1},
    {"loop start after loop end", [](SfBuilder& b) { b.samples[0].loopStart = 950; }, nullptr, true, 1},
    {"sample rate 0", [](SfBuilder& b) { b.samples[0].rate = 0; }, nullptr, true, 0},
    {"ROM sample below the ROM offset", [](SfBuilder& b) { b.samples[0].type = 0x8001; }, nullptr, true, 0},
    {"instrument index past the list", [](SfBuilder& b) { b.presets[0].zones[0].gens.back().amount = 7; }, nullptr,
     true, 0},
    {"instrument naming the terminal record", [](SfBuilder& b) { b.presets[0].zones[0].gens.back().amount = 1; },
     nullptr, true, 0},
    {"sample index past the list", [](SfBuilder& b) { b.instruments[0].zones[0].gens.back().amount = 9; }, nullptr,
     true, 0},
    {"sample naming the terminal record", [](SfBuilder& b) { b.instruments[0].zones[0].gens.back().amount = 1; },
     nullptr, true, 0},
    {"preset bag index past the bags", nullptr, [](auto& f) { SetU16(f, "phdr", 24, 200); }, true, 0},
    {"preset bags in reverse", nullptr, [](auto& f) { SetU16(f, "phdr", 38 + 24, 0), SetU16(f, "phdr", 24, 1); }, true,
     0},
    {"generator index past the generators", nullptr, [](auto& f) { SetU16(f, "ibag", 0, 500); }, true, 0},
    {"instrument bag index past the bags", nullptr, [](auto& f) { SetU16(f, "inst", 20, 300); }, true, 0},
    {"unknown generator operator",
     [](SfBuilder& b) {
         b.instruments[0].zones[0].gens.insert(b.instruments[0].zones[0].gens.begin(), SfGen{99, 1234});
     },
     nullptr, true, 1},
    {"every generator at its largest", [](SfBuilder& b) { b = SfBuilder::Sine(Extreme(32767), Extreme(32767)); },
     nullptr, true, 0},
    {"every generator at its smallest", [](SfBuilder& b) { b = SfBuilder::Sine(Extreme(-32768), Extreme(-32768)); },
     nullptr, true, 0},
    {"large but playable generators",
     [](SfBuilder& b) {
         b = SfBuilder::Sine({{51, 120},
                              {17, 32767},
                              {48, -32768},
                              {8, -32768},
                              {9, 32767},
                              {22, 32767},
                              {5, 32767},
                              {11, 32767},
                              {7, -32768},
                              {37, -32768},
                              {29, 32767},
                              {39, 32767},
                              {56, -32768}});
     },
     nullptr, true, 1},
    {"version 1 bank", [](SfBuilder& b) { b.versionMajor = 1; }, nullptr, true, 0},
    {"wrong form type", [](SfBuilder& b) { b.formType = "sfxb"; }, nullptr, false, 0},
    {"no RIFF at all", nullptr, [](auto& f) { f[0] = 'J'; }, false, 0},
    {"RIFF header only", nullptr, [](auto& f) { f.resize(12); }, false, 0},
    {"empty file", nullptr, [](auto& f) { f.clear(); }, false, 0},
    {"empty bank name", [](SfBuilder& b) { b.replace["INAM"] = {}; }, nullptr, true, 1},
};

} // namespace

class BankDamageTest : public SynthTest {};

TEST_F(BankDamageTest, EveryDamageGivesItsResultAndNeverReadsOutsideTheBank) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        SfBuilder b = SfBuilder::Sine();
        if (d.build)
            d.build(b);
        std::vector<uint8_t> bytes = b.Build();
        if (d.bytes)
            d.bytes(bytes);
        engine.StopAll();
        engine.UnloadBankSlot(0);
        kvLib::kvFile file = MemoryBank(bytes, "damaged.sf2");
        EXPECT_EQ(engine.LoadBankSlot(0, file), d.loads);
        EXPECT_EQ(engine.Bank(0).path.empty(), !d.loads) << "a failed load leaves the path empty";
        engine.SelectProgram(0, 0, 0, 0);
        engine.NoteOn(0, 69, 100);
        const NoteSlot* s = FindSlot(0, 69);
        EXPECT_EQ(s ? s->voiceCount : 0, d.voices);
        Rendered r = Render(4410, 147);
        EXPECT_TRUE(r.AllFinite());
        std::string name;
        engine.GetZoneName(0, 0, 0, 69, name);
        engine.GetPresetName(0, 0, 0, name);
    }
}

TEST_F(BankDamageTest, ALoopOutsideTheSamplePlaysTheSampleOnceToItsEnd) {
    SfBuilder b = SfBuilder::Sine();
    b.samples[0].loopEnd = 1200;
    Load(b);
    ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
    engine.NoteOn(0, 69, 100);
    Rendered r = Render(4410);
    EXPECT_GT(r.PeakL(0, 441), 0.02f);
    EXPECT_EQ(r.PeakL(1100, 4410), 0.0f) << "1000 samples, then silence";
    EXPECT_EQ(ActiveSlots(), 0);
}
