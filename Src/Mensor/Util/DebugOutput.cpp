#include "Mensor/Util/DebugOutput.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WideFormat.h"
#include "Tutorio/kvFile.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::u16string FromAnsi(const char* text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    if (!wide.empty())
        wide.pop_back();
    return wide;
}

std::string ToAnsi(const std::u16string& wide) {
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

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
    std::u16string path = FromAnsi(fileName);
    std::string utf8;
    if (!PathToUtf8(path.c_str(), utf8))
        return;
    std::FILE* file = std::fopen(utf8.c_str(), "a+");
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fclose(file);
}

kvLib::kvFile OpenLogFolderFile(const char* fileName) {
    std::u16string path = LogFolderPath;
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += kPathSeparator;
    if (fileName)
        path += FromAnsi(fileName);
    return kvLib::kvFile(ToAnsi(path).c_str());
}
