#pragma once
// The plug-in API: the plain functions the program exports by name to plug-ins. Every function takes the caller's
// record-layout version last. Record calls answer 1 for success and 0 for every failure; nothing throws across.
// Handles in records and results are 32-bit ids of live blocks (GlobalLock reaches a memory block), never
// addresses.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

struct EXENTRY;
struct EXTGF2005a;
struct MENSORFONT;
struct SCVREGION;
struct PluginPrintSettings;

// Record access by four-character code (PlugInRecords.cpp).
SX_EXPORT int16_t SX_LoadEData(uint32_t code, void* key, void* buffer, int32_t* count, uint32_t version);
SX_EXPORT int16_t SX_SaveEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version);
SX_EXPORT int16_t SX_CreateEData(uint32_t code, void* key, const void* buffer, int32_t count, uint32_t version);
SX_EXPORT int16_t SX_DeleteEData(uint32_t code, void* key, uint32_t version);
SX_EXPORT int16_t SX_PreviousEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version);
SX_EXPORT int16_t SX_NextEData(uint32_t code, void* key, void* buffer, int32_t count, uint32_t version);

// Entry frames (PlugInEntryFrames.cpp).
SX_EXPORT EXTGF2005a* SX_LoadTGF(int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t mirrors,
                                 uint32_t version);
SX_EXPORT int16_t SX_FreeTGF(EXTGF2005a* frame, uint32_t version);
SX_EXPORT int16_t SX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
SX_EXPORT int16_t SX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version);
SX_EXPORT int16_t SX_SaveTGF(EXTGF2005a* frame, uint32_t version);
SX_EXPORT int32_t SX_GetTGFDuration(EXTGF2005a* frame, uint32_t version);
SX_EXPORT int16_t SX_ReduceEntries(EXTGF2005a* frame, uint32_t version);

// Edits (PlugInEdits.cpp).
SX_EXPORT int16_t SX_StartScorvoEdit(const char* caption, uint32_t version);
SX_EXPORT int16_t SX_StartScorvoEdit_UTF16(const char16_t* caption, uint32_t version);
SX_EXPORT uint8_t SX_EndScorvoEdit(uint32_t version);
SX_EXPORT int32_t SX_CancelScorvoEdit(uint32_t version);
// The handle of the mass edit's state, 0 when it could not be made.
SX_EXPORT uint32_t SX_StartMassEdit(const PlugInRegion* region, int32_t total, uint32_t version);
SX_EXPORT void SX_EndMassEdit(uint32_t state, int16_t cancelled, uint32_t version);
SX_EXPORT int16_t SX_MassEditProgress(uint32_t state, int16_t measure, int32_t value, int32_t index, int32_t increment,
                                      uint32_t version);

// Menu commands and printing (PlugInCommands.cpp).
SX_EXPORT int16_t SX_ExecuteMenuItem(int32_t command, uint32_t version);
// The program's print settings in the plug-in form; documents printed from their first score view, with the
// caller's settings for the job when given (1 printed, 0 no view or stopped).
SX_EXPORT int32_t SX_GetPrintSettings(PluginPrintSettings* settings, uint32_t version);
SX_EXPORT int16_t SX_PrintDocument(int16_t document, const PluginPrintSettings* settings, uint32_t version);
SX_EXPORT int16_t SX_PrintCurrentDocument(const PluginPrintSettings* settings, uint32_t version);
SX_EXPORT void SX_PrintDocuments(const int16_t* documents, int16_t count, const PluginPrintSettings* settings,
                                 uint32_t version);

