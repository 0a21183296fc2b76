// The gesture table (gestures.json) through the viewing model itself: the answer the program
// and the page are held to. Each step's texts and style are compared with the table's, and the
// table's own rules (same_as, differs_from, stopped) are checked. For a change of behaviour
// made on purpose, gesturetable_write writes the model's answers into the table.

#include "gesturetable.h"

#include <gtest/gtest.h>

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

} // namespace
