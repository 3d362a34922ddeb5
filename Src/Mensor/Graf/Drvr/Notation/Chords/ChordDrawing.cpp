/*
 * Draws chord symbols (root, suffix, bass) and their fretboards, and measures them for spacing and
 * for clearing what stands under them. DrawStaffMeasureChords visits the chords that show in a
 * staff-measure, and each gets a symbol and then a fretboard, both in their own display-list
 * objects with a report for the staff-measure's block. Symbols are laid out twice by the same
 * code, first undrawn for the width and the suffix's lowest point, then drawn at the resulting
 * place. Current font, colour and font scale are shared state, so the routines that change them
 * put them back. Larger y is higher on the page.
 */
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DefaultFretboards.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ChordSuffixDraw.h"
#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kChordBoundsKind = 14, kFretboardBoundsKind = 15;
constexpr int32_t kChordPartGap = 4;
// How far left of its position a symbol starts when the document's chord alignment is 0; otherwise
// the symbol is centred on the position.
constexpr int32_t kUnalignedShift = 12;
// The link state that draws in the ordinary colour; any other value counts as unlinked.
constexpr int kChordLinked = 2;
constexpr int kChordLetterCount = 7;
// Letters count from C = 0, so E is 2, A is 5 and B is 6.
constexpr int kLetterB = 6, kLetterA = 5, kLetterE = 2;
constexpr int kChordPitchCount = 12;
constexpr int kMaxChordKeys = 64;
constexpr uint16_t kCapoEffect = FontEffect::Italic;
constexpr int16_t kFontFretboardTag = DetailTag::ChordLookup;

// Compared directly with the document's chordStyle option, so the numbers must stay as they are.
// DrawChordRoot has no case for kLetters, kNaturalB and kLetterH: they share the letter code after
// its switch.
enum ChordStyle {
    kLetters = 0,
    kRoman = 1,
    kDegrees = 2,
    kGerman = 3,
    kMovableDo = 4,
    kNaturalB = 5,
    kLetterH = 6,
    kDegreesFirst = 7
};

bool ShowsHiddenItems() {
    return IsScreenOutput();
}

// The chord font with the capo's effect while the capo applies.
MENSORFONT ChordFontOfKind(int32_t kind, const ChordAssign& chord) {
    MENSORFONT font = DefaultFontOfKind(kind);
    if (chord.CapoApplies())
        font.efx = static_cast<uint16_t>(font.efx | kCapoEffect);
    return font;
}

// The pen stays a float from character to character and is rounded once at the end, so rounding
// errors don't add up over a long text. An empty text returns x.
int32_t DrawTextAt(EGraphicsContext& c, const std::string& text, int32_t x, int32_t y, bool draw) {
    float at = static_cast<float>(x);
    for (char ch : text)
        at = DrawCharacterAt(c, static_cast<unsigned char>(ch), at, static_cast<float>(y), draw, 0);
    return RoundToInt(at);
}

// The accidental signs of a count in the accidental font, each on its lift; a natural sign when asked.
int32_t DrawSigns(EGraphicsContext& c, const ChordAssign& chord, int count, bool natural, int32_t x, int32_t y,
                  bool draw) {
    const MENSORFONT previous = GetCurrentFont();
    SetCurrentFont(ChordFontOfKind(kChordAccidentalFontKind, chord));
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const MusicCharacters& m = GetMusicCharacters();
    const auto sign = [&](int32_t character, int32_t lift) {
        x = RoundToInt(DrawCharacterAt(c, character, static_cast<float>(x), static_cast<float>(y + lift), draw, 0));
    };
    if (natural)
        sign(m[symChordNatural], o.naturalLift);
    // An odd count starts with one single sign and the rest are doubles: -3 gives one flat, then
    // one double flat; 2 gives one double sharp. A count of 0 draws no sign beyond the natural.
    const int n = std::abs(count);
    const bool sharp = count > 0;
    if (n % 2 == 1)
        sign(sharp ? m[symChordSharp] : m[symChordFlat], sharp ? o.sharpLift : o.flatLift);
    for (int i = 0; i < n / 2; ++i)
        sign(sharp ? m[symChordDsharp] : m[symChordDflat], sharp ? o.sharpLift : o.flatLift);
    SetCurrentFont(previous);
    return x;
}

