/*
 * Converts the characters of a document's texts and name records between encodings, and counts per
 * kind what was found, changed and cut. ConvertDocumentText drives it: an ENCODETEXT_DATA visits
 * the styled texts through the text walk, then a Conversion handles the plain string records and
 * the header initials. With apply cleared the same passes only count; with it set they run inside
 * one edit transaction that is cancelled if a character cannot be encoded. ConvertFontEncodings is
 * a separate path that reuses the walk and the run splitting to reread characters of fonts whose
 * storage code page changed.
 */
#include "Mensor/Nutx/DocumentTextEncoding.h"

#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/ScoreViewServices.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A kind is enabled for data versions strictly below its limit: with 0x1100021B, version
// 0x1100021A is converted and 0x1100021B is not.
struct KindRow {
    const char* name;
    uint32_t enabledBelow; // 0: always
};

// Rows are indexed by EncodeTextKind, so their order must follow its values. The last row has an
// empty name.
constexpr KindRow kKinds[EncodeTextKind::Count] = {
    {"Accidentals", 0x11000216},
    {"Articulations", 0x1100003F},
    {"Bookmark Names", 0x1100003F},
    {"Chord Suffixes", 0x11000225},
    {"Drum Library Names", 0x11000257},
    {"File Info: Initials", 0},
    {"File Info: Strings", 0x1100021B},
    {"Fret Group Names", 0x11000247},
    {"Fret Instrument Names", 0},
    {"Fret Styles", 0},
    {"Fret boards (Old Style)", 0x11000227},
    {"Playback Route Names", 0x1100023C},
    {"Key Signature Symbol List Characters", 0},
    {"Lyrics (Chorus)", 0x1100021B},
    {"Lyrics (Section)", 0x1100021B},
    {"Lyrics (Verse)", 0x1100021B},
    {"Marking Category Name", 0x11000242},
    {"Measure Numbers", 0x1100022B},
    {"Miscellaneous", 0x11000222},
    {"Note heads", 0x11000216},
    {"Shapes", 0},
    {"Shape Expression Descriptions", 0x11000241},
    {"Smart Line Styles", 0x11000227},
    {"Smart Shape Text", 0x1100021B},
    {"Staff List Names", 0},
    {"Staff Style Names", 0x1100024B},
    {"Text Blocks", 0x1100021B},
    {"Text Expressions", 0x1100021B},
    {"Text Repeats", 0x11000239},
    {"Text Expression Descriptions", 0x11000241},
    {"Track/Staff Mapping: Staff Names", 0},
    {"", 0},
};

// The text tags in the order the walk visits them, with the kind each counts as.
struct WalkedTag {
    int16_t tag;
    int kind;
};
// Bookmarks carry kind -1, so the encoding conversion skips them, yet they stay in the table
// because the rewrite of re-marked fonts walks the same tags.
constexpr WalkedTag kWalkedTags[] = {
    {TextTag::Block, EncodeTextKind::TextBlocks},          {TextTag::Verse, EncodeTextKind::LyricsVerse},
    {TextTag::Chorus, EncodeTextKind::LyricsChorus},       {TextTag::Section, EncodeTextKind::LyricsSection},
    {TextTag::SmartShape, EncodeTextKind::SmartShapeText}, {TextTag::Expression, EncodeTextKind::TextExpressions},
    {TextTag::Repeat, EncodeTextKind::TextRepeats},        {TextTag::Bookmark, -1},
};

int KindOfTag(int16_t tag) {
    for (const WalkedTag& walked : kWalkedTags)
        if (walked.tag == tag)
            return walked.kind;
    // File info texts are not in the walk table, but they still map to their kind when a caller
    // visits that tag.
    return tag == TextTag::FileInfo ? EncodeTextKind::FileInfoStrings : -1;
}

// The string at incident 0 of every cmper of an Others tag, converted with no font: the bytes read, the length at which
// the result counts as an overflow, and the length it is cut to.
struct StringField {
    // For a drum library name, a result of 48 bytes fits, while one of 49 counts as an overflow
    // and is cut to 48.
    int kind;
    int16_t tag;
    int readLimit;
    int overflowFrom;
    int cutTo;
    bool (*runs)();
};

