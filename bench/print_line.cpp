// The least a C++ program does: print one line. The start-up benchmark runs it beside
// `orvane point` as the yardstick of a whole process.
#include <iostream>

int main() {
    std::cout << "24.095278372499\n";
}