std::string NoChordText(const ChordAssign& chord) {
    char text[64];
    LoadStringResourceA(LibraryString::NoChordText, text, sizeof text);
    std::string out = text;
    if (chord.showPlay & ChordAssign::kLowercase)
        for (char& ch : out)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The pitch classes a chord sounds (root, its suffix's playback notes or the triad, the bass), ascending.
std::vector<int> ChordPitchClasses(const ChordAssign& chord, const KeySigInfo& key) {
    std::vector<int> classes;
    const ChordNote root = ReadChordNote(chord.showPlay);
    const int rootPitch = ChordDegreePitch(key, root.degree);
    // A negative pitch means the degree has none. The empty list makes FindFontFretboard return
    // -1.
    if (rootPitch < 0)
        return classes;
    const int r = rootPitch + root.alteration;
    classes.push_back(r);
    int16_t offsets[kMaxChordKeys] = {};
    int count = chord.suffix != 0 ? LoadSuffixPlaybackNotes(chord.suffix, offsets, kMaxChordKeys) : 0;
    // A suffix without playback notes is treated like no suffix: the root gets a triad, with the
    // third at 3 semitones for a lowercase root and 4 otherwise, and the fifth at 7.
    if (count == 0) {
        const bool minor = (chord.showPlay & ChordAssign::kLowercase) != 0;
        offsets[0] = minor ? 3 : 4, offsets[1] = 7, count = 2;
    }
    for (int i = 0; i < count; ++i)
        classes.push_back(r + offsets[i]);
    if (chord.altBass & ChordAssign::kShowBass) {
        const ChordNote bass = ReadChordNote(chord.altBass);
        if (const int b = ChordDegreePitch(key, bass.degree); b >= 0)
            classes.push_back(b + bass.alteration);
    }
    // The second addition and remainder bring negative values into 0 to 11: -1 becomes 11. A
    // lowercase root on 9 without a suffix gives 9, 12, 16, which become 9, 0, 4 and sort to 0, 4,
    // 9.
    for (int& pc : classes)
        pc = ((pc % kChordPitchCount) + kChordPitchCount) % kChordPitchCount;
    std::sort(classes.begin(), classes.end());
    // unique drops only neighbouring duplicates, so the sort must come first. A bass that repeats
    // a chord note then counts once, and FindFontFretboard can walk the list in step with a
    // candidate's notes.
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}

// The weight FindFontFretboard gives a shared note by its distance above the root. Distances below
// the root wrap upwards: -5 is looked up as 7.
int IntervalWeight(int semitones) {
    static constexpr int kWeights[kChordPitchCount] = {0, 14, 14, 4, 4, 17, 17, 7, 21, 21, 11, 11};
    return kWeights[((semitones % kChordPitchCount) + kChordPitchCount) % kChordPitchCount];
}

// A font-fretboard character (Others Fretboard): a code point, then font, size and effects.
struct FontFretboardRecord {
    int32_t symbol = 0;
    int16_t font = 0, size = 0;
    uint16_t efx = 0;
    int16_t zero = 0;
};
// LoadOtherInci fills this struct straight from the stored record, so its size and field order
// must match the 12 stored bytes.
static_assert(sizeof(FontFretboardRecord) == 12);

// Wraps the drawing of one object: the marker opens first, then the bounds recorder starts. There
// is no destructor to close them, so every path after construction must reach Finish, which ends
// both and returns the recorded bounds.
struct ChordReportScope {
    MarkerKey marker;
    BoundsRecorder recorder;
    ChordReportScope(int32_t objectKind, int32_t boundsKind) : marker(BeginObjectMarker(objectKind, kNewMarker)) {
        recorder.Start(boundsKind);
    }
    RECT Finish() {
        recorder.Stop(true);
        AddDisplayListMarkerEnd();
        return recorder.GetBounds();
    }
};

// Measures the chords standing at the position for the music spacing: their reach around it (1/64 MVPU).
RECT MeasureChordsAtPosition(int16_t staff, int16_t measure, int32_t position) {
    RECT reach{};
    bool any = false;
    const int count = CountChords(staff, measure);
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        // A chord before the measure's start counts as standing at position 0. Hidden chords take
        // no room, even where hidden items are displayed.
        if (!chord.Load(staff, measure, n) || std::max<int32_t>(chord.horzEdu, 0) != position || chord.IsHidden())
            continue;
        KeySigInfo key;
        GetKeySigForChord(key, staff, measure, chord.horzEdu);
        const MENSORFONT saved = GetCurrentFont();
        SetCurrentFont(ChordFontOfKind(kChordFontKind, chord));
        int32_t x = chord.posadd;
        int32_t lowest = 0;
        const int32_t width = DrawChordParts(chord, kChordLinked, key, 0, x, false, &lowest) - x;
        // Matches the horizontal placing in DrawChordSymbol, so the space reserved is where the
        // symbol will stand. Centred, a chord with posadd 0 and width 40 reaches from -20 to 20;
        // otherwise from -12 to 28.
        x = GetDocOptions().defChordAlignment != 0 ? x - width / 2 : x - kUnalignedShift;
        SetCurrentFont(saved);
        const RECT r{x * kHiResPerMvpu, 0, (x + width) * kHiResPerMvpu, 0};
        // The first chord replaces the zero rectangle instead of joining it, since a union would
        // stretch the reach to include 0. With no chord there, the result stays all zero.
        reach = any ? RECT{std::min(reach.left, r.left), 0, std::max(reach.right, r.right), 0} : r;
        any = true;
    }
    return reach;
}

const GlobalReset chordMeasurerRegistered([] { SetChordSymbolMeasurer(MeasureChordsAtPosition); }, ResetRound::StartUp);

} // namespace

