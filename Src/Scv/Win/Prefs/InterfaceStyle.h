#pragma once
// The interface style: the toolbar style (button size and style flags) that the display calls for, and the two
// textures kept in the registry rather than the settings file, the background painted behind the pages of a score
// window and the paper painted on the pages, each turned into an image ready to paint.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class GdiDC;

// The registry key of the interface style under HKEY_CURRENT_USER.
inline constexpr char16_t kInterfaceStyleKey[] = u"Software\\Cantorel\\ScorvoLyrette2012\\Lyrette\\InterfaceStyle";

struct ToolbarStyle {
    int32_t size = 0;       // 0 small, 1 medium, 2 large
    int32_t styleFlags = 0; // 6 or 9
};
namespace ToolbarSize {
inline constexpr int32_t Small = 0;
inline constexpr int32_t Medium = 1;
inline constexpr int32_t Large = 2;
} // namespace ToolbarSize
namespace ToolbarStyleFlags {
inline constexpr int32_t Plain = 6;
inline constexpr int32_t Images = 9;
} // namespace ToolbarStyleFlags

// The style the display calls for: medium images when it shows more than 256 colours on more than 640 x 480
// pixels, small plain buttons otherwise.
ToolbarStyle ComputeDefaultToolbarStyle(uint32_t colours, int screenWidth, int screenHeight);
// The style of this process, computed from the screen on the first call.
void GetToolbarStyle(ToolbarStyle& style);
// The colours the screen shows: 2 to the power of its bits per pixel, 0xFFFFFFFF from 32 bits on.
uint32_t GetScreenColorCount();

#pragma pack(push, 1)
// A texture as the registry keeps it (526 bytes).
struct TextureRecord {
    uint8_t useTexture = 1;
    uint8_t tile = 1;
    char16_t file[260] = {}; // empty: the built-in texture
    uint32_t colour = 0x00FFFFFF;
};
#pragma pack(pop)
static_assert(sizeof(TextureRecord) == 526);

class TextureSetting {
public:
    explicit TextureSetting(UINT builtInBitmap = 0) : builtIn_(builtInBitmap) {}
    TextureSetting(const TextureSetting& other) = default;
    TextureSetting& operator=(const TextureSetting& other) = default;
    // Flags and colour equal and file names equal but for letter case.
    bool operator==(const TextureSetting& other) const;

    TextureRecord stored;
    UINT BuiltInBitmap() const { return builtIn_; }
    // The texture ready to paint; null until applied, and when nothing could be loaded.
    const std::shared_ptr<GdiDC>& Image() const { return image_; }
    void DropImage() { image_.reset(); }
    void SetImage(std::shared_ptr<GdiDC> image) { image_ = std::move(image); }

private:
    UINT builtIn_;
    std::shared_ptr<GdiDC> image_;
};

// The two settings, loaded on their first use.
TextureSetting& GetBackgroundSettings();
TextureSetting& GetPaperSettings();
void LoadBackgroundSettings();
void LoadPaperSettings();
// The stored record into the registry, then applied again.
void SaveBackgroundSettings();
void SavePaperSettings();
// The image of the setting: its file (message 9689 and the file forgotten when it cannot be read), else its
// built-in texture.
void ApplyTextureSettings(TextureSetting& setting);
// Fills the area of a bitmap as the setting says: the plain colour, or the texture tiled from the area's corner
// or stretched over it.
void PaintTexture(const TextureSetting& setting, GdiDC& target, const RECT& area);
