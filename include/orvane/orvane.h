/* ORVANE 4 as a C library: vertical TEC of the empirical ionosphere model, slant TEC along a
 * receiver's line of sight, the F10.7 of a date from the table of daily solar flux, and the
 * effective F10.7 fitted to observed TEC.
 *
 * Every function reports a fault as an orvane_status code and fills the caller's orvane_error
 * (when it is not NULL) with the message that the command-line tool `orvane` prints for it. No
 * function writes to stdout or stderr or lets a C++ exception escape, and none keeps state from
 * one call to the next besides the pool of worker threads (see Threads below), which changes no
 * result. The loaded coefficients and tables are immutable: one object may be used by any number
 * of threads at once.
 *
 * Numbers: every floating-point input is rounded to a 32-bit float first, as the window and the
 * command-line tool round their fields. The model computes in x87 80-bit extended precision; a
 * result is that extended value rounded to the nearest double (the tool writes the same extended
 * value to 15 significant digits). The tool rounds a decimal text to a float from its extended
 * value; a double read from the same text is rounded twice and may, very rarely, end on the
 * neighbouring float. Inputs that are floats (or any double that is exact in the text, such as
 * 45, 13.75 or 125.3f) give the tool's result to the last bit.
 *
 * Threads: the array functions (the _many ones and orvane_effective_values_f107) spread their
 * points over the library's one pool of worker threads, which is started on first use and lives
 * until the process ends (the library is therefore never unloaded). While one call uses the
 * pool, a call from another thread computes on its own thread alone; the results are the same
 * either way.
 */
#ifndef ORVANE_ORVANE_H
#define ORVANE_ORVANE_H

#include <stddef.h>
#include <stdint.h>

/* The library is built with hidden symbols; only the functions below are exported. */
#if defined(ORVANE_BUILDING_LIBRARY)
#define ORVANE_API __attribute__((visibility("default")))
#else
#define ORVANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version, "4.4"; the macros give the version of this header. */
#define ORVANE_VERSION_MAJOR 4
#define ORVANE_VERSION_MINOR 4
ORVANE_API const char* orvane_version(void);

typedef enum orvane_status {
    ORVANE_OK = 0,
    ORVANE_ERROR_ARGUMENT = 1, /* a NULL pointer or an argument no call accepts */
    ORVANE_ERROR_FILE = 2,     /* a coefficient file or F10.7 table that cannot be read */
    ORVANE_ERROR_INPUT = 3,    /* an input the model or the geometry does not cover */
    ORVANE_ERROR_OVERFLOW = 4, /* "Floating point overflow": an input or intermediate beyond the
                                  single-precision range */
    ORVANE_ERROR_OUTSIDE_TABLE = 5, /* a date outside the F10.7 table, or a time outside the
                                       effective values */
    ORVANE_ERROR_NO_MEMORY = 6,
    ORVANE_ERROR_INTERNAL = 7 /* anything else; the message says what */
} orvane_status;

/* Messages longer than the buffer are cut at ORVANE_ERROR_MESSAGE_SIZE - 1 bytes; the buffer is
 * always terminated. */
#define ORVANE_ERROR_MESSAGE_SIZE 512

typedef struct orvane_error {
    int code;     /* an orvane_status */
    size_t index; /* for the array functions: the lowest index that failed; otherwise 0 */
    char message[ORVANE_ERROR_MESSAGE_SIZE]; /* empty when code is ORVANE_OK */
} orvane_error;

/* The name of a status code ("ORVANE_ERROR_INPUT"), never NULL. */
ORVANE_API const char* orvane_status_name(int code);

/* ------------------------------------------------------------------------------------------ */
/* Coefficients */

typedef struct orvane_coefficients orvane_coefficients;

