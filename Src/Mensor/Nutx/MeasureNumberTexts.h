#pragma once
// Measure numbers as the score shows them: the display text of a measure in its measure-number region (decimal or
// other digit sets, letters, repeated symbols, elapsed time, with prefix and suffix), reading a typed display text
// back into a measure, the program-wide switch that turns display numbers on, and drawing a measure's number.

#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MeasNumbFlag {
inline constexpr uint16_t ElapsedTime = 0x10;
inline constexpr uint16_t RepeatedSymbols = 0x20;
inline constexpr uint16_t Letters = 0x40;
inline constexpr uint16_t FirstCountsAsOne = 0x80;
} // namespace MeasNumbFlag

// Bits of a region's display word.
namespace MeasNumbDisplay {
inline constexpr uint16_t RangeJustificationShift = 4; // bits 4-5: multi-measure-rest ranges
inline constexpr uint16_t StartJustificationShift = 0; // bits 0-1: the first measure of a system
inline constexpr uint16_t JustificationShift = 2;      // bits 2-3: every other measure
inline constexpr uint16_t ShowRanges = 0x0040;
inline constexpr uint16_t UseStartFont = 0x0200;
inline constexpr uint16_t StartEnclosure = 0x0800;
inline constexpr uint16_t OtherEnclosure = 0x1000;
} // namespace MeasNumbDisplay

// What the texts use of a measure-number region (the region records belong to the notation drawing).
struct MeasureNumberRegionText {
    int16_t startMeasure = 1;
    int16_t endMeasure = 0x7FFF; // the region covers start <= m < end
    int16_t firstSymbol = '0';
    int16_t base = 10; // 0: plain measure numbers
    int16_t offset = 0;
    uint16_t flags = 0;
    std::string prefix, suffix; // 8-bit
    int16_t timeStyle = 0;
    bool longTime = false;
    uint16_t display = 0;
    MENSORFONT font{2, 10, 0}, startFont{2, 10, 0}, rangeFont{2, 10, 0};
    char16_t rangeOpen = 0, rangeClose = 0;
};

// An optional list of the places of measures in a view: entry m - 1 holds the place of measure m (bit 15 set: not
// shown). Empty: every measure at its own place.
using MeasureMap = SCVLIST<uint16_t>;

// The regions of the current part and what the measures and playback say; the notation drawing registers them.
class MeasureNumberSources {
public:
    virtual ~MeasureNumberSources() = default;
    virtual int RegionCount() { return 0; }
    virtual bool Region(int /*index*/, MeasureNumberRegionText& /*out*/) { return false; }
    // Whether the measure counts in its region's numbering (its measure record may say not).
    virtual bool IsMeasureCounted(int16_t /*measure*/) { return true; }
    // The elapsed time at each pass of the measure through the repeats, in the style; false without timing.
    virtual bool ElapsedTimes(int16_t /*measure*/, int16_t /*style*/, bool /*longForm*/,
                              std::vector<std::u16string>& /*passes*/) {
        return false;
    }
    // After the display-number switch changed: the measure bar and the Score Manager show measures again.
    virtual void RefreshMeasureDisplays() {}
};
MeasureNumberSources* RegisterMeasureNumberSources(MeasureNumberSources* sources);
MeasureNumberSources& GetMeasureNumberSources();

bool GetUseDisplayNumbers();
void SetUseDisplayNumbers(bool on);
void RefreshMeasureDisplays();

// Appends the display text of the measure; its length, 0 when the measure has no number.
int MeasureNumberTextInRegion(const MeasureNumberRegionText& region, int16_t measure, std::u16string& text,
                              bool disambiguate, const MeasureMap* map, int regionIndex);
int MeasureNumberText(int16_t measure, std::u16string& text, bool disambiguate);
void MeasureNumberString(std::u16string& text, int16_t measure, bool useDisplayNumbers);
int AddRegionPrefixIfAmbiguous(std::u16string& text, int regionIndex, int16_t measure, const MeasureMap* map);
// The measure a display text names, 0 when none; ambiguous (when given) tells that it could name another one.
int16_t MeasureFromText(const MeasureMap* map, const std::u16string& text, bool* ambiguous);
int16_t MeasureFromTextIfDisplay(const std::u16string& text);
int16_t MeasureFromTextIfAsked(const std::u16string& text, bool useDisplay);

const MENSORFONT& RegionRangeFont(const MeasureNumberRegionText& region);
char16_t RegionRangeCloseCharacter(const MeasureNumberRegionText& region);

// How DrawMeasureNumber chooses among the region's fonts and justifications.
enum class MeasureNumberCase { Ordinary, SystemStart, Range };
// Draws the number of the measure (for a range, from measure to lastMeasure) at the page point; its width (MVPU).
int32_t DrawMeasureNumber(int16_t measure, int16_t lastMeasure, int32_t x, int32_t y, MeasureNumberCase which,
                          const MeasureNumberRegionText& region);
