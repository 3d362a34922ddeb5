#pragma once
// File-name extensions and editing of the window layer's wide strings: the extension is what the platform calls
// the extension of the path's last component (unlike the byte-string forms, which take 2 to 5 characters after
// the last dot anywhere in the text).

#include "Platform/Mfc/AfxWin.h"

// The index of the extension's dot; -1 when there is none.
int FindExtensionIndex(const CString& path);
// The extension with its dot or without; the empty text and false when there is none.
bool GetPathExtension(const CString& path, CString& out, bool keepDot);
void RemovePathExtension(CString& path);
// When limit is not 0 and the suffix would pass it, the text before the limit makes room first.
void AppendWithLimit(CString& text, const WCHAR* suffix, int limit);
// The new extension ("." added unless it starts with one), the old one removed first when asked.
void ChangePathExtension(CString& path, const WCHAR* extension, int limit, bool removeOld);
int InsertIntoCString(CString& text, int index, const WCHAR* insert);
int DeleteFromCString(CString& text, int index, int count);
