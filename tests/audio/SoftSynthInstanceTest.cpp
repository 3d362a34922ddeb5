#include "audio/SoftSynthInstance.h"
#include "SynthHarness.h"

namespace {

// The output base with no device, whose blocks the test asks for.
class TestOut : public kvLib::SoundOut {
public:
    void Pull(kvLib::kvAudioBuffer& block) { NotifyListeners(block); }
    int Listeners() { return listeners.Count(); }
};

} // namespace

class SoftSynthInstanceTest : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        SfBuilder b = SfBuilder::Sine();
        b.presets.push_back({"Kit", 0, 128, b.presets[0].zones});
        bank = std::make_unique<kvLib::kvFile>(MemoryBank(b.Build(), "synth.sf2"));
        synth = std::make_unique<SoftSynthInstance>(&out);
        ASSERT_TRUE(synth->Init(kRate, *bank));
    }
    const NoteSlot* FindOn(int channel, int key) {
        SynthEngine* e = synth->Engine();
        for (int i = 0; i < SynthEngine::kNoteSlots; ++i)
            if (e->Slot(i).active && e->Slot(i).channel == channel && e->Slot(i).key == key)
                return &e->Slot(i);
        return nullptr;
    }
    void Send(int kind, int channel, int d1, int d2) { synth->Dispatch(PackSynthMessage(kind, channel, d1, d2)); }
    Rendered Pull(int32_t time, int frames) {
        kvLib::kvAudioBuffer b(frames, 2, kRate);
        b.timeStamp = time;
        synth->Render(b);
        Rendered r;
        r.left.assign(b.Channel(0), b.Channel(0) + frames);
        r.right.assign(b.Channel(1), b.Channel(1) + frames);
        return r;
    }

    TestOut out;
    std::unique_ptr<kvLib::kvFile> bank;
    std::unique_ptr<SoftSynthInstance> synth;
};

TEST_F(SoftSynthInstanceTest, InitLoadsSlotZeroAndSelectsProgramZeroOnEveryChannel) {
    SynthEngine* e = synth->Engine();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(out.IsOpen());
    EXPECT_FALSE(out.IsRunning()) << "the synthesizer starts disabled";
    EXPECT_EQ(e->Channel(0).presetIndex, 0);
    EXPECT_EQ(e->Channel(135).presetIndex, 0);
    EXPECT_EQ(e->Channel(9).presetIndex, 1) << "drum channels take bank 128";
    EXPECT_EQ(e->Channel(25).bankNumber, 128);
    EXPECT_TRUE(e->Polyphony() == 24 || e->Polyphony() == 32 || e->Polyphony() == 48);
    EXPECT_EQ(synth->SlotSelection(0), 255);
    EXPECT_EQ(synth->RpnNumber(), -1);

    SoftSynthInstance other(nullptr);
    kvLib::kvFile missing("mem://x/none.sf2");
    EXPECT_TRUE(other.Init(kRate, missing)) << "an engine exists even without its bank";
    EXPECT_EQ(other.Engine()->Channel(0).presetIndex, -1);
}

TEST_F(SoftSynthInstanceTest, TheQueueHoldsAtMost4096Messages) {
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(synth->QueueMessage(i, 0x90, 0, 60, 0)) << i;
    EXPECT_FALSE(synth->QueueMessage(5000, 0x90, 0, 60, 0));
    EXPECT_EQ(synth->PendingMessages(), 4096u);
    synth->FlushQueue();
    EXPECT_EQ(synth->PendingMessages(), 0u);
    EXPECT_TRUE(synth->QueueMessage(1, 0x90, 0, 60, 0));
}

TEST_F(SoftSynthInstanceTest, MessagesSoundAtTheirFrameOneLatencyLater) {
    ASSERT_EQ(out.GetLatency(), 50);
    synth->QueueMessage(20, 0x90, 0, 69, 127); // due at 70 ms
    synth->QueueMessage(150, 0x80, 0, 69, 64); // due at 200 ms: after this block
    Rendered r = Pull(0, 4410);                // 0 to 100 ms
    EXPECT_EQ(r.PeakL(0, 3087), 0.0f);
    EXPECT_GT(r.PeakL(3087, 3200), 0.02f);
    EXPECT_EQ(synth->PendingMessages(), 1u);
    // Messages leave the queue in the order they came: one behind a later one waits for it.
    synth->QueueMessage(-100, 0x90, 1, 69, 127);
    Pull(100, 441);
    EXPECT_EQ(FindOn(1, 69), nullptr);
    Pull(200, 441);
    EXPECT_NE(FindOn(1, 69), nullptr);
    EXPECT_EQ(FindOn(0, 69), nullptr) << "its note-off came first";
}

