/*
 * Carries a line style between documents: WriteLineStylePackets writes the record and what it
 * refers to, ReadLineStyleGroup gathers those packets into a LineStyleGroup, and
 * StoreLineStyleGroup turns the group into a style of the current document. The numbers inside the
 * record belong to the source document, so the store step matches texts and shapes by them and
 * replaces them before the style is saved. Writing and storing must agree that the start's shape
 * comes before the end's.
 */
#include "Mensor/File/ScoreFiles/LineStyleLib.h"

#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>
#include <map>

namespace {

constexpr uint16_t kTextTag = TextTag::SmartShape;

SmartLineStyle StyleOf(const RECORDLIB& record) {
    SmartLineStyle style;
    std::memcpy(static_cast<void*>(&style), record.data.data(), sizeof style);
    return style;
}

// The shape number at an end drawn with a shape; 0 for any other end.
uint16_t EndShape(const SmartLineStyle& style, bool start) {
    // The unsigned form is what StoreLineStyleGroup compares with a shape header's cmper: -25536
    // becomes 40000, and 0 still means no shape.
    return static_cast<uint16_t>(style.GetEndShape(start));
}

} // namespace

SSLINESTYLELIB::SSLINESTYLELIB()
    : RECORDKIND(OtherTag::SmartLineStyle, LibPacketForm::OtherIncident, sizeof(SmartLineStyle), false) {}

RECORDLIB MakeLineStyleLib() {
    return SSLINESTYLELIB();
}

int CopyLineStyleTexts(LIBFILE& file, const SmartLineStyle& style) {
    for (int16_t id : style.textIDs) {
        // Ids of 0 and below are dropped before the cast, which would turn -1 into text number
        // 65535.
        const char* text = id > 0 ? GetTextBytes(kTextTag, static_cast<uint16_t>(id)) : nullptr;
        if (!text)
            continue;
        SSLINESTYLE_TEXT_LIB packet;
        // The source number goes along unchanged, because StoreLineStyleGroup finds the text for a
        // slot by it.
        packet.number = id;
        packet.SetText(text, static_cast<int>(std::strlen(text)));
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int WriteLineStylePackets(LIBFILE& file, uint16_t number) {
    SmartLineStyle style;
    if (number == 0 || !LoadLineStyle(style, number))
        return 0;
    RECORDLIB record = MakeLineStyleLib();
    record.cmper1 = number;
    std::memcpy(record.data.data(), &style, sizeof style);
    int error = record.Write(file);
    if (error == 0)
        error = CopyLineStyleTexts(file, style);
    // A font number of 0 writes no packet, so hasFont stays false when the group is read back.
    if (error == 0 && style.lineType == kLineCharacter)
        error = WriteFontPacket(file, style.GetCharLine().font.font);
    for (bool start : {true, false})
        if (error == 0)
            error = WriteShapePackets(file, static_cast<int16_t>(EndShape(style, start)));
    return error;
}

int ReadLineStyleGroup(LIBFILE& file, LineStyleGroup& group) {
    const auto* record = dynamic_cast<const RECORDLIB*>(file.current.get());
    if (!record || record->type != OtherTag::SmartLineStyle)
        return MensorError::LibraryUnreadable;
    // The record belongs to file.current, which the next ReadNextPacket replaces, so it is copied
    // before reading on.
    group.record = *record;
    // Each text at most once a slot; one font; a shape for each end at most.
    size_t textsLeft = kLineStyleTexts, shapesLeft = 2;
    for (int error = ReadNextPacket(file);; error = ReadNextPacket(file)) {
        if (error != 0)
            return error;
        // The limits keep a group from taking packets beyond its own: with five slots, a sixth
        // text matches no branch, ends the group and stays current for the caller.
        if (const auto* text = dynamic_cast<const LYRCLIP*>(file.current.get());
            text && text->type == ClipPacketType::LineStyleText && textsLeft > 0) {
            group.texts.push_back(*text);
            --textsLeft;
        } else if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get()); font && !group.hasFont) {
            group.hasFont = true;
            group.font = *font;
        } else if (CurrentPacketType(file) == OtherTag::Shape && shapesLeft > 0) {
            group.endShapes.emplace_back();
            if ((error = ReadShapeGroup(file, group.endShapes.back())) != 0)
                return error;
            --shapesLeft;
            // The shape's group left the packet after it current.
            if (CurrentPacketType(file) == OtherTag::Shape && shapesLeft > 0)
                continue;
            return 0;
        } else {
            return 0;
        }
    }
}

uint16_t PasteLineStyleText(SmartLineStyle& style, int index, const LYRCLIP& text) {
    const uint16_t number = AddText(text.text.c_str(), kTextTag);
    style.textIDs[index >= 0 && index < kLineStyleTexts ? index : 0] = static_cast<int16_t>(number);
    return number;
}

uint16_t StoreLineStyleGroup(const LineStyleGroup& group) {
    SmartLineStyle style = StyleOf(group.record);
    // The texts by the numbers the copy gave them.
    std::map<int16_t, const LYRCLIP*> texts;
    for (const LYRCLIP& text : group.texts)
        texts[text.number] = &text;
    std::vector<uint16_t> added;
    for (int index = 0; index < kLineStyleTexts; ++index) {
        const auto text = texts.find(style.textIDs[index]);
        // The slot is cleared first, so a text that did not travel leaves 0 and not a source
        // number that could name another text here.
        style.textIDs[index] = 0;
        if (text == texts.end())
            continue;
        if (const uint16_t number = PasteLineStyleText(style, index, *text->second))
            added.push_back(number);
    }
    if (style.lineType == kLineCharacter) {
        LineStyleCharLine line = style.GetCharLine();
        int16_t font = 0;
        // Font 0 stands in when no font packet came or MapFontName found none.
        line.font.font = group.hasFont && MapFontName(group.font, font) ? font : int16_t{0};
        style.SetCharLine(line);
    }
    // The end shapes in the order the copy wrote them: the start's first.
    size_t nextShape = 0;
    for (bool start : {true, false}) {
        const uint16_t source = EndShape(style, start);
        if (source == 0)
            continue;
        uint16_t stored = 0;
        // The index moves on only after a match, since a missing shape wrote no packets. With
        // start shape 7 missing and end shape 9 present, the list holds just 9: the start fails to
        // match and becomes kLineEndNone, and the end still finds 9.
        if (nextShape < group.endShapes.size() && group.endShapes[nextShape].header.cmper == source)
            stored = StoreShapeGroup(group.endShapes[nextShape++]);
        style.SetEndPoint(start, stored != 0 ? kLineEndShape : kLineEndNone, static_cast<int16_t>(stored));
    }
    for (uint16_t number = 0; NextLineStyleNumber(number);) {
        SmartLineStyle existing;
        // The style is compared as it would be saved, with its new numbers. On a match the texts
        // added above are surplus and are deleted.
        if (LoadLineStyle(existing, number) && existing.SameContent(style)) {
            for (uint16_t text : added)
                DeleteText(kTextTag, text);
            return number;
        }
    }
    const uint16_t number = GetFreeLineStyleNumber();
    if (number == 0 || SaveLineStyle(style, number) <= 0) {
        for (uint16_t text : added)
            DeleteText(kTextTag, text);
        return 0;
    }
    return number;
}
