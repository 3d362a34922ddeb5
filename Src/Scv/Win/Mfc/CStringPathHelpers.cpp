/*
 * Finds, reads, removes and replaces the extension of a path, with FindExtensionIndex as the one
 * place that decides where it starts.
 */
#include "Scv/Win/Mfc/CStringPathHelpers.h"

#include "Platform/Win32/PathHelper.h"

#include <string>

int FindExtensionIndex(const CString& path) {
    const WCHAR* text = path;
    const WCHAR* dot = FindPathExtension(text);
    // A pointer to the terminating zero counts as no extension.
    return *dot ? static_cast<int>(dot - text) : -1;
}

bool GetPathExtension(const CString& path, CString& out, bool keepDot) {
    const int dot = FindExtensionIndex(path);
    // For "a.txt" the dot is at 1, giving ".txt" with the dot and "txt" without.
    out = dot < 0 ? CString() : CString(path.Str().substr(static_cast<size_t>(dot + (keepDot ? 0 : 1))));
    return dot >= 0;
}

void RemovePathExtension(CString& path) {
    const int dot = FindExtensionIndex(path);
    if (dot >= 0)
        path.Delete(dot, path.GetLength() - dot);
}

void AppendWithLimit(CString& text, const WCHAR* suffix, int limit) {
    const CString added(suffix);
    // With limit 10, "Screenplay" and ".txt" make 14, so four characters go from index 6 and
    // "Screen.txt" remains.
    if (limit != 0 && text.GetLength() + added.GetLength() > limit)
        text.Delete(limit - added.GetLength(), added.GetLength());
    text += added;
}

void ChangePathExtension(CString& path, const WCHAR* extension, int limit, bool removeOld) {
    if (removeOld)
        RemovePathExtension(path);
    std::u16string suffix = extension ? extension : u"";
    // A null or empty extension becomes a single ".".
    if (suffix.empty() || suffix[0] != u'.')
        suffix.insert(0, u".");
    AppendWithLimit(path, suffix.c_str(), limit);
}

int InsertIntoCString(CString& text, int index, const WCHAR* insert) {
    return text.Insert(index, insert);
}

int DeleteFromCString(CString& text, int index, int count) {
    return text.Delete(index, count);
}
