#pragma once
// The "Instrument Techniques" page of the preferences dialog: the editing set's technique tree in the tree control
// under its column header, the details of the selected technique in the controls below it (stored back into the
// set at every change) and the tree's buttons.

#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"

#include <cstdint>

namespace vzp {

namespace TechniqueItem {
inline constexpr int32_t kTree = 1231, kName = 1233, kInstrument = 1235, kTechnique = 1237;
inline constexpr int32_t kAction1 = 1239, kValue1 = 1240, kSecondValue1 = 1241, kPpLabel1 = 1242;
inline constexpr int32_t kAction2 = 1249, kValue2 = 1250, kSecondValue2 = 1251, kPpLabel2 = 1252, kAnd = 1267;
inline constexpr int32_t kAction3 = 1255, kValue3 = 1256, kPpLabel3 = 1257;
inline constexpr int32_t kFilter = 1259, kFilterText = 1260, kUse = 1261;
inline constexpr int32_t kDetails = 1262, kNewTechnique = 1263, kDelete = 1264, kDuplicate = 1265, kNewFolder = 1266;
} // namespace TechniqueItem

// The page's lists and header filled once the window holds its pages.
void OpenTechniquesPage(Uwindow& window);
// The tree shown again from the set's records; the remembered selection is selected again where it still exists
// (emptied first with `forget`).
void LoadTechniqueTree(Uwindow& window, const PreferenceSet& set, bool forget);
// The detail controls stored into the selected techniques, and the tree into the set.
void StoreTechniquePanel(Uwindow& window, PreferenceSet& set);
void EnableTechniquesPage(Uwindow& window, bool locked);
// A command of the tree's keys (copy, paste, delete, the use mark) or a double click on it; false for another
// window's.
bool TechniquesPageCommand(Uwindow& window, uint32_t command, HWND from, PreferenceSet& set);
// A control of the page was hit (the tree's drag and drop notices with it); false for a control of another page.
bool TechniquesPageHit(Uwindow& window, int32_t id, PreferenceSet& set, const UbrowserNotice* notice = nullptr);

} // namespace vzp
