/*
 * Turns model values into display text: event times as "year/month/day hour:minute" with seconds
 * added only when known, display names that fall back to a host, an ID or a user name when the
 * name is empty, and column widths read from comma-separated strings. Both machine and
 * monitored-user names go through NameOr. ParseWidthList prefers the catalogue's list and falls
 * back to the application's own string.
 */
#include <Noctavi/UI/Formatting.h>

#include <Noctavi/IS/User.h>
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/MonitoredEntry/User.h>
#include <Noctavi/RSS/EventTime.h>
#include <Noctavi/Utility/LoadString.h>
#include <Noctavi/Utility/LrcCatalogue.h>
#include <Noctavi/Utility/TextConversion.h>

#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/optional.hpp>

#include <string>

namespace UI {

namespace {

QString NameOr(const std::wstring& name, const std::wstring& fallback)
{
    return QString::fromStdWString(name.empty() ? fallback : name);
}

QString NameOr(const boost::optional<std::wstring>& name, const std::wstring& fallback)
{
    // An absent name counts as empty, so the fallback is shown.
    return NameOr(name.value_or(std::wstring()), fallback);
}

// Empty pieces are skipped, so "50,,80," gives {50, 80}; a piece that is not a whole number throws
// boost::bad_lexical_cast.
std::vector<int> ParseWidths(const std::wstring& text)
{
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, Utility::ToNarrow(text), [](char c) { return c == ','; });
    std::vector<int> widths;
    for (const std::string& piece : pieces) {
        if (!piece.empty())
            widths.push_back(boost::lexical_cast<int>(piece));
    }
    return widths;
}

} // namespace

QString FormatEventTime(const RSS::EventTime& time)
{
    const boost::optional<int> second = time.GetSecond();
    const QString minutes = QString::asprintf("%d/%02d/%02d %02d:%02d", time.GetYear(), time.GetMonth(),
                                              time.GetDay(), time.GetHour(), time.GetMinute());
    // A known second of 7 adds ":07"; without one the text ends at the minutes.
    return second ? minutes + QString::asprintf(":%02d", *second) : minutes;
}

QString GetDisplayName(const MonitoredEntry::MFP& machine)
{
    return NameOr(machine.GetName(), machine.GetHost());
}

QString GetDisplayName(const MonitoredEntry::User& user)
{
    return NameOr(user.GetName(), user.GetID());
}

QString GetDisplayName(const IS::User& user)
{
    return QString::fromStdString(user.GetDisplayName().empty() ? user.GetUserName() : user.GetDisplayName());
}

// The catalogue list is kept only if it parses and has at least as many widths as columns; a
// shorter list or a bad number falls to the application's string, whose own parse errors reach the
// caller.
std::vector<int> ParseWidthList(unsigned int stringId, std::size_t columns)
{
    try {
        std::vector<int> widths = ParseWidths(LrcCatalogue::LoadString(stringId));
        if (widths.size() >= columns)
            return widths;
    } catch (const boost::bad_lexical_cast&) {
        // The built-in list below.
    }
    return ParseWidths(LoadStringFromApp(stringId));
}

} // namespace UI
