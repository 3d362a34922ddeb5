/*
 * Captured blocks arrive through a listener, go unchanged to the WAVE recording if one is on, and
 * then to the current analyzer. Results come back through PushMessage, which writes them to the
 * MIDI recording and queues them until the host takes them with PopMessage. The analyzer lock is
 * held shared by whoever uses the analyzer and exclusively by whoever replaces it, so a block in
 * progress finishes before its analyzer goes. The recordings have locks of their own, which the
 * capture and result paths only try, so that opening or closing a file does not hold them up.
 */
#include "audio/PitchRecController.h"

#include "audio/PitchRecSettings.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr uint32_t kTrackId = kvLib::kvFourCC('M', 'T', 'r', 'k');
constexpr uint32_t kHeaderId = kvLib::kvFourCC('M', 'T', 'h', 'd');
// The chunks of a Standard MIDI File follow each other without the pad byte that RIFF puts after
// an odd length.
constexpr uint32_t kNoPadFlags = 1;
constexpr uint16_t kMidiFormat = 1;
constexpr uint16_t kMidiTracks = 1;
constexpr uint16_t kTicksPerQuarter = 480;
// 480 ticks per quarter note at 120 quarter notes per minute.
constexpr double kTicksPerMs = 0.96;
constexpr int32_t kWaveKind = 1;
constexpr int32_t kRecordChannels = 2;
constexpr int32_t kPcm16 = 0x1002;
constexpr int32_t kRecordBufferBytes = 32768;
// One above the largest bend value, so it can't be mistaken for a real range; PushMessage scales
// only for ranges below it.
constexpr int32_t kNoPitchBendScaling = 16384;

// These values hold wherever the settings file, or a key in it, is absent.
struct MethodSettings {
    int32_t accompaniment = kMethodZeroCrossing;
    int32_t tuner = kMethodEnvelopeZeroCrossing;
    int32_t assessment = kMethodF0Tracker;
    int32_t strings = kMethodF0Tracker;
    int32_t vocal = kMethodZeroCrossing;
    int32_t mallet = kMethodPercussive;
    int32_t percussion = kMethodTransients;
    int32_t clap = kMethodClap;
};

// The file is opened anew at each ApplyInstrument, so an edited setting takes effect the next time
// an instrument is applied.
MethodSettings ReadMethodSettings() {
    MethodSettings s;
    std::unique_ptr<kvLib::kvINIFile> file = kvLib::OpenPitchRecSettings();
    if (!file)
        return s;
    kvLib::CharString section("PitchRec");
    auto read = [&](const char* key, int32_t& value) { value = file->GetInt(section, kvLib::CharString(key), value); };
    read("IAPitchRecMethod", s.accompaniment);
    read("TunerPitchRecMethod", s.tuner);
    read("AssessPitchRecMethod", s.assessment);
    read("StringPitchRecMethod", s.strings);
    read("VocalPitchRecMethod", s.vocal);
    read("MalletPitchRecMethod", s.mallet);
    read("PercPitchRecMethod", s.percussion);
    read("ClapPitchRecMethod", s.clap);
    return s;
}

// Channel 20, status 0x90, data 60 and 100 become 0x14903C64. The shifts are done unsigned because
// the channel reaches the top bit of the word; PopMessage takes the bytes apart in the same order.
int32_t PackMessage(uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2) {
    return static_cast<int32_t>(uint32_t(channel) << 24 | uint32_t(status) << 16 | uint32_t(data1) << 8 | data2);
}

} // namespace

// The sources are not owned and must outlive this object, as the destructor still calls them.
// Either may be null. The listeners are added in the body, when every member is built, because a
// block may arrive as soon as they are known.
PitchRecController::PitchRecController(kvLib::SoundIn* captureDevice, kvLib::SoundIn* second)
    : device(captureDevice), secondSource(second) {
    trackChunk.id = kTrackId;
    trackChunk.flags = kNoPadFlags;
    if (device)
        device->AddListener(&PitchRecController::CaptureListener, this);
    if (secondSource)
        secondSource->AddListener(&PitchRecController::SecondListener, this);
}

