#pragma once
// The document's text-expression definitions as this plug-in reads and adds them: each with its record and its
// text, reloaded on every run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tempo {

// The definition record's header ahead of its text (byte 34).
inline constexpr int32_t kDefinitionHeaderBytes = 34;

struct TextExprDefItem {
    int16_t id = 0;
    std::vector<uint8_t> record; // the header and the text after it
    std::string text;
    bool isNew = false;
    int16_t Word(int offset) const;
    void SetWord(int offset, int16_t value);
    // Writes the definition under its id (a new id creates it).
    bool Save();
};

// The fixed header words of a new tempo mark's definition; the text and the playback words are left as they are.
void InitTempoExprDef(TextExprDefItem& item);

class TextExprDefList {
public:
    // Every definition from id 1 up to the first that does not exist.
    void LoadAll();
    // A new definition after the run of existing ones.
    TextExprDefItem& AddNew();
    // The definition with the text (and the flag word, value and auxiliary value where given non-zero), else a
    // new one saved with them; its id.
    int16_t FindOrAdd(const std::string& text, const char* fontName, uint16_t flagWord, int16_t value, int16_t aux);
    int32_t Count() const { return count_; }
    TextExprDefItem& At(int32_t index);
    void Clear();

private:
    std::vector<std::unique_ptr<TextExprDefItem>> items_;
    int32_t count_ = 0;
    TextExprDefItem empty_;
};

} // namespace tempo
