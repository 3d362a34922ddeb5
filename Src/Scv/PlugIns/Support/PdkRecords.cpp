/*
 * Puts a layer between the plug-in's record calls and the host functions of the same names. A call
 * first has its version matched to the layout its size reveals. Preference tags are then served
 * from older six-word incidents, either field by field through a table or as a run of whole
 * incidents; other tags go on to the host. Fields sharing an incident are handled with one load
 * and at most one save of it. Frame calls clean the frame's entries before the host gets them. The
 * tables carry working marks, so passes over one table must not overlap.
 */
#include "Scv/PlugIns/Support/PdkRecords.h"

#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkApi.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

namespace pdk {
namespace {

// Layout versions the fix-up sets.
constexpr uint32_t kVersion5 = 0x05000000;
constexpr uint32_t kVersion6 = 0x06000000;
constexpr uint32_t kVersion8 = 0x08000000;
constexpr uint32_t kVersion9 = 0x09000000;
constexpr uint32_t kVersion10 = 0x0A000000;
// The sizes of the record layouts the version fix-up tells apart.
namespace LayoutBytes {
// HandleMensorVersion knows a layout by its size alone, so two layouts of one record kind must
// differ in size.
constexpr int32_t MDTStaffSpec = 66, MDTStaffSpec2003 = 102;
constexpr int32_t MeasureSpecNewer = 26, MeasureSpecOlder = 24;
constexpr int32_t StaffSystemSpecNewer = 28, StaffSystemSpecOlder = 24, StaffSystemSpecOldest = 22;
constexpr int32_t Gfhold = 12, MDTGfhold2004 = 10;
constexpr int32_t TextBlock = 48, MDTTextBlock2004 = 26;
constexpr int32_t ShapeExpression = 12, MDTShapeExpression2004 = 34;
} // namespace LayoutBytes
// Callers below this layout save preference tags as the host keeps them (no mapping).
constexpr uint32_t kMappedSaveVersion = 0x08000000;

void Warn(const char* text) {
    SX_AlertMessage(nullptr, 0, 0, text, kLibraryVersion);
}

// Raises a version that is too low and leaves a newer one: for a 26-byte SOMS record 0x09000000
// becomes 0x0A000000, while 0x0F000000 stays.
void AtLeast(uint32_t& version, uint32_t value) {
    if (version < value)
        version = value;
}
// Lowers a version that is too new for the layout: a 12-byte SDGF record asked for with 0x0A000000
// goes out as 0x08000000.
void AtMost(uint32_t& version, uint32_t value) {
    if (version > value)
        version = value;
}
// The alert appears only when the version is below kVersion9; with that version or a newer one
// nothing changes.
void Older2004(uint32_t& version, const char* warning) {
    if (version < kVersion9) {
        Warn(warning);
        version = kVersion9;
    }
}

// pfPL: 7 fields, 14 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTPlaybackPrefs_MAP_ARRAY[] = {
    {0, {'1', '3'}, 0, 0, 0, 1, 2, 0},  {0, {'3', '9'}, 0, 0, 2, 3, 2, 0}, {0, {'3', '6'}, 0, 0, 4, 0, 2, 0},
    {0, {'3', '6'}, 0, 0, 6, 5, 2, 0},  {0, {'3', '7'}, 0, 0, 8, 0, 2, 0}, {0, {'3', '7'}, 0, 0, 10, 1, 2, 0},
    {0, {'3', '7'}, 0, 0, 12, 2, 2, 0},
};
// pfDP: 36 fields, 76 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTDistancePrefs_MAP_ARRAY[] = {
    {0, {'2', '1'}, 0, 0, 0, 3, 2, 0},  {0, {'2', '1'}, 0, 0, 2, 5, 2, 0},  {0, {'5', '9'}, 0, 0, 4, 3, 2, 0},
    {0, {'5', '9'}, 0, 0, 6, 4, 2, 0},  {0, {'2', '2'}, 0, 0, 8, 1, 2, 0},  {0, {'2', '2'}, 0, 0, 10, 2, 2, 0},
    {0, {'2', '2'}, 0, 0, 12, 3, 2, 0}, {0, {'6', '7'}, 0, 0, 14, 3, 2, 0}, {0, {'6', '7'}, 0, 0, 16, 4, 2, 0},
    {0, {'6', '8'}, 0, 0, 18, 4, 4, 1}, {0, {'2', '0'}, 0, 0, 22, 1, 2, 0}, {0, {'2', '0'}, 0, 0, 24, 2, 2, 0},
    {0, {'1', '3'}, 0, 0, 26, 3, 2, 0}, {0, {'1', '9'}, 0, 0, 28, 0, 2, 0}, {0, {'1', '9'}, 0, 0, 30, 1, 2, 0},
    {0, {'6', '8'}, 0, 0, 32, 0, 2, 0}, {0, {'2', '1'}, 0, 0, 34, 1, 2, 0}, {0, {'6', '8'}, 0, 0, 36, 1, 2, 0},
    {0, {'2', '1'}, 0, 0, 38, 0, 2, 0}, {0, {'2', '7'}, 0, 0, 40, 5, 2, 0}, {0, {'1', '8'}, 0, 0, 42, 0, 2, 0},
    {0, {'1', '8'}, 0, 0, 44, 2, 2, 0}, {0, {'1', '8'}, 0, 0, 46, 1, 2, 0}, {0, {'2', '1'}, 0, 0, 48, 4, 2, 0},
    {0, {'3', '9'}, 0, 0, 50, 0, 2, 0}, {0, {'3', '9'}, 0, 0, 52, 1, 2, 0}, {0, {'6', '5'}, 0, 0, 54, 0, 4, 1},
    {0, {'6', '7'}, 0, 0, 58, 1, 2, 0}, {0, {'1', '8'}, 0, 0, 60, 5, 2, 0}, {0, {'6', '7'}, 0, 0, 62, 0, 2, 0},
    {0, {'1', '8'}, 0, 0, 64, 3, 2, 0}, {0, {'1', '8'}, 0, 0, 66, 4, 2, 0}, {0, {'1', '4'}, 0, 0, 68, 4, 2, 0},
    {0, {'1', '4'}, 0, 0, 70, 5, 2, 0}, {0, {'0', '1'}, 0, 0, 74, 5, 2, 0}, {0, {'7', '7'}, 0, 4, 72, 0, 2, 0},
};
// pfSI: 23 fields, 54 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTSizePrefs_MAP_ARRAY[] = {
    {0, {'6', '7'}, 0, 0, 0, 2, 2, 0},  {0, {'5', '8'}, 0, 0, 2, 4, 2, 0},  {0, {'6', '8'}, 0, 0, 4, 2, 4, 1},
    {0, {'6', '2'}, 0, 0, 8, 4, 4, 1},  {0, {'0', '3'}, 0, 0, 12, 3, 2, 0}, {0, {'2', '3'}, 0, 0, 14, 0, 2, 0},
    {0, {'1', '4'}, 0, 0, 16, 2, 2, 0}, {0, {'6', '4'}, 0, 0, 18, 1, 2, 0}, {0, {'2', '7'}, 0, 0, 20, 3, 2, 0},
    {0, {'5', '8'}, 0, 0, 22, 5, 2, 0}, {0, {'5', '9'}, 0, 0, 24, 0, 2, 0}, {0, {'5', '9'}, 0, 0, 26, 1, 2, 0},
    {0, {'0', '1'}, 0, 0, 28, 2, 2, 0}, {0, {'5', '9'}, 0, 0, 30, 2, 2, 0}, {0, {'0', '1'}, 0, 0, 32, 3, 2, 0},
    {0, {'9', '7'}, 0, 0, 34, 0, 4, 1}, {0, {'2', '0'}, 0, 0, 38, 4, 2, 0}, {0, {'2', '0'}, 0, 0, 40, 5, 2, 0},
    {0, {'0', '3'}, 0, 0, 42, 2, 2, 0}, {0, {'2', '1'}, 0, 0, 44, 2, 2, 0}, {0, {'6', '4'}, 0, 0, 46, 5, 2, 0},
    {0, {'9', '7'}, 0, 0, 48, 2, 4, 1}, {0, {'6', '9'}, 0, 0, 52, 0, 2, 0},
};
// pfMS: 49 fields, 104 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTMiscDocPrefs_MAP_ARRAY[] = {
    {0, {'3', '6'}, 0, 0, 0, 4, 2, 0},    {0, {'0', '3'}, 0, 0, 2, 4, 2, 0},  {0, {'0', '3'}, 0, 0, 4, 5, 2, 0},
    {0, {'0', '9'}, 0, 0, 6, 5, 2, 0},    {0, {'3', '6'}, 0, 0, 8, 2, 2, 0},  {0, {'3', '6'}, 0, 0, 10, 3, 2, 0},
    {0, {'3', '6'}, 0, 0, 12, 1, 2, 3},   {0, {'4', '1'}, 0, 0, 14, 0, 2, 0}, {0, {'4', '1'}, 0, 0, 16, 1, 2, 0},
    {0, {'2', '0'}, 0, 0, 18, 0, 2, 0},   {0, {'2', '7'}, 0, 0, 20, 1, 2, 0}, {0, {'0', '1'}, 0, 0, 22, 0, 2, 0},
    {0, {'1', '3'}, 0, 0, 24, 2, 2, 0},   {0, {'1', '5'}, 0, 0, 26, 4, 2, 0}, {0, {'2', '7'}, 0, 0, 28, 0, 2, 0},
    {0, {'2', '7'}, 0, 0, 30, 4, 2, 0},   {0, {'4', '4'}, 0, 0, 32, 4, 2, 0}, {0, {'2', '7'}, 0, 0, 34, 2, 2, 0},
    {0, {'1', '2'}, 0, 0, 36, 2, 2, 0},   {0, {'1', '2'}, 0, 0, 38, 3, 2, 0}, {0, {'1', '2'}, 0, 0, 40, 1, 2, 0},
    {0, {'4', '1'}, 0, 2, 42, 1, 2, 0},   {0, {'2', '3'}, 0, 0, 44, 1, 2, 0}, {0, {'1', '9'}, 0, 0, 46, 2, 2, 0},
    {0, {'1', '9'}, 0, 0, 48, 3, 2, 0},   {0, {'3', '1'}, 0, 0, 50, 5, 2, 0}, {0, {'1', '9'}, 0, 0, 52, 4, 2, 4},
    {0, {'1', '9'}, 0, 0, 54, 5, 2, 4},   {0, {'4', '4'}, 0, 0, 56, 3, 2, 0}, {0, {'0', '5'}, 0, 0, 58, 4, 2, 0},
    {0, {'0', '5'}, 0, 0, 60, 5, 2, 0},   {0, {'1', '3'}, 0, 0, 62, 0, 2, 0}, {0, {'4', '1'}, 0, 0, 64, 5, 2, 0},
    {0, {'1', '2'}, 0, 0, 66, 4, 2, 0},   {0, {'0', '1'}, 0, 0, 68, 1, 2, 0}, {0, {'9', '3'}, 0, 0, 70, 4, 2, 0},
    {0, {'7', '6'}, 0, 0, 72, 4, 2, 0},   {0, {'9', '3'}, 0, 0, 74, 2, 2, 0}, {0, {'7', '6'}, 0, 0, 76, 3, 2, 0},
    {0, {'1', '7'}, 0, 0, 78, 5, 2, 0},   {0, {'2', '3'}, 0, 0, 80, 4, 2, 0}, {0, {'1', '6'}, 0, 0, 82, 5, 2, 0},
    {0, {'6', '2'}, 0, 0, 84, 0, 4, 1},   {0, {'6', '2'}, 0, 0, 88, 2, 4, 1}, {0, {'4', '1'}, 0, 2, 92, 0, 2, 0},
    {0, {'4', '1'}, 0, 0, 94, 2, 2, 0},   {0, {'4', '1'}, 0, 1, 96, 3, 4, 1}, {0, {'7', '6'}, 0, 0, 100, 5, 2, 0},
    {0, {'F', 'I'}, 10, 0, 102, 2, 2, 0},
};
// pfPF: 22 fields, 48 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTPageFormatPrefsScore_MAP_ARRAY[] = {
    {0, {'1', '4'}, 0, 0, 0, 0, 4, 1},  {0, {'1', '5'}, 0, 0, 4, 2, 4, 1},  {0, {'3', '9'}, 0, 0, 8, 2, 2, 0},
    {0, {'1', '6'}, 0, 0, 10, 0, 2, 0}, {0, {'1', '6'}, 0, 0, 12, 1, 2, 0}, {0, {'1', '6'}, 0, 0, 14, 2, 2, 0},
    {0, {'1', '6'}, 0, 0, 16, 3, 2, 0}, {0, {'0', '2'}, 0, 0, 18, 0, 2, 0}, {0, {'0', '2'}, 0, 0, 20, 1, 2, 0},
    {0, {'0', '2'}, 0, 0, 22, 2, 2, 0}, {0, {'0', '2'}, 0, 0, 24, 3, 2, 0}, {0, {'1', '7'}, 0, 0, 26, 0, 2, 0},
    {0, {'1', '7'}, 0, 0, 28, 1, 2, 0}, {0, {'1', '7'}, 0, 0, 30, 3, 2, 0}, {0, {'1', '7'}, 0, 0, 32, 2, 2, 0},
    {0, {'0', '1'}, 0, 0, 34, 4, 2, 0}, {0, {'0', '2'}, 0, 0, 36, 4, 2, 0}, {0, {'1', '3'}, 0, 0, 38, 5, 2, 0},
    {0, {'1', '3'}, 0, 0, 40, 4, 2, 0}, {0, {'0', '2'}, 0, 0, 42, 5, 2, 0}, {0, {'0', '3'}, 0, 0, 44, 0, 2, 0},
    {0, {'0', '3'}, 0, 0, 46, 1, 2, 0},
};
// pfRP: 20 fields, 40 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTRepeatPrefs_MAP_ARRAY[] = {
    {0, {'7', '0'}, 0, 0, 0, 0, 2, 0},  {0, {'7', '0'}, 0, 0, 2, 1, 2, 0},  {0, {'7', '0'}, 0, 0, 4, 2, 2, 0},
    {0, {'7', '0'}, 0, 0, 6, 3, 2, 0},  {0, {'7', '0'}, 0, 0, 8, 4, 2, 0},  {0, {'7', '0'}, 0, 0, 10, 5, 2, 0},
    {0, {'7', '1'}, 0, 0, 12, 0, 2, 0}, {0, {'7', '1'}, 0, 0, 14, 1, 2, 0}, {0, {'7', '1'}, 0, 0, 16, 2, 2, 0},
    {0, {'7', '1'}, 0, 0, 18, 3, 2, 0}, {0, {'7', '1'}, 0, 0, 20, 4, 2, 0}, {0, {'7', '1'}, 0, 0, 22, 5, 2, 0},
    {0, {'0', '5'}, 0, 0, 24, 3, 2, 0}, {0, {'7', '2'}, 0, 0, 26, 0, 2, 0}, {0, {'7', '6'}, 0, 0, 28, 2, 2, 0},
    {0, {'7', '2'}, 0, 0, 30, 1, 2, 0}, {0, {'7', '2'}, 0, 0, 32, 2, 2, 0}, {0, {'7', '2'}, 0, 0, 34, 3, 2, 0},
    {0, {'7', '2'}, 0, 0, 36, 4, 2, 0}, {0, {'7', '2'}, 0, 0, 38, 5, 2, 0},
};
// pfPB: 11 fields, 44 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTPianoBracePrefs_MAP_ARRAY[] = {
    {0, {'6', '5'}, 0, 0, 0, 2, 4, 1},  {0, {'6', '0'}, 0, 0, 4, 2, 4, 1},  {0, {'6', '5'}, 0, 0, 8, 4, 4, 1},
    {0, {'6', '0'}, 0, 0, 12, 4, 4, 1}, {0, {'6', '1'}, 0, 0, 16, 0, 4, 1}, {0, {'6', '1'}, 0, 0, 20, 2, 4, 1},
    {0, {'6', '1'}, 0, 0, 24, 4, 4, 1}, {0, {'6', '0'}, 0, 0, 28, 0, 4, 1}, {0, {'6', '4'}, 0, 0, 32, 2, 4, 1},
    {0, {'4', '5'}, 0, 0, 36, 2, 4, 1}, {0, {'4', '5'}, 0, 0, 40, 4, 4, 1},
};
// pfSS: 43 fields, 96 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTSmartShapePrefs_MAP_ARRAY[] = {
    {0, {'9', '2'}, 0, 0, 0, 0, 2, 0},   {0, {'9', '2'}, 0, 0, 2, 1, 2, 0},   {0, {'9', '2'}, 0, 0, 4, 2, 2, 0},
    {0, {'9', '2'}, 0, 0, 6, 3, 2, 0},   {0, {'F', 'I'}, 11, 0, 8, 0, 2, 0},  {0, {'F', 'I'}, 11, 0, 10, 1, 2, 0},
    {0, {'F', 'I'}, 12, 0, 12, 4, 2, 0}, {0, {'F', 'I'}, 11, 0, 14, 4, 2, 0}, {0, {'F', 'I'}, 12, 0, 16, 0, 4, 1},
    {0, {'F', 'I'}, 12, 0, 20, 2, 4, 1}, {0, {'F', 'I'}, 11, 0, 24, 2, 2, 0}, {0, {'F', 'I'}, 11, 0, 26, 5, 2, 0},
    {0, {'1', '2'}, 0, 0, 28, 5, 2, 4},  {0, {'1', '1'}, 0, 0, 30, 5, 2, 4},  {0, {'6', '9'}, 0, 0, 32, 4, 2, 4},
    {0, {'6', '9'}, 0, 0, 34, 5, 2, 4},  {0, {'6', '9'}, 0, 0, 36, 2, 2, 4},  {0, {'6', '9'}, 0, 0, 38, 3, 2, 4},
    {0, {'5', '1'}, 0, 0, 40, 5, 2, 0},  {0, {'5', '3'}, 0, 0, 42, 5, 2, 0},  {0, {'5', '1'}, 0, 0, 44, 4, 2, 0},
    {0, {'5', '3'}, 0, 0, 46, 4, 2, 0},  {0, {'5', '0'}, 0, 0, 48, 4, 2, 0},  {0, {'5', '3'}, 0, 1, 50, 0, 2, 0},
    {0, {'5', '3'}, 0, 1, 52, 1, 2, 0},  {0, {'5', '3'}, 0, 1, 54, 2, 2, 0},  {0, {'5', '3'}, 0, 1, 56, 3, 2, 0},
    {0, {'5', '1'}, 0, 0, 58, 0, 4, 1},  {0, {'5', '1'}, 0, 0, 62, 2, 4, 1},  {0, {'5', '3'}, 0, 0, 66, 2, 2, 0},
    {0, {'5', '3'}, 0, 0, 68, 0, 2, 0},  {0, {'5', '3'}, 0, 0, 70, 1, 2, 0},  {0, {'9', '3'}, 0, 0, 72, 0, 4, 1},
    {0, {'5', '3'}, 0, 0, 76, 3, 2, 0},  {0, {'5', '0'}, 0, 0, 78, 5, 2, 0},  {0, {'5', '0'}, 0, 0, 80, 0, 2, 0},
    {0, {'5', '0'}, 0, 0, 82, 1, 2, 0},  {0, {'5', '0'}, 0, 0, 84, 2, 2, 0},  {0, {'5', '0'}, 0, 0, 86, 3, 2, 0},
    {0, {'9', '7'}, 0, 1, 88, 0, 2, 0},  {0, {'9', '7'}, 0, 1, 90, 1, 2, 0},  {0, {'9', '7'}, 0, 1, 92, 2, 2, 0},
    {0, {'9', '7'}, 0, 1, 94, 3, 2, 0},
};
// pfEX: 25 fields, 50 bytes.
PREFERENCE_LOCATION_MAPRECORD MDTExtractPrefs_MAP_ARRAY[] = {
    {0, {'7', '7'}, 0, 4, 0, 1, 2, 0},  {0, {'7', '7'}, 0, 4, 2, 2, 2, 0},  {0, {'7', '7'}, 0, 4, 4, 3, 2, 0},
    {0, {'7', '7'}, 0, 4, 6, 4, 2, 0},  {0, {'7', '7'}, 0, 4, 8, 5, 2, 0},  {0, {'7', '7'}, 0, 5, 10, 0, 2, 0},
    {0, {'7', '7'}, 0, 5, 12, 1, 2, 0}, {0, {'7', '7'}, 0, 5, 14, 2, 2, 0}, {0, {'7', '7'}, 0, 5, 16, 3, 2, 0},
    {0, {'7', '7'}, 0, 5, 18, 4, 2, 0}, {0, {'7', '7'}, 0, 5, 20, 5, 2, 0}, {0, {'7', '7'}, 0, 6, 22, 0, 2, 0},
    {0, {'7', '7'}, 0, 6, 24, 1, 2, 0}, {0, {'7', '7'}, 0, 6, 26, 2, 2, 0}, {0, {'7', '7'}, 0, 6, 28, 3, 2, 0},
    {0, {'7', '7'}, 0, 6, 30, 4, 2, 0}, {0, {'7', '7'}, 0, 6, 32, 5, 2, 0}, {0, {'7', '7'}, 0, 7, 34, 0, 2, 0},
    {0, {'7', '7'}, 0, 7, 36, 1, 2, 0}, {0, {'7', '7'}, 0, 7, 38, 2, 2, 0}, {0, {'7', '7'}, 0, 7, 40, 3, 2, 0},
    {0, {'7', '7'}, 0, 7, 46, 4, 2, 0}, {0, {'7', '7'}, 0, 7, 48, 5, 2, 0}, {0, {'7', '7'}, 0, 8, 42, 0, 2, 0},
    {0, {'7', '7'}, 0, 8, 44, 1, 2, 0},
};

