// orvane-fit-pictures: draws the fit's pictures (maps, diurnal curves, held-out errors by F10.7
// level, local time and latitude, and the smallest TEC) for the documentation.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <thread>

#include "fit/accuracy_pictures.h"
#include "fit/fit_pictures.h"
#include "fit/holdout.h"
#include "fit/solar_cycle_weights.h"
#include "model/coefficient_file_lookup.h"
#include "platform/atomic_output.h"
#include "platform/exceptions.h"
#include "platform/program_version.h"

int main(int argc, char** argv) {
    using namespace orvane::fit;
    std::string reference, column = "tec_20200km", coefficients, directory = ".", prefix;
    std::string dailyFlux;
    int holdoutEvery = 10;
    double floor = 0.5;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    MapMoment moment;
    CLI::App app{
        "Draws IRI-versus-ORVANE maps and diurnal curves (PNG) for a fitted coefficient file."};
    app.add_option("--reference", reference, "reference grid file")->required();
    app.add_option("--column", column, "the reference's TEC column")->capture_default_str();
    CLI::Option* coefficientsOption = app.add_option(
        "--coefficients", coefficients,
        "coefficient file (default: aio.bin in the current folder, else the installed one)");
    app.add_option("--prefix", prefix, "text put before every file name");
    app.add_option("--output-dir", directory, "folder for the pictures");
    app.add_option("--month", moment.month, "month of the maps and curves");
    app.add_option("--ut", moment.ut, "UT of the maps (h)");
    app.add_option("--f107", moment.f107, "F10.7 of the maps");
    app.add_option("--f107-daily", dailyFlux,
                   "daily F10.7 file (column f107_81day) that weights the F10.7 levels, as the fit "
                   "does; without it every level weighs alike");
    app.add_option("--holdout-every", holdoutEvery,
                   "the fit's held-out (date, UT) slices: every n-th")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--floor", floor, "the fit's floor, TECU, marked on the smallest-TEC map")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--threads", threads, "threads")->check(CLI::Range(1, 256));
    app.set_version_flag("--version", orvane::VersionLine("orvane-fit-pictures"));
    CLI11_PARSE(app, argc, argv);
    // Grid points nearest 60 N 10 E, 40 N 116 E, 0 N 30 W and 35 S 150 E.
    const std::vector<CurvePlace> places = {
        {"60n-15e", 60, 15}, {"40n-120e", 40, 120}, {"0n-30w", 0, -30}, {"35s-150e", -35, 150}};
    try {
        if (coefficientsOption->count() == 0)
            coefficients = orvane::FindToolCoefficientFile().string();
        const ReferenceGrid grid = ReadReferenceGrid(reference, column);
        const orvane::CoefficientSet set = orvane::LoadCoefficients(coefficients);
        auto files =
            DrawFitPictures(grid, set, moment, places, grid.fluxes.front(), grid.fluxes.back());
        std::vector<double> levelWeights(grid.fluxes.size(), 1.0);
        if (!dailyFlux.empty()) {
            levelWeights = LevelShares(grid.fluxes, ReadDailyMeanFlux(dailyFlux));
            for (double& w : levelWeights) w *= static_cast<double>(grid.fluxes.size());
        }
        const std::vector<bool> fittedTimes = FittedTimes(grid, holdoutEvery);
        for (PictureFile& file :
             DrawAccuracyPictures({grid, fittedTimes, levelWeights, floor, threads}, set))
            files.push_back(std::move(file));
        for (const PictureFile& file : files) {
            const std::string path =
                (std::filesystem::path(directory) / (prefix + file.name)).string();
            orvane::WriteFileAtomically(path, std::string_view(file.png.data(), file.png.size()));
            std::cout << path << ": " << file.caption << "\n";
        }
    } catch (const orvane::Exception& error) {
        std::cerr << "orvane-fit-pictures: " << error.Message() << std::endl;
        return 1;
    }
    return 0;
}