// The offset used when a document has no stored baseline of this type. The chord's default depends
// on whether fretboards are shown, by the same amount ShowChordFretboards moves a stored baseline.
int32_t DefaultChordBaseline(int16_t type) {
    if (type == BaselineType::Fretboard)
        return kDefaultItemBaselineOffset + kFretboardBelowChord;
    return kDefaultItemBaselineOffset + (GetShowFretboards() ? kChordAboveFretboard : 0);
}

// Shifts the stored baselines without comparing on with the current setting, so call it only for a
// real change: a second call with the same value would move the chord baseline again.
void ShowChordFretboards(bool on) {
    SetShowFretboards(on);
    SaveDocumentOptions();
    ForEachPart([on](uint16_t) {
        if (on)
            CreateDefaultFretboards();
        BaselineRecord chord;
        // With no stored chord baseline there is nothing to move: DefaultChordBaseline follows the
        // new setting by itself.
        if (!LoadBaseline(chord, BaselineType::Chord, 0, 0))
            return true;
        if (on) {
            BaselineRecord fretboard;
            // Taken from the chord's offset before the chord itself is moved below; swapping the
            // two steps would carry the chord's shift into the fretboard baseline.
            fretboard.offset = chord.offset + kFretboardBelowChord;
            SaveBaseline(fretboard, BaselineType::Fretboard, 0, 0, true);
            chord.offset += kChordAboveFretboard;
        } else {
            chord.offset -= kChordAboveFretboard;
        }
        SaveBaseline(chord, BaselineType::Chord, 0, 0, true);
        return true;
    });
}

// Adds up to three levels: the baseline for everything, the staff's own offset and the staff's
// offset in this system. Only the first has a default; a missing record at the others adds
// nothing. Stored offsets of 100, -10 and 5 give 95.
int32_t GetChordBaselineOffset(int16_t type, int16_t system, int16_t staff) {
    int32_t offset = 0;
    BaselineRecord record;
    if (LoadBaseline(record, type, 0, 0))
        offset += record.offset;
    else
        offset += DefaultChordBaseline(type);
    if (LoadBaseline(record, type, 0, staff))
        offset += record.offset;
    // For system 0 this would read the same record as the staff level above and count it twice.
    if (system > 0 && LoadBaseline(record, type, system, staff))
        offset += record.offset;
    return offset;
}

