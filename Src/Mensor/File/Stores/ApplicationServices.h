#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// Application frame and preferences: the program's settings file.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;
    // A text setting of the settings file, at most size - 1 bytes; the default when the key is missing.
    virtual void ReadSettingString(const char* /*section*/, const char* /*key*/, const char* defaultText, char* buffer,
                                   int size) {
        if (buffer && size > 0) {
            int n = 0;
            for (; defaultText && defaultText[n] && n < size - 1; ++n)
                buffer[n] = defaultText[n];
            buffer[n] = 0;
        }
    }
    virtual int32_t ReadSettingInt(const char* /*section*/, const char* /*key*/, int32_t defaultValue) {
        return defaultValue;
    }
    // Writes a number setting; the neutral answer keeps nothing.
    virtual void WriteSettingInt(const char* /*section*/, const char* /*key*/, int32_t /*value*/) {}
    // Writes a text setting (8-bit, the ANSI code page); the neutral answer keeps nothing.
    virtual void WriteSettingString(const char* /*section*/, const char* /*key*/, const char* /*text*/) {}
    // Whether a face (8-bit, the ANSI code page) is installed with the character set of a font encoding word;
    // the neutral answer: every face counts as installed.
    virtual bool IsFontInstalled(const char* /*face*/, uint16_t /*encoding*/) { return true; }
    // The view mode of the current document window: 0 page view (also without a window).
    virtual int32_t GetCurrentViewMode() { return 0; }
    // The display toggle of the current document's view state that a document command switches; off by default.
    virtual bool GetDocumentDisplayToggle() { return false; }
    // The page shown in the page bar of the current document window; 0 without one.
    virtual int16_t GetCurrentPage() { return 0; }
    // A request to the current document window about its view (2: recompute the scroll bars, the number of pages
    // may have changed); nothing without a window.
    virtual void SwitchViewIfNeeded(int32_t /*request*/) {}
    // A distance (MVPU) in the current measurement unit with the decimals, without the unit's name; the neutral
    // answer is in inches.
    virtual std::string FormatDistance(double mvpu, int decimals) {
        constexpr double kMvpuPerInch = 288;
        std::string text(32, '\0');
        text.resize(static_cast<size_t>(
            std::snprintf(text.data(), text.size(), "%.*f", std::clamp(decimals, 0, 6), mvpu / kMvpuPerInch)));
        return text;
    }
};
