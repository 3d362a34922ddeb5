/*
 * Keeps tables of notehead characters, with one row per step and one column per duration class,
 * and stores them as details of an owner. Each class is a record of its own, with the class number
 * as second key, and the table's flag lies under kFlagCmper. Rows are stored up to the first zero;
 * reading stops there and leaves the remaining rows as Reset made them. Two converters bring older
 * tables up to date: one widens 16-bit rows to 32 bits, the other turns font codes into Unicode
 * characters, and the second reads the layout that the first writes.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/MensorFont.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kIncidentBytes = 10;
constexpr int kCurrentBytes = NoteShapesList::kRows * 4; // a (high, low) word pair per row
constexpr int kOldBytes = NoteShapesList::kRows * 2;
// Rounded up, so a last incident that is only partly filled is still read.
constexpr int kMaxIncidents = (kCurrentBytes + kIncidentBytes - 1) / kIncidentBytes;

// The order is that of ClassOfDuration and kDefaultIndex and also the second key of the stored
// records, so changing it would give existing tables the wrong columns.
uint32_t NoteShapes::*const kFields[NoteShapesList::kClasses] = {&NoteShapes::breve, &NoteShapes::whole,
                                                                 &NoteShapes::half, &NoteShapes::quarter};
constexpr int kDefaultIndex[NoteShapesList::kClasses] = {symDwholeHead, symWholeHead, symHalfHead, symQuartHead};

// The owners (cmper1) that hold a table of the tag, in key order.
std::vector<uint16_t> NoteShapeOwners(int16_t tag) {
    std::vector<uint16_t> owners;
    ForEachDetailIncident(tag, [&](const eDetailKey& key, int16_t*) {
        const auto owner = static_cast<uint16_t>(key.cmper1);
        // Records arrive in key order, so comparing with the last owner is enough to list each one
        // once.
        if (owners.empty() || owners.back() != owner)
            owners.push_back(owner);
        return false;
    });
    return owners;
}

int ClassOfDuration(int32_t duration) {
    // Only the exact values match; any other duration, shorter or dotted, falls to the quarter
    // class.
    return duration == DWHOLE ? 0 : duration == WHOLE ? 1 : duration == HALF ? 2 : 3;
}

uint16_t Word(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

uint32_t DefaultNoteShape(int cls) {
    return cls >= 0 && cls < NoteShapesList::kClasses ? static_cast<uint32_t>(GetMusicCharacters()[kDefaultIndex[cls]])
                                                      : 0;
}

uint32_t NoteShapes::Get(int32_t duration) const {
    return this->*kFields[ClassOfDuration(duration)];
}

void NoteShapes::Set(int32_t duration, uint32_t character) {
    this->*kFields[ClassOfDuration(duration)] = character;
}

void NoteShapes::SwapBytes() {
    for (auto field : kFields) {
        uint32_t v = this->*field;
        // 0x0001E0A4 becomes 0xA4E00100.
        this->*field = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    }
}

void NoteShapesList::Reset(bool defaults) {
    SetSize(kRows, true);
    for (int row = 0; row < GetSize(); ++row)
        for (int cls = 0; cls < kClasses; ++cls)
            (*this)[row].*kFields[cls] = defaults ? DefaultNoteShape(cls) : 0;
}

void NoteShapesList::ReadClass(int16_t tag, uint16_t owner, int cls, bool old) {
    if (cls < 0 || cls >= kClasses || GetSize() < kRows)
        return;
    // Read as one flat buffer because rows cross incidents: at 4 bytes a row, row 2 takes bytes 8
    // to 11 and so starts in the first incident and ends in the second. Whatever is not stored
    // stays zero and ends the loop below.
    std::array<unsigned char, kMaxIncidents * kIncidentBytes> bytes{};
    LoadDetailIncis(tag, owner, static_cast<uint16_t>(cls), 0, kMaxIncidents, bytes.data());
    const int stride = old ? 2 : 4;
    const int limit = old ? kOldBytes : kCurrentBytes;
    for (int row = 0; row < kRows && (row + 1) * stride <= limit; ++row) {
        const unsigned char* p = bytes.data() + row * stride;
        // The high word comes first, yet each word has its low byte first: the bytes 01 00 A4 E0
        // give 0x0001E0A4.
        uint32_t c = old ? Word(p) : (static_cast<uint32_t>(Word(p)) << 16) | Word(p + 2);
        if (c == 0)
            break;
        (*this)[row].*kFields[cls] = c;
    }
}

// With defaults, rows that are not stored come back as the default noteheads; without, they stay 0
// and can be told apart from stored ones.
bool NoteShapesList::Load(int16_t tag, uint16_t owner, bool defaults) {
    Reset(defaults);
    if (GetSize() < kRows)
        return false;
    for (int cls = 0; cls < kClasses; ++cls)
        ReadClass(tag, owner, cls, false);
    unsigned char inci[kIncidentBytes] = {};
    if (LoadDetailInci(tag, owner, kFlagCmper, 0, inci))
        flag = Word(inci) != 0;
    return true;
}

bool NoteShapesList::LoadOld(int16_t tag, uint16_t owner) {
    Reset();
    if (GetSize() < kRows)
        return false;
    for (int cls = 0; cls < kClasses; ++cls)
        ReadClass(tag, owner, cls, true);
    unsigned char inci[kIncidentBytes] = {};
    if (LoadDetailInci(tag, owner, kFlagCmper, 0, inci))
        flag = Word(inci) != 0;
    return true;
}

void NoteShapesList::SaveClass(int16_t tag, uint16_t owner, int cls) const {
    if (cls < 0 || cls >= kClasses)
        return;
    std::array<unsigned char, kMaxIncidents * kIncidentBytes> bytes{};
    int rows = 0;
    for (; rows < std::min(GetSize(), kRows); ++rows) {
        uint32_t c = (*this)[rows].*kFields[cls];
        if (c == 0)
            break;
        unsigned char* p = bytes.data() + rows * 4;
        p[0] = static_cast<unsigned char>(c >> 16);
        p[1] = static_cast<unsigned char>(c >> 24);
        p[2] = static_cast<unsigned char>(c);
        p[3] = static_cast<unsigned char>(c >> 8);
    }
    // Three rows take 12 bytes and so 2 incidents; the 8 zero bytes left over mark the end when
    // read. With no rows, nothing is written and all stored incidents are deleted below.
    const int incidents = (rows * 4 + kIncidentBytes - 1) / kIncidentBytes;
    for (int i = 0; i < incidents; ++i)
        SaveDetailInci(tag, owner, static_cast<uint16_t>(cls), static_cast<int16_t>(i),
                       bytes.data() + i * kIncidentBytes);
    // A longer table stored earlier would otherwise leave its tail behind, to be read as further
    // rows.
    const int stored = CountDetailIncis(tag, owner, static_cast<uint16_t>(cls));
    if (stored > incidents)
        DeleteDetailIncis(tag, owner, static_cast<uint16_t>(cls), static_cast<int16_t>(incidents),
                          static_cast<int16_t>(stored - incidents));
}

bool NoteShapesList::Save(int16_t tag, uint16_t owner) const {
    if (GetSize() == 0)
        return false;
    for (int cls = 0; cls < kClasses; ++cls)
        SaveClass(tag, owner, cls);
    // Written even when the flag is off, so a table without characters still has a record by which
    // NoteShapeOwners finds its owner. The result reports this last write only.
    unsigned char inci[kIncidentBytes] = {};
    inci[0] = flag ? 1 : 0;
    return SaveDetailInci(tag, owner, kFlagCmper, 0, inci);
}

uint32_t NoteShapesList::Field(int row, int cls) const {
    // The row comes from a note's step: a damaged or unusual pitch must not read past the table.
    const NoteShapes* shapes = GetPointer(row);
    uint32_t c = shapes ? shapes->*kFields[cls] : 0;
    // A stored 0 means the default notehead, just like a row outside the table. cls itself is not
    // checked and must be a valid class.
    return c != 0 ? c : DefaultNoteShape(cls);
}

void NoteShapesList::SetField(int row, int cls, uint32_t c) {
    if (NoteShapes* shapes = GetPointer(row))
        shapes->*kFields[cls] = c;
}

NoteShapes& NoteShapesList::At(int row) {
    static NoteShapes outside;
    if (NoteShapes* shapes = GetPointer(row))
        return *shapes;
    // Cleared on each call, so what a caller wrote to an earlier outside row does not show up
    // again. All such rows share this one object.
    outside = NoteShapes();
    return outside;
}

// Compares the characters only; the flag takes no part.
bool NoteShapesList::Equals(const NoteShapesList& other) const {
    if (GetSize() != other.GetSize())
        return false;
    for (int row = 0; row < GetSize(); ++row)
        for (auto field : kFields)
            if ((*this)[row].*field != other[row].*field)
                return false;
    return true;
}

void DeleteNoteShapes(int16_t tag, uint16_t owner) {
    // Covers the class records and, as the bound is inclusive, the flag record too.
    for (uint16_t cmper2 = 0; cmper2 <= NoteShapesList::kFlagCmper; ++cmper2)
        DeleteDetailsMatching(tag, owner, cmper2);
}

// Meant for tables still in the old layout: old and current ones lie under the same keys with
// nothing to tell them apart, and a second run would read 32-bit rows as 16-bit ones.
void ConvertDetails1062And1063() {
    for (const int16_t tag : {DetailTag::ShapeNotes, DetailTag::ShapeNotesStyle})
        for (const uint16_t owner : NoteShapeOwners(tag)) {
            NoteShapesList list;
            if (!list.LoadOld(tag, owner))
                continue;
            // The old records go only after they were read into the list.
            DeleteNoteShapes(tag, owner);
            list.Save(tag, owner);
        }
}

void ConvertDetails1062Symbols() {
    // The tables of the layouts before 2012b37 hold 8-bit codes of the notehead font.
    const int16_t font = MENSORFONT::OfKind(FontKind::Noteheads).font;
    TextEngineServices& text = Subsystem<TextEngineServices>();
    for (const int16_t tag : {DetailTag::ShapeNotes, DetailTag::ShapeNotesStyle})
        for (const uint16_t owner : NoteShapeOwners(tag)) {
            // The rows the table stores, without the defaults: a row left to the default stays so.
            NoteShapesList list;
            if (!list.Load(tag, owner, false))
                continue;
            for (int row = 0; row < list.GetSize(); ++row)
                for (auto field : kFields) {
                    uint32_t& c = list[row].*field;
                    // 0 marks an unset row and values above 255 are already characters, so both
                    // stay as they are.
                    if (c != 0 && c <= UINT8_MAX)
                        c = text.FontCharToUnicode(static_cast<uint8_t>(c), font);
                }
            list.Save(tag, owner);
        }
}
