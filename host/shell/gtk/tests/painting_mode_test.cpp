#include "host/shell/gtk/painting_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;

class PaintingMode : public ::testing::Test {
 protected:
  void SetUp() override {
    dri_ = fs::temp_directory_path() / ("velk-dri-" + std::to_string(::getpid()));
    fs::create_directories(dri_);
    for (const char* variable : kVariables) unsetenv(variable);
  }
  void TearDown() override {
    fs::remove_all(dri_);
    for (const char* variable : kVariables) unsetenv(variable);
  }
  void add_node(const char* name) { std::ofstream(dri_ / name).put('\0'); }

  static constexpr const char* kVariables[] = {"WEBKIT_SKIA_ENABLE_CPU_RENDERING",
                                               "WEBKIT_DISABLE_COMPOSITING_MODE"};
  fs::path dri_;
};

TEST_F(PaintingMode, FindsOnlyRenderNodes) {
  EXPECT_FALSE(has_gpu_render_node(dri_ / "missing"));
  EXPECT_FALSE(has_gpu_render_node(dri_));
  add_node("card0");
  EXPECT_FALSE(has_gpu_render_node(dri_));
  add_node("renderD128");
  EXPECT_TRUE(has_gpu_render_node(dri_));
}

TEST_F(PaintingMode, PaintsOnCpuWithoutCompositingOnlyWithoutGpu) {
  add_node("renderD128");
  paint_on_cpu_without_gpu(dri_);
  for (const char* variable : kVariables) EXPECT_EQ(std::getenv(variable), nullptr) << variable;

  paint_on_cpu_without_gpu(dri_ / "missing");
  for (const char* variable : kVariables) {
    ASSERT_NE(std::getenv(variable), nullptr) << variable;
    EXPECT_STREQ(std::getenv(variable), "1") << variable;
  }
}

TEST_F(PaintingMode, KeepsEachVariableTheUserSet) {
  for (const char* chosen : kVariables) {
    for (const char* variable : kVariables) unsetenv(variable);
    setenv(chosen, "0", 1);
    paint_on_cpu_without_gpu(dri_ / "missing");
    for (const char* variable : kVariables)
      EXPECT_STREQ(std::getenv(variable), variable == chosen ? "0" : "1") << variable;
  }
}

}  // namespace
}  // namespace velk::shell
