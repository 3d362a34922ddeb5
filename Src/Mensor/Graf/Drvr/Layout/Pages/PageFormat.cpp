// The settings of page layout that the document options hold: the page formats, the system start and the
// brace shape.
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"

#include <cstring>

// Words of the stored page format.
namespace PageWord {
// Indices of the stored record's words, used for reading and writing alike. Height and width are
// reached through named fields instead and need no index here.
constexpr int Percent = 4;
constexpr int MarginsA = 5; // top, left, bottom, right
// Same order as set A, so the bottom margin of set B is word 9 + 2 = 11.
constexpr int MarginsB = 9;
constexpr int SysTop = 13;
constexpr int SysLeft = 14;
// Bottom comes before right here, while LayoutPageFormat declares sysRight before sysBottom. The
// two forms must therefore be copied field by field, not as a block.
constexpr int SysBottom = 15;
constexpr int SysRight = 16;
constexpr int SysDistance = 17;
constexpr int FacingPages = 18;
constexpr int FirstSystemSwitch = 19;
constexpr int FirstPageSwitch = 20;
constexpr int FirstPageTop = 21;
constexpr int FirstSysTop = 22;
constexpr int FirstSysLeft = 23;
constexpr int FirstSysDistance = 24;
constexpr int SysPercent = 25;
constexpr int StaffHeight = 26;
} // namespace PageWord

LayoutPageFormat ToLayoutPageFormat(const ScorePageFormat& stored) {
    // Word gives write access to the record, as ToScorePageFormat shows, so the reading is done on
    // a local copy and the caller's const record stays untouched.
    ScorePageFormat s = stored;
    LayoutPageFormat f;
    f.pageHeight = s.height;
    f.pageWidth = s.width;
    f.pagePercent = s.Word(PageWord::Percent);
    f.margTopA = s.Word(PageWord::MarginsA), f.margLeftA = s.Word(PageWord::MarginsA + 1);
    f.margBottomA = s.Word(PageWord::MarginsA + 2), f.margRightA = s.Word(PageWord::MarginsA + 3);
    f.margTopB = s.Word(PageWord::MarginsB), f.margLeftB = s.Word(PageWord::MarginsB + 1);
    f.margBottomB = s.Word(PageWord::MarginsB + 2), f.margRightB = s.Word(PageWord::MarginsB + 3);
    f.sysTop = s.Word(PageWord::SysTop);
    f.sysLeft = s.Word(PageWord::SysLeft);
    f.sysBottom = s.Word(PageWord::SysBottom);
    f.sysRight = s.Word(PageWord::SysRight);
    f.sysDistance = s.Word(PageWord::SysDistance);
    f.facingPages = s.Word(PageWord::FacingPages);
    f.firstSystemSwitch = s.Word(PageWord::FirstSystemSwitch);
    f.firstPageSwitch = s.Word(PageWord::FirstPageSwitch);
    f.firstPageTop = s.Word(PageWord::FirstPageTop);
    f.firstSysTop = s.Word(PageWord::FirstSysTop);
    f.firstSysLeft = s.Word(PageWord::FirstSysLeft);
    f.firstSysDistance = s.Word(PageWord::FirstSysDistance);
    f.sysPercent = s.Word(PageWord::SysPercent);
    f.staffHeight = s.Word(PageWord::StaffHeight);
    return f;
}

// Starts from base so that words without a named field survive reading, editing and storing; an
// empty start would lose them. The fields written here are the same ones that ToLayoutPageFormat
// reads, so a new field has to be added to both functions or it is lost in one direction.
ScorePageFormat ToScorePageFormat(const LayoutPageFormat& f, const ScorePageFormat& base) {
    ScorePageFormat s = base;
    s.height = f.pageHeight;
    s.width = f.pageWidth;
    s.Word(PageWord::Percent) = f.pagePercent;
    s.Word(PageWord::MarginsA) = f.margTopA, s.Word(PageWord::MarginsA + 1) = f.margLeftA;
    s.Word(PageWord::MarginsA + 2) = f.margBottomA, s.Word(PageWord::MarginsA + 3) = f.margRightA;
    s.Word(PageWord::MarginsB) = f.margTopB, s.Word(PageWord::MarginsB + 1) = f.margLeftB;
    s.Word(PageWord::MarginsB + 2) = f.margBottomB, s.Word(PageWord::MarginsB + 3) = f.margRightB;
    s.Word(PageWord::SysTop) = f.sysTop;
    s.Word(PageWord::SysLeft) = f.sysLeft;
    s.Word(PageWord::SysBottom) = f.sysBottom;
    s.Word(PageWord::SysRight) = f.sysRight;
    s.Word(PageWord::SysDistance) = f.sysDistance;
    s.Word(PageWord::FacingPages) = f.facingPages;
    s.Word(PageWord::FirstSystemSwitch) = f.firstSystemSwitch;
    s.Word(PageWord::FirstPageSwitch) = f.firstPageSwitch;
    s.Word(PageWord::FirstPageTop) = f.firstPageTop;
    s.Word(PageWord::FirstSysTop) = f.firstSysTop;
    s.Word(PageWord::FirstSysLeft) = f.firstSysLeft;
    s.Word(PageWord::FirstSysDistance) = f.firstSysDistance;
    s.Word(PageWord::SysPercent) = f.sysPercent;
    s.Word(PageWord::StaffHeight) = f.staffHeight;
    return s;
}