PitchRecController::~PitchRecController() {
    // No block may reach this object once it starts going: the device stops (its capture thread ends) and
    // forgets this listener before the analyzer and the queues go.
    if (device) {
        device->Stop();
        device->Close();
        device->RemoveListener(&PitchRecController::CaptureListener, this);
    }
    // The second source is only left, not stopped or closed as the capture device is.
    if (secondSource)
        secondSource->RemoveListener(&PitchRecController::SecondListener, this);
    {
        kvLib::kvExclusiveHold hold(analyzerLock);
        analyzer.reset();
    }
    // The recordings close after the analyzer has gone, so no result of it can come after the end
    // of the track.
    EnableMidiRecord(false);
    EnableAudioRecord(false);
}

bool PitchRecController::Prepare(float rate) {
    Enable(false);
    if (!device)
        return false;
    device->Close();
    if (device->SetRate(rate)) {
        sampleRate = rate;
        SetTargetNote(kNoNote);
        {
            std::lock_guard<kvLib::kvMutex> hold(audioRecordLock);
            audioRecordFileSet = 0;
            audioRecording = 0;
        }
        {
            std::lock_guard<kvLib::kvMutex> hold(midiRecordLock);
            midiRecordFileSet = 0;
            midiRecording = 0;
            pitchBendRange = kNoPitchBendScaling;
            chunkWriter.reset();
        }
        // The analyzer copied the old rate when it was built, so it can't serve the new one. With
        // the method at -1, the next SetMethod builds a fresh analyzer even for the same number;
        // until then there is none and Enable answers false.
        kvLib::kvExclusiveHold hold(analyzerLock);
        analyzer.reset();
        currentMethod = -1;
    }
    return true;
}

// Asking for the current method keeps the analyzer and its state. A number without an analyzer
// leaves none, and captured blocks are then recorded but not analysed.
void PitchRecController::SetMethod(int32_t method) {
    if (method == currentMethod)
        return;
    kvLib::kvExclusiveHold hold(analyzerLock);
    analyzer.reset();
    analyzer = CreatePitchRecAnalyzer(method, this);
    if (analyzer)
        analyzer->SetOption(0);
    currentMethod = method;
}

// The method is chosen in three steps: the use gives a first choice, the instrument's class may
// replace it, and a forcedMethod of 0 or more overrides both. The raw stream and the voice mode
// still follow the use and the class when the method is forced. A voice under the tuner, for
// example, gets the vocal method and keeps the raw stream. A null instrument leaves the choice to
// the use.
void PitchRecController::ApplyInstrument(const PitchRecInstrument* instrument, int32_t use, int32_t forcedMethod) {
    MethodSettings settings = ReadMethodSettings();
    int32_t method;
    bool raw = false;
    if (use == kUseAccompaniment) {
        method = settings.accompaniment;
    } else if (use == kUseTuner) {
        method = settings.tuner;
        raw = true;
    } else {
        method = settings.assessment;
    }
    bool voice = false;
    if (instrument) {
        switch (instrument->instrumentClass) {
        case kInstrumentVoice:
        case kInstrumentVoice2:
            method = settings.vocal;
            voice = true;
            break;
        case kInstrumentStrings:
            method = settings.strings;
            break;
        // Mallets have a method of their own for assessment only; otherwise they keep the one the
        // use gave.
        case kInstrumentMallets:
            if (use == kUseAssessment)
                method = settings.mallet;
            break;
        case kInstrumentPercussion:
            method = settings.percussion;
            raw = false;
            break;
        // Only the raw stream changes here; the method stays as the use set it.
        case kInstrumentClass6:
            raw = false;
            break;
        case kInstrumentClapping:
            method = settings.clap;
            raw = false;
            break;
        default:
            break;
        }
    }
    // This must be read before Enable(false), or the analysis would not be started again at the
    // end.
    bool wasActive = IsActive();
    Enable(false);
    SetTargetNote(kNoNote);
    SetMethod(forcedMethod >= 0 ? forcedMethod : method);
    if (instrument) {
        // Taken after SetMethod has released its exclusive hold on the same lock. The instrument
        // is passed on even when SetMethod kept the old analyzer.
        kvLib::kvSharedHold hold(analyzerLock);
        if (analyzer)
            analyzer->SetInstrument(instrument);
    }
    // Both are set while the analyzer is stopped, so a run starts with the values that belong to
    // its instrument.
    rawStream = raw ? 1 : 0;
    voiceMode = voice ? 1 : 0;
    Enable(wasActive);
}

