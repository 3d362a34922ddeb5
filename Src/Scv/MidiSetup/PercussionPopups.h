#pragma once
// Popup buttons over the shared percussion menus: the choice of a percussion MIDI map (a library map, no map, or a
// map reference the document holds), and the choice of a percussion note type, whose custom types show the names
// that the staff's MIDI map gives them while the button lives.

#include "Mensor/Util/ScvString.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/ScoreDialogs/MenuPopupButton.h"

#include <cstdint>
#include <map>
#include <string>

class PercMidiMap;

// The map values of the choice: a library map index, the document's map reference, or no map.
inline constexpr int32_t kPercMapReference = -1;
inline constexpr int32_t kPercMapNone = -2;

class SVPercMIDIMapMenu : public USVMenuPopupMenu {
public:
    SVPercMIDIMapMenu() : USVMenuPopupMenu(0, 0, true) {}
    // A library map index, kPercMapNone, or kPercMapReference with the cmper of the document's reference record,
    // whose name the button shows.
    void SelectMap(int32_t value, uint16_t referenceCmper);
    int32_t GetSelectedMap() const;
    void SelectCommand(int32_t command) override {
        SelectMap(command == kNoPercMidiMapCommand ? kPercMapNone : command - 1, 0);
    }
};

// Whether the four layers of the staff play through one percussion MIDI map (its library index goes to map);
// false for a staff whose layers differ.
bool LayersShareOnePercMap(int16_t staff, int32_t* map);

class SVPercNoteTypeMenu : public USVMenuPopupMenu {
public:
    SVPercNoteTypeMenu() : USVMenuPopupMenu(0, 0, true) {}
    ~SVPercNoteTypeMenu() override;
    // Binds the button; with a staff (not -1) whose layers share a map, each custom note type's item is labelled
    // with the map's name for it and for its key.
    void Build(HWND owner, int item, SVMenuInterface* menu, int16_t staff);
    // Binds the button (the item's messages left to the owner); with a map definition, each custom note type's item
    // is labelled with the definition's name for it and for its key.
    void BuildForDefinition(HWND owner, int item, SVMenuInterface* menu, const PercMidiMap* definition);
    void SelectCommand(int32_t command) override;

private:
    void LabelFromMap(SVMenuInterface& menu, const PercMidiMap& map);
    // The texts the relabelled items had, put back when the button goes.
    std::map<uint16_t, std::u16string> savedLabels_;
};
