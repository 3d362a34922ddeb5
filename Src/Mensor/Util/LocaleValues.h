#pragma once
// Values of the user's locale that the engine caches: the region code and the decimal separator.

#include <cstdint>

// 1 for country 33, 3 for 49, 14 for 81, else 0; read once unless refresh is set.
uint8_t LocaleRegionCode(bool refresh);
// The same, and whether the value differs from the one cached before.
uint8_t LocaleRegionCodeChanged(bool refresh, bool& changed);

// Reads the separator when forced or not read yet.
void RefreshDecimalSeparator(bool force);
bool RefreshDecimalSeparatorChanged(bool force);
char LocaleDecimalSeparator();
// Sets the cached separator (tests, or a user override); 0 reads the locale again on next use.
void SetLocaleDecimalSeparator(char separator);

// In place: every '.' becomes the locale's separator, or back.
char* PointToLocaleDecimal(char* text);
char* LocaleDecimalToPoint(char* text);
