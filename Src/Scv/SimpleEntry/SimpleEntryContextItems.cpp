/*
 * Appends one menu item per typed entry of a percussion staff's map and returns how many it added.
 * A null popup, a staff or measure below 1, or a staff without percussion leaves the menu as it
 * is.
 */
#include "Scv/SimpleEntry/SimpleEntryContextItems.h"

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/SimpleEntry/SimpleEntryMouse.h"

#include <string>

int PrepareSimpleContextMenu(HMENU popup, int16_t staff, int16_t measure, uint16_t current) {
    if (!popup)
        return 0;
    if (staff <= 0 || measure <= 0)
        return 0;
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    if (!spec.IsPercussion())
        return 0;
    // SelectPercussionMap works on shared state, so the mode is read before it and set back once
    // the loop is done; a return added in between would have to restore it too.
    const bool mode = GetPercussionMapMode();
    SelectPercussionMap(spec);
    int added = 0;
    for (int i = 0; i < GetCurrentPercussionEntryCount(); ++i) {
        PercussionNoteInfo info;
        if (!GetCurrentPercEntry(i, info) || info.noteType == 0)
            continue;
        if (added == 0)
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        ScvString name;
        GetPercNoteTypeName(name, info.noteType);
        // Spelled as the selection's pitch label spells the same name.
        const std::u16string text =
            AnsiToWide(std::string(name.GetText() ? name.GetText() : "", static_cast<size_t>(name.GetLength())));
        const UINT flags = MF_STRING | (info.noteType == current ? MF_CHECKED : 0);
        // Type 1 gets the first percussion id itself, type 5 the first id plus 4.
        AppendMenuW(popup, flags, static_cast<UINT_PTR>(kSimpleMenuFirstPercussionType + info.noteType - 1),
                    reinterpret_cast<const WCHAR*>(text.c_str()));
        ++added;
    }
    SetPercussionMapMode(mode);
    return added;
}