// Ties a preference tag to the rows that say where each of its fields lives. The pfPL row with
// offset 2, for example, names word 3 of incident 39, so bytes 2 and 3 of the caller's record come
// from there.
struct PrefTable {
    uint32_t tag;
    // Not const, because ForEachIncident keeps its done marks in the rows.
    PREFERENCE_LOCATION_MAPRECORD* rows;
    int32_t count;
};
// Counts the rows from the array itself, so the argument must be the array and not a pointer to
// it.
#define PDK_TABLE(tag, rows)                                                                                           \
    { tag, rows, static_cast<int32_t>(sizeof rows / sizeof rows[0]) }
// mapPrefStruct takes the first match, so a tag should stand here once. pfPF also has an entry in
// kPrefRuns, and the instance decides between the two.
const PrefTable kPrefTables[] = {
    PDK_TABLE(RecordCode::pfPL, MDTPlaybackPrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfDP, MDTDistancePrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfSI, MDTSizePrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfMS, MDTMiscDocPrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfPF, MDTPageFormatPrefsScore_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfRP, MDTRepeatPrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfPB, MDTPianoBracePrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfSS, MDTSmartShapePrefs_MAP_ARRAY),
    PDK_TABLE(RecordCode::pfEX, MDTExtractPrefs_MAP_ARRAY),
};
#undef PDK_TABLE

