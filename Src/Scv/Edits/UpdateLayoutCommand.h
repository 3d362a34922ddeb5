#pragma once
// The Update Layout commands of the document window: the layout brought up to date from the page shown (from page 1
// in the other views) as one undo step, with the selection and the current tool set aside while it runs; and the
// same update that options and page operations make without the command.

// Commands 10512 (unfreeze with Shift held), 32614 (keep frozen systems) and 32613 (unfreeze); redraw has the page
// view drawn again afterwards.
void RunUpdateLayoutCommand(bool unfreeze, bool redraw);
// The layout of the current part brought up to date in an edit of its own: from the shown page in page view, else
// from page 1; with clearThird the frozen systems are released for it; the views redrawn when asked.
void RelayoutDocument(bool clearThird, bool redraw);
// The whole layout of the current part from page 1.
void RelayoutWholeDocument();
