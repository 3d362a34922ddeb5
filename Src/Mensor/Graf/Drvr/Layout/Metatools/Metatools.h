#pragma once
// Metatools: a remembered choice of one editing tool, kept in the current part's Others records under a one-key
// number (cmper = the virtual-key code of '0'-'9', 'A'-'Z', or 189 for the minus key, the last item applied), the
// record from incident 0 on. One kind per kind of item; each object holds exactly the stored record.

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include <cstdint>

// The minus key's number: every tool keeps the item it applied last there.
inline constexpr int16_t kLastItemMetatool = 189;

class METATOOL {
public:
    virtual ~METATOOL() = default;
    // Reads the record of number n into the object; false when it does not exist.
    virtual bool Load(int16_t n) = 0;
    // Writes the record under number n inside an undoable edit captioned for a new or an existing number.
    virtual bool Save(int16_t n) const = 0;
};

// An articulation definition id (Others 165).
class METAARTIC : public METATOOL {
public:
    int16_t articulation = 0;
    int16_t reserved[5] = {};

    METAARTIC() = default;
    explicit METAARTIC(int16_t id) : articulation(id) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    // The first number after start (0: from the first) holding the articulation, 0 when none.
    static int16_t Find(int16_t id, int16_t start, bool skipLastUsed);
    // Steps n to the next existing number; false and n = 0 at the end.
    static bool NextNumber(int16_t& n);
};

// The first 24 bytes of a chord symbol (Others 166, two incidents); the rest keeps the object's defaults.
class METACHORD : public METATOOL {
public:
    static constexpr int kStoredBytes = 24;
    ChordAssign chord;

    METACHORD() = default;
    explicit METACHORD(const ChordAssign& source) : chord(source) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(const ChordAssign& chord, int16_t start);
    // Suffix a becomes b and b becomes a in every chord metatool; each changed one is saved.
    static void SwapSuffix(int16_t a, int16_t b);
    static void DeleteForSuffix(int16_t suffix);
    // In the chord metatools of the suffix, fretboard a becomes b and b becomes a (the top bit kept).
    static void SwapFretboard(int16_t suffix, int16_t a, int16_t b);
    static void DeleteForFretboard(int16_t suffix, int16_t fretboard);
};

// A clef index (Others 167).
class METACLEF : public METATOOL {
public:
    int16_t clef = 0;
    int16_t reserved[5] = {};

    METACLEF() = default;
    explicit METACLEF(int16_t index) : clef(index) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(int16_t index, int16_t start, bool skipLastUsed);
};

// An expression definition id and its kind (Others 168).
class METADYNAM : public METATOOL {
public:
    static constexpr int16_t kShapeExpression = 0;
    static constexpr int16_t kTextExpression = 1;
    int16_t expression = 0;
    int16_t kind = kShapeExpression;
    int16_t reserved[4] = {};

    METADYNAM() = default;
    METADYNAM(int16_t id, int16_t expressionKind) : expression(id), kind(expressionKind) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    // Id equal and kind equal as booleans.
    static int16_t Find(int16_t id, int16_t expressionKind, int16_t start, bool skipLastUsed);
    static bool NextNumber(int16_t& n);
};

// A key word, the transposition option of the key signature dialog and its two flags (Others 169).
class METAKEYSIG : public METATOOL {
public:
    int16_t key = 0;
    int16_t option = 0;
    int16_t transposeLater = 0;
    int16_t simplify = 1;
    int16_t reserved[2] = {};

    METAKEYSIG() = default;
    explicit METAKEYSIG(int16_t keyWord) : key(keyWord) {}
    // An empty number resets the record to key 0, option 0, flags 0 and 1.
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(int16_t keyWord, int16_t transposeOption, bool later, bool simplified, int16_t start);
};

// A repeat choice as the repeat tool's selection returns it: a text-repeat definition id when positive
// (Others 170).
class METAREPEAT : public METATOOL {
public:
    int16_t element = 0;
    int16_t reserved[5] = {};

    METAREPEAT() = default;
    explicit METAREPEAT(int16_t choice) : element(choice) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(int16_t choice, int16_t start, bool skipLastUsed);
};

// A smart-shape type (1-19) and line style (Others 171); never written.
class METASHAPE : public METATOOL {
public:
    int16_t type = 0;
    int16_t lineStyle = 0;
    int16_t reserved[4] = {};

    bool Load(int16_t n) override;
    bool Save(int16_t) const override { return false; }
    // The stored type maps to the tool id; for the line tools the line style must match too.
    static int16_t Find(int32_t toolId, int16_t style, int16_t start);
};

// A staff-style id (Others 172).
class METASTAFFSTYLE : public METATOOL {
public:
    int16_t style = 0;
    int16_t reserved[5] = {};

    METASTAFFSTYLE() = default;
    explicit METASTAFFSTYLE(int16_t id) : style(id) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(int16_t id, int16_t start, bool skipLastUsed);
};

// A time signature and its displayed time signature (Others 173, one incident).
class METATIMESIG : public METATOOL {
public:
    TimeSig time;
    TimeSig display;

    // An empty number resets both to 4 beats of 1024.
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    // Releases the composite-meter records the stored time signatures own, then deletes.
    static bool Delete(int16_t n);
    static int16_t Find(const TimeSig& actual, const TimeSig& displayed, int16_t start);
};

// A whole tuplet definition (Others 174, 30 bytes over three incidents).
class METATUPLET : public METATOOL {
public:
    TupletDef tuplet;

    METATUPLET() = default;
    explicit METATUPLET(const TupletDef& source) : tuplet(source) {}
    bool Load(int16_t n) override;
    bool Save(int16_t n) const override;
    static bool Delete(int16_t n);
    static int16_t Find(const TupletDef& def, int16_t start);
};

// The smart-shape tools and their shape types; 0 for anything else.
int32_t SmartShapeTypeToToolID(int16_t type);
int16_t ToolIDToSmartShapeType(int32_t toolId);
