#pragma once
// Packets of library and clip files built byte by byte, as a writer of either byte order left them, and a text
// engine whose code points show the font an 8-bit character was converted with.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextEngineServices.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct PacketBytes {
    bool swapped = false;
    std::string bytes;

    PacketBytes& W(std::initializer_list<int> words) {
        for (int word : words) {
            const auto u = static_cast<uint16_t>(word);
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += swapped ? std::string{hi, lo} : std::string{lo, hi};
        }
        return *this;
    }
    PacketBytes& Text(const std::string& text, size_t size) {
        std::string padded = text;
        padded.resize(size, '\0');
        bytes += padded;
        return *this;
    }
    // A font-name record of an older file: the record, then its name in the following incidents.
    PacketBytes& OldFontName(int number, const std::string& name) {
        W({OtherTag::FontName, number, FontEncoding::Default, 0, 0, 0, 0, 0});
        for (size_t at = 0; at <= name.size(); at += 12)
            W({OtherTag::FontName, number}).Text(name.substr(at, 12), 12);
        return *this;
    }
};

struct CodePointsOfFont : TextEngineServices {
    uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
        return 0x10000u * static_cast<uint32_t>(font + 1) + character;
    }
    uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font) override {
        if (codePoint <= 0xFF)
            return static_cast<uint8_t>(codePoint);
        return codePoint >> 16 == static_cast<uint32_t>(font + 1) ? static_cast<uint8_t>(codePoint) : 0;
    }
};
