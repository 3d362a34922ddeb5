/*
 * Drives a pitch recognizer that lives in a library loaded at run time. The constructor binds the
 * entry points by name, Init makes the recognizer behind handle, and Enable starts or stops
 * listening; messages are then pulled one at a time through GetMessage. Settings travel through
 * SetParameter and GetParameter, with members caching the outcome. Every entry pointer is tested
 * before it is called, so without the library the calls report failure or zero. The two free
 * functions at the end set a recognizer up for note entry and filter its messages.
 */
#include "Tutorio/PitchRec.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/Modules.h"

#include <cstring>

namespace Tutorio {

namespace {

// Results are compared with exactly this value, so any other one, nonzero included, counts as a
// failure.
constexpr int32_t kLibrarySuccess = 1;
// The audio library, beside the program's file (never found through a search path).
constexpr char16_t kLibraryFile[] = u"libsonarel.so";
// The library's debug level that writes no log lines, failures neither.
constexpr int32_t kQuietLibraryLog = 0;
constexpr int kStableNotes = 0; // the channel the library reports settled notes on
constexpr int kNoteOffStatus = 0x80;
constexpr int kNoteOnStatus = 0x90;

} // namespace

bool PitchRec::Init(int rate) {
    sampleRate = rate;
    meterLevel = 0;
    return true;
}

bool PitchRec::GetMessage(int&, int&, int&, int&) {
    return false;
}

int PitchRec::GetMicSources(PtrList<CharString>& list) {
    list.RemoveAll();
    return 0;
}

PitchRecSonarel::PitchRecSonarel() {
    BindLibrary();
    ApplyDefaults();
}

PitchRecSonarel::PitchRecSonarel(int rate) : PitchRecSonarel() {
    // While this constructor runs, CreateRecognizer also resolves to this class's version. A
    // derived class with its own device therefore needs Init called after construction.
    PitchRecSonarel::Init(rate);
}

PitchRecSonarel::~PitchRecSonarel() {
    if (handle) {
        // Listening is turned off while the recognizer still exists; SetParameter needs a live
        // handle.
        SetParameter(kInstrumentType, 0);
        SetParameter(kEnable, 0);
        enabled = 0;
    }
    // Release would bind the library again when it is missing: only the recognizer is freed here.
    if (handle && freePitchRec)
        freePitchRec(handle);
    handle = nullptr;
    ClearEntries();
    // Unloaded last, because the entry points used above are code inside this module.
    if (module)
        FreeLibrary(module);
    module = nullptr;
}

// Resets the cached values only and sends nothing to the library; handle, module and sampleRate
// stay as they are.
void PitchRecSonarel::ApplyDefaults() {
    enabled = 0;
    micSource = -1;
    aFrequency = kDefaultAFrequency;
    playThru = voiceMode = pitchBend = 0;
    waveType = 0;
    meterLevel = 0;
    initialised = 0;
    noteOffThreshold = kDefaultNoteOffThreshold;
    micVolume = kDefaultMicVolume;
}

void PitchRecSonarel::ClearEntries() {
    initPitchRec = nullptr;
    freePitchRec = nullptr;
    setParameter = nullptr;
    getParameter = nullptr;
    getSources = nullptr;
    getMessage = nullptr;
    systemTime = nullptr;
}

void PitchRecSonarel::BindLibrary() {
    ClearEntries();
    // A loaded module is reused: each successful LoadLibraryW adds a reference, and the destructor
    // gives back just one.
    if (!module)
        module = LoadLibraryW((GetKnownFolderPath(KnownFolder::Program) + u"/" + kLibraryFile).c_str());
    if (!module)
        return;
    BindEntry(module, initPitchRec, "SONAREL_InitPitchRec");
    BindEntry(module, freePitchRec, "SONAREL_FreePitchRec");
    BindEntry(module, setParameter, "SONAREL_SetPRecParameter");
    BindEntry(module, getParameter, "SONAREL_GetPRecParameter");
    BindEntry(module, getSources, "SONAREL_GetPRecSources");
    BindEntry(module, getMessage, "SONAREL_GetPRecMessage");
    BindEntry(module, systemTime, "SONAREL_GetSystemTime");
    // The library's call log on standard error is a debugging aid: a microphone that cannot be opened is told to
    // the user by the program.
    int32_t (*setDebugLevel)(int32_t) = nullptr;
    if (BindEntry(module, setDebugLevel, "SONAREL_SetDebugLevel"))
        setDebugLevel(kQuietLibraryLog);
}

void PitchRecSonarel::Release() {
    if (handle && freePitchRec)
        freePitchRec(handle);
    handle = nullptr;
    if (!module)
        BindLibrary();
    ApplyDefaults();
}

bool PitchRecSonarel::SetParameter(int32_t parameter, intptr_t value) {
    return handle && setParameter && setParameter(handle, parameter, value) == kLibrarySuccess;
}

bool PitchRecSonarel::GetParameter(int32_t parameter, intptr_t& value) {
    return getParameter && getParameter(handle, parameter, &value) == kLibrarySuccess;
}

void* PitchRecSonarel::CreateRecognizer(int rate) {
    return initPitchRec ? initPitchRec(rate) : nullptr;
}

bool PitchRecSonarel::Init(int rate) {
    // A repeated Init frees the old recognizer and returns the cached settings to their defaults,
    // so the caller has to apply its settings again, Enable included.
    if (handle)
        Release();
    sampleRate = rate;
    handle = CreateRecognizer(rate);
    if (handle) {
        initialised = 1;
        intptr_t level = 0;
        meterLevel = GetParameter(kMeterLevel, level) ? static_cast<int32_t>(level) : 0;
    }
    return handle != nullptr;
}

bool PitchRecSonarel::IsActive() {
    return handle && enabled;
}

int PitchRecSonarel::GetMeterLevel() {
    intptr_t level = 0;
    meterLevel = GetParameter(kMeterLevel, level) ? static_cast<int32_t>(level) : 0;
    return meterLevel;
}

void PitchRecSonarel::SetAFrequency(int hz) {
    if (SetParameter(kAFrequency, hz))
        aFrequency = hz;
}

void PitchRecSonarel::SetWaveType(int type) {
    if (SetParameter(kWaveType, type))
        waveType = type;
}

void PitchRecSonarel::SetVoiceMode(bool on) {
    // A refusal stores 0 even when on was asked for; without a recognizer the old value stays.
    if (handle)
        voiceMode = SetParameter(kVoiceMode, on ? 1 : 0) && on;
}

void PitchRecSonarel::SetPitchBend(bool on) {
    if (handle)
        pitchBend = SetParameter(kPitchBend, on ? 1 : 0) && on;
}

void PitchRecSonarel::SetNoteOffThreshold(int threshold) {
    if (SetParameter(kNoteOffThreshold, threshold))
        noteOffThreshold = threshold;
}

bool PitchRecSonarel::Enable(bool on) {
    if (!handle)
        return false;
    SetParameter(kInstrumentType, 0);
    // The result tells whether the library took the request, not whether it listens: a successful
    // Enable(false) returns true while IsActive turns false.
    const bool accepted = SetParameter(kEnable, on ? 1 : 0);
    enabled = accepted && on;
    return accepted;
}

bool PitchRecSonarel::GetRawMessage(int32_t& time, uint32_t& message) {
    time = 0;
    message = 0;
    return handle && getMessage && getMessage(handle, &time, &message) == kLibrarySuccess;
}

bool PitchRecSonarel::GetMessage(int& time, int& status, int& data1, int& data2) {
    int32_t at = 0;
    uint32_t message = 0;
    const bool got = GetRawMessage(at, message);
    // time is written even when no message waits, and is then 0; the other three outputs keep
    // their values.
    time = at;
    if (!got)
        return false;
    // A message of 0x00903C64 unpacks to status 0x90, data1 60 and data2 100.
    status = static_cast<int>(message >> 16 & 0xFF);
    data1 = static_cast<int>(message >> 8 & 0xFF);
    data2 = static_cast<int>(message & 0xFF);
    return true;
}

int PitchRecSonarel::GetMicVolume() {
    intptr_t value = 0;
    micVolume = GetParameter(kMicVolume, value) ? static_cast<int32_t>(value) : 0;
    return micVolume;
}

bool PitchRecSonarel::SetMicVolume(int volume) {
    if (!handle)
        return false;
    if (SetParameter(kMicVolume, volume)) {
        micVolume = volume;
        return true;
    }
    // A refused change still counts as success when the library already reports the wanted volume;
    // the query also refreshes micVolume.
    return GetMicVolume() == volume;
}

bool PitchRecSonarel::GetPlayThru() {
    intptr_t value = 0;
    playThru = GetParameter(kPlayThru, value) && value != 0;
    return playThru != 0;
}

bool PitchRecSonarel::SetPlayThru(bool on) {
    return handle && SetParameter(kPlayThru, on ? 1 : 0);
}

bool PitchRecSonarel::SetMicSource(int index) {
    if (!handle)
        return false;
    // A negative index stands for no chosen source: it is recorded as -1 and the library is not
    // told.
    if (index < 0) {
        micSource = -1;
        return true;
    }
    const bool accepted = SetParameter(kMicSource, index);
    micSource = accepted ? index : -1;
    return accepted;
}

CharString PitchRecSonarel::GetMicSourceName() {
    CharString name;
    if (!handle)
        return name;
    intptr_t value = 0;
    const bool accepted = GetParameter(kMicSourceName, value);
    // The library returns the name as a global memory block carried in the integer value. The
    // block is then owned here and freed below, even if the call reported failure but set it.
    auto* block = reinterpret_cast<HGLOBAL>(value);
    if (accepted && block) {
        // The text ends at its NUL or at the end of the block, whichever comes first.
        const SIZE_T size = GlobalSize(block);
        if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
            name = CharString(text, static_cast<int32_t>(strnlen(text, size)));
            GlobalUnlock(block);
        }
    }
    if (block)
        GlobalFree(block);
    return name;
}

