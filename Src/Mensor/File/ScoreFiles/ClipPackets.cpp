/*
 * Reads, writes and builds the packets of a clip. Each Write puts the packet's head out first and
 * then its fields, while the matching Read starts behind that head, once the type is known and
 * MakeClipPacket or MakeRecordPacket has made the object. Fields are written in this machine's
 * byte order; a file of the other order is put right after reading, when file.Swapped() says so.
 * Most record kinds differ only in the tag, form, byte count and defaults they hand to RECORDLIB,
 * which does their reading, writing and swapping. Errors travel as int codes, 0 for success, and
 * the first one stops the remaining steps.
 */
#include "Mensor/File/ScoreFiles/ClipPackets.h"

#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/LineStyleLib.h"
#include "Mensor/File/ScoreFiles/StaffStyleLib.h"
#include "Mensor/File/ScoreFiles/TextRepeatLib.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The point is packed: its fields are swapped through copies.
void SwapPoint(SCVMUSICPOINT& point) {
    // A helper that takes its argument by reference cannot be given a packed field directly, which
    // is why each value passes through an aligned local.
    int16_t list = point.iuList, slot = point.iuSlot, measure = point.meas;
    int32_t position = point.duraPos;
    SwapBytes16(list);
    SwapBytes16(slot);
    SwapBytes16(measure);
    SwapBytes32(position);
    // The braces fill the point by position, so the order here has to follow the order in which
    // SCVMUSICPOINT declares its fields.
    point = {list, slot, measure, position};
}

// The bytes of the value in memory are the bytes on file, so changing the type or size of a field
// passed here changes the file format. Only plain values without pointers may be passed.
template <class T> int WriteValue(LIBFILE& file, const T& value) {
    return file.file.Write(&value, sizeof value);
}

// Reads the value as it stands on file, still in the file's byte order; the caller swaps it
// afterwards.
template <class T> int ReadValue(LIBFILE& file, T& value) {
    return file.file.Read(&value, sizeof value);
}

// Bytes of a smart shape, a measure expression and a chord symbol as their packets carry them.
constexpr int kSmartShapeBytes = 95;
// The 32-bit trailer that measure expressions and chord symbols carry is not counted here: a
// measure expression has 24 bytes of data and then 4 of trailer.
constexpr int kMeasureExpressionBytes = 24;
constexpr int kChordBytes = 30;
// The measure record without its number: thirteen words.
constexpr int kMeasureSpecBytes = 26;
constexpr int kTempoChangeBytes = 12;
// The words of the full repeat record that the packet carries, in packet order. A back repeat
// leaves out words 0, 7 and 8, and an ending leaves out word 6. The packet's length follows from
// these lists, so adding or removing an index changes the file format.
constexpr int kRepeatBackWords[] = {1, 2, 3, 4, 5, 6, 9, 10};
constexpr int kRepeatEndingWords[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};

// The array's length is deduced from its type, so the byte count cannot drift from the list: 8
// words give 16 bytes for a back repeat, 10 words give 20 for an ending.
template <size_t N> constexpr int WordBytes(const int (&)[N]) {
    return static_cast<int>(N * sizeof(int16_t));
}

} // namespace

// Swapping waits until the last field has arrived without error, so after a failed read the fields
// may be partly filled and still in file order; the object is usable only when the result is 0.
int CCPIHEADER::Read(LIBFILE& file) {
    int error = ReadValue(file, region);
    if (error == 0)
        error = ReadValue(file, spanDuration);
    if (error == 0)
        error = ReadValue(file, wholeMeasures);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

// The order of the fields is the file format and has to stay the same as in Read. Nothing is
// swapped on the way out.
int CCPIHEADER::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteValue(file, region);
    if (error == 0)
        error = WriteValue(file, spanDuration);
    if (error == 0)
        error = WriteValue(file, wholeMeasures);
    return error;
}

// The keyboard anchors are not swapped: they are only ever compared with their unset value.
void CCPIHEADER::ByteSwap() {
    SwapPoint(region.start);
    SwapPoint(region.end);
    SwapBytes32(spanDuration);
    SwapBytes16(wholeMeasures);
}

// The fields are read one at a time because the object also holds its LIBPACKET part, so it cannot
// be read as one block. On file they take 2, 2 and 4 bytes.
int FRAMEDURA::Read(LIBFILE& file) {
    int error = ReadValue(file, measure);
    if (error == 0)
        error = ReadValue(file, staff);
    if (error == 0)
        error = ReadValue(file, duration);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int FRAMEDURA::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteValue(file, measure);
    if (error == 0)
        error = WriteValue(file, staff);
    if (error == 0)
        error = WriteValue(file, duration);
    return error;
}

