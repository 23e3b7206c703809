// Starts a program, waits for the first paint of its window (the first time the window's
// content is not one flat colour), lets it settle, then reports the time from process start to
// that paint and the resident memory of the program and every process it started. Ends them all.
//
//   velk-bench-first-paint TITLE SETTLE_MS PROGRAM [ARGS...]
//   -> first_paint_ms=312 rss_kb=401234 processes=4
//
// VELK_PROBE_REGION="X,Y,W,H" also follows that part of the window from first paint to the end of
// the settle time: region_final_ms is when it first showed what it shows at the end, and
// region_states how many different pictures it showed (1: the first paint already held the final
// one). empty_page_ms is how long the window showed one flat colour, the one its content is then
// drawn on, before that content (0 when it never did). VELK_PROBE_DUMP=FILE writes the window as
// it is at the end as a PPM image.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

// The program's title may carry an unread count ahead of its name: "(3) VELK Messenger".
bool is_titled(const std::string& name, const std::string& title) {
  if (name == title) return true;
  return name.size() > title.size() && name.ends_with(") " + title) && name.front() == '(';
}

std::optional<Window> find_window(Display* display, Window parent, const std::string& title) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (is_titled(name, title)) found = children[i];
      XFree(name);
    }
    if (!found) found = find_window(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// What the window shows: nothing yet (not viewable), one flat colour, or content.
struct Look {
  bool viewable = false;
  bool varied = false;
  unsigned long first_pixel = 0;
};

Look look_at(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return {};
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  Look look{.viewable = true, .first_pixel = XGetPixel(image, 0, 0)};
  for (int y = 0; y < image->height && !look.varied; y += 2)
    for (int x = 0; x < image->width && !look.varied; x += 2)
      look.varied = XGetPixel(image, x, y) != look.first_pixel;
  XDestroyImage(image);
  return look;
}

struct Region {
  int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Region> region_from_environment() {
  const char* text = std::getenv("VELK_PROBE_REGION");
  Region region;
  if (!text ||
      std::sscanf(text, "%d,%d,%d,%d", &region.x, &region.y, &region.width, &region.height) != 4)
    return std::nullopt;
  return region;
}

// FNV-1a over the region's pixels; nothing when the window cannot be read.
std::optional<std::uint64_t> region_hash(Display* display, Window window, const Region& region) {
  XImage* image = XGetImage(display, window, region.x, region.y, region.width, region.height,
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      hash = (hash ^ XGetPixel(image, x, y)) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

// Each change of the region: when it was first seen, and what it showed.
using RegionStates = std::vector<std::pair<double, std::uint64_t>>;

void note_region(RegionStates& states, double at_ms, std::optional<std::uint64_t> hash) {
  if (hash && (states.empty() || states.back().second != *hash)) states.emplace_back(at_ms, *hash);
}

void dump_window(Display* display, Window window, const char* path) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image->width << " " << image->height << "\n255\n";
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      char rgb[3] = {char((pixel >> 16) & 0xff), char((pixel >> 8) & 0xff), char(pixel & 0xff)};
      out.write(rgb, 3);
    }
  XDestroyImage(image);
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
  auto since_start = [start] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::optional<double> painted_ms;
  std::optional<Window> window;
  std::map<unsigned long, double> flat_seen_ms;  // each flat colour shown before content
  unsigned long painted_corner = 0;
  while (!painted_ms && Clock::now() - start < std::chrono::seconds(60)) {
    if (waitpid(program, nullptr, WNOHANG) == program) break;
    window = find_window(display, DefaultRootWindow(display), title);
    Look look = window ? look_at(display, *window) : Look{};
    if (look.varied) {
      painted_ms = since_start();
      painted_corner = look.first_pixel;
    } else {
      if (look.viewable) flat_seen_ms.emplace(look.first_pixel, since_start());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!painted_ms) {
    std::fprintf(stderr, "velk-bench-first-paint: %s never painted\n", title.c_str());
    end_all(program);
    return 1;
  }
  auto region = region_from_environment();
  RegionStates states;
  if (region) note_region(states, *painted_ms, region_hash(display, *window, *region));
  auto settled = Clock::now() + std::chrono::milliseconds(settle_ms);
  while (Clock::now() < settled) {
    if (region) note_region(states, since_start(), region_hash(display, *window, *region));
    std::this_thread::sleep_for(std::chrono::milliseconds(region ? 5 : 50));
  }
  if (const char* dump = std::getenv("VELK_PROBE_DUMP")) dump_window(display, *window, dump);
  auto tree = process_tree(program);
  long total = 0;
  for (pid_t pid : tree) total += rss_kb(pid);
  std::printf("first_paint_ms=%.0f rss_kb=%ld processes=%zu", *painted_ms, total, tree.size());
  // An empty page: the window flat in the colour its content is then drawn on.
  auto empty = flat_seen_ms.find(painted_corner);
  std::printf(" empty_page_ms=%.0f",
              empty == flat_seen_ms.end() ? 0.0 : *painted_ms - empty->second);
  if (!states.empty())
    std::printf(" region_final_ms=%.0f region_states=%zu", states.back().first, states.size());
  std::printf("\n");
  end_all(program);
  XCloseDisplay(display);
  return 0;
}
