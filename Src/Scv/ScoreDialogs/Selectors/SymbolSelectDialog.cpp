/*
 * Shows the characters of one font as a grid of cells and hands back the one picked. OnInitDialog
 * has BuildCharacterList fill characters from the font's face, and from then on a cell's index is
 * a position in that vector. IndexOfCurrent turns the chosen character into an index, and
 * UpdateButtons turns the current index back into character, which the two Run functions copy out
 * after OK. The zoom sets the drawn size, from which GetGridSize derives the rows and columns.
 */
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cmath>

namespace {

// The 16 characters whose widest gives the cells their width.
constexpr int kWidthSamples = 16;
// The settings of the dialog's zoom.
constexpr char kZoomKey[] = "SelSymbolZoom";
// The most code points listed (the Unicode range).
constexpr int32_t kUnicodeSize = 0x110000;

} // namespace

SymbolSelectDialog::SymbolSelectDialog(HWND owner, const SelectionDialogItem* item, const MENSORFONT& font,
                                       bool singleSelection, int32_t character)
    : SelectDialog(owner, SymbolSelect::kTitle, 0, item, singleSelection), character(character), font(font) {
    multipleSelection_ = false;
}

SymbolSelectDialog::~SymbolSelectDialog() = default;

// Zoom 0 gives 1, -1 gives 2 and -2 gives 3, while 1 gives 0.75 and 2 gives 0.375. The scale falls
// steadily as zoom rises, which the loops of ZoomRange rely on.
double SymbolSelectDialog::ZoomScale(int32_t zoom) {
    return zoom > 0 ? 0.75 / zoom : 1.0 - zoom;
}

// Steps outwards from 0 until the next step would leave the limits. For 24 points, -2 shows 72 and
// -3 would show 96, above 80; 2 shows 9 and 3 would show 6, below 8; so the range is -2 to 2. The
// points must be above zero, or the first loop does not reach its limit.
void SymbolSelectDialog::ZoomRange(double points, int32_t& minimum, int32_t& maximum) {
    minimum = 0;
    while (ZoomScale(minimum - 1) * points <= SymbolSelect::kLargestShownPoints)
        --minimum;
    maximum = 0;
    while (ZoomScale(maximum + 1) * points >= SymbolSelect::kSmallestShownPoints)
        ++maximum;
}

void SymbolSelectDialog::InitZoomRange() {
    // A size of zero or less counts as 1 point. The stored zoom is one setting for all fonts, so
    // it is clamped to the range of this font's size.
    ZoomRange(std::max<int16_t>(font.size, 1), zoomMinimum_, zoomMaximum_);
    zoom_ = std::clamp(LoadZoom(), zoomMinimum_, zoomMaximum_);
}

void SymbolSelectDialog::SaveZoom(int32_t zoom) {
    Subsystem<ApplicationServices>().WriteSettingInt(SelectItems::kSettingsSection, kZoomKey, zoom);
}

int32_t SymbolSelectDialog::LoadZoom() {
    return Subsystem<ApplicationServices>().ReadSettingInt(SelectItems::kSettingsSection, kZoomKey, kDefaultZoom);
}

void SymbolSelectDialog::BuildCharacterList() {
    char name[130] = {};
    FontNumToName(font.font, name, sizeof(name));
    if (window_)
        SetDlgItemTextA(window_, SymbolSelect::kFontName, name);
    face_ = GdiFace::Find(name, false, false);
    characters.clear();
    const bool eightBitFont = IsSymbolFontName(name) || (face_ && face_->IsSymbol());
    if (eightBit || eightBitFont || !face_) {
        // Without a face the list is the 8-bit range: the cells show the missing glyph.
        for (int32_t c = 0; c < 256; ++c)
            characters.push_back(c);
        return;
    }
    const std::vector<uint32_t> codes = face_->CodePoints();
    if (codes.empty()) {
        characters.push_back(0);
        return;
    }
    // Codes up to 255 are listed whether or not the face has them, so index and code agree there;
    // the loop below therefore skips them in the face's own list.
    for (int32_t c = 0; c < 256; ++c)
        characters.push_back(c);
    for (uint32_t code : codes)
        if (code > 255 && code < static_cast<uint32_t>(kUnicodeSize))
            characters.push_back(static_cast<int32_t>(code));
}

void SymbolSelectDialog::OnInitDialog(HWND window, bool selectCurrent) {
    window_ = window;
    // window_ must be set first, as the list building writes the font name into the dialog. The
    // list comes before the base set-up because GetItemCount reports 0x110000 cells while
    // characters is empty and eightBit is off.
    BuildCharacterList();
    SelectDialog::OnInitDialog(window, selectCurrent);
    for (int id : {45, SymbolSelect::kDisplayOption})
        if (HWND item = GetDlgItem(window, id))
            DestroyWindow(item);
}

bool SymbolSelectDialog::IsItemValid(const SelectionDialogItem& item) {
    return item.number != SelectItems::kNoItem;
}

bool SymbolSelectDialog::IsIndexSelectable(int index) {
    return index >= 0 && index < GetItemCount();
}