/* Reads a coefficient file (aio.bin: 5790 bytes, five tables of little-endian int16). Returns
 * NULL with ORVANE_ERROR_FILE for a file that cannot be opened or read, that is not a regular
 * file or that is too short ("Coefficient file 'aio.bin' is too short: 100 of 5790 bytes").
 * With path NULL it reads the shipped file as `orvane` finds it without --coefficients
 * (orvane_default_coefficient_path); ORVANE_ERROR_FILE ("No coefficient file found (looked for
 * ...)") names every place looked when none holds one. */
ORVANE_API orvane_coefficients* orvane_load(const char* path, orvane_error* err);

/* The folder of the installed data (aio.bin, f107_daily.csv.gz, coastlines-110m.txt), as a full
 * path written into `buffer` (terminated; cut at size - 1 bytes): <prefix>/share/orvane of the
 * prefix this library was installed into, found from the library's own file (or from the
 * program's, when it linked liborvane.a), else that of the prefix it was configured for (the
 * source tree's data/ for the library of a build tree). Returns the length of the whole path, 0
 * when no such folder exists. */
ORVANE_API size_t orvane_data_dir(char* buffer, size_t size);

/* The coefficient file that orvane_load(NULL, ...) reads, as a full path (written as by
 * orvane_data_dir): aio.bin in the current folder, else in orvane_data_dir(). Returns the length
 * of the whole path, 0 when neither exists. */
ORVANE_API size_t orvane_default_coefficient_path(char* buffer, size_t size);

/* Frees what orvane_load returned; NULL is allowed. */
ORVANE_API void orvane_free(orvane_coefficients* coefficients);

/* Vertical TEC in TECU at latitude and longitude (degrees), universal time (hours), month
 * (1..12), day and F10.7: EvaluateTec of the model on the inputs rounded to floats, its extended
 * result rounded to double. Stores it in *tec and returns ORVANE_OK, or returns the code of the
 * fault and leaves *tec unchanged: ORVANE_ERROR_INPUT for an input the model does not cover
 * ("Month 13 is outside the range the model covers (1 to 12, and 13 only with a day of 14 or
 * less)"), ORVANE_ERROR_OVERFLOW for an input beyond the float range ("f107: Floating point
 * overflow") or an intermediate that overflows. */
ORVANE_API int orvane_vtec(const orvane_coefficients* coefficients, double lat_deg, double lon_deg,
                           double ut_h, int month, int day, double f107, double* tec,
                           orvane_error* err);

/* orvane_vtec for `count` points, on up to `threads` threads (0: one per core; the caller's thread
 * is one of them). Every array is read as base + i * stride, with the STRIDES IN BYTES (as NumPy
 * gives them); a stride of 0 repeats one value for every point. The result does not depend on
 * the thread count.
 *
 * Per point: tec[i] is the value, or NaN where the point fails. When `status` is not NULL,
 * status[i * status_stride bytes] gets the point's orvane_status (ORVANE_OK or its fault). The
 * return value is ORVANE_OK when every point succeeded, else the code of the lowest-numbered
 * failed point, whose index and message are in *err. Points that run row by row over one
 * latitude x longitude grid at one time, month, day and F10.7 (the same bits at every point) are
 * computed as orvane_vtec_grid computes them, with the same results. */
ORVANE_API int orvane_vtec_many(const orvane_coefficients* coefficients, size_t count,
                                const double* lat_deg, ptrdiff_t lat_stride, const double* lon_deg,
                                ptrdiff_t lon_stride, const double* ut_h, ptrdiff_t ut_stride,
                                const int* month, ptrdiff_t month_stride, const int* day,
                                ptrdiff_t day_stride, const double* f107, ptrdiff_t f107_stride,
                                double* tec, ptrdiff_t tec_stride, int* status,
                                ptrdiff_t status_stride, unsigned threads, orvane_error* err);