// Documents, windows, parts and folders (PlugInDocuments.cpp). Documents are numbers of the document list (0 none),
// parts ids (0 the score), windows the handles of score views.
SX_EXPORT int16_t SX_CloseCurrentDocumentWindow(uint32_t version);
SX_EXPORT int16_t SX_GetCurrentMensorDocument(uint32_t version);
// 0, or the engine's error when the document's state cannot be loaded.
SX_EXPORT int16_t SX_SetCurrentMensorDocument(int16_t document, uint32_t version);
// The next open document above the number (0 starts); 0 after the last.
SX_EXPORT int16_t SX_GetNextMensorDocument(int16_t document, uint32_t version);
SX_EXPORT int16_t SX_NewMensorDocument(uint32_t version);
SX_EXPORT int16_t SX_CloseMensorDocument(int16_t document, uint32_t version);
SX_EXPORT int16_t SX_IsMensorDocumentDirty(int16_t document, uint32_t version);
SX_EXPORT int32_t SX_SetMensorDocumentDirty(int16_t document, int16_t flag, uint32_t version);
// The recorded text encoding of the current document's header (0 or 1), -1 when none is recorded.
SX_EXPORT int32_t SX_GetTextEncoding(uint32_t version);
SX_EXPORT int16_t SX_GetWindowCount(uint32_t version);
SX_EXPORT int32_t SX_SetCurrentWindow(HWND window, uint32_t version);
SX_EXPORT HWND SX_GetCurrentWindow(uint32_t version);
SX_EXPORT int16_t SX_GetCurrentPartID(uint32_t version);
// The part current for record access; the InView form shows it in the current window too.
SX_EXPORT int16_t SX_SetCurrentPartID(int16_t part, uint32_t version);
SX_EXPORT int16_t SX_SetCurrentPartInView(int16_t part, uint32_t version);
// The next part id (a negative id starts before the score); -1 after the last.
SX_EXPORT int32_t SX_GetNextPartID(int16_t part, uint32_t version);
// The linked parts, the score not counted.
SX_EXPORT int32_t SX_CountParts(uint32_t version);
// The part's name in a buffer of the host that stays until the next call.
SX_EXPORT const char16_t* SX_GetPartName_UTF16(int16_t part, uint32_t version);
// The same in 8-bit text of the system code page.
SX_EXPORT const char* SX_GetPartName(int16_t part, uint32_t version);
// The help topic whose number the text gives in decimal.
SX_EXPORT void SX_OpenHelpItem(const char* topic, uint32_t version);
SX_EXPORT void SX_OpenHelpItem_UTF16(const char16_t* topic, uint32_t version);
SX_EXPORT int32_t SX_GetTKPParts(PlugInPartList* parts, uint32_t version);
// A folder or file of the program by kind (1-15) into a buffer of 260 characters: UTF-16 from the host's layout
// on, else 8-bit text; false for another kind.
SX_EXPORT int16_t SX_GetScorvoPath(uint32_t kind, void* buffer, uint32_t version);
SX_EXPORT int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int32_t effects, uint32_t version);

// Document files and window lists (PlugInFiles.cpp); paths UTF-16 from the host's layout on, else 8-bit text.
SX_EXPORT int16_t SX_GetDocumentPath(int16_t document, void* buffer, uint32_t version);
// The new document's number, 0 when the file could not be opened; with a window as the File menu opens it.
SX_EXPORT int16_t SX_OpenDocument(const void* path, int16_t untitledOlder, int16_t untitledTemplates, int16_t open,
                                  int16_t confirmConversion, int16_t withWindow, uint32_t version);
// To the path, or (null) to the document's own file.
SX_EXPORT int16_t SX_SaveDocument(int16_t document, const void* path, int16_t asTemplate, uint32_t version);
// EXDocWindow2012 records (PlugInDocWindowA for older layouts), at most capacity.
SX_EXPORT int16_t SX_GetWindowInfoList(void* records, int16_t capacity, uint32_t version);
SX_EXPORT int16_t SX_GetCurrentWindowInfo(void* record, uint32_t version);
// Clip files of music cut or copied for plug-ins: not kept yet (no token, nothing merged).
SX_EXPORT int32_t SX_CopyCutMusic(const SCVREGION* region, int16_t cut, uint32_t version);
SX_EXPORT int16_t SX_InsertMergeMusic(int32_t token, const SCVREGION* region, int16_t flag, uint32_t version);
// A Standard MIDI File imported into a region of the document (the record: the region's two points, then the path);
// the first allows a part to split over two staves. 1 when it was imported.
SX_EXPORT int32_t SX_ProcessMidiData(const void* record, uint32_t version);
SX_EXPORT int32_t SX_ProcessMidiDataNoSplit(const void* record, uint32_t version);
// An accompaniment file merged into the score as one undoable step: the record holds the region's two points, the
// path (UTF-16 from the host's version on, else 8-bit) and the part settings. 0.
SX_EXPORT int32_t SXP_ProcessRytmexMidiData(const void* record, uint32_t version);
SX_EXPORT int16_t SX_DisposeScvClipFileToken(int32_t token, uint32_t version);

