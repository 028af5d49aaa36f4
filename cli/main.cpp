// The `orvane` command-line tool.
#include <iostream>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return orvane::cli::RunCommandLine(argc, argv);
}
