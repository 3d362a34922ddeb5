#include "Scv/PlugIns/Support/PdkApi.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"

namespace pdk {

// A forwarding wrapper: bound on its first call, the default without a host function.
#define PDK_FORWARD(Ret, Name, Default, Params, Args)                                                                  \
    Ret Name Params {                                                                                                  \
        static HostFunction<Ret(*) Params> host(#Name);                                                                \
        if (auto proc = host.Get())                                                                                    \
            return proc Args;                                                                                          \
        return Default;                                                                                                \
    }
#define PDK_FORWARD_VOID(Name, Params, Args)                                                                           \
    void Name Params {                                                                                                 \
        static HostFunction<void(*) Params> host(#Name);                                                               \
        if (auto proc = host.Get())                                                                                    \
            proc Args;                                                                                                 \
    }

PDK_FORWARD(int16_t, SX_DeleteEData, 0, (uint32_t code, void* key, uint32_t version), (code, key, version))
PDK_FORWARD(EXTGF2005a*, SX_LoadTGF, nullptr,
            (int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t mirrors, uint32_t version),
            (list, slot, measure, layer, mirrors, version))
PDK_FORWARD(int16_t, SX_FreeTGF, 0, (EXTGF2005a * frame, uint32_t version), (frame, version))
PDK_FORWARD(int32_t, SX_GetTGFDuration, 0, (EXTGF2005a * frame, uint32_t version), (frame, version))
PDK_FORWARD(int16_t, SX_RebeamRegion, 0,
            (const PlugInRegion* region, const PlugInBeamPattern* pattern, uint32_t version),
            (region, pattern, version))
PDK_FORWARD_VOID(SX_NoteMover,
                 (const PlugInMusicPoint* source, const PlugInMusicPoint* target, int16_t mode, int16_t layers,
                  int16_t allNotes, uint32_t version),
                 (source, target, mode, layers, allNotes, version))
PDK_FORWARD_VOID(SX_SelectNote, (const EXENTRY* entry, int16_t note, uint32_t version), (entry, note, version))
PDK_FORWARD(int16_t, SX_RebarRegion, 0,
            (const PlugInRegion* region, int32_t options, int16_t rebeamAfter, int16_t fillEmpty, int16_t regroupRests,
             uint32_t version),
            (region, options, rebeamAfter, fillEmpty, regroupRests, version))
PDK_FORWARD(int32_t, SX_GetCurERegions, 0,
            (int32_t * owner, PlugInRegion* selection, PlugInRegion* whole, uint32_t version),
            (owner, selection, whole, version))
PDK_FORWARD(int32_t, SX_SetCurERegion, 0, (const PlugInRegion* region, uint32_t version), (region, version))
PDK_FORWARD(intptr_t, SX_Dialog, 0,
            (int16_t templateId, PlugInDialogCallback callback, HWND owner, int16_t mode, void* user, int32_t further,
             uint32_t version),
            (templateId, callback, owner, mode, user, further, version))
PDK_FORWARD_VOID(SX_EndDialog, (HWND dialog, uint32_t version), (dialog, version))
PDK_FORWARD_VOID(SX_EnableDlgItem, (HWND dialog, int32_t item, int16_t enable, uint32_t version),
                 (dialog, item, enable, version))
PDK_FORWARD_VOID(SX_SetDlgFocus, (HWND dialog, int32_t item, uint32_t version), (dialog, item, version))
PDK_FORWARD(int32_t, SX_GetDlgCntlVal, 0, (HWND dialog, int32_t item, char* buffer, int16_t size, uint32_t version),
            (dialog, item, buffer, size, version))
PDK_FORWARD_VOID(SX_SetDlgCntlVal, (HWND dialog, int32_t item, const char* text, int32_t value, uint32_t version),
                 (dialog, item, text, value, version))
PDK_FORWARD(int32_t, SX_GetDlgItemVal, 0, (HWND dialog, int32_t item, int16_t kind, uint32_t version),
            (dialog, item, kind, version))
PDK_FORWARD_VOID(SX_SetDlgItemVal, (HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t version),
                 (dialog, item, kind, value, version))
PDK_FORWARD_VOID(SX_GetDlgString, (HWND dialog, int32_t item, char* buffer, int16_t capacity, uint32_t version),
                 (dialog, item, buffer, capacity, version))
PDK_FORWARD_VOID(SX_SetDlgString, (HWND dialog, int32_t item, const char* text, uint32_t version),
                 (dialog, item, text, version))
PDK_FORWARD_VOID(SX_GetDlgItemUser, (HWND dialog, int32_t item, int16_t unit, double* value, uint32_t version),
                 (dialog, item, unit, value, version))
PDK_FORWARD_VOID(SX_SetDlgItemUser, (HWND dialog, int32_t item, int16_t unit, double value, uint32_t version),
                 (dialog, item, unit, value, version))
PDK_FORWARD_VOID(SX_SetTimer, (HWND window, int16_t id, uint32_t period, uint32_t version),
                 (window, id, period, version))
PDK_FORWARD_VOID(SX_KillTimer, (HWND window, int16_t id, uint32_t version), (window, id, version))
PDK_FORWARD(int32_t, SX_AlertMessage, 0,
            (HWND parent, uint32_t type, int32_t stringId, const char* text, uint32_t version),
            (parent, type, stringId, text, version))
PDK_FORWARD(int16_t, SX_SelectExpressionDialog, 0,
            (HWND parent, uint16_t* id, int16_t* flag, int16_t* kind, uint32_t version),
            (parent, id, flag, kind, version))
PDK_FORWARD(int16_t, SX_SlotToInst, 0, (int16_t slot, int16_t list, uint32_t version), (slot, list, version))
PDK_FORWARD(int16_t, SX_InstToSlot, 0, (int16_t staff, int16_t list, uint32_t version), (staff, list, version))
PDK_FORWARD_VOID(SX_ScrollTo, (int16_t measure, int16_t staff, uint32_t version), (measure, staff, version))
PDK_FORWARD_VOID(SX_RedrawMusic, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_GetKeySig, 0, (int16_t staff, int16_t measure, int16_t flag, int16_t* out, uint32_t version),
            (staff, measure, flag, out, version))
PDK_FORWARD_VOID(SX_UpdateLayout, (int16_t page, int16_t flag, uint32_t version), (page, flag, version))
PDK_FORWARD(int32_t, SX_GetMeasureDuration, 0, (uint16_t measure, uint16_t staff, uint32_t version),
            (measure, staff, version))
PDK_FORWARD(int32_t, SX_GetShowLayer, 0, (int16_t layer, uint32_t version), (layer, version))
PDK_FORWARD(int32_t, SX_GetMaxLayers, 4, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_InsertMeasures, 0, (int16_t position, int16_t count, int16_t flag, uint32_t version),
            (position, count, flag, version))
PDK_FORWARD(int16_t, SX_DeleteMeasures, 0, (int16_t first, int16_t count, int16_t flag, uint32_t version),
            (first, count, flag, version))
PDK_FORWARD(int16_t, SX_AutoRehearsalInsert, 0,
            (int16_t expression, int16_t measure, int16_t number, char* buffer, int16_t size, uint32_t version),
            (expression, measure, number, buffer, size, version))
PDK_FORWARD(int16_t, SX_FontNameToNum, 0, (const unsigned char* name, uint32_t version), (name, version))
PDK_FORWARD(int32_t, SX_FontNumToName, 0, (int16_t font, char* buffer, uint32_t version), (font, buffer, version))
PDK_FORWARD(const char*, SX_ParseCaretCommand, nullptr,
            (const char* text, int16_t* literal, int32_t kind, PlugInTextState* state, uint32_t version),
            (text, literal, kind, state, version))
PDK_FORWARD(int16_t, SX_SetDefaultMusicFont, 0, (int16_t font, int16_t size, int32_t effects, uint32_t version),
            (font, size, effects, version))
PDK_FORWARD(int32_t, SX_GetTextEncoding, -2, (uint32_t version), (version))
PDK_FORWARD_VOID(SX_MidiNoteToString, (int32_t key, char* buffer, int16_t size, int16_t nameFlag, uint32_t version),
                 (key, buffer, size, nameFlag, version))
PDK_FORWARD(int16_t, SX_StringToMidiNote, 0, (const char* name, uint32_t version), (name, version))
PDK_FORWARD(int16_t, SX_NoteToMidi, 0, (const PlugInNote* note, uint16_t keyWord, uint32_t version),
            (note, keyWord, version))
PDK_FORWARD(int16_t, SX_CreatePercMapRefData, 0, (const void* path, const char* name, uint32_t version),
            (path, name, version))
PDK_FORWARD(int16_t, SX_GetPercMapRefData, 0,
            (int16_t reference, void* path, char* name, int16_t capacity, uint32_t version),
            (reference, path, name, capacity, version))
PDK_FORWARD(int16_t, SX_DeleteMidiExpressions, 0, (int16_t cmper1, int16_t cmper2, uint32_t version),
            (cmper1, cmper2, version))
PDK_FORWARD(int16_t, SX_DeleteTempoRecords, 0, (int16_t measure, uint32_t version), (measure, version))
PDK_FORWARD(int32_t, SX_ProcessMidiData, -1, (const void* data, uint32_t version), (data, version))
PDK_FORWARD(int32_t, SX_ProcessMidiDataNoSplit, -1, (const void* data, uint32_t version), (data, version))
PDK_FORWARD(int32_t, SX_GetPlaybackSystem, -1, (uint32_t version), (version))
PDK_FORWARD(uint32_t, SX_StartMassEdit, 0, (const PlugInRegion* region, int32_t total, uint32_t version),
            (region, total, version))
PDK_FORWARD_VOID(SX_EndMassEdit, (uint32_t state, int16_t cancelled, uint32_t version), (state, cancelled, version))
PDK_FORWARD(int16_t, SX_MassEditProgress, 0,
            (uint32_t state, int16_t measure, int32_t value, int32_t index, int32_t increment, uint32_t version),
            (state, measure, value, index, increment, version))
PDK_FORWARD(int16_t, SX_GetCurrentMensorDocument, 0, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_NewMensorDocument, 0, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_SetCurrentMensorDocument, 0, (int16_t document, uint32_t version), (document, version))
PDK_FORWARD(int16_t, SX_GetNextMensorDocument, 0, (int16_t document, uint32_t version), (document, version))
PDK_FORWARD(int16_t, SX_CloseMensorDocument, 0, (int16_t document, uint32_t version), (document, version))
PDK_FORWARD(int16_t, SX_IsMensorDocumentDirty, 0, (int16_t document, uint32_t version), (document, version))
PDK_FORWARD(int32_t, SX_SetMensorDocumentDirty, 0, (int16_t document, int16_t flag, uint32_t version),
            (document, flag, version))
PDK_FORWARD(int16_t, SX_CloseCurrentDocumentWindow, 0, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_OpenDocument, 0,
            (const void* path, int16_t untitledOlder, int16_t untitledTemplates, int16_t open,
             int16_t confirmConversion, int16_t withWindow, uint32_t version),
            (path, untitledOlder, untitledTemplates, open, confirmConversion, withWindow, version))
PDK_FORWARD(int16_t, SX_GetDocumentPath, 0, (int16_t document, void* buffer, uint32_t version),
            (document, buffer, version))
PDK_FORWARD(int16_t, SX_GetScorvoPath, 0, (uint32_t kind, void* buffer, uint32_t version), (kind, buffer, version))
PDK_FORWARD(int16_t, SX_GetWindowCount, 0, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_GetCurrentWindowInfo, 0, (void* record, uint32_t version), (record, version))
PDK_FORWARD(HWND, SX_GetCurrentWindow, nullptr, (uint32_t version), (version))
PDK_FORWARD(int32_t, SX_SetCurrentWindow, 0, (HWND window, uint32_t version), (window, version))
PDK_FORWARD(int16_t, SX_ExecuteMenuItem, 0, (int32_t command, uint32_t version), (command, version))
PDK_FORWARD_VOID(SX_OpenHelpItem, (const char* topic, uint32_t version), (topic, version))
PDK_FORWARD(int16_t, SX_GetCurrentPartID, -1, (uint32_t version), (version))
PDK_FORWARD(int16_t, SX_SetCurrentPartID, 0, (int16_t part, uint32_t version), (part, version))
PDK_FORWARD(int16_t, SX_SetCurrentPartInView, 0, (int16_t part, uint32_t version), (part, version))
PDK_FORWARD(int32_t, SX_GetNextPartID, -1, (int16_t part, uint32_t version), (part, version))
PDK_FORWARD(int32_t, SX_CountParts, -1, (uint32_t version), (version))
PDK_FORWARD(int32_t, SX_CopyCutMusic, 0, (const PlugInRegion* region, int16_t cut, uint32_t version),
            (region, cut, version))
PDK_FORWARD(int16_t, SX_InsertMergeMusic, 0,
            (int32_t token, const PlugInRegion* region, int16_t flag, uint32_t version), (token, region, flag, version))
PDK_FORWARD(int16_t, SX_DisposeScvClipFileToken, 0, (int32_t token, uint32_t version), (token, version))
PDK_FORWARD(int32_t, SX_CopyMidi, 0, (int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version),
            (a, b, c, d, version))
PDK_FORWARD(int32_t, SX_PasteMidi, 0, (int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version),
            (a, b, c, d, version))
PDK_FORWARD(int32_t, SX_CreateGraphic, 0,
            (const void* path, int16_t kind, int32_t code, void* key, const void* placement, int32_t size,
             uint32_t version),
            (path, kind, code, key, placement, size, version))
PDK_FORWARD(int16_t, SX_GetGraphicPath, 0,
            (void* path, int16_t* kind, const void* key, uint32_t code, uint32_t version),
            (path, kind, key, code, version))
PDK_FORWARD(int16_t, SX_FontDialog, 0,
            (HWND parent, MENSORFONT* font, const char* text, int16_t noSize, int16_t noEffects, uint32_t version),
            (parent, font, text, noSize, noEffects, version))
PDK_FORWARD(int16_t, SX_SymbolDialog, 0, (HWND parent, uint8_t* character, const MENSORFONT* font, uint32_t version),
            (parent, character, font, version))
PDK_FORWARD(int16_t, SX_SelectionDialog, 0, (HWND parent, int16_t kind, uint16_t* id, int16_t* flag, uint32_t version),
            (parent, kind, id, flag, version))
PDK_FORWARD(int16_t, SX_GetEntryMetrics, 0,
            (int16_t staff, int16_t measure, int32_t entry, EEntryMetrics* metrics, EMeasureMetrics* measureMetrics,
             int16_t clear, uint32_t version),
            (staff, measure, entry, metrics, measureMetrics, clear, version))
PDK_FORWARD(int16_t, SX_GetEntryMetrics2009a, 0,
            (int16_t staff, int16_t measure, int32_t entry, EEntryMetrics2009a* metrics,
             EMeasureMetrics* measureMetrics, int16_t clear, uint32_t version),
            (staff, measure, entry, metrics, measureMetrics, clear, version))
PDK_FORWARD(int16_t, SX_GetTGFEntryMetrics, 0,
            (const EXTGF2005a* frame, EEntryMetrics* metrics, EMeasureMetrics* measureMetrics, int16_t clear,
             uint32_t version),
            (frame, metrics, measureMetrics, clear, version))
PDK_FORWARD(int16_t, SX_GetTGFEntryMetrics2009a, 0,
            (const EXTGF2005a* frame, EEntryMetrics2009a* metrics, EMeasureMetrics* measureMetrics, int16_t clear,
             uint32_t version),
            (frame, metrics, measureMetrics, clear, version))
PDK_FORWARD(int16_t, SX_GetMeasureMetrics, 0,
            (int16_t staff, int16_t measure, EMeasureMetrics* metrics, int16_t clear, uint32_t version),
            (staff, measure, metrics, clear, version))
PDK_FORWARD_VOID(SX_FreeEntryMetrics, (EEntryMetrics2009a * metrics, uint32_t version), (metrics, version))
PDK_FORWARD_VOID(SX_FreeMeasureMetrics, (EMeasureMetrics * metrics, uint32_t version), (metrics, version))
PDK_FORWARD(const char*, SX_GetSyllable, nullptr,
            (const char* text, int32_t count, int32_t kind, PlugInTextState* state, uint32_t version),
            (text, count, kind, state, version))
PDK_FORWARD(int16_t, SX_SyllableInfo, 0,
            (int16_t kind, uint16_t number, int16_t index, char* buffer, int16_t size, int16_t* length,
             PlugInTextState* state, int16_t* flag, int32_t* width, uint32_t version),
            (kind, number, index, buffer, size, length, state, flag, width, version))
PDK_FORWARD_VOID(SX_Playback, (int16_t first, int16_t last, int16_t staff, int16_t list, uint32_t version),
                 (first, last, staff, list, version))
PDK_FORWARD(int16_t, SX_ListenToMidi, 0, (HWND owner, PlugInMidiEvent* event, uint32_t version),
            (owner, event, version))
PDK_FORWARD(int32_t, SX_GetPrintSettings, 0, (PluginPrintSettings * settings, uint32_t version), (settings, version))
PDK_FORWARD(int16_t, SX_PrintCurrentDocument, 0, (const PluginPrintSettings* settings, uint32_t version),
            (settings, version))
PDK_FORWARD(int16_t, SX_PrintDocument, 0, (int16_t document, const PluginPrintSettings* settings, uint32_t version),
            (document, settings, version))
PDK_FORWARD_VOID(SX_PrintDocuments,
                 (const int16_t* documents, int16_t count, const PluginPrintSettings* settings, uint32_t version),
                 (documents, count, settings, version))
PDK_FORWARD(int16_t, SX_SaveDocument, 0, (int16_t document, const void* path, int16_t asTemplate, uint32_t version),
            (document, path, asTemplate, version))
PDK_FORWARD(const char*, SX_GetPartName, " ", (int16_t part, uint32_t version), (part, version))
PDK_FORWARD(int32_t, SX_GetTKPParts, 0, (PlugInPartList * parts, uint32_t version), (parts, version))
PDK_FORWARD(int16_t, SX_GetWindowInfoList, 0, (void* records, int16_t capacity, uint32_t version),
            (records, capacity, version))
PDK_FORWARD(int16_t, SX_QueryK2Slot, 0,
            (int32_t bank, int32_t slot, int32_t* library, int32_t* channel, char* name, int32_t size,
             uint32_t version),
            (bank, slot, library, channel, name, size, version))
PDK_FORWARD(int16_t, SX_QueryVespoSlot, 0,
            (int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus, int32_t a, int32_t* product,
             int32_t b, int32_t c, int32_t d, int32_t e, char* category, int32_t categorySize, char* name,
             int32_t nameSize, char* vendor, int32_t vendorSize, char* program, int32_t programSize, uint32_t version),
            (bank, slot, result, channel, bus, a, product, b, c, d, e, category, categorySize, name, nameSize, vendor,
             vendorSize, program, programSize, version))
PDK_FORWARD(int16_t, SX_QueryVespoSlot_2010, 0,
            (int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus, int32_t* bankId,
             int32_t* product, char* category, int32_t categorySize, char* name, int32_t nameSize, char* vendor,
             int32_t vendorSize, char* program, int32_t programSize, uint32_t version),
            (bank, slot, result, channel, bus, bankId, product, category, categorySize, name, nameSize, vendor,
             vendorSize, program, programSize, version))

int32_t SX_StartScorvoEdit(const char* caption, uint32_t version) {
    ++OpenEdits();
    static HostFunction<int16_t (*)(const char*, uint32_t)> host("SX_StartScorvoEdit");
    auto proc = host.Get();
    return proc ? proc(caption, version) : 0;
}

int16_t SX_EndScorvoEdit(uint32_t version) {
    if (OpenEdits() <= 0)
        return 1;
    --OpenEdits();
    static HostFunction<uint8_t (*)(uint32_t)> host("SX_EndScorvoEdit");
    auto proc = host.Get();
    return proc ? proc(version) : 0;
}

void SX_CancelScorvoEdit(uint32_t version) {
    if (OpenEdits() <= 0)
        return;
    --OpenEdits();
    static HostFunction<int32_t (*)(uint32_t)> host("SX_CancelScorvoEdit");
    if (auto proc = host.Get())
        proc(version);
}

void EndAllScorvoEdits() {
    while (OpenEdits() > 0)
        SX_EndScorvoEdit(kLibraryVersion);
}

// The layout from which the host offers its own dialog-item calls.
constexpr uint32_t kHostDialogItemsVersion = 0x0B020000;

void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t version) {
    static HostFunction<void (*)(HWND, int32_t, int16_t, uint32_t)> host("SX_ShowHideDlgItem");
    if (auto proc = host.Get(); proc && version >= kHostDialogItemsVersion) {
        proc(dialog, item, show, version);
        return;
    }
    if (HWND control = GetDlgItem(dialog, item))
        ShowWindow(control, show ? SW_SHOWNORMAL : SW_HIDE);
}

HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t version) {
    static HostFunction<HWND (*)(HWND, int32_t, uint32_t)> host("SX_GetDlgCntl");
    if (auto proc = host.Get(); proc && version >= kHostDialogItemsVersion)
        return proc(dialog, item, version);
    return GetDlgItem(dialog, item);
}

// The host answers 0 to chord analyses of layouts before this one.
constexpr uint32_t kChordAnalysisVersion = 0x0B000000;

int16_t SX_AnalyzeChord(const PlugInRegion* region, void* symbol, int16_t* result, uint32_t version) {
    static HostFunction<int16_t (*)(const PlugInRegion*, void*, int16_t*, uint32_t)> host("SX_AnalyzeChord");
    auto proc = host.Get();
    return proc ? proc(region, symbol, result, version < kChordAnalysisVersion ? kChordAnalysisVersion : version) : 0;
}

int16_t SX_MassMover(int32_t*, int32_t*, uint32_t) {
    return 0;
}

void SX_RebuildMenuSystem(int16_t, uint32_t) {}

int16_t SX_EnableBusyDetection(int16_t, uint32_t) {
    return 0;
}

} // namespace pdk
