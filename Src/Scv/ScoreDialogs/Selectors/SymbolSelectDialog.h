#pragma once
// The symbol selection: the characters of one font as a grid of cells addressed by position, from which the user
// picks one.

#include "Mensor/Util/MensorFont.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SymbolSelect {
inline constexpr unsigned kTemplate = 6102;
inline constexpr int32_t kTitle = 7034;
inline constexpr int kFontName = 14, kDisplayOption = 16;
// A font of this many points or more may not be enlarged further, nor shrunk below the smaller size.
inline constexpr double kLargestShownPoints = 80, kSmallestShownPoints = 8;
} // namespace SymbolSelect

class SymbolSelectDialog : public SelectDialog {
public:
    SymbolSelectDialog(HWND owner, const SelectionDialogItem* item, const MENSORFONT& font, bool singleSelection,
                       int32_t character);
    ~SymbolSelectDialog() override;

    void InitZoomRange() override;
    void SaveZoom(int32_t zoom) override;
    int32_t LoadZoom() override;
    void OnInitDialog(HWND window, bool selectCurrent) override;
    bool IsItemValid(const SelectionDialogItem& item) override;
    bool FillItems() override;
    void UpdateButtons() override;
    unsigned GetTemplateId() override;
    uint16_t GetItemKind() override;
    int IndexOfCurrent() override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
    void GetGridSize(int& rows, int& columns) override;
    int GetItemCount() override;
    bool IsIndexSelectable(int index) override;

    // The scale of a zoom value: 0 full size, negative values enlarge, positive ones shrink.
    static double ZoomScale(int32_t zoom);
    // The zoom range of a font size in points.
    static void ZoomRange(double points, int32_t& minimum, int32_t& maximum);
    // The characters listed: 0-255 for an 8-bit font, else 0-255 and every character above of the face.
    void BuildCharacterList();

    bool eightBit = false;
    int32_t character = 0;
    std::vector<int32_t> characters;
    MENSORFONT font{};

private:
    // The face's size in pixels at the current zoom.
    double ShownSize() const;
    std::shared_ptr<GdiFace> face_;
};

// True for OK, and then the chosen character is in character.
bool RunSymbolSelectDialog(HWND owner, int32_t& character, const MENSORFONT& font);
bool RunCharSelectDialog(HWND owner, uint8_t& character, const MENSORFONT& font);
