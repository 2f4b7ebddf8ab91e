#pragma once

#include <QObject>

class PetState;

// The tray menu. Stand-in until the menu is built.
class MenuBarController : public QObject
{
    Q_OBJECT
public:
    void setup(PetState& state) { m_state = &state; }

private:
    PetState* m_state = nullptr;
};