/* orvane_vtec at every latitude x longitude of a grid, at each of `ut_count` universal times, for
 * one month, day and F10.7: lat_count latitudes, lon_count longitudes and the times read with
 * strides in bytes as for orvane_vtec_many. tec[(t * lat_count + r) * lon_count + c] is the value
 * at ut_h[t], lat_deg[r], lon_deg[c] (a C-order array of ut_count x lat_count x lon_count), and so
 * is status (may be NULL). Values, statuses and the lowest failed point (its index in that order)
 * are those of orvane_vtec_many over the same points, bit for bit; a grid of 6 latitudes by 16
 * longitudes or more, with no failed point, is computed by the grid evaluator, which forms what
 * points share once (several times faster a value). ORVANE_ERROR_ARGUMENT for a grid of more
 * points than memory can address. */
ORVANE_API int orvane_vtec_grid(const orvane_coefficients* coefficients, size_t lat_count,
                                const double* lat_deg, ptrdiff_t lat_stride, size_t lon_count,
                                const double* lon_deg, ptrdiff_t lon_stride, size_t ut_count,
                                const double* ut_h, ptrdiff_t ut_stride, int month, int day,
                                double f107, double* tec, int* status, unsigned threads,
                                orvane_error* err);

/* The model's time inputs of a moment in UTC, counted as POSIX time (and numpy.datetime64)
 * counts it: seconds since 1970-01-01T00:00:00Z without leap seconds, plus 0 to 999999999
 * nanoseconds. As `orvane --time` does, UT is hour + minute / 60 + (second + fraction) / 3600 in
 * extended precision rounded to a float (held in ut_h), and month and day are those of the UTC
 * date; the year is for orvane_f107. ORVANE_ERROR_INPUT for a moment outside the years 0001 to
 * 9999, ORVANE_ERROR_ARGUMENT for nanoseconds outside 0..999999999. */
typedef struct orvane_time {
    int year, month, day; /* the UTC date */
    double ut_h;          /* universal time in hours, a float */
} orvane_time;

ORVANE_API int orvane_time_inputs(int64_t unix_seconds, int32_t nanoseconds, orvane_time* time,
                                  orvane_error* err);

/* An ISO 8601 time as `orvane --time` reads it ("2017-01-01T12:30Z", "2017-01-01
 * 12:30:15.25+02:00"; UTC when no zone is given, blanks around it taken) as POSIX seconds and
 * nanoseconds, the second's fraction rounded to the nearest nanosecond. ORVANE_ERROR_INPUT with the
 * tool's message
 * ("time: '...' is not an ISO 8601 time (...)"; a leap second named as such) for any other
 * text. */
ORVANE_API int orvane_parse_time(const char* text, int64_t* unix_seconds, int32_t* nanoseconds,
                                 orvane_error* err);

/* The array forms of the two, for `count` moments or texts on up to `threads` threads (0: one
 * per core), the arrays read and written with strides in bytes as for orvane_vtec_many. An
 * element that fails gets -1 in its integer outputs (INT64_MIN in unix_seconds) and NaN in
 * ut_h, and its code in `status` when that is not NULL; the return value is the code of the
 * lowest failed element, whose index and message are in *err. `texts` is an array of `count`
 * pointers to terminated texts; a NULL one fails as its element (ORVANE_ERROR_ARGUMENT). */
ORVANE_API int orvane_time_inputs_many(size_t count, const int64_t* unix_seconds,
                                       ptrdiff_t seconds_stride, const int32_t* nanoseconds,
                                       ptrdiff_t nanoseconds_stride, int* year,
                                       ptrdiff_t year_stride, int* month, ptrdiff_t month_stride,
                                       int* day, ptrdiff_t day_stride, double* ut_h,
                                       ptrdiff_t ut_stride, int* status, ptrdiff_t status_stride,
                                       unsigned threads, orvane_error* err);
ORVANE_API int orvane_parse_time_many(size_t count, const char* const* texts, int64_t* unix_seconds,
                                      ptrdiff_t seconds_stride, int32_t* nanoseconds,
                                      ptrdiff_t nanoseconds_stride, int* status,
                                      ptrdiff_t status_stride, unsigned threads, orvane_error* err);

/* ------------------------------------------------------------------------------------------ */
/* Slant TEC along a line of sight, the geometry of `orvane slant` */

