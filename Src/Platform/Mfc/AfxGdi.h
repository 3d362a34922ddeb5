/*
 * Wraps GDI in two thin types that differ in ownership: the font deletes its handle when it is
 * destroyed or created again, while the device context only borrows its HDC and does not release
 * it. A font reaches a context through SelectObject, which hands back the previously selected
 * object so the caller can put it back.
 */
#pragma once
// The framework's thin drawing classes: a font object it owns and a device context it wraps.

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"

class CFont {
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    BOOL CreateFontIndirect(const LOGFONTW* description) {
        // Frees the font held so far, so one object can be created repeatedly; if creation then
        // fails, the object is left empty.
        DeleteObject();
        m_hObject = ::CreateFontIndirectW(description);
        return m_hObject != nullptr;
    }
    BOOL DeleteObject() {
        const BOOL deleted = m_hObject ? ::DeleteObject(m_hObject) : FALSE;
        m_hObject = nullptr;
        return deleted;
    }
    operator HFONT() const { return m_hObject; }
    HFONT m_hObject = nullptr;
};

class CDC {
public:
    explicit CDC(HDC dc = nullptr) : m_hDC(dc) {}
    operator HDC() const { return m_hDC; }
    void FillSolidRect(const RECT& rect, COLORREF colour) { WindowCore::FillSolid(m_hDC, rect, colour); }
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    HGDIOBJ SelectObject(CFont* font) { return font ? ::SelectObject(m_hDC, font->m_hObject) : nullptr; }
    int DrawText(const WCHAR* text, int count, RECT* rect, UINT format) {
        return ::DrawTextW(m_hDC, text, count, rect, format);
    }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    HDC m_hDC;
};
