#include "cli/place_f107_maps.h"

#include "model/tec_model.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

void NodeF107Row(const F107Choice& choice, float latitude, std::span<const float> longitudes,
                 float* f107) {
    for (const float longitude : longitudes) *f107++ = choice.At(latitude, longitude);
}

void PointByPointRow(const CoefficientSet& coefficients, float latitude,
                     std::span<const float> longitudes, int32_t month, int32_t day, float ut,
                     const float* nodeF107, long double* tec) {
    for (const float longitude : longitudes) {
        const ModelInputs inputs{latitude, longitude, ut, *nodeF107++, month, day};
        *tec++ = EvaluateTec(coefficients, LocateInputs(inputs));
    }
}

std::vector<float> NodeF107(const F107Choice& choice, const std::vector<float>& latitudes,
                            const std::vector<float>& longitudes, unsigned threads) {
    std::vector<float> f107(latitudes.size() * longitudes.size());
    RunJobs(latitudes.size(), threads, [&](std::size_t row) {
        NodeF107Row(choice, latitudes[row], longitudes, f107.data() + row * longitudes.size());
    });
    return f107;
}

std::vector<long double> PointByPointMap(const CoefficientSet& coefficients,
                                         const std::vector<float>& latitudes,
                                         const std::vector<float>& longitudes, int32_t month,
                                         int32_t day, float ut, const std::vector<float>& nodeF107,
                                         unsigned threads) {
    std::vector<long double> tec(latitudes.size() * longitudes.size());
    RunJobs(latitudes.size(), threads, [&](std::size_t row) {
        const std::size_t first = row * longitudes.size();
        PointByPointRow(coefficients, latitudes[row], longitudes, month, day, ut,
                        nodeF107.data() + first, tec.data() + first);
    });
    return tec;
}

}  // namespace orvane::cli
