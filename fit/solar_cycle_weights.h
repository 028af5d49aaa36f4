// Weights of the reference grid's F10.7 levels that make the fit's error that of the real solar
// cycle: the share of the days that each level stands for, from the 81-day mean F10.7 of every
// day of a long record.
#pragma once

#include <string>
#include <vector>

namespace orvane::fit {

// The column `f107_81day` of a daily flux file (CSV, optionally gzip-compressed, with a header
// line). Any fault (a file that cannot be read, no such column, a value that is not a positive
// finite number, no rows) raises orvane::Exception naming the file and the line.
std::vector<double> ReadDailyMeanFlux(const std::string& fileName);

// Each day's mean is split between the two levels around it in proportion to its nearness (the
// weights of linear interpolation between the levels), so that a weighted sum over the levels of
// anything linear in F10.7 is its mean over the days; a day below the lowest level or above the
// highest counts wholly for that level. Levels ascending; the shares add up to 1.
std::vector<double> LevelShares(const std::vector<float>& levels, const std::vector<double>& means);

}  // namespace orvane::fit