typedef enum orvane_mapping {
    ORVANE_MAPPING_SLM = 0, /* single layer, M = 1 / cos z', default shell 450 km */
    ORVANE_MAPPING_MSLM = 1 /* modified single layer (0.9782 z in M), default shell 506.7 km */
} orvane_mapping;

typedef struct orvane_receiver {
    double lat_deg, lon_deg; /* taken as a latitude on the shell model's sphere */
    double height_m;         /* above the sphere of radius 6371 km (or ellipsoidal, see below) */
} orvane_receiver;

typedef struct orvane_shell {
    int mapping;            /* an orvane_mapping */
    double shell_height_km; /* 0: the mapping's default; otherwise it must be positive */
} orvane_shell;

/* Slant TEC in TECU from a receiver along azimuth (clockwise from north) and elevation (0 to 90
 * degrees): M * VTEC at the pierce point of the thin shell, at the time and F10.7 given. The
 * receiver, the direction and the shell height are rounded to floats as the tool's options are;
 * `shell` may be NULL (slm at 450 km). Returns the code and message of the tool for an elevation
 * outside 0..90, a receiver at or above the shell, a shell height that is not positive and the
 * faults of orvane_vtec, all with ORVANE_ERROR_INPUT (or ORVANE_ERROR_OVERFLOW). When `vtec` is
 * not NULL it gets the vertical TEC at the pierce point, and `pierce_lat_deg`, `pierce_lon_deg`
 * (each may be NULL) the pierce point. */
ORVANE_API int orvane_slant(const orvane_coefficients* coefficients,
                            const orvane_receiver* receiver, double azimuth_deg,
                            double elevation_deg, const orvane_shell* shell, double ut_h, int month,
                            int day, double f107, double* stec, double* vtec,
                            double* pierce_lat_deg, double* pierce_lon_deg, orvane_error* err);

/* orvane_slant toward a satellite at an Earth-fixed position (metres, ECEF, WGS-84), as
 * `orvane slant --satellite X,Y,Z`: the direction is computed from the receiver taken as geodetic
 * (height ellipsoidal), in double precision, and not rounded to floats. A satellite below the
 * horizon gives ORVANE_ERROR_INPUT. */
ORVANE_API int orvane_slant_to_satellite(const orvane_coefficients* coefficients,
                                         const orvane_receiver* receiver, double sat_x_m,
                                         double sat_y_m, double sat_z_m, const orvane_shell* shell,
                                         double ut_h, int month, int day, double f107, double* stec,
                                         double* vtec, double* pierce_lat_deg,
                                         double* pierce_lon_deg, orvane_error* err);

/* The array forms of orvane_slant and orvane_slant_to_satellite: `count` lines of sight on up to
 * `threads` threads (0: one per core), every array read and written as base + i * stride bytes,
 * as for orvane_vtec_many. The receivers and moments: */
typedef struct orvane_sight_arrays {
    const double* lat_deg;
    ptrdiff_t lat_stride;
    const double* lon_deg;
    ptrdiff_t lon_stride;
    const double* height_m;
    ptrdiff_t height_stride;
    const double* ut_h;
    ptrdiff_t ut_stride;
    const int* month;
    ptrdiff_t month_stride;
    const int* day;
    ptrdiff_t day_stride;
    const double* f107;
    ptrdiff_t f107_stride;
} orvane_sight_arrays;

/* The results: stec is needed, the others may be NULL. A line that fails gets NaN in each and
 * its code in `status`. */
typedef struct orvane_slant_arrays {
    double* stec;
    ptrdiff_t stec_stride;
    double* vtec;
    ptrdiff_t vtec_stride;
    double* pierce_lat_deg;
    ptrdiff_t pierce_lat_stride;
    double* pierce_lon_deg;
    ptrdiff_t pierce_lon_stride;
    int* status;
    ptrdiff_t status_stride;
} orvane_slant_arrays;