// Draws or measures the root or, with bass set, the alternate bass, in the document's chord style,
// and returns the x where the next part starts. The steps build on each other: the capo transposes
// the note first, then it may be respelled, and only then are its letter and signs worked out.
int32_t DrawChordRoot(const ChordAssign& chord, bool bass, int32_t y, int32_t x, bool draw, int capo,
                      const KeySigInfo& key) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return x;
    if (!bass && chord.IsNoChord())
        return DrawTextAt(*c, NoChordText(chord), x, y, draw) + kChordPartGap;
    ChordNote note = ReadChordNote(bass ? chord.altBass : chord.showPlay);
    if (capo != 0)
        note = ApplyCapo(key, note, capo);
    // Respelling is limited to keys with seven steps and twelve divisions to the octave; other
    // scales keep the note as it is.
    const bool ordinary = key.GetScaleSteps() == kChordLetterCount && key.GetChromaticDivisions() == kChordPitchCount;
    if (GetDocOptions().useSimpleChordSpelling && ordinary)
        RespellChordNote(key, note.degree, note.alteration);
    const int letter =
        ((ChordDegreeLetter(key, note.degree) % kChordLetterCount) + kChordLetterCount) % kChordLetterCount;
    // The letter styles show the alteration including the key's own: where the key sharpens a
    // letter, a note lowered by 1 gives 1 - 1 = 0 and a plain letter. The numeral, degree and
    // syllable styles use note.alteration, which is relative to the key.
    const int absolute = key.GetKeyAlterationOnStep(letter) + note.alteration;
    const auto letterText = [&](char ch) {
        return std::string(1, note.lowercase ? static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) : ch);
    };
    const int style = GetDocOptions().chordStyle;
    switch (style) {
    case kRoman: {
        x = DrawSigns(*c, chord, note.alteration, false, x, y, draw);
        return DrawTextAt(*c, RomanNumeral(note.degree + 1, note.lowercase), x, y, draw) + kChordPartGap;
    }
    case kDegrees:
        x = DrawSigns(*c, chord, note.alteration, false, x, y, draw);
        return DrawTextAt(*c, std::to_string(note.degree + 1), x, y, draw) + kChordPartGap;
    case kDegreesFirst:
        x = DrawTextAt(*c, std::to_string(note.degree + 1), x, y, draw) + kChordPartGap;
        return DrawSigns(*c, chord, note.alteration, false, x, y, draw);
    case kMovableDo:
        return DrawTextAt(*c, MovableDoSyllable(note.degree, note.alteration), x, y, draw) + kChordPartGap;
    case kGerman:
        // Names with endings cover at most one sharp or flat. Anything beyond leaves the switch
        // and is drawn as a letter with signs.
        if (absolute >= -1 && absolute <= 1) {
            std::string text;
            // B has names of its own: B when flat, H when natural, His when sharp. Other letters
            // take "is" or "es", but A and E take just "s", giving As and Es. letterText lowers
            // the letter alone, as the endings are lowercase already.
            if (letter == kLetterB)
                text = letterText(absolute < 0 ? 'B' : 'H') + (absolute > 0 ? "is" : "");
            else
                text = letterText(LetterChar(letter)) + (absolute > 0 ? "is"
                                                         : absolute < 0
                                                             ? (letter == kLetterA || letter == kLetterE ? "s" : "es")
                                                             : "");
            return DrawTextAt(*c, text, x, y, draw) + kChordPartGap;
        }
        break;
    default:
        break;
    }
    char name = LetterChar(letter);
    // A flattened B keeps the letter B and still gets its flat sign below; natural or raised, it
    // becomes H.
    if (style == kLetterH && letter == kLetterB && absolute >= 0)
        name = 'H';
    // In this style an unaltered B carries a natural sign, so it must not take the early return
    // for notes without signs.
    const bool natural = style == kNaturalB && letter == kLetterB && absolute == 0;
    x = DrawTextAt(*c, letterText(name), x, y, draw);
    if (absolute == 0 && !natural)
        return x + kChordPartGap;
    return DrawSigns(*c, chord, absolute, natural, x + kChordPartGap, y, draw);
}

