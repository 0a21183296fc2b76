// Writes the viewing model's answers into the gesture table, after a change of behaviour made
// on purpose: gesturetable_write > tests/gestures/gestures.json (then read the difference).

#include "gesturetable.h"

#include <exception>
#include <iostream>

int main() {
    try {
        std::cout << WrittenGestureTable(TORUSPLOT_GESTURE_TABLE);
    } catch (const std::exception& e) {
        std::cerr << "gesturetable_write: " << e.what() << "\n";
        return 1;
    }
    return std::cout.good() ? 0 : 1;
}