// The answer tells whether this call made the change, not whether the analyzer runs: a second
// Enable(true) gives false. A shared hold is enough, since the analyzer is used but not replaced.
bool PitchRecController::Enable(bool on) {
    kvLib::kvSharedHold hold(analyzerLock);
    if (!analyzer)
        return false;
    if (on)
        return analyzer->IsRunning() ? false : analyzer->Start();
    return analyzer->IsRunning() ? analyzer->Stop() : false;
}

bool PitchRecController::IsActive() {
    kvLib::kvSharedHold hold(analyzerLock);
    return analyzer && (analyzer->IsRunning() || analyzer->IsBusy());
}

bool PitchRecController::IsBusy() {
    kvLib::kvSharedHold hold(analyzerLock);
    return analyzer && analyzer->IsBusy();
}

void PitchRecController::SetTargetNote(int32_t note) {
    if (note == kNoNote) {
        targetNote = kNoNote;
        targetFrequency = 0.0f;
        return;
    }
    targetNote = note;
    // The factor is the twelfth root of 2, one semitone. Note 69 gives 440 Hz, and note 81, twelve
    // steps up, gives about 880 Hz.
    targetFrequency = 440.0f * std::pow(1.0594631f, static_cast<float>(note - 69));
}

// A running recording is ended before the path changes, and the new one does not start until
// EnableAudioRecord(true). A null path leaves that call without effect.
bool PitchRecController::SetAudioRecordFile(const char* path) {
    EnableAudioRecord(false);
    std::lock_guard<kvLib::kvMutex> hold(audioRecordLock);
    if (path) {
        audioRecordFile.SetPath(path);
        audioRecordFileSet = 1;
    } else {
        audioRecordFileSet = 0;
    }
    return true;
}

// Answers whether a recording is running after the call, so a successful switch-off gives false.
bool PitchRecController::EnableAudioRecord(bool on) {
    std::lock_guard<kvLib::kvMutex> hold(audioRecordLock);
    if (!audioRecordFileSet)
        return audioRecording != 0;
    if (audioRecording && !on) {
        audioRecording = 0;
        audioRecordFile.Close();
    } else if (!audioRecording && on) {
        // The device's own rate is used when there is one, since the blocks are written as they
        // come from it.
        float rate = device ? device->GetRate() : sampleRate.load();
        if (audioRecordFile.Create(kWaveKind, kRecordChannels, rate, kPcm16)) {
            audioRecordFile.EnableBuffering(true, kRecordBufferBytes);
            audioRecording = 1;
        } else {
            audioRecordFile.Close();
        }
    }
    return audioRecording != 0;
}

bool PitchRecController::SetMidiRecordFile(const char* path) {
    EnableMidiRecord(false);
    std::lock_guard<kvLib::kvMutex> hold(midiRecordLock);
    if (path) {
        midiRecordPath = kvLib::kvFile(path);
        midiRecordFileSet = 1;
    } else {
        midiRecordFileSet = 0;
    }
    return true;
}

