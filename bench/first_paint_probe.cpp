// Starts a program, waits for the first paint of its window (the first time the window's
// content is not one flat colour), lets it settle, then reports the time from process start to
// that paint and the resident memory of the program and every process it started. Ends them all.
//
//   velk-bench-first-paint TITLE SETTLE_MS PROGRAM [ARGS...]
//   -> first_paint_ms=312 rss_kb=401234 processes=4
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }  // windows may vanish while we look

std::optional<Window> find_window(Display* display, Window parent, const std::string& title) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
    if (!found) found = find_window(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

bool has_content(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                            ZPixmap);
  if (!image) return false;
  unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < image->height && !varied; y += 2)
    for (int x = 0; x < image->width && !varied; x += 2) varied = XGetPixel(image, x, y) != first;
  XDestroyImage(image);
  return varied;
}

std::map<pid_t, std::vector<pid_t>> children_by_parent() {
  std::map<pid_t, std::vector<pid_t>> children;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    auto close = line.rfind(')');
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    children[parent].push_back(pid);
  }
  if (proc) closedir(proc);
  return children;
}

std::vector<pid_t> process_tree(pid_t root) {
  auto children = children_by_parent();
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (pid_t child : children[tree[i]]) tree.push_back(child);
  return tree;
}

long rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void end_all(pid_t program) {
  auto tree = process_tree(program);
  kill(program, SIGTERM);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(program, nullptr, WNOHANG) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (pid_t pid : tree) kill(pid, SIGKILL);
  waitpid(program, nullptr, WNOHANG);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velk-bench-first-paint TITLE SETTLE_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  std::string title = argv[1];
  int settle_ms = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "velk-bench-first-paint: no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_errors);

  auto start = Clock::now();
  pid_t program = fork();
  if (program == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  std::optional<double> painted_ms;
  while (!painted_ms && Clock::now() - start < std::chrono::seconds(60)) {
    if (waitpid(program, nullptr, WNOHANG) == program) break;
    auto window = find_window(display, DefaultRootWindow(display), title);
    if (window && has_content(display, *window))
      painted_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!painted_ms) {
    std::fprintf(stderr, "velk-bench-first-paint: %s never painted\n", title.c_str());
    end_all(program);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
  auto tree = process_tree(program);
  long total = 0;
  for (pid_t pid : tree) total += rss_kb(pid);
  std::printf("first_paint_ms=%.0f rss_kb=%ld processes=%zu\n", *painted_ms, total, tree.size());
  end_all(program);
  XCloseDisplay(display);
  return 0;
}
