// Painting text needs Qt's font database, which needs a QGuiApplication. Command-line tools and
// tests that draw pictures call this first; it makes an application on the display-less
// "offscreen" platform when the program has none.
#pragma once

namespace orvane {

// Idempotent; an application that already exists (the window's) is used as it is. The one made
// here only lets critical Qt messages through to stderr.
void EnsurePaintingApplication();

// Waits until the worker threads that Qt started for a drawing (image conversions run on its
// global thread pool) have ended, so that none is still ending while the program exits, where
// LeakSanitizer's check of the exiting process can trip over a thread half gone.
void EndPaintingThreads();

}  // namespace orvane