void FRAMEDURA::ByteSwap() {
    SwapBytes16(measure);
    SwapBytes16(staff);
    SwapBytes32(duration);
}

// The fixed fields come first and end with the note count, which decides how many notes follow. A
// packet therefore has no fixed length, and a wrong count would put every later packet out of
// step.
int ENTRYDATA::Read(LIBFILE& file) {
    int error = ReadValue(file, entry);
    if (error == 0)
        error = ReadValue(file, secondEntry);
    if (error == 0)
        error = ReadValue(file, duration);
    if (error == 0)
        error = ReadValue(file, actualDuration);
    if (error == 0)
        error = ReadValue(file, entryWord);
    if (error == 0)
        error = ReadValue(file, flags);
    if (error == 0)
        error = ReadValue(file, extraFlags);
    if (error == 0)
        error = ReadValue(file, noteCount);
    if (error != 0)
        return error;
    // The count is needed before the notes can be read, but ByteSwap reverses noteCount later
    // along with the rest. Only a copy is swapped here, since swapping the member too would
    // reverse it twice. Without the copy, a count of 3 from a file of the other order would look
    // like 768 and be refused.
    int16_t count = noteCount;
    if (file.Swapped())
        SwapBytes16(count);
    // The packet has room for twelve notes: a larger count is a damaged file.
    if (count < 0 || count > kClipEntryNotes)
        return MensorError::LibraryUnreadable;
    // Clears what an earlier read into the same object left, so the places past the count hold
    // default notes.
    notes.fill(CLIPNOTE{});
    // An entry without notes has nothing after its count, so no read is made for it.
    if (count > 0 && (error = file.file.Read(notes.data(), static_cast<int32_t>(count * sizeof(CLIPNOTE)))) != 0)
        return error;
    if (file.Swapped())
        ByteSwap();
    return 0;
}

// The count is checked before the head goes out, so a refused entry leaves no partial packet in
// the file. Only the first noteCount notes are written, not the whole array.
int ENTRYDATA::Write(LIBFILE& file) {
    if (noteCount < 0 || noteCount > kClipEntryNotes)
        return MensorError::CannotWrite;
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteValue(file, entry);
    if (error == 0)
        error = WriteValue(file, secondEntry);
    if (error == 0)
        error = WriteValue(file, duration);
    if (error == 0)
        error = WriteValue(file, actualDuration);
    if (error == 0)
        error = WriteValue(file, entryWord);
    if (error == 0)
        error = WriteValue(file, flags);
    if (error == 0)
        error = WriteValue(file, extraFlags);
    if (error == 0)
        error = WriteValue(file, noteCount);
    if (error == 0 && noteCount > 0)
        error = file.file.Write(notes.data(), static_cast<int32_t>(noteCount * sizeof(CLIPNOTE)));
    return error;
}

// The entry-wide layout value of each note is not reversed: it is carried, never read.
void ENTRYDATA::ByteSwap() {
    SwapBytes32(entry);
    SwapBytes32(secondEntry);
    SwapBytes16(duration);
    SwapBytes16(actualDuration);
    SwapBytes16(entryWord);
    SwapBytes32(flags);
    SwapBytes16(extraFlags);
    SwapBytes16(noteCount);
    // The notes are packed: their fields are swapped through copies.
    for (CLIPNOTE& note : notes) {
        int16_t tone = note.toneCode, key = note.keyNumber, layout = note.noteLayout;
        uint32_t noteFlags = note.flags;
        SwapBytes16(tone);
        SwapBytes32(noteFlags);
        SwapBytes16(key);
        SwapBytes16(layout);
        note.toneCode = tone;
        note.flags = noteFlags;
        note.keyNumber = key;
        note.noteLayout = layout;
    }
}

// The text is stored as a 16-bit length and that many bytes, without a terminator, so it may hold
// zero bytes of its own.
int LYRCLIP::Read(LIBFILE& file) {
    int16_t length = 0;
    int error = ReadValue(file, number);
    if (error == 0)
        error = ReadValue(file, length);
    if (error != 0)
        return error;
    if (file.Swapped()) {
        // The length is a local that ByteSwap does not know about, so it is swapped separately.
        // This has to come before the sign test: a length of 128 (0x0080) from a file of the other
        // order first reads as 0x8000, which is negative and would be refused.
        ByteSwap();
        SwapBytes16(length);
    }
    if (length < 0)
        return MensorError::LibraryUnreadable;
    // The string is sized first because the bytes are read straight into its buffer. A length of 0
    // leaves it empty and reads nothing.
    text.assign(static_cast<size_t>(length), '\0');
    return length > 0 ? file.file.Read(text.data(), length) : 0;
}

