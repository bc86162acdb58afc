// SPDX-License-Identifier: MIT
// The picture of an acquisition file as SVG: written by the runner after a
// completed transfer, and by the viewer's command line for any file;
// checked against the SVG 1.1 elements it uses with xmllint.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/runner_fixture.hpp"
#include "support/file_lines.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

const std::string kViewer = std::string(ACQ_TEST_BUILD_DIR) + "/acq3091-apercu";
const std::string kSvgDtd = std::string(ACQ_TEST_SOURCE_DIR) + "/tests/fixtures/svg11-subset.dtd";

// xmllint's verdict on the document at `path`: "" when it is valid.
std::string SvgProblems(const std::string& path) {
  const ProcessResult result =
      RunProcess("/usr/bin/xmllint", {"--noout", "--nonet", "--dtdvalid", kSvgDtd, path});
  return result.status == 0 ? "" : "xmllint: " + result.err;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class Picture : public Runner {
 protected:
  std::string Svg() const { return folder_.File("image.svg"); }
};

TEST_F(Picture, RunnerWritesItAfterACompletedTransfer) {
  const ProcessResult result = Run({"--two-channels", "--svg", Svg(), File()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Lines().size(), 4016u);
  EXPECT_EQ(SvgProblems(Svg()), "");
  const std::string svg = ReadFileBytes(Svg());
  EXPECT_EQ(Count(svg, "<polyline"), 2u);
  EXPECT_NE(svg.find(">out.txt</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Temps (ms)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Voie 0 (V)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Voie 1 (V)</text>"), std::string::npos);
  EXPECT_NE(svg.find("moyenne 0 V,"), std::string::npos);
  EXPECT_NE(svg.find("4000 échantillons, intervalle 1 µs"), std::string::npos);
  EXPECT_GT(svg.size(), 10'000u);
  EXPECT_LT(svg.size(), 40'000u);
}

TEST_F(Picture, FailedTransferWritesNone) {
  const ProcessResult result =
      Run({"--svg", Svg(), File()}, {{"ACQ3091_SIM", "log=" + log_ + ";sample.1.1=4142434445"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(std::filesystem::exists(Svg()));
}

TEST_F(Picture, ThatCannotBeWrittenComesAfterTheWholeDataFile) {
  const std::string svg = folder_.File("no-such-folder/image.svg");
  const ProcessResult result = Run({"--svg", svg, File()});
  EXPECT_EQ(result.status, 1);
  // The file's own message for the failure follows.
  EXPECT_TRUE(result.err.starts_with("acq3091-transfer : Impossible d'écrire l'image « " + svg +
                                     " » : ") &&
              result.err.ends_with(".\n"))
      << result.err;
  EXPECT_EQ(Lines().size(), 4008u);
}

TEST_F(Picture, RunnerOptionsAroundIt) {
  EXPECT_EQ(Run({File(), "--svg"}).status, 2);
  // The separator text may be "--svg" itself: it is no picture.
  const ProcessResult result = Run({"--separator", "autre", "--special", "--svg", File()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines()[0], "Reset V-Zero(0) --svg0");
}

TEST_F(Picture, ViewerCommandLineWritesOneForAnyFile) {
  // A name that markup and another encoding would spoil.
  const std::string data = folder_.File("a&b<c>\xE9.txt");
  ASSERT_EQ(Run({"--raw", "--separator", "virgule", data}).status, 0);
  ProcessResult result = RunProcess(kViewer, {"--svg", Svg(), data});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SvgProblems(Svg()), "");
  EXPECT_NE(ReadFileBytes(Svg()).find(">a&amp;b&lt;c&gt;?.txt</text>"), std::string::npos);

  // A file that cannot be read: its picture says why, and so does the status.
  std::ofstream(data, std::ios::binary | std::ios::trunc) << "Bonjour\r\n";
  result = RunProcess(kViewer, {"--svg", Svg(), data});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "acq3091-apercu : Ligne 1 : « Bonjour » n'est pas la ligne « Reset V-Zero(0) … » "
            "d'un fichier d'acquisition.\n");
  EXPECT_EQ(SvgProblems(Svg()), "");
  EXPECT_NE(ReadFileBytes(Svg()).find("Bonjour"), std::string::npos);

  EXPECT_EQ(RunProcess(kViewer, {"--svg", Svg()}).status, 2);
}

}  // namespace
}  // namespace acq::test
