/*
 * Carries faults from C++ to the C callers. The input checks throw an ApiError that names the
 * argument, and the exception in flight is sorted by its type into a status code and a message.
 * The caller's error record is optional: without one, the returned code alone tells the fault.
 */
#include "capi/api_errors.h"

#include <cstring>
#include <exception>
#include <new>

#include "platform/float_store.h"

namespace orvane::capi {

void ClearError(orvane_error* err) noexcept {
    if (err == nullptr) return;
    err->code = ORVANE_OK;
    err->index = 0;
    err->message[0] = '\0';
}

int SetError(orvane_error* err, orvane_status code, const char* message) noexcept {
    if (err != nullptr) {
        err->code = code;
        err->index = 0;
        // Cut to the buffer; the message is always terminated.
        std::strncpy(err->message, message, sizeof err->message - 1);
        err->message[sizeof err->message - 1] = '\0';
    }
    return code;
}

int ReportCurrentException(orvane_error* err, orvane_status modelFault) noexcept {
    try {
        // Raises the current exception again so that its type can be matched; with none in flight
        // this would end the program. ApiError and EOverflow are Exceptions too, so their handlers
        // stand before its own, or both would come back as modelFault.
        throw;
    } catch (const ApiError& error) {
        return SetError(err, error.Code(), error.what());
    } catch (const EOverflow& error) {
        return SetError(err, ORVANE_ERROR_OVERFLOW, error.what());
    } catch (const Exception& error) {
        return SetError(err, modelFault, error.what());
    } catch (const std::bad_alloc&) {
        return SetError(err, ORVANE_ERROR_NO_MEMORY, "out of memory");
    } catch (const std::exception& error) {
        return SetError(err, ORVANE_ERROR_INTERNAL, error.what());
    } catch (...) {
        return SetError(err, ORVANE_ERROR_INTERNAL, "unknown error");
    }
}

float RoundedInput(const char* name, double value) {
    try {
        return StoreSingle(value);
    } catch (const EOverflow& error) {
        throw ApiError(ORVANE_ERROR_OVERFLOW, std::string(name) + ": " + error.Message());
    }
}

void RequirePointer(const void* pointer, const char* name) {
    if (pointer == nullptr)
        throw ApiError(ORVANE_ERROR_ARGUMENT, std::string(name) + " must not be NULL");
}

}  // namespace orvane::capi
