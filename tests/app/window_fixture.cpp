// Prepares a folder for the end-to-end test of the window: writes a coefficient file "aio.bin"
// into it and prints the text the result field must show for the given field texts (with "."
// as decimal separator).
//   window_fixture FOLDER LATITUDE LONGITUDE UT F107 MONTH DAY
#include <cstdio>
#include <filesystem>

#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"
#include "support/coefficient_fixture.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s FOLDER LATITUDE LONGITUDE UT F107 MONTH DAY\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path file = std::filesystem::path(argv[1]) / "aio.bin";
        orvane::test::WriteCoefficientFile(file, orvane::test::RandomCoefficients(4));
        orvane::ModelInputs inputs;
        inputs.latitude = orvane::StoreSingle(orvane::ParseFloatText(argv[2], '.'));
        inputs.longitude = orvane::StoreSingle(orvane::ParseFloatText(argv[3], '.'));
        inputs.ut = orvane::StoreSingle(orvane::ParseFloatText(argv[4], '.'));
        inputs.f107 = orvane::StoreSingle(orvane::ParseFloatText(argv[5], '.'));
        inputs.month = orvane::ParseIntegerText(argv[6]);
        inputs.day = orvane::ParseIntegerText(argv[7]);
        const long double tec = orvane::ComputeTec(inputs, file.string());
        std::printf("%s\n", orvane::FormatResultText(tec, '.').c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
