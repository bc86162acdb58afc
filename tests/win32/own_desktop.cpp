// SPDX-License-Identifier: MIT
// Each window test process works on a desktop of its own, so that tests run
// side by side (ctest -j2) never see or take each other's windows, focus,
// pointer or keys. Set up before the first test creates a window.

#include <gtest/gtest.h>

#include "window_driver.hpp"

namespace acq::test {
namespace {

class OwnDesktopEnvironment final : public testing::Environment {
 public:
  void SetUp() override {
    const std::string name = OwnDesktopName();
    HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(desktop, nullptr) << "CreateDesktopA failed: " << GetLastError();
    ASSERT_TRUE(SetThreadDesktop(desktop)) << "SetThreadDesktop failed: " << GetLastError();
    win32::PrepareApplication(GetModuleHandleA(nullptr));
  }
};

[[maybe_unused]] testing::Environment* const g_own_desktop =
    testing::AddGlobalTestEnvironment(new OwnDesktopEnvironment);

}  // namespace

std::string OwnDesktopName() { return "acq3091-tests-" + std::to_string(GetCurrentProcessId()); }

}  // namespace acq::test
