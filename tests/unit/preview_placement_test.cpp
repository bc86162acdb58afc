// SPDX-License-Identifier: MIT
// Where the preview goes beside the main window.

#include <gtest/gtest.h>

#include "plot/preview_placement.hpp"

namespace acq::plot {
namespace {

struct PlacementCase {
  const char* name;
  ScreenBox main;
  ScreenBox expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, BesideTheMainWindowNeverOverIt) {
  const ScreenBox room{0, 30, 1600, 870};
  const ScreenBox placed = PlaceBeside(GetParam().main, room, {0, 0, 900, 560}, 420);
  const ScreenBox& expected = GetParam().expected;
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);
  EXPECT_EQ(placed.width, expected.width);
  EXPECT_EQ(placed.height, expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, Placement,
    ::testing::Values(
        PlacementCase{"RoomOnTheRight", {20, 40, 367, 203}, {395, 40, 900, 560}},
        PlacementCase{"RoomOnTheLeft", {1200, 100, 367, 203}, {292, 100, 900, 560}},
        // The centred window of a 1600-pixel screen: the right side, narrower.
        PlacementCase{"NarrowerOnTheWiderSide", {616, 348, 367, 203}, {991, 340, 609, 560}},
        // Less room than the narrowest preview: as narrow as it may be.
        PlacementCase{"NoRoomAtAll", {300, 30, 1000, 203}, {1308, 30, 420, 560}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace acq::plot
