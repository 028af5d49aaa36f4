#include "fit/fit_report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "fit/alternating_fit.h"
#include "fit/floor.h"
#include "model/tec_model.h"
#include "platform/number_format.h"

namespace orvane::fit {

namespace {

std::string F2(double v) {
    return FixedText(v, 2);
}
std::string F3(double v) {
    return FixedText(v, 3);
}
std::string F4(double v) {
    return FixedText(v, 4);
}

struct PointInfo {
    float lat, lon, ut, flux;
    int month;
    double localTime;  // hours, 0..24
    bool fitted;
};

PointInfo Describe(const FitRunResult& r, std::size_t index) {
    const ReferenceGrid& g = r.grid;
    const std::size_t f = index % g.fluxes.size();
    const std::size_t time = (index / g.fluxes.size()) % g.TimeCount();
    const std::size_t o = (index / (g.fluxes.size() * g.TimeCount())) % g.longitudes.size();
    const std::size_t a = index / (g.fluxes.size() * g.TimeCount() * g.longitudes.size());
    PointInfo p{};
    p.lat = g.latitudes[a];
    p.lon = g.longitudes[o];
    p.ut = g.uts[time % g.uts.size()];
    p.month = g.dates[time / g.uts.size()].month;
    p.flux = g.fluxes[f];
    p.localTime = std::fmod(std::fmod(p.ut + p.lon / 15.0, 24.0) + 24.0, 24.0);
    p.fitted = r.fittedTimes[time];
    return p;
}

struct Group {
    std::string label;
    std::function<bool(const PointInfo&)> holds;
};

std::string SummaryRow(const std::string& label, const ErrorSummary& s) {
    return "| " + label + " | " + std::to_string(s.count) + " | " + F3(s.rms) + " | " + F3(s.bias) +
           " | " + F2(s.meanReference) + " | " + F2(s.rms / s.meanReference * 100) + " | " +
           F2(s.relative50) + " | " + F2(s.relative75) + " | " + F2(s.relative90) + " | " +
           F2(s.relative95) + " |\n";
}

const char* kSummaryHeader =
    "| points | count | RMS (TECU) | bias (TECU) | mean reference (TECU) | RMS / mean (%) | "
    "median rel. (%) | 75 % rel. (%) | 90 % rel. (%) | 95 % rel. (%) |\n"
    "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";

// One table of held-out and fitted figures per group.
std::string Breakdown(const FitRunResult& r, const std::string& title,
                      const std::vector<Group>& groups) {
    std::vector<std::vector<std::size_t>> heldOut(groups.size()), fitted(groups.size());
    for (std::size_t i = 0; i < r.grid.Size(); ++i) {
        const PointInfo p = Describe(r, i);
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g].holds(p)) (p.fitted ? fitted : heldOut)[g].push_back(i);
    }
    std::string text = "### By " + title +
                       "\n\n"
                       "| " +
                       title +
                       " | held-out RMS (TECU) | held-out bias (TECU) | held-out median rel. (%) | "
                       "held-out 90 % rel. (%) | fitted RMS (TECU) | fitted median rel. (%) | mean "
                       "reference (TECU) |\n"
                       "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const ErrorSummary h = SummariseErrors(r.modelTec, r.grid.tec, heldOut[g], r.pointWeights);
        const ErrorSummary f = SummariseErrors(r.modelTec, r.grid.tec, fitted[g], r.pointWeights);
        text += "| " + groups[g].label + " | " + F3(h.rms) + " | " + F3(h.bias) + " | " +
                F2(h.relative50) + " | " + F2(h.relative90) + " | " + F3(f.rms) + " | " +
                F2(f.relative50) + " | " +
                F2(SummariseErrors(
                       r.modelTec, r.grid.tec,
                       [&] {
                           auto both = heldOut[g];
                           both.insert(both.end(), fitted[g].begin(), fitted[g].end());
                           return both;
                       }(),
                       r.pointWeights)
                       .meanReference) +
                " |\n";
    }
    return text + "\n";
}

std::vector<Group> LatitudeBands() {
    return {{"50° S to 70° S", [](const PointInfo& p) { return p.lat <= -50; }},
            {"25° S to 45° S", [](const PointInfo& p) { return p.lat > -50 && p.lat <= -25; }},
            {"20° S to 20° N", [](const PointInfo& p) { return p.lat > -25 && p.lat < 25; }},
            {"25° N to 45° N", [](const PointInfo& p) { return p.lat >= 25 && p.lat < 50; }},
            {"50° N to 70° N", [](const PointInfo& p) { return p.lat >= 50; }}};
}