// Dialogs and controls (PlugInDialogs.cpp). SX_Dialog takes the template from the calling plug-in's module: modes 1
// and 3 run it modally and answer its end code, other modes make it modeless (mode 2 hidden) and answer its window.
SX_EXPORT intptr_t SX_Dialog(int16_t templateId, PlugInDialogCallback callback, HWND owner, int16_t mode, void* user,
                             int32_t further, uint32_t version);
SX_EXPORT void SX_EndDialog(HWND dialog, uint32_t version);
SX_EXPORT void SX_SetTimer(HWND window, int16_t id, uint32_t period, uint32_t version);
SX_EXPORT void SX_KillTimer(HWND window, int16_t id, uint32_t version);
SX_EXPORT HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t version);
SX_EXPORT void SX_EnableDlgItem(HWND dialog, int32_t item, int16_t enable, uint32_t version);
SX_EXPORT void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t version);
SX_EXPORT void SX_SetDlgFocus(HWND dialog, int32_t item, uint32_t version);
SX_EXPORT void SX_GetDlgString(HWND dialog, int32_t item, char* buffer, int16_t capacity, uint32_t version);
SX_EXPORT void SX_GetDlgString_UTF16(HWND dialog, int32_t item, char16_t* buffer, int16_t capacity, uint32_t version);
SX_EXPORT void SX_SetDlgString(HWND dialog, int32_t item, const char* text, uint32_t version);
SX_EXPORT void SX_SetDlgString_UTF16(HWND dialog, int32_t item, const char16_t* text, uint32_t version);
// Kinds: 0 the combo box's 1-based selection, 1 and 2 a button's check, 3 the number of the text, 5 the button
// state (0, 1, 2 indeterminate).
SX_EXPORT int32_t SX_GetDlgItemVal(HWND dialog, int32_t item, int16_t kind, uint32_t version);
SX_EXPORT void SX_SetDlgItemVal(HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t version);
// By the control's own kind; edit and static items also copy their text (size in bytes, cut without terminator).
SX_EXPORT int32_t SX_GetDlgCntlVal(HWND dialog, int32_t item, char* buffer, int16_t size, uint32_t version);
SX_EXPORT int32_t SX_GetDlgCntlVal_UTF16(HWND dialog, int32_t item, char16_t* buffer, int16_t size, uint32_t version);
SX_EXPORT void SX_SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t value, uint32_t version);
SX_EXPORT void SX_SetDlgCntlVal_UTF16(HWND dialog, int32_t item, const char16_t* text, int32_t value, uint32_t version);
// Measurements in a unit of the program, stored in MVPU.
SX_EXPORT void SX_GetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double* value, uint32_t version);
SX_EXPORT void SX_SetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double value, uint32_t version);
// The program's message box: the text of the plug-in's string id, else the text; 0 without either.
SX_EXPORT int32_t SX_AlertMessage(HWND parent, uint32_t type, int32_t stringId, const char* text, uint32_t version);
SX_EXPORT int32_t SX_AlertMessage_UTF16(HWND parent, uint32_t type, int32_t stringId, const char16_t* text,
                                        uint32_t version);
// The program's pickers; each answers whether the user confirmed and writes the choice back.
SX_EXPORT int16_t SX_SelectionDialog(HWND parent, int16_t kind, uint16_t* id, int16_t* flag, uint32_t version);
SX_EXPORT int16_t SX_SelectExpressionDialog(HWND parent, uint16_t* id, int16_t* flag, int16_t* kind, uint32_t version);
SX_EXPORT int16_t SX_FontDialog(HWND parent, MENSORFONT* font, const char* text, int16_t noSize, int16_t noEffects,
                                uint32_t version);
