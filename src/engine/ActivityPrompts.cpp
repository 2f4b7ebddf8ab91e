/*
 * Forwards each prompt request to the matching wellness prompt builder with its force flag
 * unchanged; dismissal alone goes straight to the dialogue engine.
 */
#include "ActivityPrompts.h"

#include "engine/DialogueEngine.h"
#include "engine/WellnessPrompts.h"

void WellnessActivityPrompts::triggerStandUpReminder(bool force)
{
    m_prompts.triggerStandUpReminder(force);
}

void WellnessActivityPrompts::triggerEyeRestReminder(bool force)
{
    m_prompts.triggerEyeRestReminder(force);
}

void WellnessActivityPrompts::triggerPostureReminder(bool force)
{
    m_prompts.triggerPostureReminder(force);
}

void WellnessActivityPrompts::triggerWristReliefReminder(bool force)
{
    m_prompts.triggerWristReliefReminder(force);
}

void WellnessActivityPrompts::triggerHydrationReminder(bool force)
{
    m_prompts.triggerHydrationReminder(force);
}

void WellnessActivityPrompts::triggerPetHungry(bool force)
{
    m_prompts.triggerPetHungry(force);
}

void WellnessActivityPrompts::dismissPrompt()
{
    // The engine's dismiss also stops any inline countdown and clears the praise line, not just
    // the prompt.
    m_dialogue.dismiss();
}