// The layout versions from which the record holds its string in the current form.
constexpr uint32_t kRouteNameLayout = 0x1100023C;
// Compared with <=, so drum library names run for versions below 0x11000257, the same limit as in
// the kind table.
constexpr uint32_t kDrumLibraryNameLayout = 0x11000256;
constexpr uint32_t kMarkingCategoryNameLayout = 0x11000242;
// At most this many names of one tag are converted.
constexpr uint16_t kLastNameCmper = 0x7FFF;

constexpr StringField kStringFields[] = {
    // Cut to 24 bytes; only a result of more than 128 counts as an overflow.
    {EncodeTextKind::RouteNames, OtherTag::ChannelName, 25, 129, 24,
     [] { return GetDataVersion() < kRouteNameLayout; }},
    {EncodeTextKind::DrumLibraryNames, OtherTag::PercussionMapName, 128, 49, 48,
     [] { return GetDataVersion() <= kDrumLibraryNameLayout; }},
    {EncodeTextKind::StaffListNames, OtherTag::RepeatStaffListName, 128, 64, 63, [] { return true; }},
    {EncodeTextKind::StaffListNames, OtherTag::CategoryStaffListName, 128, 64, 63, [] { return true; }},
    {EncodeTextKind::StaffListNames, OtherTag::StaffListName, 128, 64, 63, [] { return true; }},
    {EncodeTextKind::MarkingCategoryName, OtherTag::MarkingCategoryName, 128, 65, 64,
     [] { return GetConversionTargetVersion() < kMarkingCategoryNameLayout; }},
};

// The kinds converted after the text walk, in their order. The others count nothing: their records hold Unicode
// characters here (the upgrade of older files converts them), as does the lyric punctuation of the last kind, which
// read as 8-bit text would be cut at its first zero byte.
constexpr int kStringKindOrder[] = {EncodeTextKind::RouteNames, EncodeTextKind::DrumLibraryNames,
                                    EncodeTextKind::StaffListNames, EncodeTextKind::FileInfoInitials,
                                    EncodeTextKind::MarkingCategoryName};

// The per-kind converters read the source kind they are given; the text walk the one kept in the data.
struct Conversion {
    ENCODETEXT_DATA& data;
    int32_t source;
    int32_t target;

    // The text converted with no font, or the text itself when nothing needed doing.
    std::string Convert(const std::string& text) const {
        constexpr int16_t kNoFont = -1;
        ScvString out;
        if (text.empty() || !ConvertTextForFont(kNoFont, text.c_str(), out, source, target))
            return text;
        return std::string(out.GetText(), static_cast<size_t>(out.GetLength()));
    }

    // Converts, cuts, counts and, if asked to, saves one record.
    void StringRecord(const StringField& field, uint16_t cmper) {
        std::vector<char> buffer(static_cast<size_t>(field.readLimit) + 1, '\0');
        if (LoadOtherString(field.tag, cmper, 0, buffer.data(), field.readLimit + 1) <= 0)
            return;
        // The string ends at the first zero byte, whatever follows it in the record.
        const std::string text(buffer.data());
        std::string result = Convert(text);
        const bool overflow = static_cast<int>(result.size()) >= field.overflowFrom;
        if (static_cast<int>(result.size()) > field.cutTo)
            result.resize(static_cast<size_t>(field.cutTo));
        // Compared after the cut, so shortening alone counts as a change: a 60-byte drum library
        // name that the conversion leaves alone is still saved as 48 bytes and counted as both
        // converted and overflowed.
        const bool changed = result != text;
        data.Count(field.kind, changed, overflow);
        if (changed && data.apply)
            SaveOtherString(field.tag, cmper, 0, result.c_str());
    }

    void StringKind(int kind) {
        // The loop does not stop at the first match, because one kind can own several tags: the
        // staff list names have three.
        for (const StringField& field : kStringFields) {
            if (field.kind != kind || !field.runs())
                continue;
            // The record numbers are collected before the first record is rewritten, so saving
            // does not disturb the iteration.
            SCVLIST<short> cmpers;
            ListOtherCmpers(field.tag, 1, kLastNameCmper, cmpers);
            for (int i = 0; i < cmpers.GetSize(); ++i)
                StringRecord(field, static_cast<uint16_t>(cmpers[i]));
        }
    }

