/*
 * Entry points of the plug-in and the order of its work. Invoke checks the selection and fills a
 * frame, which then travels through layout update, dialog, system cut and marks; the choices
 * themselves live in the shared Options(). A step that answers false ends the run, and Invoke then
 * returns 0.
 */
#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"

#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"

namespace coda {
namespace {

constexpr uint32_t kPluginVersion = 0x0B000000;
constexpr uint32_t kDefaultFont = pdk::FourCC('p', 'f', 'd', 'f');
constexpr int16_t kMarkFontKind = 16;

// The record is three 16-bit words: font, size, effects. When it can't be loaded, all three stay
// 0.
MarkFont LoadMarkFont() {
    MarkFont font;
    int16_t record[3] = {};
    if (pdk::LoadOthers(kDefaultFont, kMarkFontKind, 0, record, sizeof record)) {
        font.font = record[0];
        font.size = record[1];
        font.effects = static_cast<uint16_t>(record[2]);
    }
    return font;
}

bool BuildCodaSystem(CodaInvokeFrame& frame) {
    const MarkFont font = LoadMarkFont();
    const auto measure = frame.region.start.meas;
    // The cut comes before the marks, so a cut that fails leaves no marks behind.
    if (frame.midSystem && !MakeCodaSystem(frame, Options(), measure))
        return false;
    AddCodaMarks(Options(), measure, font);
    pdk::SX_UpdateLayout(1, 0, pdk::kLibraryVersion);
    return true;
}

bool RunCodaPlugin(CodaInvokeFrame& frame) {
    pdk::SX_UpdateLayout(0, 0, pdk::kLibraryVersion);
    frame.system = frame.systems->SystemOfMeasure(frame.region.start.meas);
    if (frame.system == 0) {
        Message(frame.owner, kNoLayout);
        return false;
    }
    // With a system starting at measure 5, selecting 7 gives 1 and a cut; selecting 5 gives 0 and
    // only marks are added.
    frame.midSystem = frame.systems->System(frame.system).mestart != frame.region.start.meas ? 1 : 0;
    if (!RunCodaDialog(frame))
        return false;
    return BuildCodaSystem(frame);
}

} // namespace

} // namespace coda

PDK_ONE_ITEM_ENTRY_POINTS(coda::kPluginVersion, coda::kMenuText, coda::kName, coda::kName)

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t item, const PlugInRegion* selection,
                                        const PlugInRegion* whole) {
    if (!selection || selection->start.meas == 0) {
        coda::Message(owner, coda::kSelectOneMeasure);
        return 0;
    }
    // Only the low word counts as the item index, and 0 is the one item.
    if ((item & 0xFFFF) != 0)
        return 0;
    coda::CodaInvokeFrame frame;
    frame.owner = owner;
    frame.region = *selection;
    if (whole)
        frame.whole = *whole;
    frame.systems = std::make_unique<pdk::CSystemList>(nullptr);
    return coda::RunCodaPlugin(frame) ? 1 : 0;
}
