#pragma once
// The installed fonts as the system's code asks for them: whether a face is installed, the bytes of a face's
// font file (what GetFontData gives for table 0), the message font and the screen's pixels per inch. Faces that
// documents name but this system lacks resolve to metric-compatible faces through GdiFace's one table.

#include "Platform/Win32/FontTypes.h"
#include "Platform/Win32/WinTypes.h"

#include <string>

inline constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
// Logical pixels per inch of the screen at 100 % scaling.
inline constexpr int kScreenPixelsPerInch = 96;

// Whether a font of that face (after substitution) is installed; letter case is ignored.
bool IsFontInstalled(const WCHAR* face);
// Whether the face, asked for with that font character set, is realised with it: a symbol face only with
// SYMBOL_CHARSET, any other face with ANSI_CHARSET and with each character set whose script it covers.
// DEFAULT_CHARSET takes any installed face.
bool IsFontInstalledWithCharset(const WCHAR* face, UINT charset);

// The script name that the font enumeration reports for a face realised with a character set ("Greek",
// "Cyrillic"...), at most size - 1 units; false when the face does not serve the set or the set names no script.
bool GetFontScriptName(const WCHAR* face, UINT charset, WCHAR* buffer, int size);

// Fonts come from the system's font configuration and are never added as resources at run time: there is no
// font resource to remove (FALSE).
BOOL RemoveFontResourceW(LPCWSTR file);

// Table 0 only: the whole font file of the face from offset on, or, with a null buffer, its size. GDI_ERROR when
// the face is not installed, the table is not 0, the file cannot be read or the offset lies past its end.
DWORD GetFontDataByFace(const WCHAR* face, DWORD table, DWORD offset, void* buffer, DWORD size);

// The face name of the system's message font, at most size - 1 units, and its height in logical units (negative:
// a character height, as a font description gives it).
bool GetMessageFont(WCHAR* face, int size, LONG& height);

int GetScreenPixelsPerInch();
