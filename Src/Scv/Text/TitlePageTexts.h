#pragma once
// The heading of page 1 made from the file information: the title, subtitle, composer, arranger (under the
// composer), lyricist and copyright, each that has a text shown by its insert in a page text of its own.

// Whether the document has any page text.
bool HasPageTexts();
// Adds the heading's page texts when the document has none; nothing when it has.
void AddTitlePageTexts();
