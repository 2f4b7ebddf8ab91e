/*
 * Returns the speech bubble's labels as literals that take no language argument, so callers cannot
 * switch them. Any change of wording made here applies to both interface languages.
 */
#include "core/localization/L10n.h"

// The speech bubble's fixed labels, shown in English in both languages; the tooltips of the stretch strip are
// Indonesian in both.
namespace L10n {

QString praiseHeading()
{
    return QStringLiteral("GOOD JOB!");
}

QString timerDefaultLabel()
{
    return QStringLiteral("Timer");
}

QString timerRunningStatus()
{
    return QStringLiteral("Breathe & Relax...");
}

QString timerDoneStatus()
{
    return QStringLiteral("Done!");
}

QString timerCompleteButton()
{
    return QStringLiteral("Complete");
}

QString timerFinishedEarlyPraise()
{
    return QStringLiteral("Finished early! Great job! ✨");
}

QString focusStripFocusing()
{
    return QStringLiteral("FOCUS");
}

QString focusStripBreaking()
{
    return QStringLiteral("BREAK");
}

QString focusStripPaused()
{
    return QStringLiteral("PAUSED");
}

QString focusStripPause()
{
    return QStringLiteral("Pause");
}

QString focusStripResume()
{
    return QStringLiteral("Resume");
}

QString focusStripStop()
{
    return QStringLiteral("Stop");
}

QString focusStripOpen()
{
    return QStringLiteral("Open");
}

// Chained arg fills %1 with step and then %2 with count, so step 2 of 4 reads "STEP 2/4". Nothing
// checks that step lies within count.
QString stretchStep(qint64 step, qint64 count)
{
    return QStringLiteral("STEP %1/%2").arg(step).arg(count);
}

QString stretchSkipButton()
{
    return QStringLiteral("Skip");
}

QString stretchSkipTooltip()
{
    return QStringLiteral("Lanjut ke gerakan berikutnya");
}

QString stretchCancelButton()
{
    return QStringLiteral("Cancel");
}

QString stretchCancelTooltip()
{
    return QStringLiteral("Batal");
}

} // namespace L10n
