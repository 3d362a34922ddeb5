/*
 * Tracks the font asked for in a graphics context separately from the one last realised, and
 * measures and draws characters with it. Setting a font only records it and its scaled size and
 * marks the realised font as outdated; RealizeFontIfNeeded does the costly part later. The drawing
 * functions hand their work to the context through WithHiddenText, which decides whether hidden
 * text is skipped or lightened. Character bounds combine the font's metrics with the annotation
 * set whose index is cached in the font state.
 */
#include "FontState.h"

#include "Platform/Win32/GlobalResets.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/Rounding.h"

#include <cmath>
#include <vector>

namespace {
constexpr int32_t QuarterNotehead = 207;
constexpr int16_t MusicFontSize = 24;
constexpr int16_t TextFontSize = 12;
constexpr int16_t SerifFont = 1;

// Kind 0 is the music font at 24; every other kind gets the serif at 12.
MENSORFONT BuiltInDefaultFont(int32_t kind) {
    return kind == 0 ? MENSORFONT{0, MusicFontSize, 0} : MENSORFONT{SerifFont, TextFontSize, 0};
}
DefaultFontLookup defaultFonts = nullptr;

bool Same(const MENSORFONT& a, const MENSORFONT& b) {
    return a.font == b.font && a.size == b.size && a.efx == b.efx;
}
bool OnScreen() {
    return GetGState().outputType & OutputType::Screen;
}
} // namespace

DefaultFontLookup SetDefaultFontLookup(DefaultFontLookup lookup) {
    DefaultFontLookup previous = defaultFonts;
    defaultFonts = lookup;
    return previous;
}

MENSORFONT DefaultFontOfKind(int32_t kind) {
    return defaultFonts ? defaultFonts(kind) : BuiltInDefaultFont(kind);
}

MENSORFONT ReferenceMusicFont() {
    return {0, MusicFontSize, 0};
}

int32_t ReferenceMusicCharacter() {
    return QuarterNotehead;
}

// The scaling is a percentage: size 24 at 50 gives 12. Fixed-size fonts take their own percentage.
float ScaledFontSize(int16_t size, bool fixedSize) {
    GState& g = GetGState();
    return size * (fixedSize ? g.fixedFontScaling : g.fontScaling) / 100;
}

void SetFontState(ContextFontState& s, const MENSORFONT& font) {
    if (!Same(s.font, font)) {
        // -1 matches no valid font number, so RealisedEqualsCurrent answers false until the font
        // is realised again.
        s.realizedFont = -1;
        // The characters' boxes come from the annotations of the font's own face.
        if (s.font.font != font.font)
            s.annotationIndex = -1;
        s.font = font;
    }
    // Worked out even when the font is unchanged, because the scaling in the graphics state may
    // have changed since the last call.
    s.scaledSize = ScaledFontSize(font.size, font.efx & FixedSizeBit);
    s.recorded = {font.font, font.size, static_cast<int16_t>(font.efx), s.scaledSize, 0};
}

void SetCurrentFont(const MENSORFONT& font) {
    if (EGraphicsContext* c = CurrentContext())
        SetFontState(c->fontState, font);
}

MENSORFONT GetCurrentFont() {
    EGraphicsContext* c = CurrentContext();
    return c ? c->fontState.font : MENSORFONT{};
}

void SetCurrentFontOrDefault(const MENSORFONT& font) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    // Size 0 stands for "no font set", so the state returns to its defaults instead of taking over
    // an unusable size.
    if (font.size != 0)
        SetFontState(c->fontState, font);
    else
        ResetFontState(c->fontState);
}

void SetFontStateOrReset(const MENSORFONT& font, ContextFontState& state) {
    if (font.size != 0)
        SetCurrentFont(font);
    else
        ResetFontState(state);
}

void SetFontStateByKind(ContextFontState& state, int32_t kind) {
    SetFontState(state, DefaultFontOfKind(kind));
}

void SetCurrentFontByKind(int32_t kind) {
    if (EGraphicsContext* c = CurrentContext())
        SetFontStateByKind(c->fontState, kind);
}

// Drops everything in the state, the cached annotation index included, and passes on
// ForgetRealisedFont's constant -1.
int32_t ResetFontState(ContextFontState& state) {
    state = ContextFontState();
    return ForgetRealisedFont(state);
}