// Lays out root, suffix and bass from x and returns the rightmost x reached. With draw false it
// only measures. lowest, when given, receives the suffix's lowest y, where 0 stands for none. The
// caller sets the chord font first.
int32_t DrawChordParts(const ChordAssign& chord, int linkState, const KeySigInfo& key, int32_t y, int32_t x, bool draw,
                       int32_t* lowest) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return x;
    const int capo = chord.IsCapoOn() ? chord.CapoFret() : 0;
    GState& g = GetGState();
    const float fontScale = g.fontScaling;
    // Two percentages multiply, hence the 10000: a chord scale of 50 and a chord percent of 80
    // give 0.4 of the current scale. The old scale is put back before the return, so no return may
    // be added in between.
    g.SetFontScale(static_cast<float>(fontScale * GetChordScale() * chord.chPercent / 10000), false);
    const bool visible = !chord.IsHidden() || ShowsHiddenItems();
    const bool unlinked = linkState != kChordLinked;
    const int32_t x0 = x;
    if (lowest)
        *lowest = 0;
    if ((chord.showPlay & ChordAssign::kShowRoot) && visible) {
        if (draw)
            SetDisplayColor(kChordColorCategory, chord.IsHidden(), unlinked, 0);
        x = DrawChordRoot(chord, false, y, x, draw, capo, key);
    }
    if ((chord.showPlay & ChordAssign::kShowSuffix) && chord.suffix != 0 && visible) {
        if (draw)
            SetDisplayColor(kChordColorCategory, chord.IsHidden(), unlinked, 0);
        int32_t low = 0;
        x = DrawChordSuffix(chord.suffix, y, x, draw, &low, chord.CapoApplies());
        if (lowest)
            *lowest = low;
    }
    // The right end of root and suffix together. The bass is placed from here, and it equals x0
    // when neither took any width.
    const int32_t e = x;
    int32_t bassRight = e;
    if ((chord.altBass & ChordAssign::kShowBass) && visible) {
        if (draw)
            SetDisplayColor(kChordColorCategory, chord.IsHidden(), unlinked, 0);
        const int32_t yb = lowest && *lowest != 0 ? *lowest : y;
        const int16_t* metrics = c->GetFontMetrics();
        const int32_t fontHeight = metrics ? metrics[FontMetric::Height] : 0;
        switch (chord.GetAltBassPlacement()) {
        case ChordAssign::kBassPlacedUnder: {
            // The bass is measured at the origin first because centring needs its width. With x0 =
            // 100, e = 160 and a width of 20 it starts at 120. With nothing above it, it starts at
            // x0.
            const int32_t width = DrawChordRoot(chord, true, 0, 0, false, capo, key);
            const int32_t left = e != x0 ? (x0 + e - width) / 2 : x0;
            bassRight = DrawChordRoot(chord, true, yb - 8 - fontHeight, left, draw, capo, key);
            if (draw) {
                c->SetSolidPenAndRealize(2, 1);
                c->LineWithBounds(static_cast<float>(x0), static_cast<float>(yb - 4),
                                  static_cast<float>(std::max(e, bassRight)), static_cast<float>(yb - 4));
            }
            break;
        }
        case ChordAssign::kBassPlacedBeside: {
            // Negative, so it goes down: with a font height of 24 the step is -8, which puts the
            // slash 8 and the bass 16 below the base y.
            const int32_t step = -((fontHeight + 8) / 4);
            const int32_t after = DrawTextAt(*c, "/", e, yb + step, draw);
            bassRight = DrawChordRoot(chord, true, yb + 2 * step, after, draw, capo, key);
            break;
        }
        default: {
            const int32_t after = DrawTextAt(*c, "/", e, y, draw);
            bassRight = DrawChordRoot(chord, true, y, after, draw, capo, key);
            break;
        }
        }
    }
    g.SetFontScale(fontScale, false);
    // A bass centred underneath can end left of the symbol's own right end, so the larger of the
    // two counts.
    return std::max(e, bassRight);
}

// Measures the symbol, shifts it for alignment and for a lowered bass, then draws it and returns
// its right end. Font and colour are restored afterwards.
int32_t DrawChordSymbol(const ChordAssign& chord, int linkState, const KeySigInfo& key, int32_t y, int32_t x,
                        ChordPositionRecord* record) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return x;
    const COLORREF savedColor = GetDrawColor();
    const MENSORFONT savedFont = GetCurrentFont();
    SetCurrentFont(ChordFontOfKind(kChordFontKind, chord));
    y += chord.lineadd;
    // Recorded before the alignment shift and the raise for a lowered bass, so the report holds
    // the chord's anchor point, not the left end of the drawn text, together with the zooms in
    // force.
    if (record) {
        const GState& g = GetGState();
        *record = ChordPositionRecord{
            {g.viewZoom, g.uniformZoom, g.xZoom, g.yZoom, g.fontScaling}, x * kHiResPerMvpu, y * kHiResPerMvpu};
    }
    int32_t lowest = 0;
    const int32_t width = DrawChordParts(chord, linkState, key, y, x, false, &lowest) - x;
    x = GetDocOptions().defChordAlignment != 0 ? x - width / 2 : x - kUnalignedShift;
    const int placement = chord.GetAltBassPlacement();
    if ((chord.altBass & ChordAssign::kShowBass) &&
        (placement == ChordAssign::kBassPlacedUnder || placement == ChordAssign::kBassPlacedBeside) &&
        (!chord.IsHidden() || ShowsHiddenItems())) {
        // Raises the symbol to make room for a bass set lower. With a suffix it rises by the
        // suffix's depth plus 4: y = 100 and lowest = 90 give 114. Half or a quarter of the font
        // height follows, as the bass under the line hangs lower than the one beside it.
        y = lowest != 0 ? 2 * y + 4 - lowest : y + 4;
        const int16_t* metrics = c->GetFontMetrics();
        const int32_t fontHeight = metrics ? metrics[FontMetric::Height] : 0;
        y += placement == ChordAssign::kBassPlacedUnder ? fontHeight / 2 : fontHeight / 4;
    }
    const int32_t right = DrawChordParts(chord, linkState, key, y, x, true, nullptr);
    SetCurrentFont(savedFont);
    SetDrawColor(savedColor);
    return right;
}

