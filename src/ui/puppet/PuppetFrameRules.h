#pragma once

#include "core/models/PetAction.h"
#include "engine/ActivityMonitor.h"
#include "engine/PomodoroManager.h"
#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetPose.h"

// What the puppet reads from the engines on a tick to derive its flags.
struct PuppetEngineReadings
{
    PetAction action = PetAction::idle;
    PomodoroState pomodoroState = PomodoroState::idle;
    bool isPomodoroPaused = false;
    bool isBeingPet = false;
    bool isMusicPlaying = false;
    bool isMusicReactionEnabled = false;
    bool isStretchActive = false;
    bool isToastingHydration = false;
};

// The frame flags for one tick.
PuppetFlags puppetFlags(const PuppetEngineReadings& readings);

// The props the frame calls for: glasses on a coding tool, the hand prop (laptop while working, none while
// sleeping, brush on a design tool, popcorn on a media application) and the water cup while toasting.
PuppetPropSet puppetWantedProps(const PuppetFlags& flags, FrontmostAppCategory category);
