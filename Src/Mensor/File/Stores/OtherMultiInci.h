#pragma once
// Others records longer than one incident: fixed blocks, byte and UTF-16 strings and arrays of 16-bit
// values ended by 0, stored as runs of consecutive incidents of one cmper for the current part.

#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

class OtherRecBase {
public:
    virtual ~OtherRecBase() = default;
};

// A null manager is looked up in the current document.
int LoadOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, void* buffer, int count,
                       OtherRecClassicMgr* manager = nullptr);
int16_t SaveOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, const void* source, int count);
int16_t SaveOtherString(int16_t tag, uint16_t cmper, int16_t first, const char* text);
int16_t SaveOtherWString(int16_t tag, uint16_t cmper, int16_t first, const WCHAR* text);
int16_t SaveOtherScvString(int16_t tag, uint16_t cmper, int16_t first, const ScvString& text);
int16_t SaveOtherUString(int16_t tag, uint16_t cmper, int16_t first, const ScvUString& text);
int LoadOtherString(int16_t tag, uint16_t cmper, int16_t first, char* buffer, int size,
                    OtherRecClassicMgr* manager = nullptr);
int LoadOtherWString(int16_t tag, uint16_t cmper, int16_t first, WCHAR* buffer, int size,
                     OtherRecClassicMgr* manager = nullptr);
// The text length; 0 with the string untouched when the start incident lies past the record.
int LoadOtherScvString(int16_t tag, uint16_t cmper, int16_t first, ScvString& text,
                       OtherRecClassicMgr* manager = nullptr);
int LoadOtherScvUString(int16_t tag, uint16_t cmper, int16_t first, ScvUString& text,
                        OtherRecClassicMgr* manager = nullptr);
int LoadOtherNullTermArray(int16_t tag, uint16_t cmper, int16_t first, int16_t* out, int max);