// Each message of a block acts at the frame of its own time, however many come before it: a note after a
// controller change in every millisecond starts where its time says, not where 44 frames per millisecond would
// put it.
TEST_F(SoftSynthInstanceTest, DenseMessagesKeepEachAtItsOwnFrame) {
    for (int32_t ms = 1; ms < 90; ++ms)
        synth->QueueMessage(ms - 50, 0xB0, 0, 1, ms % 2);
    synth->QueueMessage(40, 0x90, 0, 69, 127); // due at 90 ms: frame 3969
    Rendered r = Pull(0, 4410);
    EXPECT_EQ(r.PeakL(0, 3969), 0.0f);
    EXPECT_GT(r.PeakL(3969, 3972), 0.0f);
}

TEST_F(SoftSynthInstanceTest, NoteOnWithVelocityZeroIsANoteOff) {
    Send(0x90, 0, 60, 100);
    ASSERT_NE(FindOn(0, 60), nullptr);
    Send(0x90, 0, 60, 0);
    EXPECT_TRUE(FindOn(0, 60)->released);
}

TEST_F(SoftSynthInstanceTest, BankSelectChoosesSlotOrBankPerChannel) {
    struct Case {
        int msb, lsb;
        int slot, bank;
    } cases[] = {{120, 5, 255, 128}, {122, 3, 3, 255}, {1, 9, 255, 9}, {0, 0, 255, 0}};
    for (const Case& c : cases) {
        synth->ApplyNRPN(0, 0, 0); // both selections back to 255
        Send(0xB0, 4, 0, c.msb);
        Send(0xB0, 4, 32, c.lsb);
        EXPECT_EQ(synth->SlotSelection(4), c.slot) << c.msb << "/" << c.lsb;
        EXPECT_EQ(synth->BankSelection(4), c.bank) << c.msb << "/" << c.lsb;
    }
    // The pending MSB is used once: a second LSB alone is a bank number.
    Send(0xB0, 4, 32, 7);
    EXPECT_EQ(synth->BankSelection(4), 7);
    // A program change then looks the preset up with the selections: bank 128 on a melodic channel.
    Send(0xB0, 2, 0, 120);
    Send(0xB0, 2, 32, 0);
    Send(0xC0, 2, 0, 0);
    EXPECT_EQ(synth->Engine()->Channel(2).bankNumber, 128);
}

TEST_F(SoftSynthInstanceTest, RegisteredAndNonRegisteredParameters) {
    SynthEngine& e = *synth->Engine();
    // RPN 0: bend range of 12 semitones and 50 cents.
    Send(0xB0, 3, 101, 0);
    Send(0xB0, 3, 100, 0);
    Send(0xB0, 3, 6, 12);
    Send(0xB0, 3, 38, 50);
    EXPECT_EQ(e.Channel(3).ctl.bendRange, 1250);
    // RPN 1: fine tuning, centre 8192 is 0, the ends about -99 and +100 cents.
    Send(0xB0, 3, 100, 1);
    Send(0xB0, 3, 6, 64);
    EXPECT_EQ(e.Channel(3).ctl.tuning, 0);
    Send(0xB0, 3, 6, 0);
    EXPECT_EQ(e.Channel(3).ctl.tuning, -99);
    // RPN 2: coarse tuning writes the same field.
    Send(0xB0, 3, 100, 2);
    Send(0xB0, 3, 6, 66);
    EXPECT_EQ(e.Channel(3).ctl.tuning, 200);
    // Data increment stops at 8192, decrement at 0.
    Send(0xB0, 3, 6, 64);
    Send(0xB0, 3, 96, 0);
    EXPECT_EQ(synth->DataEntry(), 8192);
    Send(0xB0, 3, 6, 0);
    Send(0xB0, 3, 97, 0);
    EXPECT_EQ(synth->DataEntry(), 0);
    // NRPN LSB without MSB keeps the high bits of -1: 127.
    Send(0xB0, 3, 121, 0);
    Send(0xB0, 3, 98, 3);
    EXPECT_EQ(synth->NrpnNumber(), 127 * 128 + 3);
    EXPECT_EQ(synth->RpnNumber(), -1);
    // NRPN 3: every channel's tuning = value - 8192.
    Send(0xB0, 3, 99, 0);
    Send(0xB0, 3, 98, 3);
    Send(0xB0, 3, 6, 65);
    EXPECT_EQ(e.Channel(100).ctl.tuning, 128);
    // NRPN 1 and 2: the selections of the channel.
    Send(0xB0, 3, 98, 2);
    Send(0xB0, 3, 6, 1);
    EXPECT_EQ(synth->BankSelection(3), 128);
    // NRPN 4 and 6: reverb type and level.
    synth->ApplyNRPN(3, 4, 0);
    EXPECT_FALSE(e.Reverb().IsEnabled());
    synth->ApplyNRPN(3, 6, 10);
    EXPECT_FLOAT_EQ(e.Reverb().mix, 0.2f);
    synth->ApplyNRPN(3, 9, 15);
    EXPECT_FLOAT_EQ(e.ChorusValue(2), 5.0f);
    // Reset controllers forgets both numbers.
    Send(0xB0, 3, 121, 0);
    EXPECT_EQ(synth->NrpnNumber(), -1);
    EXPECT_EQ(synth->RpnNumber(), -1);
}

