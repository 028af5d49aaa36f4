/*
 * Writes and reads back the CSV tables of model results that the tests compare bit for bit.
 * GoldenVectorsText runs each of GoldenInputs through LocateInputs and EvaluateTec and writes one
 * row for it; ReadGoldenVectors parses such rows into inputs and the two expected texts. Writer
 * and reader share the header and the column order, so a change to one needs the same change in
 * the other.
 */
#include "golden_vectors.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/number_text.h"

namespace orvane::test {

namespace {

// The shortest decimal that reads back as the same float, so 125.3f is written as 125.3 and
// FloatField restores its very bits.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// Hexadecimal digits hold the binary value without decimal rounding, so a change in the last bit
// changes the text.
std::string ExactText(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%La", value);
    return buffer;
}

// A trailing empty field is dropped: "a,b," gives two fields, so a row without its last text fails
// the count of 8.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

float FloatField(const std::string& text) {
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole field: "1.5x" parses as 1.5 but stops before the x and is
    // refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error("not a float: " + text);
    return value;
}

int32_t IntegerField(const std::string& text) {
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error("not an integer: " + text);
    return value;
}

}  // namespace

std::vector<ModelInputs> GoldenInputs() {
    std::vector<ModelInputs> inputs = {
        {45.0f, 50.0f, 13.75f, 125.3f, 3, 4},     // the README's example
        {0.0f, 0.0f, 12.0f, 150.0f, 3, 21},       // noon at the equator, equinox
        {70.0f, -180.0f, 1.0f, 70.0f, 1, 15},     // first nodes of every axis
        {-70.0f, 180.0f, 25.0f, 220.0f, 12, 15},  // last nodes
        {85.0f, 539.0f, -24.5f, 300.0f, 13, 14},  // beyond the axes: clamp and wraps
        {-89.0f, -209.0f, 0.5f, 60.0f, 6, 30},
        {15.0f, 105.0f, 6.0f, 250.0f, 9, 1},    // anomaly crest, morning
        {-35.0f, 150.0f, 18.0f, 80.0f, 7, 10},  // southern winter evening
    };
    // Every month at its mid-point, at 2 h UT (night over the Americas) and low flux.
    for (int32_t month = 1; month <= 12; ++month)
        inputs.push_back(
            {40.0f - 6.0f * static_cast<float>(month), -75.0f, 2.0f, 70.0f, month, 15});
    // Around the globe at 0 h UT, moderate flux.
    for (int step = 0; step < 12; ++step)
        inputs.push_back({-55.0f + 10.0f * static_cast<float>(step),
                          -180.0f + 30.0f * static_cast<float>(step) + 7.5f,
                          static_cast<float>(step) * 2.0f, 95.0f + 15.0f * static_cast<float>(step),
                          1 + step, 1 + 2 * step});
    return inputs;
}

std::vector<GoldenVector> ReadGoldenVectors(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) throw std::runtime_error("cannot open " + fileName);
    std::string line;
    std::getline(in, line);
    if (line != "lat,lon,ut,month,day,f107,exact,text")
        throw std::runtime_error(fileName + ": unexpected header " + line);
    std::vector<GoldenVector> vectors;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 8) throw std::runtime_error(fileName + ": bad line " + line);
        GoldenVector vector;
        // The table has month and day before f107, ModelInputs has them after it, hence f[5] ahead
        // of f[3] and f[4].
        vector.inputs = {FloatField(f[0]), FloatField(f[1]),   FloatField(f[2]),
                         FloatField(f[5]), IntegerField(f[3]), IntegerField(f[4])};
        vector.exact = f[6];
        vector.text = f[7];
        vectors.push_back(vector);
    }
    return vectors;
}

std::string GoldenVectorsText(const CoefficientSet& coefficients) {
    std::string out = "lat,lon,ut,month,day,f107,exact,text\n";
    for (const ModelInputs& in : GoldenInputs()) {
        // Both result columns come from this one value; the text takes '.' as decimal sign, since
        // a comma would split the field.
        const long double tec = EvaluateTec(coefficients, LocateInputs(in));
        out += FloatText(in.latitude) + "," + FloatText(in.longitude) + "," + FloatText(in.ut) +
               "," + std::to_string(in.month) + "," + std::to_string(in.day) + "," +
               FloatText(in.f107) + "," + ExactText(tec) + "," + FormatResultText(tec, '.') + "\n";
    }
    return out;
}

}  // namespace orvane::test
