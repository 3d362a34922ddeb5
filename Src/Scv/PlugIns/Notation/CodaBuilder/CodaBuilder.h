#pragma once
// The coda-system plug-in: the selected measure starts a coda; inside a staff system the system is cut before it
// and the coda system placed on the same line after a gap, with a staff arrangement of its own that shows no
// names; then the coda and jump marks chosen in its dialog are added as text repeats.

#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/PlugIns/Support/PdkSystemList.h"

#include <cstdint>
#include <memory>

namespace coda {

inline constexpr int16_t kDialogId = 101;
inline constexpr uint32_t kMessageBox = 16;

enum StringId : unsigned {
    kName = 1,
    kMenuText = 2,
    kGapRange = 3,
    kSelectOneMeasure = 4,
    kNoLayout = 6,
    kUnitNames = 5000,
};

struct CodaOptions {
    int32_t gap = 144; // MVPU
    int32_t unit = 2;  // 1 MVPU, 2 inches, 3 centimetres, 4 points, 5 picas, 6 spaces
    bool codaSymbol = true;
    bool codaText = true;
    bool dcAlCoda = true;
    bool dsAlCoda = false;
    bool segno = false;
    bool toCoda = false;
    int32_t toCodaMeasure = 0;
    int32_t segnoMeasure = 0;
};
CodaOptions& Options();

struct CodaInvokeFrame {
    PlugInRegion region{};
    PlugInRegion whole{};
    uint8_t ok = 0;
    HWND dialog = nullptr;
    HWND owner = nullptr;
    std::unique_ptr<pdk::CSystemList> systems;
    int32_t system = 0;
    uint8_t midSystem = 0;
};

// The document's default font of the marks' kind: number, size, effects.
struct MarkFont {
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
};

void Message(HWND owner, unsigned id);
bool RunCodaDialog(CodaInvokeFrame& frame);
// The split and placement of the coda system; false (after message 6) with nothing changed.
bool MakeCodaSystem(CodaInvokeFrame& frame, const CodaOptions& options, int16_t measure);
void AddCodaMarks(const CodaOptions& options, int16_t measure, const MarkFont& font);

// The measure widths of the document, raw and as their systems scale them.
class MeasureWidthTable {
public:
    explicit MeasureWidthTable(const pdk::CSystemList& systems);
    // Widths given directly (raw widths, and the system list that scales them).
    MeasureWidthTable(const std::vector<int32_t>& raw, const pdk::CSystemList& systems);
    int32_t SumScaled(int32_t first, int32_t last) const;

private:
    void Scale(const pdk::CSystemList& systems);
    std::vector<int32_t> raw_, scaled_;
};

// The margins of the two parts after the cut (no host involved): the first part's right margin and the coda
// system's left margin.
struct CodaPlacement {
    int32_t firstRight;
    int32_t codaLeft;
};
CodaPlacement PlaceCoda(const MeasureWidthTable& widths, int32_t start, int32_t end, int32_t measure, int32_t gap,
                        const pdk::MDTPageSpec& page, const pdk::MDTStaffSystemSpec2001& first);

} // namespace coda
