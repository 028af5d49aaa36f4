// The words of a file's faults, alike for every kind of file a program opens: "Cannot open
// F10.7 table 'f107.csv': No such file or directory".
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// "ACTION KIND 'NAME': REASON", such as "Cannot read IONEX file 'a.21i': unexpected end of file".
std::string FileFaultMessage(std::string_view action, std::string_view kind, std::string_view name,
                             std::string_view reason);

// "Cannot open KIND 'NAME': REASON".
std::string CannotOpenMessage(std::string_view kind, std::string_view name,
                              std::string_view reason);

// "Cannot read KIND 'NAME': REASON".
std::string CannotReadMessage(std::string_view kind, std::string_view name,
                              std::string_view reason);

}  // namespace orvane