int LYRCLIP::Write(LIBFILE& file) {
    // The length on file is a signed 16-bit number, so 32767 bytes is the longest text that fits.
    // A longer one is refused before anything is written, not cut short.
    if (text.size() > 0x7FFF)
        return MensorError::CannotWrite;
    const auto length = static_cast<int16_t>(text.size());
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteValue(file, number);
    if (error == 0)
        error = WriteValue(file, length);
    if (error == 0 && length > 0)
        error = file.file.Write(text.data(), length);
    return error;
}

// A null pointer or a length of 0 or less empties the text. Otherwise exactly length bytes are
// copied, with no search for a terminator.
void LYRCLIP::SetText(const char* bytes, int length) {
    text.assign(bytes && length > 0 ? bytes : "", bytes && length > 0 ? static_cast<size_t>(length) : 0);
}

// A type other than the three named here counts as a verse.
int16_t LYRCLIP::TextTag() const {
    switch (type) {
    case ClipPacketType::ChorusLyric:
        return TextTag::Chorus;
    case ClipPacketType::SectionLyric:
        return TextTag::Section;
    case ClipPacketType::LineStyleText:
        return TextTag::SmartShape;
    default:
        return TextTag::Verse;
    }
}

// Not a full inverse of TextTag: the tag of smart-shape text has no case here and gives 0, as does
// an unknown tag, so callers have to treat 0 as no lyric type.
int16_t LYRCLIP::TypeOfTextTag(int16_t textTag) {
    switch (textTag) {
    case TextTag::Verse:
        return ClipPacketType::VerseLyric;
    case TextTag::Chorus:
        return ClipPacketType::ChorusLyric;
    case TextTag::Section:
        return ClipPacketType::SectionLyric;
    default:
        return 0;
    }
}

// The byte count is held between 0 and kMaxBytes, so Read, Write and SwapRecord can use it as
// their length without a check of their own.
RECORDLIB::RECORDLIB(int16_t tag, int32_t form, int bytes, bool trailer)
    : LIBPACKET(tag, form), bytes(bytes < 0 ? 0 : (bytes > kMaxBytes ? kMaxBytes : bytes)), hasTrailer(trailer) {}

// The second cmper is on file only for details, and the trailer only for kinds built with one.
// Write makes the same two tests; if they differed, the data would be read from the wrong place.
int RECORDLIB::Read(LIBFILE& file) {
    int error = ReadValue(file, cmper1);
    if (error == 0 && IsDetails())
        error = ReadValue(file, cmper2);
    if (error == 0)
        error = file.file.Read(data.data(), bytes);
    if (error == 0 && hasTrailer)
        error = ReadValue(file, trailer);
    if (error == 0 && file.Swapped())
        SwapRecord(file);
    return error;
}

int RECORDLIB::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteValue(file, cmper1);
    if (error == 0 && IsDetails())
        error = WriteValue(file, cmper2);
    if (error == 0)
        error = file.file.Write(data.data(), bytes);
    if (error == 0 && hasTrailer)
        error = WriteValue(file, trailer);
    return error;
}

// Puts a record just read into this machine's order, one incident at a time, because the incidents
// of a record can have different field layouts.
void RECORDLIB::SwapRecord(LIBFILE& file) {
    // The cmper has to be right before the loop, since the layout of an Others incident is looked
    // up by it.
    SwapBytes16(cmper1);
    SwapBytes16(cmper2);
    SwapBytes32(trailer);
    const int size = IsDetails() ? kDetailInciSize : kOtherInciSize;
    const auto version = static_cast<int32_t>(file.Version());
    const auto program = static_cast<int32_t>(file.programVersion);
    for (int k = 0; k * size < bytes; ++k) {
        // The last piece may be shorter than an incident when the packet's bytes are not a whole
        // number of them.
        const int length = bytes - k * size < size ? bytes - k * size : size;
        const FIELDLAYOUT* layout = IsDetails()
                                        ? GetDetailFieldLayout(type, static_cast<int16_t>(k), version, program)
                                        : GetOtherFieldLayout(type, cmper1, static_cast<int16_t>(k), version, program);
        unsigned char* at = data.data() + k * size;
        // The layout is tried on whole incidents only. A short piece, or one for which
        // SwapIncidentFields returns false, is treated as a run of 16-bit words instead.
        if (length == size && SwapIncidentFields(layout, size, at, nullptr))
            continue;
        // The bound stops before an unpaired byte, so a piece of odd length keeps its last byte as
        // it is. The 95 bytes of a smart shape are an example of an odd count.
        for (int b = 0; b + 1 < length; b += 2)
            std::swap(at[b], at[b + 1]);
    }
}

