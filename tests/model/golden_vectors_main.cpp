// Prints the golden-vector table of a coefficient file (see golden_vectors_test.cpp).
#include <cstdio>
#include <exception>

#include "golden_vectors.h"
#include "model/coefficients.h"

// Returns 2 for wrong usage and 1 for a failure. The whole table is built before anything is
// printed, so an exception leaves standard output empty, not with half a table.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: golden_vectors COEFFICIENT_FILE\n");
        return 2;
    }
    try {
        std::fputs(orvane::test::GoldenVectorsText(orvane::LoadCoefficients(argv[1])).c_str(),
                   stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "golden_vectors: %s\n", error.what());
        return 1;
    }
    return 0;
}
