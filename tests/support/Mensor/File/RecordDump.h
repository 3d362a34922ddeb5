#pragma once
// Every record of the current document as text, to compare stores: the Others and Details records of every part
// with their masks, the entries, the texts, and the bytes of the graphic and preset files. Shared by the tests and
// the fuzzing harnesses.

#include <string>

struct MENSORFILE;

std::string DumpDocumentRecords();
// The bytes of the file the context names.
std::string FileContents(const MENSORFILE& file);
