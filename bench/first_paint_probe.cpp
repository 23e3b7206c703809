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
// it is at the end as a PPM image; VELK_PROBE_PICTURES=FOLDER (an existing folder) writes each
// picture the region showed, and the whole window as it was then, as PPM images. cpu_ms and
// runqueue_ms: the time the program's threads (of the processes still running) had spent on a CPU
// and waiting for one, up to first paint; VELK_PROBE_THREADS=FILE writes them thread by thread.
// page_cpu_ms and page_runqueue_ms: the same for the web process's main thread alone (the page's
// script, style, layout and painting), 0 when no web process was running at first paint.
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

// The region's pixels as 0xRRGGBB values, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

std::optional<Picture> grab(Display* display, Window window, const Region& region) {
  XImage* image = XGetImage(display, window, region.x, region.y, region.width, region.height,
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Picture picture{.width = image->width, .height = image->height, .pixels = {}};
  picture.pixels.reserve(std::size_t(image->width) * image->height);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      picture.pixels.push_back(std::uint32_t(XGetPixel(image, x, y) & 0xffffff));
  XDestroyImage(image);
  return picture;
}

// FNV-1a over the pixels.
std::uint64_t hash_of(const Picture& picture) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint32_t pixel : picture.pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

void write_ppm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
  for (std::uint32_t pixel : picture.pixels) {
    char rgb[3] = {char((pixel >> 16) & 0xff), char((pixel >> 8) & 0xff), char(pixel & 0xff)};
    out.write(rgb, 3);
  }
}

Region whole_window(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return {0, 0, attributes.width, attributes.height};
}

// Each change of the region: when it was first seen, and what it showed.
using RegionStates = std::vector<std::pair<double, std::uint64_t>>;

// Follows the region; with a folder (VELK_PROBE_PICTURES) it writes each new picture of the region
// and of the whole window at that moment there, named by their order and time.
class RegionWatch {
 public:
  RegionWatch(Display* display, Window window, Region region, const char* folder)
      : display_(display), window_(window), region_(region), folder_(folder ? folder : "") {}

  void look(double at_ms) {
    auto picture = grab(display_, window_, region_);
    if (!picture) return;
    std::uint64_t hash = hash_of(*picture);
    if (!states_.empty() && states_.back().second == hash) return;
    states_.emplace_back(at_ms, hash);
    if (folder_.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "/%02zu-%05.0fms", states_.size(), at_ms);
    write_ppm(*picture, folder_ + name + "-region.ppm");
    if (auto whole = grab(display_, window_, whole_window(display_, window_)))
      write_ppm(*whole, folder_ + name + "-window.ppm");
  }

  const RegionStates& states() const { return states_; }

 private:
  Display* display_;
  Window window_;
  Region region_;
  std::string folder_;
  RegionStates states_;
};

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

// One thread's time on a CPU and waiting for one, from /proc/PID/task/TID/schedstat (ns).
struct ThreadTime {
  std::string process, thread;
  double run_ms = 0, wait_ms = 0;
  bool main = false;  // the process's first thread
};

std::string read_name(const std::string& path) {
  std::ifstream file(path);
  std::string name;
  std::getline(file, name);
  return name;
}

std::vector<ThreadTime> thread_times(const std::vector<pid_t>& tree) {
  std::vector<ThreadTime> times;
  for (pid_t pid : tree) {
    std::string process_dir = "/proc/" + std::to_string(pid);
    std::string process = read_name(process_dir + "/comm");
    DIR* tasks = opendir((process_dir + "/task").c_str());
    while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
      if (entry->d_name[0] == '.') continue;
      std::string task_dir = process_dir + "/task/" + entry->d_name;
      std::ifstream schedstat(task_dir + "/schedstat");
      double run_ns = 0, wait_ns = 0;
      if (!(schedstat >> run_ns >> wait_ns)) continue;
      times.push_back({process, read_name(task_dir + "/comm"), run_ns / 1e6, wait_ns / 1e6,
                       entry->d_name == std::to_string(pid)});
    }
    if (tasks) closedir(tasks);
  }
  return times;
}

// The tree's CPU time, and with VELK_PROBE_THREADS=FILE each thread's, one a line.
void report_cpu(const std::vector<ThreadTime>& times) {
  double run_ms = 0, wait_ms = 0, page_run_ms = 0, page_wait_ms = 0;
  for (const auto& time : times) {
    run_ms += time.run_ms, wait_ms += time.wait_ms;
    // comm is cut to 15 characters: "WebKitWebProces".
    if (time.main && time.process.starts_with("WebKitWebProc"))
      page_run_ms += time.run_ms, page_wait_ms += time.wait_ms;
  }
  std::printf(" cpu_ms=%.0f runqueue_ms=%.0f threads=%zu", run_ms, wait_ms, times.size());
  std::printf(" page_cpu_ms=%.0f page_runqueue_ms=%.0f", page_run_ms, page_wait_ms);
  const char* path = std::getenv("VELK_PROBE_THREADS");
  if (!path) return;
  std::ofstream out(path);
  for (const auto& time : times)
    out << time.process << '\t' << time.thread << '\t' << time.run_ms << '\t' << time.wait_ms
        << '\n';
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
  auto cpu_at_paint = thread_times(process_tree(program));
  auto region = region_from_environment();
  std::optional<RegionWatch> watch;
  if (region) watch.emplace(display, *window, *region, std::getenv("VELK_PROBE_PICTURES"));
  if (watch) watch->look(*painted_ms);
  auto settled = Clock::now() + std::chrono::milliseconds(settle_ms);
  while (Clock::now() < settled) {
    if (watch) watch->look(since_start());
    std::this_thread::sleep_for(std::chrono::milliseconds(watch ? 5 : 50));
  }
  if (const char* dump = std::getenv("VELK_PROBE_DUMP"))
    if (auto whole = grab(display, *window, whole_window(display, *window)))
      write_ppm(*whole, dump);
  auto tree = process_tree(program);
  long total = 0;
  for (pid_t pid : tree) total += rss_kb(pid);
  std::printf("first_paint_ms=%.0f rss_kb=%ld processes=%zu", *painted_ms, total, tree.size());
  // An empty page: the window flat in the colour its content is then drawn on.
  auto empty = flat_seen_ms.find(painted_corner);
  std::printf(" empty_page_ms=%.0f",
              empty == flat_seen_ms.end() ? 0.0 : *painted_ms - empty->second);
  if (watch && !watch->states().empty())
    std::printf(" region_final_ms=%.0f region_states=%zu", watch->states().back().first,
                watch->states().size());
  report_cpu(cpu_at_paint);
  std::printf("\n");
  end_all(program);
  XCloseDisplay(display);
  return 0;
}
