#pragma once
// The document's page records in memory, and which staff systems stand on which page (from the first system
// of each page alone).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdk {

#pragma pack(push, 1)
struct MDTPageSpec {
    int32_t height;
    int32_t width;
    int16_t stavestr; // the page's first staff system; 0 or less: none
    int16_t pageflag;
    int16_t margTop;
    int16_t margLeft;
    int16_t margBottom;
    int16_t margRight;
    int16_t percent;
};
#pragma pack(pop)
static_assert(sizeof(MDTPageSpec) == 22);

class CPageList {
public:
    CPageList() { Load(); }
    // A list of the given pages, for callers that have them already.
    explicit CPageList(std::vector<MDTPageSpec> pages) : pages_(std::move(pages)) {}
    void Load();
    void Save() const;
    int32_t Count() const { return static_cast<int32_t>(pages_.size()); }
    // Page p (from 1).
    const MDTPageSpec& Page(int32_t p) const { return pages_[static_cast<size_t>(p - 1)]; }
    int32_t PageOfSystem(int32_t system) const;
    // The systems on the page; 0 (after an alert) when that cannot be told.
    int32_t SystemsOnPage(int32_t page) const;
    int32_t LastSystemOfPage(int32_t page) const;
    void InsertPageAfter(int32_t page);

private:
    int16_t First(int32_t p) const { return Page(p).stavestr; }
    std::vector<MDTPageSpec> pages_;
};

} // namespace pdk
