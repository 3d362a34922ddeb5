/*
 * Loads, steps and saves numbered records through one key and buffer, and builds on that a text
 * block with its raw text and a staff record with its names. A text takes two loads: the block
 * first, then the raw text whose number stands in the block's first word. The caret commands
 * within the text are stripped for plain reading or replaced when a font is set. The staff record
 * reads a block number from its own buffer and has a CTextObject load that block, so the staff
 * record must be loaded before its names are asked for.
 */
#include "Scv/PlugIns/Support/PdkObjects.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace pdk {
namespace {

constexpr int32_t kFirstRawTextSize = 256;
constexpr size_t kLongestFontName = 256;
constexpr size_t kPlainTextArea = 256;
constexpr char kCommand = '^';
constexpr char kOpen = '(';
constexpr char kClose = ')';
constexpr const char* kFontCommands[] = {"^font", "^size", "^efx", "^nfx"};

// The end of a command that starts at `at`: just behind its closing character, or npos when an opening and then a
// closing character do not follow.
size_t CommandEnd(const std::string& text, size_t at) {
    // For "^font(Times)A" at 0 the opening character is at 5 and the closing one at 11, so 12
    // comes back. Nested parentheses are not counted; the first closing one ends the command.
    const size_t open = text.find(kOpen, at + 1);
    if (open == std::string::npos)
        return std::string::npos;
    const size_t close = text.find(kClose, open + 1);
    return close == std::string::npos ? std::string::npos : close + 1;
}

} // namespace

int16_t CEData::Next() {
    return SX_NextEData(tag_, key_, Buffer(), size_, kLibraryVersion);
}

int16_t CEData::Delete(int16_t cmper) {
    // Delete, Save and Load leave their number in key_, which Next passes to the host, so they
    // move the place Next goes on from.
    key_[0] = cmper;
    key_[1] = 0;
    return SX_DeleteEData(tag_, key_, kLibraryVersion);
}

int16_t CEData::Save(int16_t cmper, uint32_t version) {
    if (!Buffer())
        return 0;
    key_[0] = cmper;
    key_[1] = 0;
    return SX_SaveEData(tag_, key_, Buffer(), size_, version);
}

int16_t CEData::Load(int16_t cmper, uint32_t version) {
    if (!Buffer())
        return 0;
    // Only Load sets this number; Next leaves it, so after stepping it still names the last loaded
    // record.
    cmper_ = cmper;
    key_[0] = cmper;
    key_[1] = 0;
    int32_t size = size_;
    return SX_LoadEData(tag_, key_, Buffer(), &size, version);
}

CTextObject::CTextObject() : CEData(kTextBlockTag, kTextBlockBytes), rawTag_(kRawTextTag) {}

int16_t CTextObject::LoadRawText() {
    // This is also the number SaveRawText writes to, so a block has to be loaded before a save
    // reaches its text.
    std::memcpy(&rawNumber_, Buffer(), sizeof rawNumber_);
    int16_t key[4] = {rawNumber_, 0, 0, 0};
    int32_t size = kFirstRawTextSize;
    if (!SX_LoadEData(rawTag_, key, nullptr, &size, kLibraryVersion) || size < 0)
        return 0;
    // One more zero byte bounds the text even when the host writes no terminator; a zero within
    // the data ends it earlier.
    std::vector<char> bytes(static_cast<size_t>(size) + 1, 0);
    int32_t count = size;
    const int16_t loaded = SX_LoadEData(rawTag_, key, bytes.data(), &count, kLibraryVersion);
    text_.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    hasText_ = true;
    return loaded;
}

int16_t CTextObject::LoadText(int16_t cmper) {
    // Cleared first, so a failed load does not leave the previous block's text behind.
    text_.clear();
    hasText_ = false;
    const int16_t result = Load(cmper, kLibraryVersion);
    if (result != 1)
        return result;
    return LoadRawText();
}

int16_t CTextObject::Next() {
    const int16_t result = CEData::Next();
    text_.clear();
    hasText_ = false;
    if (result == 1)
        LoadRawText();
    return result;
}

int16_t CTextObject::SaveRawText() {
    int16_t key[4] = {rawNumber_, 0, 0, 0};
    return SX_SaveEData(rawTag_, key, text_.c_str(), static_cast<int32_t>(text_.size()), kLibraryVersion) ? rawNumber_
                                                                                                          : int16_t{0};
}

int16_t CTextObject::Create() {
    // On success the new number is read back from the key. rawNumber_ is not updated, so the
    // caller has to keep the returned number.
    int16_t key[4] = {-1, 0, 0, 0};
    return SX_CreateEData(rawTag_, key, text_.c_str(), static_cast<int32_t>(text_.size()), kLibraryVersion)
               ? key[0]
               : int16_t{0};
}

