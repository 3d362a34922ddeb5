/*
 * Maps a store's kind to an INI file and works on the one section that bears the store's name. The
 * constructor resolves the file; without one, or without the access bit needed, the typed getters
 * return the caller's default and the setters do nothing. Setters change only the INI object and
 * raise a flag, and the destructor saves once if the flag is up. Paths of kinds from 16 up are
 * kept in a table shared by all stores, under a lock.
 */
#include "Tutorio/kvPrefs.h"

#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <map>
#include <mutex>

namespace kvLib {

namespace {

constexpr int32_t kCommonAppData = 6;
constexpr const char* kPrefsFolders[] = {"Cantorel", "Tutorio Studio"};
constexpr const char* kUserPrefsFile = "UserPrefs.ini";
constexpr const char* kRootPrefsFile = "RootPrefs.ini";
constexpr const char* kMachinePrefsFolder = "Cantorel";
constexpr const char* kMachinePrefsFile = "MachinePrefs.ini";
// HasKey looks a key up with this default: a value equal to it counts as absent.
constexpr const char* kAbsentSentinel = "~+#&*-";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Kinds above 16 live only where the table names them; kind 16 enters itself when first resolved.
std::mutex locationLock;
// Callers hold locationLock. The table is built on first use, so it is ready even for a static
// initialiser in another source file.
std::map<int32_t, CharString>& Locations() {
    static std::map<int32_t, CharString> table;
    return table;
}
void ClearLocations() {
    std::lock_guard<std::mutex> hold(locationLock);
    Locations().clear();
}
GlobalReset resetLocations(ClearLocations);

bool IsMachineKind(int32_t kind) {
    // The bit is tested on the two's complement form: -32768 has it and is a machine kind, -65536
    // has not.
    return kind == kvPrefs::kKindMachineKey || (kind < 0 && (kind & kvPrefs::kMachineKeyBit));
}

// The folder below the common application-data folder, each step made when missing and asked to.
bool DataFolder(std::initializer_list<const char*> names, bool make, kvFile& folder) {
    if (!GetSpecialFolder(folder, kCommonAppData))
        return false;
    for (const char* name : names) {
        folder = kvFile(folder, name);
        // Parents come before children, and the first folder that cannot be made ends the walk.
        // Without make nothing is tested on disk, so the path is given even when its folders are
        // absent.
        if (make && !folder.FolderExists(true) && !folder.CreateFolder())
            return false;
    }
    return true;
}

// Either case is taken, so 'B' and 'b' both give 11; -1 tells GetBinary to stop.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool kvPrefs::ResolveFile(int32_t kind, bool makeFolders, kvFile& file) {
    kvFile folder("");
    // Tested first, because negative kinds are also below 16 and would otherwise end up at the
    // root file.
    if (IsMachineKind(kind)) {
        if (!DataFolder({kMachinePrefsFolder}, makeFolders, folder))
            return false;
        file = kvFile(folder, kMachinePrefsFile);
        return true;
    }
    if (kind >= kKindPitchRecSettings) {
        // Held from the lookup to the emplace, so two threads asking for kind 16 at once cannot
        // both miss the table.
        std::lock_guard<std::mutex> hold(locationLock);
        auto found = Locations().find(kind);
        if (found != Locations().end()) {
            file = kvFile(found->second);
            return true;
        }
        if (kind != kKindPitchRecSettings)
            return false;
        if (!DataFolder({kPitchRecSettingsFolders[0], kPitchRecSettingsFolders[1], kPitchRecSettingsFolders[2],
                         kPitchRecSettingsFolders[3]},
                        makeFolders, folder))
            return false;
        file = kvFile(folder, kPitchRecSettingsFileName);
        Locations().emplace(kind, file.GetPath());
        return true;
    }
    if (!DataFolder({kPrefsFolders[0], kPrefsFolders[1]}, makeFolders, folder))
        return false;
    // Whatever is left below 16 and is not 0 shares the root file: 2, but also 5 or a negative
    // kind without the machine bit. Only kind 2 hides it.
    file = kvFile(folder, kind == kKindUserPrefs ? kUserPrefsFile : kRootPrefsFile);
    if (kind == kKindHiddenRootPrefs)
        file.SetHidden(true);
    return true;
}

kvPrefs::kvPrefs(int32_t storeKind, const CharString& storeName, int32_t storeAccess)
    : name(storeName), kind(storeKind), access(storeAccess) {
    kvFile file("");
    // A store that only reads leaves the disk as it is.
    if (ResolveFile(kind, (access & kAccessWrite) != 0, file))
        ini = std::make_unique<kvINIFile>(file);
}

kvPrefs::~kvPrefs() {
    if (ini && changed)
        ini->Save();
}

CharString kvPrefs::GetString(const CharString& key, const CharString& defaultValue) const {
    return CanRead() ? ini->GetString(name, key, defaultValue) : defaultValue;
}

int32_t kvPrefs::GetInt(const CharString& key, int32_t defaultValue) const {
    return CanRead() ? ini->GetInt(name, key, defaultValue) : defaultValue;
}

float kvPrefs::GetFloat(const CharString& key, float defaultValue) const {
    return CanRead() ? ini->GetFloat(name, key, defaultValue) : defaultValue;
}

bool kvPrefs::GetBool(const CharString& key, bool defaultValue) const {
    return CanRead() ? ini->GetBool(name, key, defaultValue) : defaultValue;
}

bool kvPrefs::HasKey(const CharString& key) const {
    return CanRead() && std::strcmp(GetString(key, CharString(kAbsentSentinel)).GetText(), kAbsentSentinel) != 0;
}

int32_t kvPrefs::GetBinary(const CharString& key, uint8_t* buffer, int32_t& size) const {
    const int32_t room = size;
    // Zeroed before the checks, so each early return reports no bytes; the room was saved above.
    size = 0;
    if (!CanRead() || !buffer)
        return 0;
    const CharString text = GetString(key, CharString());
    const int32_t length = text.GetLength();
    // Two digits make a byte, so room for 3 bytes takes up to 6 characters and refuses 7. The
    // product is 64-bit because doubling a large room would overflow.
    if (int64_t{room} * 2 < length)
        return 0;
    const char* digits = text.GetText();
    // An odd last digit is dropped, and the first pair that is not hexadecimal ends the data:
    // "0AFFG1" gives 10 and 255, size 2.
    for (int32_t i = 0; i + 1 < length; i += 2) {
        const int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            break;
        buffer[size++] = static_cast<uint8_t>(high << 4 | low);
    }
    return size;
}

int32_t kvPrefs::GetValueNames(std::vector<CharString>& names) const {
    names.clear();
    if (!CanRead())
        return 0;
    for (const INISection& section : ini->GetSections())
        if (EqualsNoCase(section.name, name)) {
            for (const TKeyValuePair& pair : section.pairs)
                names.push_back(pair.key);
            // Should two sections match when case is ignored, only the first is listed.
            break;
        }
    return static_cast<int32_t>(names.size());
}

void kvPrefs::SetString(const CharString& key, const CharString& value) {
    if (!CanWrite())
        return;
    ini->SetString(name, key, value);
    changed = 1;
}

void kvPrefs::SetInt(const CharString& key, int32_t value) {
    if (!CanWrite())
        return;
    ini->SetInt(name, key, value);
    changed = 1;
}

void kvPrefs::SetFloat(const CharString& key, float value) {
    if (!CanWrite())
        return;
    ini->SetFloat(name, key, value);
    changed = 1;
}

void kvPrefs::SetBool(const CharString& key, bool value) {
    if (!CanWrite())
        return;
    ini->SetBool(name, key, value);
    changed = 1;
}

int32_t kvPrefs::SetBinary(const CharString& key, const uint8_t* bytes, int32_t count) {
    // Null bytes are accepted only with a count of 0, which passes an empty text to SetString, the
    // same value DeleteKey uses.
    if (!CanWrite() || (!bytes && count > 0) || count < 0)
        return 0;
    std::string text;
    text.reserve(static_cast<size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        // High half first, as GetBinary reads it back: 175 becomes "AF".
        text.push_back(kHexDigits[bytes[i] >> 4]);
        text.push_back(kHexDigits[bytes[i] & 0xF]);
    }
    // SetString also raises the changed flag, so the bytes are saved with the store.
    SetString(key, CharString(text.c_str()));
    return count;
}

bool kvPrefs::DeleteKey(const CharString& key) {
    if (!CanWrite())
        return false;
    // An empty value removes the key.
    ini->SetString(name, key, CharString());
    changed = 1;
    // True means the store may write, not that the key was there.
    return true;
}

bool kvPrefs::DeleteSection() {
    if (!CanWrite())
        return false;
    ini->DeleteSection(name);
    changed = 1;
    return true;
}

} // namespace kvLib
