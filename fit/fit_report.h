// The fit report in Markdown: the figures of the written coefficient file against the reference
// grid, overall and by latitude band, local time, day and night, month and F10.7.
#pragma once

#include <string>

#include "fit/fit_run.h"

namespace orvane::fit {

std::string FitReportText(const FitRunResult& result, const FitRunOptions& options);

}  // namespace orvane::fit
