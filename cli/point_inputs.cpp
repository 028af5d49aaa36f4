#include "cli/point_inputs.h"

#include "cli/number_options.h"
#include "model/input_order.h"

namespace orvane::cli {

PointInputs ReadPointInputs(const PlaceOptionTexts& place, const TimeOptionTexts& time,
                            const F107OptionTexts& f107Texts, const std::string& coefficientFile) {
    PointInputs read;
    ModelTime when;
    ReadInputsInOrder([&] { read.inputs.longitude = FloatOption("--lon", place.longitude); },
                      [&] { when = ReadTimeOptions(time); },
                      [&] { read.inputs.latitude = FloatOption("--lat", place.latitude); },
                      [&] {
                          // The tables are opened only now, so a bad place or time comes first.
                          F107Source f107(f107Texts, coefficientFile);
                          read.f107 = f107.ForTime(when);
                      });
    read.inputs.ut = when.ut;
    read.inputs.month = when.month;
    read.inputs.day = when.day;
    read.inputs.f107 = read.f107.At(read.inputs.latitude, read.inputs.longitude);
    return read;
}

PointInputs PointInputsAt(float latitude, float longitude, const TimeOptionTexts& time,
                          const F107OptionTexts& f107Texts, const std::string& coefficientFile) {
    PointInputs read;
    read.inputs.longitude = longitude;
    read.inputs.latitude = latitude;
    const ModelTime when = ReadTimeOptions(time);
    read.inputs.ut = when.ut;
    read.inputs.month = when.month;
    read.inputs.day = when.day;
    F107Source f107(f107Texts, coefficientFile);
    read.f107 = f107.ForTime(when);
    read.inputs.f107 = read.f107.At(latitude, longitude);
    return read;
}

}  // namespace orvane::cli