// Finds the font character whose notes come closest to the chord's and returns its id, or -1 when
// the chord has no pitch or no candidates are stored for its root.
int16_t FindFontFretboard(const ChordAssign& chord, const KeySigInfo& key) {
    const std::vector<int> classes = ChordPitchClasses(chord, key);
    if (classes.empty())
        return -1;
    const ChordNote root = ReadChordNote(chord.showPlay);
    const int rootClass =
        ((ChordDegreePitch(key, root.degree) + root.alteration) % kChordPitchCount + kChordPitchCount) %
        kChordPitchCount;
    constexpr int kLookupFirstKey = 60;
    // Candidates are stored per root under keys 60 to 71, so a root class of 9 looks under 69.
    const auto lookupKey = static_cast<uint16_t>(kLookupFirstKey + rootClass);
    int16_t bestId = -1;
    int bestMismatches = 0x7FFF, bestWeight = 0;
    for (int16_t i = 0;; ++i) {
        // A candidate is a two-byte id followed by up to eight notes, ended early by a zero byte.
        uint8_t candidate[10] = {};
        if (!LoadDetailInci(kFontFretboardTag, lookupKey, 0, i, candidate))
            break;
        int16_t id = 0;
        std::memcpy(&id, candidate, sizeof id);
        std::vector<int> notes;
        for (int k = 2; k < 10 && candidate[k]; ++k)
            notes.push_back(candidate[k] % kChordPitchCount);
        std::sort(notes.begin(), notes.end());
        int mismatches = 0, weight = 0;
        size_t a = 0, b = 0;
        // Walks both ascending lists together, counting notes found in just one of them. Chord 0,
        // 4, 7 against candidate 0, 4, 9 matches twice, counts the 7 here and the 9 among the
        // leftovers below, so 2 mismatches.
        while (a < classes.size() && b < notes.size()) {
            if (classes[a] == notes[b]) {
                weight = std::max(weight, IntervalWeight(classes[a] - rootClass));
                ++a, ++b;
            } else if (classes[a] < notes[b]) {
                ++mismatches, ++a;
            } else {
                ++mismatches, ++b;
            }
        }
        mismatches += static_cast<int>(classes.size() - a + notes.size() - b);
        // The first candidate is taken whatever its score. A later one needs fewer mismatches and
        // at least the same weight, so ties stay with the earlier one.
        if (i == 0 || (mismatches < bestMismatches && weight >= bestWeight))
            bestId = id, bestMismatches = mismatches, bestWeight = weight;
        // An exact match shares all the chord's notes, so its weight is the highest possible and
        // the test above has already accepted it; searching on could not improve it.
        if (mismatches == 0)
            break;
    }
    return bestId;
}

void DrawChordFretboard(const ChordAssign& chord, int32_t y, int32_t x, const KeySigInfo& key,
                        ChordPositionRecord* record, bool unlinked) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const COLORREF savedColor = GetDrawColor();
    SetDisplayColor(kChordColorCategory, !(chord.showPlay & ChordAssign::kShowFretboard), unlinked, 0);
    y += chord.lineadd + chord.fbLineadd;
    if (chord.UsesFontFretboard()) {
        const int16_t id = FindFontFretboard(chord, key);
        FontFretboardRecord character;
        // Ids start at 1, so the -1 of a failed search draws nothing.
        if (id > 0 && LoadOtherInci(OtherTag::Fretboard, static_cast<uint16_t>(id), 0, &character)) {
            const MENSORFONT saved = GetCurrentFont();
            SetCurrentFont(MENSORFONT{character.font, character.size, character.efx});
            const float width = GetCharWidth(*c, character.symbol, 1);
            DrawCharacterAt(*c, character.symbol, static_cast<float>(x) - width / 2, static_cast<float>(y), true, 0);
            SetCurrentFont(saved);
        }
    } else {
        FretItem item;
        if (item.LoadForChord(chord, false, key))
            DrawChordDiagram(item, chord, x * kHiResPerMvpu, y * kHiResPerMvpu);
    }
    if (record) {
        const GState& g = GetGState();
        *record = ChordPositionRecord{
            {g.viewZoom, g.uniformZoom, g.xZoom, g.yZoom, g.fontScaling}, x * kHiResPerMvpu, y * kHiResPerMvpu};
    }
    SetDrawColor(savedColor);
}