// A preference tag served as a run of whole older incidents: its first inci from the instance (-1: inci 0 for
// any instance) within [low, high] (0, 0: any instance).
struct PrefRun {
    uint32_t tag;
    uint32_t olderTag;
    // The incidents are joined in inci order: a count of 2 fills the buffer with the first inci
    // and the one after it.
    int32_t count;
    bool byInstance;
    // high is the switch: when it is 0 the range is not looked at, whatever low holds.
    int16_t low, high;
};
// pfGb with instance 3 is read from inci 2 of ot98; instance 5 is out of its range and gets no
// mapping, so that call goes to the host under pfGb itself. pfGG takes incis 0 to 10 of ot88 for
// any instance.
const PrefRun kPrefRuns[] = {
    {RecordCode::pfGD, RecordCode::ot79, 1, false, 0, 0},  {RecordCode::pfGG, RecordCode::ot88, 11, false, 0, 0},
    {RecordCode::pfGb, RecordCode::ot98, 1, true, 1, 4},   {RecordCode::pfGd, RecordCode::ot80, 1, false, 0, 0},
    {RecordCode::pfGs, RecordCode::ot91, 1, false, 1, 1},  {RecordCode::pfMM, RecordCode::ot25, 2, false, 0, 0},
    {RecordCode::pfND, RecordCode::ot04, 1, false, 0, 0},  {RecordCode::pfNd, RecordCode::ot66, 1, false, 0, 0},
    {RecordCode::pfPF, RecordCode::ot77, 4, false, 1, 1},  {RecordCode::pfSC, RecordCode::ot52, 2, false, 0, 0},
    {RecordCode::pfSN, RecordCode::ot40, 1, true, 1, 128}, {RecordCode::pfSP, RecordCode::ot94, 3, false, 0, 0},
    {RecordCode::pfSl, RecordCode::ot26, 1, true, 1, 15},  {RecordCode::pfTC, RecordCode::ot86, 5, false, 0, 0},
    {RecordCode::pfTI, RecordCode::ot84, 4, false, 0, 0},  {RecordCode::pfTX, RecordCode::ot78, 8, false, 0, 0},
    {RecordCode::pfTp, RecordCode::ot85, 4, false, 0, 0},  {RecordCode::pfTs, RecordCode::ot90, 1, true, 1, 9},
};

