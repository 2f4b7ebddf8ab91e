#pragma once

class ActivityMonitor;
class Appearance;
class DialogueEngine;
class LocalizationManager;
class PomodoroManager;
class StretchEngine;

// The engines the speech bubble shows and drives. All must outlive the bubble.
struct BubbleSources
{
    DialogueEngine& dialogue;
    PomodoroManager& pomodoro;
    StretchEngine& stretch;
    ActivityMonitor& activity;
    const LocalizationManager& localization;
    const Appearance& appearance;
};
