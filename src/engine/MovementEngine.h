#pragma once

#include "core/models/PetAction.h"

#include <QObject>

// The pet's motion. Stand-in holding the fields the puppet view reads, until the engine is built.
class MovementEngine : public QObject
{
    Q_OBJECT
public:
    static MovementEngine& shared();

    PetAction currentAction() const { return m_currentAction; }
    void setCurrentAction(PetAction action) { m_currentAction = action; }
    bool isFlippedHorizontally() const { return m_isFlippedHorizontally; }
    void setIsFlippedHorizontally(bool value) { m_isFlippedHorizontally = value; }
    bool isFacingLeft() const { return !m_isFlippedHorizontally; }
    bool isLookingAtCursor() const { return m_isLookingAtCursor; }
    void setIsLookingAtCursor(bool value) { m_isLookingAtCursor = value; }
    int lookDirectionIndex() const { return m_lookDirectionIndex; }
    void setLookDirectionIndex(int value) { m_lookDirectionIndex = value; }
    bool isBeingPet() const { return m_isBeingPet; }
    void setIsBeingPet(bool value) { m_isBeingPet = value; }
    bool isToastingHydration() const { return m_isToastingHydration; }
    void setIsToastingHydration(bool value) { m_isToastingHydration = value; }

private:
    PetAction m_currentAction = PetAction::idle;
    bool m_isFlippedHorizontally = false;
    bool m_isLookingAtCursor = false;
    int m_lookDirectionIndex = 0;
    bool m_isBeingPet = false;
    bool m_isToastingHydration = false;
};
