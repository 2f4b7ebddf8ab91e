/*
 * Schedules a function to run once on a GLib main context after a delay, and computes how long to
 * wait before asking the store again after a refusal.
 */
#include "EdsLater.h"

#include <algorithm>

#include <glib.h>

GSource* edsAfter(GMainContext* context, int ms, std::function<void()> run)
{
    GSource* source = g_timeout_source_new(guint(std::max(0, ms)));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(run)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, context);
    return source;
}

int edsRetryWaitMs(int refusals)
{
    // Three refusals wait 1000<<3 = 8000 ms; six or more would give 64000, which is capped at
    // 60000.
    return std::min(kEdsRetryMostMs, kEdsRetryFirstMs << std::clamp(refusals, 0, 6));
}
