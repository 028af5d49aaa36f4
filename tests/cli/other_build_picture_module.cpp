// A picture module of another build, which the tool must refuse without calling into it: built
// twice, once with another version and the sizes of this build, once with this build's version
// and pictures of other sizes (a field added without the version raised).
#include "cli/picture_module.h"

namespace {

#ifdef ORVANE_OTHER_PICTURE_SIZES
constexpr int kVersion = orvane::cli::kPictureModuleVersion;
constexpr std::size_t kMapSize = sizeof(orvane::cli::MapPicture) + sizeof(double);
constexpr std::size_t kCurveSize = sizeof(orvane::cli::CurvePicture) + sizeof(double);
#else
constexpr int kVersion = orvane::cli::kPictureModuleVersion + 1;
constexpr std::size_t kMapSize = sizeof(orvane::cli::MapPicture);
constexpr std::size_t kCurveSize = sizeof(orvane::cli::CurvePicture);
#endif

const orvane::cli::PictureModule kOtherBuild{kVersion, kMapSize, kCurveSize, nullptr,
                                             nullptr,  nullptr,  nullptr,    nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const orvane::cli::PictureModule*
orvane_picture_module() {
    return &kOtherBuild;
}