bool PitchRecSonarel::SetMicSourceName(CharString name) {
    if (!handle)
        return false;
    const auto length = static_cast<SIZE_T>(name.GetLength());
    // The extra byte holds the text's NUL. The block stays owned here and is freed right after the
    // call, so the handle is valid for the library only during it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, length + 1);
    if (!block)
        return false;
    if (auto* text = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(text, name.GetText(), length + 1);
        GlobalUnlock(block);
    }
    const bool accepted = SetParameter(kMicSourceName, reinterpret_cast<intptr_t>(block));
    GlobalFree(block);
    return accepted;
}

int PitchRecSonarel::GetMicSources(PtrList<CharString>& list) {
    list.RemoveAll();
    int32_t count = 0;
    HGLOBAL block = nullptr;
    if (!handle || !getSources || getSources(handle, &count, &block) != kLibrarySuccess)
        return 0;
    if (!block)
        return 0;
    const SIZE_T size = GlobalSize(block);
    if (const auto* text = static_cast<const char*>(GlobalLock(block))) {
        // count names one after the other, each ended by a NUL, read only inside the block.
        SIZE_T at = 0;
        // Both count and the block's size bound the walk. In a 9-byte block holding "Mic" and
        // "Line" the names start at 0 and 4; at then reaches 9 and the loop ends, even if count is
        // larger.
        for (int32_t i = 0; i < count && at < size; ++i) {
            const size_t length = strnlen(text + at, size - at);
            list.Add(new CharString(text + at, static_cast<int32_t>(length)));
            at += length + 1;
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return count;
}

int PitchRecSonarel::GetSystemTime() {
    // Keeps the low 32 bits of the 64-bit clock, so the result wraps and can be negative:
    // 2147483648 becomes -2147483648.
    return systemTime ? static_cast<int>(static_cast<uint32_t>(systemTime())) : 0;
}

void StartNoteEntry(PitchRec& recogniser, int inputSource, bool listening) {
    PtrList<CharString> inputs;
    recogniser.GetMicSources(inputs);
    recogniser.SetMicSource(inputSource);
    recogniser.Enable(listening);
    recogniser.SetVoiceMode(false);
    recogniser.SetPitchBend(false);
}

bool NextEntryNote(PitchRec& recogniser, int& time, uint8_t& status, uint8_t& key, uint8_t& velocity) {
    int kind = 0, data1 = 0, data2 = 0;
    while (recogniser.GetMessage(time, kind, data1, data2)) {
        // Messages passed over here are consumed. Status 0x90 and 0x80 get through; 0x91, a note
        // on channel 1, and 0xE0, a pitch bend, do not.
        if ((kind & 0x0F) != kStableNotes || ((kind & 0xF0) != kNoteOffStatus && (kind & 0xF0) != kNoteOnStatus))
            continue;
        status = uint8_t(kind);
        key = uint8_t(data1 & 0x7F);
        velocity = uint8_t(data2 & 0x7F);
        return true;
    }
    return false;
}

} // namespace Tutorio
