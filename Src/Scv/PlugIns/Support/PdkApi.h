#pragma once
// The host's plug-in API as plain functions of the same names and arguments (the caller's layout version last),
// bound by name on their first call (PdkHost.h). A function the host lacks answers the default named beside it
// without a call. The record and entry-frame calls correct versions and clean frames first (PdkRecords.h).

#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/PlugIns/PlugInRecords.h"
#include "Scv/PlugIns/Support/PdkHost.h"

#include <cstdint>

// Records of the host's that the plug-in passes through by address.
struct EEntryMetrics;
struct EEntryMetrics2009a;
struct EMeasureMetrics;
struct MENSORFONT;
struct PluginPrintSettings;

namespace pdk {

// Records by four-character code (PdkRecords.cpp).
int16_t SX_LoadEData(uint32_t code, void* key, void* buffer, int32_t* count, uint32_t version);
int16_t SX_SaveEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version);
int16_t SX_CreateEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version);
int16_t SX_PreviousEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version);
int16_t SX_NextEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version);
// Entry frames written back: the frame is cleaned first (PdkRecords.cpp).
int16_t SX_SaveTGF(EXTGF2005a* frame, uint32_t version);
int16_t SX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
int16_t SX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
int16_t SX_ReduceEntries(EXTGF2005a* frame, uint32_t version);

// Edits: the plug-in's count of open edits rises with each start (also when the host lacks the call); an end or
// cancel without an open edit does not reach the host (the end answers 1).
int32_t SX_StartScorvoEdit(const char* caption, uint32_t version);
int16_t SX_EndScorvoEdit(uint32_t version);
void SX_CancelScorvoEdit(uint32_t version);
// Dialog items shown, hidden or reached by the plug-in itself for callers of layouts before 0x0B020000.
void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t version);
HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t version);
// Callers of layouts before 0x0B000000 reach the host with that layout.
int16_t SX_AnalyzeChord(const PlugInRegion* region, void* symbol, int16_t* result, uint32_t version);
// Not offered by this host: always the default.
int16_t SX_MassMover(int32_t* a, int32_t* b, uint32_t version); // 0
void SX_RebuildMenuSystem(int16_t flag, uint32_t version);
int16_t SX_EnableBusyDetection(int16_t on, uint32_t version); // 0

// Forwarded as they are; the default is the answer when the host lacks the function.
int16_t SX_DeleteEData(uint32_t code, void* key, uint32_t version); // 0
EXTGF2005a* SX_LoadTGF(int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t mirrors,
                       uint32_t version);                                                                // nullptr
int16_t SX_FreeTGF(EXTGF2005a* frame, uint32_t version);                                                 // 0
int32_t SX_GetTGFDuration(EXTGF2005a* frame, uint32_t version);                                          // 0
int16_t SX_RebeamRegion(const PlugInRegion* region, const PlugInBeamPattern* pattern, uint32_t version); // 0
void SX_NoteMover(const PlugInMusicPoint* source, const PlugInMusicPoint* target, int16_t mode, int16_t layers,
                  int16_t allNotes, uint32_t version);
void SX_SelectNote(const EXENTRY* entry, int16_t note, uint32_t version);
int16_t SX_RebarRegion(const PlugInRegion* region, int32_t options, int16_t rebeamAfter, int16_t fillEmpty,
                       int16_t regroupRests, uint32_t version);                                            // 0
int32_t SX_GetCurERegions(int32_t* owner, PlugInRegion* selection, PlugInRegion* whole, uint32_t version); // 0
int32_t SX_SetCurERegion(const PlugInRegion* region, uint32_t version);                                    // 0
intptr_t SX_Dialog(int16_t templateId, PlugInDialogCallback callback, HWND owner, int16_t mode, void* user,
                   int32_t further, uint32_t version); // 0