// An older incident's six words.
struct Incident {
    int16_t words[6];
};

// The key of the older incident that holds a row's field.
struct IncidentKey {
    int16_t words[4];
};
// A row with cmper 0 uses kPrefCmper, the usual case; the FI rows name their own number, such as
// 10 in the pfMS table.
IncidentKey KeyOfRow(const PREFERENCE_LOCATION_MAPRECORD& row) {
    return {{static_cast<int16_t>(row.cmper ? row.cmper : kPrefCmper), row.inci, 0, 0}};
}

// The older tag is built from the row's two code characters. A caller that ignores the answer must
// pass a cleared incident.
int16_t LoadIncident(const PREFERENCE_LOCATION_MAPRECORD& row, Incident& incident) {
    IncidentKey key = KeyOfRow(row);
    int32_t size = kIncidentBytes;
    return SX_LoadEData(OlderOthersTag(row.code[0], row.code[1]), key.words, &incident, &size, kLibraryVersion);
}

bool SameIncident(const PREFERENCE_LOCATION_MAPRECORD& a, const PREFERENCE_LOCATION_MAPRECORD& b) {
    return a.code[0] == b.code[0] && a.code[1] == b.code[1] && a.cmper == b.cmper && a.inci == b.inci;
}

// The rows of a table an older incident at a time: the incident is loaded once, each row of it is visited (true
// when the visit changed the incident), then done is told the group's first row and whether any visit changed it.
template <class Visit, class Done>
void ForEachIncident(PREFERENCE_LOCATION_MAPRECORD* table, int32_t rows, const Visit& visit, const Done& done) {
    // Marks from the last pass are still in the shared table and would make rows be skipped.
    for (int32_t i = 0; i < rows; ++i)
        table[i].done = 0;
    for (int32_t i = 0; i < rows; ++i) {
        if (table[i].done)
            continue;
        // Starts as zeros, so fields read as 0 when the load brings nothing.
        Incident incident{};
        LoadIncident(table[i], incident);
        bool changed = false;
        // Rows of one incident need not be adjacent, hence the search through the rest. The 7 pfPL
        // rows come down to 4 loads: incidents 13, 39, 36 and 37.
        for (int32_t j = i; j < rows; ++j) {
            PREFERENCE_LOCATION_MAPRECORD& row = table[j];
            if (row.done || !SameIncident(row, table[i]))
                continue;
            row.done = 1;
            // visit must stand before changed: the other way round, || would skip the remaining
            // visits after the first change.
            changed = visit(row, incident) || changed;
        }
        // Called after the last row of the incident, so a save writes all its changes together.
        done(table[i], incident, changed);
    }
}

