#include "Mensor/Nutx/TextInserts.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/TextHelpers.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstring>

namespace {
TextInsertSources* insertSources = nullptr;
// How deep part names that are styled texts are being expanded into one another.
int partNameDepth = 0;
const GlobalReset insertsReset([] {
    insertSources = nullptr;
    partNameDepth = 0;
});

constexpr int kMaxPartNameDepth = 2;
constexpr std::u16string_view kCopyrightSign = u"\u00A9";
// What a number insert shows while the number is not known.
constexpr std::u16string_view kUnknownNumber = u"#";
// The last layout version whose 8-bit texts cannot show an accidental character.
constexpr uint32_t kLastVersionWithoutAccidentals = 0x1100021F;

void AssignStringResource(uint16_t id, std::u16string& out) {
    out = CachedStringResource(id);
}

std::u16string FormattedDate(const SYSTEMTIME& date, int32_t format) {
    WCHAR buffer[128] = {};
    const DWORD flags = format == 0 ? DATE_SHORTDATE : DATE_LONGDATE;
    return GetDateFormatW(0, flags, &date, nullptr, buffer, 128) > 0 ? std::u16string(buffer) : std::u16string();
}

void AppendCodePoint(std::u16string& out, uint32_t c) {
    char16_t units[kMaxUtf16Units];
    out.append(units, PutUtf16(c, units));
}

CaretToken TwoLetterToken(int16_t token) {
    const auto t = static_cast<uint16_t>(token);
    return t < 256 ? BinaryCodeToToken(t) : static_cast<CaretToken>(t);
}

template <class Unit>
std::unique_ptr<Unit[]> IntoBuffer(const std::basic_string<Unit>& text, Unit* buffer, int size, int& length) {
    if (buffer && size > 0)
        buffer[0] = 0;
    length = static_cast<int>(text.size());
    if (buffer && length < size) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[length] = 0;
        return nullptr;
    }
    auto whole = std::make_unique<Unit[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), whole.get());
    whole[text.size()] = 0;
    return whole;
}

} // namespace

TextInsertSources* RegisterTextInsertSources(TextInsertSources* sources) {
    TextInsertSources* previous = insertSources;
    insertSources = sources;
    return previous;
}

TextInsertSources& GetTextInsertSources() {
    static TextInsertSources none;
    return insertSources ? *insertSources : none;
}

std::u16string EvaluateInsertText(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert) {
    std::u16string out;
    EvaluateInsertInto(stream, insert, out);
    return out;
}

void EvaluateInsertInto(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, std::u16string& out) {
    // A text kept elsewhere comes back as it is; one made in out is there already.
    if (const std::u16string_view text = EvaluateInsertView(stream, insert, out); text.data() != out.data())
        out.assign(text);
}

std::u16string_view EvaluateInsertView(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert,
                                       std::u16string& out) {
    const CaretToken token = TwoLetterToken(insert.token);
    if (GetFileInfoTextID(token) > 0)
        return FileInfoInsertText(token);
    out.clear();
    switch (token) {
    case tti_cprsym:
        return kCopyrightSign;
    case tti_date: {
        SYSTEMTIME now;
        GetLocalTime(&now);
        out = FormattedDate(now, insert.dateFormat);
        break;
    }
    case tti_fdate: {
        SYSTEMTIME date;
        if (GetTextInsertSources().FileDate(date))
            out = FormattedDate(date, insert.dateFormat);
        else
            AssignStringResource(LibraryString::UnsavedFileDate, out);
        break;
    }
    case tti_time: {
        SYSTEMTIME now;
        GetLocalTime(&now);
        WCHAR buffer[64] = {};
        if (GetTimeFormatW(0, insert.timeFlag ? 0 : TIME_NOSECONDS, &now, nullptr, buffer, 64) > 0)
            out = buffer;
        break;
    }
    case tti_filename:
        if (!GetTextInsertSources().FileName(out) || out.empty())
            AssignStringResource(LibraryString::UntitledFileName, out);
        break;
    case tti_page:
        if (stream.blockSettings.page == 0)
            return kUnknownNumber;
        out = DecimalText(int64_t{stream.blockSettings.page} + insert.pageOffset);
        break;
    case tti_totpages: {
        int32_t pages = 0;
        if (!GetTextInsertSources().TotalPages(pages))
            return kUnknownNumber;
        out = DecimalText(pages);
        break;
    }
    case tti_perftime:
        if (!stream.insertFlag || !GetTextInsertSources().PerformanceTime(insert.timeFormat, out))
            out = u"[#]";
        break;
    case tti_partname:
        GetTextInsertSources().PartName(out);
        break;
    case tti_staffname:
    case tti_abrvstaffname:
        if (!GetTextInsertSources().StaffName(insert.staffNumber, token == tti_abrvstaffname, out))
            out = u"E";
        break;
    case tti_exprRehearsalMark:
        GetTextInsertSources().RehearsalMark(stream.blockSettings.rehearsalFirst,
                                             static_cast<uint16_t>(stream.blockSettings.rehearsalSecond), out);
        break;
    case tti_value:
        out = DecimalText(static_cast<int16_t>(stream.blockSettings.value & 0xFFFF));
        break;
    case tti_control:
        out = DecimalText(stream.blockSettings.controller);
        break;
    case tti_pass:
        out = DecimalText(stream.blockSettings.pass);
        break;
    default: {
        const int accidental = AccidentalOfToken(static_cast<int16_t>(token));
        if (accidental >= 0)
            AppendCodePoint(out, DocumentTextOptions().accidentals[accidental].character);
        else
            out = u"E";
        break;
    }
    }
    return out;
}

