#include <Noctavi/RSS/FindNewItems.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using RSS::FindNewItems;
using RSS::RSSFeed;

const char kPublished[] = "9 Dec 2008 10:15 GMT";
const char kRepublished[] = "9 Dec 2008 10:16 GMT";

// A guid with a trailing ' names a document published a minute later under
// that guid, as by a machine that numbers its documents again.
RSSFeed FeedWithGuids(std::initializer_list<std::string> guids)
{
    RSS::ItemList items;
    for (const std::string& guid : guids) {
        const bool again = guid.back() == '\'';
        items.emplace_back("title", "", "Box", again ? guid.substr(0, guid.size() - 1) : guid,
                           again ? kRepublished : kPublished);
    }
    return RSSFeed("feed", "link", kPublished, items);
}

std::vector<std::string> NewGuids(const RSSFeed& previous, const RSSFeed& current)
{
    std::vector<std::string> guids;
    for (auto item = FindNewItems(previous, current); item != current.GetItemList().end(); ++item)
        guids.push_back(item->GetGuid() + (item->GetPub() == kRepublished ? "'" : ""));
    return guids;
}

using Guids = std::vector<std::string>;

TEST(FindNewItems, ItemsAfterTheLastOneSeen)
{
    const RSSFeed previous = FeedWithGuids({"a", "b", "c"});
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"a", "b", "c", "d", "e"})), (Guids{"d", "e"}));
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"c", "d"})), Guids{"d"});
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"a", "b", "c"})), Guids{});
    EXPECT_EQ(NewGuids(previous, previous), Guids{});
}

TEST(FindNewItems, EverythingIsNewWithoutAnAnchor)
{
    const RSSFeed current = FeedWithGuids({"d", "e"});
    EXPECT_EQ(NewGuids(RSSFeed(), current), (Guids{"d", "e"}));
    EXPECT_EQ(NewGuids(FeedWithGuids({"a", "b", "c"}), current), (Guids{"d", "e"}));
    EXPECT_EQ(NewGuids(RSSFeed(), RSSFeed()), Guids{});
    EXPECT_EQ(NewGuids(FeedWithGuids({"a"}), RSSFeed()), Guids{});
}

// A deleted newest document must not make the older ones new again.
TEST(FindNewItems, WithoutThePreviousLastItemTheNewestStillHeldAnchors)
{
    const RSSFeed previous = FeedWithGuids({"a", "b", "c"});
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"a", "b"})), Guids{});
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"a", "b", "d"})), Guids{"d"});
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"a", "d", "e"})), (Guids{"d", "e"}));
    // Previous's order decides which item anchors, not current's.
    EXPECT_EQ(NewGuids(previous, FeedWithGuids({"b", "x", "a", "y"})), (Guids{"x", "a", "y"}));
}

TEST(FindNewItems, OnlyThePreviousLastItemCountsAndTheLatestMatchWins)
{
    // "a" and "b" vanished; only "c" anchors the search.
    EXPECT_EQ(NewGuids(FeedWithGuids({"a", "b", "c"}), FeedWithGuids({"x", "c", "y"})), Guids{"y"});
    // Reordered items play no part.
    EXPECT_EQ(NewGuids(FeedWithGuids({"a", "b", "c"}), FeedWithGuids({"c", "b", "a"})), (Guids{"b", "a"}));
    EXPECT_EQ(NewGuids(FeedWithGuids({"c"}), FeedWithGuids({"c", "d", "c", "e"})), Guids{"e"});
    // Guids compare exactly.
    EXPECT_EQ(NewGuids(FeedWithGuids({"C"}), FeedWithGuids({"c", "d"})), (Guids{"c", "d"}));
}

// A guid is a document's only while its publication time is the same.
TEST(FindNewItems, AGuidPublishedAtAnotherTimeIsANewDocument)
{
    const RSSFeed previous = FeedWithGuids({"1", "2", "3"});
    const struct {
        RSSFeed current;
        Guids fresh;
    } cases[] = {
        {FeedWithGuids({"1'", "2'", "3'"}), {"1'", "2'", "3'"}},
        {FeedWithGuids({"1'"}), {"1'"}},
        {FeedWithGuids({"1", "2", "3'"}), {"3'"}},
        {FeedWithGuids({"1", "2", "3", "1'"}), {"1'"}},
        {FeedWithGuids({"3'", "4"}), {"3'", "4"}},
        {FeedWithGuids({"1", "2", "3", "3'", "4"}), {"3'", "4"}},
        {FeedWithGuids({"1", "2", "3'", "3"}), {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NewGuids(previous, cases[i].current), cases[i].fresh) << "case " << i;
}

} // namespace
