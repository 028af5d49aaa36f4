// CLI11's classes as the option headers of cli/ name them. CLI11 defines eight validator objects
// (with std::function members and strings) in every file that includes it, built at every start
// and destroyed at exit; so only the files that build or read options include CLI11 itself.
#pragma once

namespace CLI {
class App;
class Option;
}  // namespace CLI
