#pragma once
// The generator's error dialog: up to four lines joined into one message with an OK button, shown modally through
// the user-interface service (a message box on a display, one line on the standard error without one).

#include <string>
#include <string_view>

namespace rhythm {

void ShowErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4);
// The message the dialog shows next, as ShowErrorMessage builds it.
std::string JoinErrorMessage(std::string_view line1, std::string_view line2, std::string_view line3,
                             std::string_view line4);
// Shows the message held; true when it closed with OK.
bool RunErrorDialog();
// A message box of the generator's own ("Error", OK) with the text.
void ShowErrorBox(std::string_view text);
void SystemBeep();

} // namespace rhythm
