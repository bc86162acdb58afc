// SPDX-License-Identifier: MIT
#pragma once
// Driving the simulated oscilloscope from a test: its scenario, its call log,
// and a scratch folder for the files a transfer writes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "windows/posix_compat.hpp"  // mkdtemp, setenv, unsetenv
#endif

namespace acq::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "acq3091-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One call in the simulator's log: its name and its key=value fields.
struct LoggedCall {
  std::string name;
  std::map<std::string, std::string> fields;
  std::string Field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
};

inline std::vector<LoggedCall> ReadSimLog(const std::string& path) {
  std::vector<LoggedCall> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    LoggedCall call;
    words >> call.name;
    std::string word;
    while (words >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) {
        call.fields[word.substr(0, eq)] = word.substr(eq + 1);
      }
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

// Sets the simulator's scenario for the transfers that follow (it is read
// again at every ibdev) and takes it away afterwards. A log is always kept.
class SimScenario {
 public:
  explicit SimScenario(const std::string& settings = "") {
    log_ = folder_.File("sim.log");
    std::string value = "log=" + log_;
    if (!settings.empty()) {
      value += ";" + settings;
    }
    setenv("ACQ3091_SIM", value.c_str(), 1);
  }
  ~SimScenario() { unsetenv("ACQ3091_SIM"); }
  std::vector<LoggedCall> Calls() const { return ReadSimLog(log_); }
  const std::string& LogPath() const { return log_; }

 private:
  ScratchFolder folder_;
  std::string log_;
};

}  // namespace acq::test
