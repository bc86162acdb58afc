// SPDX-License-Identifier: MIT
#pragma once
// Where the build and the sources are. The build writes them into one small
// source of each test program (tests/CMakeLists.txt, acq_test_paths), so
// that no other object holds the checkout's place and a compiler cache
// serves the same objects to every clone. A program built with its own
// -DACQ_TEST_BUILD_DIR="…" keeps that text.

extern "C" const char acq_test_build_dir[];
extern "C" const char acq_test_source_dir[];

#ifndef ACQ_TEST_BUILD_DIR
#define ACQ_TEST_BUILD_DIR acq_test_build_dir
#endif
#ifndef ACQ_TEST_SOURCE_DIR
#define ACQ_TEST_SOURCE_DIR acq_test_source_dir
#endif
