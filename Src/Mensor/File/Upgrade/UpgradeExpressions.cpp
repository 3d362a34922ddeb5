#include "Mensor/File/Upgrade/UpgradeExpressions.h"

#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/MensorFont.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kEnclosureFlag = 0x0800;
constexpr uint16_t kHiddenRunsFlag = 0x0200;
constexpr uint16_t kInsertPlacementBits = 0xC000;
constexpr uint16_t kEffectsHiddenBit = 0x0080;
// The older text of a definition: at most 96 characters from incident 1 on.
constexpr int kOldTextLength = 96;
constexpr int16_t kOldTextIncident = 1;
// The converted text, caret commands included.
constexpr size_t kExprTextBuffer = 352;
constexpr int kExpressionFlagWord = 5;
constexpr int kAssignmentLowFlags = 0x03FF;

// Playback kinds (low byte of the flag word) whose definitions feed the playback data.
bool AffectsPlayback(int16_t flags) {
    const int kind = static_cast<uint16_t>(flags) & 0xFF;
    return kind == 1 || kind == 7 || kind == 8 || kind == 10;
}

void InvalidatePlaybackIf(bool affects) {
    if (affects)
        Notify<PlaybackServices>().InvalidatePlaybackData(true, false);
}

std::string LoadOldExpressionText(uint16_t number) {
    char text[kOldTextLength + 2] = {};
    LoadOtherString(OtherTag::TextExprDef, number, kOldTextIncident, text, kOldTextLength + 1);
    return text;
}

// The older text replaces whatever followed the definition; an empty text keeps one empty incident.
void SaveOldExpressionText(uint16_t number, const std::string& text) {
    const int n = CountOtherIncis(OtherTag::TextExprDef, number);
    if (n > kOldTextIncident)
        DeleteOtherIncis(OtherTag::TextExprDef, number, kOldTextIncident, static_cast<int16_t>(n - kOldTextIncident));
    if (text.empty()) {
        const int16_t empty[kOtherInciWords] = {};
        SaveOtherInci(OtherTag::TextExprDef, number, kOldTextIncident, empty);
    } else {
        SaveOtherString(OtherTag::TextExprDef, number, kOldTextIncident, text.c_str());
    }
}

// The definition words of the current layout: the older first six with the defaults after them.
void SaveExprDef(int16_t tag, uint16_t number, const int16_t* first6) {
    int16_t w[kExprDefWords] = {};
    std::copy(first6, first6 + kOldExprDefWords, w);
    std::copy(std::begin(kExprDefDefaults), std::end(kExprDefDefaults), w + kOldExprDefWords);
    DeleteOtherCmper(tag, number);
    SaveOtherWords(tag, number, w, kExprDefWords);
}

// The hidden runs of a flagged text: '<' ... '>' shown with the hidden effect bit; a backslash escapes.
std::string RewriteHiddenRuns(const std::string& text, const std::string& hidden, const std::string& shown) {
    std::string out;
    int depth = 0;
    bool escaped = false;
    for (char c : text) {
        if (escaped) {
            escaped = false;
            if (!((c == '<' || c == '>') && depth == 0))
                out += '\\';
            out += c;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '<') {
            if (depth++ == 0)
                out += hidden;
        } else if (c == '>' && depth > 0) {
            if (--depth == 0)
                out += shown;
        } else {
            out += c;
        }
    }
    return out;
}

// "##" stands for one '#'; the first lone '#' becomes the insert (none when the insert is empty).
std::string PlacePlaybackInsert(const std::string& text, const char* insert) {
    std::string out;
    bool placed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '#') {
            out += '#';
            ++i;
        } else if (!placed && insert) {
            out += insert;
            placed = true;
        } else {
            out += '#';
        }
    }
    return out;
}

const char* PlaybackInsert(uint16_t flags) {
    switch (flags & kInsertPlacementBits) {
    case 0x0000:
        return "^value()";
    case 0x4000:
        return "^control()";
    case 0x8000:
        return "^pass()";
    default:
        return nullptr;
    }
}

template <typename Change> void ForEachExprDef(int16_t tag, Change&& change) {
    for (uint16_t number : OtherCmpersOf(tag)) {
        int16_t w[kExprDefWords];
        LoadOtherWords(tag, number, w, kExprDefWords);
        change(w);
        SaveOtherWords(tag, number, w, kExprDefWords);
    }
}

} // namespace