void SX_EndDialog(HWND dialog, uint32_t version);
void SX_EnableDlgItem(HWND dialog, int32_t item, int16_t enable, uint32_t version);
void SX_SetDlgFocus(HWND dialog, int32_t item, uint32_t version);
int32_t SX_GetDlgCntlVal(HWND dialog, int32_t item, char* buffer, int16_t size, uint32_t version); // 0
void SX_SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t value, uint32_t version);
int32_t SX_GetDlgItemVal(HWND dialog, int32_t item, int16_t kind, uint32_t version); // 0
void SX_SetDlgItemVal(HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t version);
void SX_GetDlgString(HWND dialog, int32_t item, char* buffer, int16_t capacity, uint32_t version);
void SX_SetDlgString(HWND dialog, int32_t item, const char* text, uint32_t version);
void SX_GetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double* value, uint32_t version);
void SX_SetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double value, uint32_t version);
void SX_SetTimer(HWND window, int16_t id, uint32_t period, uint32_t version);
void SX_KillTimer(HWND window, int16_t id, uint32_t version);
int32_t SX_AlertMessage(HWND parent, uint32_t type, int32_t stringId, const char* text, uint32_t version);    // 0
int16_t SX_SelectExpressionDialog(HWND parent, uint16_t* id, int16_t* flag, int16_t* kind, uint32_t version); // 0
int16_t SX_SlotToInst(int16_t slot, int16_t list, uint32_t version);                                          // 0
int16_t SX_InstToSlot(int16_t staff, int16_t list, uint32_t version);                                         // 0
void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t version);
void SX_RedrawMusic(uint32_t version);
int16_t SX_GetKeySig(int16_t staff, int16_t measure, int16_t flag, int16_t* out, uint32_t version); // 0
void SX_UpdateLayout(int16_t page, int16_t flag, uint32_t version);
int32_t SX_GetMeasureDuration(uint16_t measure, uint16_t staff, uint32_t version);          // 0
int32_t SX_GetShowLayer(int16_t layer, uint32_t version);                                   // 0
int32_t SX_GetMaxLayers(uint32_t version);                                                  // 4
int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag, uint32_t version); // 0
int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t flag, uint32_t version);    // 0
int16_t SX_AutoRehearsalInsert(int16_t expression, int16_t measure, int16_t number, char* buffer, int16_t size,
                               uint32_t version);                       // 0
int16_t SX_FontNameToNum(const unsigned char* name, uint32_t version);  // 0
int32_t SX_FontNumToName(int16_t font, char* buffer, uint32_t version); // 0
const char* SX_ParseCaretCommand(const char* text, int16_t* literal, int32_t kind, PlugInTextState* state,
                                 uint32_t version);                                            // nullptr
int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int32_t effects, uint32_t version); // 0
int32_t SX_GetTextEncoding(uint32_t version);                                                  // -2
void SX_MidiNoteToString(int32_t key, char* buffer, int16_t size, int16_t nameFlag, uint32_t version);
int16_t SX_StringToMidiNote(const char* name, uint32_t version);                                             // 0
int16_t SX_NoteToMidi(const PlugInNote* note, uint16_t keyWord, uint32_t version);                           // 0
int16_t SX_CreatePercMapRefData(const void* path, const char* name, uint32_t version);                       // 0
int16_t SX_GetPercMapRefData(int16_t reference, void* path, char* name, int16_t capacity, uint32_t version); // 0
int16_t SX_DeleteMidiExpressions(int16_t cmper1, int16_t cmper2, uint32_t version);                          // 0
int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t version);                                            // 0
int32_t SX_ProcessMidiData(const void* data, uint32_t version);                                              // -1
int32_t SX_ProcessMidiDataNoSplit(const void* data, uint32_t version);                                       // -1
int32_t SX_GetPlaybackSystem(uint32_t version);                                                              // -1
uint32_t SX_StartMassEdit(const PlugInRegion* region, int32_t total, uint32_t version);                      // 0
void SX_EndMassEdit(uint32_t state, int16_t cancelled, uint32_t version);
int16_t SX_MassEditProgress(uint32_t state, int16_t measure, int32_t value, int32_t index, int32_t increment,
                            uint32_t version);                                       // 0
int16_t SX_GetCurrentMensorDocument(uint32_t version);                               // 0
int16_t SX_NewMensorDocument(uint32_t version);                                      // 0
int16_t SX_SetCurrentMensorDocument(int16_t document, uint32_t version);             // 0
int16_t SX_GetNextMensorDocument(int16_t document, uint32_t version);                // 0
int16_t SX_CloseMensorDocument(int16_t document, uint32_t version);                  // 0
int16_t SX_IsMensorDocumentDirty(int16_t document, uint32_t version);                // 0
int32_t SX_SetMensorDocumentDirty(int16_t document, int16_t flag, uint32_t version); // 0
int16_t SX_CloseCurrentDocumentWindow(uint32_t version);                             // 0
int16_t SX_OpenDocument(const void* path, int16_t untitledOlder, int16_t untitledTemplates, int16_t open,
                        int16_t confirmConversion, int16_t withWindow, uint32_t version); // 0
