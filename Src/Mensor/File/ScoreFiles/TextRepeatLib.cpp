/*
 * Carries text repeat definitions between the document and a library stream. A definition is
 * spread over three tags that share one number, and its font travels by name, since the stored
 * font number has to be mapped again on arrival. Writing and reading must keep the same packet
 * order: definition incidents, font name, enclosure, text. Storing maps the font, saves all three
 * parts under a new number and then folds the result into an equal definition if there is one.
 */
#include "Mensor/File/ScoreFiles/TextRepeatLib.h"

#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

constexpr int kAssignBytes = 2 * kOtherInciSize;
// The font number in the definition's first incident: after its two offsets.
constexpr int kFontWord = 2;
// The largest number that stays positive in the int16_t in which a group keeps its number.
constexpr uint16_t kLastDefinition = 0x7FFF;
constexpr int16_t kGroupTags[] = {OtherTag::TextRepeatDef, OtherTag::TextRepeatEnclosure, OtherTag::TextRepeatText};

// Whether the two numbers keep the same incidents under every tag of a definition.
bool SameDefinition(uint16_t a, uint16_t b) {
    // Counts are compared first, so a definition that merely begins like a longer one is not
    // equal. An incident that cannot be loaded counts as a difference, which keeps both
    // definitions.
    for (int16_t tag : kGroupTags) {
        const int count = CountOtherIncis(tag, a);
        if (count != CountOtherIncis(tag, b))
            return false;
        for (int16_t k = 0; k < count; ++k) {
            unsigned char x[kOtherInciSize] = {}, y[kOtherInciSize] = {};
            if (!LoadOtherInci(tag, a, k, x) || !LoadOtherInci(tag, b, k, y) || std::memcmp(x, y, sizeof x) != 0)
                return false;
        }
    }
    return true;
}

void DeleteDefinition(uint16_t number) {
    for (int16_t tag : kGroupTags)
        DeleteOtherRecords(tag, number);
}

} // namespace

TextRepeatAssignLib::TextRepeatAssignLib()
    : RECORDKIND(OtherTag::TextRepeatAssign, LibPacketForm::OwnLayout, kAssignBytes, false) {}

RECORDLIB MakeTextRepeatAssignLib() {
    return TextRepeatAssignLib();
}

TextRepeatDefLib::TextRepeatDefLib()
    : RECORDKIND(OtherTag::TextRepeatDef, LibPacketForm::OwnLayout, kOtherInciSize, false) {}

RECORDLIB MakeTextRepeatDefLib() {
    return TextRepeatDefLib();
}

// A number without definition incidents writes nothing and answers 0. An incident that fails to
// load is skipped and the rest still go out.
int WriteTextRepeatPackets(LIBFILE& file, uint16_t number) {
    const int count = CountOtherIncis(OtherTag::TextRepeatDef, number);
    int16_t font = 0;
    for (int16_t k = 0; k < count; ++k) {
        RECORDLIB packet = MakeTextRepeatDefLib();
        packet.cmper1 = number;
        if (!LoadOtherInci(OtherTag::TextRepeatDef, number, k, packet.data.data()))
            continue;
        // Only the first incident holds the font number, at bytes 4 and 5 (word 2 of 2 bytes
        // each).
        if (k == 0)
            std::memcpy(&font, packet.data.data() + kFontWord * sizeof font, sizeof font);
        if (int error = packet.Write(file))
            return error;
    }
    if (count == 0)
        return 0;
    int error = WriteFontPacket(file, font);
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::TextRepeatEnclosure, number);
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::TextRepeatText, number);
    return error;
}

int ReadTextRepeatGroup(LIBFILE& file, TextRepeatGroup& group) {
    const auto* first = dynamic_cast<const RECORDLIB*>(file.current.get());
    if (!first || first->type != OtherTag::TextRepeatDef)
        return MensorError::LibraryUnreadable;
    group.number = static_cast<int16_t>(first->cmper1);
    int error = 0;
    // Each packet is copied before the next is read, and the pointer is fetched again afterwards
    // because the current packet has been replaced. The loop ends at another tag, another number
    // or a packet of another class, and leaves that packet current for the steps below.
    for (const RECORDLIB* packet = first; error == 0 && packet;) {
        group.definition.push_back(*packet);
        error = ReadNextPacket(file);
        packet = dynamic_cast<const RECORDLIB*>(file.current.get());
        if (packet &&
            (packet->type != OtherTag::TextRepeatDef || packet->cmper1 != static_cast<uint16_t>(group.number)))
            packet = nullptr;
    }
    // The font name is optional here; without it the current packet is left for the enclosure run.
    if (error == 0)
        if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get())) {
            group.hasFont = true;
            group.font = *font;
            error = ReadNextPacket(file);
        }
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::TextRepeatEnclosure, group.enclosure);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::TextRepeatText, group.text);
    // Both runs will be stored under the definition's new number, so an incident belonging to
    // another number makes the whole group unreadable.
    for (const auto* run : {&group.enclosure, &group.text})
        for (const OTLIB& incident : *run)
            if (error == 0 && static_cast<int16_t>(incident.cmper) != group.number)
                error = MensorError::LibraryUnreadable;
    return error;
}

uint16_t StoreTextRepeat(const TextRepeatGroup& group) {
    if (group.definition.empty())
        return 0;
    const uint16_t number = GetFreeOtherCmper(OtherTag::TextRepeatDef, 1, kLastDefinition, true);
    if (number == 0)
        return 0;
    bool stored = true;
    for (size_t k = 0; stored && k < group.definition.size(); ++k) {
        unsigned char incident[kOtherInciSize];
        std::memcpy(incident, group.definition[k].data.data(), sizeof incident);
        // Patched in a copy, as the group is const. If there is no font name or it cannot be
        // mapped, the number from the file stays.
        int16_t font = 0;
        if (k == 0 && group.hasFont && MapFontName(group.font, font))
            std::memcpy(incident + kFontWord * sizeof font, &font, sizeof font);
        stored = AppendOtherInci(OtherTag::TextRepeatDef, number, incident) >= 0;
    }
    if (!stored || !StoreOtherRun(OtherTag::TextRepeatEnclosure, number, group.enclosure) ||
        !StoreOtherRun(OtherTag::TextRepeatText, number, group.text)) {
        // Clears all three tags, so that a failure halfway leaves no partial definition under the
        // new number.
        DeleteDefinition(number);
        return 0;
    }
    uint16_t kept = number;
    // Must follow the font mapping and all three stores: SameDefinition compares stored bytes, the
    // font number among them.
    FoldTextRepeatDef(static_cast<uint16_t>(group.number), kept);
    return kept;
}

// On return number names the definition to use, so callers must continue with it and not with the
// one they passed in.
bool FoldTextRepeatDef(uint16_t source, uint16_t& number) {
    static constexpr DefinitionFoldKind kKind{
        OtherTag::TextRepeatDef, false,
        [](uint16_t& n) { return NextOtherDefinitionNumber(OtherTag::TextRepeatDef, n); }, SameDefinition,
        DeleteDefinition};
    return FoldDuplicateDefinition(kKind, source, number);
}
