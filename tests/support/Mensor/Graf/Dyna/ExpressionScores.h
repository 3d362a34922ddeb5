#pragma once
// Expressions for test scores and road fixtures: text-expression definitions made as the designer makes them, and
// their measure assignments, so that every test creates expressions the same way.

#include <cstdint>
#include <string>

struct TextExpressionSpec {
    // The text with its commands ("^fontMus(...)", "^value()"...); the font is the expression font kind's.
    std::u16string text;
    int16_t category = 7;
    // The enclosure's shape index of the designer (EnclosureSpec::GetTypeIndex); 0: none.
    int enclosureType = 0;
    // A rehearsal mark's numbering style (categories of type 6).
    int16_t rehearsalStyle = 0;
    int playbackKind = 0;
    int16_t value = 0;
    // The second playback value (a controller's number, a tempo's beat unit).
    int16_t aux = 0;
    std::u16string description;
};
// The new definition's id (the first free one).
int16_t AddTextExpression(const TextExpressionSpec& spec);
int16_t AddTextExpression(const std::u16string& text, int16_t category = 7);

struct MeasureExpressionSpec {
    int16_t measure = 1;
    // A staff; -1 the top, -2 the bottom staff of the staves shown.
    int16_t staff = 1;
    int16_t definition = 0;
    // In MDUR from the measure's start.
    int32_t position = 0;
    int16_t horzMvpuOff = 0;
    int16_t vertOff = 0;
    bool shape = false;
    int16_t staffGroup = 0;
    int16_t rehearsalMarkOffset = 0;
    // Flag bits besides the shape bit (the playback place: ScoreExpressionRecord::kOffsetPosition and the like).
    uint16_t flags = 0;
};
// Appends the assignment and marks the measure; its index in the measure.
int AssignMeasureExpression(const MeasureExpressionSpec& spec);
int AssignMeasureExpression(int16_t measure, int16_t staff, int16_t definition, int32_t position = 0);
