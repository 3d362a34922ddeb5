#pragma once
// The universal-instrument table: the instrument identifier a staff was made from (the one of the program's
// instrument catalogue that the staff record keeps) mapped to an instrument key, read once from the plug-in's own
// XML resource when the plug-in file is attached.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace vzp {

// The resource the table is read from, and its text (written by the build from the instrument catalogue).
inline constexpr const char* kUniversalInstrumentsResource = "ScorvoInstUUIDs";
extern const char kUniversalInstrumentsXml[];
extern const size_t kUniversalInstrumentsXmlSize;

// The instrument key ("Flte") of a generic family name ("flute"); 0 for "undefined", an empty or an unknown name.
uint32_t GenericFamilyKey(const std::string& generic);

class UniversalInstrumentTable {
public:
    static UniversalInstrumentTable& Instance();
    // Keeps the module the resource comes from and empties the map.
    void Reset(const void* module);
    // Fills the map from the plug-in's XML resource of that name (matched without regard to case); false when no
    // module was kept or there is no such resource.
    bool Load(const char* resourceName);
    // The same from the bytes of an XML document; one that is not well formed adds nothing.
    void LoadDocument(const char* bytes, size_t size);
    // The key stored under the identifier's 32 lower-case hex digits; 0 when the table lacks it.
    uint32_t Lookup(const std::string& uuidText) const;
    size_t Size() const { return keys_.size(); }

private:
    const void* module_ = nullptr;
    std::map<std::string, uint32_t> keys_;
};

// The identifier of 16 bytes as 32 lower-case hex digits, two a byte in byte order.
std::string UuidText(const uint8_t* bytes);

} // namespace vzp
