/*
 * Supplies the default toolbar style and the background and paper textures of the windows. The
 * three values live in process-wide optionals that are filled on first use and emptied by the
 * global reset. A texture's record is read from the registry, and ApplyTextureSettings then turns
 * it into an image; saving writes the record and applies it again. PaintTexture draws from that
 * image or falls back to the plain colour.
 */
#include "Scv/Win/Prefs/InterfaceStyle.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Registry.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t kFewestFullColours = 256;
constexpr int kSmallestFullWidth = 640, kSmallestFullHeight = 480;
// The screens the program's windows draw on keep 32 bits a pixel.
constexpr int kScreenBitsPerPixel = 32;
constexpr char16_t kBackgroundValue[] = u"BackgroundSettings";
constexpr char16_t kPaperValue[] = u"PaperSettings";
// The built-in textures in the resource library.
constexpr UINT kBuiltInBackground = 1790;
constexpr UINT kBuiltInPaper = 1791;

std::optional<ToolbarStyle> toolbarStyle;
std::optional<TextureSetting> background, paper;
const GlobalReset interfaceStyleReset([] {
    toolbarStyle.reset();
    background.reset();
    paper.reset();
});

void LoadSetting(TextureSetting& setting, const char16_t* valueName) {
    // This sets only the starting value: a valid record found in the registry below replaces it.
    if (GetScreenColorCount() <= kFewestFullColours)
        setting.stored.useTexture = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // Read into a copy, so that a value of the wrong type or size leaves the current setting
        // untouched.
        TextureRecord read = setting.stored;
        DWORD size = sizeof read;
        DWORD type = 0;
        if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) == ERROR_SUCCESS &&
            type == REG_BINARY && size == sizeof read) {
            // A name without its terminator ends at the record's last unit.
            read.file[std::size(read.file) - 1] = 0;
            setting.stored = read;
            setting.DropImage();
        }
        RegCloseKey(key);
    }
    // Runs even when the registry held nothing, as the built-in bitmap has to be loaded in that
    // case.
    ApplyTextureSettings(setting);
}

void SaveSetting(TextureSetting& setting, const char16_t* valueName) {
    HKEY key = nullptr;
    // A write that fails changes nothing: the setting is applied all the same.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        // The record is stored as raw bytes. Changing the size of TextureRecord makes LoadSetting
        // reject the values already stored.
        RegSetValueExW(key, valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&setting.stored),
                       sizeof setting.stored);
        RegCloseKey(key);
    }
    ApplyTextureSettings(setting);
}

} // namespace

ToolbarStyle ComputeDefaultToolbarStyle(uint32_t colours, int screenWidth, int screenHeight) {
    // All three limits are exclusive: a screen of exactly 640 by 480 gets the small plain style,
    // one of 1920 by 1080 with enough colours the medium one with images.
    if (colours > kFewestFullColours && screenWidth > kSmallestFullWidth && screenHeight > kSmallestFullHeight)
        return ToolbarStyle{ToolbarSize::Medium, ToolbarStyleFlags::Images};
    return ToolbarStyle{ToolbarSize::Small, ToolbarStyleFlags::Plain};
}

uint32_t GetScreenColorCount() {
    constexpr int kUnlimitedFrom = 32;
    // Shifting a 32-bit value by 32 is undefined, so that depth answers with the largest number
    // instead. The remainder keeps the shift count in range even in the branch not taken; a depth
    // of 16 would give 65536.
    return kScreenBitsPerPixel >= kUnlimitedFrom ? 0xFFFFFFFF : uint32_t{1} << (kScreenBitsPerPixel % kUnlimitedFrom);
}

void GetToolbarStyle(ToolbarStyle& style) {
    // Computed once and kept, so a later change of screen size shows only after a global reset.
    if (!toolbarStyle)
        toolbarStyle = ComputeDefaultToolbarStyle(GetScreenColorCount(), GetSystemMetrics(SM_CXSCREEN),
                                                  GetSystemMetrics(SM_CYSCREEN));
    style = *toolbarStyle;
}

bool TextureSetting::operator==(const TextureSetting& other) const {
    // The loaded image and the built-in bitmap take no part in the comparison, and file names that
    // differ only in case are equal.
    return stored.useTexture == other.stored.useTexture && stored.tile == other.stored.tile &&
           stored.colour == other.stored.colour && CompareNoCase(stored.file, other.stored.file) == 0;
}

// The reference points into the optional, so it must not be kept across a global reset.
TextureSetting& GetBackgroundSettings() {
    if (!background)
        LoadBackgroundSettings();
    return *background;
}

TextureSetting& GetPaperSettings() {
    if (!paper)
        LoadPaperSettings();
    return *paper;
}

void LoadBackgroundSettings() {
    // An existing object is reused, so references handed out earlier stay valid when the settings
    // are loaded again.
    if (!background)
        background.emplace(kBuiltInBackground);
    LoadSetting(*background, kBackgroundValue);
}

void LoadPaperSettings() {
    if (!paper)
        paper.emplace(kBuiltInPaper);
    LoadSetting(*paper, kPaperValue);
}

void SaveBackgroundSettings() {
    // The getter loads the stored setting first if nothing has been loaded yet.
    SaveSetting(GetBackgroundSettings(), kBackgroundValue);
}

void SavePaperSettings() {
    SaveSetting(GetPaperSettings(), kPaperValue);
}

void ApplyTextureSettings(TextureSetting& setting) {
    if (setting.stored.file[0]) {
        std::shared_ptr<GdiDC> image = LoadImageFile(setting.stored.file);
        if (!image) {
            AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::TextureUnreadableAlert, setting.stored.file);
            // With the name cleared, the next call takes the built-in bitmap and does not alert
            // about the same file again.
            setting.stored.file[0] = 0;
            return;
        }
        setting.SetImage(std::move(image));
        return;
    }
    setting.SetImage(LoadResourceImage(AfxGetResourceHandle(), setting.BuiltInBitmap()));
}

void PaintTexture(const TextureSetting& setting, GdiDC& target, const RECT& area) {
    GdiDC* image = setting.Image().get();
    // An image without width or height must not reach the tiling loops, which advance by its size
    // and would never end.
    if (!setting.stored.useTexture || !image || image->Width() <= 0 || image->Height() <= 0) {
        target.FillRect(area.left, area.top, area.right, area.bottom, setting.stored.colour);
        return;
    }
    if (!setting.stored.tile) {
        target.StretchBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, *image, 0, 0,
                          image->Width(), image->Height());
        return;
    }
    // Tiles start at the area's top left corner and the last ones are cut to fit: an image 100
    // wide in an area 250 wide is drawn at 0, 100 and 200, the last with a width of 50.
    for (LONG y = area.top; y < area.bottom; y += image->Height())
        for (LONG x = area.left; x < area.right; x += image->Width())
            image->PaintPartOnto(target.CairoContext(), x, y, 0, 0, std::min<LONG>(image->Width(), area.right - x),
                                 std::min<LONG>(image->Height(), area.bottom - y));
}