std::string CTextObject::GetPlainText() const {
    // The cut to 255 characters comes before the commands are taken out, so the result may be much
    // shorter.
    std::string text = text_.substr(0, kPlainTextArea - 1);
    for (size_t at = text.find(kCommand); at != std::string::npos;) {
        const size_t end = CommandEnd(text, at);
        if (end == std::string::npos) {
            at = text.find(kCommand, at + 1);
            continue;
        }
        // The text behind the command moves down to at, so the search goes on from the same place
        // and finds a command that follows directly.
        text.erase(at, end - at);
        at = text.find(kCommand, at);
    }
    return text;
}

std::string CTextObject::GetTextWithoutFontCommands() const {
    std::string text = text_;
    for (size_t at = text.find(kCommand); at != std::string::npos;) {
        bool fontCommand = false;
        for (const char* command : kFontCommands)
            fontCommand = fontCommand || text.compare(at, std::strlen(command), command) == 0;
        const size_t end = fontCommand ? CommandEnd(text, at) : std::string::npos;
        if (end == std::string::npos) {
            at = text.find(kCommand, at + 1);
            continue;
        }
        text.erase(at, end - at);
        at = text.find(kCommand, at);
    }
    return text;
}

int16_t CTextObject::SetText(const std::string& text) {
    text_ = text;
    hasText_ = true;
    return 1;
}

const char* CTextObject::FindCommandValue(const char* name, const char* text) {
    if (!name || !text)
        return nullptr;
    const std::string command = std::string(1, kCommand) + name + kOpen;
    const char* found = std::strstr(text, command.c_str());
    return found ? found + command.size() : nullptr;
}

int16_t CTextObject::SetFontCommands(const FontRecord& font, int16_t keep, const char* name) {
    if (keep)
        return 0;
    char fontName[kLongestFontName + 1] = {};
    if (name)
        std::strncpy(fontName, name, kLongestFontName);
    else
        SX_FontNumToName(font.font, fontName, kLibraryVersion);
    fontName[kLongestFontName] = 0;
    // Times at size 12 with effects 1 gives "^font(Times)^size(12)^nfx(1)" in front of the text;
    // only the low effects byte is written.
    const std::string prefix = std::string("^font(") + fontName + ")^size(" + std::to_string(font.size) + ")^nfx(" +
                               std::to_string(font.effects & 0xFF) + ")";
    return SetText(prefix + GetTextWithoutFontCommands());
}

int16_t CTextObject::GetFontAt(FontRecord& out, int16_t n) const {
    size_t at = text_.find("^f");
    for (int16_t i = 0; i < n && at != std::string::npos; ++i)
        at = text_.find("^f", at + 1);
    if (at == std::string::npos || at + 1 >= text_.size())
        return 0;
    PlugInTextState state{};
    const char* position = text_.c_str() + at;
    // Commands standing directly one behind the other add up in state; the first ordinary
    // character ends the run.
    while (position && *position == kCommand) {
        int16_t literal = 0;
        const char* next =
            SX_ParseCaretCommand(position, &literal, static_cast<int32_t>(rawTag_), &state, kLibraryVersion);
        // A command the host does not take ends the walk rather than holding it.
        if (!next || next <= position)
            break;
        position = next;
    }
    out = {state.font, state.size, static_cast<uint16_t>(state.effects)};
    return 1;
}

CStaffSpec::CStaffSpec(uint32_t loadVersion) : CEData(kStaffSpecTag, kStaffSpecBytes), loadVersion_(loadVersion) {}

int16_t CStaffSpec::NameBlock(int at) const {
    int16_t block = 0;
    std::memcpy(&block, buffer_.data() + at, sizeof block);
    return block;
}

int16_t CStaffSpec::GetName(CTextObject& text, int at) {
    bool named = false;
    if (!buffer_.empty() && NameBlock(at) != 0 && text.LoadText(NameBlock(at)) == 1) {
        const std::string plain = text.GetPlainText();
        // A name that is empty or a single space counts as none, and the placeholder is used.
        named = plain.size() > 1 || (plain.size() == 1 && plain[0] != ' ');
    }
    if (named)
        return 0;
    text.SetText("[Staff " + std::to_string(cmper_) + "]");
    return 1;
}

int16_t CStaffSpec::GetFullName(CTextObject& text) {
    return GetName(text, kStaffFullNameAt);
}

int16_t CStaffSpec::GetAbbrevName(CTextObject& text) {
    return GetName(text, kStaffAbbreviatedNameAt);
}

// The text goes under the number held in the text object, not one taken from the staff record, so
// pass the object that GetFullName loaded.
int16_t CStaffSpec::SaveFullNameText(CTextObject& text) {
    return NameBlock(kStaffFullNameAt) != 0 ? text.SaveRawText() : int16_t{0};
}

int16_t CStaffSpec::SaveAbbrevNameText(CTextObject& text) {
    return NameBlock(kStaffAbbreviatedNameAt) != 0 ? text.SaveRawText() : int16_t{0};
}

} // namespace pdk
