#pragma once
// The file library's text and INI operations with ScvString: each converts to the library's byte string,
// calls the library and converts the result back. Free functions here, so that the library below never
// names the engine's string.

#include "Mensor/Util/ScvString.h"

#include <cstdint>

namespace kvLib {
class kvFile;
class kvINIFile;
} // namespace kvLib

int32_t WriteString(kvLib::kvFile& file, const ScvString& text);
bool WriteLine(kvLib::kvFile& file, const ScvString& text);
// The string is assigned the bytes read, as a NUL-terminated text.
int32_t ReadString(kvLib::kvFile& file, ScvString& text, int32_t n);
bool ReadLine(kvLib::kvFile& file, ScvString& line);

ScvString GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key,
                    const ScvString& defaultValue);
// The default is the empty text.
ScvString GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key);
void GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key,
               const ScvString& defaultValue, ScvString& out);
void GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, ScvString& out);
int32_t GetInt(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, int32_t defaultValue);
float GetFloat(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, float defaultValue);
bool GetBool(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, bool defaultValue);
void SetString(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, const ScvString& value);
void SetInt(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, int32_t value);
void SetFloat(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, float value);
void SetBool(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, bool value);