namespace {

// The left end of the chord placed at offset in the drawn measure, moved by its own offset.
int32_t ChordX(const ChordStaffPlace& place, const ChordAssign& chord, int32_t offset) {
    // Only the chord's own offset is adjusted by the place's percent; offset is already in the
    // drawn measure's units.
    return place.musicLeft + offset + DivideByPercent(chord.posadd, place.percent);
}

// Each chord of the staff-measure that shows there, with its key and its place in the drawn measure (offset from its
// music start); nothing for a chord outside the drawn part or on a hidden staff.
template <typename Visit> void ForEachShownChord(const ChordStaffPlace& place, const MSPEC& spec, Visit visit) {
    if (!(GetDrawFlags() & DrawFlag::ScrollChords) || !(spec.newflag & MeasureNewFlag::HasChords))
        return;
    const int count = CountChords(place.staff, place.measure);
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        // A chord that fails to load ends the walk, so the chords after it are not visited either.
        if (!chord.Load(place.staff, place.measure, n))
            break;
        const int32_t offset =
            MeasureOffsetOfPosition(place.measure, std::max<int32_t>(chord.horzEdu, 0), place.musicWidth);
        // A null shown means there is no limit and the whole measure's chords are visited.
        if (place.shown && !place.shown->Holds(offset))
            continue;
        // Staff settings and key are read at the chord's own position, because both can change
        // within a measure.
        if (StaffSpec(place.staff, MeasPoint{place.measure, std::max<int32_t>(chord.horzEdu, 0)}).IsHidden())
            continue;
        KeySigInfo key;
        GetKeySigForChord(key, place.staff, place.measure, chord.horzEdu);
        visit(n, chord, key, offset);
    }
}

// How far a symbol on its baseline, raised by from, must rise further to clear the marks and music under it; one
// raised or lowered by hand keeps its offset. The other chords are left out while a row is measured: their reports
// are the last drawing's.
int32_t ChordClearingLift(const ChordStaffPlace& place, int n, const ChordAssign& chord, const KeySigInfo& key,
                          int32_t x, int32_t from, bool measuringRow) {
    // The marks to clear are known from the hit reports, so without them there is nothing to
    // measure against and the symbol stays put.
    if (chord.lineadd != 0 || !(GetDrawFlags() & DrawFlag::HitReports))
        return 0;
    const int32_t y = place.staffTop + GetChordBaselineOffset(BaselineType::Chord, place.system, place.staff) + from;
    const StaffSpec staffSpec(place.staff, MeasPoint{place.measure, std::max<int32_t>(chord.horzEdu, 0)});
    // Runs the real drawing code without output, so the box has the same alignment and bass
    // placing as the symbol drawn later. A null record keeps this trial run from writing a
    // position.
    const FRECT box = MeasureUndrawn([&] {
        DrawChordSymbol(chord, GetChordLinkState(place.staff, place.measure, n, true, false), key, y, x, nullptr);
    });
    MarkClearance clearance{place.staff,
                            place.measure,
                            staffSpec.GetTopLineY(place.staffTop),
                            staffSpec.GetBottomLineY(place.staffTop),
                            INT16_MAX,
                            measuringRow ? 0 : n,
                            1};
    clearance.withoutChords = measuringRow;
    return ClearingLift(box, clearance);
}

// One chord of a staff-measure being drawn: its place, its index, its key, its x and the staff-measure's report.
struct ChordItem {
    const ChordStaffPlace& place;
    int n;
    const ChordAssign& chord;
    const KeySigInfo& key;
    int32_t x;
    IMTREPORT* block;
};

// The chord symbol in its own display-list object, recorded as a chord report. A symbol on its baseline stands on
// its staff's row in the system, higher where something there is in its way.
void DrawChordReport(const ChordItem& item) {
    const ChordStaffPlace& place = item.place;
    const ChordAssign& chord = item.chord;
    const int n = item.n;
    const int32_t from = chord.lineadd == 0 ? place.rowLift : 0;
    // The lift is worked out before the scope below opens, so the trial drawing stays out of this
    // chord's object and recorded bounds.
    const int32_t y = place.staffTop + GetChordBaselineOffset(BaselineType::Chord, place.system, place.staff) + from +
                      ChordClearingLift(place, n, chord, item.key, item.x, from, false);
    ChordReportScope scope(ObjectKind::Chord, kChordBoundsKind);
    Chord_Object report;
    report.Init(place.staff, place.measure, static_cast<int16_t>(n), chord);
    report.reportId = static_cast<int32_t>(scope.marker.id);
    DrawChordSymbol(chord, GetChordLinkState(place.staff, place.measure, n, true, false), item.key, y, item.x,
                    &report.place);
    report.SetBoundsFromIntRect(scope.Finish());
    if (item.block)
        item.block->attached.AddOrReplaceChord(report);
}

