/*
 * Loads a style file into memory, indexes it by type and number, and answers pattern look-ups from
 * that index. FromBytes checks the bounds of every entry once, so Find can hand out addresses
 * inside the library's own bytes without checking again; these stay valid only while the library
 * lives. WriteStyleLibrary produces the same layout from a list of resources. The pattern
 * functions work on LookupModule in the shared generator state, which SelectStyleModule must point
 * at the loaded library first.
 */
#include "rhythmsection/StyleLibrary.h"

#include "rhythmsection/ErrorDialog.h"
#include "rhythmsection/GeneratorState.h"

#include <cstring>
#include <fstream>

namespace rhythm {

namespace {

constexpr char kMissingLibrary[] = "Can't find the Bopface Libraries. Please reinstall the plug-in from your Scorvo CD";

// Assembled from single bytes, so the result does not depend on the host's byte order or on
// alignment.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::string StyleTypeName(std::string_view type) {
    return std::string(type.substr(0, kStyleTypeChars));
}

std::unique_ptr<StyleLibrary> StyleLibrary::Load(const std::string& path) {
    // Opened at its end, so the position read next is the file's size; the size limit is then
    // tested before memory is taken.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return nullptr;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxStyleFileBytes)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return nullptr;
    return FromBytes(std::move(bytes));
}

std::unique_ptr<StyleLibrary> StyleLibrary::FromBytes(std::vector<uint8_t> bytes) {
    // The size test stands first because the magic and version tests read the first 12 bytes.
    if (bytes.size() < kStyleHeaderBytes || bytes.size() > kMaxStyleFileBytes ||
        std::memcmp(bytes.data(), kStyleMagic, sizeof kStyleMagic) != 0 || ReadU32(&bytes[8]) != kStyleVersion)
        return nullptr;
    const uint64_t count = ReadU32(&bytes[12]);
    // A 48-byte file has room for (48 - 16) / 16 = 2 entries; a count of 3 is refused before any
    // entry is read.
    if (count > (bytes.size() - kStyleHeaderBytes) / kStyleEntryBytes)
        return nullptr;
    auto library = std::unique_ptr<StyleLibrary>(new StyleLibrary);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = &bytes[kStyleHeaderBytes + i * kStyleEntryBytes];
        const uint64_t offset = ReadU32(entry + 8);
        const uint64_t size = ReadU32(entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. An offset equal to the
        // file's size passes only with a size of 0.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return nullptr;
        std::string type(reinterpret_cast<const char*>(entry), kStyleTypeChars);
        // The field has no NUL when all four characters are used, so the string is built from four
        // bytes and then cut at its first NUL.
        type.resize(std::strlen(type.c_str()));
        if (type.empty())
            return nullptr;
        // The first entry of a type and number holds; later ones are never looked at.
        library->index_.emplace(std::make_pair(std::move(type), ReadU32(entry + 4)),
                                std::make_pair(static_cast<size_t>(offset), static_cast<size_t>(size)));
    }
    // The index holds offsets, not addresses, and so is unaffected by the move.
    library->bytes_ = std::move(bytes);
    return library;
}

// The size is written only when the resource is found. The type is shortened to four characters as
// in the index, so longer names still match.
const uint8_t* StyleLibrary::Find(std::string_view type, uint32_t number, size_t& size) const {
    const auto it = index_.find({StyleTypeName(type), number});
    if (it == index_.end())
        return nullptr;
    size = it->second.second;
    // A resource of no bytes still exists: its address is the end of the index.
    return bytes_.data() + it->second.first;
}

std::vector<uint8_t> WriteStyleLibrary(const std::vector<StyleResource>& resources) {
    std::vector<uint8_t> out(kStyleMagic, kStyleMagic + sizeof kStyleMagic);
    WriteU32(out, kStyleVersion);
    WriteU32(out, static_cast<uint32_t>(resources.size()));
    // Data starts right after the index. Two resources of 10 and 5 bytes have an index ending at
    // 16 + 32 = 48, so their offsets are 48 and 58.
    size_t offset = kStyleHeaderBytes + resources.size() * kStyleEntryBytes;
    for (const StyleResource& r : resources) {
        // Zero-filled, which pads short names with NULs; names over four characters are cut.
        char type[kStyleTypeChars] = {};
        std::memcpy(type, r.type.data(), std::min(r.type.size(), kStyleTypeChars));
        out.insert(out.end(), type, type + kStyleTypeChars);
        WriteU32(out, r.number);
        WriteU32(out, static_cast<uint32_t>(offset));
        WriteU32(out, static_cast<uint32_t>(r.bytes.size()));
        offset += r.bytes.size();
    }
    // Must follow the order of the index loop, since the offsets were added up in that order.
    for (const StyleResource& r : resources)
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    return out;
}

// The argument has no effect. LookupModule does not own the library, so it must be selected again
// whenever StyleModule is replaced, and it is null after a failed load.
void SelectStyleModule(int) {
    GeneratorState& g = Generator();
    g.LookupModule = g.StyleModule.get();
}

int CountPatterns(std::string_view type) {
    const GeneratorState& g = Generator();
    if (!g.LookupModule)
        return 0;
    const uint32_t base = g.AltFeel ? kAltPatternBase : kPatternBase;
    int count = 0;
    size_t size = 0;
    // Counts numbers without a gap from the base of the current feel: with base, base + 1 and base
    // + 3 present the result is 2.
    while (g.LookupModule->Find(type, base + static_cast<uint32_t>(count), size))
        ++count;
    return count;
}

const uint8_t* LoadPattern(std::string_view type, int number) {
    const GeneratorState& g = Generator();
    if (!g.LookupModule) {
        // Once a generation: every later load of the same generation would say the same.
        if (!g.MissingLibraryShown)
            ShowErrorBox(kMissingLibrary);
        Generator().MissingLibraryShown = true;
        return nullptr;
    }
    size_t size = 0;
    // The number is the full resource number with its base already added. Negative ones are caught
    // here because the cast would make them huge valid numbers.
    return number < 0 ? nullptr : g.LookupModule->Find(type, static_cast<uint32_t>(number), size);
}

// A missing resource and one of no bytes both give 0; LoadPattern tells them apart.
size_t PatternSize(std::string_view type, int number) {
    const GeneratorState& g = Generator();
    size_t size = 0;
    if (!g.LookupModule || number < 0 || !g.LookupModule->Find(type, static_cast<uint32_t>(number), size))
        return 0;
    return size;
}

void LockPattern(const uint8_t*) {}

void UnlockPattern(const uint8_t*) {}

} // namespace rhythm
