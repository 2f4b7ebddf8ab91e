#pragma once

#include <QObject>

// Whether the desktop asks for a light or a dark appearance. What is followed on the desktop is followed
// from start() to stop(). Main thread only.
class Appearance : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;
    // Starting twice follows once; stopping while stopped does nothing.
    virtual void start() {}
    virtual void stop() {}

Q_SIGNALS:
    // The appearance turned dark (true) or light (false).
    void isDarkChanged(bool isDark);
};
