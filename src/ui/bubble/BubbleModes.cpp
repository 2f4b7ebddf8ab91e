/*
 * Stateless helpers the bubble uses to pick and draw its modes. They cover a mode's widget name
 * and the precedence that picks one mode. They also give a prompt category's accent colour, the
 * countdown ring and focus timer progress, the stretch step label and the tail shape.
 */
#include "BubbleModes.h"

#include "core/localization/L10n.h"

#include <algorithm>

QString bubbleModeName(BubbleMode mode)
{
    switch (mode) {
    case BubbleMode::praise:
        return QStringLiteral("bubblePraise");
    case BubbleMode::stretchStrip:
        return QStringLiteral("stretchStrip");
    case BubbleMode::timerCard:
        return QStringLiteral("timerCard");
    case BubbleMode::dialogueCard:
        return QStringLiteral("dialogueCard");
    case BubbleMode::pomodoroStrip:
        return QStringLiteral("pomodoroStrip");
    case BubbleMode::plainText:
        break;
    }
    // plainText and any value outside the listed cases give "bubblePlainText".
    return QStringLiteral("bubblePlainText");
}

BubbleMode selectBubbleMode(const BubbleModeInputs& in)
{
    // Checked in precedence order and the first true wins; with both praise and a prompt set,
    // praise shows.
    if (in.hasPraise)
        return BubbleMode::praise;
    if (in.isStretchActive)
        return BubbleMode::stretchStrip;
    // A countdown needs both values; seconds without a total fall through to the prompt or later
    // checks.
    if (in.hasTimerSeconds && in.hasTimerTotal)
        return BubbleMode::timerCard;
    if (in.hasDialogue)
        return BubbleMode::dialogueCard;
    if (in.pomodoroState != PomodoroState::idle)
        return BubbleMode::pomodoroStrip;
    return BubbleMode::plainText;
}

QColor categoryAccentColor(std::optional<DialogueCategory> category)
{
    // No category gives the same cyan as standUp.
    if (!category)
        return QColor::fromRgbF(0.2f, 0.74f, 0.9f);
    switch (*category) {
    case DialogueCategory::standUp:
        return QColor::fromRgbF(0.2f, 0.74f, 0.9f);
    case DialogueCategory::eyeRest:
        return QColor::fromRgbF(0.36f, 0.34f, 0.84f);
    case DialogueCategory::posture:
        return QColor::fromRgbF(0.2f, 0.78f, 0.35f);
    case DialogueCategory::wristRelief:
        return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    case DialogueCategory::hydration:
        return QColor::fromRgbF(0.0f, 0.48f, 1.0f);
    case DialogueCategory::pomodoroFocus:
        return QColor::fromRgbF(0.69f, 0.32f, 0.87f);
    case DialogueCategory::petNeed:
        return QColor::fromRgbF(1.0f, 0.18f, 0.33f);
    case DialogueCategory::dailyRitual:
        return QColor::fromRgbF(1.0f, 0.8f, 0.0f);
    case DialogueCategory::calendarEvent:
        return QColor::fromRgbF(1.0f, 0.4f, 0.3f);
    case DialogueCategory::reminderTask:
        return QColor::fromRgbF(0.25f, 0.78f, 0.65f);
    }
    // A value outside the listed cases also gets that cyan.
    return QColor::fromRgbF(0.2f, 0.74f, 0.9f);
}

double ringFraction(qint64 remaining, qint64 total)
{
    // A total of 0 or less counts as 1. Example: 30 left of 120 gives 0.25; more left than the
    // total gives over 1.
    return double(remaining) / double(std::max<qint64>(1, total));
}

double pomodoroProgress(PomodoroState state, qint64 secondsRemaining, qint64 focusSeconds, qint64 breakSeconds)
{
    // focusing uses the focus length, and every other state uses the break length. Example: 300 s
    // left of 1500 gives 1 − 0.2 = 0.8.
    const double total = double(std::max<qint64>(1, state == PomodoroState::focusing ? focusSeconds : breakSeconds));
    return std::clamp(1.0 - double(secondsRemaining) / total, 0.0, 1.0);
}

QString stretchStepCounter(int index, int count)
{
    // The index is 0-based and is shown 1-based.
    return L10n::stretchStep(index + 1, count);
}

QPainterPath bubbleTailPath(const QRectF& rect)
{
    QPainterPath path;
    // Traced top-left, top-right, then bottom centre; closing the path gives the triangle.
    path.moveTo(rect.left(), rect.top());
    path.lineTo(rect.right(), rect.top());
    path.lineTo(rect.center().x(), rect.bottom());
    path.closeSubpath();
    return path;
}
