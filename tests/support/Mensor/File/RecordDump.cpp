/*
 * Turns the current document into text, one entry for each saved block, detail record, entry,
 * text, graphic and preset, led by a letter for its kind. Each store is walked with its own
 * next-call, from an empty key or number 0 until it reports no more. Graphics and presets arrive
 * as files, whose bytes FileContents reads back.
 */
#include "support/Mensor/File/RecordDump.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/MensorFile.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>

std::string DumpDocumentRecords() {
    std::string out;
    char line[64];
    // Shares the line buffer with the record heads, so a head must be added to out before this is
    // called.
    auto hex = [&](const unsigned char* p, int n) {
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%02x", p[i]);
            out += line;
        }
    };
    OtherRec block;
    // The block is both the cursor and the result: the walk goes on from its key, which the loop
    // must leave alone.
    block.key.tag = kNoTag;
    while (NextOtherBlockAllTags(block)) {
        if (!IsOtherTagSaved(block.key.tag) || block.Length() == 0)
            continue;
        // The cast shows a negative cmper unsigned: -3 prints as 65533.
        std::snprintf(line, sizeof line, "O %d %u part %d: ", block.key.tag, uint16_t(block.key.cmper), block.key.part);
        out += line;
        hex(block.Values(), block.Length());
        if (block.Masks()) {
            out += " mask ";
            hex(block.Masks(), block.Length());
        }
        out += "\n";
    }
    DetailRec record;
    record.key.tag = kNoTag;
    while (eDocList::NextDetailRecord(record)) {
        if (IsScratchDetailTag(record.key.tag) || record.Length() == 0)
            continue;
        std::snprintf(line, sizeof line, "D %d %u %u part %d: ", record.key.tag, uint16_t(record.key.cmper1),
                      uint16_t(record.key.cmper2), record.key.part);
        out += line;
        hex(record.Values(), record.Length());
        if (record.Masks()) {
            out += " mask ";
            hex(record.Masks(), record.Length());
        }
        out += "\n";
    }
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
        ENTRYREC r{};
        LoadEntry(n, r);
        out += "E " + std::to_string(n) + ": ";
        // Stops after the notes in use, 6 bytes each, so that unused note slots stay out of the
        // text.
        hex(reinterpret_cast<const unsigned char*>(&r), static_cast<int>(offsetof(ENTRYREC, notes)) + 6 * r.count);
        out += "\n";
    }
    for (uint16_t tag = 2001; tag <= 2009; ++tag)
        for (uint16_t n = GetAdjacentTextNumber(tag, 0, true); n; n = GetAdjacentTextNumber(tag, n, true))
            out += "T " + std::to_string(tag) + " " + std::to_string(n) + ": " + GetTextBytes(tag, n) + "\n";
    MENSORFILE file;
    // The loop has no step of its own; the load call moves n on.
    for (uint16_t n = 0; LoadNextGraphic(file, n);)
        out += "G " + std::to_string(n) + " kind " + std::to_string(file.fileType) + ": " + FileContents(file) + "\n";
    for (uint16_t n = 0; LoadNextPreset(file, n);)
        out += "P " + std::to_string(n) + ": " + FileContents(file) + "\n";
    return out;
}

std::string FileContents(const MENSORFILE& file) {
    char path[MAX_PATH];
    file.GetPathAnsi(path);
    // Binary mode keeps line ends as they are. A file that does not open gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