bool ExprDefAffectsPlayback(int16_t flags) {
    return AffectsPlayback(flags);
}

uint16_t UpgradeAssignmentFlagWord(uint16_t b) {
    const uint16_t mask = (b & 0xFF) == 0 ? 0xE9FF : (b & 0x1600) ? 0xF9FF : 0xFF00;
    uint16_t n = b & mask & 0xFBFF;
    if (n & 0x0100)
        n = static_cast<uint16_t>((n & 0xFEFF) | 0x0400);
    return n;
}

void UpgradeExpressionAssignmentFlags() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::MeasureExpression, [](const eOtherKey&, int16_t* w) {
        const uint16_t n = UpgradeAssignmentFlagWord(static_cast<uint16_t>(w[kExpressionFlagWord]));
        if (n == static_cast<uint16_t>(w[kExpressionFlagWord]))
            return false;
        w[kExpressionFlagWord] = static_cast<int16_t>(n);
        return true;
    });
}

std::string BracketExpressionText(const std::string& text) {
    std::string out = "<";
    for (char c : text) {
        if (c == '<' || c == '>')
            out += '\\';
        out += c;
    }
    out += '>';
    if (out.size() > static_cast<size_t>(kOldTextLength)) {
        out.resize(kOldTextLength - 1);
        if (out.back() == '\\')
            out.back() = ' ';
        out += '>';
    }
    return out;
}

void BracketFlaggedExpressionTexts() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::TextExprDef)) {
        IncidentWords def;
        LoadOtherInci(OtherTag::TextExprDef, number, 0, def.w);
        if (static_cast<uint16_t>(def.w[kExpressionFlagWord]) & kHiddenRunsFlag)
            SaveOldExpressionText(number, BracketExpressionText(LoadOldExpressionText(number)));
    }
}

void DeleteEmptyExpressionAssignments() {
    AdvanceUpgradeProgress();
    for (uint16_t measure : OtherCmpersOf(OtherTag::MeasureExpression)) {
        IncidentWords w;
        for (int16_t inci = 0; LoadOtherInci(OtherTag::MeasureExpression, measure, inci, w.w);)
            if (w.w[OldWord::MeasureExpression::Expression] == 0)
                DeleteOtherInci(OtherTag::MeasureExpression, measure, inci);
            else
                ++inci;
    }
}

std::string ConvertOlderExprText(const MENSORFONT& font, uint16_t flags, const std::string& oldText) {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    std::string body;
    for (char c : oldText) {
        body += c;
        if (c == '^')
            body += '^';
    }
    if (flags & kHiddenRunsFlag)
        body = RewriteHiddenRuns(body, text.EffectsCaretCommand(font.efx | kEffectsHiddenBit),
                                 text.EffectsCaretCommand(font.efx));
    body = PlacePlaybackInsert(body, PlaybackInsert(flags));
    std::string converted = text.FontCaretCommands(font) + body;
    if (converted.size() > kExprTextBuffer)
        converted.resize(kExprTextBuffer);
    return converted;
}

void UpgradeTextExpressionsPre2K4v10() {
    AdvanceUpgradeProgress();
    TextEngineServices& text = Subsystem<TextEngineServices>();
    for (uint16_t number : OtherCmpersOf(OtherTag::TextExprDef)) {
        IncidentWords old;
        LoadOtherInci(OtherTag::TextExprDef, number, 0, old.w);
        const std::string oldText = LoadOldExpressionText(number);
        uint16_t flags = static_cast<uint16_t>(old.w[kExpressionFlagWord]);
        // A definition that names an enclosure it does not have reads as one without.
        if ((flags & kEnclosureFlag) && !OtherInciExists(OtherTag::TextExprEnclosure, number, 0))
            flags &= static_cast<uint16_t>(~kEnclosureFlag);
        MENSORFONT font{};
        font.font = static_cast<int16_t>(static_cast<uint16_t>(old.w[0]) & 0xFF);
        font.size = static_cast<int16_t>(static_cast<uint16_t>(old.w[0]) >> 8);
        font.efx = static_cast<uint16_t>(old.w[1]);
        const std::string converted = ConvertOlderExprText(font, flags, oldText);
        flags &= static_cast<uint16_t>(~kInsertPlacementBits);
        const uint16_t textNumber = AddText(converted.c_str(), TextTag::Expression);
        int16_t first[kOldExprDefWords] = {0, 0, old.w[2], old.w[3], old.w[4], static_cast<int16_t>(flags)};
        if (textNumber != 0)
            first[0] = static_cast<int16_t>(text.CreateTextBlock(TextTag::Expression, textNumber));
        SaveExprDef(OtherTag::TextExprDef, number, first);
        InvalidatePlaybackIf(AffectsPlayback(first[kExpressionFlagWord]));
    }
}

