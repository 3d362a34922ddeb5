#pragma once
// Percussion layouts and the MIDI maps their note types come from: the conversion of a layout's note types from
// one map to another (and of the notes of every staff that shows the layout), the conversion table file that
// names a map for layouts by their names, and the upgrade of documents that kept percussion input as per-staff key
// tables, which gives every percussion staff and staff style a layout of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PercussionMIDIMapItem {
    int16_t noteType = 0;
    uint8_t key = 255;
    std::u16string name;
};

// The new layouts made from one old layout while a document is upgraded.
struct OldToNewCmper {
    int16_t oldLayout = 0;
    std::vector<uint16_t> newLayouts;
};

// The input map of a layout made by the upgrade: the keys its staff used and the note types they became.
struct NewLibInputMIDIMap {
    int16_t layout = 0;
    std::vector<PercussionMIDIMapItem> items;
};

// The two lists of the last upgrade (emptied at the start of the next one).
const std::vector<OldToNewCmper>& GetOldToNewLayouts();
const std::vector<NewLibInputMIDIMap>& GetNewLayoutInputMaps();

struct SVNoteTypeConverter {
    int16_t layout = 0;
    // Indexes in the program's table of percussion MIDI maps (0: the built-in map).
    int32_t sourceMap = 0;
    int32_t targetMap = 0;

    // The layout's note types become those the target map gives the keys the source map plays them with; every
    // staff that shows the layout has its notes rewritten, the staves' routes playing through the source map play
    // through the target, and the layout remembers the target. Note types without a key in the source map or a
    // type in the target stay. False when the layout has no notes.
    bool Convert(int16_t layoutId, int32_t source, int32_t target);
};

// One row of the conversion table file "PercMapConversionTable.txt": old layout name, path of the note-name
// document below the percussion map folder (empty: the built-in map), name of the map in it.
struct PercMapConversionRow {
    std::string layout;
    std::string path;
    std::u16string map;
};
// False for an empty line and a comment ("//" first).
bool ParsePercMapConversionLine(std::string_view line, PercMapConversionRow& row);
// The index of the loaded map that the first row naming the layout gives; -1 when no row names it or its map is
// not loaded.
int32_t FindPercMapForLayout(std::string_view table, std::string_view layoutName);

// Applies the conversion table of the program's configuration folder to every layout of the document; false when
// there is no table.
bool ConvertPercussionLayoutsWithTable();
// The upgrade of a document of the per-staff key tables (the document's records still in their older forms).
void UpgradeOldPercussionLayouts();
