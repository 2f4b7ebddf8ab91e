#pragma once

#include <optional>

// For a test program whose tests each need a process of their own (a library keeps a process's first
// session bus): run whole, each selected test runs in a child process of this program, in GoogleTest's order
// (shuffled with the run's seed when asked), its output passed through. Returns the program's exit status,
// or nothing when this process should run the tests itself: one test selected, a listing, or a child.
// After InitGoogleTest; `argc`/`argv` as it left them.
std::optional<int> runEachTestInAProcessOfItsOwn(int argc, char** argv);
