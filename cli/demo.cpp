// Prints TEC for the window's default inputs, read with the coefficient file "aio.bin" of the
// current directory.
#include <cstdio>

#include "model/tec_model.h"
#include "platform/exceptions.h"

int main() {
    const orvane::ModelInputs inputs{45.0f, 50.0f, 13.75f, 125.3f, 3, 4};
    try {
        const long double tec = orvane::ComputeTec(inputs);
        std::printf("TEC at 45N 50E, 13.75 UT, 4 March, F10.7 125.3: %.15Lg TECU\n", tec);
        return 0;
    } catch (const orvane::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
