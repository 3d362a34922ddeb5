#pragma once
// The marking category designer: the marking categories of the current document edited, created, renamed and
// deleted in one modal dialog, inside one edit transaction that OK keeps and Cancel rolls back.

// The document command that opens the designer (always enabled).
inline constexpr unsigned kCategoryDesignerCommand = 58506;

// Runs the designer over the current document with no parent window; its result is not used.
void RunCategoryDesigner();
