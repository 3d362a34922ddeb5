#pragma once
// What the "Instrument Techniques" lists show for the codes of a technique record: list positions and codes in
// both directions, the technique family of an instrument class, the value lists of each action kind, and the text
// of a technique's line in the tree.

#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vzp {

// The lists whose positions stand for codes.
enum class TechniqueList : uint8_t { kInstrument, kTechnique, kFilter, kAction1, kAction2, kAction3 };

// String tables of the page's lists.
namespace TechniqueTable {
inline constexpr unsigned kInstruments = 304;
inline constexpr unsigned kAction1 = 305, kAction2 = 306, kAction3 = 307;
inline constexpr unsigned kCustomTextFilter = 310;
inline constexpr unsigned kActionLabels = 311;
inline constexpr unsigned kFilters = 312;
inline constexpr unsigned kBrass = 313, kStrings = 314, kHarp = 315, kWinds = 316, kAny = 317, kAnySustaining = 318,
                          kPercussion = 319, kMallets = 320, kOrgan = 321;
inline constexpr unsigned kHeader = 322;
// Value lists, made here rather than stored.
inline constexpr int16_t kControllers = 290, kControllerValues = 291, kNumbers = 292, kNotes = 293,
                         kChannelOffsets = 294, kSemitones = 295, kPpBaseValues = 296, kVolumeChanges = 297;
} // namespace TechniqueTable

// The string table of the instrument class's technique list (the harpsichord and "Any" share the custom one).
unsigned TechniqueFamilyTable(int16_t instrumentClass);
// The technique code of the family that a text expression triggers.
int16_t CustomTextTechnique(int16_t instrumentClass);
bool IsCustomText(const TechniqueRecord& record);

// Position 0 (nothing chosen) is code 0; a position the list's row lacks, or a list without a row, is its own code.
int16_t CodeAtPosition(TechniqueList list, unsigned family, int position);
// A code the row lacks is its own position.
int PositionOfCode(TechniqueList list, unsigned family, int16_t code);

// The value lists an action kind offers (0: none), and the stored value a refilled first list starts at.
struct ActionValueLists {
    int16_t first = 0, second = 0;
    int16_t firstDefault = 0;
    bool ppBaseLabel = false;
};
ActionValueLists ValueListsOf(int16_t kind, int action);
std::vector<std::string> ValueListTexts(int16_t list);

// A MIDI key as the lists name it: letter, "#" for a black key, octave (key / 12 - 2).
std::string NoteName(int key);

// An item of one of the plug-in's string tables.
using TableText = std::function<std::string(unsigned table, int16_t item)>;

// A node's line in the tree, or its name, actions or filter alone; "error!" for no record. `width` measures a text in
// the tree's font; `columns` is the tree's width + 50 pixels.
enum class ItemPart : uint8_t { kLine, kName, kActions, kFilter };
std::string TechniqueItemText(const TechniqueRecord* record, ItemPart part, const TableText& text,
                              const std::function<int(const std::string&)>& width, int columns);

// The widths of the header bar's name, actions and filter columns over the items' texts, which start `textLeft`
// pixels into a tree `visible` pixels wide. A title whose column starts too near the next one or the tree's edge
// moves left until `titleWidths` (each with some room) fit.
std::array<int, 3> TechniqueHeaderColumns(int columns, int textLeft, int visible,
                                          const std::array<int, 3>& titleWidths);

} // namespace vzp
