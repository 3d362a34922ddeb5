#pragma once
// Code-page conversions shaped as the Windows calls, and the one place where text changes its encoding. The
// "ANSI code page" is windows-1252 and the "other platform" page is 10000 (Mac Roman); both are chosen here and
// nowhere else. Every page here keeps ASCII as it is.

#include "Platform/Win32/WinTypes.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOtherPlatformCodePage = 10000;

// Input that is not valid in its page fails (0) instead of becoming U+FFFD.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
// UTF-8 only, as in Win32: an unpaired surrogate fails (0) instead of becoming U+FFFD; other pages refuse it.
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

UINT GetACP();

constexpr UINT CP_SYMBOL = 42;
constexpr UINT CP_UTF16 = 1200;
// Font character sets (LOGFONT's lfCharSet).
constexpr UINT ANSI_CHARSET = 0;
constexpr UINT DEFAULT_CHARSET = 1;
constexpr UINT SYMBOL_CHARSET = 2;
constexpr UINT MAC_CHARSET = 77;
constexpr UINT SHIFTJIS_CHARSET = 128;
constexpr UINT HANGUL_CHARSET = 129;
constexpr UINT JOHAB_CHARSET = 130;
constexpr UINT GB2312_CHARSET = 134;
constexpr UINT CHINESEBIG5_CHARSET = 136;
constexpr UINT GREEK_CHARSET = 161;
constexpr UINT TURKISH_CHARSET = 162;
constexpr UINT VIETNAMESE_CHARSET = 163;
constexpr UINT HEBREW_CHARSET = 177;
constexpr UINT ARABIC_CHARSET = 178;
constexpr UINT BALTIC_CHARSET = 186;
constexpr UINT RUSSIAN_CHARSET = 204;
constexpr UINT THAI_CHARSET = 222;
constexpr UINT EASTEUROPE_CHARSET = 238;
constexpr UINT OEM_CHARSET = 255;

// Whether the conversions below accept the page.
BOOL IsValidCodePage(UINT codePage);
// The code page of a font character set, as TranslateCharsetInfo with TCI_SRCCHARSET answers it: the one table
// of character sets and code pages (SYMBOL_CHARSET gives CP_SYMBOL, OEM_CHARSET the OEM page 437). False for a
// character set it does not know, DEFAULT_CHARSET among them.
bool CharsetToCodePage(UINT charset, UINT& codePage);
// The page in which a font of the character set draws its 8-bit text: the table's, or the ANSI code page for a
// character set the table does not know (a font made with DEFAULT_CHARSET takes the system's).
UINT CharsetDrawCodePage(UINT charset);
// Whether the byte starts a two-byte character of the page: only ever in the four East Asian pages below.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);
// The East Asian pages whose characters take one or two bytes (Japanese, Simplified Chinese, Korean,
// Traditional Chinese).
bool IsDoubleByteCodePage(UINT codePage);

// Win32 rules: a source count of -1 converts up to and including the NUL; a destination of size 0 asks
// for the size needed; 0 is returned when the destination is too small or the page is unknown. Nothing is
// written past the converted text. Characters the page cannot hold become the default character ('?' unless
// given).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// Whole texts under the same rules, for callers that hold them in strings. False (and an empty result) when
// the calls above would fail; an empty text converts to an empty text.
bool MultiByteToWideText(UINT codePage, DWORD flags, std::string_view bytes, std::u16string& wide);
bool WideToMultiByteText(UINT codePage, DWORD flags, std::u16string_view wide, std::string& bytes);
// The same into a buffer of size bytes, ended with a NUL; the length, or -1 when the text does not convert or
// does not fit with its NUL.
int WideToMultiByteText(UINT codePage, DWORD flags, std::u16string_view wide, char* buffer, size_t size);

// The ANSI code page's forms, which most of the system's 8-bit text is in.
std::u16string AnsiToWide(std::string_view bytes);
// A null text converts as an empty one.
std::u16string AnsiToWide(const char* bytes);
std::string WideToAnsi(std::u16string_view wide);
