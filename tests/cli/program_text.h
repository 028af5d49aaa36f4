// The texts that the program's tests read and write: whole files, lines, comma-separated fields.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::test {

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The fields of a line split at every comma (no quoting): one more than it has commas.
std::vector<std::string> Fields(const std::string& line);

}  // namespace orvane::test