std::unique_ptr<WCHAR[]> EvaluateInsertW(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, WCHAR* buffer,
                                         int size, int& length) {
    return IntoBuffer(EvaluateInsertText(stream, insert), buffer, size, length);
}

std::unique_ptr<char[]> EvaluateInsert8(const STYLED_TEXT_STREAM& stream, const CaretInsert& insert, char* buffer,
                                        int size, int& length) {
    const CaretToken token = TwoLetterToken(insert.token);
    std::string bytes;
    const int accidental = AccidentalOfToken(static_cast<int16_t>(token));
    if (accidental >= 0) {
        if (GetDataVersion() <= kLastVersionWithoutAccidentals) {
            bytes = "X";
        } else {
            TextStyle style;
            stream.GetStyleAt(stream.GetSize(), &style);
            const uint8_t c =
                UnicodeToFontChar(DocumentTextOptions().accidentals[accidental].character, style.font.font);
            bytes.assign(1, static_cast<char>(c));
        }
    } else {
        bytes = WideToAnsi(EvaluateInsertText(stream, insert));
    }
    return IntoBuffer(bytes, buffer, size, length);
}

int LoadBlockTextInto(STYLED_TEXT_STREAM& stream, uint16_t block) {
    TextBlockDef definition;
    if (block == 0 || !definition.Load(block) || definition.textID == 0)
        return 0;
    const WCHAR* text = nullptr;
    TextScratch* slot = GetLyricText(definition.GetTextTag(), definition.textID, &text);
    TEXTSTYLE_LISTELEM start;
    start.style = stream.defaultStyle;
    stream.SetTextMode(TextModeUTF16);
    stream.SetStyledText(nullptr, text ? text : u"", true, &start, true);
    ReleaseTextScratch(slot);
    return stream.GetSize();
}

void ExpandInsert(STYLED_TEXT_STREAM& stream, TEXTSTYLE_LISTELEM& element, int32_t textMode, std::u16string& scratch) {
    const uint16_t styledName = TwoLetterToken(element.insert.token) == tti_partname && !IsConvertingText()
                                    ? GetTextInsertSources().StyledPartNameBlock()
                                    : 0;
    if (styledName != 0) {
        if (partNameDepth > kMaxPartNameDepth)
            return;
        ++partNameDepth;
        STYLED_TEXT_STREAM name;
        name.blockSettings = stream.blockSettings;
        name.defaultStyle = stream.defaultStyle;
        name.insertFlag = stream.insertFlag;
        if (LoadBlockTextInto(name, styledName) > 0) {
            name.ApplyParentStyle(element.style);
            const int start = stream.GetSize();
            stream.ReplaceRange(start, start, name);
            if (partNameDepth == 1) {
                TEXTSTYLE_LISTELEM whole = element;
                whole.kind = StyleKindInsertRange;
                if (const int16_t id = stream.styles.FindOrAdd(whole); id != 0)
                    stream.runs.AddRun(start, 0, id, StyleKindInsertRange, false, stream.GetSize());
            }
        }
        --partNameDepth;
        return;
    }
    const bool group = partNameDepth != 0;
    int kept = 0;
    if (textMode == TextModeUTF16) {
        const std::u16string_view text = EvaluateInsertView(stream, element.insert, scratch);
        kept = stream.AppendPlainRun(text.data(), static_cast<int>(text.size()), element, group);
    } else {
        char buffer[kInsertBufferParsing];
        int length = 0;
        std::unique_ptr<char[]> whole = EvaluateInsert8(stream, element.insert, buffer, kInsertBufferParsing, length);
        kept = stream.AppendPlainRun(whole ? whole.get() : buffer, length, element, group);
    }
    // An insert with nothing to show keeps one placeholder unit, so that the command is written back.
    if (kept == 0) {
        constexpr WCHAR kPlaceholder[] = {static_cast<WCHAR>(kInsertPlaceholder)};
        stream.AppendPlainRun(kPlaceholder, 1, element, group);
    }
}

int InsertInsertAt(STYLED_TEXT_STREAM& stream, const TEXTSTYLE_LISTELEM& element, int position, int replaceEnd,
                   const TextStyle& style) {
    TEXTSTYLE_LISTELEM insert = element;
    insert.style = style;
    if (insert.kind == StyleKindPlain)
        insert.kind = StyleKindInsert;
    const int from = std::clamp(position, 0, stream.GetSize());
    const int to = std::clamp(replaceEnd, from, stream.GetSize());
    // The evaluated text goes in unparsed: its carets are characters.
    int inserted = 0;
    if (stream.GetTextMode() == TextModeUTF16) {
        const std::u16string text = EvaluateInsertText(stream, insert.insert);
        if (text.empty())
            return from;
        inserted = stream.InsertText(from, to, &insert, nullptr, text.c_str(), 1, 0);
    } else {
        char buffer[kInsertBufferAtPosition];
        int length = 0;
        std::unique_ptr<char[]> whole = EvaluateInsert8(stream, insert.insert, buffer, kInsertBufferAtPosition, length);
        if (length == 0)
            return from;
        inserted = stream.InsertText(from, to, &insert, whole ? whole.get() : buffer, nullptr, 0, 0);
    }
    return from + inserted;
}
