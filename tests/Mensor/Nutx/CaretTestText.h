#pragma once
// Caret texts in both widths from one 8-bit literal (bytes become units of the same value).

#include "Platform/Win32/WinTypes.h"

#include <string>

template <class Unit> std::basic_string<Unit> CaretUnits(const std::string& bytes) {
    std::basic_string<Unit> out;
    for (char c : bytes)
        out.push_back(static_cast<Unit>(static_cast<uint8_t>(c)));
    return out;
}

template <class Unit> std::string CaretBytes(const std::basic_string<Unit>& units) {
    std::string out;
    for (Unit u : units)
        out.push_back(static_cast<char>(u));
    return out;
}

using CaretWidths = ::testing::Types<char, WCHAR>;
