#pragma once
// The page format that new page and staff-system records are made from, with named fields: read from the
// document options' page format of the score, or of linked parts when a part is current.

#include <cstdint>

struct ScorePageFormat;

struct LayoutPageFormat {
    int32_t pageHeight = 3168;
    int32_t pageWidth = 2448;
    int16_t pagePercent = 100;
    // Set A: every page, or the even pages with facing pages; set B: the odd pages with facing pages.
    int16_t margTopA = -144, margLeftA = 144, margBottomA = 144, margRightA = -144;
    int16_t margTopB = -144, margLeftB = 144, margBottomB = 144, margRightB = -144;
    int16_t sysTop = -80;
    int16_t sysLeft = 0;
    int16_t sysRight = 0;
    int16_t sysBottom = -200;
    int16_t sysDistance = -80;
    int16_t sysPercent = 100;
    int16_t staffHeight = 1536;
    int16_t firstSysTop = -463;
    int16_t firstSysLeft = 144;
    int16_t firstSysDistance = 0;
    int16_t facingPages = 0;
    int16_t firstSystemSwitch = 1;
    int16_t firstPageSwitch = 0;
    int16_t firstPageTop = -144;
};

// The named fields of a stored page format (the score's 56-byte form, also the start of the parts' form).
LayoutPageFormat ToLayoutPageFormat(const ScorePageFormat& stored);
// The stored form of the named fields, the words it does not name taken from base.
ScorePageFormat ToScorePageFormat(const LayoutPageFormat& format, const ScorePageFormat& base);
// The current part's format (the parts' format when a linked part is current, else the score's).
LayoutPageFormat GetCurrentPageFormat();
// The two records of the document's options (the parts' record starts with the score's form), read and written; a
// write changes the option variables only (the caller saves the document options).
LayoutPageFormat GetScorePageFormat();
LayoutPageFormat GetPartsPageFormat();
void StoreScorePageFormat(const LayoutPageFormat& format);
void StorePartsPageFormat(const LayoutPageFormat& format);
void StoreCurrentPageFormat(const LayoutPageFormat& format);

// Document options of the system start and end.
struct SystemOptions {
    int16_t spaceBeforeKey = 0;
    int16_t spaceBeforeTimeWithKey = 0, spaceBeforeTime = 0;
    int16_t spaceAfterClef = 64, spaceAfterKey = 48, spaceAfterTime = 48;
    bool courtesyKey = true, courtesyTime = true, courtesyClef = true;
    bool leftBarlineSingleStaff = false, leftBarlineMultiStaff = true;
    // The default left barline of a system's first measure takes the previous measure's barline.
    bool leftBarlineFollowsMeasure = false;
};
// The current document's values.
SystemOptions GetSystemOptions();

// The document's brace settings.
struct BraceSettings {
    float tipDepth = 12;
    float firstX = 0, firstY = 0, secondX = 0, secondY = 0;
    float firstInnerX = 12, firstInnerY = 0, secondInnerX = 12, secondInnerY = 0;
    float tipWidth = 2;
    float endThickness = 0;
    int16_t deskHorizontalWidth = 768, deskVerticalWidth = 768; // 1/64 MVPU

    // Whether the brace values are the defaults: a document that has not shaped a brace of its own.
    bool HasDefaultBrace() const;
};
// The current document's values.
BraceSettings GetBraceSettings();
