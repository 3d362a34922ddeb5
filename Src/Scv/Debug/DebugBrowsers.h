#pragma once
// The browsers of the debug menu: the records of the Others and Details stores, the links of an entry record and
// the beat chart of the current measure; the text entry of the debug tools.

#include <string>

// The record browser of the Others (or Details) store: a tag, a key and an incident, stepped through the tag's
// incidents; the number form and the last tag are kept for the next opening.
void ShowRecordBrowser(bool details);
// The entry-link browser: an entry number, the two links of its record and its valid bit; the buttons step the
// number or follow a link.
void ShowEntryLinks();
// The current measure's beat chart, its header and one column at a time; nothing without a current measure or
// when its chart has no column.
void ShowBeatChart();
// The raw frame editor of the current layer of the selection's first staff and measure; nothing without a selection.
void ShowFrameEditor();
// The live drag threshold: the value shown (empty when 0) and the number typed stored on OK.
void ShowLiveDragThreshold();
// The text-entry dialog: the text shown, the text typed taken back on OK (true); Cancel leaves it (false). The 8-bit
// form also gives the window its title (none: the dialog's own).
bool EditTextInDialog(std::u16string& text);
bool EditTextInDialogA(std::string& text, const char* title);