    // The created and saved blocks' initials; the header is stored once when either changed.
    void Initials(SCOREFILEHEADER& header) {
        constexpr int kInitialsField = 3;
        bool anyChanged = false;
        for (int block : {kCreatedBlock, kSavedBlock}) {
            const std::string text = header.GetBlockText(block);
            if (text.empty())
                continue;
            std::string result = Convert(text);
            // The limit is in bytes after conversion: three bytes fit, while "ABCD" becomes "ABC"
            // and counts as changed and overflowed.
            const bool overflow = static_cast<int>(result.size()) > kInitialsField;
            result.resize(std::min(result.size(), static_cast<size_t>(kInitialsField)));
            const bool changed = result != text;
            data.Count(EncodeTextKind::FileInfoInitials, changed, overflow);
            if (changed && data.apply) {
                header.SetBlockText(block, result.c_str());
                anyChanged = true;
            }
        }
        if (anyChanged)
            header.StoreInDocument();
    }
};

// The styled runs of a stream in order: the element of each and its units [first, first + count). Units before the
// first run take the stream's default style.
template <class Visit> void ForEachStyledRun(const STYLED_TEXT_STREAM& stream, Visit visit) {
    const int size = stream.GetSize();
    const int runCount = stream.runs.GetSize();
    // Finds where the next unmarked run beyond a position starts, limited to the text size. Runs
    // with a nonzero marker do not end the run before them.
    auto nextStart = [&](int from, int32_t after) {
        for (int j = from; j < runCount; ++j)
            if (stream.runs[j].marker == 0 && stream.runs[j].start > after)
                return std::min(int{stream.runs[j].start}, size);
        return size;
    };
    // Passing -1 lets a run at unit 0 qualify, in which case there is no stretch in the default
    // style.
    const int firstStart = nextStart(0, -1);
    if (firstStart > 0) {
        TEXTSTYLE_LISTELEM plain;
        plain.style = stream.defaultStyle;
        visit(plain, 0, firstStart);
    }
    for (int i = 0; i < runCount; ++i) {
        const STYLERUN& run = stream.runs[i];
        if (run.marker != 0 || run.start < 0 || run.start >= size)
            continue;
        TEXTSTYLE_LISTELEM element;
        if (!stream.styles.CopyElement(run.styleId, element))
            continue;
        const int end = nextStart(i + 1, run.start);
        if (end > run.start)
            visit(element, int{run.start}, end - run.start);
    }
}

// A run's units as bytes: the 8-bit characters, or UTF-8 of UTF-16 units.
std::string RunBytes(const STYLED_TEXT_STREAM& stream, int first, int count) {
    const uint16_t* units = stream.GetPointer(first);
    if (stream.GetTextMode() == TextModeUTF16)
        return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count)));
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // A unit of 0x4182 gives the bytes 82 41, lead byte first; a unit up to 0xFF gives a
        // single byte.
        const uint16_t unit = units[i];
        // A double-byte character keeps its lead byte low.
        if (unit > 0xFF)
            bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit > 0xFF ? unit >> 8 : unit);
    }
    return bytes;
}

// Empties the target and takes over the settings that belong to the whole text rather than to a
// run. Without them the rebuilt text would lose its default style and block settings when it is
// saved.
void PrepareLike(const STYLED_TEXT_STREAM& from, STYLED_TEXT_STREAM& out, int32_t mode) {
    out = STYLED_TEXT_STREAM();
    out.SetTextMode(mode);
    out.defaultStyle = from.defaultStyle;
    out.blockSettings = from.blockSettings;
    out.insertFlag = from.insertFlag;
}

void AppendBytes(STYLED_TEXT_STREAM& out, const std::string& bytes, const TEXTSTYLE_LISTELEM& element) {
    out.AppendPlainRun(bytes.data(), static_cast<int>(bytes.size()), element, false);
}

void AppendUnicode(STYLED_TEXT_STREAM& out, const ScvUString& text, const TEXTSTYLE_LISTELEM& element) {
    out.AppendPlainRun(text.GetText(), text.GetStrLength(), element, false);
}