std::vector<Group> LocalTimes() {
    std::vector<Group> groups;
    for (int start = 0; start < 24; start += 3) {
        const std::string label =
            ZeroPaddedText(start, 2) + '-' + ZeroPaddedText(start + 3, 2) + " h";
        groups.push_back({label, [start](const PointInfo& p) {
                              return p.localTime >= start && p.localTime < start + 3;
                          }});
    }
    return groups;
}

std::vector<Group> DayAndNight() {
    return {{"day (06-18 h local time)",
             [](const PointInfo& p) { return p.localTime >= 6 && p.localTime < 18; }},
            {"night (18-06 h local time)",
             [](const PointInfo& p) { return !(p.localTime >= 6 && p.localTime < 18); }}};
}

std::vector<Group> Months(const ReferenceGrid& grid) {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<Group> groups;
    std::vector<int> months;
    for (const MonthDay& d : grid.dates)
        if (months.empty() || months.back() != d.month) months.push_back(d.month);
    for (int m : months)
        groups.push_back({m >= 1 && m <= 12 ? names[m - 1] : std::to_string(m),
                          [m](const PointInfo& p) { return p.month == m; }});
    return groups;
}

std::vector<Group> Fluxes(const ReferenceGrid& grid) {
    std::vector<Group> groups;
    for (float f : grid.fluxes) {
        groups.push_back({GeneralText(f), [f](const PointInfo& p) { return p.flux == f; }});
    }
    return groups;
}

const char* TableName(Table table) {
    switch (table) {
        case Table::kFlux:
            return "flux";
        case Table::kLongitude:
            return "longitude";
        case Table::kLatitude:
            return "latitude";
        case Table::kSeason:
            return "season";
        case Table::kUt:
            return "UT";
    }
    return "";
}

