// Image buttons and the menu that holds them. The menu's one listener follows a single
// finger from the item it began on: highlighted while on it, activated if it ends there.
#include "engine/Menu.h"

#include "engine/Touch.h"

namespace engine {
namespace {

// Builds buttons from up to three pictures and routes touches to them. A button keeps its pictures
// as children, and showPicture makes one of them visible whenever the state changes. The menu's
// handlers share activeTouch_ and active_: began sets both, moved uses them to switch the
// highlight, and ended or cancelled clears them. itemAt answers which item lies under a point for
// began, moved and ended alike.
std::shared_ptr<Sprite> pictureOrNull(const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    auto sprite = Sprite::create(fileName);
    if (sprite->image()->empty())
        return nullptr; // falls back to the normal picture
    sprite->setAnchorPoint({0, 0});
    return sprite;
}

} // namespace

// --- MenuItemImage ---------------------------------------------------------------------------

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                                     const std::string& selectedFile,
                                                     Callback callback,
                                                     const std::string& disabledFile) {
    auto item = std::make_shared<MenuItemImage>();
    item->normalFile_ = normalFile;
    item->normalPicture_ = Sprite::create(normalFile);
    item->normalPicture_->setAnchorPoint({0, 0});
    item->selectedPicture_ = pictureOrNull(selectedFile);
    item->disabledPicture_ = pictureOrNull(disabledFile);
    item->callback_ = std::move(callback);
    // The button's size, and with it the area that takes touches, comes from the normal picture
    // even if another one shown is larger.
    item->setContentSize(item->normalPicture_->contentSize());
    for (const auto& picture :
         {item->normalPicture_, item->selectedPicture_, item->disabledPicture_})
        if (picture)
            item->addChild(picture);
    item->showPicture();
    return item;
}

MenuItemImage::MenuItemImage() {
    setAnchorPoint({0.5f, 0.5f});
}

std::string MenuItemImage::fileName() const {
    return normalFile_;
}

void MenuItemImage::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Dropping the highlight here keeps the button from coming back lit when it is enabled again.
    if (!enabled_)
        selected_ = false;
    showPicture();
}

void MenuItemImage::setSelected(bool selected) {
    selected_ = selected;
    showPicture();
}

void MenuItemImage::activate() {
    if (callback_)
        callback_(*this);
}

// Disabled wins over selected. If the wanted picture is null the normal one stays, so a button
// with a single file still shows something in each state.
void MenuItemImage::showPicture() {
    Sprite* shown = normalPicture_.get();
    if (!enabled_ && disabledPicture_)
        shown = disabledPicture_.get();
    else if (enabled_ && selected_ && selectedPicture_)
        shown = selectedPicture_.get();
    for (Sprite* picture : {normalPicture_.get(), selectedPicture_.get(), disabledPicture_.get()})
        if (picture)
            picture->setVisible(picture == shown);
}

// --- Menu ------------------------------------------------------------------------------------

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItemImage>> items) {
    auto menu = std::make_shared<Menu>();
    for (auto& item : items)
        if (item)
            menu->addChild(std::move(item));
    menu->init();
    return menu;
}

void Menu::init() {
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    // The listener lives no longer than the menu: its node's clean-up or destruction
    // unregisters it, so `this` is valid whenever a handler runs.
    listener_->onBegan = [this](const Touch& touch) {
        // -1 means no finger is followed. While one is held, a second finger is refused here and
        // not claimed.
        if (!enabled_ || activeTouch_ != -1)
            return false;
        MenuItemImage* item = itemAt(touch.location);
        if (!item)
            return false;
        activeTouch_ = touch.id;
        // active_ does not own the item, so one removed during the touch can be freed; the later
        // handlers then get null from lock().
        active_ = std::static_pointer_cast<MenuItemImage>(item->shared_from_this());
        item->setSelected(true);
        return true;
    };
    listener_->onMoved = [this](const Touch& touch) {
        if (touch.id != activeTouch_)
            return;
        // Sliding off the item removes its highlight and sliding back restores it. Another item
        // under the finger is not lit.
        if (const auto item = active_.lock())
            item->setSelected(itemAt(touch.location) == item.get());
    };
    listener_->onEnded = [this](const Touch& touch) {
        if (touch.id != activeTouch_)
            return;
        // Both fields are reset before activate, because the callback may run arbitrary code, and
        // the menu is not used after it. The local shared pointer keeps the item alive through its
        // own callback.
        activeTouch_ = -1;
        const auto item = active_.lock();
        active_.reset();
        if (!item)
            return;
        item->setSelected(false);
        if (itemAt(touch.location) == item.get())
            item->activate();
    };
    listener_->onCancelled = [this](const Touch& touch) {
        if (touch.id != activeTouch_)
            return;
        // The same reset as at the end of a touch, but without activation.
        activeTouch_ = -1;
        if (const auto item = active_.lock())
            item->setSelected(false);
        active_.reset();
    };
    addTouchListener(listener_);
}

void Menu::onEnter() {
    Layer::onEnter();
    if (!listener_) {
        // Reached by a menu that was constructed without create.
        init();
    } else if (!listener_->node()) {
        // A clean-up took the listener off its node, so a menu entering again must register it
        // once more. A leftover finger id would make began refuse each new touch.
        activeTouch_ = -1;
        active_.reset();
        addTouchListener(listener_);
    }
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // An item under a hidden menu or panel is not on screen, so it takes no taps.
    for (const Node* up = this; up; up = up->parent())
        if (!up->isVisible())
            return nullptr;
    // Item bounding boxes are in the menu's own space, so the point is converted once for all of
    // them.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& items = children();
    // Front-most first, as the items are drawn.
    for (auto child = items.rbegin(); child != items.rend(); ++child) {
        // Other kinds of children are passed over. A hidden or disabled item does not block one
        // behind it either, since the search simply goes on.
        auto* item = dynamic_cast<MenuItemImage*>(child->get());
        if (item && item->isVisible() && item->isEnabled() && item->boundingBox().contains(local))
            return item;
    }
    return nullptr;
}

} // namespace engine
