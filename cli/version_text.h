// What `orvane --version` writes: the program and its version, then the data it would use with no
// options given: the coefficient file and the F10.7 tables, or where it looked for them.
#pragma once

#include <string>

namespace orvane::cli {

std::string OrvaneVersionText();

}  // namespace orvane::cli
