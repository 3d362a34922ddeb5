#include "Mensor/File/Stores/IncidentLists.h"

#include "Mensor/File/Undo/UndoTransactions.h"

bool DetailInciTraits::RecordChange(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector,
                                    const void* first, const void* second) {
    return undo->RecordDetailChange(kind, key, selector, first, second);
}

// Unshared lists.

template <typename Tr> int32_t UnsharedList<Tr>::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int p = 0; p < this->GetSize(); ++p)
        sum += Part(p)->GetBytesInUse();
    return sum;
}

template <typename Tr> int32_t UnsharedList<Tr>::GetObjectCount() const {
    int32_t sum = 1;
    for (int p = 0; p < this->GetSize(); ++p)
        sum += Part(p)->GetObjectCount();
    return sum;
}

template <typename Tr> int32_t UnsharedList<Tr>::GetRecordCount() const {
    int32_t sum = 0;
    for (int p = 0; p < this->GetSize(); ++p)
        sum += Part(p)->GetRecordCount();
    return sum;
}

template <typename Tr> int32_t UnsharedList<Tr>::GetSlackBytes() const {
    int32_t sum = this->capacity - this->GetSize() * static_cast<int32_t>(sizeof(List));
    for (int p = 0; p < this->GetSize(); ++p)
        sum += Part(p)->GetSlackBytes();
    return sum;
}

// Partially shared lists.

template <typename Tr>
void PartialSharedList<Tr>::Merge(const unsigned char* mask, const unsigned char* part, const unsigned char* score,
                                  unsigned char* out) {
    for (int w = 0; w < kWords; ++w) {
        Word m, v, s;
        std::memcpy(&m, mask + w * sizeof(Word), sizeof(Word));
        std::memcpy(&v, part + w * sizeof(Word), sizeof(Word));
        std::memcpy(&s, score + w * sizeof(Word), sizeof(Word));
        Word r = static_cast<Word>((m & v) | (~m & s));
        std::memcpy(out + w * sizeof(Word), &r, sizeof(Word));
    }
}

template <typename Tr> bool PartialSharedList<Tr>::LoadInci(int p, int i, void* out, int16_t* count) const {
    const List* score = Score();
    if (!score || !score->InciExists(i))
        return false;
    const Pair* pair = p > 0 ? PairOf(p) : nullptr;
    const unsigned char* v = pair ? pair->values.GetInciPointer(i) : nullptr;
    const unsigned char* m = pair ? pair->masks.GetInciPointer(i) : nullptr;
    if (v && m)
        Merge(m, v, score->GetInciPointer(i), static_cast<unsigned char*>(out));
    else
        std::memcpy(out, score->GetInciPointer(i), kSize);
    if (count)
        *count = static_cast<int16_t>(score->CountIncis());
    return true;
}

template <typename Tr> int PartialSharedList<Tr>::LoadIncis(int p, int i, int n, void* out, int16_t* total) const {
    const List* score = Score();
    if (!score)
        return 0;
    const Pair* pair = p > 0 ? PairOf(p) : nullptr;
    if (!pair || !pair->values.InciExists(i))
        return score->LoadIncis(i, n, out, total);
    int have = pair->values.CountIncis() - i;
    if (n > have)
        n = have;
    int read = 0;
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (; read < n && score->InciExists(i + read); ++read) {
        const unsigned char* m = pair->masks.GetInciPointer(i + read);
        if (m)
            Merge(m, pair->values.GetInciPointer(i + read), score->GetInciPointer(i + read), dst + read * kSize);
        else
            std::memcpy(dst + read * kSize, score->GetInciPointer(i + read), kSize);
    }
    if (read > 0 && total)
        *total = static_cast<int16_t>(score->CountIncis());
    return read;
}

template <typename Tr> void PartialSharedList<Tr>::CopyToBytes(int p, SCVLIST<unsigned char>& out) const {
    out.SetSize(0, false);
    const List* score = Score();
    if (!score || score->GetSize() == 0)
        return;
    if (!out.ResizeStorage(score->GetSize(), false))
        return;
    unsigned char* dst = out.GetPointer(0);
    std::memcpy(dst, score->Bytes(), static_cast<size_t>(score->GetSize()));
    const Pair* pair = p > 0 ? PairOf(p) : nullptr;
    if (!pair || pair->values.GetSize() == 0 || pair->masks.GetSize() == 0)
        return;
    int n = pair->values.CountIncis();
    for (int i = 0; i < n && score->InciExists(i); ++i)
        if (const unsigned char* m = pair->masks.GetInciPointer(i))
            Merge(m, pair->values.GetInciPointer(i), score->GetInciPointer(i), dst + i * kSize);
}

template <typename Tr> const InciList<Tr>* PartialSharedList<Tr>::MaskListOf(int p) const {
    const Pair* pair = PairOf(p);
    if (!pair)
        pair = PairOf(0);
    return pair ? &pair->masks : nullptr;
}

template <typename Tr> bool PartialSharedList<Tr>::LoadMaskInci(int p, int i, void* out, int16_t* count) const {
    const List* masks = MaskListOf(p);
    return masks && masks->LoadInci(i, out, count);
}

