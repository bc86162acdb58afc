// SPDX-License-Identifier: MIT
#pragma once
// The benchmarks' shell: any box but the about text ends the run, which
// must see every transfer complete.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/shell.hpp"

namespace {

class SilentShell final : public acq::Shell {
 public:
  void ErrorBox(const std::string& text) override { Fail(text); }
  void InformationBox(const std::string&) override {}
  void NoticeBox(const std::string& text) override { Fail(text); }
  void ExceptionBox(const std::string& text) override { Fail(text); }
  [[noreturn]] void Stop() override { std::_Exit(1); }

 private:
  [[noreturn]] static void Fail(const std::string& text) {
    std::fprintf(stderr, "unexpected box: %s\n", text.c_str());
    std::_Exit(1);
  }
};

}  // namespace
