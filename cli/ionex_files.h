// The files of `orvane ionex` written on the thread pool: the day files (IONEX text) and the
// pictures of their maps. The work is cut where it is whole: a day file, or a map with its TEC
// and RMS text, or a picture; each piece is handed on in order, so that the files are byte for
// byte those of one thread, and a run that fails keeps the files of the days before the failing
// one, as one thread writing day after day would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/ionex_day_maps.h"
#include "cli/pictures.h"
#include "formats/ionex_header.h"
#include "model/coefficients.h"

namespace orvane::cli {

struct IonexRun {
    const std::vector<IonexDay>& days;
    int interval;  // seconds between maps, dividing the day
    bool rms;      // RMS maps after the TEC maps
    const CoefficientSet& coefficients;
    unsigned threads;                                             // as for RunJobs
    std::function<formats::IonexHeader(const IonexDay&)> header;  // of a day's file
};

// Writes the file of every day, each committed once complete, in the order of the days; returns
// the largest TEC of all the maps. The first error in the order of the days, and within a day
// in the order its file is written, is raised, as on one thread: the files of the days before it
// are kept, none after it is written.
long double WriteIonexDays(const IonexRun& run);

// Draws every map of every day as FOLDER/YYYY-MM-DD_HHMM.png (the last map of a day is _2400)
// on the scale of `style`, in order; the first error stops the run, the pictures before it kept.
void DrawIonexPictures(const IonexRun& run, const std::string& folder, const MapPicture& style);

// Whether the workers take whole days (else one map at a time, in order across the days): when
// whole days fill the rounds of `workers` to nine tenths, the idle workers of the last round
// cost little.
bool WholeDaysToWorkers(std::size_t days, unsigned workers);

}  // namespace orvane::cli
