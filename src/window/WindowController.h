#pragma once

#include <QObject>

class PetState;

// Owner of the pet panel. Stand-in until the pet window is built.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static WindowController& shared();

    void setup(PetState& state);
    void showPet();

private:
    PetState* m_state = nullptr;
};
