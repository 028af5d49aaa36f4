#include "cli/effective_f107_report.h"

#include "cli/value_texts.h"
#include "platform/float_store.h"
#include "platform/number_format.h"

namespace orvane::cli {

using formats::EffectiveF107Form;

namespace {

std::string Count(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "nodes", "stations", or both, for what the places are.
std::string PlacesWord(const ObservationSet& inputs) {
    if (inputs.csvFiles == 0) return "nodes";
    if (inputs.ionexFiles == 0) return "stations";
    return "stations and nodes";
}

std::string Statistics(const TecFitStatistics& statistics) {
    return "RMS " + FixedText(statistics.rms, 3) + " TECU, bias " +
           SignedFixedText(statistics.bias, 3) + " TECU";
}

std::string ValueLine(const formats::TimedEffectiveF107& result) {
    const formats::EffectiveF107Values& values = result.values;
    switch (values.form) {
        case EffectiveF107Form::kSingle:
            return "effective F10.7, single form: " +
                   ShortestFloatText(StoreSingle(values.rows.front().f[0]));
        case EffectiveF107Form::kPerMap:
            return "effective F10.7, per-map form: " +
                   Count(values.rows.size(), "value", "values") + " (table below)";
        case EffectiveF107Form::kLatitude:
            return "effective F10.7, latitude form: " +
                   formats::EffectiveF107FormulaText(values, 0);
    }
    return {};
}

std::string Sources(const ObservationSet& inputs) {
    std::string text;
    if (inputs.ionexFiles > 0)
        text = Count(inputs.maps, "map", "maps") + " of " +
               Count(inputs.ionexFiles, "IONEX file", "IONEX files");
    if (inputs.csvFiles > 0)
        text += (text.empty() ? "" : ", ") + Count(inputs.rows, "row", "rows") + " of " +
                Count(inputs.csvFiles, "CSV file", "CSV files");
    return text;
}

std::string LeftOut(const EffectiveF107Report& report) {
    const ObservationSet& inputs = report.inputs;
    std::string text = "left out: " + std::to_string(inputs.poleward) + " beyond |lat| " +
                       GeneralText(report.maxLatitude) + ", " + std::to_string(inputs.missing) +
                       " without a value, " + std::to_string(inputs.outside) +
                       " maps or rows outside --from/--to, " +
                       std::to_string(report.result.fit.dropped) +
                       " where the model is clamped at zero (not linear in F10.7)";
    return text;
}

std::string GroupTable(const formats::TimedEffectiveF107& result, const std::string& places) {
    std::string text = "valid_from,valid_to,f107,points," + places +
                       ",rms_before,bias_before,rms_after,bias_after\n";
    for (std::size_t g = 0; g < result.values.rows.size(); ++g) {
        const formats::EffectiveF107Row& row = result.values.rows[g];
        const TecFitStatistics& before = result.fit.groupsBefore[g];
        const TecFitStatistics& after = result.fit.groupsAfter[g];
        text += row.validFrom.Text() + ',' + row.validTo.Text() + ',' +
                ShortestFloatText(StoreSingle(row.f[0])) + ',' + std::to_string(after.points) +
                ',' + std::to_string(result.groupPlaces[g]) + ',' + FixedText(before.rms, 3) + ',' +
                SignedFixedText(before.bias, 3) + ',' + FixedText(after.rms, 3) + ',' +
                SignedFixedText(after.bias, 3) + '\n';
    }
    return text;
}

}  // namespace

std::string EffectiveF107ReportText(const EffectiveF107Report& report) {
    const formats::TimedEffectiveF107& result = report.result;
    const ObservationSet& inputs = report.inputs;
    const std::string places = PlacesWord(inputs);
    std::string text = ValueLine(result) + '\n';
    text += "fitted to " + std::to_string(result.fit.after.points) + " values at " +
            std::to_string(result.places) + " " + places + " (" + Sources(inputs) + "), " +
            inputs.first->time.Text() + " to " + inputs.last->time.Text() + '\n';
    text += LeftOut(report) + '\n';
    text += "before: " + Statistics(result.fit.before) + ", at F10.7 " + report.before + '\n';
    text += "after:  " + Statistics(result.fit.after) + '\n';
    if (result.values.form == EffectiveF107Form::kLatitude) {
        const F107Span& span = result.fit.observed;
        text += "F10.7 from " + FixedText(span.f107Low, 1) + " to " + FixedText(span.f107High, 1) +
                " over " + std::string(LatitudeBasisName(result.values.basis)) + " " +
                GeneralText(span.basisLow, 4) + " to " + GeneralText(span.basisHigh, 4) +
                " of the observations; beyond them the value at the nearer end is used\n";
    }
    if (result.values.form == EffectiveF107Form::kPerMap) text += GroupTable(result, places);
    return text;
}

std::optional<std::string> FewStationsWarning(const formats::TimedEffectiveF107& result) {
    constexpr const char* kWhy =
        ": fits to few stations are not to be trusted (on observed maps, one fitted to 1 "
        "station was worse than no fit in 10 to 34 of 50 random draws, one fitted to 20 "
        "stations in 0 to 7 of 50; 100 stations matched the whole map)";
    if (result.places < kFewestTrustedStations) {
        return "warning: the fit rests on " + std::to_string(result.places) +
               " distinct stations or nodes, fewer than " + std::to_string(kFewestTrustedStations) +
               kWhy;
    }
    std::size_t fewGroups = 0;
    for (const std::size_t places : result.groupPlaces)
        if (places < kFewestTrustedStations) ++fewGroups;
    if (fewGroups == 0) return std::nullopt;
    return "warning: " + std::to_string(fewGroups) + " of the " +
           std::to_string(result.groupPlaces.size()) +
           " values of the per-map form rest on fewer than " +
           std::to_string(kFewestTrustedStations) + " distinct stations or nodes" + kWhy;
}

}  // namespace orvane::cli
