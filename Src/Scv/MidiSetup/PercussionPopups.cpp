/*
 * Translates between percussion map values and menu commands, and puts a MIDI map's own names on
 * the custom note types of a menu. The map button turns a library index, a reference or no map
 * into a command and back. The note-type button binds to its menu, finds the map that the staff's
 * layers share or takes a given definition, and relabels the items. The original texts stay in the
 * button, whose destructor must run while the menu still exists to put them back.
 */
#include "Scv/MidiSetup/PercussionPopups.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/ScoreDialogs/WinMenu.h"

namespace {

constexpr int kPercLayers = 4;

ScvString PopupUtf8(const std::u16string& text) {
    return ScvString(Utf16ToUtf8(text).c_str());
}

} // namespace

void SVPercMIDIMapMenu::SelectMap(int32_t value, uint16_t referenceCmper) {
    // Commands are one above map values: library map 3 is command 4, and the reference value -1
    // becomes command 0. "No map" skips the shift, since -2 stands for it on both sides.
    USVMenuPopupMenu::SelectCommand(value == kPercMapNone ? kNoPercMidiMapCommand : value + 1);
    if (value != kPercMapReference) {
        SetTextSet(false);
        return;
    }
    ScvString name;
    LoadOtherScvString(OtherTag::PercussionMidiMap, referenceCmper, 1, name);
    SetTextSet(true);
    SetItemText(Utf8ToUtf16(name.GetText() ? name.GetText() : "").c_str());
}

int32_t SVPercMIDIMapMenu::GetSelectedMap() const {
    const int32_t command = GetSelection();
    return command == kNoPercMidiMapCommand ? kPercMapNone : command - 1;
}

// Compares each layer's map index with that of layer 0. A layer without a route counts as -1, so
// four such layers agree and give -1, which callers must range-check before indexing the table.
// The output is written only on success and may be null.
bool LayersShareOnePercMap(int16_t staff, int32_t* map) {
    int32_t first = -1;
    for (int layer = 0; layer < kPercLayers; ++layer) {
        const int16_t route = GetPlaySpecRoute(uint16_t(staff), false, layer);
        const int32_t index = RouteExists(route) ? GetPercMidiMapIndex(LoadRoute(route).percussionMap) : -1;
        if (layer == 0)
            first = index;
        else if (index != first)
            return false;
    }
    if (map)
        *map = first;
    return true;
}

SVPercNoteTypeMenu::~SVPercNoteTypeMenu() {
    if (Menu())
        for (const auto& [command, text] : savedLabels_)
            Menu()->SetItemText(command, icu::UnicodeString(text.data(), int32_t(text.size())));
    savedLabels_.clear();
}

void SVPercNoteTypeMenu::Build(HWND owner, int item, SVMenuInterface* menu, int16_t staff) {
    Bind(owner, item, menu);
    int32_t mapIndex = -1;
    if (staff == -1 || !menu || !LayersShareOnePercMap(staff, &mapIndex))
        return;
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    if (mapIndex < 0 || mapIndex >= int32_t(table.size()))
        return;
    LabelFromMap(*menu, table[size_t(mapIndex)]);
}

void SVPercNoteTypeMenu::BuildForDefinition(HWND owner, int item, SVMenuInterface* menu,
                                            const PercMidiMap* definition) {
    Bind(owner, item, menu, true);
    if (menu && definition)
        LabelFromMap(*menu, *definition);
}

void SVPercNoteTypeMenu::LabelFromMap(SVMenuInterface& menu, const PercMidiMap& map) {
    // The last command is part of the range. An item for which the map has neither an entry name
    // nor a key name keeps its text and is not saved.
    for (uint16_t command = PercNoteType::FirstCustom; command <= PercNoteType::Undefined; ++command) {
        ScvUString itemText;
        menu.GetItemText(command, itemText);
        const std::u16string before = itemText.GetText() ? itemText.GetText() : u"";
        std::u16string entryName;
        map.FindNoteName(command, entryName);
        const uint8_t key = map.FindKeyOfType(command);
        // A key beyond the name list is treated as having no name.
        const std::u16string keyName = key < map.keyNames.size() ? map.keyNames[key] : std::u16string();
        if (entryName.empty() && keyName.empty())
            continue;
        ScvString label;
        ComposePercNoteTypeLabel(command, PopupUtf8(before), PopupUtf8(entryName), PopupUtf8(keyName), label);
        // A label already changed keeps the text it had first, which goes back when the button goes.
        savedLabels_.emplace(command, before);
        menu.SetItemText(command, icu::UnicodeString::fromUTF8(label.GetText() ? label.GetText() : ""));
    }
}

// Clears any text override first, so that an ordinary item shows its own menu text. Only when the
// chosen command has no text in the menu does the button show the type's name instead.
void SVPercNoteTypeMenu::SelectCommand(int32_t command) {
    SetTextSet(false);
    USVMenuPopupMenu::SelectCommand(command);
    if (command == noneCommand_ || !menu_)
        return;
    ScvUString text;
    menu_->GetItemText(static_cast<UINT>(command), text);
    if (text.GetText() && text.GetText()[0])
        return;
    ScvString name;
    GetPercNoteTypeName(name, uint16_t(command));
    SetTextSet(true);
    SetItemText(ScvUString(name).GetText());
}
