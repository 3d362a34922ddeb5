#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/MusicCharacters.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextScratch.h"

#include <cstdint>

namespace {

// An entry's assignments are taken type by type in this order.
struct LyricType {
    int16_t assignTag;
    int16_t textTag;
    int16_t baselineTag;
};
constexpr LyricType kLyricTypes[] = {
    {DetailTag::ChorusLyricAssign, TextTag::Chorus, DetailTag::ChorusBaseline},
    {DetailTag::SectionLyricAssign, TextTag::Section, DetailTag::SectionBaseline},
    {DetailTag::VerseLyricAssign, TextTag::Verse, DetailTag::VerseBaseline},
};

// Words of a lyric assignment.
constexpr int kTextNumberWord = 0;
constexpr int kSyllableWord = 1;
constexpr int kHorizontalWord = 2;
constexpr int kVerticalWord = 3;
constexpr int kFloatingHorizontalWord = 5;
constexpr uint16_t kLyricNumberMask = 0x0FFF;
// Words of a baseline record incident.
constexpr int kBaselineOffsetWord = 0;
constexpr int kBaselineNumberWord = 2;
constexpr int kBaselineWords = 5;

const LyricType* FindType(int16_t assignTag) {
    for (const LyricType& t : kLyricTypes)
        if (t.assignTag == assignTag)
            return &t;
    return nullptr;
}

// The offset of the first incident of the baseline record for the lyric number; 0 without one.
int32_t BaselineRecordOffset(int16_t tag, uint16_t c1, uint16_t c2, int16_t number) {
    int16_t words[kBaselineWords] = {};
    for (int16_t inci = 0; LoadDetailInci(tag, c1, c2, inci, words); ++inci)
        if (words[kBaselineNumberWord] == number)
            return words[kBaselineOffsetWord];
    return 0;
}

// The syllable's characters: up to a separator, a hyphen or a caret command.
int32_t SyllableLength(const WCHAR* text) {
    int32_t n = 0;
    while (text[n] > u' ' && text[n] != u'-' && text[n] != u'^')
        ++n;
    return n;
}

void DrawSyllable(const StaffMeasureContext& ctx, const TENTRY& e, const LyricType& type, const LyricAssignment& a,
                  float noteheadWidth) {
    const int16_t number = static_cast<int16_t>(static_cast<uint16_t>(a.words[kTextNumberWord]) & kLyricNumberMask);
    TextScratch* slot = GetLyricSyllable(type.textTag, number, a.words[kSyllableWord]);
    if (!slot)
        return;
    const WCHAR* text = slot->syllable;
    const int32_t length = text ? SyllableLength(text) : 0;
    EGraphicsContext* c = CurrentContext();
    if (length > 0 && c) {
        SetCurrentFontOrDefault(slot->style.font);
        float width = 0;
        TextRunArgs measure;
        measure.draw = false;
        measure.encoding = 1;
        measure.widthOut = &width;
        c->DrawTextW(text, length, 0, 0, nullptr, measure);
        const float x =
            static_cast<float>(ctx.left + e.xpos + a.words[kHorizontalWord] + a.words[kFloatingHorizontalWord]) +
            (noteheadWidth - width) / 2;
        const int32_t y =
            ctx.staffTop + GetLyricBaselineOffset(type.assignTag, ctx.staff, number) + a.words[kVerticalWord];
        BeginObjectMarker(ObjectKind::Lyric, 0);
        TextRunArgs run;
        run.encoding = 1;
        c->DrawTextW(text, length, x, static_cast<float>(y), nullptr, run);
        AddDisplayListMarkerEnd();
    }
    ReleaseTextScratch(slot);
}

} // namespace

int32_t GetLyricBaselineOffset(int16_t assignTag, int16_t staff, int16_t number) {
    const LyricType* type = FindType(assignTag);
    int32_t offset = kDefaultLyricBaseline + kLyricLineStep * (number > 1 ? number - 1 : 0);
    if (type)
        offset += BaselineRecordOffset(type->baselineTag, 0, 0, number) +
                  BaselineRecordOffset(type->baselineTag, 0, static_cast<uint16_t>(staff), number);
    return offset;
}

bool IsXInMeasurePart(int32_t x, int32_t start, int32_t end, int32_t storedWidth) {
    return (x >= start || start == 0) && (x < end || end >= storedWidth);
}

void DrawLayerLyrics(const TGRAF& layer, const StaffMeasureContext& ctx, bool partial, int32_t rangeStart,
                     int32_t rangeEnd, int32_t storedWidth) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const MENSORFONT savedFont = GetCurrentFont();
    SetCurrentFontByKind(kNoteheadFontKind);
    const float noteheadWidth = GetCharWidth(*c, GetMusicCharacters()[symQuartHead], 1);
    {
        EntryResizeScope resize(layer, GetGState().fontScaling);
        for (int i = 0; i < layer.GetEntryCount() && layer.GetEntry(i)->IsValid(); ++i) {
            const TENTRY& e = *layer.GetEntry(i);
            if (!(e.ef & EntryFlag::Lyrics) || !(e.display & AltNotationDisplay::Visible))
                continue;
            if (partial && !IsXInMeasurePart(e.xpos, rangeStart, rangeEnd, storedWidth))
                continue;
            resize.Apply(i);
            for (const LyricType& type : kLyricTypes) {
                LyricAssignment a;
                int16_t pairs = 0;
                for (int16_t k = 0; LoadLyricAssignment(type.assignTag, e.entnum, k, a, &pairs); ++k)
                    DrawSyllable(ctx, e, type, a, noteheadWidth);
            }
        }
    }
    SetCurrentFontOrDefault(savedFont);
}
