// The gesture table (gestures.json) through the viewing model itself: the answer the program
// and the page are held to. Each step's texts and style are compared with the table's, and the
// table's own rules (same_as, differs_from, stopped) are checked. With
// TORUSPLOT_WRITE_GESTURES=FILE the model's answers are written into a copy of the table
// instead, for a change of behaviour made on purpose.

#include "gesturetable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const GestureTable& Table() {
    static const GestureTable table = ReadGestureTable(TORUSPLOT_GESTURE_TABLE);
    return table;
}

class GestureTableCase : public testing::TestWithParam<std::size_t> {};

TEST_P(GestureTableCase, TheModelAnswersTheTable) {
    const GestureCase& gestureCase = Table().cases[GetParam()];
    const std::vector<GestureState> states = RunOnModel(gestureCase);
    ASSERT_EQ(states.size(), gestureCase.steps.size());
    for (const std::string& fault : TableFaults(gestureCase, states, /*withTexts=*/true))
        ADD_FAILURE() << gestureCase.name << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(Table, GestureTableCase, testing::Range<std::size_t>(0, Table().cases.size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return GestureCaseTestName(Table().cases[info.param]);
                         });

// Writing the table: the model's answers added to every step, the rest kept as it was.
TEST(GestureTableFile, IsWrittenOnRequest) {
    const char* path = std::getenv("TORUSPLOT_WRITE_GESTURES");
    if (!path) GTEST_SKIP() << "TORUSPLOT_WRITE_GESTURES is not set";
    std::ofstream out(path);
    out << WrittenGestureTable(TORUSPLOT_GESTURE_TABLE);
    ASSERT_TRUE(out.good()) << path;
}

} // namespace
