#pragma once
// Record objects over the record calls: a record of one kind loaded, saved, deleted and stepped by its number
// (CEData), a staff record with the staff's full and abbreviated names (CStaffSpec, CStaffSpec2003), and a
// text block with its text and the functions over the text's caret commands (CTextObject).

#include <cstdint>
#include <string>
#include <vector>

namespace pdk {

// A font as caret commands set it: number, size in points, effects.
struct FontRecord {
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
};

class CEData {
public:
    virtual ~CEData() = default;
    // The next record of the kind after the last one (the key steps on); the host's answer.
    virtual int16_t Next();
    virtual int16_t Create() = 0;
    virtual int16_t Delete(int16_t cmper);
    // 0 without a buffer; else the host's answer for the record of that number.
    virtual int16_t Save(int16_t cmper, uint32_t version);
    virtual int16_t Load(int16_t cmper, uint32_t version);

    uint8_t* Buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
    int32_t Size() const { return size_; }
    // The number of the last Load.
    int16_t LoadedNumber() const { return cmper_; }

protected:
    CEData(uint32_t tag, int32_t size) : tag_(tag), size_(size), buffer_(static_cast<size_t>(size), 0) {}
    int16_t cmper_ = 0;
    uint32_t tag_;
    int32_t size_;
    std::vector<uint8_t> buffer_;
    // The host reads four words of every key; the incident word stays 0.
    int16_t key_[4] = {0, 0, 0, 0};
};

class CTextObject : public CEData {
public:
    CTextObject();
    int16_t Next() override;
    // A new raw text of the object's text; the number the host gave it, else 0.
    int16_t Create() override;
    // The text block and its raw text; the host's answer (0 when the raw text is missing: no text then).
    virtual int16_t LoadText(int16_t cmper);
    // The raw text saved under its number; that number, else 0.
    int16_t SaveRawText();

    // Without any caret command (a caret without an opening and a closing character after it stays).
    std::string GetPlainText() const;
    // Without the font, size and effect commands.
    std::string GetTextWithoutFontCommands() const;
    const std::string& CopyText() const { return text_; }
    bool HasText() const { return hasText_; }
    int16_t SetText(const std::string& text);
    // Just behind "^name(" in the text, or null.
    static const char* FindCommandValue(const char* name, const char* text);
    // The text behind new font, size and effect commands (the given name, else the font's own); 0 when kept.
    int16_t SetFontCommands(const FontRecord& font, int16_t keep, const char* name);
    // The font the n-th (from 0) run of commands starting "^f" sets; 0 (out untouched) when there is none.
    virtual int16_t GetFontAt(FontRecord& out, int16_t n) const;

    int16_t RawTextNumber() const { return rawNumber_; }

private:
    int16_t LoadRawText();
    std::string text_;
    bool hasText_ = false;
    uint32_t rawTag_;
    int16_t rawNumber_ = 0;
};

// A staff record in the 102-byte layout: the text-block ids of the full name at byte 30 and of the
// abbreviated name at byte 32.
class CStaffSpec : public CEData {
public:
    CStaffSpec() : CStaffSpec(0x0F000200) {}
    int16_t Create() override { return 0; }
    virtual int16_t LoadRecord(int16_t staff) { return Load(staff, loadVersion_); }
    // 0 with the staff's name in text, 1 with the placeholder "[Staff n]" there.
    int16_t GetFullName(CTextObject& text);
    int16_t GetAbbrevName(CTextObject& text);
    // The text object's raw text saved when the staff has a name of that kind; else 0.
    int16_t SaveFullNameText(CTextObject& text);
    int16_t SaveAbbrevNameText(CTextObject& text);

protected:
    explicit CStaffSpec(uint32_t loadVersion);

private:
    int16_t NameBlock(int at) const;
    int16_t GetName(CTextObject& text, int at);
    uint32_t loadVersion_;
};

// The same record asked for in the layout of 2003.
class CStaffSpec2003 : public CStaffSpec {
public:
    CStaffSpec2003() : CStaffSpec(0x08000000) {}
};

} // namespace pdk