SX_EXPORT int16_t SX_FontDialog_UTF16(HWND parent, MENSORFONT* font, const char16_t* text, int16_t noSize,
                                      int16_t noEffects, uint32_t version);
SX_EXPORT int16_t SX_SymbolDialog(HWND parent, uint8_t* character, const MENSORFONT* font, uint32_t version);
SX_EXPORT int16_t SX_SymbolDialog_UTF32(HWND parent, int32_t* character, const MENSORFONT* font, uint32_t version);

// Notation services on a region (PlugInNotation.cpp): rebeamed by the time signature or the pattern, rebarred with
// the options and three switches (rebeam after, fill empty measures, regroup rests), measures of every staff
// deleted (plug-ins of layout 11 on).
SX_EXPORT int16_t SX_RebeamRegion(const PlugInRegion* region, const PlugInBeamPattern* pattern, uint32_t version);
SX_EXPORT int16_t SX_RebarRegion(const PlugInRegion* region, int32_t options, int16_t rebeamAfter, int16_t fillEmpty,
                                 int16_t regroupRests, uint32_t version);
SX_EXPORT int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t flag, uint32_t version);
// The note mover from one staff-measure to another: the layers of the flags (bit 15 every layer, else the one
// numbered), with the whole layer when the all-notes flag is set, else the notes picked with SX_SelectNote (the
// cross-staff mode 5 takes the picked notes either way); nothing when either slot holds no staff. The picked notes
// are forgotten after each run.
SX_EXPORT void SX_NoteMover(const PlugInMusicPoint* source, const PlugInMusicPoint* target, int16_t mode,
                            int16_t layers, int16_t allNotes, uint32_t version);
// Picks the entry's note of the index (every note for a negative index) for the next SX_NoteMover; a null entry
// forgets the notes picked so far, an entry not yet in the document (number 0) picks nothing.
SX_EXPORT void SX_SelectNote(const EXENTRY* entry, int16_t note, uint32_t version);

// Placed graphics (PlugInGraphics.cpp). A picture file of a graphic kind (13-15, 17, 64-68) copied into the
// document and placed with a 36-byte placement record as the page, shape or measure graphic of the code at the key
// block ({cmper, inci} or {cmper1, cmper2, inci}), whose incident word receives the graphic's number; without a
// placement record nothing is placed and the answer is 1. The path is UTF-16 from layout 0x11000000 on.
SX_EXPORT int32_t SX_CreateGraphic(const void* path, int16_t kind, int32_t code, void* key, const void* placement,
                                   int32_t size, uint32_t version);
// The picture file of the graphic at the key block into a 260-character buffer (UTF-16 from layout 0x0E000000 on)
// and its detected kind; 0, writing nothing, when the code names no graphic or the graphic or its file is missing.
SX_EXPORT int16_t SX_GetGraphicPath(void* path, int16_t* kind, const void* key, uint32_t code, uint32_t version);

// Playback and MIDI data (PlugInPlayback.cpp): the program has one playback system (5) and no sampler slots.
SX_EXPORT int32_t SX_GetPlaybackSystem(uint32_t version);
SX_EXPORT void SX_SetPlaybackSystem(int16_t system, int16_t flag, uint32_t version);
SX_EXPORT int16_t SX_QueryK2Slot(int32_t bank, int32_t slot, int32_t* library, int32_t* channel, char* name,
                                 int32_t size, uint32_t version);
// The sample-player slot queries: no slot holds a player here, so every output is cleared and the answer is 0.
SX_EXPORT int16_t SX_QueryVespoSlot_2010(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus,
                                         int32_t* bankId, int32_t* product, char* category, int32_t categorySize,
                                         char* name, int32_t nameSize, char* vendor, int32_t vendorSize, char* program,
                                         int32_t programSize, uint32_t version);
SX_EXPORT int16_t SX_QueryVespoSlot(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus,
                                    int32_t unused1, int32_t* product, int32_t unused2, int32_t unused3,
                                    int32_t unused4, int32_t unused5, char* category, int32_t categorySize, char* name,
                                    int32_t nameSize, char* vendor, int32_t vendorSize, char* program,
                                    int32_t programSize, uint32_t version);
