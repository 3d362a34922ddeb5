// The staff records and staff styles the converter exchanges, each in four generations of its record, and the staff
// record in effect at a point of the score.

#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using namespace OtherKindFlag;

// Tables describe how the bytes of each staff record and staff style map to Java fields, one table
// for each generation. The layout lists join a table to its tag, version numbers and record size,
// and one registration hands both kinds to the shared copy routines, so the tables hold the format
// knowledge and no copy code is written here. The one method of its own loads the staff record in
// effect at a given staff, measure and position, reusing the staff record's layouts with a
// different tag and key.
constexpr uint32_t kStaffSpecTag = 0x534F4953;
// Used for the host request alone; the layouts are still looked up under kStaffSpecTag.
constexpr uint32_t kCurrentStaffSpecTag = 0x534F5343;
// The staff record in effect is asked for at a point of the score.
#pragma pack(push, 1)
struct CurrentStaffSpecKey {
    // The key is passed as raw bytes, so order and widths matter. Staff 3, measure 12, position
    // 1024 gives 03 00 0C 00 00 04 00 00.
    int16_t staff, measure;
    int32_t position;
};
#pragma pack(pop)
static_assert(sizeof(CurrentStaffSpecKey) == 8);

// The staff values from offset 0 to 71 that a staff record and a staff style share, in the generations that hold
// the capo fret, and in the oldest, which holds the staff's base offset instead and none of the values after the
// abbreviated name.
#define SCV_STAFF_VALUES(cls)                                                                                          \
    I16(0, Field::cls::botBarlineOffset), LoadZero16(Field::cls::baseYoff), I16(2, Field::cls::capoLowFret),           \
        I16(4, Field::cls::altFlag), I16(6, Field::cls::mfont), I16(8, Field::cls::sizeEfx),                           \
        I16(10, Field::cls::flag), I16(12, Field::cls::clefs), I16(14, Field::cls::topLines),                          \
        I16(16, Field::cls::botLines), I16(18, Field::cls::topBarlineOffset), I16(20, Field::cls::transposition),      \
        I16(22, Field::cls::instflag), I16(24, Field::cls::dwWholeRest), I16(26, Field::cls::halfOtherRest),           \
        I16(28, Field::cls::stemReversal), I16(30, Field::cls::fullName), I16(32, Field::cls::abbrvName),              \
        I16(34, Field::cls::repeatDotsOff), I32(36, Field::cls::lineSpace), I32(40, Field::cls::vertTabNumOff),        \
        I16(44, Field::cls::moreFlags), I16(46, Field::cls::fretInstID), I32(48, Field::cls::horzStemOffUp),           \
        I32(52, Field::cls::horzStemOffDown), I32(56, Field::cls::vertStemStartOffUp),                                 \
        I32(60, Field::cls::vertStemStartOffDown), I32(64, Field::cls::vertStemEndOffUp),                              \
        I32(68, Field::cls::vertStemEndOffDown)
// Offset 2 is the trap here: it holds baseYoff in this generation and capoLowFret in the later
// ones, and each macro gives the absent field a LoadZero cell. The stored values end at byte 34,
// yet what follows starts at 36, so bytes 34 and 35 belong to no cell. Both macros paste the class
// name into the field names, so a field listed here must exist for StaffSpec and StaffStyle alike.
#define SCV_OLDEST_STAFF_VALUES(cls)                                                                                   \
    I16(0, Field::cls::botBarlineOffset), I16(2, Field::cls::baseYoff), LoadZero16(Field::cls::capoLowFret),           \
        I16(4, Field::cls::altFlag), I16(6, Field::cls::mfont), I16(8, Field::cls::sizeEfx),                           \
        I16(10, Field::cls::flag), I16(12, Field::cls::clefs), I16(14, Field::cls::topLines),                          \
        I16(16, Field::cls::botLines), I16(18, Field::cls::topBarlineOffset), I16(20, Field::cls::transposition),      \
        I16(22, Field::cls::instflag), I16(24, Field::cls::dwWholeRest), I16(26, Field::cls::halfOtherRest),           \
        I16(28, Field::cls::stemReversal), I16(30, Field::cls::fullName), I16(32, Field::cls::abbrvName),              \
        LoadZero16(Field::cls::repeatDotsOff), LoadZero32(Field::cls::lineSpace),                                      \
        LoadZero32(Field::cls::vertTabNumOff), LoadZero16(Field::cls::moreFlags), LoadZero16(Field::cls::fretInstID),  \
        LoadZero32(Field::cls::horzStemOffUp), LoadZero32(Field::cls::horzStemOffDown),                                \
        LoadZero32(Field::cls::vertStemStartOffUp), LoadZero32(Field::cls::vertStemStartOffDown),                      \
        LoadZero32(Field::cls::vertStemEndOffUp), LoadZero32(Field::cls::vertStemEndOffDown)

