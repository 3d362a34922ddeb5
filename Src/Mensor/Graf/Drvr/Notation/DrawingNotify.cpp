/*
 * Answers page output's questions: how large a page prints, how to draw it, how many pages there
 * are and which document fonts have no known format. Registration hands over one object and one
 * callback, and both read the page records and fonts anew at each request. Refreshing placed
 * graphics stands apart from this and flushes those of the current document.
 */
#include "Mensor/Graf/Drvr/Notation/DrawingNotify.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Nutx/DocumentFontsUsed.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
constexpr int kFontNameSize = 80;
// The running program registers drawing with the database at start-up.
const GlobalReset drawingRegistered(RegisterDrawingServices, ResetRound::StartUp);
} // namespace

void RegisterPageOutputServices() {
    struct PageOutput : PageOutputServices {
        bool GetPageSpec(int16_t page, int32_t& width, int32_t& height, int16_t& percent, int16_t& flags) override {
            PageSpec spec;
            if (!spec.Load(page))
                return PageOutputServices::GetPageSpec(page, width, height, percent, flags);
            RECT rect{};
            spec.GetPageRect(rect);
            // The page drawer scales the page by its percentage: this is the size it is printed at.
            const int16_t drawn = spec.percent > 0 ? spec.percent : int16_t{100};
            // The rectangle's right and top edges serve as width and height. With right 2448, top
            // 3168 and 50 percent this gives 1224 by 1584; percent then goes out as 100 so that
            // the reduction is not applied twice.
            width = MulDivRound(rect.right, drawn, 100), height = MulDivRound(rect.top, drawn, 100);
            percent = 100, flags = kPageNotReduced;
            return true;
        }
        bool DrawPage(int16_t page, int32_t options, const RECT*) override {
            return GetCurrentReportTable().DrawPage(page, options, nullptr, true, 0, nullptr, true);
        }
        int16_t CountPages() override { return static_cast<int16_t>(PageSpec::CountPages()); }
    };
    // Static because the registry is given its address, which must outlive this call.
    static PageOutput pages;
    RegisterSubsystem<PageOutputServices>(&pages);
    SetMissingFontsFinder([] {
        std::vector<std::string> names;
        try {
            const DocumentFontsUsed fonts;
            BitVector missing(0, false);
            fonts.GetFontsWithoutKnownFormat(missing);
            // Highest() is itself a font number, so the loop includes it; a missing font whose
            // number yields no name is left out.
            for (int16_t font = 0; font <= fonts.Highest(); ++font) {
                char name[kFontNameSize] = {};
                if (missing.GetBit(font) && FontNumToName(font, name, sizeof name))
                    names.emplace_back(name);
            }
        } catch (const CharEncodeException&) {
            // A text that cannot be decoded leaves the fonts unknown: no warning.
        }
        return names;
    });
}

void RefreshPlacedGraphics() {
    GraphicGroup::FlushDocument(GetCurrentDocumentNumber());
}