void ResetToDefaultFont(ContextFontState& state) {
    ResetFontState(state);
    MENSORFONT font = DefaultFontOfKind(0);
    if (!Same(state.font, font)) {
        state.realizedFont = -1;
        SetFontState(state, font);
    }
}

// True only when a font was realised by this call. A scaled size of practically 0 is left alone,
// as there is nothing to realise.
bool RealizeFontIfNeeded(ContextFontState& state, EGraphicsContext& context) {
    if (std::fabs(state.scaledSize) < FloatEpsilon || IsFontRealized(state))
        return false;
    RealizeCurrentFont(state, context);
    return true;
}

int16_t GetFontNumber(const ContextFontState& state) {
    return state.font.font;
}

// Looks the index up once and keeps it until SetFontState sees another font number. FindByFont may
// add a set on the way. The index stays right because the list replaces sets in place and appends
// new ones at the end; after FontAnnotationList::Clear it no longer fits. A result of -1 is looked
// up again at the next call.
int32_t GetAnnotationIndex(ContextFontState& state) {
    if (state.annotationIndex < 0)
        state.annotationIndex = GetFontAnnotations().FindByFont(state.font.font);
    return state.annotationIndex;
}

const RecordedFont* GetRecordedFont(const ContextFontState& state) {
    return &state.recorded;
}

// Makes the next SetFontState with a real font number see a different face, so it drops both the
// realised font and the annotation index.
void InvalidateFontNumber(ContextFontState& state) {
    state.font.font = -1;
}

int32_t ForgetRealisedFont(ContextFontState& state) {
    state.realizedSize = 0;
    state.realizedFont = -1;
    state.realizedStyle = 0;
    return -1;
}

// Sizes are compared with a tolerance because they are computed floats. Of the effects only those
// in StyleBits count, so a change to another bit needs no new font.
bool RealisedEqualsCurrent(const ContextFontState& s) {
    return s.realizedFont == s.font.font && std::fabs(s.realizedSize - s.scaledSize) <= FloatEpsilon &&
           s.realizedStyle == (s.font.efx & StyleBits);
}

bool IsHiddenFont(const ContextFontState& state) {
    return state.font.efx & HiddenTextBit;
}

float GetReferenceGlyphWidth(EGraphicsContext& context) {
    MENSORFONT reference = ReferenceMusicFont();
    // The cached width serves as long as it is not 0 and was measured with the same reference
    // font; a width of 0 is measured again each time.
    if (std::fabs(context.referenceGlyphWidth) > FloatEpsilon && Same(context.referenceGlyphFont, reference))
        return context.referenceGlyphWidth;
    StDrawContext scope;
    EGraphicsContext* current = CurrentContext();
    MENSORFONT saved = current->fontState.font;
    SetFontState(current->fontState, reference);
    float width = GetCharWidth(context, ReferenceMusicCharacter(), 1);
    // A saved size of 0 means that no font had been set, and that condition is restored by a
    // reset.
    if (saved.size == 0)
        ResetFontState(current->fontState);
    else
        SetFontState(current->fontState, saved);
    context.referenceGlyphWidth = width;
    context.referenceGlyphFont = reference;
    return width;
}

float GetCharWidth(EGraphicsContext& context, int32_t character, int32_t wide) {
    // Agrees with the drawing functions, which do not advance for character 0 or for hidden text
    // off screen.
    if (character == 0 || (IsHiddenFont(context.fontState) && !OnScreen()))
        return 0;
    return context.CharWidth(character, wide);
}

int32_t GetCharWidthRounded(EGraphicsContext& context, int32_t character, int32_t wide) {
    return static_cast<int32_t>(std::lround(GetCharWidth(context, character, wide)));
}

namespace {
// Hidden text: nothing off screen; on screen the run is drawn lightened and the colour put back.
template <class Draw> auto WithHiddenText(EGraphicsContext& context, bool& skip, Draw draw) {
    // The colour is saved before it can be lightened and set again after drawing, so hidden text
    // does not tint what follows.
    COLORREF saved = GetDrawColor();
    skip = false;
    if (IsHiddenFont(context.fontState)) {
        if (!OnScreen()) {
            skip = true;
            // The empty result is only a placeholder: skip tells the caller to return its own
            // start position instead.
            return decltype(draw())();
        }
        SetDrawColor(LightenColor(saved, GetHiddenTextShade()));
    }
    auto result = draw();
    SetDrawColor(saved);
    return result;
}
} // namespace