/* Each line's values are those of the one-line function to the last bit, whatever the thread
 * count. The return value is the code of the lowest failed line, whose index and message are in
 * *err. The shell is shared: one no call accepts fails the whole call before any line (index
 * 0, nothing written). */
ORVANE_API int orvane_slant_many(const orvane_coefficients* coefficients, size_t count,
                                 const orvane_sight_arrays* sights, const double* azimuth_deg,
                                 ptrdiff_t azimuth_stride, const double* elevation_deg,
                                 ptrdiff_t elevation_stride, const orvane_shell* shell,
                                 const orvane_slant_arrays* results, unsigned threads,
                                 orvane_error* err);
ORVANE_API int orvane_slant_to_satellite_many(
    const orvane_coefficients* coefficients, size_t count, const orvane_sight_arrays* sights,
    const double* sat_x_m, ptrdiff_t sat_x_stride, const double* sat_y_m, ptrdiff_t sat_y_stride,
    const double* sat_z_m, ptrdiff_t sat_z_stride, const orvane_shell* shell,
    const orvane_slant_arrays* results, unsigned threads, orvane_error* err);

/* The first-order group delay of a GNSS signal, as `--delay` gives it. */

/* The carrier frequency in Hz of a signal name (L1, L2, L5, E1, E5a, E5b; any case).
 * ORVANE_ERROR_ARGUMENT naming the signals for any other name. */
ORVANE_API int orvane_signal_frequency(const char* name, double* frequency_hz, orvane_error* err);
/* The name of the signal `index` (0, 1, ...) that orvane_signal_frequency takes; NULL after the
 * last. */
ORVANE_API const char* orvane_signal_name(size_t index);
/* 40.3 * tecu * 1e16 / f^2 metres in extended precision, rounded to a double: the delay of a
 * signal at `frequency_hz` crossing `tecu` TEC units. ORVANE_ERROR_INPUT for a TEC that is not a
 * finite number or a frequency outside 100 MHz to 100 GHz, where the first-order delay holds
 * (as the tool's message); ORVANE_ERROR_OVERFLOW for a delay beyond the double range. */
ORVANE_API int orvane_group_delay(double tecu, double frequency_hz, double* delay_m,
                                  orvane_error* err);

/* The one-sigma uncertainty in TECU of a vertical TEC `vtec` that the model gave at latitude
 * `lat_deg` with F10.7 `f107`, as `orvane point --sigma` gives it: the fit's held-out error
 * against IRI-2020 at that F10.7 and latitude and a floor for what the model and IRI both miss,
 * calibrated on observed maps of solar minimum; the smaller floor with ORVANE_SIGMA_EFFECTIVE_F107
 * in `flags` (an F10.7 fitted to observations). A slant TEC's is (stec / vtec) times that of the
 * vertical TEC at the pierce point. Never fails: a negative or non-finite vtec counts as 0. */
#define ORVANE_SIGMA_EFFECTIVE_F107 1
ORVANE_API double orvane_tec_sigma(double vtec, double f107, double lat_deg, int flags);

/* ------------------------------------------------------------------------------------------ */
/* F10.7 of a date, from tables of daily solar flux: the project's own (f107_daily.csv.gz:
 * date,f107,f107_81day,ap[,type,f107_81day_kind,source]) or the space-weather file users download
 * (SW-All.csv: DATE,...,F10.7_ADJ,F10.7_DATA_TYPE,...), gzip-compressed or plain. A table handle
 * may hold several tables, consulted in order: a date takes the first observed value, and a
 * forecast only when one is asked for. */

typedef struct orvane_f107_table orvane_f107_table;

typedef enum orvane_f107_kind {
    ORVANE_F107_MEAN_81DAY = 0, /* the 81-day mean (centred; trailing in the last 40 days of the
                                   observations), as the tool takes by default */
    ORVANE_F107_DAILY = 1       /* the day's own value */
} orvane_f107_kind;

