#pragma once
// The queries of one file list of the current document (its graphics or its presets), written once for both.
// Without a document each answers 0 or false.

#include "Mensor/File/Stores/DocumentDatabase.h"

template <class List> class CurrentDocumentFiles {
public:
    explicit constexpr CurrentDocumentFiles(List eDocRec::*member) : member(member) {}

    int Count() const {
        return Ask(0, [](const List& list) { return list.GetCount(); });
    }
    uint16_t NewNumber() const {
        return Ask(uint16_t{0}, [](const List& list) { return list.NextFreeNumber(); });
    }
    bool Exists(uint16_t number) const {
        return Ask(false, [&](const List& list) { return list.Exists(number); });
    }
    bool Load(uint16_t number, MENSORFILE& out) const {
        return Ask(false, [&](const List& list) { return list.Get(number, out); });
    }
    bool LoadNext(MENSORFILE& out, uint16_t& number) const {
        return Ask(false, [&](const List& list) { return list.GetNext(out, number); });
    }

private:
    // What the current document's list answers, or none without a document.
    template <class Answer, class Query> Answer Ask(Answer none, Query query) const {
        const eDocRec* doc = eDocList::GetCurrentDocRec(false);
        return doc ? query(doc->*member) : none;
    }

    List eDocRec::*member;
};