TEST_F(SoftSynthInstanceTest, ControllersPitchBendAndPressureReachTheEngine) {
    SynthEngine& e = *synth->Engine();
    Send(0xE0, 5, 0x7F, 0x7F);
    EXPECT_EQ(e.Channel(5).ctl.bend, 8191);
    Send(0xE0, 5, 0, 0x40);
    EXPECT_EQ(e.Channel(5).ctl.bend, 0);
    Send(0xD0, 5, 127, 0);
    EXPECT_EQ(e.Channel(5).ctl.pressure, 17);
    Send(0xB0, 5, 7, 30);
    Send(0xB0, 5, 11, 40);
    Send(0xB0, 5, 91, 127);
    Send(0xB0, 5, 12, 25);
    EXPECT_EQ(e.Channel(5).ctl.volume, 30);
    EXPECT_EQ(e.Channel(5).ctl.expression, 40);
    EXPECT_EQ(e.Channel(5).ctl.reverbSend, 1000);
    EXPECT_FLOAT_EQ(e.Reverb().mix, 0.5f);
    Send(0x90, 5, 60, 100);
    Send(0xB0, 5, 123, 0);
    EXPECT_TRUE(FindOn(5, 60)->released);
}

TEST_F(SoftSynthInstanceTest, EnableStartsTheDeviceAndDropsWhatWasPending) {
    EXPECT_TRUE(synth->Enable(true));
    EXPECT_TRUE(out.IsRunning());
    EXPECT_TRUE(synth->Enable(true)) << "already running";
    Send(0x90, 0, 60, 100);
    synth->QueueMessage(0, 0x90, 0, 62, 100);
    EXPECT_TRUE(synth->Enable(false));
    EXPECT_FALSE(out.IsRunning());
    EXPECT_EQ(synth->PendingMessages(), 0u);
    EXPECT_EQ(FindOn(0, 60), nullptr);
}

TEST_F(SoftSynthInstanceTest, DeviceBlocksRenderAndSteerThePolyphony) {
    EXPECT_EQ(out.Listeners(), 1);
    synth->Engine()->SetPolyphony(40);
    synth->QueueMessage(0, 0x90, 0, 69, 127);
    // A block of one second: rendering one voice stays far below 80 % of it even on a loaded machine.
    kvLib::kvAudioBuffer b(static_cast<int32_t>(kRate), 2, kRate);
    b.timeStamp = 50;
    out.Pull(b);
    EXPECT_GT(std::abs(b.Channel(0)[200]) + std::abs(b.Channel(0)[100]), 0.0f);
    // A fast block raises the limit only when the voices fill it; a slow one always lowers it.
    EXPECT_EQ(synth->Engine()->Polyphony(), 40);
    synth->AdjustPolyphony(-2);
    EXPECT_EQ(synth->Engine()->Polyphony(), 38);
    synth->Engine()->SetPolyphony(1);
    synth->AdjustPolyphony(+1);
    EXPECT_EQ(synth->Engine()->Polyphony(), 16) << "clamped to 16..48";
    synth->Engine()->SetPolyphony(48);
    synth->AdjustPolyphony(-2);
    synth->AdjustPolyphony(-100);
    EXPECT_EQ(synth->Engine()->Polyphony(), 16);
    synth.reset();
    EXPECT_EQ(out.Listeners(), 0) << "the instance removed its callback";
    EXPECT_FALSE(out.IsOpen());
}

TEST_F(SoftSynthInstanceTest, LoadBankResults) {
    kvLib::kvFile another = MemoryBank(SfBuilder::Sine().Build(), "another.sf2");
    EXPECT_EQ(synth->LoadBank(3, another), 0);
    EXPECT_EQ(synth->LoadBank(129, another), 2);
    EXPECT_EQ(synth->LoadBank(-1, another), 2);
    kvLib::kvFile missing("/no/such/folder/bank.sf2");
    EXPECT_EQ(synth->LoadBank(3, missing), 1);
    kvLib::kvFile junk = MemoryBank(std::vector<uint8_t>(40, 7), "junk.sf2");
    EXPECT_EQ(synth->LoadBank(4, junk), 2);
    std::string name;
    EXPECT_TRUE(synth->GetBankName(0, name));
    EXPECT_EQ(name, "Test Bank");
    EXPECT_TRUE(synth->GetPresetName(0, 128, 0, name));
    EXPECT_EQ(name, "Kit");
    EXPECT_TRUE(synth->GetZoneName(0, 0, 0, 60, name));
    EXPECT_EQ(name, "SineInst - Sine");
    EXPECT_TRUE(synth->UnloadBank(3));
    SoftSynthInstance bare(nullptr);
    EXPECT_EQ(bare.LoadBank(0, another), 2) << "no engine";
    EXPECT_FALSE(bare.GetBankName(0, name));
}