// The key of the incident at index of a run of whole older incidents that serves a preference.
IncidentKey KeyInRun(int16_t first, int32_t index) {
    return {{static_cast<int16_t>(kPrefCmper), static_cast<int16_t>(first + index), 0, 0}};
}

// Turns stored words into the value the caller sees. A stored 0 reads as 1 with kInverted, and
// 0x1234 reads as 0x34 with kLowByte.
int32_t FieldValue(const PREFERENCE_LOCATION_MAPRECORD& row, const Incident& incident) {
    const int w = row.word;
    // A four-byte value takes two words, so it cannot begin at the last one, word 5.
    if (w < 0 || w > 5 || (row.size == 4 && w > 4))
        return 0;
    if (row.size == 4)
        return makePrefsFourbytes(incident.words[w], incident.words[w + 1], row.conversion);
    const int16_t word = incident.words[w];
    if (row.conversion == kInverted)
        return word == 0 ? 1 : 0;
    if (row.conversion == kLowByte)
        return word & 0xFF;
    return word;
}

// The entries of a frame, locked; null when it has none.
EXENTRY* LockEntries(const EXTGF2005a* frame, HGLOBAL& block) {
    // The frame keeps the memory handle as an integer. block is set even when null is returned,
    // but only a non-null result has to be unlocked.
    block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
    if (!frame->entries || frame->entryCount <= 0)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    // The entries begin behind a 32-bit word at the start of the block.
    return bytes ? reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t)) : nullptr;
}

// Loads that the host may refuse where a cleared buffer still tells whether the record holds anything.
int16_t LoadClearedOrAny(uint32_t tag, void* key, void* buffer, int32_t* size, uint32_t version, int32_t bytes,
                         bool& done) {
    // Looks the host function up directly, because SX_LoadEData calls this function and going
    // through it would come back here.
    static HostFunction<int16_t (*)(uint32_t, void*, void*, int32_t*, uint32_t)> host("SX_LoadEData");
    auto proc = host.Get();
    // Must be cleared before the call, or bytes left from the caller would look like record data
    // in the scan below.
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    const int16_t result = proc ? proc(tag, key, buffer, size, version) : 0;
    if (result) {
        done = false;
        return result;
    }
    done = true;
    const auto* data = static_cast<const unsigned char*>(buffer);
    // A refused load still counts as successful when one non-zero byte arrived.
    for (int32_t i = 0; i < bytes; ++i)
        if (data[i])
            return 1;
    return 0;
}

// Where the values of a preference record (the instance the key's first word) live: fields of older incidents
// (a table), or a run of whole older incidents (older, count, first); neither: the host keeps the record itself.
struct PrefMapping {
    PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
    int32_t rows = 0;
    uint32_t older = 0;
    int32_t count = 0;
    int16_t first = 0;
};

