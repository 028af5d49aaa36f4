// orvane-fit-floor: the smallest TEC of a coefficient file over the whole input domain, through
// the calculator's LocateInputs and EvaluateTec.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

#include "fit/floor.h"
#include "model/coefficient_file_lookup.h"
#include "platform/exceptions.h"
#include "platform/program_version.h"

int main(int argc, char** argv) {
    std::string coefficients;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool cornersOnly = false;
    CLI::App app{
        "Scans a coefficient file for its smallest TEC over latitude -90 to 90, longitude "
        "-180 to 180, UT 0 to 24 h, every day of the year and F10.7 60 to 300: at every "
        "corner of the tables' cells (where the smallest value lies) and on a dense grid."};
    CLI::Option* coefficientsOption = app.add_option(
        "--coefficients", coefficients,
        "coefficient file (default: aio.bin in the current folder, else the installed one)");
    app.add_option("--threads", threads, "threads")->check(CLI::Range(1, 256));
    app.add_flag("--corners-only", cornersOnly, "scan the corners alone");
    app.set_version_flag("--version", orvane::VersionLine("orvane-fit-floor"));
    CLI11_PARSE(app, argc, argv);
    try {
        if (coefficientsOption->count() == 0)
            coefficients = orvane::FindToolCoefficientFile().string();
        const orvane::fit::FloorScan scan =
            orvane::fit::ScanFloor(orvane::LoadCoefficients(coefficients), !cornersOnly, threads);
        const orvane::ModelInputs& at = scan.where;
        std::printf(
            "smallest TEC %.6f TECU (at the corners %.6f TECU) over %zu inputs, first at "
            "lat %g, lon %g, UT %g h, %d-%02d, F10.7 %g\n",
            scan.minimum, scan.cornerMinimum, scan.points, static_cast<double>(at.latitude),
            static_cast<double>(at.longitude), static_cast<double>(at.ut), at.month, at.day,
            static_cast<double>(at.f107));
    } catch (const orvane::Exception& error) {
        std::cerr << "orvane-fit-floor: " << error.Message() << std::endl;
        return 1;
    }
    return 0;
}
