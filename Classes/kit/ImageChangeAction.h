// A picture swap as a step of a sequence. The swap itself is handed to the picture as an
// action of its own, so once the step has started, stopping it no longer cancels the swap.
#pragma once

#include "engine/Action.h"

#include <memory>
#include <string>

class ImageChangeAction final : public engine::Action {
public:
    /// Shows `fileName` on the target picture `durationSeconds` after the step starts.
    static std::shared_ptr<ImageChangeAction> create(const std::string& fileName,
                                                     float durationSeconds);
    ImageChangeAction(std::string fileName, float durationSeconds);

    /// Runs on the target: wait the duration, then a one-frame animation (0.1 s) to the new
    /// picture, which stays. A target that is not a picture is left as it is.
    void start(engine::Node* target) override;
    engine::ActionPtr clone() const override;

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};