/* Reads the table; NULL with ORVANE_ERROR_FILE when it cannot be read or is not such a table. */
ORVANE_API orvane_f107_table* orvane_f107_load(const char* path, orvane_error* err);
/* Reads `count` tables (at least one), to be consulted in the order given. */
ORVANE_API orvane_f107_table* orvane_f107_load_list(const char* const* paths, size_t count,
                                                    orvane_error* err);
ORVANE_API void orvane_f107_free(orvane_f107_table* table);

/* The user's table of the days imported with `orvane f107 --import`
 * ($XDG_DATA_HOME/orvane/f107_daily.csv.gz, else ~/.local/share/orvane/f107_daily.csv.gz),
 * whether or not it exists, written into `buffer` (terminated; cut at size - 1 bytes). Returns
 * the length of the whole path, 0 when there is no home folder to hold one. */
ORVANE_API size_t orvane_f107_user_table_path(char* buffer, size_t size);

/* The first and last dates of the (first) table, forecasts included. Any of the pointers may be
 * NULL. */
ORVANE_API void orvane_f107_range(const orvane_f107_table* table, int* first_year, int* first_month,
                                  int* first_day, int* last_year, int* last_month, int* last_day);

/* F10.7 of a date of the Gregorian calendar, rounded to a float as the tool rounds it (stored in
 * a double); no forecast. ORVANE_ERROR_ARGUMENT for a date that does not exist or a kind that is
 * neither, ORVANE_ERROR_OUTSIDE_TABLE ("2030-01-01 is after 2026-04-26, the last day of the F10.7
 * table PATH; ...") for a date no table holds. */
ORVANE_API int orvane_f107(const orvane_f107_table* table, int year, int month, int day, int kind,
                           double* f107, orvane_error* err);

typedef enum orvane_f107_type {
    ORVANE_F107_OBSERVED = 0,
    ORVANE_F107_INTERPOLATED = 1, /* a missing observation filled in by the file's maker */
    ORVANE_F107_FORECAST = 2
} orvane_f107_type;

typedef enum orvane_f107_mean {
    ORVANE_F107_CENTRED = 0,  /* days -40 to +40 */
    ORVANE_F107_TRAILING = 1, /* days -80 to 0, where the days after are not observed yet */
    ORVANE_F107_GIVEN = 2     /* as the file gives it (its first days, forecasts) */
} orvane_f107_mean;

/* Flags of orvane_f107_lookup. */
#define ORVANE_F107_WITH_FORECAST 1 /* take a forecast where no table holds an observation */

/* A value and what it is. */
typedef struct orvane_f107_value {
    double f107;
    int type; /* orvane_f107_type */
    int mean; /* orvane_f107_mean, for ORVANE_F107_MEAN_81DAY */
} orvane_f107_value;

/* As orvane_f107, with forecasts when `flags` has ORVANE_F107_WITH_FORECAST, and what the value
 * is. */
ORVANE_API int orvane_f107_lookup(const orvane_f107_table* table, int year, int month, int day,
                                  int kind, int flags, orvane_f107_value* value, orvane_error* err);

/* orvane_f107_lookup for `count` dates on up to `threads` threads (0: one per core), the arrays
 * read and written with strides in bytes as for orvane_vtec_many; `type`, `mean` and `status`
 * may be NULL. A date that fails gets NaN in f107 and -1 in type and mean, and its code in
 * `status`; the return value is the code of the lowest failed date, whose index and message are
 * in *err. */
ORVANE_API int orvane_f107_lookup_many(const orvane_f107_table* table, size_t count,
                                       const int* year, ptrdiff_t year_stride, const int* month,
                                       ptrdiff_t month_stride, const int* day, ptrdiff_t day_stride,
                                       int kind, int flags, double* f107, ptrdiff_t f107_stride,
                                       int* type, ptrdiff_t type_stride, int* mean,
                                       ptrdiff_t mean_stride, int* status, ptrdiff_t status_stride,
                                       unsigned threads, orvane_error* err);

/* The word the tool writes for what a value is (the batch's f107_kind column): "81day",
 * "81day-trailing", "81day-given", "81day-forecast", "daily", "daily-interpolated",
 * "daily-forecast"; "" for arguments that are none of these. Never NULL. */
