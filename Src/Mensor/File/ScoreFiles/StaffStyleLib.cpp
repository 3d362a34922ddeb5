/*
 * Reads and writes the staff-style packets field by field and turns their raw byte arrays into
 * this machine's byte order. Both Read methods swap only after every field has arrived, and only
 * when the file reports the other order. Writing never swaps, so packets go out in the order in
 * which memory holds them.
 */
#include "Mensor/File/ScoreFiles/StaffStyleLib.h"

#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>
#include <utility>

namespace {

// The count is in bytes, not words; an odd last byte would stay as it is.
void SwapWordsAt(unsigned char* bytes, int count) {
    for (int k = 0; k + 1 < count; k += 2)
        std::swap(bytes[k], bytes[k + 1]);
}

// A packed point: its 16-bit measure, then its 32-bit position.
void SwapPointAt(unsigned char* bytes) {
    // The position is reversed over all four bytes: 11 22 33 44 at offsets 2 to 5 becomes 44 33 22
    // 11. Swapping it by words would give 22 11 44 33, with the halves in the wrong order.
    SwapWordsAt(bytes, 2);
    std::swap(bytes[2], bytes[5]);
    std::swap(bytes[3], bytes[4]);
}

// The assignment's layout: the style word, ten reserved bytes, then the range's two points.
constexpr int kAssignRangeOffset = 12;
// Two points after the offset fill the record exactly: 12 + 2 * 6 = 24 bytes.
constexpr int kPointBytes = 6;

} // namespace

SSASSIGNLIB::SSASSIGNLIB() : LIBPACKET(ClipPacketType::StaffStyleAssignment, LibPacketForm::OwnLayout) {}

int SSASSIGNLIB::Read(LIBFILE& file) {
    int error = file.file.Read(&staff, sizeof staff);
    if (error == 0)
        error = file.file.Read(assignment.data(), kStaffStyleAssignBytes);
    if (error == 0)
        error = file.file.Read(&span, sizeof span);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int SSASSIGNLIB::Write(LIBFILE& file) {
    // The base class writes its part first; Read has no counterpart to this call and starts at the
    // staff.
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&staff, sizeof staff);
    if (error == 0)
        error = file.file.Write(assignment.data(), kStaffStyleAssignBytes);
    if (error == 0)
        error = file.file.Write(&span, sizeof span);
    return error;
}

void SSASSIGNLIB::ByteSwap() {
    SwapBytes16(staff);
    SwapBytes32(span);
    SwapWordsAt(assignment.data(), kAssignRangeOffset);
    SwapPointAt(assignment.data() + kAssignRangeOffset);
    SwapPointAt(assignment.data() + kAssignRangeOffset + kPointBytes);
}

STAFFSTYLELIB::STAFFSTYLELIB() : LIBPACKET(OtherTag::StaffStyle, LibPacketForm::OwnLayout) {}

int STAFFSTYLELIB::Read(LIBFILE& file) {
    int error = file.file.Read(&number, sizeof number);
    if (error == 0)
        error = file.file.Read(style.data(), kStaffStyleRecordBytes);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int STAFFSTYLELIB::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&number, sizeof number);
    if (error == 0)
        error = file.file.Write(style.data(), kStaffStyleRecordBytes);
    return error;
}

// Only copies the row: the file is not advanced, so the caller moves on to the next packet. With
// 102 rows held, a further one is refused even if its style number matches.
bool TakeNoteShapeRow(const LIBFILE& file, StaffStyleGroup& group) {
    const auto* row = dynamic_cast<const NoteShapeStyleLib*>(file.current.get());
    if (!row || row->cmper1 != group.definition.number || group.noteShapes.size() >= StaffStyleGroup::kMaxNoteShapeRows)
        return false;
    group.noteShapes.push_back(*row);
    return true;
}

void STAFFSTYLELIB::ByteSwap() {
    SwapBytes16(number);
    SwapWordsAt(style.data(), kStaffStyleRecordBytes);
}
