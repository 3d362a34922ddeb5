#include "Mensor/Util/DebugOutput.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WideFormat.h"
#include "Tutorio/kvFile.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void DebugPrintf(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        auto* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(length) + 1));
        if (text) {
            std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
            OutputDebugStringA(text);
            HeapFree(GetProcessHeap(), 0, text);
        }
    }
    va_end(args);
}

void DebugPrintfW(const WCHAR* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length >= 0) {
        size_t units = static_cast<size_t>(length) + 1;
        auto* text = static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), 0, units * sizeof(WCHAR)));
        if (text) {
            if (_vsnwprintf_s(text, units, static_cast<size_t>(length), format, args) >= 0)
                OutputDebugStringW(text);
            HeapFree(GetProcessHeap(), 0, text);
        }
    }
    va_end(args);
}

void AppendToLogFile(const char* fileName, const char* format, ...) {
    if (!fileName || !format)
        return;
    kvLib::kvFile file(fileName, kvLib::kvFileKindDisk);
    if (!file.OpenReadWrite())
        return;
    va_list args;
    va_start(args, format);
    const ScvString text = ScvString::FormatV(format, args);
    va_end(args);
    if (text.GetLength() > 0)
        file.Write(text.GetText(), text.GetLength());
}

kvLib::kvFile OpenLogFolderFile(const char* fileName) {
    return kvLib::kvFile(WideToAnsi(JoinPath(LogFolderPath, AnsiToWide(fileName))).c_str());
}