// Returns the x after the character. With draw false only the width is added; with boundsOnly set
// the context still gets the call, but with drawing turned off.
float DrawCharacter(EGraphicsContext& context, int32_t character, float x, float y, bool draw, int32_t mode, float size,
                    int32_t extra) {
    if (character == 0)
        return x;
    if (!draw)
        return x + GetCharWidth(context, character, extra);
    bool skip;
    float end = WithHiddenText(
        context, skip, [&] { return context.DrawChar(character, x, y, !GetGState().boundsOnly, mode, size, extra); });
    // A skipped run gives back the starting x, so following text closes up over it.
    return skip ? x : end;
}

float DrawCharacterAt(EGraphicsContext& context, int32_t character, float x, float y, bool draw, int32_t extra) {
    return DrawCharacter(context, character, x, y, draw, 1, 0, extra);
}

int32_t DrawCharGetX(EGraphicsContext& context, int32_t character, int32_t x, int32_t y, bool draw, int32_t extra) {
    return RoundToInt(DrawCharacterAt(context, character, static_cast<float>(x), static_cast<float>(y), draw, extra));
}

// Unlike DrawCharacter, it has no shortcut for draw false: the context gets the call either way
// and works out the end point along the angle.
FPOINT DrawCharacterAtAngle(EGraphicsContext& context, int32_t character, FPOINT start, const Angle* angle, bool draw,
                            int32_t extra) {
    if (character == 0)
        return start;
    bool skip;
    FPOINT end = WithHiddenText(context, skip, [&] {
        return context.DrawCharAtAngle(character, start, angle, draw && !GetGState().boundsOnly, extra);
    });
    return skip ? start : end;
}

float DrawCharacters(EGraphicsContext& context, const unsigned char* text, int32_t length, float x, float y,
                     const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return x;
    bool skip;
    float end = WithHiddenText(context, skip, [&] { return context.DrawText8(text, length, x, y, angle, run); });
    return skip ? x : end;
}

float DrawCharactersW(EGraphicsContext& context, const char16_t* text, int32_t length, float x, float y,
                      const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return x;
    // At shade 100 a hidden run on screen is neither drawn nor measured, so it takes no room.
    if (IsHiddenFont(context.fontState) && OnScreen() && GetHiddenTextShade() == 100)
        return x;
    // The caller's arguments are const, so the encoding is set in a copy.
    TextRunArgs unicode = run;
    unicode.encoding = 1;
    bool skip;
    float end = WithHiddenText(context, skip, [&] { return context.DrawTextW(text, length, x, y, angle, unicode); });
    return skip ? x : end;
}

FPOINT DrawCharactersAdvance(EGraphicsContext& context, const char16_t* text, int32_t length, FPOINT start,
                             const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return start;
    bool skip;
    FPOINT end =
        WithHiddenText(context, skip, [&] { return context.DrawTextWAdvance(text, length, start, angle, run); });
    if (skip)
        return start;
    // A run that is only measured adds no bounds. The box spans just the start and end points,
    // ordered by min and max because an angled run can go in any direction; y grows upwards, so
    // the larger y is the top.
    if (GetGState().boundsOnly || run.draw)
        AddBounds(std::max(start.y, end.y), std::min(start.x, end.x), std::min(start.y, end.y),
                  std::max(start.x, end.x));
    return end;
}

