#pragma once

#include <QByteArray>
#include <QString>

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <vector>

// Reading a calendar file with libical: lenient parsing, the components and properties inside, their texts.
namespace ics {

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// The file's root component, parsed as leniently as libical's own reader: blank lines are dropped and a
// component cut short at the end is left out, so every whole component is kept. Null when nothing parses.
ComponentPtr parse(const QByteArray& ics);

// Components of `kind` directly inside `parent`, collected first: libical's own iteration is not re-entrant.
std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind);
std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind);
// The calendars in a file: a VCALENDAR, several of them, or a bare event or task.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root);
std::vector<icalcomponent*> componentsOf(icalcomponent* calendar, icalcomponent_kind kind);

// The text of a property, unescaped; absent when the property or its value is missing.
std::optional<QString> valueText(icalproperty* property);
std::optional<QString> textOf(icalcomponent* component, icalproperty_kind kind);
std::optional<QString> xTextOf(icalcomponent* component, const char* name);

bool isCancelled(icalcomponent* c);
bool isCompleted(icalcomponent* c);
// The UID; absent when missing or empty.
std::optional<QString> uidOf(icalcomponent* c);

} // namespace ics
