#pragma once
// Distances on the page are kept in MVPU (288 per inch, 24 per staff space); the user sees and types them in a
// measurement unit of his choice. Formatting and reading of distances, the dialog-item helpers of distance fields
// and the program-wide current measurement unit.

#include "Mensor/Util/LocaleValues.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class ScvString;

namespace MeasurementUnit {
inline constexpr int Current = 0;
inline constexpr int Mvpu = 1;
inline constexpr int Inches = 2;
inline constexpr int Centimetres = 3;
inline constexpr int Points = 4;
inline constexpr int Picas = 5;
inline constexpr int Spaces = 6;
inline constexpr int EighthsOfAnInch = 7;
} // namespace MeasurementUnit

// The unit that code 0 stands for: inches until the program options are read.
extern int CurrentMeasurementUnit;

void MvpuDoubleToUserUnitString(int unit, ScvString& out, double mvpu, int decimals, bool withName);
// An explicit unit letter in the text overrides the unit.
double UserUnitStringToMvpuDouble(const ScvString& text, int unit);
int32_t UserUnitStringToMvpu(const ScvString& text, int unit);
int32_t MvpuToHiRes(double mvpu);

void SetDlgItemUnitsDouble(HWND dialog, int id, double mvpu, int unit);
double GetDlgItemUnitsDouble(HWND dialog, int id, int unit);
void SetDlgItemUnits(HWND dialog, int id, int32_t mvpu, int unit);
int32_t GetDlgItemUnits(HWND dialog, int id, int unit);
void SetDlgItemUnits16(HWND dialog, int id, int16_t mvpu, int unit);
int16_t GetDlgItemUnits16(HWND dialog, int id, int unit);
void SetDlgItemHiResUnits(HWND dialog, int id, int32_t hiRes, int unit);
int32_t GetDlgItemHiResUnits(HWND dialog, int id, int unit);
void SetDlgItemHiResUnits16(HWND dialog, int id, int16_t hiRes, int unit);
int16_t GetDlgItemHiResUnits16(HWND dialog, int id, int unit);