bool SymbolSelectDialog::FillItems() {
    // The cells are addressed by position; no stored record is listed.
    return true;
}

void SymbolSelectDialog::UpdateButtons() {
    if (currentIndex_ >= 0 && currentIndex_ < static_cast<int>(characters.size()))
        character = characters[static_cast<size_t>(currentIndex_)];
    SelectDialog::UpdateButtons();
}

unsigned SymbolSelectDialog::GetTemplateId() {
    return SymbolSelect::kTemplate;
}

uint16_t SymbolSelectDialog::GetItemKind() {
    return SelectItems::kCharacterKind;
}

int SymbolSelectDialog::IndexOfCurrent() {
    const auto found = std::find(characters.begin(), characters.end(), character);
    return found == characters.end() ? -1 : static_cast<int>(found - characters.begin());
}

double SymbolSelectDialog::ShownSize() const {
    const double points = std::round(std::max<int16_t>(font.size, 1) * ZoomScale(zoom_));
    return points * 96.0 / 72.0;
}

void SymbolSelectDialog::GetGridSize(int& rows, int& columns) {
    const int count = std::max(GetItemCount(), 1);
    int characterWidth = 1, characterHeight = 1;
    if (face_) {
        const double scale = ShownSize() / face_->UnitsPerEm();
        // Samples the codes 0, 16, 32 up to 240 instead of measuring the whole list; a wider
        // character between them does not widen the cells.
        for (int sample = 0; sample < kWidthSamples; ++sample)
            characterWidth =
                std::max(characterWidth,
                         static_cast<int>(std::lround(face_->Advance(static_cast<uint32_t>(sample * 16)) * scale)));
        characterHeight = static_cast<int>(std::lround((face_->Ascent() + face_->Descent()) * scale));
    }
    const int cellWidth = std::max(1, characterWidth + labelWidth_ + 2);
    const int cellHeight = std::max(1, characterHeight + labelHeight_ + 1);
    const RECT client = GridClient();
    columns = std::max(1, static_cast<int>(client.right - client.left) / cellWidth);
    rows = std::max(1, static_cast<int>(client.bottom - client.top) / cellHeight);
    // Takes a row and a column off together until the cells no longer outnumber the characters.
    // For 256 characters, 12 by 22 (264 cells) becomes 11 by 21 (231), and the column added below
    // makes it 11 by 22.
    while (static_cast<int64_t>(rows) * columns > count && (rows > 1 || columns > 1)) {
        if (rows > 1)
            --rows;
        if (columns > 1)
            --columns;
    }
    if (static_cast<int64_t>(rows) * columns < count)
        ++columns;
}

int SymbolSelectDialog::GetItemCount() {
    if (eightBit)
        return 256;
    return characters.empty() ? kUnicodeSize : static_cast<int>(characters.size());
}

bool SymbolSelectDialog::DrawItem(int index, const SelectionDialogItem&, const RECT& cell) {
    if (index < 0 || index >= GetItemCount() || index >= static_cast<int>(characters.size()))
        return false;
    if (face_) {
        const auto code = static_cast<uint32_t>(characters[static_cast<size_t>(index)]);
        const double size = ShownSize(), scale = size / face_->UnitsPerEm();
        const double width = face_->Advance(code) * scale;
        const double x = cell.left + (cell.right - cell.left) / 2.0 - width / 2.0;
        // Centres the box from ascent to descent, not the glyph's own ink: with 20 pixels above
        // and 10 below, the baseline lies 5 under the cell's middle.
        const double baseline = (cell.top + cell.bottom) / 2.0 + (face_->Ascent() - face_->Descent()) * scale / 2.0;
        const uint32_t glyph = face_->GlyphIndex(code);
        Canvas().DrawGlyphs(*face_, size, &glyph, &x, 1, baseline, 0);
    }
    DrawItemNumber(index, cell, true);
    return true;
}

bool RunSymbolSelectDialog(HWND owner, int32_t& character, const MENSORFONT& font) {
    // The item's number holds just the low 16 bits, so 0x1D11E becomes 0xD11E there; the full code
    // goes in as the last argument.
    const SelectionDialogItem item{static_cast<uint16_t>(character & 0xFFFF), SelectItems::kCharacterKind};
    SymbolSelectDialog dialog(owner, &item, font, true, character);
    if (!dialog.DoModal())
        return false;
    character = dialog.character;
    return true;
}

bool RunCharSelectDialog(HWND owner, uint8_t& character, const MENSORFONT& font) {
    const SelectionDialogItem item{character, SelectItems::kCharacterKind};
    SymbolSelectDialog dialog(owner, &item, font, true, character);
    // Must be set before DoModal, since the list is built while the dialog opens; it keeps the
    // choice within 0-255.
    dialog.eightBit = true;
    if (!dialog.DoModal())
        return false;
    character = static_cast<uint8_t>(dialog.character & 0xFF);
    return true;
}

// The text menus' Symbol command opens the selector.
const SymbolChooserRegistration textSymbols(&RunSymbolSelectDialog);