// The 8-bit stream in UTF-16, its characters read in the system code page, as the store keeps texts.
void WidenStream(const STYLED_TEXT_STREAM& eight, STYLED_TEXT_STREAM& wide) {
    PrepareLike(eight, wide, TextModeUTF16);
    ForEachStyledRun(eight, [&](const TEXTSTYLE_LISTELEM& element, int first, int count) {
        const std::u16string units = AnsiToWide(RunBytes(eight, first, count));
        wide.AppendPlainRun(units.data(), static_cast<int>(units.size()), element, false);
    });
}

// The whole stream as one encoded string, used to tell whether a conversion altered anything.
std::string EncodedText(STYLED_TEXT_STREAM& stream) {
    ScvString bytes;
    stream.GetRange(0, stream.GetSize(), bytes, 0);
    return std::string(bytes.GetText(), static_cast<size_t>(bytes.GetLength()));
}

uint16_t PartNameTextBlock() {
    return GetTextInsertSources().StyledPartNameBlock();
}

ConversionResultsShower& ResultsShower() {
    // The function-local static holds the registered callback. It is null until
    // SetConversionResultsShower sets one, and returning a reference lets that function assign it.
    static ConversionResultsShower shower = nullptr;
    return shower;
}

constexpr uint32_t kRedrawWholeScore = 0;

} // namespace

const char* EncodeTextKindName(int kind) {
    return kind >= 0 && kind < EncodeTextKind::Count ? kKinds[kind].name : "";
}

// Calls ProcessText for the numbers of a tag in ascending lookup from 0, with 0 as the end mark.
// The successor is fetched after the visit, so a visitor may save the text it was given.
void TextChunkBaseClass::ForEachTextNumber(int16_t tag) {
    const auto t = static_cast<uint16_t>(tag);
    for (uint16_t number = GetAdjacentTextNumber(t, 0, true); number != 0;
         number = GetAdjacentTextNumber(t, number, true))
        ProcessText(tag, static_cast<int16_t>(number));
}

void WalkTextChunks(int16_t tag, TextChunkBaseClass& visitor) {
    visitor.ForEachTextNumber(tag);
}

ENCODETEXT_DATA::ENCODETEXT_DATA(uint32_t dataVersion) {
    for (int kind = 0; kind < EncodeTextKind::Count; ++kind)
        enabled[kind] = kKinds[kind].enabledBelow == 0 || dataVersion < kKinds[kind].enabledBelow ? 1 : 0;
}

ENCODETEXT_DATA::ENCODETEXT_DATA() : ENCODETEXT_DATA(GetDataVersion()) {}

// Found rises for every item examined, even an unchanged one. Changed and overflowed are
// independent, so one item can raise all three counters.
void ENCODETEXT_DATA::Count(int kind, bool changed, bool overflowed) {
    ++found[kind];
    if (changed)
        ++converted[kind];
    if (overflowed)
        ++overflows[kind];
}

// Reencodes one text, counts it, and saves it if it changed and apply is set. It relies on
// sourceKind and targetKind, and on the part name fields that ConvertDocumentText fills in before
// the walk.
void ENCODETEXT_DATA::ProcessText(int16_t tag, int16_t number) {
    const int kind = KindOfTag(tag);
    // The text behind the part name block is passed over without being counted. The number is
    // compared for the block tag alone, since other tags number their texts separately.
    if (kind < 0 || (tag == TextTag::Block && partNameIsBlock && number == partNameTextNumber))
        return;
    STYLED_TEXT_STREAM stream;
    stream.SetTextMode(sourceKind == kTargetUnicode ? TextModeUTF16 : TextMode8Bit);
    if (stream.LoadText(tag, number) <= 0)
        return;
    // The store keeps UTF-8; a text whose characters the system code page cannot all hold never came from 8-bit
    // text and is left as it is.
    if (sourceKind != kTargetUnicode) {
        // The test is a round trip: the stored characters go to the system code page and back, and
        // any difference means that some were lost. Such a text returns before Count, so it does
        // not appear among the found ones either.
        ScvUString stored;
        LoadTextUString(static_cast<uint16_t>(tag), static_cast<uint16_t>(number), stored);
        const std::u16string original(stored.GetText(), static_cast<size_t>(stored.GetStrLength()));
        if (AnsiToWide(WideToAnsi(original)) != original)
            return;
    }
    STYLED_TEXT_STREAM result;
    ReencodeStyledText(stream, *this, result);
    // The mode is compared as well, so a text that moves between 8-bit and UTF-16 counts as
    // changed even if its encoded bytes come out the same.
    const bool changed = EncodedText(stream) != EncodedText(result) || stream.GetTextMode() != result.GetTextMode();
    // Counting comes before the apply test, so a run that saves nothing reports the same figures.
    // These texts have no length limit here, hence no overflow.
    Count(kind, changed, false);
    if (!changed || !apply)
        return;
    if (result.GetTextMode() == TextModeUTF16) {
        result.SaveText(tag, number, nullptr);
    } else {
        // An 8-bit result is widened first, so both branches save a UTF-16 stream.
        STYLED_TEXT_STREAM wide;
        WidenStream(result, wide);
        wide.SaveText(tag, number, nullptr);
    }
}

