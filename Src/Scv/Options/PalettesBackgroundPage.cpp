/*
 * Lets the user set a picture or a plain colour behind the score and on the paper, along with
 * three palette switches. The constructor copies the live settings into a record; ShowOptions puts
 * it into the controls, ReadControls takes it back, and the command handler changes file names and
 * colours in it directly. The live settings and the tool host see nothing of this before
 * WriteOptions. Background and paper share the same code, which gets its record part, control ids
 * and swatch from SideOf.
 */
#include "Scv/Options/ProgramOptionPages.h"

#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

namespace ProgramPage = ProgramOptionPage;

// Every score view of every document is drawn again with its new background or paper.
constexpr uint32_t kTextureChangedHint = 0x8002;
// These double as positions in buttons, so the swatches have to be created background first.
constexpr int kBackground = 0, kPaper = 1;
constexpr int kPathTextLength = MAX_PATH;
// Counts char16_t units, including the one that must stay zero at the end of the name.
constexpr size_t kPictureLength = sizeof(TextureRecord::file) / sizeof(char16_t);

constexpr std::pair<PaletteOption, int> kPaletteSwitches[] = {
    {PaletteOption::AutoClosePalettes, ProgramPage::kClosePalettes},
    {PaletteOption::AutoCloseSimple, ProgramPage::kCloseSimple},
    {PaletteOption::SimpleShowRests, ProgramPage::kShowRests},
};

// Returns a reference, so it serves both to read and to set a switch. SimpleShowRests leaves by
// its break and ends at showRests.
bool& SwitchOf(SVPalettesBackgroundPage::Record& record, PaletteOption option) {
    switch (option) {
    case PaletteOption::AutoClosePalettes:
        return record.closePalettes;
    case PaletteOption::AutoCloseSimple:
        return record.closeSimple;
    case PaletteOption::SimpleShowRests:
        break;
    }
    return record.showRests;
}

bool SameTexture(const TextureRecord& a, const TextureRecord& b) {
    TextureSetting left, right;
    left.stored = a;
    right.stored = b;
    return left == right;
}

// The live setting takes the page's record when it differs, and loads its picture; true when it changed.
bool Assign(TextureSetting& live, const TextureRecord& record) {
    if (SameTexture(live.stored, record))
        return false;
    // The new record has to be in place, and the old picture gone, before ApplyTextureSettings is
    // handed the setting.
    live.stored = record;
    live.DropImage();
    ApplyTextureSettings(live);
    return true;
}

} // namespace

