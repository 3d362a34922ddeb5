/*
 * Lets the user switch a percussion map from one note type definition to another and rewrites the
 * map to match. The dialog record keeps the selected map, the definition it has now and the one
 * picked from the menu; a pick only marks a change as pending, and Apply carries it out. Apply
 * passes through ConvertNoteTypesOfMap, which checks the table positions before the converter
 * runs, then refreshes the dialog, the current percussion map and the score views. The whole
 * dialog runs inside one edit transaction.
 */
#include "Scv/MidiSetup/NoteTypeDialogs.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Midi/PercussionLayoutUpgrade.h"
#include "Scv/MidiSetup/PercussionPopups.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace ConvertNoteTypesParts {

namespace Item = ConvertNoteTypes::Item;
constexpr UINT kYesNoInformation = 0x44;
constexpr int kYes = 6;

struct SVConvertNoteTypesDlg {
    DlgPopupControl maps;
    SVPercMIDIMapMenu definitions;
    int16_t mapId = 0;
    // Positions in the table of definitions, counted from zero; -1 means none is known. They
    // differ only while a picked definition has not been converted.
    int32_t current = -1;
    int32_t chosen = -1;
    bool pending = false;

    void SetPending(HWND dialog, bool on) {
        pending = on;
        SetDlgItemEnabled(dialog, Item::Apply, on);
    }
    void ShowCurrent(HWND dialog) {
        std::u16string name;
        if (current < 0 || !GetPercMidiMapName(current, name))
            name.clear();
        SetDlgItemTextW(dialog, Item::DefinitionName, name.c_str());
        definitions.SelectMap(current >= 0 ? current : kPercMapNone, 0);
    }
    void LoadSelectedMap(HWND dialog) {
        mapId = static_cast<int16_t>(maps.GetSelectedValue());
        current = CurrentNoteTypeDefinition(mapId);
        chosen = current;
        ShowCurrent(dialog);
    }
    void Apply(HWND dialog) {
        // A refused conversion, such as an equal or out-of-range choice, leaves the fields and the
        // pending state as they were.
        if (!ConvertNoteTypesOfMap(mapId, current, chosen))
            return;
        current = chosen;
        ShowCurrent(dialog);
        SetPending(dialog, false);
        InvalidateCurrentPercussionMap();
        UpdateScoreViews(0);
    }

    void Init(HWND dialog) {
        maps.Bind(dialog, Item::Maps);
        for (int16_t id = 0; GetNextPercussionMapId(id);) {
            // Maps without a MIDI link record are left out of the popup, so it can end up empty
            // even when percussion maps exist.
            if (!OtherInciExists(OtherTag::PercussionMapMidiLink, static_cast<uint16_t>(id), 0))
                continue;
            ScvUString name;
            LoadPercussionMapName(id, name);
            maps.AddItem(name, id);
        }
        maps.SetSelection(1);
        definitions.Bind(dialog, Item::Definition, GetPercMIDIMapMenu(), true);
        SetPending(dialog, false);
        if (maps.GetCount() > 0) {
            LoadSelectedMap(dialog);
            return;
        }
        SetDlgItemTextW(dialog, Item::NoMaps, CachedStringResource(LibraryString::NoPercussionMapsText).c_str());
        for (int id : {Item::Maps, Item::MapLabel, Item::DefinitionLabel, Item::Definition, Item::ChooseLabel})
            SetDlgItemEnabled(dialog, id, false);
        SetDlgItemVisible(dialog, Item::DefinitionName, false);
    }
    // A choice still pending is converted here, so it needs no earlier press of Apply; the result
    // is true even if the conversion is refused.
    bool Read(HWND dialog) {
        if (pending)
            Apply(dialog);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        switch (id) {
        case Item::Maps:
            if (code != CBN_SELCHANGE)
                return 0;
            // This must come before LoadSelectedMap: mapId, current and chosen still describe the
            // previous map here, although the popup already shows the new one. Any answer but Yes
            // drops the pending choice.
            if (pending && AlertBox(dialog, kYesNoInformation, LibraryString::ConvertPendingNoteTypesQuestion) == kYes)
                Apply(dialog);
            SetPending(dialog, false);
            LoadSelectedMap(dialog);
            return 1;
        case Item::Definition:
            if (code != BN_CLICKED || maps.GetCount() == 0)
                return 0;
            // The menu's commands are the definitions' places in the table, counted from one.
            if (const int32_t command = definitions.TrackMenu(); command > 0) {
                // Command 3 gives position 2; if current is already 2, nothing is pending and
                // Apply is disabled again.
                chosen = command - 1;
                SetPending(dialog, chosen != current);
            }
            return 1;
        case Item::Apply:
            if (code == BN_CLICKED && pending)
                Apply(dialog);
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace ConvertNoteTypesParts

// Follows the map's link record to a table position; without that record the result is -1.
int32_t CurrentNoteTypeDefinition(int16_t mapId) {
    int16_t link[kOtherInciWords] = {};
    if (!LoadOtherInci(OtherTag::PercussionMapMidiLink, static_cast<uint16_t>(mapId), 0, link))
        return -1;
    return GetPercMidiMapIndex(link[0]);
}

bool ConvertNoteTypesOfMap(int16_t mapId, int32_t from, int32_t to) {
    const auto count = static_cast<int32_t>(PercMidiMapTable().size());
    // With 10 definitions, to may be 0 to 9. A from of -1 passes this test and is replaced by 0
    // below.
    if (from == to || to < 0 || to >= count)
        return false;
    // A map whose definition is not loaded converts from the built-in one, whose keys are the note types' own.
    return SVNoteTypeConverter().Convert(mapId, from >= 0 && from < count ? from : 0, to);
}

bool RenamePercussionMap(HWND dialog, int16_t mapId) {
    // The extra element holds the terminating null, which the count passed to Windows includes;
    // longer text is cut to kPercussionMapNameChars.
    WCHAR name[kPercussionMapNameChars + 1] = {};
    GetDlgItemTextW(dialog, kPercussionMapNameItem, name, kPercussionMapNameChars + 1);
    return SavePercussionMapName(mapId, ScvUString(name));
}

void RunConvertNoteTypesDialog() {
    // Opened before the dialog so that every Apply made while it is up falls into the same
    // transaction.
    StartEditTransaction(LibraryString::ConvertNoteTypesCaption, EditRecording::Forced);
    ConvertNoteTypesParts::SVConvertNoteTypesDlg data;
    RunModalDialog(ConvertNoteTypes::kTemplate, RecordDialogCallback<ConvertNoteTypesParts::SVConvertNoteTypesDlg>,
                   nullptr, &data, ResourceLibraryHandle);
    EndEditTransaction(false, true);
}
