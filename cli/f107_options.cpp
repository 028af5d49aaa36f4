#include "cli/f107_options.h"

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/number_options.h"
#include "cli/value_texts.h"
#include "platform/exceptions.h"

namespace orvane::cli {

using formats::CalendarDate;
using formats::F107Day;
using formats::F107Table;

void AddF107Options(CLI::App& command, F107OptionTexts& texts) {
    command
        .add_option("--f107", texts.f107,
                    "F10.7 solar radio flux index (fitted for 70 to 220; accepted: any value short "
                    "of overflow); when left out, the value of the date from the F10.7 table")
        ->type_name("FLUX");
    command
        .add_option("--f107-kind", texts.kind,
                    "which value of the table: 81day (default, the centred 81-day mean) or daily")
        ->check(CLI::IsMember({"81day", "daily"}))
        ->type_name("KIND");
    AddF107TableOption(command, texts.table);
}

void AddF107TableOption(CLI::App& command, std::optional<std::string>& table) {
    command
        .add_option("--f107-table", table,
                    "table of daily F10.7 (default: f107_daily.csv.gz beside the coefficient file, "
                    "else in <bin>/../share/orvane, else the source tree's data/)")
        ->type_name("FILE");
}

std::vector<std::filesystem::path> F107TableCandidates(const std::string& coefficientFile) {
    return DataFileCandidates(kF107TableFileName, coefficientFile);
}

std::filesystem::path LocateF107Table(const std::optional<std::string>& given,
                                      const std::string& coefficientFile) {
    if (given) return *given;
    const std::vector<std::filesystem::path> places = F107TableCandidates(coefficientFile);
    if (const auto found = FirstExisting(places)) return *found;
    throw F107TableUnavailable("no F10.7 table found (looked for " + PlacesText(places) +
                               "); give --f107 or --f107-table FILE");
}

F107Source::F107Source(const F107OptionTexts& texts, std::string coefficientFile)
    : kind_(texts.kind == "daily" ? F107Kind::kDaily : F107Kind::kMean81),
      tableOption_(texts.table),
      coefficientFile_(std::move(coefficientFile)) {
    if (texts.f107) given_ = FloatOption("--f107", *texts.f107);
}

const F107Table& F107Source::Table() {
    if (!table_) {
        try {
            tablePath_ = LocateF107Table(tableOption_, coefficientFile_);
            table_ = F107Table::Read(tablePath_.string());
        } catch (const F107TableUnavailable&) {
            throw;
        } catch (const Exception& error) {
            throw F107TableUnavailable(error.Message());
        }
    }
    return *table_;
}

const std::filesystem::path& F107Source::TablePath() {
    Table();
    return tablePath_;
}

std::string F107Source::KindText() const {
    return "the " + KindName();
}

std::string F107Source::KindName() const {
    return kind_ == F107Kind::kDaily ? "daily value" : "81-day mean";
}

F107Choice F107Source::ForOptions(const std::optional<CalendarDate>& date) {
    if (given_) return {*given_, false, {}};
    if (!date) {
        std::string range;
        try {
            range = " (" + Table().RangeText() + ")";
        } catch (const F107TableUnavailable&) {
            // The message can do without the range.
        }
        throw UsageError("--f107 is needed: F10.7 is looked up in the F10.7 table" + range +
                         " by the date, which --month and --day do not give (--time or --date "
                         "do)");
    }
    const F107Table& table = Table();
    if (table.Find(*date) == nullptr) {
        throw UsageError("--f107 is needed: " + date->Text() + " lies outside the F10.7 table (" +
                         table.RangeText() + ")");
    }
    return FromTable(*date, "f107");
}

F107Choice F107Source::FromTable(const CalendarDate& date, std::string_view name) {
    const F107Table& table = Table();
    const F107Day* day = table.Find(date);
    if (day == nullptr) {
        throw Exception(std::string(name) + ": none given, and " + date.Text() +
                        " lies outside the F10.7 table (" + table.RangeText() + ")");
    }
    const float value = kind_ == F107Kind::kDaily ? day->f107 : day->f107Mean81;
    return {value, true, KindText() + " of " + date.Text()};
}

std::string F107Note(const F107Choice& choice, F107Source& source) {
    return "F10.7 " + FloatText(choice.value) + ", " + choice.what + " (F10.7 table " +
           source.TablePath().string() + ")";
}

}  // namespace orvane::cli
