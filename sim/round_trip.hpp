// SPDX-License-Identifier: MIT
#pragma once
// The time a network adds to each round trip, as the simulated controller and
// the simulated gateway play it (--round-trip-us): a request's answer is due
// one round trip after the request's last byte arrived. Requests in flight
// together wait together: the answer to the second of two requests sent at
// once is due a round trip after it arrived, not a round trip after the
// first answer. What arrives while a simulator waits is taken in then, with
// the time it came.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace sim {

using RoundTripClock = std::chrono::steady_clock;

class RoundTrip {
 public:
  // With a round trip, the process's timers are made exact: the system's
  // default slack (50 µs) would add a fourth to a 200 µs round trip.
  explicit RoundTrip(long microseconds);

  bool Active() const { return round_trip_.count() > 0; }

  // `bytes` more of the stream came in now (kept only with a round trip).
  void Arrived(std::size_t bytes);

  // When the answer is due to the request whose last byte is the stream's
  // byte `last` (counted from 0); earlier bytes are forgotten. Now, without
  // a round trip.
  RoundTripClock::time_point DueFor(std::uint64_t last);

  // Until `due`, takes in what `fd` brings (`take` gets each piece, already
  // counted by Arrived). When the line closes meanwhile, the wait is still
  // made.
  void WaitUntil(int fd, RoundTripClock::time_point due,
                 const std::function<void(const char*, std::size_t)>& take);

 private:
  std::chrono::microseconds round_trip_;
  std::uint64_t received_ = 0;
  // The end of each piece in the stream and when it came, oldest first.
  std::deque<std::pair<std::uint64_t, RoundTripClock::time_point>> pieces_;
  bool closed_ = false;
};

}  // namespace sim
