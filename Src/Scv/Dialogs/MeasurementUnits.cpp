/*
 * Converts distances between MVPU and text in the user's unit, and carries them in and out of
 * dialog items. The item helpers end in one formatter and one reader, with the integer, 16-bit and
 * hi-res variants adding scaling, rounding and range limits around them. Both directions resolve
 * the Current code through the shared CurrentMeasurementUnit and exchange the locale's decimal
 * separator for a point, so a change to either setting alters later conversions.
 */
#include "Scv/Dialogs/MeasurementUnits.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/LocaleValues.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

int CurrentMeasurementUnit = MeasurementUnit::Inches;

namespace {

using namespace MeasurementUnit;

// Puts back both pieces of state the conversions depend on: the unit that Current resolves to, and
// the decimal separator.
void ResetUnits() {
    CurrentMeasurementUnit = Inches;
    SetLocaleDecimalSeparator(0);
}

const GlobalReset kUnitsReset(ResetUnits);

// The names appended when asked (none for picas and eighths).
UINT UnitNameId(int unit) {
    switch (unit) {
    case Mvpu:
        return LibraryString::UnitNameMvpu;
    case Inches:
        return LibraryString::UnitNameInches;
    case Centimetres:
        return LibraryString::UnitNameCentimeters;
    case Points:
        return LibraryString::UnitNamePoints;
    case Spaces:
        return LibraryString::UnitNameSpaces;
    default:
        return 0;
    }
}

constexpr size_t kFormatBuffer = 128;
constexpr int kReadCharacters = 49;

void ReplaceAll(std::string& text, char from, char to) {
    for (char& c : text)
        if (c == from)
            c = to;
}

// GetDlgItemTextA cuts the text to the buffer, so at most 49 characters of a field are read.
std::string ItemText(HWND dialog, int id) {
    char buffer[kReadCharacters + 1];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

} // namespace

// Picas ignore decimals and take no name. Other units are scaled, rounded to five places and then
// printed with the requested decimals, so asking for more than five adds no precision.
void MvpuDoubleToUserUnitString(int unit, ScvString& out, double mvpu, int decimals, bool withName) {
    if (unit == Current)
        unit = CurrentMeasurementUnit;
    char buffer[kFormatBuffer];
    if (unit == Picas) {
        double picas = mvpu / 48.0;
        std::string text;
        // The sign is written separately because a whole part of zero would lose it: -4 MVPU must
        // read "-0p1".
        if (picas < 0) {
            text = "-";
            picas = -picas;
        }
        double whole = 0;
        double fraction = std::modf(picas, &whole);
        char head[32];
        std::snprintf(head, sizeof head, "%ldp", static_cast<long>(whole));
        // The remainder becomes points, twelve to the pica, rounded to four places. For 1 MVPU the
        // fraction 1/48 gives 0.25 points and the text "0p0.25".
        double points = std::floor(fraction * 12 / 0.0001 + 0.5) * 0.0001;
        char tail[64];
        FormatFixed(tail, sizeof tail, points, 4);
        text += std::string(head) + tail;
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    } else {
        double v = mvpu;
        switch (unit) {
        case Inches:
            v = mvpu / 288.0;
            break;
        case Centimetres:
            v = mvpu * 0.008819444444444444;
            break;
        case Points:
            v = mvpu * 0.25;
            break;
        case Spaces:
            v = mvpu / 24.0;
            break;
        case EighthsOfAnInch:
            v = mvpu / 36.0;
            break;
        default:
            break;
        }
        v = std::floor(v / 0.00001 + 0.5) * 0.00001;
        FormatFixed(buffer, sizeof buffer, v, decimals);
    }
    std::string text = buffer;
    ReplaceAll(text, '.', LocaleDecimalSeparator());
    if (withName) {
        if (UINT id = UnitNameId(unit)) {
            char name[64];
            LoadStringResourceA(id, name, sizeof name);
            // The inch mark sits directly against the number, as in 0", while other names follow a
            // space, as in "0 cm".
            text += unit == Inches ? std::string(name) : " " + std::string(name);
        }
    }
    out = text.c_str();
}

// Null or numberless text gives 0. A number without a unit letter is taken in the given unit, and
// a code outside the switch leaves it as MVPU.
double UserUnitStringToMvpuDouble(const ScvString& input, int unit) {
    if (unit == Current)
        unit = CurrentMeasurementUnit;
    std::string text = input.GetText() ? input.GetText() : "";
    ReplaceAll(text, LocaleDecimalSeparator(), '.');
    // Only the first matching letter decides, in either case, so "spaces" is settled by its s
    // before the p is seen.
    const char* letter = std::strpbrk(text.c_str(), "\"icmpesICMPES");
    bool millimetres = false;
    if (letter) {
        switch (std::tolower(static_cast<unsigned char>(*letter))) {
        case '"':
        case 'i':
            unit = Inches;
            break;
        case 'c':
            unit = Centimetres;
            break;
        case 'e':
            unit = Mvpu;
            break;
        case 'm':
            unit = Centimetres;
            millimetres = true;
            break;
        case 's':
            unit = Spaces;
            break;
        case 'p':
            // A t after the p tells points from picas: "72 pt" is 72 points, while "6p0" is 6
            // picas and 0 points.
            unit = std::strpbrk(letter, "tT") ? Points : Picas;
            break;
        default:
            break;
        }
    }
    double number = std::atof(text.c_str());
    switch (unit) {
    case Inches:
        return number * 288.0;
    case Centimetres:
        return millimetres ? number * 113.38582677165354 / 10.0 : number * 113.38582677165354;
    case Points:
        return number * 4.0;
    case Spaces:
        return number * 24.0;
    case EighthsOfAnInch:
        return number * 36.0;
    case Picas: {
        // The magnitude is summed first and the sign applied last. In "-0p1" the pica part is zero
        // and carries no usable sign, so the minus is looked up in the text: 0 + 4 becomes -4.
        double result = std::fabs(number * 48.0);
        if (letter)
            result += std::fabs(std::atof(letter + 1) * 4.0);
        return text.find('-') != std::string::npos ? -result : result;
    }
    default:
        return number;
    }
}

// Rounds to the nearest whole MVPU with halves going up, so 2.5 gives 3 and -1.5 gives -1.
int32_t UserUnitStringToMvpu(const ScvString& text, int unit) {
    return static_cast<int32_t>(std::floor(UserUnitStringToMvpuDouble(text, unit) + 0.5));
}

// A hi-res unit is 1/64 MVPU. The cast truncates towards zero, so the half added with the value's
// own sign rounds halves away from zero.
int32_t MvpuToHiRes(double mvpu) {
    double x = mvpu * 64;
    return static_cast<int32_t>(x < 0 ? x - 0.5 : x + 0.5);
}

void SetDlgItemUnitsDouble(HWND dialog, int id, double mvpu, int unit) {
    ScvString text;
    MvpuDoubleToUserUnitString(unit, text, mvpu, 5, false);
    SetDlgItemTextA(dialog, id, text.GetText());
}

double GetDlgItemUnitsDouble(HWND dialog, int id, int unit) {
    return UserUnitStringToMvpuDouble(ScvString(ItemText(dialog, id).c_str()), unit);
}

void SetDlgItemUnits(HWND dialog, int id, int32_t mvpu, int unit) {
    SetDlgItemUnitsDouble(dialog, id, mvpu, unit);
}

int32_t GetDlgItemUnits(HWND dialog, int id, int unit) {
    // The limits are applied while the value is still a double, because converting an out-of-range
    // double to an integer is undefined.
    double x =
        std::clamp(GetDlgItemUnitsDouble(dialog, id, unit), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int32_t>(
        std::clamp(std::floor(x + 0.5), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void SetDlgItemUnits16(HWND dialog, int id, int16_t mvpu, int unit) {
    SetDlgItemUnitsDouble(dialog, id, mvpu, unit);
}

int16_t GetDlgItemUnits16(HWND dialog, int id, int unit) {
    // Typed values beyond 16 bits stop at the nearest limit instead of wrapping round.
    double x = std::clamp(GetDlgItemUnitsDouble(dialog, id, unit), -32768.0, 32767.0);
    return static_cast<int16_t>(std::min(std::floor(x + 0.5), 32767.0));
}

void SetDlgItemHiResUnits(HWND dialog, int id, int32_t hiRes, int unit) {
    SetDlgItemUnitsDouble(dialog, id, static_cast<float>(hiRes) * (1.0f / 64.0f), unit);
}

int32_t GetDlgItemHiResUnits(HWND dialog, int id, int unit) {
    // Limits are tested before scaling by 64, which could leave the 32-bit range. The upper result
    // is 33554431 * 64; -33554432 * 64 is exactly INT_MIN, so that value itself may still be
    // converted.
    double x = GetDlgItemUnitsDouble(dialog, id, unit);
    if (x >= 33554431)
        return 2147483584;
    if (x < -33554432)
        return INT_MIN;
    return MvpuToHiRes(x);
}

void SetDlgItemHiResUnits16(HWND dialog, int id, int16_t hiRes, int unit) {
    SetDlgItemHiResUnits(dialog, id, hiRes, unit);
}

int16_t GetDlgItemHiResUnits16(HWND dialog, int id, int unit) {
    // Saturates at the 16-bit limits, which is just under 512 MVPU each way.
    return static_cast<int16_t>(std::clamp<int32_t>(GetDlgItemHiResUnits(dialog, id, unit), -32768, 32767));
}
