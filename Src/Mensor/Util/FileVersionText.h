#pragma once
// Names of saved versions as the program shows them: a year such as "2009" with a letter and a development
// stage, or a dotted number outside the named range, and the version text of a file for error messages.
// (The format-version names belong with the score files; they live here until those exist.)

#include "Platform/Win32/WinTypes.h"

struct MENSORFILE;

// The name of a version word for a platform (1, 2) and product line; the long form shows the stage and build
// of releases too. A buffer of fewer than 32 characters gives no text and null.
WCHAR* FormatVersionText(uint32_t version, WCHAR* buffer, int platform, int product, int size, bool longForm);
inline WCHAR* FormatVersionNameLong(uint32_t version, WCHAR* buffer, int platform, int product, int size) {
    return FormatVersionText(version, buffer, platform, product, size, true);
}
inline WCHAR* FormatVersionNameShort(uint32_t version, WCHAR* buffer, int platform, int product, int size) {
    return FormatVersionText(version, buffer, platform, product, size, false);
}
// The same two forms under the names the file information uses.
inline WCHAR* FormatVersionNameFull(uint32_t version, WCHAR* buffer, int platform, int product, int size) {
    return FormatVersionText(version, buffer, platform, product, size, true);
}
inline WCHAR* FormatVersionName(uint32_t version, WCHAR* buffer, int platform, int product, int size) {
    return FormatVersionText(version, buffer, platform, product, size, false);
}

// The dotted number major.minor[.letter]; returns its length. size is the buffer's, in characters.
int FormatGenericVersion(int major, int size, int letter, int minor, bool release, bool longForm, WCHAR* buffer);

// The saved version of a file for error messages: product, version name and platform through the format of
// string 7471, from the file's version kind (platform), version flags (product) and file version.
WCHAR* FormatFileVersionText(const MENSORFILE& file, WCHAR* buffer, int size);