SVPalettesBackgroundPage::SVPalettesBackgroundPage()
    : SVProgramOptionPage(ProgramPage::kPalettesTemplate, LibraryString::PalettesPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

// The stored part of a Side refers to the page's record, so writing through even a const or copied
// Side changes the record. The button is null until OnSetActive has made the swatch. An index
// other than kBackground yields the paper.
SVPalettesBackgroundPage::Side SVPalettesBackgroundPage::SideOf(int index) {
    ColorSwatch* button = buttons.size() > static_cast<size_t>(index) ? &buttons[static_cast<size_t>(index)] : nullptr;
    if (index == kBackground)
        return {ProgramPage::kBackgroundItems, record.background, button};
    return {ProgramPage::kPaperItems, record.paper, button};
}

void SVPalettesBackgroundPage::ReadOptions() {
    record.background = GetBackgroundSettings().stored;
    record.paper = GetPaperSettings().stored;
    ToolHost* host = GetToolHost();
    for (const auto& [option, item] : kPaletteSwitches)
        SwitchOf(record, option) = host && host->ReadPaletteOption(option);
}

// The swatches are tied to m_hWnd, so they wait for the first activation; later ones find buttons
// filled and keep them.
BOOL SVPalettesBackgroundPage::OnSetActive() {
    if (buttons.empty()) {
        for (int side : {kBackground, kPaper}) {
            const Side s = SideOf(side);
            // The record is packed: its colour is copied out before it is passed on.
            const COLORREF colour = s.stored.colour;
            buttons.emplace_back(m_hWnd, s.items.swatch, s.items.colorButton, colour, GetCustomColors(),
                                 kCustomColorCount);
        }
    }
    return SVProgramOptionPage::OnSetActive();
}

void SVPalettesBackgroundPage::ShowOptions() {
    for (const auto& [option, item] : kPaletteSwitches)
        SetItemCheck(item, SwitchOf(record, option) ? BST_CHECKED : BST_UNCHECKED);
    for (int side : {kBackground, kPaper}) {
        const Side s = SideOf(side);
        CheckRadioGroup(s.items.picture, s.items.color, s.stored.useTexture ? s.items.picture : s.items.color);
        CheckRadioGroup(s.items.tiled, s.items.stretched, s.stored.tile ? s.items.tiled : s.items.stretched);
        if (s.button)
            s.button->SetColor(s.stored.colour);
    }
    // Comes last because it looks at the picture radio buttons, which have to be set by then.
    ShowEnablingAndPaths();
}

void SVPalettesBackgroundPage::ShowEnablingAndPaths() {
    if (!m_hWnd)
        return;
    WCHAR builtIn[kPathTextLength] = {};
    LoadStringResource(LibraryString::BuiltInPictureText, builtIn, kPathTextLength);
    for (int side : {kBackground, kPaper}) {
        const Side s = SideOf(side);
        // Enabling follows the radio button on screen, not the record. While it is checked, the
        // file and layout controls are enabled and the colour button is not; otherwise it is the
        // other way round.
        const bool picture = IsItemChecked(s.items.picture);
        for (int item : {s.items.choose, s.items.builtIn, s.items.tiled, s.items.stretched, s.items.path})
            EnableItem(item, picture);
        EnableItem(s.items.colorButton, !picture);
        SetItemTextW(s.items.path, s.stored.file[0] ? s.stored.file : builtIn);
    }
}

// File names are not read here, since the path control may show the built-in text instead of a
// name. A side without a swatch keeps its recorded colour.
void SVPalettesBackgroundPage::ReadControls() {
    for (const auto& [option, item] : kPaletteSwitches)
        SwitchOf(record, option) = IsItemChecked(item);
    for (int side : {kBackground, kPaper}) {
        const Side s = SideOf(side);
        s.stored.useTexture = IsItemChecked(s.items.picture) ? 1 : 0;
        s.stored.tile = IsItemChecked(s.items.tiled) ? 1 : 0;
        if (s.button)
            s.stored.colour = s.button->GetColor();
    }
}

void SVPalettesBackgroundPage::WriteOptions() {
    // Each Assign has its own statement: called inside the || below, the paper would be skipped
    // whenever the background had changed.
    const bool background = Assign(GetBackgroundSettings(), record.background);
    const bool paper = Assign(GetPaperSettings(), record.paper);
    // A picture that could not be read is forgotten by the live setting; the page shows what is in force.
    record.background = GetBackgroundSettings().stored;
    record.paper = GetPaperSettings().stored;
    if (ToolHost* host = GetToolHost())
        for (const auto& [option, item] : kPaletteSwitches)
            host->WritePaletteOption(option, SwitchOf(record, option));
    if (background || paper)
        UpdateScoreViews(kTextureChangedHint);
}

void SVPalettesBackgroundPage::ChoosePicture(Side side, int dialogKind) {
    MENSORFILE file(side.stored.file);
    if (!ChooseFileToOpen(m_hWnd, file, dialogKind, 0))
        return;
    const std::u16string chosen = file.path;
    // The same file spelt in other letter case is no change.
    if (EqualsNoCaseAscii(chosen, std::u16string(side.stored.file)))
        return;
    // Clearing the whole field leaves no tail of a longer old name. The copy adds no zero itself
    // and stops at kPictureLength - 1 units, so the last one stays zero.
    std::memset(side.stored.file, 0, sizeof side.stored.file);
    chosen.copy(side.stored.file, std::min(chosen.size(), kPictureLength - 1));
    NoteChange();
    ShowEnablingAndPaths();
}

bool SVPalettesBackgroundPage::HandleCommand(int id, int code) {
    if (code != BN_CLICKED)
        return false;
    for (const auto& [option, item] : kPaletteSwitches) {
        if (id == item) {
            NoteChange();
            return true;
        }
    }
    for (int side : {kBackground, kPaper}) {
        const Side s = SideOf(side);
        if (id == s.items.choose) {
            ChoosePicture(s, side == kBackground ? DialogKind::OpenBackground : DialogKind::OpenPaper);
            return true;
        }
        if (id == s.items.builtIn) {
            // An empty name already means the built-in picture, so choosing it again is no change.
            if (s.stored.file[0]) {
                std::memset(s.stored.file, 0, sizeof s.stored.file);
                NoteChange();
            }
            ShowEnablingAndPaths();
            return true;
        }
        if (id == s.items.colorButton) {
            if (s.button && s.button->ChooseColor()) {
                s.stored.colour = s.button->GetColor();
                NoteChange();
            }
            return true;
        }
        const bool radio =
            id == s.items.picture || id == s.items.color || id == s.items.tiled || id == s.items.stretched;
        if (radio) {
            // This must be a copy, because ReadControls overwrites what s.stored refers to.
            // Clicking the radio button already chosen gives an equal record, and no change is
            // noted.
            const TextureRecord before = s.stored;
            ReadControls();
            if (!SameTexture(before, s.stored))
                NoteChange();
            ShowEnablingAndPaths();
            return true;
        }
    }
    return false;
}
