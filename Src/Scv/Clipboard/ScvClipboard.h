#pragma once
// The program's clipboard formats ("Standard MIDI File", the text formats and the program's own text formats, each
// by its index) and the moves of MIDI and text between the clipboard and the program: a copy of a region puts the
// region's staves on the clipboard as a Standard MIDI File, which other programs (and the program's own MIDI file
// import) read; a Standard MIDI File from another program pastes into a region.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

namespace ScvClipFormat {
inline constexpr int kMidi = 0;
inline constexpr int kText = 1;
inline constexpr int kScorvoText = 2;
inline constexpr int kScorvoUnicodeText = 3;
inline constexpr int kUnicodeText = 4;
inline constexpr int kCount = 5;
} // namespace ScvClipFormat

class ScvClipboard {
public:
    // The service of the run: its named formats registered on first use.
    static ScvClipboard& Get();

    // The clipboard format number of an index; 0 outside 0-4.
    UINT Format(int index) const;
    bool Open();
    bool Close();
    bool Empty();
    bool IsAvailable(int index) const;
    // The clipboard takes the block (after emptying when asked); false when refused.
    bool Put(int index, HGLOBAL memory, bool emptyFirst);
    // A block of the bytes put as the format; false when it cannot be made.
    bool PutBytes(int index, const std::vector<uint8_t>& bytes);
    // The bytes of the format on the open clipboard; empty when it is not there.
    std::vector<uint8_t> GetBytes(int index) const;
    // The first text there of the program's own Unicode text (kind 3), its text (2), Unicode text (4) and text (1);
    // kind -1 and null when none.
    HGLOBAL GetText(int& kind) const;

    // The region's staves as a Standard MIDI File on the clipboard; false for an empty region, a clipboard that
    // does not open or a file that cannot be made (the clipboard then keeps what it held).
    bool CopyMidi(const SCVREGION& region);
    // Whether the clipboard holds a Standard MIDI File that another program put there (the program's own copies
    // paste as music).
    bool HoldsMidiFromElsewhere() const;
    // The clipboard's Standard MIDI File imported into the region's staves from its first measure, in one edit
    // (the paste options asked first when told); false for an empty region, no file on the clipboard, a file that
    // is refused or a cancelled question (the score is then as it was).
    bool PasteMidi(const SCVREGION& region, bool askFirst);

private:
    ScvClipboard();
    UINT formats[ScvClipFormat::kCount] = {};
};
