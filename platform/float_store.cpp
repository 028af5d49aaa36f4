#include "platform/float_store.h"

#include "platform/exceptions.h"

namespace orvane {

void RaiseSingleOverflow() {
    throw EOverflow();
}

}  // namespace orvane
