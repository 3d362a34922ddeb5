#pragma once
// The plug-in protocol, for both sides: the seven entry points a plug-in file exports by name, the records they
// exchange with the host, and the versions of the handshake. Everything that crosses is a fixed-layout record, a
// status or a handle; no exception crosses. The host's exports (SX_...) are declared in PlugInApi.h.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Marks a function the program exports to plug-ins by name (the program's libraries may be built with hidden
// visibility; these stay visible, and the link exports them from the program).
#define SX_EXPORT extern "C" __attribute__((visibility("default")))

// The host interface version handed to every plug-in; a plug-in is accepted when it answers a version in
// [kOldestPlugInVersion, kPlugInHostVersion].
inline constexpr uint32_t kPlugInHostVersion = 0x11000000;
inline constexpr uint32_t kOldestPlugInVersion = 0x08000000;

// Plug-in flags word, set by the plug-in's Init. Bit 0: its items may run while a linked part is current.
inline constexpr uint32_t kPlugInRunsInParts = 0x1;
// Item flags of a description record. Bit 0: the item may run while no document is open.
inline constexpr uint32_t kPlugInItemWithoutDocument = 0x1;

// Lengths of the texts of a description record.
inline constexpr int kPlugInTextBytes = 64;
inline constexpr int kPlugInTextUnits = 128;

#pragma pack(push, 1)
// One menu item, 8-bit form (texts in the ANSI code page, each NUL-terminated within its field).
struct PlugInItemDescriptionA {
    char menuText[kPlugInTextBytes];
    char promptText[kPlugInTextBytes];
    char editCaption[kPlugInTextBytes];
    int16_t needsSelection; // non-zero: the item runs only on a non-empty selection
    int16_t hasStatus;      // non-zero: the host asks ScorvoExtensionGetMenuStatus for the enable state
    int16_t reserved[3];
    uint32_t itemFlags;
};

// One menu item, UTF-16 form.
struct PlugInItemDescription {
    char16_t menuText[kPlugInTextUnits];
    char16_t promptText[kPlugInTextUnits];
    char16_t editCaption[kPlugInTextUnits];
    int16_t needsSelection;
    int16_t hasStatus;
    int16_t reserved[3];
    uint32_t itemFlags;
};

// A point of the score as a region record holds it: instrument-use list, slot, measure, position in MDUR
// (0x7FFFFFFF: the end of the measure).
struct PlugInMusicPoint {
    int16_t iuList;
    int16_t iuSlot;
    int16_t meas;
    int32_t duraPos;
};
// The region handed to ScorvoExtensionInvoke: the two points without the anchors; empty when both its start
// measure and its end measure are 0.
struct PlugInRegion {
    PlugInMusicPoint start;
    PlugInMusicPoint end;
};
// A beam pattern: beams grouped as the time signature of that many beats of that duration (MDUR) would.
struct PlugInBeamPattern {
    int16_t beats;
    int16_t beatDuration;
    int16_t reserved;
};
// One document window: the path of its document (UTF-16, or 8-bit text in the older form), the handle of its frame,
// the document's number, whether its view is the current one, whether it shows the page view, its zoom, its page
// and its scroll position.
struct EXDocWindow2012 {
    char16_t path[260];
    uint32_t window;
    int16_t document;
    int16_t current;
    int16_t pageView;
    int16_t zoom;
    int16_t position;
    int16_t scroll;
};
struct PlugInDocWindowA {
    char path[260];
    uint32_t window;
    int16_t document;
    int16_t current;
    int16_t pageView;
    int16_t zoom;
    int16_t position;
    int16_t scroll;
};
// A note as SX_NoteToMidi takes it: its displacement, alteration, the value of flag bits 16-20 and its flags.
struct PlugInNote {
    int16_t displacement;
    int16_t alteration;
    int16_t extra;
    uint32_t flags;
};
// One MIDI event as SX_ListenToMidi gives it: the input's source kept with it, the status and two data bytes.
struct PlugInMidiEvent {
    int16_t source;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};
// A list of part ids: the count, then that many ids (the caller's array holds as many as it needs).
struct PlugInPartList {
    int16_t count;
    int16_t parts[1];
};
#pragma pack(pop)
static_assert(sizeof(PlugInItemDescriptionA) == 206);
static_assert(sizeof(PlugInItemDescription) == 782);
static_assert(sizeof(PlugInRegion) == 20);
static_assert(sizeof(PlugInMidiEvent) == 5);
static_assert(sizeof(EXDocWindow2012) == 536);
static_assert(sizeof(PlugInDocWindowA) == 276);

// The font state that caret commands change while a text is walked: font, size, effects, then the colour, tracking,
// baseline shift and superscript of the text engine's state.
#pragma pack(push, 1)
struct PlugInTextState {
    int16_t font;
    int16_t size;
    int16_t effects;
    int32_t values[4];
};
#pragma pack(pop)
static_assert(sizeof(PlugInTextState) == 22);

// The entry points, by these names.
inline constexpr char kPlugInVersionEntry[] = "ScorvoExtensionVersion";
inline constexpr char kPlugInInitEntry[] = "ScorvoExtensionInit";
inline constexpr char kPlugInEnumerateEntry[] = "ScorvoExtensionEnumerate";
inline constexpr char kPlugInEnumerateUtf16Entry[] = "ScorvoExtensionEnumerate_UTF16";
inline constexpr char kPlugInInvokeEntry[] = "ScorvoExtensionInvoke";
inline constexpr char kPlugInTerminateEntry[] = "ScorvoExtensionTerminate";
inline constexpr char kPlugInMenuStatusEntry[] = "ScorvoExtensionGetMenuStatus";

extern "C" {
using PlugInVersionProc = uint32_t (*)(uint32_t hostVersion);
// Non-zero: ready.
using PlugInInitProc = int16_t (*)(HWND main, uint32_t* flags);
// Non-zero: the record describes an item.
using PlugInEnumerateProc = int16_t (*)(HWND main, int32_t index, PlugInItemDescriptionA* description);
using PlugInEnumerateUtf16Proc = int16_t (*)(HWND main, int32_t index, PlugInItemDescription* description);
// Above 0: ran and changed the document; 0: ran without change; below 0: failed. The item index travels in the
// low 16 bits; the selection is null when empty.
using PlugInInvokeProc = int16_t (*)(HWND main, uint32_t item, const PlugInRegion* selection,
                                     const PlugInRegion* wholeDocument);
using PlugInTerminateProc = void (*)(HWND main);
// Non-zero: the item is enabled.
using PlugInMenuStatusProc = int16_t (*)(int16_t item);
}

// The procedure of a plug-in's dialog (SX_Dialog): every message of the window, with the user value the plug-in
// gave; what it answers is the dialog procedure's answer.
extern "C" using PlugInDialogCallback =
    intptr_t(*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user);
