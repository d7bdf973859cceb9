/*
 * Keeps a text and its style and renders the two into the sprite's picture again when either is
 * set.
 */
#include "TextLabel.h"

std::shared_ptr<TextLabel> TextLabel::create(const std::string& text,
                                             const engine::TrueTypeStyle& style) {
    auto label = std::make_shared<TextLabel>();
    label->text_ = text;
    label->style_ = style;
    label->redraw();
    return label;
}

void TextLabel::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    redraw();
}

// Unlike setString(), this redraws even when the new style equals the old one.
void TextLabel::setStyle(const engine::TrueTypeStyle& style) {
    style_ = style;
    redraw();
}

void TextLabel::redraw() {
    setPicture(engine::renderTrueTypeText(text_, style_).image);
}
