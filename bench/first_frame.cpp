// Times a program's launch to the first frame it puts on the screen: starts the program, watches every
// top-level window created on the display from then on (Damage extension), and stops at the first damage
// to a window whose _NET_WM_PID is the program's. Prints "map MS first-frame MS", then ends the program.
//
//   first_frame [--timeout MS] -- PROGRAM [ARGS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Declared here so posix_spawnp can hand this process's own environment to the program it starts.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since start as a fraction, on the steady clock, so changes to the wall clock cannot
// shift the measured times.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// With only_if_exists set to 0 the server creates the atom if needed; a failed request yields
// XCB_ATOM_NONE instead of a value.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Returns -1 unless the window has a 32-bit property of exactly 4 bytes, and a started child's pid
// is never -1, so windows without _NET_WM_PID never match.
pid_t windowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = -1;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    int timeoutMs = 10000;
    int first = 1;
    // Options are read only up to "--", and anything else before it is skipped; for "--timeout 500
    // -- app -x" this gives timeoutMs 500 and first pointing at "app".
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
    }
    if (first >= argc) {
        std::fputs("usage: first_frame [--timeout MS] -- PROGRAM [ARGS...]\n", stderr);
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("first_frame: no display\n", stderr);
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fputs("first_frame: no Damage extension\n", stderr);
        return 2;
    }
    // The Damage extension expects its version to be queried before its other requests; the reply
    // is freed unread.
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure events on the root report each new top-level window as a CreateNotify.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    // The selection is in force once a round trip has come back.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's output and errors go to /dev/null, so the result line is the only thing
    // printed.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The start time is taken before the spawn, so both times include process startup.
    const Clock::time_point start = Clock::now();
    pid_t child = -1;
    if (posix_spawnp(&child, argv[first], &actions, nullptr, argv + first, environ) != 0) {
        std::fprintf(stderr, "first_frame: cannot start %s\n", argv[first]);
        return 2;
    }

    std::set<xcb_window_t> watched;
    double mappedMs = -1;
    double frameMs = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (frameMs < 0 && msSince(start) < timeoutMs) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            pollfd p{fd, POLLIN, 0};
            // Waiting at most 50 ms keeps the timeout check running when no events arrive.
            poll(&p, 1, 50);
            continue;
        }
        // The mask clears the bit that marks events delivered through SendEvent.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
            const xcb_window_t window = create->window;
            // Each window gets one damage object, at a level that reports when its damaged region
            // becomes non-empty; the flush sends these requests before the next wait.
            if (watched.insert(window).second) {
                xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
                xcb_flush(c);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (mappedMs < 0 && watched.count(map->window) && windowPid(c, map->window, netWmPid) == child)
                mappedMs = msSince(start);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            // The time is read before windowPid's round trip, so that delay is not counted.
            const double at = msSince(start);
            const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (windowPid(c, notify->drawable, netWmPid) == child)
                frameMs = at;
        }
        std::free(event);
    }

    // The child is ended and reaped whether or not a frame arrived.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (frameMs < 0) {
        std::fputs("first_frame: no frame before the timeout\n", stderr);
        return 1;
    }
    // "map" prints -1.0 when no matching map event came before the first damage.
    std::printf("map %.1f first-frame %.1f\n", mappedMs, frameMs);
    return 0;
}
