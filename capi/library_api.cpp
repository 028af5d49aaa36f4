// The C library's version, status names and coefficient files.
#include <new>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "orvane/orvane.h"

static_assert(ORVANE_VERSION_MAJOR == ORVANE_PROJECT_VERSION_MAJOR &&
                  ORVANE_VERSION_MINOR == ORVANE_PROJECT_VERSION_MINOR,
              "orvane.h states the project's version");

using orvane::capi::Guarded;

extern "C" {

const char* orvane_version(void) {
    return ORVANE_PROJECT_VERSION;
}

const char* orvane_status_name(int code) {
    switch (code) {
        case ORVANE_OK:
            return "ORVANE_OK";
        case ORVANE_ERROR_ARGUMENT:
            return "ORVANE_ERROR_ARGUMENT";
        case ORVANE_ERROR_FILE:
            return "ORVANE_ERROR_FILE";
        case ORVANE_ERROR_INPUT:
            return "ORVANE_ERROR_INPUT";
        case ORVANE_ERROR_OVERFLOW:
            return "ORVANE_ERROR_OVERFLOW";
        case ORVANE_ERROR_OUTSIDE_TABLE:
            return "ORVANE_ERROR_OUTSIDE_TABLE";
        case ORVANE_ERROR_NO_MEMORY:
            return "ORVANE_ERROR_NO_MEMORY";
        case ORVANE_ERROR_INTERNAL:
            return "ORVANE_ERROR_INTERNAL";
        default:
            return "unknown status";
    }
}

orvane_coefficients* orvane_load(const char* path, orvane_error* err) {
    orvane_coefficients* loaded = nullptr;
    Guarded(err, ORVANE_ERROR_FILE, [&] {
        orvane::capi::RequirePointer(path, "path");
        loaded = new orvane_coefficients{orvane::LoadCoefficients(path)};
    });
    return loaded;
}

void orvane_free(orvane_coefficients* coefficients) {
    delete coefficients;
}

}  // extern "C"
