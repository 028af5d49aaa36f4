// The interface between `orvane` and its picture module, the shared object that draws with Qt.
// The tool loads the module only when a picture is asked for, so that every other command starts
// without loading Qt. Tool and module are built together from one source tree and pass the
// pictures of cli/pictures.h as they are: the module hands out one table of functions, tagged
// with a version and the sizes of those pictures, which the tool checks, and no exception
// crosses between them.
#pragma once

#include <cstddef>
#include <string>

#include "cli/pictures.h"

namespace orvane::cli {

// The module's file name, next to the executable in the build tree and in <libdir>/orvane/ when
// installed.
inline constexpr const char* kPictureModuleFileName = "orvane-pictures.so";
// The name of the module's one exported function, which returns its PictureModule.
inline constexpr const char* kPictureModuleEntry = "orvane_picture_module";
// Raised whenever the layout of PictureModule or of the pictures it takes changes (a field added
// to MapPicture or CurvePicture, too). The sizes below catch most changes that miss a raise.
inline constexpr int kPictureModuleVersion = 4;

// A map being drawn by the module, which alone knows what it holds.
struct MapDrawing;

// Each function that returns bool returns true, or fills `error` with the message and returns
// false; a function that fills `png` fills it with the file's bytes.
struct PictureModule {
    int version;
    std::size_t mapPictureSize;    // sizeof(MapPicture) in the module's build
    std::size_t curvePictureSize;  // sizeof(CurvePicture)
    // A map is drawn from its rows as they come: startMap takes the picture without its values
    // (`tec` is not read) and returns the drawing, or null with `error`; addMapRow takes the
    // next row's `count` values, one per longitude; finishMap the PNG once every row is in.
    // endMap frees the drawing, finished or not.
    MapDrawing* (*startMap)(const MapPicture& picture, std::string& error);
    bool (*addMapRow)(MapDrawing& map, const double* values, std::size_t count, std::string& error);
    bool (*finishMap)(MapDrawing& map, std::string& png, std::string& error);
    void (*endMap)(MapDrawing* map);
    bool (*curvePng)(const CurvePicture& picture, std::string& png, std::string& error);
};

// This build's tag, which the module's table must match field for field.
inline bool MatchesThisBuild(const PictureModule& module) {
    return module.version == kPictureModuleVersion && module.mapPictureSize == sizeof(MapPicture) &&
           module.curvePictureSize == sizeof(CurvePicture);
}

using PictureModuleEntry = const PictureModule* (*)();

}  // namespace orvane::cli
