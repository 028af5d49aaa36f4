// A picture module of another build: its table has another version, so the tool must refuse it
// without calling into it.
#include "cli/picture_module.h"

namespace {

const orvane::cli::PictureModule kOtherBuild{orvane::cli::kPictureModuleVersion + 1, 0, 0, nullptr,
                                             nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const orvane::cli::PictureModule*
orvane_picture_module() {
    return &kOtherBuild;
}
