#include "IcsComponents.h"

#include <QByteArrayView>

#include <algorithm>
#include <iterator>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The component a BEGIN: or END: line names, upper-cased; empty for any other line.
QByteArray componentName(QByteArrayView line, QByteArrayView keyword)
{
    if (line.size() <= keyword.size() || qstrnicmp(line.data(), keyword.data(), keyword.size()) != 0)
        return {};
    return line.sliced(keyword.size()).toByteArray().trimmed().toUpper();
}

// The text's lines unfolded: a line that starts with a space or tab goes on the one before it, without that
// one character. Empty lines, which iCalendar never has, are dropped (writers put them inside folded values,
// cutting the value and what follows); so are the spaces and tabs that end an unfolded line.
std::vector<QByteArray> unfoldedLines(const QByteArray& ics)
{
    std::vector<QByteArray> lines;
    for (qsizetype pos = 0; pos < ics.size();) {
        const qsizetype newline = ics.indexOf('\n', pos);
        const qsizetype stop = newline < 0 ? ics.size() : newline;
        QByteArrayView line = QByteArrayView(ics).sliced(pos, stop - pos);
        pos = stop + 1;
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (isBlank(line.front()) && !lines.empty())
            lines.back().append(line.sliced(1));
        else
            lines.emplace_back(line.toByteArray());
    }
    for (QByteArray& line : lines) {
        while (!line.isEmpty() && isBlank(line.back()))
            line.chop(1);
    }
    std::erase_if(lines, [](const QByteArray& line) { return line.isEmpty(); });
    return lines;
}

// The text as a lenient reader sees it: unfolded; a component still open at the end of a file cut short is
// dropped and the calendar around it closed, so every component that is whole is kept.
QByteArray lenientText(const QByteArray& ics)
{
    struct Open
    {
        QByteArray name;
        qsizetype at;
    };
    std::vector<Open> open;
    QByteArray out;
    out.reserve(ics.size() + 32);
    for (const QByteArray& line : unfoldedLines(ics)) {
        if (QByteArray begin = componentName(line, "BEGIN:"); !begin.isEmpty()) {
            open.push_back({std::move(begin), out.size()});
        } else if (const QByteArray end = componentName(line, "END:"); !end.isEmpty()) {
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.name == end; });
            if (match != open.rend())
                open.erase(std::prev(match.base()), open.end());
        }
        out.append(line.data(), line.size());
        out.append("\r\n");
    }
    if (!open.empty()) {
        if (open.size() > 1)
            out.truncate(open[1].at);
        out.append("END:" + open.front().name + "\r\n");
    }
    return out;
}

// Backslash escapes of a TEXT value, for values libical hands over raw (X- properties).
QString unescapeText(const QString& raw)
{
    if (!raw.contains(u'\\'))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\' || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar n = raw.at(++i);
        out.append(n == u'n' || n == u'N' ? QChar(u'\n') : n);
    }
    return out;
}

} // namespace

namespace ics {

ComponentPtr parse(const QByteArray& ics)
{
    icalerror_set_errors_are_fatal(0);
    if (ics.isEmpty())
        return nullptr;
    const QByteArray text = lenientText(ics);
    return ComponentPtr(icalparser_parse_string(text.constData()));
}

// Components of `kind` directly inside `parent`, collected first: libical's own iteration is not re-entrant.
std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> found;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind))
        found.push_back(c);
    return found;
}

std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind)
{
    std::vector<icalproperty*> found;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        found.push_back(p);
    return found;
}

// The calendars in a file: a VCALENDAR, several of them, or a bare event or task.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root)
{
    switch (icalcomponent_isa(root)) {
    case ICAL_VCALENDAR_COMPONENT:
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VTODO_COMPONENT:
        return {root};
    case ICAL_XROOT_COMPONENT:
        return children(root, ICAL_VCALENDAR_COMPONENT);
    default:
        return {};
    }
}

std::vector<icalcomponent*> componentsOf(icalcomponent* calendar, icalcomponent_kind kind)
{
    if (icalcomponent_isa(calendar) == kind)
        return {calendar};
    return children(calendar, kind);
}

// The text of a property, unescaped; absent when the property or its value is missing.
std::optional<QString> valueText(icalproperty* property)
{
    if (!property)
        return std::nullopt;
    icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return std::nullopt;
    const char* text = nullptr;
    switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE:
        text = icalvalue_get_text(value);
        break;
    case ICAL_X_VALUE:
        text = icalvalue_get_x(value);
        return text ? std::optional(unescapeText(QString::fromUtf8(text))) : std::nullopt;
    case ICAL_URI_VALUE:
        text = icalvalue_get_uri(value);
        break;
    default:
        text = icalvalue_as_ical_string(value);
        break;
    }
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

std::optional<QString> textOf(icalcomponent* component, icalproperty_kind kind)
{
    return valueText(icalcomponent_get_first_property(component, kind));
}

std::optional<QString> xTextOf(icalcomponent* component, const char* name)
{
    for (icalproperty* p : properties(component, ICAL_X_PROPERTY)) {
        const char* xName = icalproperty_get_x_name(p);
        if (xName && qstricmp(xName, name) == 0)
            return valueText(p);
    }
    return std::nullopt;
}

bool isCancelled(icalcomponent* c)
{
    icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
}

bool isCompleted(icalcomponent* c)
{
    icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
    return (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
           icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY) != nullptr;
}

std::optional<QString> uidOf(icalcomponent* c)
{
    std::optional<QString> uid = textOf(c, ICAL_UID_PROPERTY);
    if (uid && uid->isEmpty())
        return std::nullopt;
    return uid;
}

} // namespace ics
