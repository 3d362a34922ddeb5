/*
 * Prepares the document that the store tests work on and gives them short helpers for loading,
 * saving and dumping records. Creating the slot also makes it the current document, and the static
 * helpers act on whichever document and part are current at the time of the call. The dump visits
 * parts 0 to 2 in turn, so it can be compared before and after a change as one string.
 */
#pragma once
// A fixture with one open document made current, and a dump of everything a reader can see in the current
// document (every part's merged Others and Details incidents, the masks, the entries), to compare stores.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "support/CleanState.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

using Inci12 = std::array<int16_t, 6>;
using Inci10 = std::array<int16_t, 5>;

class DatabaseTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // Document numbers in use are positive; 0 stands for no current document.
        document = CreateDocumentSlot();
        ASSERT_GT(document, 0);
    }

    // The load's result is ignored, so a missing incident reads as zeros. Use OtherInciExists to
    // tell it from an incident that really holds zeros.
    static Inci12 Other(int16_t tag, uint16_t cmper, int16_t inci) {
        Inci12 v{};
        LoadOtherInci(tag, cmper, inci, v.data());
        return v;
    }
    static Inci10 Detail(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
        Inci10 v{};
        LoadDetailInci(tag, c1, c2, inci, v.data());
        return v;
    }
    // The array is taken by value so that the save gets a writable pointer to a private copy. A
    // failed ASSERT ends only this helper; the calling test runs on.
    static void PutOther(int16_t tag, uint16_t cmper, int16_t inci, Inci12 v) {
        ASSERT_TRUE(SaveOtherInci(tag, cmper, inci, v.data()));
    }
    static void PutDetail(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, Inci10 v) {
        ASSERT_TRUE(SaveDetailInci(tag, c1, c2, inci, v.data()));
    }

    // Everything visible in the current document for the score and parts 1 and 2.
    static std::string Dump() {
        std::string out;
        // Appends one line such as O300:1:0@2= followed by the raw bytes. These may include zero
        // bytes, so the length is passed and the dump is fit for comparing, not for printing.
        auto add = [&](const char* kind, int tag, uint32_t key, int inci, int part, const void* bytes, int n) {
            out += kind + std::to_string(tag) + ":" + std::to_string(key) + ":" + std::to_string(inci) + "@" +
                   std::to_string(part) + "=";
            out.append(static_cast<const char*>(bytes), static_cast<size_t>(n));
            out += "\n";
        };
        // The walk changes the current part, so the caller's part is kept here and set again after
        // the loop.
        uint16_t savedPart = GetCurrentPartId();
        for (uint16_t part = 0; part <= 2; ++part) {
            SetCurrentPart(part, false);
            eOtherKey ok;
            ok.tag = 0;
            while (NextOtherInciAllTags(ok)) {
                Inci12 v = Other(ok.tag, static_cast<uint16_t>(ok.cmper), ok.inci);
                add("O", ok.tag, static_cast<uint16_t>(ok.cmper), ok.inci, part, v.data(), 12);
                // The cast gives null for stores of another kind, so masks are written only for
                // partially shared tags, and only for parts, not for part 0.
                auto* p = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(ok.tag));
                if (p && part > 0) {
                    Inci12 m{};
                    if (p->LoadOtherInciMask(static_cast<uint16_t>(ok.cmper), static_cast<int16_t>(part), ok.inci,
                                             m.data(), nullptr))
                        add("M", ok.tag, static_cast<uint16_t>(ok.cmper), ok.inci, part, m.data(), 12);
                }
            }
            eDetailKey dk;
            dk.tag = 0;
            while (NextDetailInciAllTags(dk)) {
                Inci10 v = Detail(dk.tag, static_cast<uint16_t>(dk.cmper1), static_cast<uint16_t>(dk.cmper2), dk.inci);
                // Both cmpers go into one key, cmper1 in the upper half: 1 and 2 give 65538. The
                // casts to 16 bits keep a negative cmper from spreading its sign into the other
                // half.
                add("D", dk.tag,
                    (static_cast<uint32_t>(static_cast<uint16_t>(dk.cmper1)) << 16) | static_cast<uint16_t>(dk.cmper2),
                    dk.inci, part, v.data(), 10);
            }
        }
        SetCurrentPart(savedPart, false);
        // Entries are walked once, outside the part loop, and written as part 0. The number 0 both
        // starts the walk and ends it.
        for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
            ENTRYREC r;
            LoadEntry(n, r);
            add("E", 0, static_cast<uint32_t>(n), 0, 0, &r, sizeof r);
        }
        return out;
    }

    int16_t document = 0;
};
