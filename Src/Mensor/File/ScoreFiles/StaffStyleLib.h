#pragma once
// Staff styles in clip files: an assignment of a style to a stretch of a copied staff (the staff, the 24-byte
// assignment and its length in MDUR, so that the paste lays it over the destination's measures), and a style's
// definition (its number and 300 bytes), followed by the name of its font when it has one.

#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ClipPacketType {
inline constexpr int16_t StaffStyleAssignment = 9043;
} // namespace ClipPacketType

// Bytes of a staff-style assignment and of a staff style's record.
inline constexpr int kStaffStyleAssignBytes = 24;
inline constexpr int kStaffStyleRecordBytes = 300;

class SSASSIGNLIB : public LIBPACKET {
public:
    SSASSIGNLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<SSASSIGNLIB>(*this); }
    // The staff, the style word, the range's points and the length; the reserved bytes by words.
    void ByteSwap() override;

    uint16_t staff = 0;
    std::array<unsigned char, kStaffStyleAssignBytes> assignment{};
    int32_t span = 0;
};

class STAFFSTYLELIB : public LIBPACKET {
public:
    STAFFSTYLELIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<STAFFSTYLELIB>(*this); }
    // By 16-bit words.
    void ByteSwap() override;

    uint16_t number = 0;
    std::array<unsigned char, kStaffStyleRecordBytes> style{};
};

// A style's packet with the font name and the rows of its notehead table that followed it, as read.
struct StaffStyleGroup {
    // A table's rows and the row of its closing flag.
    static constexpr size_t kMaxNoteShapeRows = 102;
    STAFFSTYLELIB definition;
    bool hasFont = false;
    FONTNAMELIB font;
    std::vector<NoteShapeStyleLib> noteShapes;
};
// Takes the packet when it is a row of the group's notehead table (its style's, and room left); false otherwise.
bool TakeNoteShapeRow(const LIBFILE& file, StaffStyleGroup& group);