// Called with the MIDI record lock held. The order matters: Ascend ends the track chunk and needs
// the open file, and the writer refers to the file, so it goes before the file does.
void PitchRecController::CloseMidiRecord() {
    if (chunkWriter)
        chunkWriter->Ascend(&trackChunk);
    chunkWriter.reset();
    if (midiRecordFile)
        midiRecordFile->Close();
    midiRecordFile.reset();
}

bool PitchRecController::EnableMidiRecord(bool on) {
    std::lock_guard<kvLib::kvMutex> hold(midiRecordLock);
    if (!midiRecordFileSet)
        return midiRecording != 0;
    if (midiRecording && !on) {
        midiRecording = 0;
        CloseMidiRecord();
    } else if (!midiRecording && on) {
        midiRecordFile = std::make_unique<kvLib::kvFile>(midiRecordPath);
        if (!midiRecordFile->Create(kvLib::kvFourCC('O', 'R', 'B', 'A'), kvLib::kvFourCC('T', 'E', 'X', 'T'))) {
            midiRecordFile.reset();
            return false;
        }
        // Whatever the last recording left in the chunk record is cleared before the chunk is
        // opened again.
        trackChunk = {};
        trackChunk.id = kTrackId;
        trackChunk.flags = kNoPadFlags;
        // Zero means no message yet; PushMessage then takes the first message's time as the start,
        // so the track begins with a delta of 0.
        lastMidiRecordTime = 0;
        chunkWriter = std::make_unique<kvLib::kvChunkWriter>(*midiRecordFile);
        kvLib::ChunkInfo header;
        header.id = kHeaderId;
        header.flags = kNoPadFlags;
        // The chain stops at the first failed write. The header chunk, three 16-bit words, must be
        // ended before the track chunk begins; the track chunk is left open for PushMessage to
        // fill until CloseMidiRecord ends it.
        bool written = chunkWriter->CreateChunk(&header, 0) == kvLib::kChunkOk && chunkWriter->WriteU16(kMidiFormat) &&
                       chunkWriter->WriteU16(kMidiTracks) && chunkWriter->WriteU16(kTicksPerQuarter) &&
                       chunkWriter->Ascend(&header) == kvLib::kChunkOk &&
                       chunkWriter->CreateChunk(&trackChunk, 0) == kvLib::kChunkOk;
        // PushMessage writes only while this flag is set, so no event can land in a file whose
        // headers are incomplete.
        if (written)
            midiRecording = 1;
        else
            CloseMidiRecord();
    }
    return midiRecording != 0;
}

// The range is how far a bend is spread: 0 or anything above 16383 turns scaling off, and negative
// values count as 1. Smaller ranges widen the bend more, by 16384 / range.
bool PitchRecController::SetPitchBendRange(int32_t range) {
    std::lock_guard<kvLib::kvMutex> hold(midiRecordLock);
    if (range == 0 || range > kBendMax)
        pitchBendRange = kNoPitchBendScaling;
    else if (range <= 1)
        pitchBendRange = 1;
    else
        pitchBendRange = range;
    return true;
}