// Rebuilds the stream run by run, because the conversion depends on the font of each run. Each
// converted run is appended with its own style element, so styles and inserts survive even when
// the number of units changes.
void ReencodeStyledText(const STYLED_TEXT_STREAM& stream, ENCODETEXT_DATA& data, STYLED_TEXT_STREAM& out) {
    const int32_t source = data.sourceKind, target = data.targetKind;
    const bool fromWide = stream.GetTextMode() == TextModeUTF16;
    // UTF-16 for the UTF-16 target, 8-bit from UTF-16 to any other, else the stream's own mode.
    PrepareLike(stream, out,
                target == kTargetUnicode               ? TextModeUTF16
                : source == kTargetUnicode || fromWide ? TextMode8Bit
                                                       : stream.GetTextMode());
    const bool toWide = out.GetTextMode() == TextModeUTF16;
    ForEachStyledRun(stream, [&](const TEXTSTYLE_LISTELEM& element, int first, int count) {
        const std::string text = RunBytes(stream, first, count);
        const int16_t font = element.style.font.font;
        const bool insert = element.kind != StyleKindPlain;
        // try_emplace keeps the first font met for an insert token; later uses of the token in
        // other fonts do not replace it.
        if (insert)
            data.insertFonts.try_emplace(element.insert.token, font);
        // Copies the units as they are when both sides are UTF-16, or for an insert in an 8-bit
        // text. A plain 8-bit run that stays 8-bit goes on to the last branch, as its characters
        // may still need converting.
        if (fromWide == toWide && (fromWide || insert)) {
            out.AppendPlainRun(reinterpret_cast<const WCHAR*>(stream.GetPointer(first)), count, element, false);
        } else if (toWide) {
            // Here the source stream is 8-bit, so text holds font characters that are read
            // according to the font and the source kind.
            ScvUString wide;
            FontTextToUnicode(text.c_str(), font, source, wide, true);
            AppendUnicode(out, wide, element);
        } else if (fromWide) {
            // Here the source stream is UTF-16, so text is the UTF-8 that RunBytes made of it.
            ScvString eight;
            UTF8ToFontText(text.c_str(), font, eight);
            AppendBytes(out, std::string(eight.GetText(), static_cast<size_t>(eight.GetLength())), element);
        } else {
            ScvString converted;
            const bool changed = ConvertTextForFont(font, text.c_str(), converted, source, target);
            AppendBytes(out,
                        changed ? std::string(converted.GetText(), static_cast<size_t>(converted.GetLength())) : text,
                        element);
        }
    });
}

