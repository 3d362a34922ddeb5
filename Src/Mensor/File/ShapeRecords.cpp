#include "Mensor/File/ShapeRecords.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Util/ScvList.h"

#include <array>
#include <cstring>

namespace {

constexpr uint16_t kLastShape = 0x7FFF;
constexpr int kInstructionsWord = 0;
constexpr int kDataWord = 1;
using Words = std::array<int16_t, kOtherInciWords>;

Words Header(uint16_t number) {
    Words header{};
    LoadOtherInci(OtherTag::Shape, number, 0, header.data());
    return header;
}

// A copy of a list under the first free number of its tag; 0 for none.
int16_t CopyList(int16_t tag, int16_t number) {
    if (number <= 0 || CountOtherIncis(tag, static_cast<uint16_t>(number)) <= 0)
        return 0;
    uint16_t to = GetFreeOtherCmper(tag, 1, kLastShape, true);
    return CopyOtherCmper(tag, static_cast<uint16_t>(number), to) ? static_cast<int16_t>(to) : int16_t{0};
}

bool ListsDiffer(int16_t tag, int16_t a, int16_t b) {
    SCVLIST<OTHERINCI> first, second;
    if (a > 0)
        LoadOtherIncisToList(tag, static_cast<uint16_t>(a), first);
    if (b > 0)
        LoadOtherIncisToList(tag, static_cast<uint16_t>(b), second);
    if (first.GetSize() != second.GetSize())
        return true;
    for (int i = 0; i < first.GetSize(); ++i)
        if (std::memcmp(first.GetPointer(i), second.GetPointer(i), sizeof(OTHERINCI)) != 0)
            return true;
    return false;
}

} // namespace

bool ShapeExists(uint16_t number) {
    return number != 0 && OtherInciExists(OtherTag::Shape, number, 0);
}

uint16_t DuplicateShape(uint16_t number, uint16_t to) {
    if (!ShapeExists(number))
        return 0;
    if (to == 0)
        to = GetFreeOtherCmper(OtherTag::Shape, 1, kLastShape, true);
    Words header = Header(number);
    header[kInstructionsWord] = CopyList(OtherTag::ShapeInstructions, header[kInstructionsWord]);
    header[kDataWord] = CopyList(OtherTag::ShapeData, header[kDataWord]);
    return SaveOtherInci(OtherTag::Shape, to, 0, header.data()) ? to : 0;
}

bool ShapesDiffer(uint16_t a, uint16_t b) {
    Words first = Header(a), second = Header(b);
    for (int w = kDataWord + 1; w < kOtherInciWords; ++w)
        if (first[w] != second[w])
            return true;
    return ShapeExists(a) != ShapeExists(b) ||
           ListsDiffer(OtherTag::ShapeInstructions, first[kInstructionsWord], second[kInstructionsWord]) ||
           ListsDiffer(OtherTag::ShapeData, first[kDataWord], second[kDataWord]);
}
