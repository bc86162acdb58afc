// SPDX-License-Identifier: MIT
// The VXI-11 reply decoder fed arbitrary bytes as a gateway's TCP stream:
// records gathered from pieces of any size, each read as an RPC reply and
// its results as every procedure's. Nothing may read outside the bytes, and
// a record taken apart and marked again must come back whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "gpib/vxi11_xdr.hpp"

namespace {

using namespace acq::vxi11;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_vxi11_reply: %s\n", what);
  std::abort();
}

void ReadEveryResult(std::string_view results) {
  std::uint32_t port = 0;
  ReadPort(results, port);
  LinkResults link;
  ReadLinkResults(results, link);
  WriteResults write;
  ReadWriteResults(results, write);
  ReadResults read;
  // error, reason and the data's length come before the data.
  if (ReadReadResults(results, read) && !read.data.empty() && read.data.size() + 12 > results.size()) {
    Fail("read data longer than the results that hold it");
  }
  std::int32_t error = 0;
  ReadErrorResults(results, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: how many bytes arrive at a time.
  const std::size_t step = data[0] % 16 + 1;
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  RecordReader reader;
  std::vector<std::string> records;
  for (std::size_t at = 0; at < length; at += step) {
    reader.Add(stream + at, std::min(step, length - at));
    while (auto record = reader.Next()) records.push_back(std::move(*record));
  }
  for (const std::string& record : records) {
    const Reply reply = ReadReply(record);
    if (reply.status == Reply::Status::kSuccess) {
      if (reply.results.data() < record.data() ||
          reply.results.data() + reply.results.size() > record.data() + record.size()) {
        Fail("results outside their record");
      }
      ReadEveryResult(reply.results);
    }
    ReadEveryResult(record);

    const std::string marked = RecordMarked(record, step * 4);
    RecordReader again;
    again.Add(marked.data(), marked.size());
    const auto whole = again.Next();
    if (!whole || *whole != record || again.Next()) Fail("a record marked again did not come back");
  }
  return 0;
}