// Returns false when the Mac Roman code page is missing or a character could not be encoded, and
// true otherwise, even if nothing needed converting. The missing page is checked before the
// converting flag is set or a transaction opened, so that exit has nothing to undo.
bool ConvertDocumentText(int32_t sourceKind, SCOREFILEHEADER& header, ENCODETEXT_DATA& data) {
    if (!IsMacRomanAvailable())
        return false;
    // The string records know two targets: Unicode, or the one derived from the font, which stands
    // for any other requested kind.
    const int32_t target = data.targetKind == kTargetUnicode ? kTargetUnicode : TextKindFromFont;
    SetConvertingText(true);
    if (data.apply)
        StartEditTransaction(LibraryString::ConvertTextCaption, EditRecording::Forced);
    ResetTextParseCache();
    bool ok = true;
    try {
        // This one flag gates the entire text walk, lyrics, expressions and repeats included.
        // Their own entries in enabled are not consulted here.
        if (data.enabled[EncodeTextKind::TextBlocks]) {
            const uint16_t block = PartNameTextBlock();
            TextBlockDef definition;
            // The part name block must be resolved before the walk, because ProcessText compares
            // text numbers with it while visiting the block texts.
            if (block != 0 && definition.Load(block)) {
                data.partNameIsBlock = 1;
                data.partNameTextNumber = definition.textID;
            }
            for (const WalkedTag& walked : kWalkedTags)
                WalkTextChunks(walked.tag, data);
        }
        Conversion conversion{data, sourceKind, target};
        for (int kind : kStringKindOrder) {
            if (!data.enabled[kind])
                continue;
            if (kind == EncodeTextKind::FileInfoInitials)
                conversion.Initials(header);
            else
                conversion.StringKind(kind);
        }
    } catch (const CharEncodeException&) {
        // The exception ends the conversion at the text that raised it. Records saved before that
        // point are dealt with by cancelling the transaction below.
        ok = false;
    }
    if (data.apply) {
        if (ok) {
            EndEditTransaction(false, true);
        } else {
            CancelEditTransaction();
            AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::TextConversionFailed);
        }
    }
    // Cleared on success and on failure alike, and before the results dialog opens.
    SetConvertingText(false);
    if (ok && data.apply && ShowTextConversionResults())
        ShowConversionResultsDialog(data);
    return ok;
}

// Returns the kind the document has afterwards. On failure that is the source kind, unchanged; on
// success Windows and Mac swap and any other kind is returned as it came, whatever targetKind
// says.
int32_t ConvertDocumentTextFrom(int32_t sourceKind, SCOREFILEHEADER& header, int32_t targetKind, uint32_t dataVersion) {
    if (!IsMacRomanAvailable()) {
        AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::MacRomanMissing);
        return sourceKind;
    }
    ENCODETEXT_DATA data(dataVersion);
    data.targetKind = targetKind;
    if (!ConvertDocumentText(sourceKind, header, data))
        return sourceKind;
    return sourceKind == TextKindWindows ? TextKindMac : sourceKind == TextKindMac ? TextKindWindows : sourceKind;
}

int32_t ConvertOpenedDocumentText(int32_t sourceKind, SCOREFILEHEADER& header, uint32_t dataVersion) {
    // Text already marked as Windows needs no conversion on opening, and the user's option can
    // turn the step off. Both cases hand back the kind unchanged.
    if (!ConvertTextOnOpen() || sourceKind == TextKindWindows)
        return sourceKind;
    return ConvertDocumentTextFrom(sourceKind, header, TextKindFromFont, dataVersion);
}

int32_t CountTextsNeedingConversion(SCOREFILEHEADER& header, uint32_t dataVersion) {
    ENCODETEXT_DATA data(dataVersion);
    // With apply at 0 the conversion opens no transaction, saves nothing, and shows neither the
    // failure alert nor the results.
    data.apply = 0;
    // Failure means that the counts are incomplete, so the answer is unknown rather than "none".
    if (!ConvertDocumentText(TextKindMac, header, data))
        return TextConversionCount::Unknown;
    return std::any_of(std::begin(data.converted), std::end(data.converted), [](int32_t n) { return n > 0; })
               ? TextConversionCount::SomeWouldChange
               : TextConversionCount::NoneWouldChange;
}

void ConvertDocumentEncoding() {
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    const int platform = header.GetRecordedTextEncoding();
    // A negative value stops the command before any question is asked or anything is converted.
    if (platform < 0)
        return;
    if (platform == TextKindWindows &&
        AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION, LibraryString::ConvertWindowsTextQuestion) != IDYES)
        return;
    ENCODETEXT_DATA data;
    if (!ConvertDocumentText(TextKindMac, header, data))
        return;
    // The header object is the one handed to the conversion, so storing it again keeps any
    // initials that were just rewritten. This step runs only after success; a failed conversion
    // leaves the recorded encoding alone.
    if (header.GetRecordedTextEncoding() != TextKindWindows) {
        header.SetRecordedTextEncoding(TextKindWindows);
        header.StoreInDocument();
    }
    Notify<ScoreViewServices>().UpdateScoreViews(kRedrawWholeScore);
}

