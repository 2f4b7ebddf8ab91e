#pragma once

#include <utility>

// Publishing one field of an observable object. Every assignment announces itself, also of an equal
// value, in this order: willChange(), then the field's own <field>Changed(value) while the field still
// reads the old value, then the value is stored, then `hook` runs, then changed().
//
// `Owner` is a QObject with the signals willChange() and changed(). Handlers take the new value from the
// signal argument; code that needs the stored value after a change listens to changed().
template <typename Owner, typename T, typename Arg, typename Hook>
void publish(Owner* owner, T& field, T value, void (Owner::*fieldChanged)(Arg), Hook&& hook)
{
    Q_EMIT owner->willChange();
    Q_EMIT(owner->*fieldChanged)(value);
    field = std::move(value);
    std::forward<Hook>(hook)();
    Q_EMIT owner->changed();
}

template <typename Owner, typename T, typename Arg>
void publish(Owner* owner, T& field, T value, void (Owner::*fieldChanged)(Arg))
{
    publish(owner, field, std::move(value), fieldChanged, [] {});
}
