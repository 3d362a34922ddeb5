#pragma once
// The style library: every pattern and voicing of the generator, as numbered resources of named types (one to four
// characters) in one indexed file. The file: the magic "SCVSTYLE", a 32-bit version and a 32-bit count, that many
// index entries {type (4 bytes, NUL-padded), number, offset, size; 32-bit little-endian}, then the bytes the
// entries point at. A file whose index or offsets do not fit its size is refused as a whole.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rhythm {

inline constexpr char kStyleMagic[8] = {'S', 'C', 'V', 'S', 'T', 'Y', 'L', 'E'};
inline constexpr uint32_t kStyleVersion = 1;
inline constexpr size_t kStyleHeaderBytes = 16;
inline constexpr size_t kStyleEntryBytes = 16;
inline constexpr size_t kStyleTypeChars = 4;
// Far above what a style needs; a larger file is refused before it is read.
inline constexpr size_t kMaxStyleFileBytes = 16 * 1024 * 1024;

struct StyleResource {
    std::string type;
    uint32_t number = 0;
    std::vector<uint8_t> bytes;
};

class StyleLibrary {
public:
    // Null when the file is missing, too large or damaged.
    static std::unique_ptr<StyleLibrary> Load(const std::string& path);
    static std::unique_ptr<StyleLibrary> FromBytes(std::vector<uint8_t> bytes);
    // The resource's bytes and size; null when the library has no such resource.
    const uint8_t* Find(std::string_view type, uint32_t number, size_t& size) const;

private:
    std::vector<uint8_t> bytes_;
    std::map<std::pair<std::string, uint32_t>, std::pair<size_t, size_t>> index_;
};

// The file of these resources, as StyleLibrary reads it.
std::vector<uint8_t> WriteStyleLibrary(const std::vector<StyleResource>& resources);
// A type name as the look-ups use it: its first four characters.
std::string StyleTypeName(std::string_view type);

void SelectStyleModule(int unused);
int CountPatterns(std::string_view type);
const uint8_t* LoadPattern(std::string_view type, int number);
size_t PatternSize(std::string_view type, int number);
void LockPattern(const uint8_t* address);
void UnlockPattern(const uint8_t* address);

} // namespace rhythm
