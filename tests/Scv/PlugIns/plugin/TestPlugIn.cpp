// A plug-in of the tests, built in several forms (the TEST_PLUGIN_... definitions): it answers the handshake with
// the version it is built with, may leave out an entry point or refuse its start, and describes ten items:
//   0 "Add a Measure": appends a measure through the record calls, writes a dotted half note C5 into its first staff
//     through an entry frame and brings the layout up to date (several changing calls: one undo step);
//   1 "Count the Measures": only reads records;
//   2 "Needs a Selection": runs only on a selection, and changes nothing;
//   3 "Name the Chord": has the notes of the selection named as a chord and writes that chord symbol at the
//     selection's start;
//   4 "Copy the Off-Beats": picks the notes of every second entry of the selection's first measure and has the note
//     mover copy only them into the next measure;
//   5 "Hollow Quarter Heads": gives the quarter head the half head's character through the music-characters
//     preference record;
//   6 "Name the Practice Parts": asks for the parts the practice-product export takes and names them in a message;
//   7 "Show the Last Measure": asks the program to show the score's last measure on the top staff;
//   8 "Insert Two Measures": inserts two empty measures before measure 2, the music after them moved along, and asks
//     for the layout to follow;
//   9 "Name the Windows": names the files of the program's score windows in a message, the current one marked.
// Every call into it is noted in a log the tests read through its export TestPlugInLog. It binds the host's
// functions by name on first use, as plug-ins do.

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Modules.h"
#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include <cstring>
#include <string>

#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION 0x11000000u
#endif
#ifndef TEST_PLUGIN_INIT_ANSWER
#define TEST_PLUGIN_INIT_ANSWER 1
#endif

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kVersion = 0x11000000;
std::string calls;

void Note(const std::string& what) {
    calls += (calls.empty() ? "" : " ") + what;
}

// A host function bound by name from the program's module the first time it is called.
template <class F> F Host(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)));
}

constexpr uint32_t Code(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

struct Item {
    const char16_t* menu;
    const char16_t* prompt;
    const char16_t* caption;
    int16_t needsSelection;
    int16_t hasStatus;
};
constexpr Item kItems[] = {
    {u"Add a Measure", u"Adds a measure with a dotted half note at the end of the score", u"Add a Measure", 0, 0},
    {u"Count the Measures", u"Counts the measures of the score", u"", 0, 1},
    {u"Needs a Selection", u"Runs on the selected music", u"", 1, 0},
    {u"Name the Chord", u"Writes the chord of the selected notes as a chord symbol", u"Name the Chord", 1, 0},
    {u"Copy the Off-Beats", u"Copies the notes of every second entry into the next measure", u"Copy the Off-Beats", 1,
     0},
    {u"Hollow Quarter Heads", u"Draws quarter notes with the half note's head", u"Hollow Quarter Heads", 0, 0},
    {u"Name the Practice Parts", u"Names the parts the practice export takes", u"", 0, 0},
    {u"Show the Last Measure", u"Shows the last measure of the top staff", u"", 0, 0},
    {u"Insert Two Measures", u"Inserts two empty measures before measure 2", u"Insert Two Measures", 0, 0},
    {u"Name the Windows", u"Names the files of the score windows", u"", 0, 0},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];

template <size_t N> void CopyText(char16_t (&to)[N], const char16_t* from) {
    size_t n = std::char_traits<char16_t>::length(from);
    if (n > N - 1)
        n = N - 1;
    std::memcpy(to, from, n * sizeof(char16_t));
    to[n] = 0;
}
template <size_t N> void CopyNarrow(char (&to)[N], const char16_t* from) {
    size_t n = 0;
    for (; from[n] && n < N - 1; ++n)
        to[n] = static_cast<char>(from[n]);
    to[n] = 0;
}

int16_t AddMeasure() {
    using CreateProc = int16_t (*)(uint32_t, void*, const void*, int32_t, uint32_t);
    using LoadFrameProc = EXTGF2005a* (*)(int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t);
    using FrameProc = int16_t (*)(EXTGF2005a*, uint32_t);
    using InsertProc = int16_t (*)(EXTGF2005a*, int16_t, int16_t, uint32_t);
    using LayoutProc = void (*)(int16_t, int16_t, uint32_t);
    static const auto create = Host<CreateProc>("SX_CreateEData");
    static const auto loadFrame = Host<LoadFrameProc>("SX_LoadTGF");
    static const auto insert = Host<InsertProc>("SX_InsertEXENTRY");
    static const auto save = Host<FrameProc>("SX_SaveTGF");
    static const auto release = Host<FrameProc>("SX_FreeTGF");
    static const auto layout = Host<LayoutProc>("SX_UpdateLayout");
    if (!create || !loadFrame || !insert || !save || !release || !layout)
        return -1;
    int16_t key[4] = {-1, 0, 0, 0};
    if (!create(Code('S', 'O', 'M', 'S'), key, nullptr, 0, kVersion))
        return -1;
    EXTGF2005a* frame = loadFrame(0, 1, key[0], 0, 0, kVersion);
    if (!frame || !insert(frame, 0, 1, kVersion)) {
        release(frame, kVersion);
        return -1;
    }
    auto* block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (!bytes) {
        release(frame, kVersion);
        return -1;
    }
    EXENTRY& entry = *reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t));
    entry.notatedDuration = 3072;
    entry.actualDuration = 3072;
    entry.flags = 0xC0000000;
    entry.noteCount = 1;
    entry.notes[0].displacement = 7;
    entry.notes[0].noteId = 1;
    entry.notes[0].flags = 0x80000000;
    GlobalUnlock(block);
    save(frame, kVersion);
    release(frame, kVersion);
    layout(1, 0, kVersion);
    return 1;
}

