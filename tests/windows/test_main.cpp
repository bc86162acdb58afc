// SPDX-License-Identifier: MIT
// The tests' main in the Windows build. Standard output and error go out in
// binary mode, so their lines end with LF alone as on Linux: ctest reads the
// test listing line by line, and the death tests match the boxes that a
// child prints.

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
