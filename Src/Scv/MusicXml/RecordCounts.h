#pragma once
// The record counts the converter asks for: the staves of an instrument-use list and the records of a few kinds,
// counted by asking the host whether numbered records exist.

#include <cstdint>

namespace xmlbridge {

// The staves of the list; -1 when the list does not exist.
int16_t CountListStaves(int16_t list);
// The records of kind 1 (measures), 2 (staves of list 0), 3 (staff systems), 4 (pages), 5 (text expression
// definitions), 6 (expressions) or 7 (articulation definitions); -1 for any other kind. Numbers are taken to run
// without gaps from the first; the last count of each kind is kept and checked before it is used again.
int16_t CountRecordsOfKind(int16_t kind);

} // namespace xmlbridge
