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
    unsetenv(kVariable);
  }
  void TearDown() override {
    fs::remove_all(dri_);
    unsetenv(kVariable);
  }
  void add_node(const char* name) { std::ofstream(dri_ / name).put('\0'); }

  static constexpr const char* kVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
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

TEST_F(PaintingMode, PaintsOnCpuOnlyWithoutGpuAndWithoutTheUsersChoice) {
  add_node("renderD128");
  paint_on_cpu_without_gpu(dri_);
  EXPECT_EQ(std::getenv(kVariable), nullptr);

  paint_on_cpu_without_gpu(dri_ / "missing");
  ASSERT_NE(std::getenv(kVariable), nullptr);
  EXPECT_STREQ(std::getenv(kVariable), "1");

  setenv(kVariable, "0", 1);
  paint_on_cpu_without_gpu(dri_ / "missing");
  EXPECT_STREQ(std::getenv(kVariable), "0");
}

}  // namespace
}  // namespace velk::shell
