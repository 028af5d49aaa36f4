/*
 * Reads and writes whole files byte for byte and cuts text into lines and comma-separated fields,
 * so that a test can check a program's output piece by piece.
 */
#include "program_text.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/coefficient_fixture.h"

namespace orvane::test {

std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text, with no error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteBytes(file, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Quotes are not special, so a comma inside them still splits.
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    // The rest after the last comma, even if empty: "a,,b," gives "a", "", "b" and "".
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace orvane::test
