/* TEC from C with the ORVANE library: one point, then a million in one call.
 *   tec_example [PATH/TO/aio.bin]
 * Without a path it reads the coefficient file the library finds as `orvane` does: aio.bin in the
 * current folder, else the installed <prefix>/share/orvane/aio.bin.
 */
#include <orvane/orvane.h>
#include <stdio.h>
#include <stdlib.h>

enum { kSide = 1000, kPoints = kSide * kSide };

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : NULL;
    orvane_error err;
    orvane_coefficients* coefficients = orvane_load(path, &err);
    if (coefficients == NULL) {
        fprintf(stderr, "%s: %s\n", orvane_status_name(err.code), err.message);
        return 1;
    }
    printf("orvane %s\n", orvane_version());
    char folder[4096];
    if (orvane_data_dir(folder, sizeof folder) > 0) printf("data folder %s\n", folder);

    /* The window's default inputs. */
    double tec = 0;
    if (orvane_vtec(coefficients, 45, 50, 13.75, 3, 4, 125.3, &tec, &err) != ORVANE_OK) {
        fprintf(stderr, "%s\n", err.message);
        orvane_free(coefficients);
        return 1;
    }
    printf("TEC %.15g TECU\n", tec);

    /* A 1000 x 1000 grid of latitudes and longitudes at the same time and F10.7: one value of
     * UT, month, day and F10.7 for every point (stride 0), the grid in two arrays (stride in
     * bytes). Point 0 is the default input again. */
    double* lat = malloc(kPoints * sizeof *lat);
    double* lon = malloc(kPoints * sizeof *lon);
    double* values = malloc(kPoints * sizeof *values);
    if (lat == NULL || lon == NULL || values == NULL) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    for (int i = 0; i < kPoints; ++i) {
        lat[i] = 45 - 115.0 * (i / kSide) / (kSide - 1); /* 45 to -70 degrees */
        lon[i] = 50 + 359.0 * (i % kSide) / (kSide - 1); /* 50 to 409 degrees */
    }
    const double ut = 13.75, f107 = 125.3;
    const int month = 3, day = 4;
    const int status = orvane_vtec_many(coefficients, kPoints, lat, sizeof *lat, lon, sizeof *lon,
                                        &ut, 0, &month, 0, &day, 0, &f107, 0, values,
                                        sizeof *values, NULL, 0, 0 /* one thread per core */, &err);
    if (status != ORVANE_OK) {
        fprintf(stderr, "point %zu: %s\n", err.index, err.message);
        return 1;
    }
    double low = values[0], high = values[0], sum = 0;
    for (int i = 0; i < kPoints; ++i) {
        low = values[i] < low ? values[i] : low;
        high = values[i] > high ? values[i] : high;
        sum += values[i];
    }
    printf("%d points: min %.6g, max %.6g, mean %.6g TECU\n", kPoints, low, high, sum / kPoints);
    printf("point 0 is the single value: %s\n", values[0] == tec ? "yes" : "no");

    free(lat);
    free(lon);
    free(values);
    orvane_free(coefficients);
    return 0;
}