ORVANE_API const char* orvane_f107_value_name(int kind, const orvane_f107_value* value);

/* ------------------------------------------------------------------------------------------ */
/* Effective F10.7: the F10.7 at which the model best fits observed vertical TEC, by least squares
 * through the model itself (each observation's TEC is a straight line in F10.7), as
 * `orvane effective-f107` fits it; and the values with the times they hold for, which the tool
 * writes with --output FILE and takes with --effective-f107 FILE. Observations where the model is
 * clamped at zero between F10.7 60 and 300 are left out and counted; a fitted F10.7 outside 60 to
 * 300, the range over which the model is kept positive, is refused with ORVANE_ERROR_INPUT and
 * the reason. */

typedef enum orvane_effective_form {
    ORVANE_EFFECTIVE_SINGLE = 0,  /* one F10.7 for all the observations */
    ORVANE_EFFECTIVE_PER_MAP = 1, /* one per distinct time (a map's epoch), or per hour of UTC
                                     with ORVANE_EFFECTIVE_PER_HOUR */
    ORVANE_EFFECTIVE_LATITUDE = 2 /* f0 + f1 x + f2 x^2 in a latitude coordinate x */
} orvane_effective_form;

typedef enum orvane_latitude_basis {
    ORVANE_BASIS_MODIP = 0,       /* the modified dip latitude in degrees (IGRF inclination at
                                     300 km, at noon of the observation's date) */
    ORVANE_BASIS_SIN_LATITUDE = 1 /* the sine of the geographic latitude */
} orvane_latitude_basis;

/* Flags of orvane_effective_f107 and orvane_effective_values_f107. */
#define ORVANE_EFFECTIVE_PER_HOUR 1 /* the per-map form groups by the hour, not the time */
#define ORVANE_EFFECTIVE_PERSIST 2  /* times after the values' end take the last row's values */

/* Observations: `count` of each, arrays read with strides in bytes as for orvane_vtec_many.
 * year, month and day are the UTC date (orvane_time_inputs gives them for a POSIX time), ut_h the
 * hours of that date; f107 the F10.7 the model is compared with "before" the fit (the table's,
 * say). */
typedef struct orvane_observations {
    size_t count;
    const int* year;
    ptrdiff_t year_stride;
    const int* month;
    ptrdiff_t month_stride;
    const int* day;
    ptrdiff_t day_stride;
    const double* ut_h;
    ptrdiff_t ut_stride;
    const double* lat_deg;
    ptrdiff_t lat_stride;
    const double* lon_deg;
    ptrdiff_t lon_stride;
    const double* vtec; /* TECU */
    ptrdiff_t vtec_stride;
    const double* f107;
    ptrdiff_t f107_stride;
} orvane_observations;

/* Model minus observed over the observations used. */
typedef struct orvane_fit_statistics {
    double rms;  /* TECU */
    double bias; /* mean of model - observed, TECU */
    size_t points;
} orvane_fit_statistics;

typedef struct orvane_effective_f107_fit {
    orvane_fit_statistics before, after; /* at each observation's f107, and at the fitted values */
    size_t dropped; /* observations left out where the model is clamped at zero */
    size_t places;  /* distinct latitude and longitude among the observations */
    size_t rows;    /* values fitted: 1, or one per time or hour of the per-map form */
} orvane_effective_f107_fit;

/* Effective values and the times they hold for: immutable, usable by any number of threads. */
typedef struct orvane_effective_values orvane_effective_values;

