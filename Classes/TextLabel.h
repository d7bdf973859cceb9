// A line of TTF text shown as a picture: the text is drawn into an image whenever it changes.
// A missing font gives an empty picture (the engine warns once) while the text is still kept.
#pragma once

#include "engine/Sprite.h"
#include "engine/TrueTypeText.h"

#include <memory>
#include <string>

class TextLabel final : public engine::Sprite {
public:
    static std::shared_ptr<TextLabel> create(const std::string& text,
                                             const engine::TrueTypeStyle& style);
    TextLabel() = default;

    std::string className() const override { return "Label"; }
    std::string fileName() const override { return style_.fontFile; }

    /// Draws the new text (nothing is redrawn when it is unchanged).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Changes the box, alignment or size and draws the text again.
    void setStyle(const engine::TrueTypeStyle& style);
    const engine::TrueTypeStyle& style() const { return style_; }

private:
    void redraw();

    std::string text_;
    engine::TrueTypeStyle style_;
};