// The chord record of a plug-in: the chord's words with its words 5-9 in the order 6, 7, 8, 9, 5, its position,
// its two sizes and a word of zero.
int16_t NameTheChord(const PlugInRegion* selection) {
    struct ChordSymbol {
        int16_t values[8];
        uint16_t flags;
        uint16_t bass;
    };
    using AnalyzeProc = int16_t (*)(const PlugInRegion*, ChordSymbol*, int16_t*, uint32_t);
    using CreateProc = int16_t (*)(uint32_t, void*, const void*, int32_t, uint32_t);
    using SlotProc = int16_t (*)(int16_t, int16_t, uint32_t);
    static const auto analyze = Host<AnalyzeProc>("SX_AnalyzeChord");
    static const auto create = Host<CreateProc>("SX_CreateEData");
    static const auto slotToStaff = Host<SlotProc>("SX_SlotToInst");
    if (!selection || !analyze || !create || !slotToStaff)
        return -1;
    ChordSymbol symbol{};
    int16_t found = 0;
    if (!analyze(selection, &symbol, &found, kVersion))
        return 0;
    int16_t words[15] = {};
    words[0] = static_cast<int16_t>(symbol.flags);
    words[1] = static_cast<int16_t>(symbol.bass);
    constexpr int kOrder[] = {2, 3, 4, 9, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i)
        words[kOrder[i]] = symbol.values[i];
    const int32_t position = selection->start.duraPos;
    std::memcpy(&words[10], &position, sizeof position);
    words[12] = 100;
    words[13] = 100;
    int16_t key[4] = {slotToStaff(selection->start.iuSlot, selection->start.iuList, kVersion), selection->start.meas,
                      -1, 0};
    Note("chord " + std::to_string(symbol.flags & 0x1F));
    return create(Code('S', 'D', 'C', 'h'), key, words, sizeof words, kVersion) ? 1 : -1;
}

