#pragma once
// The drag of the selected syllables with the lyric tool's handles: the syllables are lifted off the page and follow
// the mouse with their outlines and handles, and the drop moves them (or, in the word-extension mode, their extensions'
// ends, along the line only).

#include "Scv/Tools/Draggers.h"

#include <cstdint>
#include <vector>

class LyricDragHelper : public ScvDragHelper {
public:
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;

    // The offset of the drag so far (device pixels), and whether it keeps to the line.
    int32_t dx = 0, dy = 0;
    bool horizontalOnly = false;

private:
    void Draw(GdiDC& work);
};

class LyricDragger : public ScvHelperDragger {
public:
    explicit LyricDragger(bool horizontalOnly);
    LyricDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

// The report ids of the drawn syllables whose handles are selected.
std::vector<int32_t> SelectedSyllableReportIds();
