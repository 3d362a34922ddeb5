/*
 * Turns plain spec structs into stored text-expression definitions and their measure assignments.
 * The id returned by AddTextExpression is what goes into a measure spec's definition field. The
 * short overloads fill in a spec and hand it on, so the fields they don't take keep the struct's
 * defaults.
 */
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/CaretProcessor.h"

int16_t AddTextExpression(const TextExpressionSpec& spec) {
    const int16_t id = TextExprDef::GetFreeId();
    // Without a free id nothing is saved, and 0 tells the caller so.
    if (id <= 0)
        return 0;
    TextExpression expression;
    // The category comes first, so that the values of the spec set below are the ones that stay.
    expression.SetCategory(spec.category, true);
    if (spec.enclosureType > 0) {
        expression.enclosure.SetDefaults();
        expression.enclosure.SetTypeIndex(spec.enclosureType);
        expression.flag |= TextExprFlag::HasEnclosure;
    }
    expression.categorySpecific = spec.rehearsalStyle;
    // Only the kind bits are replaced: other flag bits set so far are kept, and bits of
    // playbackKind outside the mask are dropped.
    expression.flag = static_cast<uint16_t>((expression.flag & ~TextExprFlag::KindMask) |
                                            (spec.playbackKind & TextExprFlag::KindMask));
    expression.value = spec.value;
    expression.auxdata1 = spec.aux;
    expression.description = ScvUString(spec.description.c_str());
    expression.SetTextFromFont(DefaultFontForTextKind(TextTag::Expression), ScvUString(spec.text.c_str()));
    expression.Save(id);
    return id;
}

int16_t AddTextExpression(const std::u16string& text, int16_t category) {
    TextExpressionSpec spec;
    spec.text = text;
    spec.category = category;
    return AddTextExpression(spec);
}

int AssignMeasureExpression(const MeasureExpressionSpec& spec) {
    ScoreExpression assignment;
    assignment.dynumber = spec.definition;
    assignment.staffAssign = spec.staff;
    assignment.SetPosition(spec.position);
    assignment.horzMvpuOff = spec.horzMvpuOff;
    assignment.vertOff = spec.vertOff;
    assignment.staffGroup = spec.staffGroup;
    assignment.rehearsalMarkOffset = spec.rehearsalMarkOffset;
    // Added to the flags the new assignment starts with, not put in their place; the shape bit has
    // its own field in the spec.
    assignment.flag |= spec.flags;
    if (spec.shape)
        assignment.flag |= ScoreExpressionFlag::Shape;
    return assignment.AppendAndMark(spec.measure);
}

int AssignMeasureExpression(int16_t measure, int16_t staff, int16_t definition, int32_t position) {
    MeasureExpressionSpec spec;
    spec.measure = measure;
    spec.staff = staff;
    spec.definition = definition;
    spec.position = position;
    return AssignMeasureExpression(spec);
}
