#pragma once
// The Update Layout commands of the document window: the layout brought up to date from the page shown (from page 1
// in the other views) as one undo step, with the selection and the current tool set aside while it runs.

// Commands 10512 (unfreeze with Shift held), 32614 (keep frozen systems) and 32613 (unfreeze); redraw has the page
// view drawn again afterwards.
void RunUpdateLayoutCommand(bool unfreeze, bool redraw);
