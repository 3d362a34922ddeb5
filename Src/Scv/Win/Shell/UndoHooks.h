#pragma once
// The program's side of undo and redo: the tool whose edit a step undid or redid hears of it, the current document
// window's bars follow the pages after a step, and the status bar names the step.

void InstallEditTransactionHooks();
