// SPDX-License-Identifier: MIT
#pragma once
// The failures of the bus that end the program: a driver call that failed,
// shown in four error boxes, and a driver library that could not be bound,
// shown in one.

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "gpib/gpib_bus.hpp"

namespace acq {

// The four box texts for a label and the driver's status.
std::array<std::string, 4> GpibFailureTexts(const std::string& label, std::int32_t status,
                                            std::int32_t error, std::int32_t count);

// Thrown when a bus failure ends the transfer and then the program.
class FatalBusError : public std::exception {
 public:
  // The error boxes that report it, in order.
  virtual std::vector<std::string> BoxTexts() const = 0;
  // Whether the instrument was opened, and must be taken offline.
  virtual bool InstrumentOpened() const = 0;
};

// A driver call that failed, under its label ("1-ibdev error", "2-ibrd
// error"), with the bus's status right after it.
class DriverCallFailure final : public FatalBusError {
 public:
  DriverCallFailure(std::string label, const BusStatus& status)
      : label_(std::move(label)), status_(status) {}
  const char* what() const noexcept override { return label_.c_str(); }
  const std::string& Label() const noexcept { return label_; }
  const BusStatus& Status() const noexcept { return status_; }
  std::vector<std::string> BoxTexts() const override;
  // Offline "whatever the descriptor holds", a failed ibdev's too.
  bool InstrumentOpened() const override { return true; }

 private:
  std::string label_;
  BusStatus status_;
};

// The driver library could not be loaded, or lacks a name; whatever was
// loaded is already released.
class BindingFailure final : public FatalBusError {
 public:
  explicit BindingFailure(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  std::vector<std::string> BoxTexts() const override { return {text_}; }
  bool InstrumentOpened() const override { return false; }

 private:
  std::string text_;
};

}  // namespace acq
