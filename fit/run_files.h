// The files one fit run names, checked before any work: neither the coefficient file nor the
// report may be the reference grid or each other, whatever names or links lead to them.
#pragma once

#include <string>

namespace orvane::fit {

// Raises orvane::Exception naming the options when two of the files are one file. An empty
// report name means no report.
void CheckDistinctRunFiles(const std::string& reference, const std::string& output,
                           const std::string& report);

}  // namespace orvane::fit
