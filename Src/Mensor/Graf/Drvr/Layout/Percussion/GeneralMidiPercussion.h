#pragma once
// The General MIDI drum kit as a percussion map: every note type that a key of channel 10 plays (keys 35-81 of
// the General MIDI percussion key map) at the staff position drum notation gives it, drums with round noteheads
// and cymbals and hi-hats with crossed ones.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>

// The layout the catalogue's drum set names: the kit of keys 35-59 (drums, hi-hats and cymbals, with the few hand
// instruments a kit holds) at the places of the General MIDI kit map, the sound written most first at each place.
inline constexpr char16_t kDrumSetLayoutName[] = u"Drum Set";

// Makes the map under the id unless a map of that id exists; false when it could not be made.
bool CreateGeneralMidiPercussionMap(int16_t id);
// The document's General MIDI kit map: the first map under its name, else one made under a new id; 0 when none
// could be made.
int16_t GeneralMidiPercussionMapId();
// A layout the program builds in, made under a new id in a document that has no layout of that name (the name as
// the instrument set-up reads it: a double quote around it dropped); whether the document holds one of that name.
bool ProvideBuiltInPercussionLayout(const ScvUString& name);
// The note type that a key of the General MIDI percussion key map plays; 0 for none.
uint16_t GeneralMidiPercussionType(int key);
// The keys of the General MIDI percussion key map that a drummer plays with the feet: the bass drums and the
// pedal hi-hat.
bool IsGeneralMidiFootKey(int key);
// The staff positions (counted as the map's) of the rests of a drum part written in two layers: the hands' rests on
// the top line, the feet's on the bottom line, clear of the other layer's notes.
inline constexpr int16_t kDrumHandsRestPosition = 10, kDrumFeetRestPosition = 2;
