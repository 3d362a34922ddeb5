#pragma once
// What part of an item a selection handle stands for: the handle owns one optional aux-data object. A note is
// named by the handle's entry number and the note id kept in its aux data, never by its index in the entry, so
// that the selection survives edits that add or remove other notes of the entry.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>
#include <memory>

class SELAUXDATA {
public:
    virtual ~SELAUXDATA() = default;
    virtual std::unique_ptr<SELAUXDATA> Clone() const = 0;
    // Copies another object of the same class into this one; any other class leaves this one unchanged.
    virtual void Assign(const SELAUXDATA& other) = 0;
};

class NoteSelectStuff : public SELAUXDATA {
public:
    NoteSelectStuff() = default;
    NoteSelectStuff(const NoteRec& selected, bool plain) : note(selected), plainDisplacement(plain ? 1 : 0) {}
    NoteSelectStuff(const NoteSelectStuff&) = default;
    NoteSelectStuff& operator=(const NoteSelectStuff&) = default;

    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<NoteSelectStuff>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const NoteSelectStuff*>(&other); same && same != this)
            *this = *same;
    }
    int NoteID() const { return note.GetNoteID(); }

    NoteRec note;
    // The entry's notes were shown by plain displacement (percussion) when the handle was made.
    uint8_t plainDisplacement = 0;
    // Further state of the editing tools that fill it; carried unchanged with every copy.
    int16_t toolWord = 0;
    int32_t toolValues[4] = {};
    uint8_t toolFlagA = 0, toolFlagB = 0;
    int16_t toolShorts[3] = {};
};

// What a whole staff-measure's handle keeps: a value of the tool that made it and the device x of the measure's
// two edges.
class MEASURESELECTION : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<MEASURESELECTION>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const MEASURESELECTION*>(&other); same && same != this)
            *this = *same;
    }
    void Copy(const MEASURESELECTION& other) { *this = other; }

    int16_t value = 0;
    int32_t firstX = 0, secondX = 0;
};