template <typename Tr> int PartialSharedList<Tr>::LoadMaskIncis(int p, int i, int n, void* out, int16_t* total) const {
    const List* masks = MaskListOf(p);
    return masks ? masks->LoadIncis(i, n, out, total) : 0;
}

template <typename Tr>
bool PartialSharedList<Tr>::SaveInci(const Key& key, const void* data, UndoTransactionList* undo) {
    int p = key.part;
    if (p < 0)
        return true;
    if (!GrowToPart(p))
        return false;
    unsigned char zero[kSize] = {};
    const unsigned char* value = data ? static_cast<const unsigned char*>(data) : zero;
    if (!PairOf(p)->values.SaveInci(key, 0, data, undo))
        return false;
    if (p == 0)
        return true;
    List& score = PairOf(0)->values;
    Pair& pair = *PairOf(p);
    Key scoreKey = AtPart(key, 0);
    if (score.CountIncis() < pair.values.CountIncis() && !score.SaveInci(scoreKey, 0, value, undo))
        return false;
    if (pair.masks.CountIncis() < pair.values.CountIncis() && !pair.masks.SaveInci(key, 1, nullptr, undo))
        return false;
    const unsigned char* s = score.GetInciPointer(key.inci);
    const unsigned char* m = pair.masks.GetInciPointer(key.inci);
    if (s && m && pair.values.InciExists(key.inci)) {
        // The linked bits of the new value go to the score; the score's bits under the mask stay.
        unsigned char linked[kSize];
        Merge(m, s, value, linked);
        return score.SaveInci(scoreKey, 0, linked, undo);
    }
    return true;
}

template <typename Tr>
int PartialSharedList<Tr>::InsertInci(const Key& key, const void* data, UndoTransactionList* undo) {
    if (!GrowToPart(0))
        return -1;
    int f = PairOf(0)->values.InsertInci(AtPart(key, 0), 0, data, undo);
    int p = key.part;
    if (f < 0 || p <= 0)
        return f;
    Pair* pair = GrowToPart(p);
    if (!pair)
        return f;
    Key at = AtPart(key, p);
    at.inci = -1;
    while (pair->values.CountIncis() < f && pair->values.InsertInci(at, 0, nullptr, undo) >= 0) {
    }
    while (pair->masks.CountIncis() < f && pair->masks.InsertInci(at, 1, nullptr, undo) >= 0) {
    }
    at.inci = static_cast<int16_t>(f);
    pair->values.InsertInci(at, 0, data, undo);
    if (pair->masks.CountIncis() < pair->values.CountIncis())
        pair->masks.InsertInci(at, 1, nullptr, undo);
    return f;
}

template <typename Tr> bool PartialSharedList<Tr>::DeleteIncis(const Key& key, int n, UndoTransactionList* undo) {
    bool any = false;
    for (int q = 0; q < this->GetSize(); ++q) {
        Pair& pair = *PairOf(q);
        Key at = AtPart(key, q);
        if (pair.values.DeleteIncis(at, 0, n, undo))
            any = true;
        pair.masks.DeleteIncis(at, 1, n, undo);
    }
    return any;
}

// The part keeps what it shows in the bits that become its own; the bits that become linked show the score.
// The score itself does not change: the partially shared write of the part's value passes the value's linked
// bits to the score, so the score's incident is saved back afterwards.
template <typename Tr>
bool PartialSharedList<Tr>::SetLinkMask(const Key& key, const void* mask, const void* selector, int highestPart,
                                        UndoTransactionList* undo) {
    if (key.part < 0 || key.inci < 0 || !Score() || !Score()->InciExists(key.inci))
        return false;
    int last = key.part > 0 ? key.part : highestPart;
    if (!GrowToPart(last))
        return false;
    using Word = uint16_t;
    constexpr int kWords = Tr::kSize / static_cast<int>(sizeof(Word));
    constexpr Word kKeepWord = 0xFFFF;
    Word wanted[kWords], keep[kWords];
    std::memcpy(wanted, mask, Tr::kSize);
    std::memcpy(keep, selector, Tr::kSize);
    bool ok = true;
    for (int p = key.part > 0 ? key.part : 1; p <= last && p < this->GetSize(); ++p) {
        Word value[kWords], masks[kWords], score[kWords];
        LoadInci(p, key.inci, value, nullptr);
        if (!LoadMaskInci(p, key.inci, masks, nullptr))
            std::memset(masks, 0, sizeof masks);
        std::memcpy(score, Score()->GetInciPointer(key.inci), Tr::kSize);
        for (int w = 0; w < kWords; ++w)
            if (keep[w] != kKeepWord)
                masks[w] = static_cast<Word>((~keep[w] & wanted[w]) | (keep[w] & masks[w]));
        Key at = AtPart(key, p);
        ok = SaveRaw(at, 1, masks, undo) && SaveInci(at, value, undo) && SaveInci(AtPart(key, 0), score, undo) && ok;
    }
    return ok;
}

