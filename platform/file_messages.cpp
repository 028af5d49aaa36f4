#include "platform/file_messages.h"

namespace orvane {

std::string FileFaultMessage(std::string_view action, std::string_view kind, std::string_view name,
                             std::string_view reason) {
    std::string message(action);
    message += ' ';
    message += kind;
    message += " '";
    message += name;
    message += "': ";
    message += reason;
    return message;
}

std::string CannotOpenMessage(std::string_view kind, std::string_view name,
                              std::string_view reason) {
    return FileFaultMessage("Cannot open", kind, name, reason);
}

std::string CannotReadMessage(std::string_view kind, std::string_view name,
                              std::string_view reason) {
    return FileFaultMessage("Cannot read", kind, name, reason);
}

}  // namespace orvane
