#pragma once
// Tips from a plain text file, one a line, shown one at a time: Help > Tip of the Day, and the launch window's tip
// with its previous and next buttons. Where reading stopped is remembered (profile section "Tip"), so each showing
// continues with the next tip; a tip file that was replaced starts again from its first tip.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstddef>
#include <string>

namespace TipOfTheDay {
inline constexpr UINT kTemplate = 5033;
inline constexpr int kShowAtStartUp = 1001, kNextTip = 1002, kTipText = 1004;
// A line longer than this is shown in pieces.
inline constexpr int kLineLength = 999;
} // namespace TipOfTheDay

class TipReader {
public:
    // Opens the tip file (the program's "Tips/tips.txt" unless a path is given) and reads the tip to show.
    explicit TipReader(std::string path = {});
    // Remembers the position for the next reader.
    ~TipReader();
    TipReader(const TipReader&) = delete;
    TipReader& operator=(const TipReader&) = delete;

    bool HasFile() const { return open_; }
    const std::u16string& Tip() const { return tip_; }
    void NextTip();
    void PreviousTip();

private:
    // The line from the position on (at most the longest piece), the position moved past it.
    std::string ReadLine();
    // From the position to the start of the line before it, skipping comment lines; false at the file's first line
    // (the position then stays).
    bool BackOneLine();
    void ShowLine(std::string line);

    // The file is small: it is read whole, and the position is an offset in it.
    std::string text_;
    size_t position_ = 0;
    bool open_ = false;
    std::u16string tip_;
};

// Help > Tip of the Day: the tip with Next Tip and the show-at-start-up check box.
class SVScvTipDlg : public SVScorvoDialog {
public:
    explicit SVScvTipDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    TipReader reader;
};

void RunTipOfTheDay();
