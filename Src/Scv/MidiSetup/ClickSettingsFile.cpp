#include "Scv/MidiSetup/ClickSettingsFile.h"

#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kListGroup = 10;
// The metronome click and count-off (section "MIDI", keys "Click0", "Click10", ...): the current set, the built-in
// click, set 1's note-offs, the count-off length, the count-off and click of playing and of recording, then per set
// and beat its channel, its length and its note-on and note-off messages (three bytes each, high byte first).
constexpr WCHAR kClickKeyFormat[] = u"Click%d";
namespace ClickWord {
constexpr int Set = 0, BuiltIn = 1, NoteOff = 2, CountOff = 3, CountOffPlaying = 4, CountOffRecording = 5,
              ClickPlaying = 6, ClickRecording = 7, FirstEntry = 10, WordsPerEntry = 4;
constexpr int Count = FirstEntry + kClickSetCount * 2 * WordsPerEntry;
} // namespace ClickWord
// The longest count-off and click kept (measures, milliseconds); the channels of the ports and the built-in click.
constexpr int kLongestCountOff = 99, kLongestClick = 10000, kLastClickChannel = 256;
using ClickWords = std::array<int32_t, ClickWord::Count + kListGroup>;

int32_t PackMessage(const uint8_t (&bytes)[3]) {
    return bytes[0] << 16 | bytes[1] << 8 | bytes[2];
}

// A message of the file, when it is one the click can send (a note-on or note-off of any channel).
bool UnpackMessage(int32_t word, uint8_t (&bytes)[3]) {
    const auto status = static_cast<uint8_t>(word >> 16 & 0xFF);
    if (word < 0 || word > 0xFFFFFF || (status & 0xE0) != 0x80 || (word & 0x8080) != 0)
        return false;
    bytes[0] = status;
    bytes[1] = static_cast<uint8_t>(word >> 8 & 0x7F);
    bytes[2] = static_cast<uint8_t>(word & 0x7F);
    return true;
}

ClickWords GatherClickSettings() {
    ClickWords words{};
    bool countOffPlaying = false, countOffRecording = false, clickPlaying = false, clickRecording = false;
    GetCountOffModes(countOffPlaying, countOffRecording);
    GetClickModes(clickPlaying, clickRecording);
    words[ClickWord::Set] = GetClickSet();
    words[ClickWord::BuiltIn] = GetUseBuiltInClick();
    words[ClickWord::NoteOff] = GetSendClickNoteOff();
    words[ClickWord::CountOff] = GetCountOffLength();
    words[ClickWord::CountOffPlaying] = countOffPlaying;
    words[ClickWord::CountOffRecording] = countOffRecording;
    words[ClickWord::ClickPlaying] = clickPlaying;
    words[ClickWord::ClickRecording] = clickRecording;
    int at = ClickWord::FirstEntry;
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat : {ClickBeat::kDownbeat, ClickBeat::kOtherBeats}) {
            const ClickEntry entry = GetClickEntry(set, beat);
            words[static_cast<size_t>(at++)] = entry.clickChannel;
            words[static_cast<size_t>(at++)] = entry.clickDuration;
            words[static_cast<size_t>(at++)] = PackMessage(entry.noteOn);
            words[static_cast<size_t>(at++)] = PackMessage(entry.noteOff);
        }
    return words;
}

// A value of the file outside what the click takes leaves the setting as it was.
void ApplyClickSettings(const ClickWords& words) {
    const auto word = [&](int k) { return words[static_cast<size_t>(k)]; };
    const auto flag = [&](int k, bool current) { return word(k) == 0 || word(k) == 1 ? word(k) == 1 : current; };
    if (word(ClickWord::Set) >= 0 && word(ClickWord::Set) < kClickSetCount)
        SetClickSet(word(ClickWord::Set));
    SetUseBuiltInClick(flag(ClickWord::BuiltIn, GetUseBuiltInClick()));
    SetSendClickNoteOff(flag(ClickWord::NoteOff, GetSendClickNoteOff()));
    if (word(ClickWord::CountOff) >= 0 && word(ClickWord::CountOff) <= kLongestCountOff)
        SetCountOffLength(static_cast<int16_t>(word(ClickWord::CountOff)));
    bool playing = false, recording = false;
    GetCountOffModes(playing, recording);
    SetCountOffModes(flag(ClickWord::CountOffPlaying, playing), flag(ClickWord::CountOffRecording, recording));
    GetClickModes(playing, recording);
    SetClickModes(flag(ClickWord::ClickPlaying, playing), flag(ClickWord::ClickRecording, recording));
    int at = ClickWord::FirstEntry;
    for (int set = 0; set < kClickSetCount; ++set)
        for (int beat : {ClickBeat::kDownbeat, ClickBeat::kOtherBeats}) {
            ClickEntry entry = GetClickEntry(set, beat);
            const int32_t channel = word(at), length = word(at + 1);
            ClickEntry read = entry;
            if (channel >= 0 && channel <= kLastClickChannel && length >= 0 && length <= kLongestClick &&
                UnpackMessage(word(at + 2), read.noteOn) && UnpackMessage(word(at + 3), read.noteOff)) {
                read.clickChannel = static_cast<int16_t>(channel);
                read.clickDuration = static_cast<int16_t>(length);
                entry = read;
            }
            SetClickEntry(set, beat, entry);
            at += ClickWord::WordsPerEntry;
        }
}

const GlobalReset clickSettingsKept(
    [] {
        RegisterSettingsKeeper({LoadClickSettingsFromFile, SaveClickSettingsToFile});
    },
    ResetRound::StartUp);

} // namespace

void LoadClickSettingsFromFile() {
    ClickWords words = GatherClickSettings();
    if (ReadSettingList(words.data(), ClickWord::Count, ProgramString::SectionMIDI, kClickKeyFormat, ClickWord::Count))
        ApplyClickSettings(words);
}

void SaveClickSettingsToFile() {
    const ClickWords words = GatherClickSettings();
    WriteSettingList(words.data(), ClickWord::Count, ProgramString::SectionMIDI, kClickKeyFormat);
}
