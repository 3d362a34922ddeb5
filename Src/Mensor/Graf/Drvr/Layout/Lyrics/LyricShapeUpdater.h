#pragma once
// The lyric hyphens and word extensions kept as smart shapes of the score: what the lyric texts (a syllable followed
// by '-' or '_') and the assignments on the entries ask for is compared with the lyric smart shapes that exist; the
// missing ones are made, those no longer wanted deleted, and the syllables with an extension flagged.

#include <cstdint>

// The program preference that lets edits refresh the lyric shapes.
bool GetLyricAutoUpdate();
void SetLyricAutoUpdate(bool on);

// The whole-document update after edits (staff 0: every staff); nothing unless the preference is on or forced.
// True when anything changed.
bool UpdateLyricsAfterEdit(bool extensions, bool hyphens, int16_t staff, bool force);
// Both kinds of shape, unforced: what an edit of lyrics or entries asks for.
inline bool UpdateLyricsAfterEdit(int16_t staff = 0) {
    return UpdateLyricsAfterEdit(true, true, staff, false);
}
// Creates nothing: whether any word extension and any hyphen would be made (from the older assignment tags when
// asked, as the document upgrade reads them).
void CheckLyricShapes(bool& extensions, bool& hyphens, bool olderTags);
// The shapes of the staff re-made around the entry, and from the entry on (for the lyric of the tag and number).
bool ReplaceShapesAroundEntry(int16_t staff, int16_t measure, int32_t entry, int16_t tag, int16_t number);
bool ReplaceShapesAfterEntry(int16_t staff, int16_t measure, int32_t entry, int16_t tag, int16_t number,
                             bool onlyWithSyllable, bool redraw);
// One word extension re-placed from its start.
bool ReplaceWordExtension(int16_t shapeId);
// The first word extension that starts at the entry for the lyric goes; true when there was one.
bool DeleteWordExtensionFrom(int32_t entry, int16_t tag, int16_t number);
// While a local update runs the smart-shape drawing knows lyric shapes are being rebuilt.
bool AreLyricShapesRebuilding();

// The layouts before 2004: smart word extensions and smart hyphens are on unless the lyrics already hold the
// extensions or the hyphens that the smart shapes would make (read from the older assignment tags).
void ReadLyricOptionFlags2004();