// The fretboard in its own object on the fretboard baseline, recorded as a fretboard report; while fretboards are
// not shown, for a no-chord, or a hidden fretboard with hidden items not shown, only its report goes.
void DrawFretboardReport(const ChordItem& item) {
    const ChordStaffPlace& place = item.place;
    const ChordAssign& chord = item.chord;
    const int n = item.n;
    const bool fretboardShown = (chord.showPlay & ChordAssign::kShowFretboard) || ShowsHiddenItems();
    if (!GetShowFretboards() || chord.IsNoChord() || !fretboardShown) {
        // Drops the report left by an earlier drawing, which would otherwise stay in the block for
        // a fretboard that is no longer there. This return comes before the scope is built, so no
        // marker is left open.
        if (item.block)
            item.block->attached.RemoveFretboard(static_cast<int16_t>(n));
        return;
    }
    ChordReportScope scope(ObjectKind::Fretboard, kFretboardBoundsKind);
    Fretboard_Object report;
    report.staff = place.staff, report.measure = place.measure;
    report.incidentIndex = static_cast<int16_t>(n);
    report.position = chord.horzEdu;
    report.recordValues[0] = chord.fbPosadd, report.recordValues[1] = chord.fbLineadd;
    report.reportId = static_cast<int32_t>(scope.marker.id);
    // Unlike the symbol, the fretboard gets neither the row's lift nor a clearing lift: it stays
    // on its baseline, moved by the chord's own offsets.
    const int32_t y = place.staffTop + GetChordBaselineOffset(BaselineType::Fretboard, place.system, place.staff);
    DrawChordFretboard(chord, y, item.x + DivideByPercent(chord.fbPosadd, place.percent), item.key, &report.place,
                       GetChordLinkState(place.staff, place.measure, n, false, true) != kChordLinked);
    report.SetBoundsFromIntRect(scope.Finish());
    if (item.block)
        item.block->attached.AddOrReplaceFretboard(report);
}

// The chord symbol or its fretboard from the chord's place in the drawn measure (offset from its music start): the
// symbol at that place moved by its own offset, the fretboard beside it by its own.
enum class ChordItemPart { Symbol, Fretboard };
void DrawChordItemAt(const ChordStaffPlace& place, int n, const ChordAssign& chord, const KeySigInfo& key,
                     int32_t offset, IMTREPORT* block, ChordItemPart part) {
    // x already includes the chord's own offset, so moving a symbol sideways takes its fretboard
    // along; the fretboard's own offset comes on top.
    const ChordItem item{place, n, chord, key, ChordX(place, chord, offset), block};
    if (part == ChordItemPart::Symbol)
        DrawChordReport(item);
    else
        DrawFretboardReport(item);
}

// Chord n of the staff-measure with its fretboard, at its place in the drawn measure.
void DrawChordAndFretboard(const ChordStaffPlace& place, int n, const ChordAssign& chord, const KeySigInfo& key,
                           int32_t offset, bool reports) {
    IMTREPORT* block = reports ? &GetCurrentReportTable().StaffMeasureBlock(place.staff, place.measure) : nullptr;
    DrawChordItemAt(place, n, chord, key, offset, block, ChordItemPart::Symbol);
    DrawChordItemAt(place, n, chord, key, offset, block, ChordItemPart::Fretboard);
}

} // namespace

// The lift the staff's whole row needs: the largest any of its chords asks for, each measured from
// the plain baseline. Lifts of 0, 12 and 5 give 12. Starting at 0 means the row is never lowered,
// and a measure without chords asks for nothing.
int32_t MeasureChordRowLift(const ChordStaffPlace& place, const MSPEC& spec) {
    int32_t row = 0;
    ForEachShownChord(place, spec, [&](int n, const ChordAssign& chord, const KeySigInfo& key, int32_t offset) {
        row = std::max(row, ChordClearingLift(place, n, chord, key, ChordX(place, chord, offset), 0, true));
    });
    return row;
}

// Draws in stored order, each symbol before its fretboard. DrawChordReport uses place.rowLift, so
// the row's lift has to be in place before this is called.
void DrawStaffMeasureChords(const ChordStaffPlace& place, const MSPEC& spec) {
    const bool reports = (GetDrawFlags() & DrawFlag::HitReports) != 0;
    ForEachShownChord(place, spec, [&](int n, const ChordAssign& chord, const KeySigInfo& key, int32_t offset) {
        DrawChordAndFretboard(place, n, chord, key, offset, reports);
    });
}
