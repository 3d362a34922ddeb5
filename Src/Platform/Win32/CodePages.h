#pragma once
// Code-page conversions shaped as the Windows calls. The "ANSI code page" is windows-1252 and the
// "other platform" page is 10000 (Mac Roman); both are chosen here and nowhere else.

#include "Platform/Win32/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOtherPlatformCodePage = 10000;

UINT GetACP();

// Win32 rules: a source count of -1 converts up to and including the NUL; a destination of size 0 asks
// for the size needed; 0 is returned when the destination is too small or the page is unknown.
// Characters the page cannot hold become the default character ('?' unless given).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
