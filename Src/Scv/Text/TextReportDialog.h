#pragma once
// A report of several lines in a modal dialog: a title, and a text shown in the interface font at 9 points in a
// scrolled display window. The dialog only shows the text; OK and Cancel close it.

#include "Mensor/Output/GState.h"
#include "Mensor/Util/ScvString.h"

#include <cstdint>
#include <memory>
#include <string>

class EDIT_TEXT_SCROLLER;

namespace TextReport {
inline constexpr unsigned kTemplate = 5067;
inline constexpr int kTextItem = 4, kScrollBar = 5;
// The caption holds this many bytes with its end.
inline constexpr int kCaptionSize = 80;
// The most measures the playback-order report follows.
inline constexpr int kMostReportedMeasures = 32000;
// The report's size in points.
inline constexpr int16_t kReportSize = 9;
} // namespace TextReport

class TextReportDialog {
public:
    TextReportDialog(const std::string& title, const std::string& text);
    TextReportDialog(const ScvString& title, const ScvString& text);
    ~TextReportDialog();
    TextReportDialog(const TextReportDialog&) = delete;
    TextReportDialog& operator=(const TextReportDialog&) = delete;

    // True when the dialog ended with OK.
    bool Run();

    struct State {
        HWND dialog = nullptr;
        HWND display = nullptr;
        HWND owner = nullptr;
        std::unique_ptr<EDIT_TEXT_SCROLLER> scroller;
        std::string title, text;
    };

private:
    std::unique_ptr<State> state_;
    GState graphics_;
};

// The order in which playback passes through the current document's measures with its repeats, as runs of
// consecutive measures ("1-8, 1-4, 9-12"); at most limit measures are followed.
std::string PlaybackOrderText(int limit);
// Shows the playback-order report of the current document.
void ShowPlaybackOrderReport();
