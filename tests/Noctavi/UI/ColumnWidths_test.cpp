/*
 * Checks that the entry, event and user lists take their column widths from a catalogue string
 * only when it gives a width for every column. Measure builds a list over a fresh view, adds its
 * columns and reads the header's section sizes. Each case is measured with no catalogue string,
 * with one width short and with a full string. The event log viewer is then opened with short
 * strings for both of its lists.
 */
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/Monitor/EventSignalObserver.h>
#include <Noctavi/UI/EntryListCtrl.h>
#include <Noctavi/UI/EntryListSource.h>
#include <Noctavi/UI/EventListCtrl.h>
#include <Noctavi/UI/EventListSource.h>
#include <Noctavi/UI/EventLogDlg.h>
#include <Noctavi/UI/UserListCtrl.h>

#include <support/ui/ListViewHost.h>
#include <support/ui/ScopedCatalogue.h>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

namespace {

using Widths = std::vector<int>;

// One section size per header column, in column order.
Widths SectionSizes(const QTreeView& view)
{
    Widths sizes;
    for (int column = 0; column < view.header()->count(); ++column)
        sizes.push_back(view.header()->sectionSize(column));
    return sizes;
}

// A width string of `count` widths of 60 dialog pixels.
std::u16string WidthString(std::size_t count)
{
    // For a count of 3 this gives "60,60,60".
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? u"60" : u",60";
    return text;
}

// An observer that ignores every signal, needed only to construct the event log viewer.
class NoMonitors : public Monitor::EventSignalObserver {
public:
    void OnSignal(const Monitor::Signal&) override {}
};

using Names = std::vector<std::string>;

// Sets a list up over the view as its host does and gives its widths.
template <class List, class... Source>
Widths Measure(QTreeView& view, const Names& names, unsigned int widthsId, Source&... source)
{
    // The list is built with whatever sources it needs; UserListCtrl is given none.
    List list(view, source...);
    list.AddColumns(names, widthsId);
    return SectionSizes(view);
}

// Every list takes its column widths from the catalogue when it gives one
// for each column, and keeps the built-in widths when it gives fewer.
TEST(ColumnWidths, ACatalogueStringShortOfAColumnLeavesTheBuiltInWidths)
{
    MonitoredEntry::EntryManager manager;
    UI::EntryListSource entries(manager);
    UI::EventListSource events(manager);
    using ListSetUp = std::function<Widths(QTreeView&, const Names&, unsigned int)>;
    const ListSetUp entryList = [&](QTreeView& view, const Names& names, unsigned int id) {
        return Measure<UI::EntryListCtrl>(view, names, id, entries);
    };
    const ListSetUp eventList = [&](QTreeView& view, const Names& names, unsigned int id) {
        return Measure<UI::EventListCtrl>(view, names, id, events);
    };
    const struct {
        unsigned int widthsId;
        ListSetUp setUp;
        Names columns;
    } lists[] = {
        {106, entryList, {"MFPNameColumn", "StatusColumn", "UserNameColumn", "EnableNoticeColumn"}},
        {111, entryList, {"UnreadIconColumn", "MFPNameColumn", "StatusColumn"}},
        {127, eventList, {"UnreadIconColumn", "EventNameColumn", "TimeColumn", "InfoColumn"}},
        {112, &Measure<UI::UserListCtrl>, {"IndexColumn", "NameColumn"}},
    };
    for (const auto& list : lists) {
        // Each call builds a new host view, so no widths carry over from the previous measure.
        const auto shownWidths = [&list] {
            return list.setUp(support::ListViewHost().View(), list.columns, list.widthsId);
        };
        const Widths builtIn = shownWidths();
        // At least two columns, so that the short string still holds one width.
        ASSERT_GE(builtIn.size(), 2u) << list.widthsId;
        {
            // One width fewer than there are columns: the list must not throw and must keep its
            // built-in widths.
            const support::ScopedCatalogue catalogue({{static_cast<std::int32_t>(list.widthsId),
                                                       WidthString(builtIn.size() - 1)}});
            Widths shown;
            EXPECT_NO_THROW(shown = shownWidths()) << list.widthsId;
            EXPECT_EQ(shown, builtIn) << list.widthsId;
        }
        const support::ScopedCatalogue catalogue({{static_cast<std::int32_t>(list.widthsId),
                                                   WidthString(builtIn.size())}});
        // A full string of 60s shows every column 70 pixels wide.
        EXPECT_EQ(shownWidths(), Widths(builtIn.size(), 70)) << list.widthsId;
    }

    // The viewer, whose two lists both take a short string, opens.
    const support::ScopedCatalogue catalogue({{111, u"36,120"}, {127, u"36"}});
    NoMonitors monitors;
    // With 111 holding two widths for three columns and 127 one width for four, building the
    // viewer must not throw.
    EXPECT_NO_THROW(UI::EventLogDlg(manager, monitors));
}

} // namespace