// The same queries with UTF-16 texts: the 8-bit answers converted (the K2 name buffer's size is in bytes).
SX_EXPORT int16_t SX_QueryK2Slot_UTF16(int32_t bank, int32_t slot, int32_t* library, int32_t* channel, char16_t* name,
                                       int32_t size, uint32_t version);
SX_EXPORT int16_t SX_QueryVespoSlot_2010_UTF16(int32_t bank, int32_t slot, int32_t* result, int32_t* channel,
                                               int32_t* bus, int32_t* bankId, int32_t* product, char16_t* category,
                                               int32_t categorySize, char16_t* name, int32_t nameSize, char16_t* vendor,
                                               int32_t vendorSize, char16_t* program, int32_t programSize,
                                               uint32_t version);
// Plays from the start measure through the end measure (0: to the end), only the staff of the list (0: all);
// returns when the playback ends.
SX_EXPORT void SX_Playback(int16_t startMeasure, int16_t endMeasure, int16_t staff, int16_t list, uint32_t version);
// One MIDI event played (not a real-time message), through the listening dialog; 0 when it was cancelled.
SX_EXPORT int16_t SX_ListenToMidi(HWND owner, PlugInMidiEvent* event, uint32_t version);
// Percussion-map references: the map of the name read from the map file at the path (UTF-16 from layout 0x11000000
// on, else 8-bit) joins the program's maps and the current document refers to it; the reference's number, 0 when
// the file holds no such map.
SX_EXPORT int16_t SX_CreatePercMapRefData(const void* path, const char* name, uint32_t version);
SX_EXPORT int16_t SX_CreatePercMapRefData_UTF16(const void* path, const char16_t* name, uint32_t version);
// The reference's map file (260 UTF-16 units above layout 0x10FFFFFF, else 260 8-bit bytes; empty when it names no
// loaded map) and its map name (UTF-8, or UTF-16 units, cut to the capacity with its terminator); 0 when the
// document holds no such reference.
SX_EXPORT int16_t SX_GetPercMapRefData(int16_t reference, void* path, char* name, int16_t capacity, uint32_t version);
SX_EXPORT int16_t SX_GetPercMapRefData_UTF16(int16_t reference, void* path, char16_t* name, int16_t capacity,
                                             uint32_t version);
// The MIDI key of the note in the key of the key word.
SX_EXPORT int16_t SX_NoteToMidi(const PlugInNote* note, uint16_t keyWord, uint32_t version);
SX_EXPORT int16_t SX_DeleteMidiExpressions(int16_t cmper1, int16_t cmper2, uint32_t version);
// The tempo changes of the measure (0: of every measure); the playback timing follows.
SX_EXPORT int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t version);

// Score, view and notation services (PlugInScore.cpp).
// count empty measures before the position (0: at the end); the music from the position on moves along with its
// measures, and with the flag set the layout follows. 1 when inserted.
SX_EXPORT int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag, uint32_t version);
// The measure records alone, after measure position - 1 (0: at the end); nothing moves and nothing else changes. The
// MusicXML importer's way of making room for the measures it is about to fill.
SX_EXPORT int16_t SX_InsertMeasureRecords(int16_t position, int16_t count, uint32_t version);
SX_EXPORT int16_t SX_InstToSlot(int16_t staff, int16_t list, uint32_t version);
SX_EXPORT int16_t SX_SlotToInst(int16_t slot, int16_t list, uint32_t version);
SX_EXPORT int32_t SX_GetCurERegions(int32_t* owner, PlugInRegion* selection, PlugInRegion* whole, uint32_t version);
SX_EXPORT int32_t SX_SetCurERegion(const PlugInRegion* region, uint32_t version);
SX_EXPORT void SX_RedrawMusic(uint32_t version);
SX_EXPORT void SX_UpdateLayout(int16_t mode, int16_t flag, uint32_t version);
SX_EXPORT int32_t SX_CopyMidi(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version);
SX_EXPORT int32_t SX_PasteMidi(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t version);
SX_EXPORT int32_t SX_FontNumToName(int16_t font, char* buffer, uint32_t version);
SX_EXPORT int16_t SX_FontNameToNum(const unsigned char* name, uint32_t version);
SX_EXPORT void SX_MidiNoteToString(int32_t key, char* buffer, int16_t size, int16_t nameFlag, uint32_t version);
SX_EXPORT void SX_MidiNoteToString_UTF16(int32_t key, char16_t* buffer, int16_t size, int32_t nameFlag,
                                         uint32_t version);
