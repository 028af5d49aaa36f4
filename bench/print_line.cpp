// The least a C++ program does: print one line with iostreams on the shared C++ runtime. The
// start-up benchmark runs it beside the bare C program and `orvane`, as a second yardstick.
#include <iostream>

int main() {
    std::cout << "24.095278372499\n";
}