DTLIB::DTLIB(int16_t tag) : RECORDKIND(tag, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

// Changes the state of the file as well as the packet: the two flags set here stay on the LIBFILE
// for the packets that follow, so the mark has to be read before anything that depends on them. A
// mark at or above both version limits sets both flags, and a failed read leaves them as they
// were.
int DETAILKINDSMARK::Read(LIBFILE& file) {
    int error = WORDSCLIP::Read(file);
    if (error == 0) {
        file.detailKinds = words[0] >= kFirstVersion;
        file.shapeAndFloatKinds = words[0] >= kShapeAndFloatVersion;
    }
    return error;
}

namespace {

// Alterations and lyric assignments take two incidents in one packet, where a plain DTLIB carries
// one.
constexpr int kAlterationBytes = 2 * kDetailInciSize;
constexpr int kAlterationPercentWord = 1;
constexpr int16_t kAlterationDefaultPercent = 100;
constexpr int kLyricAssignBytes = 2 * kDetailInciSize;
constexpr int kTupletDefBytes = TupletDefLib::kWords * 2;
// One value for each word of the tuplet definition, in record order. The array is sized by kWords,
// so a word left out of the list would silently become 0.
constexpr int16_t kTupletDefDefaults[TupletDefLib::kWords] = {0, 0, 0, 0, 12, 0, 24, 0, 0, 26385, -12, 0, -12, 0, 0};

// The index counts 16-bit words from the start of data and is not checked against the packet's
// size. memcpy is used because data is a run of bytes with no promise of alignment.
void SetWord(RECORDLIB& packet, int word, int16_t value) {
    std::memcpy(packet.data.data() + word * sizeof value, &value, sizeof value);
}

} // namespace

// A new alteration starts with 100 in its percent word, so one whose percent is never set does not
// scale to nothing.
AcciAlterLib::AcciAlterLib()
    : RECORDKIND(DetailTag::AcciAlter, LibPacketForm::DetailIncident, kAlterationBytes, false) {
    SetWord(*this, kAlterationPercentWord, kAlterationDefaultPercent);
}

NoteAlterLib::NoteAlterLib()
    : RECORDKIND(DetailTag::NoteAlter, LibPacketForm::DetailIncident, kAlterationBytes, false) {
    SetWord(*this, kAlterationPercentWord, kAlterationDefaultPercent);
}

LyricAssignLib::LyricAssignLib(int16_t tag)
    : RECORDKIND(tag, LibPacketForm::DetailIncident, kLyricAssignBytes, false) {}

PerfDataLib::PerfDataLib()
    : RECORDKIND(DetailTag::NotePerformance, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

TupletDefLib::TupletDefLib() : RECORDKIND(DetailTag::TupletDef, LibPacketForm::DetailIncident, kTupletDefBytes, false) {
    for (int w = 0; w < kWords; ++w)
        SetWord(*this, w, kTupletDefDefaults[w]);
}

ArticAssignLib::ArticAssignLib()
    : RECORDKIND(DetailTag::ArticAssign, LibPacketForm::DetailIncident, 2 * kDetailInciSize, false) {}

BeamAltLib::BeamAltLib(int16_t tag) : RECORDKIND(tag, LibPacketForm::DetailIncident, 2 * kDetailInciSize, false) {}

LyricEntryInfoLib::LyricEntryInfoLib()
    : RECORDKIND(DetailTag::LyricEntryInfo, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

PercussionNoteCodeLib::PercussionNoteCodeLib()
    : RECORDKIND(DetailTag::NoteCode, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

// MakeRecordPacket has no case for these tags; at most it gives them a DTLIB of one incident.
// Several kinds here are longer, such as the two-incident beam and articulation records, so the
// choice of factory decides how many bytes are read. Null means the tag is not one of these kinds,
// and the caller has to test for it.
std::unique_ptr<RECORDLIB> MakeEntryDetailKind(int16_t tag) {
    switch (tag) {
    case DetailTag::ArticAssign:
        return std::make_unique<ArticAssignLib>();
    case DetailTag::PrimaryBeamAlterDown:
    case DetailTag::PrimaryBeamAlterUp:
    case DetailTag::SecondaryBeamAlterDown:
    case DetailTag::SecondaryBeamAlterUp:
        // The four beam tags share one class, so the tag is passed on to keep the packet's type.
        return std::make_unique<BeamAltLib>(tag);
    case DetailTag::LyricEntryInfo:
        return std::make_unique<LyricEntryInfoLib>();
    case DetailTag::NoteCode:
        return std::make_unique<PercussionNoteCodeLib>();
    case DetailTag::AcciAlter:
        return std::make_unique<AcciAlterLib>();
    case DetailTag::NoteAlter:
        return std::make_unique<NoteAlterLib>();
    case DetailTag::ChorusLyricAssign:
    case DetailTag::SectionLyricAssign:
    case DetailTag::VerseLyricAssign:
        return std::make_unique<LyricAssignLib>(tag);
    case DetailTag::NotePerformance:
        return std::make_unique<PerfDataLib>();
    case DetailTag::TupletDef:
        return std::make_unique<TupletDefLib>();
    default:
        return nullptr;
    }
}

// Writes one packet per incident. The incident number is not stored, so a reader has only the
// order of the packets to go by. With no incidents nothing is written and the result is 0.
int WriteDetailRun(LIBFILE& file, int16_t tag, uint16_t cmper1, uint16_t cmper2) {
    for (int16_t i = 0; i < CountDetailIncis(tag, cmper1, cmper2); ++i) {
        // A fresh packet for each incident keeps bytes of the one before from being carried over.
        RECORDLIB packet = MakeDTLIB(tag);
        packet.cmper1 = cmper1;
        packet.cmper2 = cmper2;
        // An incident that cannot be loaded is passed over without an error, so the run in the
        // file can be shorter than the count.
        if (!LoadDetailInci(tag, cmper1, cmper2, i, packet.data.data()))
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

SmartShapeLib::SmartShapeLib() : RECORDKIND(OtherTag::SmartShape, LibPacketForm::OwnLayout, kSmartShapeBytes, false) {}

MEASEXPRASSIGNLIB::MEASEXPRASSIGNLIB()
    : RECORDKIND(OtherTag::MeasureExpression, LibPacketForm::OwnLayout, kMeasureExpressionBytes, true) {}

// A new measure record gets the default width; the measure's number is not part of the data and
// travels as the packet's cmper.
MSPECLIB::MSPECLIB() : RECORDKIND(OtherTag::MeasureSpec, LibPacketForm::OwnLayout, kMeasureSpecBytes, false) {
    std::memcpy(data.data() + kWidthWord * sizeof(int16_t), &kDefaultWidth, sizeof kDefaultWidth);
}

ChordAssignLib::ChordAssignLib()
    : RECORDKIND(DetailTag::ChordAssign, LibPacketForm::DetailIncident, kChordBytes, true) {}

TempoDefLib::TempoDefLib() : RECORDKIND(OtherTag::TempoChange, LibPacketForm::OwnLayout, kTempoChangeBytes, false) {}

MEASOSSIALIB::MEASOSSIALIB()
    : RECORDKIND(DetailTag::MeasOssiaAssign, LibPacketForm::DetailIncident, kMeasOssiaLibBytes, false) {}

MeasNumbIndivPosLib::MeasNumbIndivPosLib()
    : RECORDKIND(DetailTag::MeasNumbPosition, LibPacketForm::DetailIncident, kMeasNumbIndivPosLibBytes, false) {}

RepeatBackLib::RepeatBackLib()
    : RECORDKIND(OtherTag::RepeatBack, LibPacketForm::OwnLayout, WordBytes(kRepeatBackWords), false) {}

RepeatEndingStartLib::RepeatEndingStartLib()
    : RECORDKIND(OtherTag::RepeatEndingStart, LibPacketForm::OwnLayout, WordBytes(kRepeatEndingWords), false) {}

MidiExprsLib::MidiExprsLib()
    : RECORDKIND(DetailTag::MidiExpression, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

MEASTEXTASSIGNLIB::MEASTEXTASSIGNLIB()
    : RECORDKIND(DetailTag::MeasureTextAssign, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

SmartShapeEntryMarkLib::SmartShapeEntryMarkLib()
    : RECORDKIND(DetailTag::SmartShapeEntryMark, LibPacketForm::DetailIncident, kDetailInciSize, false) {}

SmartShapeMeasMarkLib::SmartShapeMeasMarkLib()
    : RECORDKIND(OtherTag::SmartShapeMeasMark, LibPacketForm::OtherIncident, kBytes, false) {}

CenterShapeLib::CenterShapeLib()
    : RECORDKIND(DetailTag::SmartShapeCenter, LibPacketForm::DetailIncident, kBytes, false) {}

FLOATSLib::FLOATSLib() : RECORDKIND(DetailTag::IndependentTimeSig, LibPacketForm::DetailIncident, kBytes, false) {}

NoteShapeStyleLib::NoteShapeStyleLib()
    : RECORDKIND(DetailTag::ShapeNotesStyle, LibPacketForm::OtherIncident, kCharacters * sizeof(uint32_t), false) {}

// Replaces the common read because older files hold each character in 16 bits and newer ones in
// 32. Both end up as 32-bit values in data, so later code need not know which file they came from.
// The common swap, which can fall back to 16-bit words, is not used: each value is swapped at its
// own width.
int NoteShapeStyleLib::Read(LIBFILE& file) {
    int error = ReadValue(file, cmper1);
    if (error == 0 && file.Swapped())
        SwapBytes16(cmper1);
    const bool wide = file.Version() >= LibraryVersion::FirstWideNoteShapes;
    for (int cls = 0; error == 0 && cls < kCharacters; ++cls) {
        uint32_t character = 0;
        if (wide) {
            error = ReadValue(file, character);
            if (error == 0 && file.Swapped())
                SwapBytes32(character);
        } else {
            uint16_t narrow = 0;
            error = ReadValue(file, narrow);
            if (error == 0 && file.Swapped())
                SwapBytes16(narrow);
            // Widening comes after the swap, so a narrow 0x00B7 becomes 0x000000B7 whatever the
            // file's byte order.
            character = narrow;
        }
        SetCharacter(cls, character);
    }
    return error;
}

// A class outside 0 to kCharacters - 1 gives 0, which cannot be told from a stored 0.
uint32_t NoteShapeStyleLib::Character(int cls) const {
    uint32_t character = 0;
    if (cls >= 0 && cls < kCharacters)
        std::memcpy(&character, data.data() + cls * sizeof character, sizeof character);
    return character;
}

// A class out of range is ignored, which keeps the write inside data.
void NoteShapeStyleLib::SetCharacter(int cls, uint32_t character) {
    if (cls >= 0 && cls < kCharacters)
        std::memcpy(data.data() + cls * sizeof character, &character, sizeof character);
}

// Null for a tag other than these three, so a caller can try this first and go on to another
// factory.
std::unique_ptr<RECORDLIB> MakeShapeAndFloatKind(int16_t tag) {
    switch (tag) {
    case OtherTag::SmartShapeMeasMark:
        return std::make_unique<SmartShapeMeasMarkLib>();
    case DetailTag::SmartShapeCenter:
        return std::make_unique<CenterShapeLib>();
    case DetailTag::IndependentTimeSig:
        return std::make_unique<FLOATSLib>();
    default:
        return nullptr;
    }
}

NAMEPOSLIB::NAMEPOSLIB(int16_t tag) : RECORDKIND(tag, LibPacketForm::OtherIncident, kBytes, false) {}

DRUMSTAFFLIB::DRUMSTAFFLIB(int16_t tag) : RECORDKIND(tag, LibPacketForm::OtherIncident, kBytes, false) {}

// The map's number is the first word of the record; SetMapId writes the same place and leaves the
// other bytes alone.
int16_t DRUMSTAFFLIB::MapId() const {
    int16_t map = 0;
    std::memcpy(&map, data.data(), sizeof map);
    return map;
}

void DRUMSTAFFLIB::SetMapId(int16_t map) {
    std::memcpy(data.data(), &map, sizeof map);
}

// The one place that ties a tag to its word list; packing and unpacking both go through it, so
// they cannot disagree. Other tags get an empty span, which makes both of them do nothing.
std::span<const int> RepeatPacketWords(int16_t tag) {
    if (tag == OtherTag::RepeatBack)
        return kRepeatBackWords;
    if (tag == OtherTag::RepeatEndingStart)
        return kRepeatEndingWords;
    return {};
}

// Closes the gaps left by the words that are not carried. In a back repeat, word 1 goes to bytes 0
// and 1, word 6 to bytes 10 and 11, and word 9 directly after it to bytes 12 and 13.
void PackRepeatWords(RECORDLIB& packet, const int16_t (&words)[kRepeatRecordWords]) {
    unsigned char* at = packet.data.data();
    for (int word : RepeatPacketWords(packet.type)) {
        std::memcpy(at, &words[word], sizeof words[word]);
        at += sizeof words[word];
    }
}

// Words the packet does not carry keep the value the caller had in the array, so the array has to
// be filled with defaults or the existing record first.
void UnpackRepeatWords(const RECORDLIB& packet, int16_t (&words)[kRepeatRecordWords]) {
    const unsigned char* at = packet.data.data();
    for (int word : RepeatPacketWords(packet.type)) {
        std::memcpy(&words[word], at, sizeof words[word]);
        at += sizeof words[word];
    }
}

// The record part is a RECORDLIB member, so cmpers, data and swapping work as for other details.
// The file kind, two sizes and the picture bytes follow it.
MEASGRAPHICASSIGNLIB::MEASGRAPHICASSIGNLIB()
    : LIBPACKET(DetailTag::MeasureGraphic, LibPacketForm::OwnLayout),
      head(DetailTag::MeasureGraphic, LibPacketForm::DetailIncident, kRecordBytes, false) {}

int MEASGRAPHICASSIGNLIB::Read(LIBFILE& file) {
    int32_t sizes[2] = {};
    int error = head.Read(file);
    if (error == 0)
        error = ReadValue(file, fileKind);
    for (int32_t& size : sizes)
        if (error == 0)
            error = ReadValue(file, size);
    // The head has already swapped itself in its own Read, so only the fields read here remain. It
    // has to happen before the sizes are compared.
    if (error == 0 && file.Swapped()) {
        SwapBytes16(fileKind);
        for (int32_t& size : sizes)
            SwapBytes32(size);
    }
    int32_t at = 0, length = 0;
    if (error == 0)
        error = file.file.Tell(at);
    if (error == 0)
        error = file.file.GetLength(length);
    if (error != 0)
        return error;
    // A size of 0 or less carries no bytes; more than the file holds is damage.
    const int32_t first = std::max(sizes[0], 0), second = std::max(sizes[1], 0);
    // The sizes are compared by subtraction because adding two large ones could overflow. With 900
    // bytes left, a first part of 600 passes and leaves 300, so a second part of 400 is refused.
    // The checks come before the allocation, so a damaged size cannot ask for a huge buffer.
    if (first > kMaxPictureBytes || second > kMaxPictureBytes || first > length - at || second > length - at - first)
        return MensorError::LibraryUnreadable;
    picture.assign(static_cast<size_t>(first), 0);
    if (first > 0 && (error = file.file.Read(picture.data(), first)) != 0)
        return error;
    // The second part has no use here; it is passed over.
    return second > 0 ? file.file.Seek(at + first + second) : 0;
}

// The head of the packet goes out through head.Write, so LIBPACKET::Write is not called here as
// well. The second size is written as 0, so a picture read with a second part is written back
// without it.
int MEASGRAPHICASSIGNLIB::Write(LIBFILE& file) {
    const int32_t sizes[2] = {static_cast<int32_t>(picture.size()), 0};
    int error = head.Write(file);
    if (error == 0)
        error = WriteValue(file, fileKind);
    for (const int32_t size : sizes)
        if (error == 0)
            error = WriteValue(file, size);
    if (error == 0 && !picture.empty())
        error = file.file.Write(picture.data(), sizes[0]);
    return error;
}

// Two bytes longer than the staff-list entry itself: the extra word behind it holds the staff's
// notation style. The defaults make the staff shown and leave its range open, with the largest
// values a 16-bit measure and a 32-bit position can hold.
INSTUSEDLIB::INSTUSEDLIB()
    : RECORDKIND(OtherTag::InstrumentUseList, LibPacketForm::OtherIncident,
                 kInstUsedEntryBytes + static_cast<int>(sizeof(int16_t)), false) {
    constexpr int kShownWord = 6, kLastMeasureWord = 9, kEndPositionByte = 20;
    constexpr int16_t kShown = 1, kLastMeasure = 32767;
    constexpr int32_t kEndPosition = std::numeric_limits<int32_t>::max();
    std::memcpy(data.data() + kShownWord * sizeof(int16_t), &kShown, sizeof kShown);
    std::memcpy(data.data() + kLastMeasureWord * sizeof(int16_t), &kLastMeasure, sizeof kLastMeasure);
    std::memcpy(data.data() + kEndPositionByte, &kEndPosition, sizeof kEndPosition);
    SetClipStaffStyle(*this, ClipStaffStyle::Standard);
}

// Reads the word just behind the staff-list entry, so it makes sense only for a packet laid out
// like INSTUSEDLIB; the packet's type is not checked.
int16_t ClipStaffStyleOf(const RECORDLIB& packet) {
    int16_t style = 0;
    std::memcpy(&style, packet.data.data() + kInstUsedEntryBytes, sizeof style);
    return style;
}

void SetClipStaffStyle(RECORDLIB& packet, int16_t style) {
    std::memcpy(packet.data.data() + kInstUsedEntryBytes, &style, sizeof style);
}

// Gives the packet object whose byte count fits the tag, which is what keeps the reader in step
// with the file. Null means the tag has no packet kind here.
std::unique_ptr<LIBPACKET> MakeRecordPacket(int16_t tag) {
    if (tag == OtherTag::InstrumentUseList)
        return std::make_unique<INSTUSEDLIB>();
    if (tag == DetailTag::MeasureGraphic)
        return std::make_unique<MEASGRAPHICASSIGNLIB>();
    if (tag == OtherTag::TextExprDef)
        return std::make_unique<TEXTEXPRLIB>();
    if (tag == OtherTag::ShapeExprDef)
        return std::make_unique<SHAPEEXPRLIB>();
    if (tag == OtherTag::MarkingCategory)
        return std::make_unique<MARKINGCATEGORYLIB>();
    if (tag == OtherTag::ExecShape)
        return std::make_unique<EXECSHAPELIB>();
    if (tag == OtherTag::TextBlock)
        return std::make_unique<TEXTBLOCKLIB>();
    if (tag == OtherTag::StaffStyle)
        return std::make_unique<STAFFSTYLELIB>();
    if (tag == OtherTag::SmartShape)
        return std::make_unique<SmartShapeLib>();
    if (tag == OtherTag::SmartLineStyle)
        return std::make_unique<SSLINESTYLELIB>();
    if (tag == OtherTag::MeasureExpression)
        return std::make_unique<MEASEXPRASSIGNLIB>();
    if (tag == DetailTag::ChordAssign)
        return std::make_unique<ChordAssignLib>();
    if (tag == OtherTag::MeasureSpec)
        return std::make_unique<MSPECLIB>();
    if (tag == OtherTag::TempoChange)
        return std::make_unique<TempoDefLib>();
    if (tag == DetailTag::MeasOssiaAssign)
        return std::make_unique<MEASOSSIALIB>();
    if (tag == DetailTag::MeasNumbPosition)
        return std::make_unique<MeasNumbIndivPosLib>();
    if (tag == OtherTag::TextRepeatAssign)
        return std::make_unique<TextRepeatAssignLib>();
    if (tag == OtherTag::TextRepeatDef)
        return std::make_unique<TextRepeatDefLib>();
    if (tag == OtherTag::RepeatBack)
        return std::make_unique<RepeatBackLib>();
    if (tag == OtherTag::RepeatEndingStart)
        return std::make_unique<RepeatEndingStartLib>();
    // The staff and the staff-style form of these records share a layout, so one class serves both
    // and the tag tells them apart.
    if (tag == OtherTag::DrumStaff || tag == OtherTag::DrumStaffStyle)
        return std::make_unique<DRUMSTAFFLIB>(tag);
    if (tag == OtherTag::StyleAbbrvNamePos || tag == OtherTag::StyleFullNamePos)
        return std::make_unique<NAMEPOSLIB>(tag);
    if (tag == DetailTag::MidiExpression)
        return std::make_unique<MidiExprsLib>();
    if (tag == DetailTag::MeasureTextAssign)
        return std::make_unique<MEASTEXTASSIGNLIB>();
    if (tag == DetailTag::SmartShapeEntryMark)
        return std::make_unique<SmartShapeEntryMarkLib>();
    if (tag == DetailTag::ShapeNotesStyle)
        return std::make_unique<NoteShapeStyleLib>();
    // This range test has to stay last. It takes any detail tag as a single incident, and a kind
    // with its own size or Read, such as a chord or a graphic, would be cut to that if it were
    // tested later.
    if (tag >= kFirstDetailTag && tag <= kLastDetailTag)
        return std::make_unique<DTLIB>(tag);
    return nullptr;
}

// Covers the packets that belong to clips alone, while MakeRecordPacket covers the records. The
// older header and entry codes give the same classes as the present ones. Null for any other type.
std::unique_ptr<LIBPACKET> MakeClipPacket(int16_t type) {
    switch (type) {
    case ClipPacketType::Header:
    case ClipPacketType::OlderHeader:
        return std::make_unique<CCPIHEADER>();
    case ClipPacketType::FrameDuration:
        return std::make_unique<FRAMEDURA>();
    case ClipPacketType::Entry:
    case ClipPacketType::OlderEntry:
        return std::make_unique<ENTRYDATA>();
    case ClipPacketType::FrameHolder:
        return std::make_unique<GFHOLDCLIP>();
    case ClipPacketType::Layer:
        return std::make_unique<LAYERCLIP>();
    case ClipPacketType::FirstClef:
        return std::make_unique<FIRSTCLEFCLIP>();
    case ClipPacketType::DetailKindsMark:
        return std::make_unique<DETAILKINDSMARK>();
    case ClipPacketType::StaffStyleAssignment:
        return std::make_unique<SSASSIGNLIB>();
    case ClipPacketType::ChorusLyric:
    case ClipPacketType::SectionLyric:
    case ClipPacketType::VerseLyric:
        // One class serves all three lyric kinds, so it needs the type to tell TextTag which text
        // it holds.
        return std::make_unique<LYRCLIP>(type);
    case ClipPacketType::LineStyleText:
        return std::make_unique<SSLINESTYLE_TEXT_LIB>();
    default:
        return nullptr;
    }
}