SX_EXPORT int16_t SX_StringToMidiNote(const char* name, uint32_t version);
SX_EXPORT int16_t SX_StringToMidiNote_UTF16(const char16_t* name, uint32_t version);

// The position after count syllables (the caller's state, or the text kind's default font when its size is not
// above 0, carried through the commands passed); null at the end of the text.
SX_EXPORT const char* SX_GetSyllable(const char* text, int32_t count, int32_t kind, PlugInTextState* state,
                                     uint32_t version);
SX_EXPORT const char16_t* SX_GetSyllable_UTF16(const char16_t* text, int32_t count, int32_t kind,
                                               PlugInTextState* state, uint32_t version);
// The position behind the caret command at text, applied to the state; "^^" is a literal caret (flag 1).
SX_EXPORT const char* SX_ParseCaretCommand(const char* text, int16_t* literal, int32_t kind, PlugInTextState* state,
                                           uint32_t version);
SX_EXPORT const char16_t* SX_ParseCaretCommand_UTF16(const char16_t* text, int16_t* literal, int32_t kind,
                                                     PlugInTextState* state, uint32_t version);
// Syllable index (from 1) of a lyric (its kind a lyric Details tag) with its length, state and width at 100 %.
SX_EXPORT int16_t SX_SyllableInfo(int16_t kind, uint16_t number, int16_t index, char* buffer, int16_t size,
                                  int16_t* length, PlugInTextState* state, int16_t* flag, int32_t* width,
                                  uint32_t version);
SX_EXPORT int16_t SX_SyllableInfo_UTF16(int16_t kind, uint16_t number, int16_t index, char16_t* buffer, int16_t size,
                                        int16_t* length, PlugInTextState* state, int16_t* flag, int32_t* width,
                                        uint32_t version);
// The block text of that number with the number put in at its '#'; its caret text when plain is set, else its
// characters.
SX_EXPORT int16_t SX_AutoNumberedName_UTF16(int16_t textNumber, int16_t number, char16_t* buffer, int16_t size,
                                            int16_t plain, uint32_t version);
// The text of a rehearsal mark of the expression at the measure (number 0: the one its numbering gives there); 0
// when the expression has no numbering style.
SX_EXPORT int16_t SX_AutoRehearsalInsert(int16_t expression, int16_t measure, int16_t number, char* buffer,
                                         int16_t size, uint32_t version);
SX_EXPORT int16_t SX_AutoRehearsalInsert_UTF16(int16_t expression, int16_t measure, int16_t number, char16_t* buffer,
                                               int16_t size, uint32_t version);

// The chord of the notes of a full region (PlugInChords.cpp): the chord's words 2-9, its flag word and the low
// seven bits of its bass word.
#pragma pack(push, 1)
struct PlugInChordSymbol {
    int16_t values[8];
    uint16_t flags;
    uint16_t bass;
};
#pragma pack(pop)
static_assert(sizeof(PlugInChordSymbol) == 20);
SX_EXPORT int16_t SX_AnalyzeChord(const PlugInRegion* region, PlugInChordSymbol* symbol, int16_t* result,
                                  uint32_t version);
// The chord symbols of a region as a chart of 96 measures of two half-measure slots of 32 bytes after the measure
// count: 0 done, 1 more than 96 measures, 2 a measure not 4096 long, 3 an empty region.
inline constexpr int kRytmexChartBytes = 6146;
SX_EXPORT int16_t SXP_GetRytmexChordList(const SCVREGION* region, void* chart, uint32_t version);

