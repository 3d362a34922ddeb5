#pragma once
// The program options of the character encodings, kept with the program options: the texts of a document opened
// from another platform are converted (on unless the user turns it off), the results of a conversion are shown, and
// the Mac fonts take the marks of the symbol-font list whenever a score file is opened. The file readers and the
// text engine read them.

bool& ConvertTextOnOpen();
bool& ShowTextConversionResults();
bool& FixSymbolFontsOnOpen();
