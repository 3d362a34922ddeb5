/*
 * One object takes the place of four services at once. Each override hands its name and plain
 * arguments to Keep, which adds one line to calls, and Take returns the lines and empties the log,
 * so a test can check one step at a time.
 */
#pragma once
// The subsystems above the database as a test sees them: every call that the database makes to layout,
// drawing, playback and the text engine is kept in order, as text. Registered while the object lives; the
// implementations registered before come back afterwards.

#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"

#include <string>
#include <utility>
#include <vector>

class RecordingSubsystems : public LayoutServices,
                            public DrawingServices,
                            public PlaybackServices,
                            public TextEngineServices {
public:
    // RegisterSubsystem returns the implementation it replaces. The template argument is spelled
    // out because this converts to four different bases.
    RecordingSubsystems()
        : layout(RegisterSubsystem<LayoutServices>(this)), drawing(RegisterSubsystem<DrawingServices>(this)),
          playback(RegisterSubsystem<PlaybackServices>(this)), text(RegisterSubsystem<TextEngineServices>(this)) {}
    // Puts back what the constructor found, so nested recorders must end in reverse order of
    // creation. The type of each saved pointer selects the service.
    ~RecordingSubsystems() override {
        RegisterSubsystem(layout);
        RegisterSubsystem(drawing);
        RegisterSubsystem(playback);
        RegisterSubsystem(text);
    }
    // A copy would hold the same saved pointers and register them a second time when destroyed.
    RecordingSubsystems(const RecordingSubsystems&) = delete;
    RecordingSubsystems& operator=(const RecordingSubsystems&) = delete;

    // The calls since the last look, which forgets them.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // Pointer arguments are left out of the log: std::to_string does not take them, and addresses
    // vary between runs.
    void ReleaseCompositeMeters(const unsigned char*) override { Keep("ReleaseCompositeMeters"); }
    void DuplicateCompositeMeters(unsigned char*) override { Keep("DuplicateCompositeMeters"); }

    void UpdateDocumentFontList(int16_t document) override { Keep("UpdateDocumentFontList", document); }
    void ResetDrawingCache() override { Keep("ResetDrawingCache"); }
    void RefreshPlacedGraphics() override { Keep("RefreshPlacedGraphics"); }

    void InvalidatePlaybackData(bool flag, bool second) override { Keep("InvalidatePlaybackData", flag, second); }
    void MarkMusicChanged(bool flag) override { Keep("MarkMusicChanged", flag); }
    void RefreshPlaybackModelAndMixer(bool flag) override { Keep("RefreshPlaybackModelAndMixer", flag); }
    void ResetInstrumentPlaybackModel() override { Keep("ResetInstrumentPlaybackModel"); }

    uint16_t CountTextSyllables(uint16_t tag, uint16_t number) override {
        Keep("CountTextSyllables", tag, number);
        return syllables;
    }
    // The text comes back unchanged, caret commands included.
    ScvUString StripCaretCommands(const ScvUString& original) override {
        Keep("StripCaretCommands");
        return original;
    }

    // What CountTextSyllables answers.
    uint16_t syllables = 0;

private:
    // Joins the arguments with commas, so tag 3 and number 12 give "CountTextSyllables(3,12)".
    // Bools print as 0 or 1, and no arguments give "()".
    template <class... Args> void Keep(const char* name, Args... args) {
        std::string list;
        ((list += (list.empty() ? "" : ",") + std::to_string(args)), ...);
        calls.push_back(std::string(name) + "(" + list + ")");
    }

    LayoutServices* layout;
    DrawingServices* drawing;
    PlaybackServices* playback;
    TextEngineServices* text;
    std::vector<std::string> calls;
};
