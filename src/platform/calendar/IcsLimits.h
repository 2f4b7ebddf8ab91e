#pragma once

#include <QDateTime>
#include <QtGlobal>

// Bounds that keep a hostile or broken calendar file from hanging the reader or flooding memory.
struct IcsLimits
{
    qint64 maxFileBytes = 16 * 1024 * 1024;
    // Recurrence steps one event or task may take; past it, the whole component is skipped.
    qint64 maxStepsPerComponent = 100'000;
    // Occurrences of one component inside the window; past it, the whole component is skipped.
    qint64 maxOccurrencesPerComponent = 1'000;
    // RDATE and EXDATE values of one component; past it, the whole component is skipped.
    qint64 maxDatesPerComponent = 10'000;
    // Recurrence steps of one whole fetch; once spent, further recurring components are skipped.
    qint64 maxStepsPerFetch = 2'000'000;
    // Sub-components one time-zone definition may have before it is ignored (its times become floating).
    qint64 maxZoneRules = 200;
};

// The instants a fetch covers, in UTC. Events are taken when they overlap [start, end]; tasks when they
// are due within it, both ends included.
struct IcsWindow
{
    QDateTime start;
    QDateTime end;
};
