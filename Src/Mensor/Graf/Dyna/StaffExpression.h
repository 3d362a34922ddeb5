#pragma once
// A note assignment of an expression (Details NoteExpression, keyed by entry number, one 10-byte incident each).

#include <cstdint>

namespace StaffExpressionFlag {
inline constexpr uint16_t PerPart = 0x0001;
inline constexpr uint16_t PlaysAtOffset = 0x0100;
inline constexpr uint16_t Text = 0x8000;
} // namespace StaffExpressionFlag

#pragma pack(push, 1)
struct StaffExpression {
    int16_t dynumber = 0;
    int16_t posadd = 0;
    int16_t lineadd = 0;
    int16_t current = 0;
    uint16_t flag = 0;

    bool Load(int32_t entry, int i, int* count = nullptr);
    void Save(int32_t entry, int i, bool propagate) const;
    // The new incident; -1 for entry 0 or dynumber 0.
    int Append(int32_t entry) const;
    static bool Delete(int32_t entry, int i);
    static bool DeleteAll(int32_t entry);
    // The next stored note expression of any entry; (0, 0) starts; at the end both become 0 and false.
    static bool GetNext(int32_t& entry, int& i);
    // The next incident of the same entry; -1 at its end.
    static bool GetNextOfEntry(int32_t entry, int& i);
    static int Count(int32_t entry);

    bool IsText() const { return (flag & StaffExpressionFlag::Text) != 0; }
    bool AffectsPlayback() const;
    void SetDefinitionId(int16_t id);
    void SetPosAdd(int16_t value);
    void SetPlaysAtOffset(bool on);
};
#pragma pack(pop)
static_assert(sizeof(StaffExpression) == 10, "a note expression is one 10-byte incident");

bool EntryHasPlaybackExpressions(int32_t entry);
// Every text (or shape) note expression whose definition number is at least from gets number + delta.
void ShiftNoteExpressionDefIds(bool text, int16_t from, int16_t delta);
