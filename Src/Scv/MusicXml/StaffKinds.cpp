// The staff records and staff styles the converter exchanges, each in four generations of its record, and the staff
// record in effect at a point of the score.

#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using F = OtherField;
using namespace OtherKindFlag;

constexpr uint32_t kStaffSpecTag = 0x534F4953;
constexpr uint32_t kCurrentStaffSpecTag = 0x534F5343;
// The staff record in effect is asked for at a point of the score.
#pragma pack(push, 1)
struct CurrentStaffSpecKey {
    int16_t staff, measure;
    int32_t position;
};
#pragma pack(pop)
static_assert(sizeof(CurrentStaffSpecKey) == 8);

// The staff values from offset 0 to 71 that a staff record and a staff style share, in the generations that hold
// the capo fret, and in the oldest, which holds the staff's base offset instead and none of the values after the
// abbreviated name.
#define SCV_STAFF_VALUES(cls)                                                                                          \
    I16(0, F::cls##_botBarlineOffset), LoadZero16(F::cls##_baseYoff), I16(2, F::cls##_capoLowFret),                    \
        I16(4, F::cls##_altFlag), I16(6, F::cls##_mfont), I16(8, F::cls##_sizeEfx), I16(10, F::cls##_flag),            \
        I16(12, F::cls##_clefs), I16(14, F::cls##_topLines), I16(16, F::cls##_botLines),                               \
        I16(18, F::cls##_topBarlineOffset), I16(20, F::cls##_transposition), I16(22, F::cls##_instflag),               \
        I16(24, F::cls##_dwWholeRest), I16(26, F::cls##_halfOtherRest), I16(28, F::cls##_stemReversal),                \
        I16(30, F::cls##_fullName), I16(32, F::cls##_abbrvName), I16(34, F::cls##_repeatDotsOff),                      \
        I32(36, F::cls##_lineSpace), I32(40, F::cls##_vertTabNumOff), I16(44, F::cls##_moreFlags),                     \
        I16(46, F::cls##_fretInstID), I32(48, F::cls##_horzStemOffUp), I32(52, F::cls##_horzStemOffDown),              \
        I32(56, F::cls##_vertStemStartOffUp), I32(60, F::cls##_vertStemStartOffDown),                                  \
        I32(64, F::cls##_vertStemEndOffUp), I32(68, F::cls##_vertStemEndOffDown)
#define SCV_OLDEST_STAFF_VALUES(cls)                                                                                   \
    I16(0, F::cls##_botBarlineOffset), I16(2, F::cls##_baseYoff), LoadZero16(F::cls##_capoLowFret),                    \
        I16(4, F::cls##_altFlag), I16(6, F::cls##_mfont), I16(8, F::cls##_sizeEfx), I16(10, F::cls##_flag),            \
        I16(12, F::cls##_clefs), I16(14, F::cls##_topLines), I16(16, F::cls##_botLines),                               \
        I16(18, F::cls##_topBarlineOffset), I16(20, F::cls##_transposition), I16(22, F::cls##_instflag),               \
        I16(24, F::cls##_dwWholeRest), I16(26, F::cls##_halfOtherRest), I16(28, F::cls##_stemReversal),                \
        I16(30, F::cls##_fullName), I16(32, F::cls##_abbrvName), LoadZero16(F::cls##_repeatDotsOff),                   \
        LoadZero32(F::cls##_lineSpace), LoadZero32(F::cls##_vertTabNumOff), LoadZero16(F::cls##_moreFlags),            \
        LoadZero16(F::cls##_fretInstID), LoadZero32(F::cls##_horzStemOffUp), LoadZero32(F::cls##_horzStemOffDown),     \
        LoadZero32(F::cls##_vertStemStartOffUp), LoadZero32(F::cls##_vertStemStartOffDown),                            \
        LoadZero32(F::cls##_vertStemEndOffUp), LoadZero32(F::cls##_vertStemEndOffDown)

// A staff record's references and its measure range, from the base offset of its generation.
#define SCV_STAFF_SPEC_TAIL(b)                                                                                         \
    I16(b, F::StaffSpec_staffID), I16(b + 2, F::StaffSpec_shapeNoteTag), I16(b + 4, F::StaffSpec_shapeNoteCmper),      \
        I16(b + 6, F::StaffSpec_drumStaffTag), I16(b + 8, F::StaffSpec_drumStaffCmper),                                \
        I16(b + 10, F::StaffSpec_fullNamePosTag), I16(b + 12, F::StaffSpec_fullNamePosCmper),                          \
        I16(b + 14, F::StaffSpec_abbrvNamePosTag), I16(b + 16, F::StaffSpec_abbrvNamePosCmper),                        \
        I16(b + 18, F::StaffSpec_rangeStartMeas), I32(b + 20, F::StaffSpec_rangeStartMdur),                            \
        I16(b + 24, F::StaffSpec_rangeEndMeas), I32(b + 26, F::StaffSpec_rangeEndMdur)

constexpr OtherCell kStaffSpec[] = {SCV_STAFF_VALUES(StaffSpec), I16(72, F::StaffSpec_altFlag2),
                                    SCV_STAFF_SPEC_TAIL(84), Bytes(114, F::StaffSpec_instUuid, 16),
                                    I16(130, F::StaffSpec_autoNum)};
constexpr OtherCell kStaffSpec2011[] = {SCV_STAFF_VALUES(StaffSpec), I16(72, F::StaffSpec_altFlag2),
                                        SCV_STAFF_SPEC_TAIL(84)};
constexpr OtherCell kStaffSpec2009[] = {SCV_STAFF_VALUES(StaffSpec), SCV_STAFF_SPEC_TAIL(72)};
constexpr OtherCell kStaffSpec2002[] = {SCV_OLDEST_STAFF_VALUES(StaffSpec), SCV_STAFF_SPEC_TAIL(36)};
SCV_OTHER_CHECK(kStaffSpec, 132);
SCV_OTHER_CHECK(kStaffSpec2011, 114);
SCV_OTHER_CHECK(kStaffSpec2009, 102);
SCV_OTHER_CHECK(kStaffSpec2002, 66);
constexpr uint32_t kStaffSpecTags[] = {kStaffSpecTag};
constexpr OtherLayout kStaffSpecLayouts[] = {Layout(kBridgeVersion, kStaffSpecTag, kBridgeVersion, 132, kStaffSpec),
                                             Layout(kVersion2010, kStaffSpecTag, kVersion8BitText, 114, kStaffSpec2011),
                                             Layout(kVersion2003, kStaffSpecTag, kVersion2009, 102, kStaffSpec2009),
                                             Layout(0, kStaffSpecTag, kVersion2002, 66, kStaffSpec2002)};

// A style's masks, its flag and its name; the newest holds the name in UTF-16.
constexpr OtherCell kStaffStyle[] = {SCV_STAFF_VALUES(StaffStyle),
                                     I16(72, F::StaffStyle_altFlag2),
                                     I16(74, F::StaffStyle_mask1),
                                     I16(76, F::StaffStyle_mask2),
                                     I16(78, F::StaffStyle_mask3),
                                     I16(80, F::StaffStyle_sfflag),
                                     Text16(82, F::StaffStyle_styleName, 96),
                                     Bytes(274, F::StaffStyle_instUuid, 16)};
constexpr OtherCell kStaffStyle2011[] = {SCV_STAFF_VALUES(StaffStyle),          I16(72, F::StaffStyle_altFlag2),
                                         I16(84, F::StaffStyle_mask1),          I16(86, F::StaffStyle_mask2),
                                         I16(88, F::StaffStyle_mask3),          I16(94, F::StaffStyle_sfflag),
                                         Text8(96, F::StaffStyle_styleName, 48)};
constexpr OtherCell kStaffStyle2009[] = {SCV_STAFF_VALUES(StaffStyle),  I16(72, F::StaffStyle_mask1),
                                         I16(74, F::StaffStyle_mask2),  I16(76, F::StaffStyle_mask3),
                                         I16(82, F::StaffStyle_sfflag), Text8(84, F::StaffStyle_styleName, 48)};
constexpr OtherCell kStaffStyle2002[] = {SCV_OLDEST_STAFF_VALUES(StaffStyle), I16(36, F::StaffStyle_mask1),
                                         I16(38, F::StaffStyle_mask2),        LoadZero16(F::StaffStyle_mask3),
                                         I16(46, F::StaffStyle_sfflag),       Text8(48, F::StaffStyle_styleName, 48)};
SCV_OTHER_CHECK(kStaffStyle, 292);
SCV_OTHER_CHECK(kStaffStyle2011, 144);
SCV_OTHER_CHECK(kStaffStyle2009, 132);
SCV_OTHER_CHECK(kStaffStyle2002, 96);
constexpr uint32_t kStaffStyleTags[] = {0x4F085359, 0x4F0B5359};
constexpr OtherLayout kStaffStyleLayouts[] = {Layout(kBridgeVersion, 0x534F5359, kBridgeVersion, 292, kStaffStyle),
                                              Layout(kVersion2010, 0x534F5359, kVersion8BitText, 144, kStaffStyle2011),
                                              Layout(kVersion2003, 0x4F0B5359, kVersion2009, 132, kStaffStyle2009),
                                              Layout(0, 0x4F085359, kVersion2002, 96, kStaffStyle2002)};

// A staff is made by the host with its default record: the create sends no values.
constexpr OtherKind kKinds[] = {
    {kStaffSpecTags, kStaffSpecLayouts, OwnDelete | EmptyCreate},
    {kStaffStyleTags, kStaffStyleLayouts, OwnDelete},
};

const OtherKindsRegistration kRegistration(kKinds);

} // namespace

jboolean JNICALL LoadCurrentStaffSpec(JNIEnv* env, jclass, jobject record, jshort staff, jshort measure,
                                      jint position) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        CurrentStaffSpecKey key{staff, measure, position};
        if (!LoadOtherRecordAt(env, record, kStaffSpecTag, kCurrentStaffSpecTag, &key))
            return JNI_FALSE;
        env->SetShortField(record, OtherFieldId(F::Other_cmper), staff);
        env->SetShortField(record, OtherFieldId(F::Other_inci), 0);
        return JNI_TRUE;
    });
}

} // namespace xmlbridge
