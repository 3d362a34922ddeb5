/*
 * Answers text inserts that ask for the page count or a staff's name and hands the other requests
 * on to the sources registered earlier. Registration puts one static object in front and stores
 * the earlier sources in its previous pointer, which makes a chain.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageLayoutInserts.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Nutx/TextInserts.h"

namespace {

class PageLayoutInsertSources : public TextInsertSources {
public:
    bool TotalPages(int32_t& pages) override {
        // No pages counts as no answer, though pages is still set to 0.
        pages = PageSpec::CountPages();
        return pages > 0;
    }
    bool StaffName(int16_t staff, bool abbreviated, std::u16string& name) override {
        // A name that names itself through an insert would never end: a nested request gets no answer.
        if (naming)
            return false;
        naming = true;
        name = GetStaffNameText(staff, abbreviated);
        naming = false;
        return true;
    }
    bool PartName(std::u16string& name) override { return Previous().PartName(name); }
    uint16_t StyledPartNameBlock() override { return Previous().StyledPartNameBlock(); }
    bool PerformanceTime(int32_t format, std::u16string& text) override {
        return Previous().PerformanceTime(format, text);
    }
    bool RehearsalMark(int16_t first, uint16_t second, std::u16string& text) override {
        return Previous().RehearsalMark(first, second, text);
    }
    bool FileName(std::u16string& name) override { return Previous().FileName(name); }
    bool FileDate(SYSTEMTIME& date) override { return Previous().FileDate(date); }

    TextInsertSources* previous = nullptr;

private:
    // Without earlier sources a plain TextInsertSources answers, so the forwarding methods need no
    // null test.
    TextInsertSources& Previous() { return previous ? *previous : fallback; }
    TextInsertSources fallback;
    bool naming = false;
};

PageLayoutInsertSources sources;

} // namespace

void RegisterPageLayoutInsertSources() {
    // Registering the object again would make it its own predecessor, and a forwarded request
    // would then call itself without end.
    if (&GetTextInsertSources() == &sources)
        return;
    sources.previous = RegisterTextInsertSources(&sources);
}