// Looks for a table first and for a run only when there is none, so the result does not name both.
// With neither, table stays null and older 0, which the callers take as the sign to ask the host.
PrefMapping MapPreference(uint32_t tag, const void* key) {
    // The instance is the key's first word; without a key it is 0.
    int16_t instance = 0;
    if (key)
        std::memcpy(&instance, key, 2);
    PrefMapping mapping;
    if (!mapPrefStruct(tag, instance, &mapping.table, &mapping.rows))
        mapPrefTag(tag, instance, &mapping.older, &mapping.count, &mapping.first);
    return mapping;
}

} // namespace

// Sets the version to match the layout that the buffer size gives away, for the record kinds
// listed here. Other tags, and listed tags with an unknown size, keep the caller's version.
void HandleMensorVersion(uint32_t tag, int32_t size, uint32_t& version) {
    using namespace LayoutBytes;
    if (size == 0)
        return;
    switch (tag) {
    case RecordCode::SOIS:
        // An exact assignment, not a limit: a 102-byte SOIS record goes out with 0x08000000
        // whatever the caller passed.
        if (size == MDTStaffSpec)
            version = kVersion5;
        else if (size == MDTStaffSpec2003)
            version = kVersion8;
        break;
    case RecordCode::SOMS:
        if (size == MeasureSpecNewer)
            AtLeast(version, kVersion10);
        else if (size == MeasureSpecOlder)
            version = kVersion9;
        break;
    case RecordCode::O2SS:
    case RecordCode::SOSS:
        if (size == StaffSystemSpecNewer)
            AtLeast(version, kVersion10);
        else if (size == StaffSystemSpecOlder)
            AtLeast(version, kVersion6);
        else if (size == StaffSystemSpecOldest)
            version = kVersion5;
        break;
    case RecordCode::SDGF:
        if (size == Gfhold)
            AtMost(version, kVersion8);
        else if (size == MDTGfhold2004)
            Older2004(version, "Warning to plug-in developer: MDTGfhold2004 used with wrong version parameter");
        break;
    case RecordCode::SOTX:
        if (size == TextBlock)
            AtMost(version, kVersion8);
        else if (size == MDTTextBlock2004)
            Older2004(version, "Warning to plug-in developer: MDTTextBlock2004 used with wrong version parameter");
        break;
    case RecordCode::otDO:
        if (size == ShapeExpression)
            AtMost(version, kVersion8);
        else if (size == MDTShapeExpression2004)
            Older2004(version,
                      "Warning to plug-in developer: MDTShapeExpression2004 used with wrong version parameter");
        break;
    default:
        break;
    }
}

// Finds the field table of a preference tag. The outputs are left alone when there is none, and
// either pointer may be null.
bool mapPrefStruct(uint32_t tag, int16_t instance, PREFERENCE_LOCATION_MAPRECORD** table, int32_t* rows) {
    // Instance 0 of pfPF is spread over fields; for instance 1 the answer must be false so that
    // mapPrefTag finds its run of 4 incidents.
    if (tag == RecordCode::pfPF && instance != 0)
        return false;
    for (const PrefTable& entry : kPrefTables)
        if (entry.tag == tag) {
            if (table)
                *table = entry.rows;
            if (rows)
                *rows = entry.count;
            return true;
        }
    return false;
}

// Finds the run of whole incidents behind a preference tag. When no run fits, zeros are written,
// so an olderTag of 0 means unmapped; each output pointer may be null.
void mapPrefTag(uint32_t tag, int16_t instance, uint32_t* olderTag, int32_t* count, int16_t* firstInci) {
    uint32_t older = 0;
    int32_t n = 0;
    int16_t first = 0;
    for (const PrefRun& run : kPrefRuns) {
        if (run.tag != tag)
            continue;
        // A tag has one entry in the list, so an instance outside its range ends the search
        // without a mapping.
        if (run.high != 0 && (instance < run.low || instance > run.high))
            break;
        older = run.olderTag;
        n = run.count;
        // Instances count from 1 and incis from 0: pfSN instance 128 lies at inci 127.
        first = run.byInstance ? static_cast<int16_t>(instance - 1) : 0;
        break;
    }
    if (olderTag)
        *olderTag = older;
    if (count)
        *count = n;
    if (firstInci)
        *firstInci = first;
}

// Words 1 and 2 give 0x00010002 with kHighFirst and 0x00020001 with kLowFirst; any other
// conversion gives 0.
int32_t makePrefsFourbytes(int16_t first, int16_t second, int32_t conversion) {
    // Goes through unsigned, since a negative word would spread its sign over the upper half: 0
    // and -1 with kHighFirst must give 65535.
    const auto a = static_cast<uint16_t>(first);
    const auto b = static_cast<uint16_t>(second);
    if (conversion == kHighFirst)
        return static_cast<int32_t>(static_cast<uint32_t>(a) << 16 | b);
    if (conversion == kLowFirst)
        return static_cast<int32_t>(static_cast<uint32_t>(b) << 16 | a);
    return 0;
}

// The reverse of makePrefsFourbytes. With any other conversion both words stay as they were.
void makePrefsTwobytes(int32_t value, int16_t* first, int16_t* second, int32_t conversion) {
    const auto v = static_cast<uint32_t>(value);
    const auto high = static_cast<int16_t>(v >> 16);
    const auto low = static_cast<int16_t>(v & 0xFFFF);
    if (conversion == kHighFirst) {
        *first = high;
        *second = low;
    } else if (conversion == kLowFirst) {
        *first = low;
        *second = high;
    }
}

// Fills the caller's record from the incidents its rows point to. The size is the sum of the row
// sizes (pfPL: 7 times 2 is 14) and is written whatever came in, so a buffer that is not null must
// have room for all of it.
int16_t LoadPrefsFromMap(void* buffer, int32_t* size, PREFERENCE_LOCATION_MAPRECORD* table, int32_t rows) {
    int32_t total = 0;
    for (int32_t i = 0; i < rows; ++i)
        total += table[i].size;
    if (size)
        *size = total;
    if (!buffer)
        return 1;
    auto* bytes = static_cast<unsigned char*>(buffer);
    ForEachIncident(
        table, rows,
        [&](const PREFERENCE_LOCATION_MAPRECORD& row, const Incident& incident) {
            const int32_t value = FieldValue(row, incident);
            if (row.size == 4) {
                // Copied bytewise, because a four-byte field can start at an offset that is not a
                // multiple of four, such as 18 in pfDP.
                std::memcpy(bytes + row.offset, &value, 4);
            } else {
                const auto word = static_cast<int16_t>(value);
                std::memcpy(bytes + row.offset, &word, 2);
            }
            return false;
        },
        [](const PREFERENCE_LOCATION_MAPRECORD&, const Incident&, bool) {});
    return 1;
}

