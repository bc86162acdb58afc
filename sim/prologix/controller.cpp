// SPDX-License-Identifier: MIT
#include "controller.hpp"

#include <cstdlib>
#include <sstream>

#include "../log.hpp"

namespace sim {
namespace {

constexpr char kEscape = 0x1B;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// Writes `value` only on success, so a caller's setting survives a bad argument. "5x" fails
// because strtol stops at the x; a number too long for strtol comes back clamped and then fails
// the range check.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < low || parsed > high) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

// The unfinished line and a pending ESC stay in the members between calls, so a line may arrive
// cut at any byte, even between ESC and the byte it protects.
void LineReader::Add(const char* data, std::size_t size, std::vector<Line>& lines) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (escape_) {
      escape_ = false;
      // Tested before the push, so the size is the index of the escaped byte. At 0 or 1 the line
      // can no longer be a command; in "++a", ESC, "b" the index is 3 and it still is one.
      if (current_.size() < 2) plain_start_ = false;
      current_.push_back(c);
    } else if (c == kEscape) {
      escape_ = true;
    } else if (c == '\r' || c == '\n') {
      if (!current_.empty()) {
        lines.push_back({current_, plain_start_ && current_.rfind("++", 0) == 0});
      }
      current_.clear();
      plain_start_ = true;
    } else {
      current_.push_back(c);
    }
  }
}

void Controller::Open(const Scenario& scenario) {
  instrument_.Open(scenario);
  stalled_ = false;
  mode_ = 0;
  address_ = 5;
  secondary_ = 0;
  auto_read_ = 1;
  eoi_ = 0;
  eos_ = 0;
  eot_enable_ = 1;
  eot_char_ = '\n';
  read_timeout_ms_ = 500;
}

bool Controller::Logging() const { return !instrument_.Settings().log_path.empty(); }

void Controller::Log(const std::string& line) const {
  if (Logging()) {
    AppendLogLine(instrument_.Settings().log_path, line);
  }
}

// After Open the mode is 0, so nothing reaches the instrument until the program has sent "++mode
// 1" and the scenario's address. A secondary address also makes the instrument unreachable.
bool Controller::Addressed() const {
  return mode_ == 1 && address_ == instrument_.Settings().address && secondary_ == 0;
}

// Write and Read log what they did themselves, so data lines and "++read" return before the common
// Log at the end. An unknown command is logged there too and answers nothing.
std::string Controller::Execute(const Line& line) {
  if (!line.command) {
    return Write(line.bytes);
  }
  const std::vector<std::string> words = Words(line.bytes);
  const std::string name = words.empty() ? std::string() : words[0];
  const std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
  std::string answer;
  if (name == "++read") {
    return Read(args.empty() ? std::string() : args[0]);
  }
  if (name == "++ver") {
    answer = dialect_ == Dialect::kAr488 ? "AR488 GPIB controller, ver. 0.51 (simulated)\r\n"
                                         : "Prologix GPIB-USB Controller version 6.1 (simulated)\r\n";
  } else if (name == "++mode") {
    answer = Setting(mode_, args, 0, 1);
  } else if (name == "++addr") {
    if (args.empty()) {
      answer = std::to_string(address_) + (secondary_ != 0 ? " " + std::to_string(secondary_) : "") + "\r\n";
    } else if (ParseInt(args[0], 0, 30, address_)) {
      // Cleared first: "++addr 14" drops an earlier secondary address, and in "++addr 14 200" the
      // refused second word leaves it at 0.
      secondary_ = 0;
      if (args.size() > 1) ParseInt(args[1], 96, 126, secondary_);
    }
  } else if (name == "++auto") {
    answer = Setting(auto_read_, args, 0, 1);
  } else if (name == "++eoi") {
    answer = Setting(eoi_, args, 0, 1);
  } else if (name == "++eos") {
    answer = Setting(eos_, args, 0, 3);
  } else if (name == "++eot_enable") {
    answer = Setting(eot_enable_, args, 0, 1);
  } else if (name == "++eot_char") {
    answer = Setting(eot_char_, args, 0, 255);
  } else if (name == "++read_tmo_ms") {
    answer = Setting(read_timeout_ms_, args, 1, dialect_ == Dialect::kAr488 ? 32000 : 3000);
  } else if (name == "++clr") {
    if (Addressed()) {
      instrument_.Clear();
      // A clear that reaches the instrument is what ends the silence Read began after an injected
      // error, short of a new Open.
      stalled_ = false;
    }
  } else if (name == "++spoll") {
    answer = "0\r\n";
  }
  // ++loc, ++trg, ++ifc and the others: nothing the simulated instrument shows.
  Log(line.bytes);
  return answer;
}

// Without an argument this is a query and gives the value; with one it sets the value and answers
// nothing, even when the argument is refused and the old value stays.
std::string Controller::Setting(int& value, const std::vector<std::string>& args, int low,
                                int high) {
  if (args.empty()) {
    return std::to_string(value) + "\r\n";
  }
  ParseInt(args[0], low, high, value);
  return std::string();
}

std::string Controller::Write(const std::string& bytes) {
  static const char* const kAdded[] = {"\r\n", "\r", "\n", ""};
  // The index stays inside the table because "++eos" accepts only 0 to 3. With 0, "T" goes out as
  // "T" CR LF.
  const std::string sent = bytes + kAdded[eos_];
  if (!Addressed()) {
    Log("write bytes=" + Hex(sent.data(), sent.size()) + " to=none");
    return std::string();
  }
  const bool accepted = instrument_.Write(sent);
  Log("write bytes=" + Hex(sent.data(), sent.size()) + (accepted ? "" : " refused"));
  // The read follows a refused write as well, so the program may still get whatever the instrument
  // has queued.
  return auto_read_ == 1 ? Read("auto") : std::string();
}

// The instrument's answer to one "T" is one message: EOI comes with its last
// byte. `how` is "eoi", a character code, "" (Prologix: until the wait runs
// out, which here is the end of the answer; AR488: until LF) or "auto".
std::string Controller::Read(const std::string& how) {
  // -1 means no stop character. "++read 10" stops after an LF; a word that is no number from 0 to
  // 255 leaves -1 and reads like "eoi".
  int stop = -1;
  if (how.empty() && dialect_ == Dialect::kAr488) {
    stop = '\n';
  } else if (!how.empty() && how != "eoi" && how != "auto") {
    ParseInt(how, 0, 255, stop);
  }
  std::string data;
  bool eoi = false;
  if (Addressed() && !stalled_) {
    for (;;) {
      // With a stop character the bytes are fetched singly, so that none beyond it is asked for.
      ReadOutcome outcome = instrument_.Read(stop >= 0 ? 1 : 1L << 20);
      if (outcome.nothing_queued) {
        // Running dry counts as EOI only after at least one byte; an instrument with nothing to
        // say gives an empty answer without the extra character.
        eoi = !data.empty();
        break;
      }
      if (outcome.injected_error) {
        stalled_ = true;  // talks no more: the program's reads must run out of time
        break;
      }
      data += outcome.bytes;
      if (stop >= 0 && !outcome.bytes.empty() &&
          static_cast<unsigned char>(outcome.bytes.back()) == stop) {
        // `eoi` stays false on this way out, so no extra character is added after a stop
        // character, even if it was the answer's last byte.
        break;
      }
    }
  }
  if (eoi && eot_enable_ == 1) {
    data.push_back(static_cast<char>(eot_char_));
  }
  if (Logging()) {
    Log("++read " + (how.empty() ? std::string("-") : how) + " bytes=" + Hex(data.data(), data.size()));
  }
  return data;
}

}  // namespace sim