int16_t SX_GetDocumentPath(int16_t document, void* buffer, uint32_t version);             // 0
int16_t SX_GetScorvoPath(uint32_t kind, void* buffer, uint32_t version);                  // 0
int16_t SX_GetWindowCount(uint32_t version);                                              // 0
int16_t SX_GetCurrentWindowInfo(void* record, uint32_t version);                          // 0
HWND SX_GetCurrentWindow(uint32_t version);                                               // nullptr
int32_t SX_SetCurrentWindow(HWND window, uint32_t version);                               // 0
int16_t SX_ExecuteMenuItem(int32_t command, uint32_t version);                            // 0
void SX_OpenHelpItem(const char* topic, uint32_t version);
int16_t SX_GetCurrentPartID(uint32_t version);                                                          // -1
int16_t SX_SetCurrentPartID(int16_t part, uint32_t version);                                            // 0
int16_t SX_SetCurrentPartInView(int16_t part, uint32_t version);                                        // 0
int32_t SX_GetNextPartID(int16_t part, uint32_t version);                                               // -1
int32_t SX_CountParts(uint32_t version);                                                                // -1
int32_t SX_CopyCutMusic(const PlugInRegion* region, int16_t cut, uint32_t version);                     // 0
int16_t SX_InsertMergeMusic(int32_t token, const PlugInRegion* region, int16_t flag, uint32_t version); // 0
int16_t SX_DisposeScvClipFileToken(int32_t token, uint32_t version);                                    // 0
int32_t SX_CopyMidi(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version);                      // 0
int32_t SX_PasteMidi(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version);                     // 0
int32_t SX_CreateGraphic(const void* path, int16_t kind, int32_t code, void* key, const void* placement, int32_t size,
                         uint32_t version);                                                             // 0
int16_t SX_GetGraphicPath(void* path, int16_t* kind, const void* key, uint32_t code, uint32_t version); // 0
int16_t SX_FontDialog(HWND parent, MENSORFONT* font, const char* text, int16_t noSize, int16_t noEffects,
                      uint32_t version);                                                              // 0
int16_t SX_SymbolDialog(HWND parent, uint8_t* character, const MENSORFONT* font, uint32_t version);   // 0
int16_t SX_SelectionDialog(HWND parent, int16_t kind, uint16_t* id, int16_t* flag, uint32_t version); // 0
int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entry, EEntryMetrics* metrics,
                           EMeasureMetrics* measureMetrics, int16_t clear, uint32_t version); // 0
int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, EEntryMetrics2009a* metrics,
                                EMeasureMetrics* measureMetrics, int16_t clear, uint32_t version); // 0
int16_t SX_GetTGFEntryMetrics(const EXTGF2005a* frame, EEntryMetrics* metrics, EMeasureMetrics* measureMetrics,
                              int16_t clear, uint32_t version); // 0
int16_t SX_GetTGFEntryMetrics2009a(const EXTGF2005a* frame, EEntryMetrics2009a* metrics,
                                   EMeasureMetrics* measureMetrics, int16_t clear, uint32_t version); // 0
int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, EMeasureMetrics* metrics, int16_t clear,
                             uint32_t version); // 0
void SX_FreeEntryMetrics(EEntryMetrics2009a* metrics, uint32_t version);
void SX_FreeMeasureMetrics(EMeasureMetrics* metrics, uint32_t version);
const char* SX_GetSyllable(const char* text, int32_t count, int32_t kind, PlugInTextState* state,
                           uint32_t version); // nullptr
int16_t SX_SyllableInfo(int16_t kind, uint16_t number, int16_t index, char* buffer, int16_t size, int16_t* length,
                        PlugInTextState* state, int16_t* flag, int32_t* width, uint32_t version); // 0
void SX_Playback(int16_t first, int16_t last, int16_t staff, int16_t list, uint32_t version);
int16_t SX_ListenToMidi(HWND owner, PlugInMidiEvent* event, uint32_t version);                     // 0
int32_t SX_GetPrintSettings(PluginPrintSettings* settings, uint32_t version);                      // 0
int16_t SX_PrintCurrentDocument(const PluginPrintSettings* settings, uint32_t version);            // 0
int16_t SX_PrintDocument(int16_t document, const PluginPrintSettings* settings, uint32_t version); // 0
void SX_PrintDocuments(const int16_t* documents, int16_t count, const PluginPrintSettings* settings, uint32_t version);
int16_t SX_SaveDocument(int16_t document, const void* path, int16_t asTemplate, uint32_t version); // 0
const char* SX_GetPartName(int16_t part, uint32_t version);                                        // " "
int32_t SX_GetTKPParts(PlugInPartList* parts, uint32_t version);                                   // 0
int16_t SX_GetWindowInfoList(void* records, int16_t capacity, uint32_t version);                   // 0
// The instrument slots of the sample players (the arguments as the host's calls take them).
int16_t SX_QueryK2Slot(int32_t bank, int32_t slot, int32_t* library, int32_t* channel, char* name, int32_t size,
                       uint32_t version); // 0
int16_t SX_QueryVespoSlot(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus, int32_t a,
                          int32_t* product, int32_t b, int32_t c, int32_t d, int32_t e, char* category,
                          int32_t categorySize, char* name, int32_t nameSize, char* vendor, int32_t vendorSize,
                          char* program, int32_t programSize, uint32_t version); // 0
int16_t SX_QueryVespoSlot_2010(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus,
                               int32_t* bankId, int32_t* product, char* category, int32_t categorySize, char* name,
                               int32_t nameSize, char* vendor, int32_t vendorSize, char* program, int32_t programSize,
                               uint32_t version); // 0

} // namespace pdk
