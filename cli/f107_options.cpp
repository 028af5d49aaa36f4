#include "cli/f107_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/number_options.h"
#include "cli/value_texts.h"
#include "model/effective_f107.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"

namespace orvane::cli {

using formats::CalendarDate;
using formats::F107Kind;
using formats::F107Table;
using formats::F107Value;

void AddF107Options(CLI::App& command, F107OptionTexts& texts, F107OptionSet set) {
    command
        .add_option("--f107", texts.f107,
                    "F10.7 solar radio flux index (" + FittedF107RangeText() +
                        "; accepted: any value short of overflow); when left out, the value of "
                        "the date from the F10.7 table")
        ->type_name("FLUX");
    command
        .add_option("--f107-kind", texts.kind,
                    "which value of the table: 81day (default, the centred 81-day mean; the "
                    "trailing one in the last 40 days of the observations) or daily")
        ->check(CLI::IsMember({"81day", "daily"}))
        ->type_name("KIND");
    command.add_flag("--f107-forecast", texts.forecast,
                     "take the table's forecast for dates after its observations (only a table "
                     "made from a space-weather file holds forecasts)");
    AddF107TableOption(command, texts.table);
    if (set.effective) AddEffectiveF107Options(command, texts);
}

void AddEffectiveF107Options(CLI::App& command, F107OptionTexts& texts) {
    command
        .add_option("--effective-f107", texts.effective,
                    "take F10.7 from a file of effective values fitted to observations ('orvane "
                    "effective-f107 --output FILE'), for the times it holds; in place of --f107 "
                    "and the table")
        ->type_name("FILE");
    command.add_flag("--persist", texts.persist,
                     "with --effective-f107: times after the file's last observations take its "
                     "last value (a nowcast for the hours ahead; no forecast for the next day)");
}

void AddF107TableOption(CLI::App& command, std::optional<std::string>& table) {
    command
        .add_option("--f107-table", table,
                    "table of daily F10.7, in this project's format or a space-weather file "
                    "(SW-All.csv); default: the imported days of 'orvane f107 --import', then "
                    "f107_daily.csv.gz beside the coefficient file, else in <bin>/../share/orvane, "
                    "else (a program of the build tree) the source tree's data/")
        ->type_name("FILE");
}

std::vector<std::filesystem::path> F107TableCandidates(const std::string& coefficientFile) {
    return DataFileCandidates(kF107TableFileName, coefficientFile);
}

std::vector<std::filesystem::path> LocateF107Tables(const std::optional<std::string>& given,
                                                    const std::string& coefficientFile) {
    if (given) return {*given};
    std::vector<std::filesystem::path> tables;
    const std::optional<std::filesystem::path> user = formats::UserF107TablePath();
    if (user && FirstExisting({*user})) tables.push_back(*user);
    const std::vector<std::filesystem::path> places = F107TableCandidates(coefficientFile);
    if (const auto found = FirstExisting(places)) tables.push_back(*found);
    if (tables.empty())
        throw F107TableUnavailable("no F10.7 table found (looked for " + PlacesText(places) +
                                   "); give --f107 or --f107-table FILE");
    return tables;
}

F107Source::F107Source(const F107OptionTexts& texts, std::string coefficientFile)
    : kind_(texts.kind == "daily" ? F107Kind::kDaily : F107Kind::kMean81),
      forecast_(texts.forecast),
      tableOption_(texts.table),
      coefficientFile_(std::move(coefficientFile)) {
    if (texts.f107 && texts.effective)
        throw UsageError("--f107 and --effective-f107 both give F10.7: give one of them");
    if (texts.persist && !texts.effective)
        throw UsageError("--persist carries the values of --effective-f107 forward; give the file");
    if (texts.f107) given_ = FloatOption("--f107", *texts.f107);
    if (texts.effective) {
        effective_ = std::make_shared<const formats::EffectiveF107Values>(
            formats::ReadEffectiveF107File(*texts.effective));
        persist_ = texts.persist;
    }
}

const formats::F107Tables& F107Source::Tables() {
    if (tablesRead_.load(std::memory_order_acquire)) return *tables_;
    const std::lock_guard lock(tablesMutex_);
    if (!tablesRead_.load(std::memory_order_relaxed)) {
        try {
            std::vector<formats::NamedF107Table> tables;
            for (const std::filesystem::path& path :
                 LocateF107Tables(tableOption_, coefficientFile_))
                tables.push_back({path.string(), F107Table::Read(path.string())});
            tables_.emplace(std::move(tables));
        } catch (const F107TableUnavailable&) {
            throw;
        } catch (const Exception& error) {
            throw F107TableUnavailable(error.Message());
        }
        tablesRead_.store(true, std::memory_order_release);
    }
    return *tables_;
}

std::optional<F107Choice> F107Source::Find(const CalendarDate& date) {
    const auto found = Tables().Find(date, kind_, forecast_);
    if (!found) return std::nullopt;
    const std::string description = found->value.Description();
    return F107Choice{found->value.value,
                      true,
                      description + " of " + date.Text(),
                      description.substr(4),
                      std::string(found->value.Token()),
                      found->table->name};
}

std::string F107Source::MissingReason(const CalendarDate& date) {
    return Tables().MissingReason(date, forecast_, "--f107-forecast");
}

F107Choice F107Source::EffectiveAt(const ModelTime& time, const CalendarDate& date) const {
    using formats::EffectiveF107Form;
    const formats::EffectiveF107Values& values = *effective_;
    const formats::EffectiveF107Lookup lookup =
        formats::FindEffectiveF107(values, date, time.ut, persist_, "--persist");
    const formats::EffectiveF107Row& row = values.rows[lookup.row];
    F107Choice choice;
    choice.effective = EffectiveF107Choice{effective_, lookup, date};
    choice.table = values.name;
    if (formats::VariesWithPlace(values)) {
        const double equator = std::clamp(0.0, values.basisLow, values.basisHigh);
        choice.value = StoreSingle(LatitudeEffectiveF107(row.f, equator));
    } else {
        choice.value = StoreSingle(row.f[0]);
    }
    const std::string form(formats::EffectiveF107FormName(values.form));
    const std::string span = values.form == EffectiveF107Form::kPerMap
                                 ? row.validFrom.Text() + " to " + row.validTo.Text()
                                 : values.SpanText();
    choice.what =
        "the effective F10.7 " +
        (formats::VariesWithPlace(values)
             ? formats::EffectiveF107FormulaText(values, lookup.row) + " "
             : std::string()) +
        "of " + values.Named() + " for " + span + " (" + form + " form" +
        (lookup.persisted ? ", persisted " + ShortestFloatText(StoreSingle(lookup.hoursAfterEnd)) +
                                " h after its end"
                          : std::string()) +
        ")";
    choice.kindName = lookup.persisted ? "effective, persisted" : "effective";
    choice.token = lookup.persisted ? "effective-persisted" : "effective";
    return choice;
}

F107Choice F107Source::ForTime(const ModelTime& time) {
    const std::optional<CalendarDate>& date = time.date;
    if (given_) return {*given_, false, {}, {}, {}, {}, {}};
    if (effective_) {
        if (!date)
            throw UsageError(
                "--effective-f107 holds values for dates and times, which --month and --day do "
                "not give (--time or --date do)");
        try {
            return EffectiveAt(time, *date);
        } catch (const Exception& error) {
            throw UsageError("--effective-f107: " + error.Message());
        }
    }
    if (!date) {
        std::string range;
        try {
            range = " (" + Tables().Tables().front().table.RangeText() + ")";
        } catch (const F107TableUnavailable&) {
            // The message can do without the range.
        }
        throw UsageError("--f107 is needed: F10.7 is looked up in the F10.7 table" + range +
                         " by the date, which --month and --day do not give (--time or --date "
                         "do)");
    }
    if (std::optional<F107Choice> found = Find(*date)) return *found;
    throw UsageError("--f107 is needed: " + MissingReason(*date));
}

F107Choice F107Source::ForRow(const ModelTime& time, std::string_view name) {
    if (!time.date)
        throw Exception(std::string(name) +
                        ": none given, and a row without a time has no date to look it up");
    const CalendarDate& date = *time.date;
    if (effective_) {
        try {
            return EffectiveAt(time, date);
        } catch (const Exception& error) {
            throw Exception(std::string(name) + ": none given, and " + error.Message());
        }
    }
    if (std::optional<F107Choice> found = Find(date)) return *found;
    throw Exception(std::string(name) + ": none given, and " + MissingReason(date));
}

std::string F107Source::KindName() const {
    return kind_ == F107Kind::kDaily ? "daily value" : "81-day mean";
}

bool F107Choice::VariesWithPlace() const {
    return effective && formats::VariesWithPlace(*effective->values);
}

float F107Choice::At(float latitude, float longitude) const {
    if (!VariesWithPlace()) return value;
    return formats::EffectiveF107At(*effective->values, effective->lookup.row, latitude, longitude,
                                    effective->date);
}

std::string F107Note(const F107Choice& choice) {
    if (choice.VariesWithPlace()) return "F10.7 at each place: " + choice.what;
    if (choice.effective) return F107Note(choice, choice.value);
    return "F10.7 " + ShortestFloatText(choice.value) + ", " + choice.what + " (F10.7 table " +
           choice.table.string() + ")";
}

std::string F107Note(const F107Choice& choice, float used) {
    if (!choice.effective) return F107Note(choice);
    return "F10.7 " + ShortestFloatText(used) + (choice.VariesWithPlace() ? " at this place" : "") +
           ", " + choice.what;
}

std::string F107TitleText(const F107Choice& choice) {
    if (choice.VariesWithPlace())
        return choice.kindName + ", " +
               formats::EffectiveF107FormulaText(*choice.effective->values,
                                                 choice.effective->lookup.row);
    if (choice.Described()) return ShortestFloatText(choice.value) + " (" + choice.kindName + ")";
    return ShortestFloatText(choice.value);
}

}  // namespace orvane::cli