// Writes the caller's record back into the incidents. Each one is loaded first and only the mapped
// words are replaced, so words that belong to other records survive.
int16_t SavePrefsFromMap(const void* buffer, int32_t size, PREFERENCE_LOCATION_MAPRECORD* table, int32_t rows) {
    // Each row takes at least two bytes, so a smaller size cannot be the record.
    if (!buffer || size < 2 * rows)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    ForEachIncident(
        table, rows,
        [&](const PREFERENCE_LOCATION_MAPRECORD& row, Incident& incident) {
            const int w = row.word;
            // Rows whose bytes lie behind the given size are left alone, so a short record changes
            // only the fields it has.
            if (w < 0 || w > 5 || (row.size == 4 && w > 4) || row.offset + row.size > size)
                return false;
            if (row.size == 4) {
                int32_t value;
                std::memcpy(&value, bytes + row.offset, 4);
                // Equal values are not counted as a change, and without a known word order nothing
                // is stored.
                if (value == makePrefsFourbytes(incident.words[w], incident.words[w + 1], row.conversion) ||
                    (row.conversion != kHighFirst && row.conversion != kLowFirst))
                    return false;
                makePrefsTwobytes(value, &incident.words[w], &incident.words[w + 1], row.conversion);
                return true;
            }
            int16_t word;
            std::memcpy(&word, bytes + row.offset, 2);
            // Mirrors FieldValue. With kLowByte the byte is stored with its sign: 255 becomes -1
            // and reads back as 255.
            if (row.conversion == kInverted)
                word = word == 0 ? 1 : 0;
            else if (row.conversion == kLowByte)
                word = static_cast<int8_t>(word & 0xFF);
            if (word == incident.words[w])
                return false;
            incident.words[w] = word;
            return true;
        },
        [](const PREFERENCE_LOCATION_MAPRECORD& first, Incident& incident, bool changed) {
            if (!changed)
                return;
            IncidentKey key = KeyOfRow(first);
            SX_SaveEData(OlderOthersTag(first.code[0], first.code[1]), key.words, &incident, kIncidentBytes,
                         kLibraryVersion);
        });
    return 1;
}

// Puts the note slots in order before the host sees the entry: used notes get distinct ids other
// than 0, the id is copied into the flags, and slots beyond the count are zeroed.
void CleanEntries(EXENTRY* entries, int count) {
    constexpr uint32_t kSlotUsed = 0x80000000;
    constexpr uint32_t kIdBits = 0x001F0000;
    constexpr uint32_t kEmptyEntry = 0x01000000;
    for (int e = 0; e < count; ++e) {
        EXENTRY& entry = entries[e];
        // Kept within 0 and kExEntryNotes, so the loops below stay inside the notes array.
        int notes = entry.noteCount;
        if (notes < 0)
            notes = 0;
        if (notes > kExEntryNotes)
            notes = kExEntryNotes;
        // The highest id in use is found before any renumbering, so a new id cannot meet one
        // further on.
        int max = 0;
        for (int k = 0; k < notes; ++k)
            if ((entry.notes[k].flags & kSlotUsed) && entry.notes[k].noteId > max)
                max = entry.notes[k].noteId;
        for (int k = 0; k < notes; ++k) {
            EXNOTE& note = entry.notes[k];
            if (!(note.flags & kSlotUsed))
                continue;
            bool duplicate = false;
            // Only later notes are compared, so the last of several equal ids keeps it. Ids 1, 2,
            // 2, 0 become 1, 3, 2, 4.
            for (int m = k + 1; m < notes && !duplicate; ++m)
                duplicate = (entry.notes[m].flags & kSlotUsed) && entry.notes[m].noteId == note.noteId;
            if (note.noteId == 0 || duplicate)
                note.noteId = static_cast<int16_t>(++max);
        }
        for (int k = 0; k < notes; ++k) {
            EXNOTE& note = entry.notes[k];
            // Bits 16 to 20 carry the id's low five bits, so id 3 sets 0x00030000. This has to
            // follow the renumbering.
            if (note.flags & kSlotUsed)
                note.flags = (note.flags & ~kIdBits) | (static_cast<uint32_t>(note.noteId & 0x1F) << 16);
        }
        for (int k = notes; k < kExEntryNotes; ++k)
            std::memset(&entry.notes[k], 0, sizeof entry.notes[k]);
        // An entry without notes gets one used slot and the kEmptyEntry flag; that slot's id stays
        // 0, since the renumbering is over.
        if (entry.noteCount == 0) {
            entry.noteCount = 1;
            entry.notes[0].flags = kSlotUsed;
            entry.flags |= kEmptyEntry;
        }
    }
}

// The entries are changed in place in the frame's own memory, so the caller sees the new ids
// afterwards.
void CleanTGF(EXTGF2005a* frame, bool) {
    if (!frame)
        return;
    HGLOBAL block = nullptr;
    if (EXENTRY* entries = LockEntries(frame, block)) {
        CleanEntries(entries, frame->entryCount);
        GlobalUnlock(block);
    }
}

