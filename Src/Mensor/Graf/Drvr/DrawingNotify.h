#pragma once
// Drawing-side refreshes after undo and redo: the least the record database needs until drawing is built.

#include <cstdint>

inline void UpdateDocumentFontList(int16_t) {}
inline void ResetDrawingCache() {}
inline void RefreshPlacedGraphics() {}
