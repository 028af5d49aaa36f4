// orvane-fit-uncertainty: calibrates the floor of the model's one-sigma uncertainty on observed
// IONEX maps, with the tables' F10.7 and with an effective F10.7 fitted to each file, and prints
// the floors and how many of the errors they cover, for model/tec_uncertainty.h.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

#include "fit/uncertainty_calibration.h"
#include "formats/f107_table.h"
#include "formats/ionex_reader.h"
#include "model/coefficient_file_lookup.h"
#include "model/coefficients.h"
#include "platform/exceptions.h"
#include "platform/program_version.h"

namespace {

void PrintCoverage(const char* what, const std::vector<orvane::fit::NodeError>& errors,
                   const orvane::TecSigmaFloor& floor) {
    for (const orvane::fit::Coverage& c : orvane::fit::SigmaCoverage(errors, floor)) {
        std::printf(
            "  %s %-10s %8zu nodes: %5.1f %% within 1 sigma, %5.1f %% within 2; RMS %.2f, bias "
            "%+.2f, mean observed %.2f, mean sigma %.2f TECU\n",
            what, c.what.c_str(), c.nodes, 100 * c.withinOne, 100 * c.withinTwo, c.rms, c.bias,
            c.meanObserved, c.meanSigma);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string coefficients;
    std::string table = "f107_daily.csv.gz";
    std::vector<std::string> files;
    unsigned threads = 0;
    CLI::App app{
        "Calibrates the floor a + b TEC of the model's one-sigma uncertainty on observed IONEX "
        "maps (the most likely under a normal distribution of the errors), with the tables' "
        "81-day mean F10.7 and with one effective F10.7 fitted to each file."};
    app.add_option("files", files, "observed IONEX files")->required();
    CLI::Option* coefficientsOption = app.add_option(
        "--coefficients", coefficients,
        "coefficient file (default: aio.bin in the current folder, else the installed one)");
    app.add_option("--f107-table", table, "table of daily F10.7")->capture_default_str();
    app.add_option("--threads", threads, "threads (0: one per core)");
    app.set_version_flag("--version", orvane::VersionLine("orvane-fit-uncertainty"));
    CLI11_PARSE(app, argc, argv);
    try {
        if (coefficientsOption->count() == 0)
            coefficients = orvane::FindToolCoefficientFile().string();
        const orvane::CoefficientSet set = orvane::LoadCoefficients(coefficients);
        const orvane::formats::F107Table f107 = orvane::formats::F107Table::Read(table);
        orvane::TecSigmaFloor tables;
        for (const bool effective : {false, true}) {
            std::vector<orvane::fit::NodeError> all;
            for (const std::string& name : files) {
                const std::vector<orvane::fit::NodeError> errors = orvane::fit::NodeErrors(
                    set, orvane::formats::ReadIonexFile(name), f107, effective, 70, threads);
                all.insert(all.end(), errors.begin(), errors.end());
            }
            const orvane::TecSigmaFloor floor = effective ? orvane::fit::CalibrateFloor(all, tables)
                                                          : orvane::fit::CalibrateFloor(all);
            if (!effective) tables = floor;
            const char* what = effective ? "effective F10.7" : "tables' F10.7";
            std::printf("%s: floor %.2f + %.3f TEC (TECU)\n", what, floor.constant, floor.perTecu);
            PrintCoverage(effective ? "effective" : "tables   ", all, floor);
        }
    } catch (const orvane::Exception& error) {
        std::cerr << "orvane-fit-uncertainty: " << error.Message() << std::endl;
        return 1;
    }
    return 0;
}
