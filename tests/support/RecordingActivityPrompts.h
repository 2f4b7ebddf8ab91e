/*
 * Stands in for the activity prompts and keeps each call as a string, so a test can compare the
 * whole sequence against one expected list.
 */
#pragma once

#include "engine/ActivityPrompts.h"

#include <string>
#include <vector>

// Records each request in order: "eyeRest" for an automatic one, "eyeRest!" when forced, "dismiss".
class RecordingActivityPrompts final : public ActivityPrompts
{
public:
    // Never cleared here; a test reads it, or clears it itself.
    std::vector<std::string> requests;

    void triggerStandUpReminder(bool force) override { record("standUp", force); }
    void triggerEyeRestReminder(bool force) override { record("eyeRest", force); }
    void triggerPostureReminder(bool force) override { record("posture", force); }
    void triggerWristReliefReminder(bool force) override { record("wristRelief", force); }
    void triggerHydrationReminder(bool force) override { record("hydration", force); }
    void triggerPetHungry(bool force) override { record("petHungry", force); }
    void dismissPrompt() override { requests.push_back("dismiss"); }

private:
    // Appends "!" only when the request is forced, so triggerPostureReminder(true) records
    // "posture!".
    void record(const char* what, bool force) { requests.push_back(std::string(what) + (force ? "!" : "")); }
};
