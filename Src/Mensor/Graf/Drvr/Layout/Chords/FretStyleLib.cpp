#include "Mensor/Graf/Drvr/Layout/Chords/FretStyleLib.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <vector>

namespace {

// The fonts of its numbers.
constexpr int16_t FretStyleRecord::*kStyleFonts[] = {&FretStyleRecord::fretNumFontID, &FretStyleRecord::fingNumFontID};

int WriteFretStyle(LIBFILE& file, int16_t number) {
    const FretStyle style(number);
    int error = WriteOtherRun(file, OtherTag::FretStyle, static_cast<uint16_t>(number));
    // A number without a font record (the defaults name one) has no name to go by and stays as it is.
    for (const auto font : kStyleFonts)
        if (error == 0 && FontNameExists(style.*font))
            error = WriteFontPacket(file, style.*font);
    for (const auto shape : kFretStyleShapes)
        if (error == 0)
            error = WriteShapePackets(file, style.*shape);
    return error;
}

// The style as the library had it, and as it is stored here.
struct StyleRead {
    FretStyle loaded;
    FretStyle working;
};

int TakeStyleFont(LIBFILE& file, StyleRead& style) {
    const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    int16_t font = 0;
    if (!packet || !MapLibraryFontName(*packet, font))
        return MensorError::RecordRefused;
    for (const auto field : kStyleFonts)
        if (style.loaded.*field == packet->font)
            style.working.*field = font;
    return ReadNextPacket(file);
}

int TakeStyleShape(LIBFILE& file, StyleRead& style) {
    uint16_t libraryShape = 0, shape = 0;
    if (int error = ReadAndStoreShapeGroup(file, libraryShape, shape))
        return error;
    for (const auto field : kFretStyleShapes)
        if (static_cast<uint16_t>(style.loaded.*field) == libraryShape)
            style.working.*field = static_cast<int16_t>(shape);
    return 0;
}

// With a style's first packet current: its incidents (at most the style's own count), then its fonts and shapes.
int ReadFretStyle(LIBFILE& file, StyleRead& style) {
    const auto* first = dynamic_cast<const OTLIB*>(file.current.get());
    if (!first)
        return MensorError::LibraryUnreadable;
    const uint16_t cmper = first->cmper;
    unsigned char bytes[sizeof(FretStyleRecord)] = {};
    std::memcpy(bytes, static_cast<const FretStyleRecord*>(&style.loaded), sizeof bytes);
    int incident = 0;
    for (;;) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.current.get());
        if (!packet || packet->type != OtherTag::FretStyle || packet->cmper != cmper)
            break;
        if (incident >= FretStyle::kIncis)
            return MensorError::LibraryUnreadable;
        std::memcpy(bytes + incident * kOtherInciSize, packet->data, kOtherInciSize);
        ++incident;
        if (int error = ReadNextPacket(file))
            return error;
    }
    std::memcpy(static_cast<void*>(static_cast<FretStyleRecord*>(&style.loaded)), bytes, sizeof bytes);
    style.loaded.name[FretStyle::kNameBytes - 1] = 0;
    style.loaded.fretNumText[FretStyle::kFretNumTextBytes - 1] = 0;
    style.working = style.loaded;
    for (;;) {
        const int16_t type = CurrentPacketTag(file);
        int error = 0;
        if (type == LibPacketType::FontName)
            error = TakeStyleFont(file, style);
        else if (type == OtherTag::Shape)
            error = TakeStyleShape(file, style);
        else
            return 0;
        if (error != 0)
            return error;
    }
}

bool HasEqualFretStyle(const FretStyle& style) {
    for (int16_t id = 0; NextFretStyle(id);)
        if (FretStyle(id).Equals(style))
            return true;
    return false;
}

const GlobalReset fretStyleSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::FretboardStyles, OtherTag::FretStyle, WriteFretStylesSection,
                               ReadFretStylesSection);
    },
    ResetRound::StartUp);

} // namespace

int WriteFretStylesSection(LIBFILE& file) {
    for (int16_t id = 0; NextFretStyle(id);)
        if (int error = WriteFretStyle(file, id))
            return error;
    return NULLPACKET().Write(file);
}

int ReadFretStylesSection(LIBFILE& file) {
    while (CurrentPacketTag(file) == OtherTag::FretStyle) {
        StyleRead style;
        if (int error = ReadFretStyle(file, style))
            return error;
        style.working.id = 0;
        if (!HasEqualFretStyle(style.working) && !style.working.Save(true))
            return MensorError::RecordRefused;
    }
    return CurrentPacketTag(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