/* Fits the effective F10.7 of a form (orvane_effective_form; `basis` an orvane_latitude_basis for
 * the latitude form) to the observations, on up to `threads` threads. Fills *fit (may be NULL) and
 * returns the values in *values (may be NULL; free them with orvane_effective_values_free). Each
 * observation's inputs are rounded to floats as for orvane_vtec; times are POSIX-like (every day
 * 86,400 s). ORVANE_ERROR_INPUT for an observation the model does not cover (the message names
 * it, counted from 1), a TEC that is not finite, a date that does not exist, no observation on the
 * model's linear part, a fitted value outside 60-300, and for the latitude form fewer than three
 * distinct values of its coordinate; ORVANE_ERROR_ARGUMENT for NULL arrays, a form, basis or flag
 * that is none of these. */
ORVANE_API int orvane_effective_f107(const orvane_coefficients* coefficients,
                                     const orvane_observations* observations, int form, int basis,
                                     int flags, unsigned threads, orvane_effective_values** values,
                                     orvane_effective_f107_fit* fit, orvane_error* err);

/* Reads a file of effective values (`orvane effective-f107 --output FILE`); NULL with
 * ORVANE_ERROR_FILE when it cannot be read or holds what no such file may (a value outside
 * 60-300, rows out of order), with the file, line and reason in the message. */
ORVANE_API orvane_effective_values* orvane_effective_values_load(const char* path,
                                                                 orvane_error* err);

/* Writes the values as such a file (replacing it in one step); ORVANE_ERROR_FILE when it cannot be
 * written. */
ORVANE_API int orvane_effective_values_save(const orvane_effective_values* values, const char* path,
                                            orvane_error* err);

ORVANE_API void orvane_effective_values_free(orvane_effective_values* values);

/* What the values are: their form and, for the latitude form, the basis and the range of it over
 * the observations (the coordinate is held within it). */
typedef struct orvane_effective_info {
    int form;  /* orvane_effective_form */
    int basis; /* orvane_latitude_basis */
    double basis_low, basis_high;
    size_t rows;
} orvane_effective_info;

/* One row: the times it holds for (from valid_from up to, not including, valid_to; the last row
 * also at valid_to), its coefficients (f[0] the F10.7 of the single and per-map forms), and what
 * its fit found (has_figures 0 for a file that does not say). */
typedef struct orvane_effective_row {
    int64_t valid_from, valid_to; /* POSIX seconds */
    double f[3];
    int has_figures;
    size_t points, places;
    double rms_before, bias_before, rms_after, bias_after;
} orvane_effective_row;

/* Any pointer may be NULL. */
ORVANE_API void orvane_effective_values_describe(const orvane_effective_values* values,
                                                 orvane_effective_info* info);
/* ORVANE_ERROR_ARGUMENT for a row beyond the last. */
ORVANE_API int orvane_effective_values_row(const orvane_effective_values* values, size_t row,
                                           orvane_effective_row* out, orvane_error* err);

/* The F10.7 of the values for `count` points (arrays with strides in bytes, as for
 * orvane_vtec_many) at the UTC date year-month-day and UT ut_h, at lat and lon (used by the
 * latitude form only; they may be NULL otherwise): the value the tool's --effective-f107 takes
 * there, a float held in a double, on up to `threads` threads (0: one per core). `flags` may hold
 * ORVANE_EFFECTIVE_PERSIST. A point whose time no row holds gets NaN and
 * ORVANE_ERROR_OUTSIDE_TABLE (in `status` when not NULL), with the message naming the values'
 * span; a date that does not exist ORVANE_ERROR_ARGUMENT, a latitude outside -90..90 (latitude
 * form) ORVANE_ERROR_INPUT. The return value is the code of the lowest failed point, whose index
 * and message are in *err. */
ORVANE_API int orvane_effective_values_f107(
    const orvane_effective_values* values, size_t count, const int* year, ptrdiff_t year_stride,
    const int* month, ptrdiff_t month_stride, const int* day, ptrdiff_t day_stride,
    const double* ut_h, ptrdiff_t ut_stride, const double* lat_deg, ptrdiff_t lat_stride,
    const double* lon_deg, ptrdiff_t lon_stride, int flags, double* f107, ptrdiff_t f107_stride,
    int* status, ptrdiff_t status_stride, unsigned threads, orvane_error* err);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ORVANE_H */
