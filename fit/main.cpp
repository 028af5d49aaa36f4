// orvane-fit: fits the coefficient file to a reference TEC grid.
#include <CLI/CLI.hpp>
#include <iostream>
#include <mutex>
#include <thread>

#include "fit/fit_run.h"
#include "platform/exceptions.h"
#include "platform/program_version.h"

namespace {

std::string CommandLine(int argc, char** argv) {
    std::string line = "orvane-fit";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    orvane::fit::FitRunOptions options;
    options.fit.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    CLI::App app{
        "Fits the 2895 coefficients of the ORVANE model to a reference TEC grid "
        "(CSV, optionally gzip-compressed, columns lat,lon,ut,month,day,f107 and a TEC column)."};
    app.add_option("--reference", options.reference, "reference grid file")->required();
    app.add_option("--column", options.column,
                   "the reference's TEC column: tec_20200km (to GNSS height), tec_2000km, or vtec "
                   "(the older grid)")
        ->capture_default_str();
    app.add_option("--f107-daily", options.dailyFlux,
                   "daily F10.7 file (column f107_81day): weights the F10.7 levels by the share of "
                   "the days each stands for; without it every level weighs alike");
    app.add_option("--floor", options.floor,
                   "TECU the model keeps everywhere for F10.7 60 to 300; 0: no floor")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--floor-margin", options.floorMargin, "the fit aims at floor + margin, TECU")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--floor-weight", options.floorWeight,
                   "weight of the floor's F10.7 levels 60 and 300, as that of a mean level")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--floor-step", options.fit.floorStep,
                   "step of the floor's multiplier, in units of what the model lacks at a refresh")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--output", options.output, "coefficient file to write (aio.bin)")->required();
    app.add_option("--report", options.report, "Markdown report to write");
    app.add_option("--threads", options.fit.threads, "threads (the result does not depend on it)")
        ->check(CLI::Range(1, 256));
    app.add_option("--starts", options.fit.starts, "random starts")->check(CLI::Range(1, 1000));
    app.add_option("--sweeps", options.fit.sweeps, "sweeps per start")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--ridge", options.fit.relativeRidge, "ridge per fitted point")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--holdout-every", options.holdoutEvery,
                   "hold out every n-th (date, UT) slice for validation; 0 holds out none")
        ->check(CLI::Range(0, 1000000));
    app.add_option("--weight-power", options.weightPower,
                   "p of the weight (s / (s + TEC))^p; 0: unweighted")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--weight-scale", options.weightScale, "s of the weight (s / (s + TEC))^p, TECU")
        ->check(CLI::PositiveNumber);
    app.add_option("--emphasis", options.fit.emphasis.strength,
                   "lambda: re-weighting towards small relative errors; 0: off")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--emphasis-width", options.fit.emphasis.width,
                   "tau: relative error the re-weighting aims within")
        ->check(CLI::PositiveNumber);
    app.add_option("--emphasis-floor", options.fit.emphasis.floorTec,
                   "c, TECU: below it the relative error counts as if TEC were c")
        ->check(CLI::PositiveNumber);
    app.add_option("--emphasis-from", options.fit.emphasis.firstSweep,
                   "sweep from which the re-weighting starts")
        ->check(CLI::Range(1, 1000000));
    app.set_version_flag("--version", orvane::VersionLine("orvane-fit"));
    CLI11_PARSE(app, argc, argv);
    options.command = CommandLine(argc, argv);

    std::mutex outputMutex;
    const auto progress = [&](const std::string& line) {
        const std::lock_guard lock(outputMutex);
        std::cerr << "orvane-fit: " << line << std::endl;
    };
    try {
        orvane::fit::RunFit(options, progress);
    } catch (const orvane::Exception& error) {
        std::cerr << "orvane-fit: " << error.Message() << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "orvane-fit: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