void ResaveTextExprDefs() {
    AdvanceUpgradeProgress();
    ForEachExprDef(OtherTag::TextExprDef, [](int16_t* w) {
        std::copy(std::begin(kExprDefDefaults), std::end(kExprDefDefaults) - 1, w + kOldExprDefWords);
        InvalidatePlaybackIf(AffectsPlayback(w[kExpressionFlagWord]));
    });
}

void ResaveShapeExprDefs() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::ShapeExprDef)) {
        IncidentWords old;
        LoadOtherInci(OtherTag::ShapeExprDef, number, 0, old.w);
        old.w[OldWord::ShapeExprDef::Word1] = 0;
        SaveExprDef(OtherTag::ShapeExprDef, number, old.w);
    }
}

void ClearExprDefPlaybackFields() {
    AdvanceUpgradeProgress();
    ForEachExprDef(OtherTag::TextExprDef, [](int16_t* w) {
        w[kExprDefWords - 1] = 0;
        InvalidatePlaybackIf(AffectsPlayback(w[kExpressionFlagWord]));
    });
    ForEachExprDef(OtherTag::ShapeExprDef, [](int16_t* w) { w[kExprDefWords - 1] = 0; });
}

void SplitExpressionAssignmentFlags() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::MeasureExpression, [](const eOtherKey&, int16_t* w) {
        namespace X = OldWord::MeasureExpression;
        if (w[X::Expression] == 0)
            return false;
        w[X::LowFlags] = static_cast<int16_t>(w[X::Flags] & kAssignmentLowFlags);
        w[X::Flags] = static_cast<int16_t>(w[X::Flags] & ~kAssignmentLowFlags);
        return true;
    });
}

void UpgradeExpressionCategoryKinds() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kCategoryNumber = 0x3FFF;
    for (int16_t tag : {OtherTag::TextExprDef, OtherTag::ShapeExprDef})
        ForEachExprDef(tag, [](int16_t* w) {
            if ((static_cast<uint16_t>(w[kExprDefCategoryWord]) & kCategoryNumber) != kConvertedNoteExprCategory)
                w[kExprDefOldCategoryWord] = w[kExprDefCategoryWord];
            w[kExprDefCategoryWord] = kDefaultExprCategory;
        });
}

void ClearDanglingNoteExpressions() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kCarriesNoteExpressions = 0x0001;
    ChangeEachEntry([](int32_t, ScvEntry& entry) {
        if (!(static_cast<uint16_t>(entry.wordC) & kCarriesNoteExpressions))
            return false;
        entry.wordC = static_cast<int16_t>(entry.wordC & ~kCarriesNoteExpressions);
        return true;
    });
    // Word 4 of a note expression tells a text definition (bit 15) from a shape definition.
    constexpr int kKindWord = 4;
    struct Gone {
        eDetailKey key;
        int16_t definition;
        bool text;
    };
    std::vector<Gone> gone;
    ForEachDetailIncident(DetailTag::NoteExpression, [&](const eDetailKey& key, const int16_t* w) {
        gone.push_back({key, w[0], (static_cast<uint16_t>(w[kKindWord]) & 0x8000) != 0});
        return false;
    });
    // Last first, so that the incidents still to delete keep their numbers.
    for (auto g = gone.rbegin(); g != gone.rend(); ++g) {
        DeleteDetailInci(DetailTag::NoteExpression, static_cast<uint16_t>(g->key.cmper1),
                         static_cast<uint16_t>(g->key.cmper2), g->key.inci);
        IncidentWords def;
        if (g->text && LoadOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(g->definition), 0, def.w) &&
            AffectsPlayback(def.w[kExpressionFlagWord]))
            Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    }
}
