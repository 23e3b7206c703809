#include "host/shell/gtk/single_instance.h"

#include <cstdio>

#include "host/shell/backend/instance.h"
#include "host/shell/gtk/bus_name.h"
#include "host/shell/gtk/main_window.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

// A later start asked this copy to show itself: raise the main window, taking the focus with
// the launcher's startup time when the launcher sent one.
void on_activate(GApplication*, gpointer) { present_main_window(); }

void hand_over(GApplication* application) {
  g_application_activate(application);
  // The request is sent asynchronously; make sure it has left before this process ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

// `change` applied to the registered application's name on its bus; nothing without one.
std::function<void()> on_instance_name(void (*change)(GDBusConnection*, const std::string&)) {
  GtkApplication* application = shell_state().application;
  GDBusConnection* bus =
      application ? g_application_get_dbus_connection(G_APPLICATION(application)) : nullptr;
  if (!bus) return [] {};
  std::string name = g_application_get_application_id(G_APPLICATION(application));
  g_object_ref(bus);  // for the rest of the process, like the application
  return [bus, name, change] { change(bus, name); };
}

}  // namespace

Result<InstanceRole> claim_instance(const std::string& app_id, bool automation) {
  // The window class (X11) and app id (Wayland) come from these: the name before GTK starts,
  // the class after, as starting GTK derives a capitalised class from the name.
  g_set_prgname(app_id.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"no display is available"};
  gdk_set_program_class(app_id.c_str());

  GApplicationFlags flags = automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  GtkApplication* application = gtk_application_new(app_id.c_str(), flags);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application), nullptr, &error)) {
    // Without the session bus's help the program still works, only without the hand-over.
    std::fprintf(stderr, "velk-messenger: a second start will open a second window: %s\n",
                 error->message);
    g_error_free(error);
    g_object_unref(application);
    return InstanceRole::kFirst;
  }
  if (g_application_get_is_remote(G_APPLICATION(application))) {
    hand_over(G_APPLICATION(application));
    return InstanceRole::kHandedOver;  // the registered application lives until the process ends
  }
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), nullptr);
  shell_state().application = application;  // for the whole run
  return InstanceRole::kFirst;
}

std::function<void()> instance_name_releaser() { return on_instance_name(release_bus_name); }

std::function<void()> instance_name_reclaimer() { return on_instance_name(claim_bus_name); }

void adopt_main_window(GtkWindow* window) {
  if (GtkApplication* application = shell_state().application)
    gtk_application_add_window(application, window);
}

}  // namespace velk::shell
