// Prints a line for every update of the screen: the wall-clock time in milliseconds (the same
// clock as a page's performance.timeOrigin + performance.now()) and the updated rectangle. Meant
// for a private X display where only the measured program draws; runs until it is ended.
//
//   velk-bench-screen-updates
//   -> 1797302400123.456 0 0 1280 800
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "velk-bench-screen-updates: no display\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "velk-bench-screen-updates: the display has no DAMAGE extension\n");
    return 1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("ready\n");
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) continue;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    std::printf("%.3f %d %d %d %d\n", std::chrono::duration<double, std::milli>(now).count(),
                damage.area.x, damage.area.y, damage.area.width, damage.area.height);
  }
}