template <typename Tr>
bool PartialSharedList<Tr>::SaveRaw(const Key& key, uint8_t selector, const void* data, UndoTransactionList* undo) {
    Pair* pair = GrowToPart(key.part);
    if (!pair)
        return key.part < 0;
    return (selector ? pair->masks : pair->values).SaveInci(key, selector ? 1 : 0, data, undo);
}

template <typename Tr>
int PartialSharedList<Tr>::InsertRaw(const Key& key, uint8_t selector, const void* data, UndoTransactionList* undo) {
    Pair* pair = GrowToPart(key.part);
    if (!pair)
        return -1;
    return (selector ? pair->masks : pair->values).InsertInci(key, selector ? 1 : 0, data, undo);
}

template <typename Tr>
bool PartialSharedList<Tr>::DeleteRaw(const Key& key, uint8_t selector, int n, UndoTransactionList* undo) {
    Pair* pair = PairOf(key.part);
    if (!pair)
        return false;
    return (selector ? pair->masks : pair->values).DeleteIncis(key, selector ? 1 : 0, n, undo);
}

template <typename Tr>
int PartialSharedList<Tr>::WordState(const unsigned char* mask, const void* pattern, const void* selector, int s) {
    const unsigned char* pat = static_cast<const unsigned char*>(pattern);
    const unsigned char* sel = static_cast<const unsigned char*>(selector);
    for (int w = 0; w < kWords && s != 1; ++w) {
        Word m, pw, sw;
        std::memcpy(&m, mask + w * sizeof(Word), sizeof(Word));
        std::memcpy(&pw, pat + w * sizeof(Word), sizeof(Word));
        std::memcpy(&sw, sel + w * sizeof(Word), sizeof(Word));
        if (sw == static_cast<Word>(~Word(0)))
            continue;
        Word x = static_cast<Word>(~sw);
        Word d = static_cast<Word>(x & (m ^ pw));
        if (d == 0)
            s = s == 0 ? 1 : 2;
        else if (d == x)
            s = s == 2 ? 1 : 0;
        else
            s = 1;
    }
    return s;
}

template <typename Tr>
int PartialSharedList<Tr>::GetLinkState(int p, int i, const void* pattern, const void* selector,
                                        int highestPart) const {
    if (p < 0)
        return 2;
    if (p > 0) {
        const Pair* pair = PairOf(p);
        const unsigned char* m = pair ? pair->masks.GetInciPointer(i) : nullptr;
        return m ? WordState(m, pattern, selector, 3) : 2;
    }
    if (highestPart == 0)
        return 2;
    int s = 3;
    for (int q = 1; q < this->GetSize() && s != 1; ++q) {
        const unsigned char* m = PairOf(q)->masks.GetInciPointer(i);
        s = m ? WordState(m, pattern, selector, s) : (s == 0 ? 1 : 2);
    }
    if (highestPart >= this->GetSize()) {
        if (s == 0)
            s = 1;
        else if (s == 3)
            s = 2;
    }
    return s;
}

template <typename Tr>
int PartialSharedList<Tr>::GetLinkStates(int p, int i, int n, const void* pattern, const void* selector,
                                         int highestPart) const {
    const unsigned char* pat = static_cast<const unsigned char*>(pattern);
    const unsigned char* sel = static_cast<const unsigned char*>(selector);
    int r = 3;
    for (int k = 0; k < n && r != 1; ++k) {
        int f = GetLinkState(p, i + k, pat + k * kSize, sel + k * kSize, highestPart);
        if (f == 0)
            r = r == 2 ? 1 : 0;
        else if (f == 1)
            r = 1;
        else if (f == 2)
            r = r == 0 ? 1 : 2;
    }
    return r;
}

template <typename Tr> int32_t PartialSharedList<Tr>::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int q = 0; q < this->GetSize(); ++q)
        sum += PairOf(q)->values.GetBytesInUse() + PairOf(q)->masks.GetBytesInUse();
    return sum;
}

template <typename Tr> int32_t PartialSharedList<Tr>::GetObjectCount() const {
    int32_t sum = 1;
    for (int q = 0; q < this->GetSize(); ++q)
        sum += PairOf(q)->values.GetObjectCount() + PairOf(q)->masks.GetObjectCount();
    return sum;
}

template <typename Tr> int32_t PartialSharedList<Tr>::GetRecordCount() const {
    int32_t sum = 0;
    for (int q = 0; q < this->GetSize(); ++q)
        sum += PairOf(q)->values.GetRecordCount() + PairOf(q)->masks.GetRecordCount();
    return sum;
}

template <typename Tr> int32_t PartialSharedList<Tr>::GetSlackBytes() const {
    int32_t sum = parts.CapacityBytes() - parts.GetSize() * static_cast<int32_t>(sizeof(Pair));
    for (int q = 0; q < this->GetSize(); ++q)
        sum += PairOf(q)->values.GetSlackBytes() + PairOf(q)->masks.GetSlackBytes();
    return sum;
}

template class UnsharedList<OtherInciTraits>;
template class UnsharedList<DetailInciTraits>;
template class PartialSharedList<OtherInciTraits>;
template class PartialSharedList<DetailInciTraits>;
