#include "Mensor/Graf/Dyna/MarkingCategoryLib.h"

#include "Mensor/Graf/Dyna/MarkingCategory.h"

#include <algorithm>
#include <cstring>
#include <vector>

static_assert(sizeof(MarkingCategoryRecord) == sizeof(MARKINGCATEGORYLIB::fields));

int WriteMarkingCategoryPackets(LIBFILE& file, int16_t category) {
    MarkingCategory stored;
    if (category <= 0 || !stored.Load(category))
        return 0;
    MARKINGCATEGORYLIB packet;
    packet.number = category;
    std::memcpy(packet.fields, &stored.GetRecord(), sizeof packet.fields);
    packet.name.assign(stored.GetName().GetText(), static_cast<size_t>(stored.GetName().GetStrLength()));
    if (packet.name.size() > MARKINGCATEGORYLIB::kMaxName)
        packet.name.resize(MARKINGCATEGORYLIB::kMaxName);
    int error = packet.Write(file);
    std::vector<int16_t> written;
    for (int field : MARKINGCATEGORYLIB::kFontFields) {
        const int16_t font = packet.fields[field];
        if (error == 0 && font != 0 && std::find(written.begin(), written.end(), font) == written.end()) {
            written.push_back(font);
            error = WriteFontPacket(file, font);
        }
    }
    return error;
}

int16_t StoreMarkingCategory(const MarkingCategoryGroup& group) {
    const MARKINGCATEGORYLIB& packet = group.category;
    int16_t fields[MARKINGCATEGORYLIB::kFields];
    std::memcpy(fields, packet.fields, sizeof fields);
    // Each font by its name; a renumbered font never feeds another field's test.
    for (const FONTNAMELIB& font : group.fonts) {
        int16_t mapped = 0;
        if (!MapFontName(font, mapped))
            return 0;
        for (int field : MARKINGCATEGORYLIB::kFontFields)
            if (packet.fields[field] == font.font)
                fields[field] = mapped;
    }
    MarkingCategoryRecord record;
    std::memcpy(&record, fields, sizeof record);
    MarkingCategory incoming;
    incoming.SetRecord(record);
    incoming.SetName(ScvUString(packet.name.c_str()));
    // The category of the same number first, then every other.
    MarkingCategory existing;
    if (packet.number > 0 && existing.Load(packet.number) && MarkingCategory::IsSame(existing, incoming))
        return packet.number;
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);)
        if (n != packet.number && existing.Load(n) && MarkingCategory::IsSame(existing, incoming))
            return n;
    incoming.SetNumber(0);
    return incoming.Save(0);
}
