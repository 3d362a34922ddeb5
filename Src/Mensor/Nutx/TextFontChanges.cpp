#include "Mensor/Nutx/TextFontChanges.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextStreams.h"

bool ChangeStyledTexts(int16_t tag, const std::function<bool(STYLED_TEXT_STREAM&)>& change) {
    bool any = false;
    for (uint16_t number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true); number != 0;
         number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), number, true)) {
        STYLED_TEXT_STREAM text;
        if (text.LoadText(tag, static_cast<int16_t>(number)) <= 0 || !change(text))
            continue;
        bool changed = false;
        if (text.SaveText(tag, static_cast<int16_t>(number), &changed))
            any = any || changed;
    }
    return any;
}

bool ReplaceLyricTextFonts(int16_t tag, const MENSORFONT& find, const MENSORFONT& replace) {
    constexpr int kAnyCategory = -1;
    if (find == replace)
        return false;
    return ChangeStyledTexts(tag, [&](STYLED_TEXT_STREAM& text) {
        return text.ReplaceFont(find, kWholeFontMask, replace, kWholeFontMask, kAnyCategory);
    });
}
