#pragma once

#include <functional>

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

// Runs `run` once on `context`'s thread after `ms`. The source returned is the caller's reference: destroying it
// before then cancels the run.
GSource* edsAfter(GMainContext* context, int ms, std::function<void()> run);

// What the store refused (a view, a list, an open) is asked again after a wait that starts at a second and doubles
// with each refusal in a row, up to a minute.
inline constexpr int kEdsRetryFirstMs = 1000;
inline constexpr int kEdsRetryMostMs = 60000;
int edsRetryWaitMs(int refusals);
