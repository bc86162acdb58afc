// SPDX-License-Identifier: MIT
#pragma once
// Errors that end the running command. The event loop (or the runner) reports
// them in the exception box; the program goes on.

#include <exception>
#include <string>
#include <utility>

namespace acq {

// Base of every error that ends only the running command. The message is kept
// whole, zero bytes included (a sample text may hold some).
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that is not a whole number, or a header line that is too long.
class ConversionError : public Exception {
 public:
  using Exception::Exception;
};

// Creating, writing or closing the acquisition file failed.
class FileError : public Exception {
 public:
  FileError(int code, const std::string& message) : Exception(message), code_(code) {}
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// A scale beyond the range of the floating-point types.
class FloatOverflow : public Exception {
 public:
  FloatOverflow() : Exception("Débordement flottant") {}
};

// The program was asked to stop (a signal, Ctrl+C) while the command ran.
class TransferInterrupted : public Exception {
 public:
  TransferInterrupted() : Exception("Transfert interrompu") {}
};

// The instrument's conversation went wrong in a way the program refuses to go on with.
class TransferError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace acq
