#pragma once
// Undo records of the stores kept outside incidents: texts by text tag and number, and the numbered file
// references of placed graphics and presets. A step holds one record per key, kept in key order, which is
// also the order of replay.

#include "Mensor/File/Undo/UndoRecordList.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvStringUTF8.h"

#include <cstdint>

// An absent state is the empty text.
struct TextUndoRecord {
    ScvStringUTF8 first;
    ScvStringUTF8 second;
    uint16_t tag = 0;
    uint16_t number = 0;
    int32_t kind = 0;
};

// An absent state is a default file context.
struct FileUndoRecord {
    uint16_t number = 0;
    int32_t kind = 0;
    MENSORFILE first;
    MENSORFILE second;
};
using GraphicUndoRecord = FileUndoRecord;
using PresetUndoRecord = FileUndoRecord;

// Two references name the same file when their file types and their path texts are equal.
bool GraphicFilesEqual(const MENSORFILE& a, const MENSORFILE& b);
bool PresetFilesEqual(const MENSORFILE& a, const MENSORFILE& b);

struct TextUndoTraits : ValueUndoTraits<TextUndoRecord, ScvStringUTF8> {
    struct Probe {
        uint16_t tag;
        uint16_t number;
    };
    static Probe ProbeOf(const Record& r) { return {r.tag, r.number}; }
    static int Compare(const Record& r, const Probe& p) {
        if (r.tag != p.tag)
            return r.tag < p.tag ? -1 : 1;
        return r.number < p.number ? -1 : (r.number > p.number ? 1 : 0);
    }
    static bool Make(void* slot, const Probe& p, int kind, State first, State second) {
        auto* r = new (slot) TextUndoRecord();
        r->tag = p.tag;
        r->number = p.number;
        return TakeChange<TextUndoTraits>(*r, kind, first, second);
    }
    static bool FirstEquals(const Record& r, State state);
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};

struct FileUndoTraits : NumberedValueUndoTraits<FileUndoRecord, MENSORFILE, uint16_t> {
    static bool FirstEquals(const Record& r, State state);
};
struct GraphicUndoTraits : FileUndoTraits {
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};
struct PresetUndoTraits : FileUndoTraits {
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};

using TextUndoRecordList = UndoRecordList<TextUndoTraits>;
using GraphicUndoRecordList = UndoRecordList<GraphicUndoTraits>;
using PresetUndoRecordList = UndoRecordList<PresetUndoTraits>;
