// The difference maps of `orvane compare --png-dir DIR`: model - observed of every map compared,
// on the diverging scale centred on 0, all on one scale so that they can be compared frame by
// frame, named DIR/NAME_YYYY-MM-DD_HHMM.png by the file's name (without ".gz") and the map's
// epoch (_HHMMSS for an epoch with seconds).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/ionex_comparison.h"
#include "cli/pictures.h"

namespace orvane::cli {

// The name that the pictures of a file start with: its file name without ".gz".
std::string PictureStem(const std::string& file);

// Raises UsageError when two files give their pictures the same names.
void CheckPictureStems(const std::vector<std::string>& files);

// Draws the pictures with the scale and outlines of `style`; its automatic range covers the
// largest difference of all the maps.
void DrawDifferencePictures(std::span<const FileComparison> comparisons, const std::string& folder,
                            const MapPicture& style);

}  // namespace orvane::cli
