// SPDX-License-Identifier: MIT
#pragma once
// A file written in a scratch folder and read back, and the message of the
// error that an action throws.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/errors.hpp"
#include "output/acquisition_file.hpp"
#include "support/sim_scenario.hpp"

namespace acq::test {

template <typename Fn>
std::string MessageOf(Fn&& fn) {
  try {
    fn();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "(nothing thrown)";
}

class FileTest : public ::testing::Test {
 protected:
  std::string Written(const std::function<void(AcquisitionFile&)>& write) {
    const std::string path = folder_.File("out.txt");
    AcquisitionFile file(path);
    write(file);
    file.Close();
    return ReadFileBytes(path);
  }
  ScratchFolder folder_;
};

}  // namespace acq::test
