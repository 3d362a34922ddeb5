#pragma once
// A font description as the system's Windows calls pass it.

#include "Platform/Win32/WinTypes.h"

// The longest face name a font description carries, terminator included.
inline constexpr int LF_FACESIZE = 32;

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

// lfPitchAndFamily: the pitch in the low bits, the family above.
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE FF_MODERN = 0x30;

struct LOGFONTW {
    LONG lfHeight; // negative: the character height; positive: the cell height (logical units)
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