int16_t CopyOffBeats(const PlugInRegion* selection) {
    using LoadFrameProc = EXTGF2005a* (*)(int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t);
    using FrameProc = int16_t (*)(EXTGF2005a*, uint32_t);
    using SelectProc = void (*)(const EXENTRY*, int16_t, uint32_t);
    using MoverProc = void (*)(const PlugInMusicPoint*, const PlugInMusicPoint*, int16_t, int16_t, int16_t, uint32_t);
    static const auto loadFrame = Host<LoadFrameProc>("SX_LoadTGF");
    static const auto release = Host<FrameProc>("SX_FreeTGF");
    static const auto pick = Host<SelectProc>("SX_SelectNote");
    static const auto mover = Host<MoverProc>("SX_NoteMover");
    if (!selection || !loadFrame || !release || !pick || !mover)
        return -1;
    const PlugInMusicPoint& from = selection->start;
    EXTGF2005a* frame = loadFrame(from.iuList, from.iuSlot, from.meas, 0, 0, kVersion);
    if (!frame)
        return 0;
    auto* block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
    if (const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block))) {
        int32_t count = 0;
        std::memcpy(&count, bytes, sizeof count);
        const auto* entries = reinterpret_cast<const EXENTRY*>(bytes + sizeof(int32_t));
        for (int32_t i = 1; i < count && i < frame->entryCount; i += 2)
            pick(&entries[i], -1, kVersion);
        GlobalUnlock(block);
    }
    release(frame, kVersion);
    const PlugInMusicPoint to{from.iuList, from.iuSlot, static_cast<int16_t>(from.meas + 1), 0};
    mover(&from, &to, 1, 0, 0, kVersion);
    return 1;
}

// The music-characters record of this layout: 32-bit characters, the quarter head first, the half head second.
int16_t HollowQuarterHeads() {
    using LoadProc = int16_t (*)(uint32_t, void*, void*, int32_t*, uint32_t);
    using SaveProc = int16_t (*)(uint32_t, void*, const void*, int32_t, uint32_t);
    static const auto load = Host<LoadProc>("SX_LoadEData");
    static const auto save = Host<SaveProc>("SX_SaveEData");
    constexpr int32_t kRecordSize = 320;
    unsigned char record[kRecordSize] = {};
    int16_t key[4] = {};
    int32_t size = kRecordSize;
    if (!load || !save || !load(Code('p', 'f', 'm', 'c'), key, record, &size, kVersion) || size != kRecordSize)
        return -1;
    std::memcpy(record, record + sizeof(int32_t), sizeof(int32_t));
    return save(Code('p', 'f', 'm', 'c'), key, record, kRecordSize, kVersion) ? 1 : -1;
}

// The score's measures, as the plug-in sees them.
int CountMeasureRecords() {
    using StepProc = int16_t (*)(uint32_t, void*, void*, int32_t, uint32_t);
    static const auto next = Host<StepProc>("SX_NextEData");
    int16_t key[4] = {0, 0, 0, 0};
    int count = 0;
    while (next && next(Code('S', 'O', 'M', 'S'), key, nullptr, 0, kVersion))
        ++count;
    return count;
}

int16_t CountMeasures() {
    Note("measures " + std::to_string(CountMeasureRecords()));
    return 0;
}

int16_t ShowLastMeasure() {
    using ScrollProc = void (*)(int16_t, int16_t, uint32_t);
    static const auto scroll = Host<ScrollProc>("SX_ScrollTo");
    const int count = CountMeasureRecords();
    Note("show " + std::to_string(count));
    if (scroll)
        scroll(static_cast<int16_t>(count), 1, kVersion);
    return 0;
}

int16_t InsertTwoMeasures() {
    using InsertProc = int16_t (*)(int16_t, int16_t, int16_t, uint32_t);
    static const auto insert = Host<InsertProc>("SX_InsertMeasures");
    constexpr int16_t kBefore = 2, kCount = 2, kUpdateLayout = 1;
    const bool inserted = insert && insert(kBefore, kCount, kUpdateLayout, kVersion) != 0;
    Note(inserted ? "inserted" : "not inserted");
    return inserted ? 0 : -1;
}

int16_t NamePracticeParts() {
    using PartsProc = int32_t (*)(PlugInPartList*, uint32_t);
    using AlertProc = int32_t (*)(HWND, uint32_t, int32_t, const char16_t*, uint32_t);
    static const auto parts = Host<PartsProc>("SX_GetTKPParts");
    static const auto alert = Host<AlertProc>("SX_AlertMessage_UTF16");
    // The record: the count, then room for every part id.
    constexpr int kRoom = 64;
    int16_t chosen[1 + kRoom] = {};
    if (!parts || !alert || !parts(reinterpret_cast<PlugInPartList*>(chosen), kVersion))
        return -1;
    std::u16string text = u"Practice parts:";
    for (int i = 0; i < chosen[0] && i < kRoom; ++i)
        for (const char c : " " + std::to_string(chosen[1 + i]))
            text += static_cast<char16_t>(c);
    alert(nullptr, 0, 0, text.c_str(), kVersion);
    return 0;
}

