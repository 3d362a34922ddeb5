#pragma once
// The lyrics export: the lyric texts of the document as plain text (all of them, or one verse, chorus or section),
// the syllables joined into words when asked, copied to the clipboard or written into a text file.

#include <cstdint>
#include <string>

// The text the dialog shows: which 1 all lyrics, 2 a verse, 3 a chorus, 4 a section (the first existing one from
// the number on); joined removes every hyphen and underscore. Trimmed of white space at both ends.
std::string BuildLyricsExportText(int which, int16_t number, bool joined);
// The plain text of one lyric (its style commands dropped), in the system code page; empty when it does not exist.
std::string GetLyricPlainText(int16_t textTag, int16_t number);
// The dialog, modal, without a parent window.
void RunLyricsExportDialog();
