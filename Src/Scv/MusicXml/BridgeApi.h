/*
 * Gives bridge code one callable object per plug-in API function, so that api::SX_CreateEData(...)
 * reads like a direct call. Each object forwards its arguments to the host's function when
 * LookUpHost finds it. A caller therefore sees a missing function as an ordinary return value, and
 * can ask Available() when it must tell that apart from a call that failed.
 */
#pragma once
// The plug-in API functions the bridge calls, each bound by name on its first call through the bridge's host
// lookup. A function the host lacks answers the value given with it in BridgeApi.cpp (a neutral failure).

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/PlugIns/Host/PlugInApi.h"

namespace xmlbridge::api {

// The signature is taken from the global declaration in PlugInApi.h, so the two cannot drift
// apart. The leading :: is needed because the object has the same name inside this namespace, and
// decltype does not evaluate its operand, so this line adds no link dependency on the function.
#define XMLBRIDGE_BINDING(Name) extern Binding<decltype(&::Name)> Name;
// Each entry is only an extern declaration and needs one matching definition.
XMLBRIDGE_BINDING(SX_AlertMessage)
XMLBRIDGE_BINDING(SX_AlertMessage_UTF16)
XMLBRIDGE_BINDING(SX_AutoNumberedName_UTF16)
XMLBRIDGE_BINDING(SX_AutoRehearsalInsert)
XMLBRIDGE_BINDING(SX_CancelScorvoEdit)
XMLBRIDGE_BINDING(SX_CloseMensorDocument)
XMLBRIDGE_BINDING(SX_CountParts)
XMLBRIDGE_BINDING(SX_CreateEData)
XMLBRIDGE_BINDING(SX_DeleteEData)
XMLBRIDGE_BINDING(SX_DeleteEXENTRY)
XMLBRIDGE_BINDING(SX_DeleteMeasures)
XMLBRIDGE_BINDING(SX_EndScorvoEdit)
XMLBRIDGE_BINDING(SX_EndMassEdit)
XMLBRIDGE_BINDING(SX_ExecuteMenuItem)
XMLBRIDGE_BINDING(SX_FontNameToNum)
XMLBRIDGE_BINDING(SX_FontNumToName)
XMLBRIDGE_BINDING(SX_FreeTGF)
XMLBRIDGE_BINDING(SX_GetCurrentMensorDocument)
XMLBRIDGE_BINDING(SX_GetCurrentPartID)
XMLBRIDGE_BINDING(SX_GetDocumentPath)
XMLBRIDGE_BINDING(SX_GetScorvoPath)
XMLBRIDGE_BINDING(SX_GetMaxLayers)
XMLBRIDGE_BINDING(SX_GetMeasureDuration)
XMLBRIDGE_BINDING(SX_GetNextPartID)
XMLBRIDGE_BINDING(SX_GetPartName)
XMLBRIDGE_BINDING(SX_GetPartName_UTF16)
XMLBRIDGE_BINDING(SX_GetPlaybackSystem)
XMLBRIDGE_BINDING(SX_GetTGFDuration)
XMLBRIDGE_BINDING(SX_GetTextEncoding)
XMLBRIDGE_BINDING(SX_InsertEXENTRY)
XMLBRIDGE_BINDING(SX_InsertMeasures)
XMLBRIDGE_BINDING(SX_InstToSlot)
XMLBRIDGE_BINDING(SX_IsMensorDocumentDirty)
XMLBRIDGE_BINDING(SX_LoadEData)
XMLBRIDGE_BINDING(SX_LoadTGF)
XMLBRIDGE_BINDING(SX_MassEditProgress)
XMLBRIDGE_BINDING(SX_NewMensorDocument)
XMLBRIDGE_BINDING(SX_NextEData)
XMLBRIDGE_BINDING(SX_NoteToMidi)
XMLBRIDGE_BINDING(SX_PreviousEData)
XMLBRIDGE_BINDING(SX_RedrawMusic)
XMLBRIDGE_BINDING(SX_SaveEData)
XMLBRIDGE_BINDING(SX_SaveTGF)
XMLBRIDGE_BINDING(SX_ScrollTo)
XMLBRIDGE_BINDING(SX_SetCurERegion)
XMLBRIDGE_BINDING(SX_SetCurrentPartID)
XMLBRIDGE_BINDING(SX_SetMensorDocumentDirty)
XMLBRIDGE_BINDING(SX_SetPlaybackSystem)
XMLBRIDGE_BINDING(SX_SlotToInst)
XMLBRIDGE_BINDING(SX_StartScorvoEdit)
XMLBRIDGE_BINDING(SX_StartMassEdit)
XMLBRIDGE_BINDING(SX_UpdateLayout)
#undef XMLBRIDGE_BINDING

} // namespace xmlbridge::api
