#include "fit/grid_evaluation.h"

#include "model/tec_model.h"
#include "platform/thread_pool.h"

namespace orvane::fit {

std::vector<double> EvaluateOnGrid(const CoefficientSet& coefficients, const ReferenceGrid& grid,
                                   int threads) {
    std::vector<double> tec(grid.Size());
    // One job per latitude: each writes only its own part of the result.
    RunJobs(grid.latitudes.size(), static_cast<unsigned>(threads), [&](std::size_t a) {
        for (std::size_t o = 0; o < grid.longitudes.size(); ++o)
            for (std::size_t d = 0; d < grid.dates.size(); ++d)
                for (std::size_t h = 0; h < grid.uts.size(); ++h)
                    for (std::size_t f = 0; f < grid.fluxes.size(); ++f) {
                        const ModelInputs inputs{grid.latitudes[a],   grid.longitudes[o],
                                                 grid.uts[h],         grid.fluxes[f],
                                                 grid.dates[d].month, grid.dates[d].day};
                        tec[grid.Index(a, o, grid.TimeIndex(d, h), f)] =
                            static_cast<double>(EvaluateTec(coefficients, LocateInputs(inputs)));
                    }
    });
    return tec;
}

}  // namespace orvane::fit
