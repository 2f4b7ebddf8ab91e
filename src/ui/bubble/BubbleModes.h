#pragma once

#include "core/models/DialogueCategory.h"
#include "engine/PomodoroManager.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

// What the speech bubble shows, one at a time, in this order of precedence.
enum class BubbleMode
{
    praise,
    stretchStrip,
    timerCard,
    dialogueCard,
    pomodoroStrip,
    plainText
};

// The object name of the widget that shows `mode` ("bubblePraise", "stretchStrip", ...).
QString bubbleModeName(BubbleMode mode);

// The engines' published state that picks the mode.
struct BubbleModeInputs
{
    bool hasPraise = false;
    bool isStretchActive = false;
    bool hasTimerSeconds = false;
    bool hasTimerTotal = false;
    bool hasDialogue = false;
    PomodoroState pomodoroState = PomodoroState::idle;
};

// The first mode whose condition holds: praise, a running stretch, a countdown with both of its values, a
// prompt, a focus timer that is not idle; otherwise plain text.
BubbleMode selectBubbleMode(const BubbleModeInputs& inputs);

// The accent of a prompt's category; cyan when there is no prompt.
QColor categoryAccentColor(std::optional<DialogueCategory> category);

// How full a countdown ring is: remaining / max(1, total), unclamped.
double ringFraction(qint64 remaining, qint64 total);

// How far the focus timer's period has come, 0 to 1; a length of 0 or less counts as 1 s.
double pomodoroProgress(PomodoroState state, qint64 secondsRemaining, qint64 focusSeconds, qint64 breakSeconds);

// "STEP 2/4" for the second of four steps (`index` counts from 0).
QString stretchStepCounter(int index, int count);

// The tail under the card: a triangle with the rectangle's top edge as its base and its apex at the middle
// of the bottom edge (y down).
QPainterPath bubbleTailPath(const QRectF& rect);
