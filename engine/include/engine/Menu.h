// Menus of image buttons: a menu claims and swallows a touch that begins on one of its
// visible, enabled items, highlights it while the finger stays on it and activates it when
// the touch ends there.
#pragma once

#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MenuItemImage;
class TouchListener;

/// A button of normal / selected / disabled pictures (missing ones fall back to normal).
/// Content size = the normal picture's; anchor (0.5, 0.5).
class MenuItemImage : public Node {
public:
    /// Called when a touch that began on the item ends on it.
    using Callback = std::function<void(MenuItemImage& item)>;
    /// Pictures by file name through the PictureCache; an empty name = no such picture.
    static std::shared_ptr<MenuItemImage> create(const std::string& normalFile,
                                                 const std::string& selectedFile, Callback callback,
                                                 const std::string& disabledFile = {});
    MenuItemImage();

    std::string className() const override { return "MenuItemImage"; }
    std::string fileName() const override;

    /// Disabled items show their disabled picture and take no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Shows the selected picture (the menu calls this while a finger is on the item).
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    /// Runs the callback.
    void activate();
    void setCallback(Callback callback) { callback_ = std::move(callback); }

private:
    void showPicture();
    std::shared_ptr<Sprite> normalPicture_, selectedPicture_, disabledPicture_;
    std::string normalFile_;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

/// A full-screen holder of items, positioned like a layer ((0, 0) = items placed in the
/// parent's space). Its listener swallows the touches it claims.
class Menu : public Layer {
public:
    /// A menu holding `items` (null entries skipped).
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItemImage>> items = {});
    Menu() = default;
    std::string className() const override { return "Menu"; }
    /// Registers the menu's listener again when it comes back after a clean-up.
    void onEnter() override;

    /// A disabled menu claims no touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    void init();
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    std::weak_ptr<MenuItemImage> active_;
    std::shared_ptr<TouchListener> listener_;
    bool enabled_ = true;
    int activeTouch_ = -1;
};

} // namespace engine
