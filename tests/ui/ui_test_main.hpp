// SPDX-License-Identifier: MIT
#pragma once
// The main of a window test: the application set up as the program sets it
// up (the screen's scale, its title, icon and style, Qt's texts in French),
// with the program's message boxes installed.

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "application.hpp"
#include "common/shell.hpp"
#include "qt_shell.hpp"

namespace acq::test {

// The program's boxes, but a stop of the program fails the test run loudly
// instead of ending it with exit code 0 as the program does.
class TestShell final : public Shell {
 public:
  void ErrorBox(const std::string& text) override { shell_.ErrorBox(text); }
  void InformationBox(const std::string& text) override { shell_.InformationBox(text); }
  void NoticeBox(const std::string& text) override { shell_.NoticeBox(text); }
  void ExceptionBox(const std::string& text) override { shell_.ExceptionBox(text); }
  [[noreturn]] void Stop() override {
    std::fprintf(stderr, "FAIL: the program was stopped inside a test\n");
    std::fflush(nullptr);
    std::_Exit(3);
  }

 private:
  QtShell shell_;
};

}  // namespace acq::test

#define ACQ_UI_TEST_MAIN(TestObject)                    \
  int main(int argc, char** argv) {                     \
    QApplication app(argc, argv);                       \
    acq::SetUpApplication(app);                         \
    QApplication::setQuitOnLastWindowClosed(false);     \
    acq::test::TestShell shell;                         \
    acq::Shell* previous = acq::SetShell(&shell);       \
    TestObject test;                                    \
    QTEST_SET_MAIN_SOURCE_PATH                          \
    const int failed = QTest::qExec(&test, argc, argv); \
    acq::SetShell(previous);                            \
    return failed;                                      \
  }
