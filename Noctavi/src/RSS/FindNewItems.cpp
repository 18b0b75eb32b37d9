#include <Noctavi/RSS/FindNewItems.h>

#include <string>
#include <unordered_map>

namespace RSS {

namespace {

// Guid and publication time together name a document: a machine restarted
// with an empty box numbers its documents from the start again, so a guid
// alone may name a new one. The length prefix keeps the pair unambiguous.
std::string DocumentKey(const Item& item)
{
    return std::to_string(item.GetGuid().size()) + ':' + item.GetGuid() + item.GetPub();
}

// Each document's last position in the list, so that a feed of any length is
// searched in one pass over each list.
std::unordered_map<std::string, ItemList::size_type> LastPositions(const ItemList& items)
{
    std::unordered_map<std::string, ItemList::size_type> positions;
    for (ItemList::size_type i = 0; i < items.size(); ++i)
        positions[DocumentKey(items[i])] = i;
    return positions;
}

} // namespace

ItemList::const_iterator FindNewItems(const RSSFeed& previous, const RSSFeed& current)
{
    const ItemList& items = current.GetItemList();
    const ItemList& seen = previous.GetItemList();
    if (seen.empty())
        return items.begin();
    const auto positions = LastPositions(items);
    for (auto item = seen.rbegin(); item != seen.rend(); ++item) {
        const auto found = positions.find(DocumentKey(*item));
        if (found != positions.end())
            return items.begin() + static_cast<ItemList::difference_type>(found->second + 1);
    }
    return items.begin();
}

} // namespace RSS
