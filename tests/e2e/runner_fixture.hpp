// SPDX-License-Identifier: MIT
#pragma once
// The headless runner run as a child process against the simulated
// oscilloscope, in a scratch folder, with the simulator's log there.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "e2e/transfer_fixture.hpp"
#include "support/run_process.hpp"
#include "support/test_paths.hpp"

namespace acq::test {

inline const std::string kRunner = std::string(ACQ_TEST_BUILD_DIR) + "/acq3091-transfer";
inline const std::string kSimFolder = std::string(ACQ_TEST_BUILD_DIR) + "/sim";

class Runner : public ::testing::Test {
 protected:
  // The simulator on the loader's path, logging to `log_`, and the C locale,
  // unless `env` says otherwise.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> env = {}) const {
    env.emplace("LD_LIBRARY_PATH", kSimFolder);
    env.emplace("ACQ3091_SIM", "log=" + log_);
    env.emplace("LC_ALL", "C");
    return env;
  }
  // Runs the runner to its end; one that hangs is ended after a minute.
  ProcessResult Run(const std::vector<std::string>& args,
                    std::map<std::string, std::string> env = {}) {
    return RunProcessIn("", kRunner, args, Env(std::move(env)), std::chrono::seconds(60));
  }
  std::string File() const { return folder_.File("out.txt"); }
  std::vector<std::string> Lines() const { return SplitLines(ReadFileBytes(File())); }

  ScratchFolder folder_;
  std::string log_ = folder_.File("sim.log");
};

}  // namespace acq::test
