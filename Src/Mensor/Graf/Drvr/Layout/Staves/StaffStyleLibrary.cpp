#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleLibrary.h"

#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>

namespace {

// The style's names: the mask bit that says it sets one, and the field of its text block.
struct StyleNameField {
    uint16_t mask;
    int16_t StaffSpecData::*block;
};
constexpr StyleNameField kStyleNames[] = {{StyleMask2::FullName, &StaffSpecData::fullName},
                                          {StyleMask2::AbbrvName, &StaffSpecData::abbrvName}};

const GlobalReset staffStyleSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::StaffStyles, OtherTag::StaffStyle, WriteStaffStylesSection,
                               ReadStaffStylesSection);
    },
    ResetRound::StartUp);

bool NextStaffStyle(uint16_t& number) {
    StaffStyle style;
    auto id = static_cast<int16_t>(number);
    if (!style.LoadNext(id, kLoadEveryStyle))
        return false;
    number = static_cast<uint16_t>(id);
    return true;
}

// The flags derived from the staves a style is assigned to are no part of what it sets.
bool StaffStylesEqual(uint16_t a, uint16_t b) {
    const auto first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
    const StaffStyle x(first);
    StaffStyle y(second);
    y.sfflag = x.sfflag;
    return StaffStyle::Exists(first) && StaffStyle::Exists(second) && !x.DiffersFrom(first, second, y);
}

void EraseStaffStyle(uint16_t number) {
    StaffStyle::Delete(static_cast<int16_t>(number));
}

constexpr DefinitionFoldKind kStaffStyleFold{OtherTag::StaffStyle, false, NextStaffStyle, StaffStylesEqual,
                                             EraseStaffStyle};

} // namespace

bool FoldStaffStyle(uint16_t source, uint16_t& number) {
    return FoldDuplicateDefinition(kStaffStyleFold, source, number);
}

int WriteStaffStyle(LIBFILE& file, int16_t number, bool names) {
    const StaffStyle style(number);
    STAFFSTYLELIB definition;
    static_assert(sizeof(StaffStyleData) == kStaffStyleRecordBytes);
    definition.number = static_cast<uint16_t>(number);
    std::memcpy(definition.style.data(), static_cast<const StaffStyleData*>(&style), kStaffStyleRecordBytes);
    int error = definition.Write(file);
    if (error == 0 && (style.mask1 & StyleMask1::OwnFont) != 0)
        error = WriteFontPacket(file, style.spec.mfont);
    for (const StyleNameField& name : kStyleNames)
        if (error == 0 && names && (style.mask2 & name.mask) != 0)
            error = WriteTextBlockPacket(file, static_cast<uint16_t>(style.spec.*name.block));
    return error;
}

StaffStyle StyleOfPacket(const StaffStyleGroup& packet) {
    StaffStyle style;
    std::memcpy(static_cast<StaffStyleData*>(&style), packet.definition.style.data(), kStaffStyleRecordBytes);
    if (packet.hasFont && !MapFontName(packet.font, style.spec.mfont))
        style.mask1 &= static_cast<uint16_t>(~StyleMask1::OwnFont);
    return style;
}

void LeaveOwnRecordsToStaff(StaffStyle& style, bool keepNames) {
    const uint16_t names = keepNames ? 0 : StyleMask2::FullName | StyleMask2::AbbrvName;
    style.mask2 &= static_cast<uint16_t>(~(names | StyleMask2::FullNamePos | StyleMask2::AbbrvNamePos));
    style.mask3 &= static_cast<uint16_t>(~StyleMask3::ShapeNotes);
}

int WriteStaffStylesSection(LIBFILE& file) {
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, kLoadEveryStyle);)
        if (int error = WriteStaffStyle(file, id, true))
            return error;
    return NULLPACKET().Write(file);
}

int ReadStaffStylesSection(LIBFILE& file) {
    while (const auto* definition = dynamic_cast<const STAFFSTYLELIB*>(file.current.get())) {
        StaffStyleGroup group;
        group.definition = *definition;
        int error = ReadNextPacket(file);
        if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get()); error == 0 && font) {
            group.hasFont = true;
            group.font = *font;
            error = ReadNextPacket(file);
        }
        if (error != 0)
            return error;
        StaffStyle style = StyleOfPacket(group);
        LeaveOwnRecordsToStaff(style, true);
        // Each name the style sets follows as its text block; a style that names no block sets no name.
        for (const StyleNameField& name : kStyleNames) {
            if ((style.mask2 & name.mask) == 0)
                continue;
            const auto* block = dynamic_cast<const TEXTBLOCKLIB*>(file.current.get());
            if (!block)
                return MensorError::LibraryUnreadable;
            const int16_t stored = style.spec.*name.block != 0 ? static_cast<int16_t>(StoreTextBlock(*block)) : 0;
            style.spec.*name.block = stored;
            if (stored == 0)
                style.mask2 &= static_cast<uint16_t>(~name.mask);
            if (int error = ReadNextPacket(file))
                return error;
        }
        const int16_t number = StaffStyle::GetFreeId();
        if (number <= 0 || !style.Save(number))
            return MensorError::RecordRefused;
    }
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
