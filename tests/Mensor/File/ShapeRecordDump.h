/*
 * Turns the shape records of the current document into plain text that tests can compare or print.
 * Each header leads to two lists stored as other records, one of instruction words and one of
 * operands, and both are printed right below it by the same helper in two formats.
 */
#pragma once
// The shape records of the current document as text: each header with its kind word, then its instruction words
// (two letters, operand count, revision) and its operands, incident by incident.

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <cstring>
#include <string>

inline std::string DumpShapeRecords() {
    auto letter = [](uint32_t code) { return code >= 0x20 && code < 0x7F ? static_cast<char>(code) : '?'; };
    auto incidents = [&](int16_t tag, int16_t list, bool words) {
        std::string out;
        const auto number = static_cast<uint16_t>(list);
        // List number 0 stands for no list and prints nothing.
        for (int k = 0; list != 0 && k < CountOtherIncis(tag, number); ++k) {
            int32_t values[3] = {};
            LoadOtherInci(tag, number, static_cast<int16_t>(k), values);
            out += "  " + std::string(words ? "sL " : "sb ") + std::to_string(number) + "." + std::to_string(k) + ":";
            for (int32_t v : values) {
                const auto w = static_cast<uint32_t>(v);
                // The low two bytes are the letters, the third the operand count and the low seven
                // bits of the top byte the revision: 0x01026C74 prints as "lt/2/r1". Zero words
                // print as 0, so each incident shows three values.
                if (!words)
                    out += " " + std::to_string(v);
                else if (w == 0)
                    out += " 0";
                else
                    out += std::string(" ") + letter((w >> 8) & 0xFF) + letter(w & 0xFF) + "/" +
                           std::to_string((w >> 16) & 0xFF) + "/r" + std::to_string((w >> 24) & 0x7F);
            }
            out += "\n";
        }
        return out;
    };
    std::string out;
    // The call moves n on to the next stored shape number and ends the loop when there is none.
    for (uint16_t n = 0; Shape::GetNextNumber(n);) {
        ShapeHeader header;
        Shape::LoadHeader(n, header);
        out += "SD " + std::to_string(n) + ": lists " + std::to_string(static_cast<uint16_t>(header.instructionList)) +
               " " + std::to_string(static_cast<uint16_t>(header.operandList)) + ", kind " +
               std::to_string(header.kind) + "\n";
        out += incidents(OtherTag::ShapeInstructions, header.instructionList, true);
        out += incidents(OtherTag::ShapeData, header.operandList, false);
    }
    return out;
}
