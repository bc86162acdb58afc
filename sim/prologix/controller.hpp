// SPDX-License-Identifier: MIT
#pragma once
// A simulated Prologix-compatible GPIB controller in front of the simulated
// oscilloscope: it reads the "++" language from its line and answers as the
// controller would, the oscilloscope sitting on its bus at address 14.

#include <string>
#include <vector>

#include "../instrument.hpp"
#include "../scenario.hpp"

namespace sim {

enum class Dialect { kPrologix, kAr488 };

// One line the controller received: a command when it starts with two "+"
// that were not escaped, else bytes for the addressed instrument.
struct Line {
  std::string bytes;  // escapes taken off, without the line end
  bool command = false;
};

// Cuts the received bytes into lines: an unescaped CR or LF ends a line
// (empty lines count for nothing), ESC makes the next byte a plain one.
class LineReader {
 public:
  void Add(const char* data, std::size_t size, std::vector<Line>& lines);

 private:
  std::string current_;
  bool escape_ = false;
  bool plain_start_ = true;  // no escaped byte among the first two
};

class Controller {
 public:
  explicit Controller(Dialect dialect) : dialect_(dialect) {}

  // A new session: a fresh instrument with this scenario, and the
  // controller's settings as some other program may have left them (device
  // mode, another address, read-after-write, CR LF added to writes, a
  // character added after EOI), so that only a full setup works.
  void Open(const Scenario& scenario);

  // Carries out one line; gives what the controller sends back.
  std::string Execute(const Line& line);

  // Writes a line of the log, when the scenario keeps one.
  void Log(const std::string& line) const;
  bool Logging() const;

 private:
  bool Addressed() const;
  std::string Write(const std::string& bytes);
  std::string Read(const std::string& how);
  std::string Setting(int& value, const std::vector<std::string>& args, int low, int high);

  Dialect dialect_;
  Instrument instrument_;
  bool stalled_ = false;  // the instrument stopped talking until a device clear
  int mode_ = 0;          // 1: controller in charge
  int address_ = 5;
  int secondary_ = 0;
  int auto_read_ = 1;
  int eoi_ = 0;
  int eos_ = 0;           // 0: CR LF added to writes, 1: CR, 2: LF, 3: nothing
  int eot_enable_ = 1;
  int eot_char_ = '\n';
  int read_timeout_ms_ = 500;
};

}  // namespace sim
