#include "cli/f107_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/value_texts.h"
#include "formats/f107_merge.h"
#include "formats/f107_table.h"
#include "formats/f107_table_text.h"
#include "formats/f107_tables.h"
#include "formats/gzip_output.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"
#include "platform/exceptions.h"

namespace orvane::cli {

using formats::F107Difference;
using formats::F107MergeReport;
using formats::F107Table;

namespace {

constexpr std::size_t kDifferencesShown = 5;

std::filesystem::path TargetTable(const F107ImportOptions& options) {
    if (options.into) return *options.into;
    const std::optional<std::filesystem::path> user = formats::UserF107TablePath();
    if (!user)
        throw UsageError("--into is needed: there is no home folder for the user's F10.7 table");
    return *user;
}

// The table the import starts from: the target itself when it exists, else the shipped one.
std::filesystem::path BaseTable(const std::filesystem::path& target) {
    if (FirstExisting({target})) return target;
    const std::vector<std::filesystem::path> places = F107TableCandidates(kCoefficientFileName);
    if (const auto shipped = FirstExisting(places)) return *shipped;
    throw Exception("no F10.7 table to start from (looked for " + PlacesText({target}) + ", " +
                    PlacesText(places) + ")");
}

std::string DifferencesText(std::vector<F107Difference> differences) {
    std::sort(differences.begin(), differences.end(), [](const auto& a, const auto& b) {
        return std::fabs(a.kept - a.offered) > std::fabs(b.kept - b.offered);
    });
    std::string text;
    for (std::size_t i = 0; i < std::min(differences.size(), kDifferencesShown); ++i) {
        const F107Difference& d = differences[i];
        text += (i == 0 ? "" : ", ") + d.date.Text() + " (" + ShortestFloatText(d.kept) +
                " kept, " + ShortestFloatText(d.offered) + " in the file)";
    }
    if (differences.size() > kDifferencesShown)
        text += " and " + std::to_string(differences.size() - kDifferencesShown) + " more";
    return text;
}

void Report(std::ostream& out, const std::string& file, const std::filesystem::path& target,
            const F107Table& table, const F107MergeReport& report) {
    out << "Imported " << file << " into " << target.string() << ".\n";
    out << "Now covered: " << table.RangeText() << ".\n";
    out << "Added " << report.observedAdded << " observed days";
    if (report.firstAdded)
        out << " (" << report.firstAdded->Text() << " to " << report.lastAdded->Text() << ")";
    out << "; " << report.forecastDays << " forecast days; " << report.meansChanged
        << " 81-day means of earlier days made again.\n";
    out << "Days both held: " << report.overlapDays;
    if (!report.differences.empty()) {
        out << "; " << report.differences.size() << " of them differ by more than "
            << ShortestFloatText(formats::kF107SameValue)
            << " sfu and keep the table's value (flare days and corrections): "
            << DifferencesText(report.differences);
    }
    out << ".\n";
}

}  // namespace

void ImportF107Table(const F107ImportOptions& options, std::ostream& out) {
    const std::filesystem::path target = TargetTable(options);
    const F107Table offered = F107Table::Read(options.file);
    const std::filesystem::path basePath = BaseTable(target);
    const F107Table base = F107Table::Read(basePath.string());
    const formats::F107Merge merged =
        formats::MergeF107Tables(base, offered, !options.observedOnly, options.file);
    const std::string text = formats::F107TableText(merged.table);
    std::error_code error;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        throw Exception("cannot make the folder '" + target.parent_path().string() +
                        "': " + error.message());
    }
    WriteFileAtomically(target.string(), formats::NamesGzipFile(target.string())
                                             ? formats::GzipCompressed(text)
                                             : text);
    Report(out, options.file, target, merged.table, merged.report);
}

}  // namespace orvane::cli
