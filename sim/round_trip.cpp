// SPDX-License-Identifier: MIT
#include "round_trip.hpp"

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace sim {

RoundTrip::RoundTrip(long microseconds) : round_trip_(microseconds) {
  // The slack belongs to the calling thread, so the object must be made on the thread that will
  // wait.
  if (Active()) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void RoundTrip::Arrived(std::size_t bytes) {
  if (bytes == 0 || !Active()) return;
  received_ += bytes;
  // The end is exclusive: pieces of 10 and 5 bytes are stored with ends 10 and 15.
  pieces_.emplace_back(received_, RoundTripClock::now());
}

// With ends 10 and 15, byte 9 takes the first piece's time; byte 10 drops that piece and takes the
// second's. The newest piece is kept in any case, so `last` must not go backwards between calls.
RoundTripClock::time_point RoundTrip::DueFor(std::uint64_t last) {
  while (pieces_.size() > 1 && pieces_.front().first <= last) pieces_.pop_front();
  const RoundTripClock::time_point came =
      pieces_.empty() ? RoundTripClock::now() : pieces_.front().second;
  return came + round_trip_;
}

void RoundTrip::WaitUntil(int fd, RoundTripClock::time_point due,
                          const std::function<void(const char*, std::size_t)>& take) {
  for (;;) {
    const auto left = due - RoundTripClock::now();
    if (left <= RoundTripClock::duration::zero()) return;
    if (closed_) {
      // A closed line polls as ready at once, which would turn the rest of the wait into a busy
      // loop.
      std::this_thread::sleep_until(due);
      continue;
    }
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000),
                        static_cast<long>(nanoseconds % 1'000'000'000)};
    pollfd wanted{fd, POLLIN, 0};
    const int ready = ppoll(&wanted, 1, &wait, nullptr);
    // A timeout or a signal goes back to the clock check, which alone decides when the wait is
    // over.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      closed_ = true;
      continue;
    }
    Arrived(static_cast<std::size_t>(n));
    take(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace sim
