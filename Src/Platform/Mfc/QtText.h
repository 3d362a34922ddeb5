#pragma once
// Text between the window core's UTF-16 strings and Qt's. Only the files of this folder include it.

#include <QString>

#include <string>
#include <string_view>

inline QString ToQ(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQ(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}
