#pragma once

class DialogueEngine;
class WellnessPrompts;

// The prompts the activity monitor asks for. Without `force` the dialogue engine's gate decides whether a
// prompt shows; with it the prompt shows at once, replacing what shows. Main thread only.
class ActivityPrompts
{
public:
    virtual ~ActivityPrompts() = default;

    virtual void triggerStandUpReminder(bool force) = 0;
    virtual void triggerEyeRestReminder(bool force) = 0;
    virtual void triggerPostureReminder(bool force) = 0;
    virtual void triggerWristReliefReminder(bool force) = 0;
    virtual void triggerHydrationReminder(bool force) = 0;
    virtual void triggerPetHungry(bool force) = 0;
    // Ends whatever prompt, countdown or praise shows.
    virtual void dismissPrompt() = 0;
};

// The wellness prompt builders and the dialogue engine that shows them.
class WellnessActivityPrompts final : public ActivityPrompts
{
public:
    // Both must outlive this.
    WellnessActivityPrompts(WellnessPrompts& prompts, DialogueEngine& dialogue)
        : m_prompts(prompts), m_dialogue(dialogue)
    {}

    void triggerStandUpReminder(bool force) override;
    void triggerEyeRestReminder(bool force) override;
    void triggerPostureReminder(bool force) override;
    void triggerWristReliefReminder(bool force) override;
    void triggerHydrationReminder(bool force) override;
    void triggerPetHungry(bool force) override;
    void dismissPrompt() override;

private:
    WellnessPrompts& m_prompts;
    DialogueEngine& m_dialogue;
};
