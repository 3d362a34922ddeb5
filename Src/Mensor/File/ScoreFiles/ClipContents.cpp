/*
 * Reads a clip file's packets into a ClipContents, whose parts are filed by measure, staff, style
 * or number. ReadClipContents takes the header and then loops until the null packet, choosing a
 * branch by the packet's class or tag. Many packets carry no owner and belong to what was read
 * shortly before, so the loop remembers the last staff, measure, entry, style and so on, and the
 * order of packets matters. Most memories of a font's or text's owner last for one packet unless a
 * branch renews them. A packet that fits nowhere generally makes the clip unreadable, though a few
 * kinds are passed over.
 */
#include "Mensor/File/ScoreFiles/ClipContents.h"

#include "Mensor/File/Records/KeyFormatRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include <utility>

namespace {

// Null when the current packet is not a T. A derived packet also matches its base class, so tests
// for a special class must come before those for its base, or inside the base's branch as with
// DRUMSTAFFLIB.
template <class T> const T* CurrentAs(const LIBFILE& file) {
    return dynamic_cast<const T*>(file.current.get());
}

template <size_t N> bool IsOneOf(int16_t tag, const int16_t (&tags)[N]) {
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// The copied staff read last when it is of the style; null otherwise.
SRCSTAFFINFO* LastSourceStaff(ClipContents& clip, int16_t style) {
    // The size must exceed 1 because slot 0 is an empty placeholder and not a copied staff.
    return clip.sourceStaffInfo.size() > 1 && clip.sourceStaffInfo.back().style == style ? &clip.sourceStaffInfo.back()
                                                                                         : nullptr;
}

// A measure mark of the shape read last, or the centre record after it; a mark or centre of another shape, or a
// centre without its mark, is passed over.
void TakeShapeMeasurePacket(ClipContents& clip, const RECORDLIB& record) {
    // The shape list and the measure lists run in parallel, one list a shape; without that pairing
    // the last list could not be said to belong to the last shape.
    if (clip.shapes.empty() || clip.shapeMeasures.size() != clip.shapes.size())
        return;
    const uint16_t shape = clip.shapes.back().cmper1;
    std::vector<ClipShapeMeasure>& measures = clip.shapeMeasures.back();
    if (record.type == OtherTag::SmartShapeMeasMark) {
        // A mark names its shape in the first word of its data, while a centre names it in cmper1.
        int16_t markShape = 0;
        std::memcpy(&markShape, record.data.data(), sizeof markShape);
        if (static_cast<uint16_t>(markShape) == shape)
            measures.push_back(ClipShapeMeasure{record, false, CenterShapeLib()});
        return;
    }
    // A centre goes to the latest mark, and only the first one counts: a second centre for the
    // same mark is dropped.
    if (!measures.empty() && !measures.back().hasCenter && record.cmper1 == shape) {
        measures.back().hasCenter = true;
        measures.back().center = record;
    }
}

} // namespace

// Slots count from 1. With two copied staves the list has three elements, so slots 1 and 2 are
// found, while 0, 3 and negative slots give a shared empty record. A found reference points into
// the clip and lasts no longer than its list is left unchanged.
const SRCSTAFFINFO& SourceStaffInfo(const ClipContents& clip, int slot) {
    static const SRCSTAFFINFO none;
    return slot > 0 && static_cast<size_t>(slot) < clip.sourceStaffInfo.size() ? clip.sourceStaffInfo[slot] : none;
}

// Returns true when the packet was taken. The after argument is the format whose attributes came
// just before, or null. The attributes argument is set only by an attributes packet and otherwise
// left alone, so the caller clears it beforehand.
bool TakeKeyFormatPacket(const LIBFILE& file, std::map<uint16_t, ClipKeyFormat>& formats, ClipKeyFormat* after,
                         ClipKeyFormat*& attributes) {
    const int16_t type = CurrentPacketType(file);
    if (const auto* font = CurrentAs<FONTNAMELIB>(file)) {
        // Refusing the font here is not yet an error: the caller goes on to offer it to a text
        // repeat, an alteration or a staff style.
        if (!after || after->hasFont)
            return false;
        after->hasFont = true;
        after->font = *font;
        return true;
    }
    if (const auto* list = CurrentAs<OTLIB>(file); list && IsOneOf(type, kKeyFormatOtherTags)) {
        ClipKeyFormat& format = formats[list->cmper];
        format.others.push_back(*list);
        if (type == OtherTag::KeySigAttrib)
            attributes = &format;
        return true;
    }
    if (const auto* record = CurrentAs<RECORDLIB>(file); record && IsOneOf(type, kKeyFormatDetailTags)) {
        formats[record->cmper1].details.push_back(*record);
        return true;
    }
    return false;
}

// Returns 0 at the null packet, otherwise the first error. On an error the clip keeps whatever had
// been read by then, so a caller must not take it for a complete one.
int ReadClipContents(LIBFILE& file, ClipContents& clip) {
    if (int error = ReadNextPacket(file))
        return error;
    const auto* header = CurrentAs<CCPIHEADER>(file);
    if (!header)
        return MensorError::LibraryUnreadable;
    clip.header = *header;
    // This and the entry pointer below point into lists that grow. Each is taken again right after
    // its list is added to, since growing may move the elements.
    ClipStaffMeasure* staffMeasure = nullptr;
    // The measure whose record was read last.
    ClipMeasure* specMeasure = nullptr;
    // Entries straight after a staff's holder belong to layer 0; a layer packet switches to 1, 2
    // or 3.
    int layer = 0;
    ClipEntry* entry = nullptr;
    // The text block that may follow a measure text.
    ClipMeasureText* text = nullptr;
    // The text-repeat definition whose font, enclosure and text may follow.
    TextRepeatGroup* repeat = nullptr;
    // The staff style whose font may follow, and whether a staff-style assignment was the last packet.
    StaffStyleGroup* style = nullptr;
    bool assignment = false;
    // The key format whose attributes were read last: the font of its symbols may follow.
    ClipKeyFormat* keyAttributes = nullptr;
    // The entry's alteration read last (the index of its first incident): the font it is drawn in may follow.
    std::optional<size_t> alteration;
    // A definition's group leaves the packet after it current: that one is not read again.
    bool current = false;
    for (;;) {
        // Group readers have to read one packet too far to find their end. Reading again here
        // would lose that packet.
        if (int error = current ? 0 : ReadNextPacket(file))
            return error;
        current = false;
        const int16_t type = CurrentPacketType(file);
        if (type == LibPacketType::Null)
            return 0;
        // Each memory is moved out and cleared, so it serves this packet alone unless a branch
        // sets it again. A text repeat, its font, a measure record and another font therefore end
        // in an error: the measure record let the repeat lapse, and the second font has no owner.
        ClipMeasureText* const lastText = std::exchange(text, nullptr);
        TextRepeatGroup* const lastRepeat = std::exchange(repeat, nullptr);
        StaffStyleGroup* const lastStyle = std::exchange(style, nullptr);
        const bool afterAssignment = std::exchange(assignment, false);
        ClipKeyFormat* const lastKey = std::exchange(keyAttributes, nullptr);
        const std::optional<size_t> lastAlteration = std::exchange(alteration, std::nullopt);
        // Key format packets are tried first, since the font after key attributes would otherwise
        // reach the font branch below and be refused there.
        if (TakeKeyFormatPacket(file, clip.keyFormats, lastKey, keyAttributes))
            continue;
        if (const auto* font = CurrentAs<FONTNAMELIB>(file)) {
            // The font of the text repeat or the staff style just read.
            if (lastRepeat && !lastRepeat->hasFont) {
                // The repeat is renewed because its enclosure and text may still follow; the flag
                // makes a second font an error.
                lastRepeat->hasFont = true;
                lastRepeat->font = *font;
                repeat = lastRepeat;
                continue;
            }
            // The alteration is not renewed, so it takes one font at most. The font is filed under
            // the index of the alteration's first incident. A packet sets at most one of the
            // memories tested here, so the order of the tests decides nothing.
            if (lastAlteration && entry) {
                entry->fonts[*lastAlteration] = *font;
                continue;
            }
            if (lastStyle && !lastStyle->hasFont) {
                lastStyle->hasFont = true;
                lastStyle->font = *font;
                // The rows of its notehead table may follow.
                style = lastStyle;
                continue;
            }
            return MensorError::LibraryUnreadable;
        }
        if (const auto* instrument = CurrentAs<FretInstLib>(file)) {
            // The fretboard instrument of the tablature staff just read.
            SRCSTAFFINFO* info = LastSourceStaff(clip, ClipStaffStyle::Tablature);
            // The instrument need not follow its staff directly, but no other staff may come
            // between, and a staff takes only one.
            if (!info || info->hasFretInst)
                return MensorError::LibraryUnreadable;
            info->hasFretInst = true;
            info->fretInst = *instrument;
            continue;
        }
        if (const auto* map = CurrentAs<DRUMMAPLIB>(file)) {
            // The percussion map of the percussion staff just read.
            SRCSTAFFINFO* info = LastSourceStaff(clip, ClipStaffStyle::Percussion);
            if (!info || info->hasDrumMap)
                return MensorError::LibraryUnreadable;
            info->hasDrumMap = true;
            info->drumMap = *map;
            continue;
        }
        if (const auto* assigned = CurrentAs<SSASSIGNLIB>(file)) {
            clip.staffStyles.push_back(*assigned);
            // Holds for the next packet only, so a style definition is accepted just when an
            // assignment stands directly before it.
            assignment = true;
            continue;
        }
        // Must come before the next test, which drops note shape rows. Renewing the style lets any
        // number of rows follow one another.
        if (lastStyle && TakeNoteShapeRow(file, *lastStyle)) {
            style = lastStyle;
            continue;
        }
        if (CurrentAs<NoteShapeStyleLib>(file)) {
            // A row of no style read just before: passed over.
            continue;
        }
        if (const auto* definition = CurrentAs<STAFFSTYLELIB>(file)) {
            // A style's definition follows its first assignment.
            if (!afterAssignment)
                return MensorError::LibraryUnreadable;
            style = &clip.staffStyleDefinitions[static_cast<int16_t>(definition->number)];
            style->definition = *definition;
            continue;
        }
        if (const auto* block = CurrentAs<TEXTBLOCKLIB>(file)) {
            if (!lastText)
                return MensorError::LibraryUnreadable;
            // The block has to be the very next packet after its measure text, as that memory is
            // never renewed.
            lastText->hasBlock = true;
            lastText->block = *block;
            continue;
        }
        if (type == OtherTag::TextExprDef) {
            // The element is added first and filled in place, so a failed read leaves a partly
            // read one at the end of the list.
            clip.definitions.emplace_back();
            if (int error = ReadTextExpressionGroup(file, clip.definitions.back()))
                return error;
            current = true;
            continue;
        }
        if (type == OtherTag::MarkingCategory) {
            // Read into a local first, because the number it is filed under is known only
            // afterwards. A later category with the same number replaces the earlier one.
            MarkingCategoryGroup group;
            if (int error = ReadMarkingCategoryGroup(file, group))
                return error;
            clip.categories[group.category.number] = group;
            current = true;
            continue;
        }
        if (type == OtherTag::ShapeExprDef) {
            clip.shapeDefinitions.emplace_back();
            if (int error = ReadShapeExpressionGroup(file, clip.shapeDefinitions.back()))
                return error;
            current = true;
            continue;
        }
        if (CurrentAs<ChordSuffixLib>(file)) {
            // The suffix (or group) of the chord before it.
            clip.chordSuffixes.emplace_back();
            if (int error = ReadChordSuffixGroup(file, clip.chordSuffixes.back()))
                return error;
            current = true;
            continue;
        }
        if (type == OtherTag::FretStyle) {
            // The fretboard style of the chord before it, with its fonts and shapes.
            FretStyleGroup group;
            if (int error = ReadFretStyleGroup(file, group))
                return error;
            clip.fretStyles[group.number] = group;
            current = true;
            continue;
        }
        if (type == OtherTag::SmartLineStyle) {
            // The style of the smart shape after it, with its texts, font and end shapes.
            LineStyleGroup group;
            if (int error = ReadLineStyleGroup(file, group))
                return error;
            clip.lineStyles[static_cast<int16_t>(group.record.cmper1)] = group;
            current = true;
            continue;
        }
        if (type == OtherTag::ArticDef) {
            clip.articulations.emplace_back();
            if (int error = ReadArticulationGroup(file, clip.articulations.back()))
                return error;
            current = true;
            continue;
        }
        if (type == OtherTag::Shape) {
            // A barline's shape follows the record of its measure, a custom stem's comes before the stem.
            ShapeGroup shape;
            // Shapes of expressions, styles and other groups are consumed by their group readers,
            // so one met here is taken as a barline's. It needs some measure record before it,
            // though not directly before.
            if (!specMeasure)
                return MensorError::LibraryUnreadable;
            if (int error = ReadShapeGroup(file, shape))
                return error;
            clip.barShapes[static_cast<int16_t>(shape.header.cmper)] = shape;
            current = true;
            continue;
        }
        if (const auto* holder = CurrentAs<GFHOLDCLIP>(file)) {
            // A holder opens a new staff of its measure, creating the measure if needed. Clearing
            // the entry keeps later details from being attached to the previous staff's last
            // entry.
            ClipMeasure& measure = clip.measures[holder->words[GFHOLDCLIP::Measure]];
            measure.staves.emplace_back();
            staffMeasure = &measure.staves.back();
            staffMeasure->holder = *holder;
            layer = 0;
            entry = nullptr;
        } else if (const auto* next = CurrentAs<LAYERCLIP>(file)) {
            const int16_t index = next->words[LAYERCLIP::LayerIndex];
            // Index 0 is refused, as layer 0 is the one in force without a layer packet.
            if (!staffMeasure || index < 1 || index > 3)
                return MensorError::LibraryUnreadable;
            layer = index;
            entry = nullptr;
        } else if (const auto* data = CurrentAs<ENTRYDATA>(file)) {
            if (!staffMeasure)
                return MensorError::LibraryUnreadable;
            staffMeasure->layers[layer].push_back(ClipEntry{*data, {}, {}});
            entry = &staffMeasure->layers[layer].back();
        } else if (const auto* duration = CurrentAs<FRAMEDURA>(file)) {
            // Only a duration for staff 0 is kept as the measure's; one for another staff is
            // passed over.
            if (duration->staff == 0)
                clip.measures[duration->measure].duration = duration->duration;
        } else if (const auto* graphic = CurrentAs<MEASGRAPHICASSIGNLIB>(file)) {
            clip.measures[static_cast<int16_t>(graphic->head.cmper2)].graphics.push_back(*graphic);
        } else if (const auto* clef = CurrentAs<FIRSTCLEFCLIP>(file)) {
            clip.firstClefs.push_back(*clef);
        } else if (CurrentAs<DETAILKINDSMARK>(file)) {
            // Its reading told the file how the entry details that follow travel.
        } else if (const auto* lyric = CurrentAs<LYRCLIP>(file)) {
            // A line style's text comes only with its style.
            if (lyric->type == ClipPacketType::LineStyleText)
                return MensorError::LibraryUnreadable;
            clip.lyrics.push_back(*lyric);
        } else if (const auto* list = CurrentAs<OTLIB>(file)) {
            if (type == OtherTag::TextRepeatEnclosure || type == OtherTag::TextRepeatText) {
                // Enclosure and text must carry the number of the repeat they follow, with nothing
                // but that repeat's own packets between.
                if (!lastRepeat || static_cast<int16_t>(list->cmper) != lastRepeat->number)
                    return MensorError::LibraryUnreadable;
                (type == OtherTag::TextRepeatText ? lastRepeat->text : lastRepeat->enclosure).push_back(*list);
                repeat = lastRepeat;
            } else if (type == OtherTag::RepeatEndingText || type == OtherTag::RepeatEndingPasses ||
                       type == OtherTag::SplitPoints || type == OtherTag::BeatChart) {
                clip.measures[static_cast<int16_t>(list->cmper)].others.push_back(*list);
            } else if (type == OtherTag::RepeatStaffListName || type == OtherTag::RepeatStaffList1 ||
                       type == OtherTag::RepeatStaffList2 || type == OtherTag::RepeatStaffList3 ||
                       type == OtherTag::RepeatStaffList4) {
                clip.staffLists[static_cast<int16_t>(list->cmper)].push_back(*list);
            } else if (type == OtherTag::CompositeTimeUpper || type == OtherTag::CompositeTimeLower) {
                // They follow the record of their measure.
                if (!specMeasure)
                    return MensorError::LibraryUnreadable;
                specMeasure->composites.push_back(*list);
            } else if (type != OtherTag::ClefList || !staffMeasure) {
                // Of the tags left at this point only a clef list is accepted, and only once a
                // staff's holder has been read.
                return MensorError::LibraryUnreadable;
            } else {
                staffMeasure->clefList.push_back(*list);
            }
        } else if (const auto* record = CurrentAs<RECORDLIB>(file)) {
            if (type == OtherTag::SmartShape) {
                clip.shapes.push_back(*record);
                // Added with the shape, even if no mark follows, to keep both lists the same
                // length.
                clip.shapeMeasures.emplace_back();
            } else if (type == OtherTag::SmartShapeMeasMark || type == DetailTag::SmartShapeCenter) {
                TakeShapeMeasurePacket(clip, *record);
            } else if (type == OtherTag::InstrumentUseList) {
                clip.sourceStaves.push_back(*record);
                // The placeholder is added once, before the first staff. The first staff is then
                // sourceStaves[0] but sourceStaffInfo[1], the second 1 and 2, and so on.
                if (clip.sourceStaffInfo.empty())
                    clip.sourceStaffInfo.emplace_back();
                clip.sourceStaffInfo.emplace_back().style = ClipStaffStyleOf(*record);
            } else if (const auto* drumStaff = CurrentAs<DRUMSTAFFLIB>(file)) {
                // The drum-staff record follows the percussion staff it belongs to.
                SRCSTAFFINFO* info = LastSourceStaff(clip, ClipStaffStyle::Percussion);
                if (!info || info->hasDrumStaff)
                    return MensorError::LibraryUnreadable;
                info->hasDrumStaff = true;
                info->drumStaff = *drumStaff;
            } else if (type == OtherTag::MeasureExpression || type == OtherTag::MeasureSpec ||
                       type == OtherTag::TempoChange || type == OtherTag::RepeatBack ||
                       type == OtherTag::RepeatEndingStart || type == OtherTag::TextRepeatAssign) {
                // These kinds hold their measure in cmper1, whereas the chord and time signature
                // kinds further down hold it in cmper2.
                ClipMeasure& measure = clip.measures[static_cast<int16_t>(record->cmper1)];
                measure.items.push_back(*record);
                if (type == OtherTag::MeasureSpec)
                    specMeasure = &measure;
            } else if (type == OtherTag::TextRepeatDef) {
                const auto number = static_cast<int16_t>(record->cmper1);
                // Records of one number join into one definition until its font has come. Two
                // records numbered 4, a font and another record numbered 4 give two repeats: the
                // first with two records and the font, the second with one record.
                if (!lastRepeat || lastRepeat->number != number || lastRepeat->hasFont) {
                    clip.textRepeats.emplace_back();
                    clip.textRepeats.back().number = number;
                    repeat = &clip.textRepeats.back();
                } else {
                    repeat = lastRepeat;
                }
                repeat->definition.push_back(*record);
            } else if (type == DetailTag::ChordAssign || type == DetailTag::MidiExpression ||
                       type == DetailTag::IndependentTimeSig || type == DetailTag::MeasNumbPosition ||
                       type == DetailTag::MeasOssiaAssign) {
                clip.measures[static_cast<int16_t>(record->cmper2)].items.push_back(*record);
            } else if (type == DetailTag::MeasureTextAssign) {
                std::vector<ClipMeasureText>& texts = clip.measures[static_cast<int16_t>(record->cmper2)].texts;
                texts.push_back(ClipMeasureText{*record, false, {}});
                text = &texts.back();
            } else if (entry && record->EntryKey() == entry->entry.entry) {
                // The index is taken before the incidents are added. If the entry already has
                // three details, the two incidents go to 3 and 4, and a font in the next packet is
                // filed under 3.
                if ((type == DetailTag::AcciAlter || type == DetailTag::NoteAlter) &&
                    record->Bytes() == 2 * kDetailInciSize)
                    alteration = entry->details.size();
                // A record of a kind of its own is kept as its incidents, as older clips carry them.
                for (int at = 0; at < record->Bytes(); at += kDetailInciSize) {
                    RECORDLIB incident = MakeDTLIB(type);
                    incident.cmper1 = record->cmper1;
                    incident.cmper2 = record->cmper2;
                    // The last piece may be shorter than an incident, so only the bytes left are
                    // copied and the read stays within the record. A record two and a half
                    // incidents long gives three incidents.
                    std::memcpy(incident.data.data(), record->data.data() + at,
                                static_cast<size_t>(std::min(kDetailInciSize, record->Bytes() - at)));
                    entry->details.push_back(incident);
                }
            } else {
                return MensorError::LibraryUnreadable;
            }
        } else {
            return MensorError::LibraryUnreadable;
        }
    }
}
