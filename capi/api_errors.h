// How the C functions report faults: every C++ exception is caught at the boundary and turned
// into a status code and the message the command-line tool prints for it.
#pragma once

#include <string>
#include <utility>

#include "orvane/orvane.h"
#include "platform/exceptions.h"

namespace orvane::capi {

// A fault with its code chosen where it is raised.
class ApiError : public Exception {
public:
    ApiError(orvane_status code, std::string message)
        : Exception(std::move(message)), code_(code) {}
    orvane_status Code() const noexcept { return code_; }

private:
    orvane_status code_;
};

// Clears `err` (when not NULL) to ORVANE_OK.
void ClearError(orvane_error* err) noexcept;

// Fills `err` (when not NULL) and returns `code`.
int SetError(orvane_error* err, orvane_status code, const char* message) noexcept;

// The status of the exception being handled, and its message in `err`. Called only inside a
// catch block. An ApiError keeps its code, an overflow is ORVANE_ERROR_OVERFLOW, any other
// orvane::Exception is `modelFault` (the kind of fault the function's own work raises).
int ReportCurrentException(orvane_error* err, orvane_status modelFault) noexcept;

// Runs `body` and returns ORVANE_OK, or the status of what it threw; nothing escapes.
template <typename Body>
int Guarded(orvane_error* err, orvane_status modelFault, Body&& body) noexcept {
    try {
        body();
        ClearError(err);
        return ORVANE_OK;
    } catch (...) {
        return ReportCurrentException(err, modelFault);
    }
}

// Rounds an input to a float as the tool's fields are rounded; a value beyond the float range
// raises "NAME: Floating point overflow".
float RoundedInput(const char* name, double value);

// Raises ORVANE_ERROR_ARGUMENT "NAME must not be NULL" for a null pointer.
void RequirePointer(const void* pointer, const char* name);

}  // namespace orvane::capi
