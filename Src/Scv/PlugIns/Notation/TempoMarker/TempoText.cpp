/*
 * Builds the text and numbers of a tempo mark and keeps the list of text-expression definitions it
 * is stored in. BuildMark turns the dialog's flags and digits into music-font characters and a
 * duration, and ExpressionText wraps them in font commands. On the storage side, LoadAll reads the
 * existing run of definitions, AddNew appends an item with the next id, and SetWord and
 * InitTempoExprDef fill its header. Nothing reaches the document until Save joins header and text
 * into one record.
 */
#include "Scv/PlugIns/Notation/TempoMarker/TempoMarker.h"
#include "Scv/PlugIns/Notation/TempoMarker/TextExprDefList.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace tempo {
namespace {

constexpr uint32_t kDefinitionTag = pdk::FourCC('S', 'O', 'D', 'T');
constexpr int16_t kLastDefinition = 10000;
constexpr int kDigitsShown = 8;
// The longest result is 81 characters of commands and spaces, 99 of tempo text, 2 of note and 9 of
// sign and digits: 191 and a terminator. A longer tempoText or format needs a larger buffer, or
// snprintf cuts the end off.
constexpr int kTextBytes = 200;
// The Cadenzo characters of the mark: the sign between note and number, then the digits 0-9.
constexpr char kSign = static_cast<char>(0xC8);
constexpr unsigned char kDigits[] = {0xBC, 0xC1, 0xAA, 0xA3, 0xA2, 0xB0, 0xA4, 0xA6, 0xA5, 0xBB};
constexpr char kTextAndMark[] =
    "^font(Times New Roman)^nfx(65)^size(12)%s  ^font(Cadenzo)^nfx(64)^size(14)%s^size(24)%s";
constexpr char kTextOnly[] = "^font(Times New Roman)^nfx(65)^size(12)%s";
constexpr char kMarkOnly[] = "^font(Cadenzo)^nfx(64)^size(14)%s^size(24)%s";

} // namespace

MetronomeMark BuildMark(const TempoDialogRecord& record) {
    struct NoteValue {
        uint8_t flag;
        char character;
        int32_t duration;
    };
    static constexpr NoteValue kValues[] = {
        {kSixteenth, 'x', 256}, {kEighth, 'e', 512}, {kQuarter, 'q', 1024}, {kHalf, 'h', 2048}};
    MetronomeMark mark;
    // The first flag found wins, from the shortest value up, so several note flags at once give
    // the shortest note.
    for (const NoteValue& value : kValues)
        if (record.flags & value.flag) {
            mark.note = std::string(1, value.character);
            mark.duration = value.duration;
            break;
        }
    // A dot adds half the value: a quarter of 1024 becomes 1536. Without a note flag the duration
    // stays 0.
    if (record.flags & kDotted) {
        mark.note += 'k';
        mark.duration += mark.duration / 2;
    }
    mark.digits = std::string(1, kSign);
    // Both bounds keep the read inside the array even without a terminator. The first non-digit
    // ends the number, so "72.5" shows as 72, and "100" gives the sign followed by table entries
    // 1, 0 and 0.
    for (int i = 0; i < kDigitsShown && i < static_cast<int>(sizeof record.metronome); ++i) {
        const char c = record.metronome[i];
        if (c < '0' || c > '9')
            break;
        mark.digits += static_cast<char>(kDigits[c - '0']);
    }
    return mark;
}

std::string ExpressionText(const TempoDialogRecord& record, const MetronomeMark& mark) {
    char text[kTextBytes];
    // An empty tempo text counts as not shown, so the mark alone is tried next.
    if (record.displayText && record.tempoText[0]) {
        if (record.displayMark)
            std::snprintf(text, sizeof text, kTextAndMark, record.tempoText, mark.note.c_str(), mark.digits.c_str());
        else
            std::snprintf(text, sizeof text, kTextOnly, record.tempoText);
        return text;
    }
    if (record.displayMark) {
        std::snprintf(text, sizeof text, kMarkOnly, mark.note.c_str(), mark.digits.c_str());
        return text;
    }
    return " ";
}

