// SPDX-License-Identifier: MIT
#pragma once
// Runs a program of the build with arguments and extra environment, and
// gives its exit status and what it wrote on standard error.

#include <string>

namespace acq::test {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it (Linux), 0 when it exited
  bool timed_out = false;  // ended by the test after its time limit
  std::string err;
  std::string out;
};

}  // namespace acq::test

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace acq::test {

// Environment names are case-insensitive on Windows.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      const int x = std::toupper(static_cast<unsigned char>(a[i]));
      const int y = std::toupper(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

// One argument as the C runtime's command-line parser reads it back.
template <typename Char>
std::basic_string<Char> QuoteArgument(const std::basic_string<Char>& arg) {
  constexpr Char kSpecial[] = {' ', '\t', '\n', '\v', '"', 0};
  if (!arg.empty() && arg.find_first_of(kSpecial) == std::basic_string<Char>::npos) return arg;
  std::basic_string<Char> quoted(1, '"');
  std::size_t backslashes = 0;
  for (const Char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') quoted.append(backslashes * 2 + 1, '\\');
    else quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

inline std::string ReadAll(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

// A temporary file that the child inherits as a standard handle.
inline HANDLE InheritableTempFile(std::string& name) {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "acq", 0, path) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  name = path;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

// Runs `program` in `folder` (the current one when empty), both and the
// arguments named in UTF-16. `env` entries replace or add variables; an
// empty value removes one. A child that has not ended after `limit` is ended
// and gives the status -1. Its standard error is `standard_error` when given
// (`err` then stays empty), else a file read into `err`.
inline ProcessResult RunProcessWide(const std::wstring& folder, const std::wstring& program,
                                    const std::vector<std::wstring>& args,
                                    const std::map<std::string, std::string>& env = {},
                                    std::chrono::milliseconds limit = std::chrono::seconds(120),
                                    HANDLE standard_error = INVALID_HANDLE_VALUE) {
  std::map<std::string, std::string, NoCaseLess> merged;
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
      const std::string text = entry;
      const auto eq = text.find('=', 1);  // names like "=C:" start with one
      if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
    }
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [key, value] : env) {
    if (value.empty()) merged.erase(key); else merged[key] = value;
  }
  std::string block;
  for (const auto& [key, value] : merged) {
    block += key + "=" + value;
    block += '\0';
  }
  block += '\0';

  std::wstring command = QuoteArgument(program);
  for (const std::wstring& arg : args) command += L" " + QuoteArgument(arg);

  ProcessResult result;
  std::string err_name, out_name;
  HANDLE err = standard_error != INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE : InheritableTempFile(err_name);
  HANDLE out = InheritableTempFile(out_name);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = standard_error != INVALID_HANDLE_VALUE ? standard_error : err;
  PROCESS_INFORMATION process{};
  if (startup.hStdError != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
      CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, block.data(),
                     folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) {
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
    } else {
      result.timed_out = true;
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (err != INVALID_HANDLE_VALUE) {
    result.err = ReadAll(err);
    CloseHandle(err);
    DeleteFileA(err_name.c_str());
  }
  if (out != INVALID_HANDLE_VALUE) {
    result.out = ReadAll(out);
    CloseHandle(out);
    DeleteFileA(out_name.c_str());
  }
  return result;
}

// The same with names in the ANSI code page, as CreateProcessA takes them.
inline ProcessResult RunProcessIn(const std::string& folder, const std::string& program,
                                  const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& env = {},
                                  std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  const auto wide = [](const std::string& text) {
    std::wstring converted(text.size(), L'\0');
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         converted.data(), static_cast<int>(converted.size()));
    converted.resize(static_cast<std::size_t>(size));
    return converted;
  };
  std::vector<std::wstring> wide_args;
  for (const std::string& arg : args) wide_args.push_back(wide(arg));
  return RunProcessWide(wide(folder), wide(program), wide_args, env, limit);
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env = {}) {
  return RunProcessIn("", program, args, env);
}

}  // namespace acq::test

#else

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace acq::test {

inline std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

// A program of the build started as a child, which a test may signal while
// it runs. Its standard error (and output, unless `out_fd` takes it) go to
// temporary files; standard input is /dev/null. The child starts with the
// default action for every signal and none blocked, whatever the test runner
// inherited.
class ChildProcess {
 public:
  // `env` entries replace or add variables; an empty value removes one.
  ChildProcess(const std::string& folder, const std::string& program,
               const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {}, int out_fd = -1) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) {
      if (value.empty()) merged.erase(key); else merged[key] = value;
    }
    std::vector<std::string> env_strings;
    for (const auto& [key, value] : merged) env_strings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    err_fd_ = mkstemp(err_name_);
    if (out_fd < 0) out_fd_ = mkstemp(out_name_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err_fd_, 2);
    posix_spawn_file_actions_adddup2(&actions, out_fd < 0 ? out_fd_ : out_fd, 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!folder.empty()) {
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (pid_ > 0) Wait(std::chrono::milliseconds(0));
    if (err_fd_ >= 0) {
      close(err_fd_);
      unlink(err_name_);
    }
    if (out_fd_ >= 0) {
      close(out_fd_);
      unlink(out_name_);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Whether it still runs.
  bool Running() {
    if (pid_ <= 0) return false;
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
      Reap(wstatus);
      return false;
    }
    return true;
  }
  void Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }
  // Waits for its end; a child still running after `limit` is killed and
  // the result says so.
  ProcessResult Wait(std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Running()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        result_.timed_out = true;
        kill(pid_, SIGKILL);
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
        Reap(wstatus);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (err_fd_ >= 0) {
      lseek(err_fd_, 0, SEEK_SET);
      result_.err = ReadAll(err_fd_);
    }
    if (out_fd_ >= 0) {
      lseek(out_fd_, 0, SEEK_SET);
      result_.out = ReadAll(out_fd_);
    }
    return result_;
  }

 private:
  void Reap(int wstatus) {
    pid_ = -1;
    if (WIFEXITED(wstatus)) result_.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result_.signal = WTERMSIG(wstatus);
  }

  pid_t pid_ = -1;
  char err_name_[32] = "/tmp/acq3091-err-XXXXXX";
  char out_name_[32] = "/tmp/acq3091-out-XXXXXX";
  int err_fd_ = -1;
  int out_fd_ = -1;
  ProcessResult result_;
};

// Runs `program` in `folder` (the current one when empty) to its end, or
// for at most `limit`.
inline ProcessResult RunProcessIn(const std::string& folder, const std::string& program,
                                  const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& env = {},
                                  std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  return ChildProcess(folder, program, args, env).Wait(limit);
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env = {}) {
  return RunProcessIn("", program, args, env);
}

}  // namespace acq::test

#endif