// A staff record's references and its measure range, from the base offset of its generation.
#define SCV_STAFF_SPEC_TAIL(b)                                                                                         \
    I16(b, Field::StaffSpec::staffID), I16(b + 2, Field::StaffSpec::shapeNoteTag),                                     \
        I16(b + 4, Field::StaffSpec::shapeNoteCmper), I16(b + 6, Field::StaffSpec::drumStaffTag),                      \
        I16(b + 8, Field::StaffSpec::drumStaffCmper), I16(b + 10, Field::StaffSpec::fullNamePosTag),                   \
        I16(b + 12, Field::StaffSpec::fullNamePosCmper), I16(b + 14, Field::StaffSpec::abbrvNamePosTag),               \
        I16(b + 16, Field::StaffSpec::abbrvNamePosCmper), I16(b + 18, Field::StaffSpec::rangeStartMeas),               \
        I32(b + 20, Field::StaffSpec::rangeStartMdur), I16(b + 24, Field::StaffSpec::rangeEndMeas),                    \
        I32(b + 26, Field::StaffSpec::rangeEndMdur)

// The shared values end at 72 and altFlag2 takes 72 and 73. Bytes 74 to 83 have no cell, and the
// tail starts at 84. It is 30 bytes long, so instUuid follows at 114 and autoNum at 130, which
// ends the record at 132.
constexpr OtherCell kStaffSpec[] = {SCV_STAFF_VALUES(StaffSpec), I16(72, Field::StaffSpec::altFlag2),
                                    SCV_STAFF_SPEC_TAIL(84), Bytes(114, Field::StaffSpec::instUuid, 16),
                                    I16(130, Field::StaffSpec::autoNum)};
// Same offsets as the newest table as far as the tail, where this record ends: 84 + 30 = 114.
constexpr OtherCell kStaffSpec2011[] = {SCV_STAFF_VALUES(StaffSpec), I16(72, Field::StaffSpec::altFlag2),
                                        SCV_STAFF_SPEC_TAIL(84)};
// Without altFlag2 and the gap after it, the tail directly follows the shared values: 72 + 30 =
// 102.
constexpr OtherCell kStaffSpec2009[] = {SCV_STAFF_VALUES(StaffSpec), SCV_STAFF_SPEC_TAIL(72)};
// The tail keeps its inner order and just moves to base 36, so the record is 36 + 30 = 66 bytes.
constexpr OtherCell kStaffSpec2002[] = {SCV_OLDEST_STAFF_VALUES(StaffSpec), SCV_STAFF_SPEC_TAIL(36)};
// These sizes appear again in kStaffSpecLayouts. A cell added at the end of a table means changing
// both places.
SCV_OTHER_CHECK(kStaffSpec, 132);
SCV_OTHER_CHECK(kStaffSpec2011, 114);
SCV_OTHER_CHECK(kStaffSpec2009, 102);
SCV_OTHER_CHECK(kStaffSpec2002, 66);
constexpr uint32_t kStaffSpecTags[] = {kStaffSpecTag};
// Rows run from the newest generation down to one that starts at version 0. All four share one
// tag, so version and size are what tell the staff records apart.
constexpr OtherLayout kStaffSpecLayouts[] = {Layout(kBridgeVersion, kStaffSpecTag, kBridgeVersion, 132, kStaffSpec),
                                             Layout(kVersion2010, kStaffSpecTag, kVersion8BitText, 114, kStaffSpec2011),
                                             Layout(kVersion2003, kStaffSpecTag, kVersion2009, 102, kStaffSpec2009),
                                             Layout(0, kStaffSpecTag, kVersion2002, 66, kStaffSpec2002)};

// A style's masks, its flag and its name; the newest holds the name in UTF-16.
constexpr OtherCell kStaffStyle[] = {SCV_STAFF_VALUES(StaffStyle),
                                     I16(72, Field::StaffStyle::altFlag2),
                                     I16(74, Field::StaffStyle::mask1),
                                     I16(76, Field::StaffStyle::mask2),
                                     I16(78, Field::StaffStyle::mask3),
                                     I16(80, Field::StaffStyle::sfflag),
                                     Text16(82, Field::StaffStyle::styleName, 96),
                                     Bytes(274, Field::StaffStyle::instUuid, 16)};
