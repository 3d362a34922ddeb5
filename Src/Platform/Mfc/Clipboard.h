#pragma once
// The clipboard as the Windows calls: formats by number (registered formats from 0xC000), data in global memory
// blocks that the clipboard owns once set. Inside the program the data stays as it was set; with a Qt application the
// texts and the registered formats also go to and come from the system clipboard, so other programs see them.
// CF_TEXT and CF_UNICODETEXT stand for each other when only one of them is there.

#include "Platform/Mfc/WinUser.h"

#include <cstddef>

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open: drops every format.
BOOL EmptyClipboard();
// Only while open: the clipboard owns the block from now on; null when refused.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// Only while open: the clipboard's block (still the clipboard's), null when the format is not there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The window named when this process set what the clipboard holds; null when another program set it since.
HWND GetClipboardOwner();
// The bytes put on the system clipboard by their media type, as another program puts them (the road robot's other
// program); false without a system clipboard.
bool PutSystemClipboardData(const char* mimeType, const void* bytes, size_t size);
// The same number for the same name; 0 for an empty name.
UINT RegisterClipboardFormatW(LPCWSTR name);
