// Error boxes collected instead of shown, for the lifetime of the object.
#pragma once

#include <vector>

#include "app/application.h"

namespace orvane::test {

class RecordedBoxes {
public:
    RecordedBoxes()
        : previous_(TApplication::Current()->SetErrorBoxPresenter(
              [this](const ErrorBox& box) { boxes_.push_back(box); })) {}
    ~RecordedBoxes() { TApplication::Current()->SetErrorBoxPresenter(previous_); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    const std::vector<ErrorBox>& Boxes() const { return boxes_; }

private:
    ErrorBoxPresenter previous_;
    std::vector<ErrorBox> boxes_;
};

}  // namespace orvane::test
