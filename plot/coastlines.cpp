#include "plot/coastlines.h"

#include <charconv>
#include <cmath>

#include "platform/exceptions.h"

namespace orvane {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The number at the start of `text`, which is advanced past it; false when there is none.
bool TakeNumber(std::string_view& text, double& value) {
    text = TrimBlanks(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return text.empty() || text.front() == ' ' || text.front() == '\t';
}

class CoastlineParser {
public:
    explicit CoastlineParser(const std::string& name) : name_(name) {}

    void Line(std::string_view line) {
        ++lineNumber_;
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') return;
        if (line == ">") {
            CloseLine();
            lines_.emplace_back();
            return;
        }
        if (lines_.empty()) Fail("a point before the first '>'");
        GeoPoint point;
        std::string_view rest = line;
        if (!TakeNumber(rest, point.longitude) || !TakeNumber(rest, point.latitude) ||
            !TrimBlanks(rest).empty())
            Fail("'" + std::string(line) + "' is not a longitude and a latitude");
        if (std::fabs(point.longitude) > 180 || std::fabs(point.latitude) > 90)
            Fail("'" + std::string(line) + "' lies outside longitude -180..180, latitude -90..90");
        lines_.back().push_back(point);
    }

    std::vector<GeoPolyline> Finish() {
        CloseLine();
        if (lines_.empty()) throw Exception("Coastline file '" + name_ + "' holds no polyline");
        return std::move(lines_);
    }

private:
    void CloseLine() {
        if (!lines_.empty() && lines_.back().size() < 2)
            Fail("the polyline before this line has fewer than two points");
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw Exception("Coastline file '" + name_ + "', line " + std::to_string(lineNumber_) +
                        ": " + what);
    }

    const std::string& name_;
    std::size_t lineNumber_ = 0;
    std::vector<GeoPolyline> lines_;
};

}  // namespace

std::vector<GeoPolyline> ParseCoastlines(std::string_view text, const std::string& name) {
    CoastlineParser parser(name);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parser.Finish();
}

}  // namespace orvane