// Where the calculator's clamp at zero gives 0 TECU, and how much TEC IRI has there.
std::string ZeroText(const FitRunResult& r) {
    std::size_t zeros = 0, atNight = 0, atLowestFlux = 0;
    double reference = 0;
    for (std::size_t i = 0; i < r.grid.Size(); ++i) {
        if (r.modelTec[i] != 0) continue;
        const PointInfo p = Describe(r, i);
        ++zeros;
        atNight += !(p.localTime >= 6 && p.localTime < 18);
        atLowestFlux += p.flux == r.grid.fluxes.front();
        reference += r.grid.tec[i];
    }
    const auto share = [](std::size_t part, std::size_t whole) {
        return F2(whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    };
    return "The calculator clamps a negative term sum at zero: " + std::to_string(zeros) +
           " of the " + std::to_string(r.grid.Size()) + " points (" + share(zeros, r.grid.Size()) +
           " %) get 0 TECU (relative error 100 %); of those, " + share(atNight, zeros) +
           " % are at night, " + share(atLowestFlux, zeros) + " % at F10.7 " +
           GeneralText(static_cast<double>(r.grid.fluxes.front())) + ", and IRI's mean there is " +
           F2(zeros == 0 ? 0 : reference / static_cast<double>(zeros)) + " TECU.";
}

std::string EmphasisText(const AlternatingOptions& fit) {
    const RelativeEmphasis& e = fit.emphasis;
    if (e.strength <= 0) return "";
    return "From sweep " + std::to_string(e.firstSweep) +
           " on, the weights are re-computed from the model at "
           "every refresh of the targets (iteratively re-weighted least squares), which steers the "
           "fit towards "
           "a small typical relative error: each point's squared error gets the weight (1 + lambda "
           "g) / "
           "(1 + lambda) with g = (min(1, c / TEC))^2 (tau^2 / (r^2 + tau^2))^2, r = |ORVANE - "
           "IRI| / "
           "max(TEC, c), lambda = " +
           GeneralText(e.strength) + ", tau = " + GeneralText(e.width) +
           ", c = " + GeneralText(e.floorTec) +
           " TECU. This mixes into the squared error in TECU a "
           "Geman-McClure term in the relative error, which favours low TEC and points within "
           "about tau of "
           "IRI and gives up on those far from it; the weights lie between 1 / (1 + lambda) and "
           "1. ";
}

std::string LevelTable(const FitRunResult& r, const FitRunOptions& o) {
    std::string text;
    if (o.dailyFlux.empty()) {
        text = "Every F10.7 level weighs alike (no daily flux file given).\n\n";
    } else {
        text = "Each F10.7 level is weighted by the share of the days it stands for in `" +
               o.dailyFlux +
               "` (the 81-day mean F10.7 of every day): a day's mean is split between the two "
               "levels around "
               "it in proportion to nearness, as linear interpolation between the levels would "
               "split it, "
               "and a day below the lowest level or above the highest counts for that level. The "
               "fit's "
               "squared error and every figure called weighted use these weights.\n\n";
    }
    text += "| F10.7 | share of the days (%) | weight of a point |\n|---:|---:|---:|\n";
    for (std::size_t f = 0; f < r.grid.fluxes.size(); ++f)
        text += "| " + GeneralText(static_cast<double>(r.grid.fluxes[f])) + " | " +
                F2(100 * r.levelShares[f]) + " | " + F3(r.levelWeights[f]) + " |\n";
    return text + "\n";
}

std::string FloorText(const FitRunResult& r, const FitRunOptions& o) {
    const FloorScan& scan = r.floorScan;
    const ModelInputs& at = scan.where;
    std::string text;
    if (o.floor > 0) {
        text += "The fit keeps the model at or above " + F2(o.floor) +
                " TECU for every latitude, longitude, "
                "UT and date and every F10.7 from " +
                GeneralText(static_cast<double>(kFloorLowestFlux)) + " to " +
                GeneralText(static_cast<double>(kFloorHighestFlux)) +
                ". Within each cell of the tables' nodes "
                "the term sum is linear in each input's fraction and in F10.7, so its smallest "
                "value lies at a "
                "corner: a table node of every axis and an end of the F10.7 range. During the fit, "
                "the levels "
                "F10.7 60 and 300 are added to the grid, at every point of the fitted time slices "
                "(they hold every "
                "corner), with the target max(model, " +
                F2(o.floor + o.floorMargin) +
                " TECU): a penalty on values "
                "below it, in the same majorise-minimise steps as the clamp, with weight " +
                GeneralText(o.floorWeight) +
                " (as that of a mean level). It is an augmented Lagrangian: the "
                "threshold of each point's penalty rises by " +
                GeneralText(o.fit.floorStep) +
                " times what the model lacks at every refresh and falls where the model is above "
                "it, so the constraint is met without a weight large "
                "enough to hold "
                "the model in place. The margin of " +
                F2(o.floorMargin) +
                " TECU above the floor absorbs what the penalty leaves and the rounding. A file "
                "whose scan "
                "below finds a value under the floor is not written.\n\n";
    }
    text +=
        "Scan of the written file through `LocateInputs` and `EvaluateTec`: " +
        std::to_string(scan.points) + " inputs (every corner at F10.7 60 to 300 in steps of 20" +
        std::string(o.denseFloorScan
                        ? "; and latitude -90, -70 to 70 by 2.5 and 90, longitude -180 to 180 "
                          "by 5, UT 0 to 24 h by 0.5 h, every third day of the year and 29 "
                          "February, F10.7 60 and 300"
                        : "") +
        "). Smallest TEC: **" + FixedText(scan.minimum, 4) + " TECU** (at the corners " +
        FixedText(scan.cornerMinimum, 4) + " TECU), first at latitude " +
        GeneralText(static_cast<double>(at.latitude)) + ", longitude " +
        GeneralText(static_cast<double>(at.longitude)) + ", UT " +
        GeneralText(static_cast<double>(at.ut)) + " h, " + std::to_string(at.month) + "-" +
        std::to_string(at.day) + ", F10.7 " + GeneralText(static_cast<double>(at.f107)) + ".\n\n";
    return text;
}

}  // namespace

