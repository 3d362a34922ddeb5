/*
 * Turns a plug-in's saved state into a byte block and back. PresetGlob owns one heap block, and
 * its setters replace that block whole. WriteControlState and ReadControlState are inverse for
 * parameter lists kept as text, PresetFileBytes and ParsePresetFile for the file form with its
 * six-byte header. Failures come back as false or as a glob without data, so callers test HasData
 * or the result.
 */
#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

bool PresetGlob::Set(const void* bytes, int32_t newSize) {
    // The old block goes before the copy, so bytes must not point into this glob's own data;
    // Assign checks for itself first for that reason.
    Free();
    if (bytes && newSize > 0 && Allocate(newSize))
        std::memcpy(data, bytes, static_cast<size_t>(newSize));
    return HasData();
}

void PresetGlob::Assign(const PresetGlob& other) {
    if (&other != this)
        Set(other.data, other.size);
}

bool PresetGlob::Allocate(int32_t newSize) {
    Free();
    if (newSize <= 0)
        return false;
    // A failed allocation leaves data null and size 0, the state Free has just set, so HasData
    // stays consistent.
    data = new (std::nothrow) uint8_t[static_cast<size_t>(newSize)];
    if (!data)
        return false;
    size = newSize;
    return true;
}

void PresetGlob::Free() {
    delete[] data;
    data = nullptr;
    size = 0;
}

bool SameGlob(const PresetGlob& a, const PresetGlob& b) {
    // Two empty globs are equal; the size test keeps their null pointers away from memcmp.
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, static_cast<size_t>(a.size)) == 0);
}

namespace {

bool IsSymbol(const std::string& text) {
    // The cast matters: the cctype functions are undefined for negative char values.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace

void WriteControlState(const ControlValues& values, PresetGlob& glob) {
    std::string text;
    char number[32];
    for (const auto& [symbol, value] : values) {
        // Nine significant digits are enough for a finite float to read back as the same value.
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(value));
        text += symbol + "=" + number + "\n";
    }
    glob.Set(text.data(), static_cast<int32_t>(text.size()));
}

bool ReadControlState(const PresetGlob& glob, ControlValues& values) {
    values.clear();
    if (!glob.HasData())
        return false;
    const std::string text(reinterpret_cast<const char*>(glob.data), static_cast<size_t>(glob.size));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // Steps over the newline: in "a=1\nb=2" the first line ends at 3 and the next starts at 4.
        // The last line may lack its newline.
        at = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || !IsSymbol(line.substr(0, equals)))
            return false;
        const std::string number = line.substr(equals + 1);
        char* stop = nullptr;
        const float value = std::strtof(number.c_str(), &stop);
        // The number must use up the rest of the line, so "0.5x" fails. On failure, values keeps
        // the lines read before the bad one.
        if (number.empty() || stop != number.c_str() + number.size() || !std::isfinite(value))
            return false;
        values.emplace_back(line.substr(0, equals), value);
    }
    return true;
}

std::vector<uint8_t> PresetFileBytes(uint16_t number, const PresetGlob& glob) {
    const int32_t size = glob.HasData() ? glob.size : 0;
    std::vector<uint8_t> bytes(6 + static_cast<size_t>(size));
    // Number 258 with a 3-byte state gives the header 2, 1, 3, 0, 0, 0 on a host of either byte
    // order.
    for (int i = 0; i < 2; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(2 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
    if (size > 0)
        std::memcpy(bytes.data() + 6, glob.data, static_cast<size_t>(size));
    return bytes;
}

bool ParsePresetFile(const uint8_t* bytes, size_t length, uint16_t& number, PresetGlob& glob) {
    glob.Free();
    if (!bytes || length < 6)
        return false;
    // Set before the size is checked, so number may have changed even when the answer is false.
    number = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    const auto size = static_cast<int32_t>(uint32_t(bytes[2]) | uint32_t(bytes[3]) << 8 | uint32_t(bytes[4]) << 16 |
                                           uint32_t(bytes[5]) << 24);
    // The size must match the remaining length exactly; trailing bytes are refused, and a size
    // equal to the limit still passes.
    if (size < 0 || size > kLargestPresetState || static_cast<size_t>(size) != length - 6)
        return false;
    return size == 0 || glob.Set(bytes + 6, size);
}