// Layout metrics (PlugInMetrics.cpp), in page units. The attachment arrays are the host's arrays (PlugInArrays.h)
// that the caller gives back through SX_FreeEntryMetrics and SX_FreeMeasureMetrics; a record is zero-filled before
// its first use, since filling it again frees its earlier arrays.
#pragma pack(push, 1)
struct PlugInAttachment {
    int32_t tagValue;
    int32_t id;
    int32_t flags; // 0 the item starts here, 2 it ends here
    int32_t x, y;
    int32_t cpx, cpy;
};
struct EMeasureMetrics {
    int16_t ssys, iu, slot;
    int32_t horzPercent;
    int16_t meWidth, scaleWidth;
    int32_t percent, lperc;
    int32_t ssysTop, fipTop, fipBottom, fipTopStaffLine, mePosAdj;
    int16_t frontRepWidth, backRepWidth, barWidth;
    int32_t top, left, bottom, right, topStaffLine;
    int32_t leftEdge;
    uint32_t attach;
    int32_t attachCount;
};
struct PlugInNoteReport {
    int32_t hval, noteStart;
    int16_t noteWidth, noteID;
};
struct PlugInNoteReport2009a {
    int32_t hval, noteStart;
    int16_t noteWidth, noteID;
    uint32_t attach;
    int32_t attachCount;
};
struct EEntryMetrics {
    int16_t layer;
    int32_t mdur;
    int16_t symDur, numNotes;
    uint32_t entryFlags;
    int32_t headRect[4]; // left, top, right, bottom
    int32_t stemRect[4];
    int16_t secondsDivider;
    int32_t lastDot, firstAcci;
    PlugInNoteReport noteReports[12];
};
struct EEntryMetrics2009a {
    int16_t layer;
    int32_t mdur;
    int16_t symDur, numNotes;
    uint32_t entryFlags;
    int32_t headRect[4];
    int32_t stemRect[4];
    int16_t secondsDivider;
    int32_t lastDot, firstAcci;
    PlugInNoteReport2009a noteReports[12];
    uint32_t attach;
    int32_t attachCount;
};
#pragma pack(pop)
static_assert(sizeof(PlugInAttachment) == 28);
static_assert(sizeof(EMeasureMetrics) == 80);
static_assert(sizeof(EEntryMetrics) == 200);
static_assert(sizeof(EEntryMetrics2009a) == 304);
// The measure as the staff's frame was drawn; true also when it is not laid out (the record unchanged).
SX_EXPORT int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, EMeasureMetrics* metrics, int16_t clear,
                                       uint32_t version);
// The entry, and its measure when asked (the 68 bytes of the older form with the older entry record).
SX_EXPORT int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entryNumber, EEntryMetrics* entry,
                                     EMeasureMetrics* measureOut, int16_t clear, uint32_t version);
SX_EXPORT int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entryNumber,
                                          EEntryMetrics2009a* entry, EMeasureMetrics* measureOut, int16_t clear,
                                          uint32_t version);
// One record per entry of a loaded entry frame, the measure with the first.
SX_EXPORT int16_t SX_GetTGFEntryMetrics(const EXTGF2005a* frame, EEntryMetrics* entries, EMeasureMetrics* measureOut,
                                        int16_t clear, uint32_t version);
SX_EXPORT int16_t SX_GetTGFEntryMetrics2009a(const EXTGF2005a* frame, EEntryMetrics2009a* entries,
                                             EMeasureMetrics* measureOut, int16_t clear, uint32_t version);
SX_EXPORT void SX_FreeEntryMetrics(EEntryMetrics2009a* entry, uint32_t version);
SX_EXPORT void SX_FreeMeasureMetrics(EMeasureMetrics* measure, uint32_t version);
SX_EXPORT int16_t SX_GetKeySig(int16_t staff, int16_t measure, int16_t flag, int16_t* out, uint32_t version);
SX_EXPORT int32_t SX_GetMeasureDuration(uint16_t measure, uint16_t staff, uint32_t version);
SX_EXPORT int32_t SX_GetShowLayer(int16_t layer, uint32_t version);
SX_EXPORT int32_t SX_GetMaxLayers(uint32_t version);
SX_EXPORT void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t version);
