/*
 * Writes fretboard styles to a library file together with the fonts and shapes they use, and
 * stores styles read from one unless an equal style exists. In the file a style is its incident
 * packets followed by font and shape packets, and a null packet closes the section. Font and shape
 * numbers of the library are exchanged for the document's before styles are compared or saved.
 * StoreFretStyleGroup does the same for packets that were already gathered, and a start-up
 * registration ties the section's writer and reader to the library kind.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/FretStyleLib.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/ChordLibPackets.h"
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

// The style as the library had it, and as it is stored here.
struct StyleRead {
    // Library numbers are matched against loaded and the results written to working, so no number
    // is mapped twice. If the library's fonts 5 and 7 become 7 and 9 here, a single copy would
    // turn 5 into 7 and then into 9.
    FretStyle loaded;
    FretStyle working;
};

// A font that cannot be mapped ends the whole read, whereas StoreFretStyleGroup keeps the number
// and goes on.
int TakeStyleFont(LIBFILE& file, StyleRead& style) {
    const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    int16_t font = 0;
    if (!packet || !MapFontName(*packet, font))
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
    // The buffer starts as a fresh style, so a library style with fewer incidents keeps the
    // default values in the rest.
    unsigned char bytes[sizeof(FretStyleRecord)] = {};
    std::memcpy(bytes, static_cast<const FretStyleRecord*>(&style.loaded), sizeof bytes);
    int incident = 0;
    for (;;) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.current.get());
        if (!packet || packet->type != OtherTag::FretStyle || packet->cmper != cmper)
            break;
        // Tested before the copy, so that surplus incidents cannot be written past the style's
        // own.
        if (incident >= FretStyle::kIncis)
            return MensorError::LibraryUnreadable;
        std::memcpy(bytes + incident * kOtherInciSize, packet->data, kOtherInciSize);
        ++incident;
        if (int error = ReadNextPacket(file))
            return error;
    }
    std::memcpy(static_cast<void*>(static_cast<FretStyleRecord*>(&style.loaded)), bytes, sizeof bytes);
    // Text from the file may lack an end, so the last unit of both arrays is forced to 0.
    style.loaded.name[FretStyle::kNameBytes - 1] = 0;
    style.loaded.fretNumText[FretStyle::kFretNumTextBytes - 1] = 0;
    style.working = style.loaded;
    for (;;) {
        // Fonts and shapes are taken in whatever order they come; the first packet of another type
        // ends the style and stays current for the caller.
        const int16_t type = CurrentPacketType(file);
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

int WriteFretStyle(LIBFILE& file, int16_t number) {
    const FretStyle style(number);
    int error = WriteOthersRecord(file, OtherTag::FretStyle, static_cast<uint16_t>(number));
    // A number without a font record (the defaults name one) has no name to go by and stays as it is.
    for (const auto font : kStyleFonts)
        if (error == 0 && FontNameExists(style.*font))
            error = WriteFontPacket(file, style.*font);
    // The first error is kept, and nothing more is written for the style after it.
    for (const auto shape : kFretStyleShapes)
        if (error == 0)
            error = WriteShapePackets(file, style.*shape);
    return error;
}

// Returns the id of an equal stored style or of the newly saved one, and 0 when saving fails.
// Incidents beyond the style's own count are ignored here, not refused.
int16_t StoreFretStyleGroup(const FretStyleGroup& group) {
    FretStyle loaded;
    unsigned char bytes[sizeof(FretStyleRecord)] = {};
    std::memcpy(bytes, static_cast<const FretStyleRecord*>(&loaded), sizeof bytes);
    for (size_t k = 0; k < group.incidents.size() && k < static_cast<size_t>(FretStyle::kIncis); ++k)
        std::memcpy(bytes + k * kOtherInciSize, group.incidents[k].data, kOtherInciSize);
    std::memcpy(static_cast<void*>(static_cast<FretStyleRecord*>(&loaded)), bytes, sizeof bytes);
    loaded.name[FretStyle::kNameBytes - 1] = 0;
    loaded.fretNumText[FretStyle::kFretNumTextBytes - 1] = 0;
    FretStyle working = loaded;
    // A font the user declines to stand in keeps the style's number for it.
    for (const FONTNAMELIB& font : group.fonts)
        if (int16_t mapped = 0; MapFontName(font, mapped))
            for (const auto field : kStyleFonts)
                if (loaded.*field == font.font)
                    working.*field = mapped;
    for (const ShapeGroup& shape : group.shapes) {
        const uint16_t stored = StoreShapeGroup(shape);
        for (const auto field : kFretStyleShapes)
            if (stored != 0 && static_cast<uint16_t>(loaded.*field) == shape.header.cmper)
                working.*field = static_cast<int16_t>(stored);
    }
    // Compared only after mapping, since the library's own font and shape numbers mean nothing in
    // this document.
    for (int16_t id = 0; NextFretStyle(id);)
        if (FretStyle(id).Equals(working))
            return id;
    working.id = 0;
    return working.Save(true) ? working.id : int16_t{0};
}

int WriteFretStylesSection(LIBFILE& file) {
    for (int16_t id = 0; NextFretStyle(id);)
        if (int error = WriteFretStyle(file, id))
            return error;
    return NULLPACKET().Write(file);
}

// An empty section, just the null packet, succeeds. Styles stored before an error are not taken
// back here.
int ReadFretStylesSection(LIBFILE& file) {
    while (CurrentPacketType(file) == OtherTag::FretStyle) {
        StyleRead style;
        if (int error = ReadFretStyle(file, style))
            return error;
        style.working.id = 0;
        if (!HasEqualFretStyle(style.working) && !style.working.Save(true))
            return MensorError::RecordRefused;
    }
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