// Loads a record in this order: the version is corrected, three tags get special handling, then a
// mapped preference is put together from older incidents, and the rest goes to the host. With a
// null buffer a mapped preference reports only its size.
int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, int32_t* size, uint32_t version) {
    static HostFunction<int16_t (*)(uint32_t, void*, void*, int32_t*, uint32_t)> host("SX_LoadEData");
    auto proc = host.Get();
    // Uses the size before anything overwrites it; without one the caller's version stays as it
    // is.
    if (size)
        HandleMensorVersion(tag, *size, version);
    const auto forward = [&] { return proc ? proc(tag, key, buffer, size, version) : int16_t{0}; };
    constexpr uint32_t kArticulationDefinition = RecordCode::O4IX;
    constexpr uint32_t kFretboardInstrument = RecordCode::O9fI;
    constexpr uint32_t kShape = RecordCode::SOSD;
    bool done = false;
    int16_t result = 0;
    if (tag == kArticulationDefinition && buffer) {
        result = LoadClearedOrAny(tag, key, buffer, size, version, 48, done);
        if (done)
            return result;
    } else if (tag == kFretboardInstrument && buffer) {
        result = LoadClearedOrAny(tag, key, buffer, size, version, 108, done);
        if (done)
            return result;
    } else if (tag == kShape) {
        result = forward();
        // The host refused the shape, but an otSD record of the same number still proves that it
        // exists, and the caller gets 1 with a zeroed record.
        if (!result) {
            int16_t older[4] = {0, 0, 0, 0};
            if (key)
                std::memcpy(older, key, 2);
            Incident scratch{};
            int32_t bytes = kIncidentBytes;
            if (!proc || !proc(RecordCode::otSD, older, &scratch, &bytes, kLibraryVersion))
                return 0;
            constexpr int32_t kShapeBytes = 66;
            if (!buffer) {
                if (size)
                    *size = kShapeBytes;
                return 1;
            }
            std::memset(buffer, 0, static_cast<size_t>(size && *size < kShapeBytes ? *size : kShapeBytes));
            return 1;
        }
    }
    const auto [table, rows, older, count, first] = MapPreference(tag, key);
    if (table)
        return LoadPrefsFromMap(buffer, size, table, rows);
    // A non-zero result is an answer the host has already given above, so it is not asked twice.
    if (!older)
        return result ? result : forward();
    if (!size)
        return 0;
    if (!buffer) {
        *size = count * kIncidentBytes;
        return 1;
    }
    // No partial run is delivered: a buffer too short for the whole gets 0.
    if (*size < count * kIncidentBytes)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (int32_t k = 0; k < count; ++k) {
        IncidentKey olderKey = KeyInRun(first, k);
        // Cleared for each incident, so one that the host does not fill comes out as zeros.
        Incident scratch{};
        int32_t incidentSize = kIncidentBytes;
        if (proc)
            proc(older, olderKey.words, &scratch, &incidentSize, kLibraryVersion);
        std::memcpy(bytes + k * kIncidentBytes, &scratch, kIncidentBytes);
    }
    *size = count * kIncidentBytes;
    return 1;
}

// The counterpart of SX_LoadEData: fields go back through the table, a run goes back incident by
// incident, and an unmapped tag is forwarded.
int16_t SX_SaveEData(uint32_t tag, void* key, const void* buffer, int32_t size, uint32_t version) {
    static HostFunction<int16_t (*)(uint32_t, void*, const void*, int32_t, uint32_t)> host("SX_SaveEData");
    auto proc = host.Get();
    // Taken before the correction, which may raise or lower version, so that the mapping depends
    // on what the caller asked for.
    const uint32_t callerVersion = version;
    HandleMensorVersion(tag, size, version);
    const auto forward = [&] { return proc ? proc(tag, key, buffer, size, version) : int16_t{0}; };
    if (callerVersion < kMappedSaveVersion)
        return forward();
    const auto [table, rows, older, count, first] = MapPreference(tag, key);
    if (table)
        return SavePrefsFromMap(buffer, size, table, rows);
    if (!older)
        return forward();
    // Checked before the loop, so a short buffer changes none of the incidents.
    if (!buffer || size < count * kIncidentBytes)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    for (int32_t k = 0; k < count; ++k) {
        IncidentKey olderKey = KeyInRun(first, k);
        if (proc)
            proc(older, olderKey.words, bytes + k * kIncidentBytes, kIncidentBytes, kLibraryVersion);
    }
    return 1;
}

// The record calls that only correct the version before forwarding.
#define PDK_FIXED(Name, BufferType)                                                                                    \
    int16_t Name(uint32_t tag, void* key, BufferType buffer, int32_t size, uint32_t version) {                         \
        static HostFunction<int16_t (*)(uint32_t, void*, BufferType, int32_t, uint32_t)> host(#Name);                  \
        HandleMensorVersion(tag, size, version);                                                                       \
        auto proc = host.Get();                                                                                        \
        return proc ? proc(tag, key, buffer, size, version) : int16_t{0};                                              \
    }
// The macro turns Name into the string the host function is looked up by, so each name must match
// the host's exactly. Preference tags are not mapped here.
PDK_FIXED(SX_CreateEData, const void*)
PDK_FIXED(SX_PreviousEData, void*)
PDK_FIXED(SX_NextEData, void*)
#undef PDK_FIXED

namespace {

// A frame call whose entries are cleaned before the host sees them.
template <class... Args>
int16_t CleanThenForward(HostFunction<int16_t (*)(EXTGF2005a*, Args...)>& host, EXTGF2005a* frame, Args... args) {
    // Must come before the call, and changes the frame even when there is no host function to
    // call.
    CleanTGF(frame, true);
    auto proc = host.Get();
    return proc ? proc(frame, args...) : 0;
}

} // namespace

// The lookup object lives here and not in CleanThenForward: SX_ReduceEntries has the same
// signature, so both would share one static there and reach the same host function.
int16_t SX_SaveTGF(EXTGF2005a* frame, uint32_t version) {
    static HostFunction<int16_t (*)(EXTGF2005a*, uint32_t)> host("SX_SaveTGF");
    return CleanThenForward(host, frame, version);
}

int16_t SX_ReduceEntries(EXTGF2005a* frame, uint32_t version) {
    static HostFunction<int16_t (*)(EXTGF2005a*, uint32_t)> host("SX_ReduceEntries");
    return CleanThenForward(host, frame, version);
}

int16_t SX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    static HostFunction<int16_t (*)(EXTGF2005a*, int16_t, int16_t, uint32_t)> host("SX_InsertEXENTRY");
    return CleanThenForward(host, frame, index, count, version);
}

int16_t SX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    static HostFunction<int16_t (*)(EXTGF2005a*, int16_t, int16_t, uint32_t)> host("SX_DeleteEXENTRY");
    return CleanThenForward(host, frame, index, count, version);
}

} // namespace pdk