LayoutPageFormat GetScorePageFormat() {
    return ToLayoutPageFormat(GetDocOptions().pageFormat);
}

LayoutPageFormat GetPartsPageFormat() {
    ScorePageFormat parts;
    // The parts' record is kept as an array of words. The assertion stops the build if the score's
    // form ever outgrows that array, since the copy below would then read past its end.
    static_assert(sizeof parts <= sizeof GetDocOptions().partsPageFormat.words);
    std::memcpy(&parts, GetDocOptions().partsPageFormat.words, sizeof parts);
    return ToLayoutPageFormat(parts);
}

void StoreScorePageFormat(const LayoutPageFormat& format) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    // The stored record is both the base and the target. The new form is complete before the
    // assignment, so reading from and writing to the same record do not disturb each other.
    o.pageFormat = ToScorePageFormat(format, o.pageFormat);
}

void StorePartsPageFormat(const LayoutPageFormat& format) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    ScorePageFormat parts;
    // The stored bytes are read first to give ToScorePageFormat its base. Just the length of the
    // score's form is written back, so the words that follow it in the parts' record keep their
    // values.
    std::memcpy(&parts, o.partsPageFormat.words, sizeof parts);
    parts = ToScorePageFormat(format, parts);
    std::memcpy(o.partsPageFormat.words, &parts, sizeof parts);
}

void StoreCurrentPageFormat(const LayoutPageFormat& format) {
    // Part 0 is the score. The other ids share one parts' format, so a change stored while part 3
    // is current is also what part 5 reads.
    if (GetCurrentPartId() == 0)
        StoreScorePageFormat(format);
    else
        StorePartsPageFormat(format);
}

LayoutPageFormat GetCurrentPageFormat() {
    // The parts' form starts with the score's form.
    return GetCurrentPartId() == 0 ? GetScorePageFormat() : GetPartsPageFormat();
}

// Builds a fresh copy on each call, so later changes to the document options do not reach a
// SystemOptions already handed out. The spaces before key and time are not read from the options
// and keep the struct's initial 0.
SystemOptions GetSystemOptions() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    SystemOptions s;
    s.spaceAfterClef = o.spaceAfterClef;
    s.spaceAfterKey = o.spaceAfterKey;
    s.spaceAfterTime = o.spaceAfterTime;
    // Courtesy key, time and clef at system ends: bits 0-2 of one option word, all on in a new document.
    s.courtesyKey = o.keySigT58W3Bit0;
    s.courtesyTime = o.timeSigT58W3Bit1;
    s.courtesyClef = o.clefT58W3Bit2;
    s.leftBarlineSingleStaff = o.leftBarlineSingleStaff;
    s.leftBarlineMultiStaff = o.leftBarlineMultiStaff;
    s.leftBarlineFollowsMeasure = o.leftBarlineFollowsMeasure;
    return s;
}

// Compares against a newly built BraceSettings, so the defaults are stated once, in the struct.
// Exact comparison of floats works because the defaults are small whole numbers: a stored 12
// converts to exactly 12, and a tipDepth of 13 makes the result false. The desk widths take no
// part in the test.
bool BraceSettings::HasDefaultBrace() const {
    const BraceSettings d;
    return tipDepth == d.tipDepth && firstX == d.firstX && firstY == d.firstY && secondX == d.secondX &&
           secondY == d.secondY && firstInnerX == d.firstInnerX && firstInnerY == d.firstInnerY &&
           secondInnerX == d.secondInnerX && secondInnerY == d.secondInnerY && tipWidth == d.tipWidth &&
           endThickness == d.endThickness;
}

// The values are converted to float without scaling, which HasDefaultBrace depends on. The two
// desk widths are not read from the options and stay at 768.
BraceSettings GetBraceSettings() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    BraceSettings b;
    b.tipDepth = static_cast<float>(o.braceTipDepth);
    b.firstX = static_cast<float>(o.braceFirstX), b.firstY = static_cast<float>(o.braceFirstY);
    b.secondX = static_cast<float>(o.braceSecondX), b.secondY = static_cast<float>(o.braceSecondY);
    b.firstInnerX = static_cast<float>(o.braceFirstInnerX), b.firstInnerY = static_cast<float>(o.braceFirstInnerY);
    b.secondInnerX = static_cast<float>(o.braceSecondInnerX), b.secondInnerY = static_cast<float>(o.braceSecondInnerY);
    b.tipWidth = static_cast<float>(o.braceTipWidth);
    b.endThickness = static_cast<float>(o.braceEndThickness);
    return b;
}
