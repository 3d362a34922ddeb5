#pragma once
// The plug-in API: the plain functions the program exports by name to plug-ins. Every function takes the caller's
// record-layout version last. Record calls answer 1 for success and 0 for every failure; nothing throws across.
// Handles in records and results are 32-bit ids of live blocks (GlobalLock reaches a memory block), never
// addresses.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

struct EXTGF2005a;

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

// Documents, windows and files (PlugInDocuments.cpp).
SX_EXPORT int16_t SX_CloseCurrentDocumentWindow(uint32_t version);

// Score, view and notation services (PlugInScore.cpp).
SX_EXPORT int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag, uint32_t version);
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
SX_EXPORT int16_t SX_GetKeySig(int16_t staff, int16_t measure, int16_t flag, int16_t* out, uint32_t version);
SX_EXPORT int32_t SX_GetMeasureDuration(uint16_t measure, uint16_t staff, uint32_t version);
SX_EXPORT int32_t SX_GetShowLayer(int16_t layer, uint32_t version);
SX_EXPORT int32_t SX_GetMaxLayers(uint32_t version);
SX_EXPORT void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t version);