namespace {

// The code pages a re-marked font's stored characters were read in and are read in now.
struct FontPages {
    int16_t font;
    UINT before, after;
};

// Rewrites the runs set in re-marked fonts: their characters as the bytes of the former page, read in the new one.
class FontPageTexts : public TextChunkBaseClass {
public:
    // Keeps a reference to the list, which must therefore outlive the visitor.
    explicit FontPageTexts(const std::vector<FontPages>& pages) : pages(pages) {}
    void ProcessText(int16_t tag, int16_t number) override {
        STYLED_TEXT_STREAM stream;
        // Loaded as UTF-16, so RunBytes below yields UTF-8, the form that both code page calls
        // start from or end in.
        stream.SetTextMode(TextModeUTF16);
        if (stream.LoadText(tag, number) <= 0)
            return;
        STYLED_TEXT_STREAM out;
        PrepareLike(stream, out, TextModeUTF16);
        bool changed = false;
        ForEachStyledRun(stream, [&](const TEXTSTYLE_LISTELEM& element, int first, int count) {
            const FontPages* page = Find(element.style.font.font);
            // Inserts and runs in other fonts are copied unit for unit; the new stream needs them
            // too, since it replaces the whole text.
            if (!page || element.kind != StyleKindPlain) {
                out.AppendPlainRun(reinterpret_cast<const WCHAR*>(stream.GetPointer(first)), count, element, false);
                return;
            }
            const std::string utf8 = RunBytes(stream, first, count);
            ScvString bytes, again;
            // The first call recovers the bytes, the second reads them anew. If before is 1252 and
            // after is 10000, é becomes the byte E9, which Mac Roman reads as È.
            ConvertCodePageOrCopy(CP_UTF8, page->before, utf8.c_str(), bytes);
            ConvertCodePageOrCopy(page->after, CP_UTF8, bytes.GetText(), again);
            const std::string converted(again.GetText(), static_cast<size_t>(again.GetLength()));
            // One altered run is enough to save the text; a text in which no run changed is left
            // untouched.
            changed = changed || converted != utf8;
            AppendUnicode(out, ScvUString(ScvStringUTF8(again)), element);
        });
        if (changed)
            out.SaveText(tag, number, nullptr);
    }

private:
    const FontPages* Find(int16_t font) const {
        for (const FontPages& page : pages)
            if (page.font == font)
                return &page;
        return nullptr;
    }
    const std::vector<FontPages>& pages;
};

} // namespace

// Applies the symbol font marks and adjusts the stored characters inside a single transaction, so
// both belong to one edit.
void ConvertFontEncodings() {
    StartEditTransaction(LibraryString::MarkSymbolFontsCaption);
    bool changed = false;
    std::vector<FontPages> pages;
    for (const FontRemark& remark : SymbolFontRemarks()) {
        bool needs = false;
        // The page must be read before the remark is applied, as the same query afterwards gives
        // the new one. The pair tells how to get back to the original bytes.
        const UINT before = GetFontStorageCodePage(remark.font, needs);
        if (!ApplyFontRemark(remark))
            continue;
        changed = true;
        const UINT after = GetFontStorageCodePage(remark.font, needs);
        // A remark that leaves the page as it was needs no text rewrite, though it still counts as
        // a change for the redraw.
        if (after != before)
            pages.push_back({remark.font, before, after});
    }
    // The walk waits until all remarks are applied, so one pass over the texts serves every
    // affected font.
    if (!pages.empty()) {
        ResetTextParseCache();
        FontPageTexts texts(pages);
        for (const WalkedTag& walked : kWalkedTags)
            WalkTextChunks(walked.tag, texts);
    }
    EndEditTransaction(false, true);
    if (changed)
        Notify<ScoreViewServices>().UpdateScoreViews(kRedrawWholeScore);
}

// Hands back the former callback so that a caller can restore it later; null unregisters.
ConversionResultsShower SetConversionResultsShower(ConversionResultsShower shower) {
    ConversionResultsShower previous = ResultsShower();
    ResultsShower() = shower;
    return previous;
}

void ShowConversionResultsDialog(const ENCODETEXT_DATA& data) {
    // A negated string literal is false, so the condition is simply whether a callback is
    // registered, and the literal just puts words into the check. Without a callback the call is
    // skipped.
    if (SCV_CHECK(ResultsShower() != nullptr || !"the results dialog registered"))
        ResultsShower()(data);
}