int16_t NameTheWindows() {
    using CountProc = int16_t (*)(uint32_t);
    using ListProc = int16_t (*)(void*, int16_t, uint32_t);
    using AlertProc = int32_t (*)(HWND, uint32_t, int32_t, const char16_t*, uint32_t);
    static const auto count = Host<CountProc>("SX_GetWindowCount");
    static const auto list = Host<ListProc>("SX_GetWindowInfoList");
    static const auto alert = Host<AlertProc>("SX_AlertMessage_UTF16");
    constexpr int16_t kRoom = 8;
    EXDocWindow2012 windows[kRoom] = {};
    if (!count || !list || !alert)
        return -1;
    const int16_t n = count(kVersion);
    list(windows, kRoom, kVersion);
    std::u16string text = u"Windows:";
    for (int i = 0; i < n && i < kRoom; ++i) {
        const std::u16string path = windows[i].path;
        text += (i ? u", " : u" ") + path.substr(path.find_last_of(u'/') + 1);
        if (windows[i].current)
            text += u" (current)";
    }
    alert(nullptr, 0, 0, text.c_str(), kVersion);
    return 0;
}

} // namespace

PLUGIN_EXPORT const char* TestPlugInLog() {
    return calls.c_str();
}

PLUGIN_EXPORT uint32_t ScorvoExtensionVersion(uint32_t host) {
    Note("version " + std::to_string(host == kPlugInHostVersion ? 1 : 0));
    return TEST_PLUGIN_VERSION;
}

PLUGIN_EXPORT int16_t ScorvoExtensionInit(HWND, uint32_t* flags) {
    Note("init");
    if (flags)
        *flags = kPlugInRunsInParts;
    return TEST_PLUGIN_INIT_ANSWER;
}

#ifndef TEST_PLUGIN_NARROW_ONLY
PLUGIN_EXPORT int16_t ScorvoExtensionEnumerate_UTF16(HWND, int32_t index, PlugInItemDescription* description) {
    Note("enumerate " + std::to_string(index));
    if (index < 0 || index >= kItemCount || !description)
        return 0;
    CopyText(description->menuText, kItems[index].menu);
    CopyText(description->promptText, kItems[index].prompt);
    CopyText(description->editCaption, kItems[index].caption);
    description->needsSelection = kItems[index].needsSelection;
    description->hasStatus = kItems[index].hasStatus;
    return 1;
}
#endif

PLUGIN_EXPORT int16_t ScorvoExtensionEnumerate(HWND, int32_t index, PlugInItemDescriptionA* description) {
    Note("narrow " + std::to_string(index));
    if (index < 0 || index >= kItemCount || !description)
        return 0;
    CopyNarrow(description->menuText, kItems[index].menu);
    CopyNarrow(description->promptText, kItems[index].prompt);
    CopyNarrow(description->editCaption, kItems[index].caption);
    description->needsSelection = kItems[index].needsSelection;
    description->hasStatus = kItems[index].hasStatus;
    return 1;
}

PLUGIN_EXPORT int16_t ScorvoExtensionInvoke(HWND, uint32_t item, const PlugInRegion* selection, const PlugInRegion*) {
    const int16_t index = static_cast<int16_t>(item & 0xFFFF);
    Note("invoke " + std::to_string(index) + (selection ? " selection" : ""));
    switch (index) {
    case 0:
        return AddMeasure();
    case 1:
        return CountMeasures();
    case 3:
        return NameTheChord(selection);
    case 4:
        return CopyOffBeats(selection);
    case 5:
        return HollowQuarterHeads();
    case 6:
        return NamePracticeParts();
    case 7:
        return ShowLastMeasure();
    case 8:
        return InsertTwoMeasures();
    case 9:
        return NameTheWindows();
    default:
        return 0;
    }
}

PLUGIN_EXPORT void ScorvoExtensionTerminate(HWND) {
    Note("terminate");
}

#ifndef TEST_PLUGIN_NO_MENU_STATUS
PLUGIN_EXPORT int16_t ScorvoExtensionGetMenuStatus(int16_t item) {
    Note("status " + std::to_string(item));
    return 1;
}
#endif
