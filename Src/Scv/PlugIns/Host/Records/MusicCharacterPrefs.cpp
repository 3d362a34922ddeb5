// The music-characters preference record ("pfmc"): the current document's music characters and the options of
// rests, flags, slashes and measure numbers beside them. From layout 0x11000000 on 320 bytes: 65 32-bit characters,
// the default stem lift and 28 words; before it 164 bytes: the first 52 characters as 16-bit codes of their fonts,
// then the same options.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/PlugIns/Host/Records/EData.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <cstring>
#include <iterator>

namespace {

// The record's characters in its order.
constexpr MusicCharacterIndex kMusicRecordOrder[] = {symQuartHead,
                                                     symHalfHead,
                                                     symWholeHead,
                                                     symDwholeHead,
                                                     symOteRest,
                                                     symSxRest,
                                                     symTRest,
                                                     symSRest,
                                                     symERest,
                                                     symQRest,
                                                     symHRest,
                                                     symWRest,
                                                     symDwRest,
                                                     symDefMeasRest,
                                                     symFlgUp,
                                                     symFlgDn,
                                                     symFlg2Up,
                                                     symFlg2Dn,
                                                     symFlg16Up,
                                                     symFlg16Dn,
                                                     symFlgStUp,
                                                     symFlgStDn,
                                                     symNatural,
                                                     symFlat,
                                                     symSharp,
                                                     symDblFlat,
                                                     symDblSharp,
                                                     symPNatural,
                                                     symPFlat,
                                                     symPSharp,
                                                     symPDblFlat,
                                                     symPDblSharp,
                                                     symChordNatural,
                                                     symChordFlat,
                                                     symChordSharp,
                                                     symChordDflat,
                                                     symChordDsharp,
                                                     symKeysigNatural,
                                                     symKeysigFlat,
                                                     symKeysigSharp,
                                                     symKeysigDblFlat,
                                                     symKeysigDblSharp,
                                                     symSlashBar,
                                                     symQuartSlash,
                                                     symHalfSlash,
                                                     symWholeSlash,
                                                     symDwholeSlash,
                                                     symOneBarRepeat,
                                                     symTwoBarRepeat,
                                                     symDot,
                                                     symForRepDot,
                                                     symPlusForTimeSig,
                                                     symRestLonga,
                                                     symTimeSigPlusParts,
                                                     symTimeSigAbrvCommon,
                                                     symTimeSigAbrvCut,
                                                     symTimeSigAbrvCommonParts,
                                                     symTimeSigAbrvCutParts,
                                                     symBackRepeatDot,
                                                     symEightVaUp,
                                                     symEightVbDown,
                                                     symFifteenMaUp,
                                                     symFifteenMbDown,
                                                     symTrillChar,
                                                     symWiggleChar};
// The current layout loops to kMusicCharacterCount over this array, so a character missing here
// would make the load and save loops read past its end.
static_assert(std::size(kMusicRecordOrder) == kMusicCharacterCount);
// Older layouts carry the characters up to symPlusForTimeSig.
constexpr int kOlderMusicCharacters = 52;

// A layout's size must equal characters × characterBytes plus the 60 option bytes: 4 for the stem
// lift and 28 × 2 for the words. That gives 65 × 4 + 60 = 320 and 52 × 2 + 60 = 164. A new option
// changes both sizes.
struct MusicRecordLayout {
    int32_t size;
    int characters;
    int characterBytes;
};
constexpr MusicRecordLayout kMusicCurrentLayout{320, kMusicCharacterCount, 4};
constexpr MusicRecordLayout kMusicOlderLayout{164, kOlderMusicCharacters, 2};

// Returns a reference to one of the two constants, not a copy. Load and save tell the layouts
// apart by comparing that address, so returning by value would make their older-layout test fail.
const MusicRecordLayout& MusicLayoutFor(uint32_t version) {
    return version >= PlugInData::kUnicodeVersion ? kMusicCurrentLayout : kMusicOlderLayout;
}

// The options after the characters, in the record's order: the option record word that holds each (the default stem
// lift 32 bits, high word first). Their records mirror them.
struct MusicOptionField {
    // The word is an index into incident 0 of the tag. A wide field takes that word and the one
    // after it.
    int16_t tag;
    int16_t word;
    bool wide;
};
// The order of the rows is the byte order of the record, because load and save walk this table
// with a running pointer. A row moved or inserted shifts every field behind it. Rows of one tag
// need not stand together: OptionBlock75 gives words 2 and 3 to the horizontal group and words 4
// and 5 to the vertical one.
constexpr MusicOptionField kMusicOptionFields[] = {
    {OtherTag::OptionBlock65, 0, true},  // defStemLift
    {OtherTag::OptionBlock44, 0, false}, // drop8thRest
    {OtherTag::OptionBlock44, 1, false}, // drop16thRest
    {OtherTag::OptionBlock44, 2, false}, // drop32ndRest
    {OtherTag::OptionBlock41, 3, false}, // drop64thRest
    {OtherTag::OptionBlock41, 4, false}, // drop128thRest
    {OtherTag::OptionBlock73, 0, false}, // flgUpHadj
    {OtherTag::OptionBlock73, 1, false}, // flgDnHadj
    {OtherTag::OptionBlock73, 2, false}, // flg2UpHadj
    {OtherTag::OptionBlock73, 3, false}, // flg2DnHadj
    {OtherTag::OptionBlock73, 4, false}, // flg16UpHadj
    {OtherTag::OptionBlock73, 5, false}, // flg16DnHadj
    {OtherTag::OptionBlock75, 2, false}, // flgStUpHadj
    {OtherTag::OptionBlock75, 3, false}, // flgStDnHadj
    {OtherTag::OptionBlock74, 0, false}, // flgUpVadj
    {OtherTag::OptionBlock74, 1, false}, // flgDnVadj
    {OtherTag::OptionBlock74, 2, false}, // flg2UpVadj
    {OtherTag::OptionBlock74, 3, false}, // flg2DnVadj
    {OtherTag::OptionBlock74, 4, false}, // flg16UpVadj
    {OtherTag::OptionBlock74, 5, false}, // flg16DnVadj
    {OtherTag::OptionBlock75, 4, false}, // flgStUpVadj
    {OtherTag::OptionBlock75, 5, false}, // flgStDnVadj
    {OtherTag::OptionBlock76, 0, false}, // uFlagSepar
    {OtherTag::OptionBlock76, 1, false}, // uFlagExtra
    {OtherTag::OptionBlock43, 5, false}, // quartSlashLift
    {OtherTag::OptionBlock43, 4, false}, // quartSlashStemLift
    {OtherTag::OptionBlock43, 3, false}, // halfSlashStemLift
    {OtherTag::OptionBlock46, 5, false}, // twoMeasNumLift
    {OtherTag::OptionBlock05, 2, false}, // straightFlags
};
// The byte widths a field takes in the record: this one for the wide field, the next one for the
// rest. Load and save must choose between them in the same way to stay in step.
constexpr int kMusicStemLiftBytes = 4;
constexpr int kMusicOptionWordBytes = 2;

// Copies the bytes instead of casting the pointer, since the caller's buffer need not be aligned.
// A 2-byte field is sign-extended, so the bytes FF FF come back as -1 and negative adjustments
// keep their sign.
int32_t ReadMusicField(const uint8_t* at, int bytes) {
    if (bytes == 4) {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    int16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The counterpart of ReadMusicField. A 2-byte field keeps the low 16 bits: 0x12345 would be
// written as 0x2345, so characters must be font codes before they are written in the older layout.
void WriteMusicField(uint8_t* at, int bytes, int32_t value) {
    if (bytes == 4) {
        std::memcpy(at, &value, sizeof value);
        return;
    }
    const auto word = static_cast<int16_t>(value);
    std::memcpy(at, &word, sizeof word);
}

// Writes the characters, then the options, with one pointer that moves through the buffer. The
// option table therefore starts at byte 260 of the current layout and at byte 104 of the older
// one.
bool LoadMusicCharacterPrefs(RecordCall& call) {
    const MusicRecordLayout& layout = MusicLayoutFor(call.version);
    // The size is reported before the buffer is looked at, so a call without a buffer serves as a
    // size query and succeeds.
    call.ReportSize(layout.size);
    if (!call.buffer)
        return true;
    // Checked before the first write; a call that does not hold the whole layout fails with its
    // buffer untouched.
    if (!call.Holds(layout.size))
        return false;
    // A local object: the conversion to font codes below changes this one and not the characters
    // the program works with.
    MusicCharacters characters = ReadDocumentMusicCharacters();
    if (&layout == &kMusicOlderLayout)
        characters.ToFontCodes();
    // Both loops share this pointer. With the current layout the stem lift lands at 260 to 263,
    // the first word at 264 and straightFlags at 318.
    uint8_t* at = call.Bytes();
    for (int i = 0; i < layout.characters; ++i, at += layout.characterBytes)
        WriteMusicField(at, layout.characterBytes, characters[kMusicRecordOrder[i]]);
    for (const MusicOptionField& field : kMusicOptionFields) {
        // The result of the read is not tested. The zero set here is what goes into the record if
        // the read leaves the value alone.
        int32_t value = 0;
        ReadOptionWord(field.tag, 0, field.word, value, field.wide);
        const int bytes = field.wide ? kMusicStemLiftBytes : kMusicOptionWordBytes;
        WriteMusicField(at, bytes, value);
        at += bytes;
    }
    return true;
}

// Takes the record in two stages: the characters go through a local set into the program's own,
// then the options go to the option words and from there into their records. Unlike the load, a
// call without a buffer fails.
bool SaveMusicCharacterPrefs(RecordCall& call) {
    const MusicRecordLayout& layout = MusicLayoutFor(call.version);
    if (!call.buffer || !call.Holds(layout.size))
        return false;
    // An older layout's characters are codes of their fonts; the characters it does not carry stay as they are.
    MusicCharacters given{};
    const uint8_t* at = call.Bytes();
    for (int i = 0; i < layout.characters; ++i, at += layout.characterBytes)
        given[kMusicRecordOrder[i]] = ReadMusicField(at, layout.characterBytes);
    // Converted in the local set, before the copy below, so that raw font codes do not reach the
    // program's characters.
    if (&layout == &kMusicOlderLayout)
        given.FromFontCodes();
    // A reference to the program's characters. Copying only the layout's count leaves the last 13,
    // from symRestLonga to symWiggleChar, unchanged for an older plug-in; assigning the whole set
    // would overwrite them with the zeros of the local one.
    MusicCharacters& program = GetMusicCharacters();
    for (int i = 0; i < layout.characters; ++i)
        program[kMusicRecordOrder[i]] = given[kMusicRecordOrder[i]];
    // The two saves take no arguments, so the program's characters have to be updated before they
    // run.
    SaveMusicCharacterSlots();
    SaveMusicCharacters();
    // The pointer still stands just behind the last character, where the options begin. This pass
    // must finish before the next, which reads the option words back.
    for (const MusicOptionField& field : kMusicOptionFields) {
        const int bytes = field.wide ? kMusicStemLiftBytes : kMusicOptionWordBytes;
        WriteOptionWord(field.tag, 0, field.word, ReadMusicField(at, bytes), field.wide);
        at += bytes;
    }
    // The option records that hold these options follow them where the document has them.
    for (const MusicOptionField& field : kMusicOptionFields) {
        // Each row loads its incident afresh, replaces its own word and stores it again. Rows that
        // share a tag, such as the three of OptionBlock44, thus build on each other's result, and
        // words outside the table keep their stored values.
        int16_t words[kOtherInciWords] = {};
        int32_t value = 0;
        // A failed load skips the row, so this pass does not create an option record that the
        // document lacks.
        if (!LoadOptionIncident(field.tag, 0, words) || !ReadOptionWord(field.tag, 0, field.word, value, field.wide))
            continue;
        if (field.wide) {
            // High word first, as the table requires: 0x00012345 is stored as 0x0001 and 0x2345,
            // and -2 as 0xFFFF and 0xFFFE.
            words[field.word] = static_cast<int16_t>(value >> 16);
            words[field.word + 1] = static_cast<int16_t>(value & 0xFFFF);
        } else {
            words[field.word] = static_cast<int16_t>(value);
        }
        SaveOptionIncident(field.tag, 0, words);
    }
    return true;
}

// Supplies load and save only; no create, delete or step function is given for this record.
constexpr RecordHandler kMusicCharacterPrefsHandler{LoadMusicCharacterPrefs, SaveMusicCharacterPrefs};

} // namespace

// The handler is a constant of this unit, so the pointer stays valid and is not the caller's to
// free. Any other code gives null, which callers must expect.
const RecordHandler* FindPreferenceHandler(uint32_t code) {
    return code == RecordCode::pfmc ? &kMusicCharacterPrefsHandler : nullptr;
}
