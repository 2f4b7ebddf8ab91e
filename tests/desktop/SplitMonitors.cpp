// Splits the X screen into two RandR monitors, A 1280x800 at 0,0 (primary, on the screen's output) and
// B 1280x720 at 1280,0, and holds them: the server drops them when this client disconnects. Prints "ready"
// once they are set, then waits for its standard input to close.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>

namespace {

bool setMonitor(Display* dpy, Window root, const char* name, int x, int y, int w, int h, RROutput output)
{
    XRRMonitorInfo* m = XRRAllocateMonitor(dpy, output ? 1 : 0);
    if (!m)
        return false;
    m->name = XInternAtom(dpy, name, False);
    m->primary = output != 0;
    m->x = x;
    m->y = y;
    m->width = w;
    m->height = h;
    m->mwidth = w / 4;
    m->mheight = h / 4;
    if (output)
        m->outputs[0] = output;
    XRRSetMonitor(dpy, root, m);
    XRRFreeMonitors(m);
    return true;
}

} // namespace

int main(void)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    XRRScreenResources* res = XRRGetScreenResources(dpy, root);
    if (!res || res->noutput < 1) {
        fprintf(stderr, "no output\n");
        return 1;
    }
    const RROutput output = res->outputs[0];
    XRRFreeScreenResources(res);
    if (!setMonitor(dpy, root, "A", 0, 0, 1280, 800, output) || !setMonitor(dpy, root, "B", 1280, 0, 1280, 720, 0))
        return 1;
    XSync(dpy, False);
    printf("ready\n");
    fflush(stdout);
    while (getchar() != EOF) {
    }
    XCloseDisplay(dpy);
    return 0;
}