void DrawTextInBox(EGraphicsContext& context, const char16_t* text, int32_t length, const FRECT& box,
                   int32_t horizontal, int32_t vertical, int32_t ellipsis, int32_t extra) {
    (void)extra;
    const int16_t* metrics = context.GetFontMetrics();
    float a = metrics[FontMetric::Ascent], d = metrics[FontMetric::Descent];
    // Gives the baseline, with y growing upwards. For a box from 100 down to 60, ascent 12 and
    // descent 4, mode 1 gives 88, mode 2 gives 100 - (40 - 16) / 2 - 12 = 76 and mode 3 gives 64;
    // mode 0 puts the baseline on the top edge.
    float y = vertical == 0   ? box.top
              : vertical == 1 ? box.top - a
              : vertical == 2 ? box.top - (box.top - box.bottom - (d + a)) / 2 - a
              : vertical == 3 ? box.bottom + d
                              : 0;
    auto measure = [&](const char16_t* t, int32_t n) {
        TextRunArgs m;
        m.draw = false;
        return DrawCharactersW(context, t, n, 0, 0, nullptr, m);
    };
    // Measuring costs a pass through the context, so left-aligned text without an ellipsis goes
    // without it.
    float w = horizontal != 0 || ellipsis ? measure(text, length) : 0;
    float x = horizontal == 0   ? box.left
              : horizontal == 1 ? (box.left + box.right - w) / 2
              : horizontal == 2 ? box.right - w
                                : 0;
    TextRunArgs drawn;
    if (ellipsis == 1 && w > box.right - box.left) {
        std::vector<char16_t> buffer(text, text + length);
        buffer.insert(buffer.end(), {u'.', u'.', u'.'});
        int32_t kept = length;
        int32_t dots = 3;
        // Takes away the last kept character before the dots, and the dots themselves once no
        // character is left. "Bassoon" in a box with room for five characters ends as "Ba...". The
        // second condition ends the loop when even an empty run does not fit.
        while (measure(buffer.data(), kept + dots) > box.right - box.left && kept + dots > 0) {
            if (kept > 0)
                buffer.erase(buffer.begin() + --kept);
            else
                buffer.pop_back(), --dots;
        }
        // Dots alone are not drawn: at least one character of the text must have stayed.
        if (kept + dots > 0 && kept > 0)
            DrawCharactersW(context, buffer.data(), kept + dots, x, y, nullptr, drawn);
        return;
    }
    DrawCharactersW(context, text, length, x, y, nullptr, drawn);
}

void AddCharacterBox(EGraphicsContext& context, int32_t character, float x, float endX, float y) {
    const int16_t* metrics = context.GetFontMetrics();
    // Zeros stand in when the font has no annotation set, which leaves the plain metrics box.
    int32_t values[6] = {};
    GetFontAnnotations().GetCharAnnotation(context.fontState.font.font, static_cast<unsigned char>(character), values,
                                           GetAnnotationIndex(context.fontState));
    ScaleCharAnnotation(values, context.fontState.scaledSize, GetGState().uniformZoom);
    float a = metrics[FontMetric::Ascent], d = metrics[FontMetric::Descent];
    // The scaled values are 64ths of a unit and are added to each edge. A top value of 128 at size
    // 24 and zoom 100 scales to 32 and raises the top edge by 0.5.
    AddBounds(y + a + values[CharAnnotation::Top] / 64.0f, x + values[CharAnnotation::Left] / 64.0f,
              y - d + values[CharAnnotation::Bottom] / 64.0f, endX + values[CharAnnotation::Right] / 64.0f);
}

FRECT GetCharBounds(EGraphicsContext& context, int32_t character, float x, float y, int32_t extra) {
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    // The font is selected before the width and the metrics are asked for, so both belong to the
    // current font state.
    context.SelectFont();
    float w =
        character == 0 || (IsHiddenFont(context.fontState) && !OnScreen()) ? 0 : context.CharWidth(character, extra);
    AddCharacterBox(context, character, x, x + w, y);
    recorder.Stop(true);
    FRECT r = recorder.GetBoundsF();
    // The box was recorded at the current zoom and is brought back to 100 percent, so callers get
    // the same measure at any zoom.
    ScaleFloatRect(r, 100, GetGState().uniformZoom);
    return r;
}

namespace {
UnderlineOptions underlineOptions;
// Registers a function that puts the underline options back to their defaults.
const GlobalReset underlineReset([] { underlineOptions = UnderlineOptions(); });
} // namespace

const UnderlineOptions& GetUnderlineOptions() {
    return underlineOptions;
}

void SetUnderlineOptions(const UnderlineOptions& options) {
    underlineOptions = options;
}

void UnderlineDeviceMetrics(float scaledSize, float& offset, float& thickness) {
    // A reference size of 0 is replaced by 1, as it is a divisor in both results.
    const float reference = underlineOptions.referenceSize != 0 ? underlineOptions.referenceSize : 1;
    const float perPoint = static_cast<float>(GetGState().deviceDpiY) / 72;
    offset = scaledSize * underlineOptions.position / reference * perPoint;
    // At 144 dpi a point is 2 pixels, so size 24 with thickness 50 and reference 1000 gives 24 x
    // 50 / 1000 x 2 = 2.4. The lower limit of 1 keeps the line visible at small sizes.
    thickness = std::max(1.0f, scaledSize * underlineOptions.thickness / reference * perPoint);
}
