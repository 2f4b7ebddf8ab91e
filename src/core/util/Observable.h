#pragma once

#include <utility>

// Publishing one field of an observable object. Every assignment announces itself, also of an equal
// value, in this order: the value is stored, `hook` runs, then the field's own <field>Changed(value), then
// changed(). Inside either signal the getters, and whatever the hook updated, already read the new value.
//
// A field that nothing follows on its own has no signal of its own: its assignment stores the value, then
// emits changed().
//
// `Owner` is a QObject with the signal changed(). A handler that needs the value before the change keeps
// it itself.
template <typename Owner, typename T, typename Arg, typename Hook>
void publish(Owner* owner, T& field, T value, void (Owner::*fieldChanged)(Arg), Hook&& hook)
{
    field = std::move(value);
    std::forward<Hook>(hook)();
    Q_EMIT(owner->*fieldChanged)(field);
    Q_EMIT owner->changed();
}

template <typename Owner, typename T, typename Arg>
void publish(Owner* owner, T& field, T value, void (Owner::*fieldChanged)(Arg))
{
    publish(owner, field, std::move(value), fieldChanged, [] {});
}

template <typename Owner, typename T> void publish(Owner* owner, T& field, T value)
{
    std::swap(field, value);
    Q_EMIT owner->changed();
}
