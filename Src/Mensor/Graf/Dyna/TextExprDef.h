#pragma once
// A text expression's definition (Others TextExprDef, cmper = expression id 1-0x7FFF): 34 bytes over incidents 0-2,
// the last two bytes of incident 2 zero. Shape expressions keep the same layout and flag conventions.

#include <cstdint>

// A positioning set of a definition (the measure set, used by every measure assignment, or the note set) is an
// ExprPositioning of the expression placement.
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"

// What the designer exchanges of a definition's playback.
struct PlaybackSetting {
    int32_t kind = 0; // bits 0-7 of the flag word
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint8_t executableShape = 0; // flag bit 13
    uint8_t option = 0;          // flag bit 12
};
static_assert(sizeof(PlaybackSetting) == 12, "a playback setting is 12 bytes");

namespace TextExprFlag {
inline constexpr uint16_t KindMask = 0x00FF;
inline constexpr uint16_t BreaksMultimeasureRest = 0x0400;
inline constexpr uint16_t HasEnclosure = 0x0800;
inline constexpr uint16_t PlaybackOption = 0x1000;
inline constexpr uint16_t ExecutableShape = 0x2000;
inline constexpr uint16_t DetectsTempo = 0x4000;
inline constexpr uint16_t DesignerMark = 0x8000;
} // namespace TextExprFlag

namespace ExprCategoryWord {
inline constexpr uint16_t IdMask = 0x3FFF;
inline constexpr uint16_t UsesPositioning = 0x4000;
inline constexpr uint16_t UsesFonts = 0x8000;
inline constexpr uint16_t Flags = UsesPositioning | UsesFonts;
inline constexpr int16_t Miscellaneous = 7;
} // namespace ExprCategoryWord

// Playback kinds the rules below name.
namespace ExprPlaybackKind {
inline constexpr int None = 0;
inline constexpr int Tempo = 1;
// A change of tempo over a span (ritardando, accelerando).
inline constexpr int TempoChange = 10;
inline constexpr int Program = 5;
inline constexpr int LinkedItem = 19;
inline constexpr int Patch = 192;
inline constexpr int PitchWheel = 224;
} // namespace ExprPlaybackKind

// Horizontal and vertical modes that a definition never saved has.
namespace ExprDefDefault {
inline constexpr int16_t MeasAlign = 3;
inline constexpr int16_t NoteAlign = 1;
inline constexpr int16_t VertMeasAlign = 2;
inline constexpr int16_t VertNoteAlign = 3;
} // namespace ExprDefDefault

inline constexpr int16_t kLastExpressionId = 0x7FFF;
inline constexpr int kTextExprDefBytes = 34;

#pragma pack(push, 1)
struct TextExprDef {
    int16_t textIDKey = 0;
    int16_t categorySpecific = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;
    int16_t measAlign = ExprDefDefault::MeasAlign;
    int16_t measExprAlign = 0;
    int16_t measXadjust = 0;
    int16_t noteAlign = ExprDefDefault::NoteAlign;
    int16_t noteExprAlign = 0;
    int16_t noteXadjust = 0;
    int16_t vertMeasAlign = ExprDefDefault::VertMeasAlign;
    uint16_t category = ExprCategoryWord::Flags | ExprCategoryWord::Miscellaneous;
    int16_t vertNoteAlign = ExprDefDefault::VertNoteAlign;
    int16_t noteYadjustBaseline = 0;
    int16_t noteYadjustEntry = 0;

    // Reads 34 bytes; id 0 reads nothing. True when any byte was read.
    bool Load(int16_t id);
    // Writes 34 bytes as incidents 0-2 (id 0 nothing); a definition that affects playback drops the cached
    // playback data.
    void Save(int16_t id) const;
    // The next (previous) stored id of the tag in the current part.
    static bool GetNextId(int16_t& id);
    static bool GetPreviousId(int16_t& id);
    // The first free id from 1; 0 when none is left.
    static int16_t GetFreeId();

    int GetPlaybackKind() const { return flag & TextExprFlag::KindMask; }
    bool AffectsPlayback() const { return KindAffectsPlayback(GetPlaybackKind()); }
    // Kinds 1, 7, 8 and 10.
    static bool KindAffectsPlayback(int kind);
    // The marking category (0 is read as 7).
    int GetCategoryId() const;
    bool HasEnclosure() const { return (flag & TextExprFlag::HasEnclosure) != 0; }
    bool ExecutesShape() const { return (flag & TextExprFlag::ExecutableShape) != 0; }
    bool BreaksMultimeasureRest() const { return (flag & TextExprFlag::BreaksMultimeasureRest) != 0; }

    ExprPositioning GetMeasPositioning() const;
    void SetMeasPositioning(const ExprPositioning& set);
    ExprPositioning GetNotePositioning() const;
    void SetNotePositioning(const ExprPositioning& set);

    // Whether a horizontal mode places by the entries at the assignment's position (3 and 9-14).
    static bool IsNoteAlignedMode(int mode);
    bool operator==(const TextExprDef&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TextExprDef) == kTextExprDefBytes, "a text-expression definition is 34 bytes");