int16_t MetronomeValue(const char* text) {
    int32_t value = 0;
    // Eight digits at most keep the sum within 32 bits; the result is then capped, so "40000"
    // gives 32767.
    for (int i = 0; i < kDigitsShown && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int16_t>(value > 0x7FFF ? 0x7FFF : value);
}

uint8_t BeatFlags(int16_t beat, bool composite) {
    if (composite)
        return kQuarter;
    // The durations mirror BuildMark's table, with the dotted ones half as long again, such as 768
    // = 512 + 256. A beat that matches none, such as 128, falls back to a quarter.
    switch (beat) {
    case 256:
        return kSixteenth;
    case 384:
        return kSixteenth | kDotted;
    case 512:
        return kEighth;
    case 768:
        return kEighth | kDotted;
    case 1024:
        return kQuarter;
    case 1536:
        return kQuarter | kDotted;
    case 2048:
        return kHalf;
    case 3072:
        return kHalf | kDotted;
    default:
        return kQuarter;
    }
}

int16_t TextExprDefItem::Word(int offset) const {
    int16_t value = 0;
    // A word that does not lie wholly inside the record reads as 0, and SetWord drops a write to
    // it. Offsets are in bytes and must not be negative.
    if (offset + 2 <= static_cast<int>(record.size()))
        std::memcpy(&value, record.data() + offset, 2);
    return value;
}

void TextExprDefItem::SetWord(int offset, int16_t value) {
    if (offset + 2 <= static_cast<int>(record.size()))
        std::memcpy(record.data() + offset, &value, 2);
}

void InitTempoExprDef(TextExprDefItem& item) {
    // The header words of a new tempo mark's definition past its text and playback words, each once.
    const std::pair<int, int16_t> words[] = {{24, 0}, {12, 1}, {26, 0}, {28, 7}, {30, 0}, {32, 25}};
    // The highest offset, 32, fills the last two bytes of the 34-byte header, so none of these
    // words touches the text.
    for (const auto& [offset, value] : words)
        item.SetWord(offset, value);
}

bool TextExprDefItem::Save() {
    // The host keeps the definition's text block itself and takes its text from byte 34 of this layout.
    const auto size = static_cast<int32_t>(kDefinitionHeaderBytes + text.size() + 1);
    // The record is cut or grown to fit exactly: a single-space text takes 34 + 1 + 1 = 36 bytes.
    // Header words set earlier survive, as they lie in front of the text.
    record.resize(static_cast<size_t>(size));
    std::memcpy(record.data() + kDefinitionHeaderBytes, text.c_str(), text.size() + 1);
    return pdk::SaveOthers(kDefinitionTag, id, 0, record.data(), size, kVersion);
}

void TextExprDefList::Clear() {
    // Destroys the items, so references obtained earlier from AddNew or to listed items from At
    // are no longer valid.
    items_.clear();
    count_ = 0;
}

void TextExprDefList::LoadAll() {
    Clear();
    for (int16_t id = 1; id <= kLastDefinition; ++id) {
        const int32_t size = pdk::OthersSize(kDefinitionTag, id, 0, kVersion);
        // The run ends at the first missing id: with 1, 2 and 4 present, two are loaded and AddNew
        // hands out 3.
        if (size <= 0)
            break;
        auto item = std::make_unique<TextExprDefItem>();
        item->id = id;
        item->record.assign(static_cast<size_t>(size) + 1, 0);
        if (!pdk::LoadOthers(kDefinitionTag, id, 0, item->record.data(), size, kVersion))
            break;
        // The length limit keeps the scan inside the loaded bytes when the text has no terminator.
        if (size > kDefinitionHeaderBytes)
            item->text.assign(reinterpret_cast<const char*>(item->record.data() + kDefinitionHeaderBytes),
                              strnlen(reinterpret_cast<const char*>(item->record.data() + kDefinitionHeaderBytes),
                                      static_cast<size_t>(size - kDefinitionHeaderBytes)));
        items_.push_back(std::move(item));
    }
    count_ = static_cast<int32_t>(items_.size());
}

TextExprDefItem& TextExprDefList::AddNew() {
    auto item = std::make_unique<TextExprDefItem>();
    // LoadAll must have run before, because the id follows from count_: with 12 definitions loaded
    // the new one is 13.
    item->id = static_cast<int16_t>(count_ + 1);
    item->record.assign(236, 0);
    items_.push_back(std::move(item));
    // The reference stays good while the list grows, since the vector holds pointers and the item
    // itself does not move.
    return *items_.back();
}

int16_t TextExprDefList::FindOrAdd(const std::string& text, const char* fontName, uint16_t flagWord, int16_t value,
                                   int16_t aux) {
    if (fontName)
        pdk::FontNameToNumber(fontName);
    // The text must match exactly, while a zero flag word, value or auxiliary value matches
    // anything. The lowest matching id is returned.
    for (auto& item : items_)
        if (item->text == text && (!flagWord || static_cast<uint16_t>(item->Word(10)) == flagWord) &&
            (!value || item->Word(4) == value) && (!aux || item->Word(6) == aux))
            return item->id;
    TextExprDefItem& item = AddNew();
    item.text = text;
    item.isNew = true;
    item.SetWord(12, 7);
    item.Save();
    return item.id;
}

TextExprDefItem& TextExprDefList::At(int32_t index) {
    // Indexes count from 0, so id 1 is at index 0. Any index outside the list yields the shared
    // empty item instead of failing.
    if (index >= 0 && index < static_cast<int32_t>(items_.size()))
        return *items_[static_cast<size_t>(index)];
    return empty_;
}

} // namespace tempo
