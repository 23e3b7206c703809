#include "host/app/app_config.h"

#include "host/app/embedded_client.h"

namespace velk::app {

Result<shell::AppSpec> build_app_spec() {
  shell::AppSpec spec;
  spec.app_id = kApplicationId;
  spec.name = kAutomationName;
  spec.version = VELK_VERSION;
  spec.main_window = {.label = "main",
                      .title = kProductName,
                      .width = 1200,
                      .height = 780,
                      .min_width = 820,
                      .min_height = 560};
  spec.files = embedded_client_files();
  spec.icon_path = "/icon-192.png";
  bool has_page = false;
  for (const auto& file : spec.files) has_page = has_page || file.path == "/index.html";
  if (!has_page) return Error{"the embedded client files have no /index.html"};
  return spec;
}

}  // namespace velk::app
