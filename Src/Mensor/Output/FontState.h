#pragma once
// The current font of a context with its scaled size, hidden text, and the character and text drawing that every
// notation routine uses: hidden text, the drawing colour, the bounds-only pass and measuring.

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// The document's default font of a kind (the default-font table belongs to the document options; until it is
// registered, kind 0 is the music font at 24 points and every other kind the serif text font at 12 points).
using DefaultFontLookup = MENSORFONT (*)(int32_t kind);
DefaultFontLookup SetDefaultFontLookup(DefaultFontLookup lookup);
MENSORFONT DefaultFontOfKind(int32_t kind);
// The reference music font and character of the document options (font 0 at 24 points, the quarter notehead).
MENSORFONT ReferenceMusicFont();
int32_t ReferenceMusicCharacter();

// The document's underline settings (kept with its font options): the position below the baseline and the
// thickness, in points for text of the reference size.
struct UnderlineOptions {
    float position = -1.5f;
    float thickness = 0.5f;
    int16_t referenceSize = 10;
};
const UnderlineOptions& GetUnderlineOptions();
void SetUnderlineOptions(const UnderlineOptions& options);
// The underline of text at a size in device units of the screen/printer context: its offset from the baseline
// (negative below, page y up) and its thickness. Every context draws underlines with these.
void UnderlineDeviceMetrics(float scaledSize, float& offset, float& thickness);

void SetFontState(ContextFontState& state, const MENSORFONT& font);
void SetCurrentFont(const MENSORFONT& font);
MENSORFONT GetCurrentFont();
void SetCurrentFontOrDefault(const MENSORFONT& font);
void SetFontStateOrReset(const MENSORFONT& font, ContextFontState& state);
void SetFontStateByKind(ContextFontState& state, int32_t kind);
void SetCurrentFontByKind(int32_t kind);
int32_t ResetFontState(ContextFontState& state);
void ResetToDefaultFont(ContextFontState& state);
float ScaledFontSize(int16_t size, bool fixedSize);
bool RealizeFontIfNeeded(ContextFontState& state, EGraphicsContext& context);
int16_t GetFontNumber(const ContextFontState& state);
int32_t GetAnnotationIndex(ContextFontState& state);
const RecordedFont* GetRecordedFont(const ContextFontState& state);
void InvalidateFontNumber(ContextFontState& state);
int32_t ForgetRealisedFont(ContextFontState& state);
bool RealisedEqualsCurrent(const ContextFontState& state);
float GetReferenceGlyphWidth(EGraphicsContext& context);
bool IsHiddenFont(const ContextFontState& state);

float GetCharWidth(EGraphicsContext& context, int32_t character, int32_t wide);
// The same rounded half away from zero.
int32_t GetCharWidthRounded(EGraphicsContext& context, int32_t character, int32_t wide);
float DrawCharacter(EGraphicsContext& context, int32_t character, float x, float y, bool draw, int32_t mode, float size,
                    int32_t extra);
float DrawCharacterAt(EGraphicsContext& context, int32_t character, float x, float y, bool draw, int32_t extra);
int32_t DrawCharGetX(EGraphicsContext& context, int32_t character, int32_t x, int32_t y, bool draw, int32_t extra);
FPOINT DrawCharacterAtAngle(EGraphicsContext& context, int32_t character, FPOINT start, const Angle* angle, bool draw,
                            int32_t extra);
float DrawCharacters(EGraphicsContext& context, const unsigned char* text, int32_t length, float x, float y,
                     const Angle* angle, const TextRunArgs& run);
float DrawCharactersW(EGraphicsContext& context, const char16_t* text, int32_t length, float x, float y,
                      const Angle* angle, const TextRunArgs& run);
FPOINT DrawCharactersAdvance(EGraphicsContext& context, const char16_t* text, int32_t length, FPOINT start,
                             const Angle* angle, const TextRunArgs& run);
void DrawTextInBox(EGraphicsContext& context, const char16_t* text, int32_t length, const FRECT& box,
                   int32_t horizontal, int32_t vertical, int32_t ellipsis, int32_t extra);
FRECT GetCharBounds(EGraphicsContext& context, int32_t character, float x, float y, int32_t extra);
// The box of a drawn character: its advance, the font's ascent and descent, refined by its annotation.
void AddCharacterBox(EGraphicsContext& context, int32_t character, float x, float endX, float y);