std::string FitReportText(const FitRunResult& r, const FitRunOptions& o) {
    std::ostringstream text;
    text << "# Fit of the coefficient file to the IRI-2020 reference grid\n\n"
         << "Written by `orvane-fit`. Command:\n\n    " << o.command << "\n\n"
         << "Every figure below is the written coefficient file evaluated through the calculator's "
            "own `LocateInputs` and `EvaluateTec` at the reference grid points, unless it says "
            "otherwise.\n\n"
         << "## Data\n\n"
         << r.grid.Size() << " grid points (" << r.grid.latitudes.size() << " latitudes x "
         << r.grid.longitudes.size() << " longitudes x " << r.grid.uts.size() << " UTs x "
         << r.grid.dates.size() << " dates x " << r.grid.fluxes.size() << " F10.7 values). "
         << "Held out for validation and never used in the fit: every " << o.holdoutEvery
         << "th (date, UT) slice, counting date-major from the first (slice index "
         << r.grid.uts.size() << " x date + UT hour divisible by " << o.holdoutEvery
         << "), each with all its latitudes, longitudes and F10.7 values: " << r.heldOutPoints
         << " points. Fitted: " << r.fittedPoints << " points.\n\n"
         << "Reference TEC column: `" << o.column << "`.\n\n"
         << "## F10.7 levels and their weights\n\n"
         << LevelTable(r, o) << "## Overall\n\n"
         << "Weighted by the solar cycle (the figures that matter for use):\n\n"
         << kSummaryHeader << SummaryRow("fitted", r.weightedFitted)
         << SummaryRow("held out", r.weightedHeldOut) << SummaryRow("all", r.weightedAll) << "\n"
         << "Every grid point alike:\n\n"
         << kSummaryHeader << SummaryRow("fitted", r.fitted) << SummaryRow("held out", r.heldOut)
         << SummaryRow("all", r.all) << "\n"
         << "Relative error is |ORVANE - reference| / reference; weighted percentiles are those of "
            "the "
            "weighted distribution. "
         << ZeroText(r) << "\n\n"
         << "## Floor\n\n"
         << FloorText(r, o) << "## Method\n\n"
         << "Least squares in TECU over the fitted points, "
         << (o.weightPower == 0
                 ? std::string(o.fit.emphasis.strength > 0 ? "at first unweighted" : "unweighted")
                 : "each point weighted by (" + F2(o.weightScale) + " / (" + F2(o.weightScale) +
                       " + TEC))^" + F2(o.weightPower))
         << ", of the calculator's own result: "
            "the term sum clamped at zero. "
         << EmphasisText(o.fit) << "The clamp is handled by majorise-minimise steps: every "
         << kClampEvery << " sweeps (from sweep " << kClampFirstSweep
         << " on) the target of each point where the model's sum is "
            "negative becomes that sum, which bounds the clamped error from above and so never "
            "raises it. "
            "A ridge term "
         << GeneralText(r.ridge, 3)
         << " x (sum of squared table entries, in units where the product of the five profiles is "
            "TECU) "
            "keeps terms from growing large and cancelling. The periodic end nodes are tied (UT "
            "node 12 = "
            "node 0, season node 12 = node 0, longitude node 12 = node 0), so 2760 of the 2895 "
            "values are "
            "free. Alternating least squares over the five tables: each step solves one table "
            "exactly through "
            "the per-axis Gram matrices of the full grid, and the step of each sweep is stretched "
            "when that "
            "lowers the objective; "
         << o.fit.starts << " random starts of " << o.fit.sweeps
         << " sweeps, the lowest objective kept (start " << r.bestStart + 1
         << "). Fitted RMS by start (real-valued tables):";
    for (double rms : r.startRms) text << " " << F4(rms);
    text << " TECU.\n\n"
         << "## Quantisation\n\n"
         << "| step | fitted RMS (TECU) |\n|---|---:|\n"
         << "| real-valued tables, clamped at zero (fitter's arithmetic) | " << F4(r.realFittedRms)
         << " |\n"
         << "| rounded to int16 after balancing the scales (fitter's arithmetic) | "
         << F4(r.roundedFittedRms) << " |\n"
         << "| after recovering the rounding loss (fitter's arithmetic) | "
         << F4(r.recoveredFittedRms) << " |\n"
         << "| written file through `EvaluateTec` | " << F4(r.fitted.rms) << " |\n\n"
         << "Quantisation cost (file through `EvaluateTec` minus real-valued tables, fitted RMS): "
         << FixedText(r.fitted.rms - r.realFittedRms, 5)
         << " TECU. Real-valued held-out RMS: " << F4(r.realHeldOutRms) << " TECU.\n\n"
         << "Before rounding, the scale freedom is used so that within every term the five "
            "profiles have the "
            "same largest value, and then one scale per table gives every table the same largest "
            "integer "
            "(TecScale = "
         << GeneralText(TecScale, 9) << " fixed). Largest |value| per table:";
    for (std::size_t t = 0; t < kTableCount; ++t)
        text << " " << TableName(kTables[t]) << " " << r.largestInteger[t]
             << (t + 1 < kTableCount ? "," : ".");
    text << "\n\n## Breakdowns\n\n"
         << "Local time = UT + longitude / 15 h. Held-out figures are the honest ones; fitted "
            "figures "
            "are shown beside them. Every figure except those by F10.7 level is weighted by the "
            "solar "
            "cycle.\n\n"
         << Breakdown(r, "latitude band", LatitudeBands())
         << Breakdown(r, "local time", LocalTimes()) << Breakdown(r, "day and night", DayAndNight())
         << Breakdown(r, "month", Months(r.grid)) << Breakdown(r, "F10.7", Fluxes(r.grid))
         << "## Run\n\n"
         << FixedText(r.seconds, 1) << " s on " << o.fit.threads << " thread(s).\n";
    return text.str();
}

}  // namespace orvane::fit