bool PitchRecController::PushMessage(int32_t time, uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2) {
    // If the file is being opened or closed at this moment, the message is left out of it but
    // still reaches the queue.
    if (midiRecordLock.TryLock()) {
        if (midiRecording && chunkWriter) {
            if (lastMidiRecordTime == 0)
                lastMidiRecordTime = time;
            if (status == kPitchRecPitchBend && pitchBendRange < kNoPitchBendScaling) {
                // A bend is 14 bits with its low seven in data1. With a range of 8192 the distance
                // from the centre doubles: 9192 lies 1000 above 8192 and becomes 10192, sent as
                // data1 80 and data2 79.
                int32_t bend = (data2 & 0x7F) * 128 + (data1 & 0x7F);
                int32_t scaled =
                    static_cast<int32_t>((int64_t(bend - kBendCentre) * 16384) / pitchBendRange) + kBendCentre;
                // With a range of 4096 a full bend of 16383 would come to 40956, which does not
                // fit in 14 bits, so it stops at 16383.
                scaled = std::clamp(scaled, 0, kBendMax);
                data1 = static_cast<uint8_t>(scaled & 0x7F);
                data2 = static_cast<uint8_t>((scaled >> 7) & 0x7F);
            }
            // 500 ms make 480 ticks, one quarter note. A time earlier than the last one counts as
            // 0, because a negative delta would turn into a huge unsigned number.
            auto delta =
                static_cast<uint32_t>(std::max<long>(0, std::lround((time - lastMidiRecordTime) * kTicksPerMs)));
            // A MIDI status byte has room for 16 channels, so code 20 is written as channel 4 and
            // code 21 as channel 5; the queue keeps the full code.
            uint8_t bytes[3] = {static_cast<uint8_t>((channel & 0x0F) | status), data1, data2};
            chunkWriter->WriteVarLen(delta);
            chunkWriter->WriteBytes(bytes, 3);
            lastMidiRecordTime = time;
        }
        midiRecordLock.Unlock();
    }
    // Both words go in under one hold, so the pairs of two threads can't mix and PopMessage finds
    // a time at the front each time.
    kvLib::kvExclusiveHold hold(queueLock);
    messages.push_back(time);
    messages.push_back(PackMessage(channel, status, data1, data2));
    return true;
}

bool PitchRecController::PopMessage(PitchRecMessage& out) {
    // Exclusive: the host may poll from its timer and from a dialog at once, and both remove entries.
    kvLib::kvExclusiveHold hold(queueLock);
    // An empty queue leaves out untouched.
    if (messages.size() < 2)
        return false;
    out.time = messages.front();
    messages.pop_front();
    auto packed = static_cast<uint32_t>(messages.front());
    messages.pop_front();
    out.channel = static_cast<uint8_t>(packed >> 24);
    out.status = static_cast<uint8_t>((packed >> 16) & 0xFF);
    out.data1 = static_cast<uint8_t>((packed >> 8) & 0xFF);
    out.data2 = static_cast<uint8_t>(packed & 0xFF);
    return true;
}

void PitchRecController::OnCaptureBlock(kvLib::kvAudioBuffer& block) {
    if (audioRecordLock.TryLock()) {
        if (audioRecordFileSet && audioRecording)
            audioRecordFile.WriteFrames(block, block.frameCount);
        audioRecordLock.Unlock();
    }
    // Held until the analyzer has taken the block, so SetMethod and the destructor can't delete it
    // in the middle of AddSamples.
    kvLib::kvSharedHold hold(analyzerLock);
    if (!analyzer)
        return;
    if (!levelTracking) {
        analyzer->AddSamples(block);
        return;
    }
    // The analyzers hear the input at the level they were made for; the recording keeps it as it came.
    levelled.Resize(block.frameCount, block.ChannelCount(), block.sampleRate);
    // Apply works in place, so it is given a copy and the device's block stays as it was captured.
    for (int32_t c = 0; c < block.ChannelCount(); ++c)
        std::copy_n(block.Channel(c), block.frameCount, levelled.Channel(c));
    // The analyzer dates its run by the first block's time stamp, so the copy must carry it too.
    levelled.timeStamp = block.timeStamp;
    level.Apply(levelled);
    analyzer->AddSamples(levelled);
}

// The context is the pointer given to AddListener; RemoveListener must be given the same pair.
void PitchRecController::CaptureListener(kvLib::kvAudioBuffer& block, void* context) {
    static_cast<PitchRecController*>(context)->OnCaptureBlock(block);
}

// The second source's samples are not used: the analyzer is only told how many frames arrived.
void PitchRecController::SecondListener(kvLib::kvAudioBuffer& block, void* context) {
    auto* self = static_cast<PitchRecController*>(context);
    kvLib::kvSharedHold hold(self->analyzerLock);
    if (self->analyzer)
        self->analyzer->OnNotify(block.frameCount);
}