// The masks sit ten bytes further on than in the newest style, at 84 instead of 74, and sfflag is
// at 94 rather than 80. The name is 48 single bytes from 96, which ends the record at 144.
constexpr OtherCell kStaffStyle2011[] = {SCV_STAFF_VALUES(StaffStyle),
                                         I16(72, Field::StaffStyle::altFlag2),
                                         I16(84, Field::StaffStyle::mask1),
                                         I16(86, Field::StaffStyle::mask2),
                                         I16(88, Field::StaffStyle::mask3),
                                         I16(94, Field::StaffStyle::sfflag),
                                         Text8(96, Field::StaffStyle::styleName, 48)};
// With no altFlag2, everything after the shared values lies 12 bytes lower than in the 2011 table:
// mask1 at 72 instead of 84, the name at 84 instead of 96.
constexpr OtherCell kStaffStyle2009[] = {
    SCV_STAFF_VALUES(StaffStyle),      I16(72, Field::StaffStyle::mask1),  I16(74, Field::StaffStyle::mask2),
    I16(76, Field::StaffStyle::mask3), I16(82, Field::StaffStyle::sfflag), Text8(84, Field::StaffStyle::styleName, 48)};
// Just two masks are stored here, so mask3 gets a LoadZero cell. Bytes 40 to 45, between mask2 and
// sfflag, have no cell.
constexpr OtherCell kStaffStyle2002[] = {
    SCV_OLDEST_STAFF_VALUES(StaffStyle), I16(36, Field::StaffStyle::mask1),
    I16(38, Field::StaffStyle::mask2),   LoadZero16(Field::StaffStyle::mask3),
    I16(46, Field::StaffStyle::sfflag),  Text8(48, Field::StaffStyle::styleName, 48)};
// The newest name has 96 UTF-16 units, 192 bytes, so it runs from 82 to 274. The 16 bytes of
// instUuid end at 290, and the last two bytes of the 292 have no cell.
SCV_OTHER_CHECK(kStaffStyle, 292);
SCV_OTHER_CHECK(kStaffStyle2011, 144);
SCV_OTHER_CHECK(kStaffStyle2009, 132);
SCV_OTHER_CHECK(kStaffStyle2002, 96);
constexpr uint32_t kStaffStyleTags[] = {0x4F085359, 0x4F0B5359};
// Unlike the staff record, a style changes its tag with the generation: the two newest rows share
// one, and the two older rows have one each. Tag, version and size in a row therefore have to be
// changed together.
constexpr OtherLayout kStaffStyleLayouts[] = {Layout(kBridgeVersion, 0x534F5359, kBridgeVersion, 292, kStaffStyle),
                                              Layout(kVersion2010, 0x534F5359, kVersion8BitText, 144, kStaffStyle2011),
                                              Layout(kVersion2003, 0x4F0B5359, kVersion2009, 132, kStaffStyle2009),
                                              Layout(0, 0x4F085359, kVersion2002, 96, kStaffStyle2002)};

// A staff is made by the host with its default record: the create sends no values.
constexpr OtherKind kKinds[] = {
    {kStaffSpecTags, kStaffSpecLayouts, OwnDelete | EmptyCreate},
    {kStaffStyleTags, kStaffStyleLayouts, OwnDelete},
};

// The registration is given kKinds, whose entries refer to the tag and layout arrays above, so all
// of these are constants with static lifetime.
const OtherKindsRegistration kRegistration(kKinds);

} // namespace

// Defined outside the unnamed namespace, so it has external linkage and other source files can
// refer to it.
jboolean JNICALL loadCurrentStaffSpec(JNIEnv* env, jclass, jobject record, jshort staff, jshort measure,
                                      jint position) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        CurrentStaffSpecKey key{staff, measure, position};
        // The first tag selects how the bytes map to the Java fields, and the second, with the
        // 8-byte key, says what to fetch.
        if (!LoadOtherRecordAt(env, record, kStaffSpecTag, kCurrentStaffSpecTag, &key))
            return JNI_FALSE;
        // The lookup key holds a measure and a position, which are not part of a staff record's
        // own key. After a successful load the object is given the staff number and inci 0
        // instead; a failed load returns before this.
        env->SetShortField(record, OtherFieldId(Field::Other::cmper), staff);
        env->SetShortField(record, OtherFieldId(Field::Other::inci), 0);
        return JNI_TRUE;
    });
}

} // namespace xmlbridge
