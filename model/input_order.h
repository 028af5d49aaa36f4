// The order in which the model's inputs are read from what a user gave: the longitude, the time,
// the latitude, then F10.7. The window reads its fields so, and the tool's commands and the C
// library follow it, so that an input with several bad values is refused for the same one
// wherever it is given.
#pragma once

namespace orvane {

// Calls the four readers in that order; each stores what it reads where its caller wants it,
// and the first to raise ends the reading.
template <typename Longitude, typename Time, typename Latitude, typename F107>
void ReadInputsInOrder(Longitude&& longitude, Time&& time, Latitude&& latitude, F107&& f107) {
    longitude();
    time();
    latitude();
    f107();
}

}  // namespace orvane
