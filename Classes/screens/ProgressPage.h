// The child's progress as a parent reads it across a room, opened from the parents' page:
// the 26 capitals and 26 small letters as two rows of tiles (green and counted once traced,
// marked red for the letters answered wrongly most), a line per game with what it counted,
// and "Clear progress" behind a check of its own. It lays itself over the parents' page, on
// the title's layer, whose wide-screen squeeze it shares.
#pragma once

#include "kit/GameTable.h"

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <array>
#include <functional>
#include <memory>

class ProgressPage final : public engine::Layer {
public:
    /// `onClose` is called as the page goes (its close button), after any clearing.
    static std::shared_ptr<ProgressPage> create(std::function<void()> onClose);

    std::string className() const override { return "ProgressPage"; }

    static constexpr int kLetters = 26;
    /// Design points of the type on the page; no line is ever drawn smaller than kSmallestType.
    static constexpr float kLetterType = 32, kLineType = 30, kCountType = 26, kSmallestType = 20;

    /// The tile of letter `n` (1 … 26) in the capitals' row or, for small tracing, the small
    /// letters' row; its picture says traced or not.
    const engine::Sprite& tile(Game tracingGame, int n) const;
    /// The times traced shown on that tile ("" untraced, "99+" beyond 99).
    const engine::Label& tileCount(Game tracingGame, int n) const;
    /// The mark over letter `n`'s tiles: visible for the letters answered wrongly most.
    const engine::Sprite& wrongMark(int n) const;
    /// The line of game number `number` (1 … 10): its name, and what it counted.
    const engine::Label& gameName(int number) const { return *gameNames_.at(number - 1); }
    const engine::Label& gameValue(int number) const { return *gameValues_.at(number - 1); }
    /// True while the check guarding "clear progress" is open; the page takes no touch then.
    bool isClearCheckOpen() const { return clearCheckOpen_; }

private:
    struct Tile {
        std::shared_ptr<engine::Sprite> picture;
        std::shared_ptr<engine::Label> letter, count;
    };

    void init(std::function<void()> onClose);
    void buildTiles();
    void buildLegend();
    void buildGameLines();
    /// Shows the progress as it is now (after building and after clearing).
    void show();
    bool touchBegan(const engine::Touch& touch);
    void askToClearProgress();
    void clearCheckClosed(bool rightAnswer);
    void close();

    std::array<Tile, kLetters + 1> capitals_, smalls_; // by letter, from 1
    std::array<std::shared_ptr<engine::Sprite>, kLetters + 1> wrongMarks_;
    std::array<std::shared_ptr<engine::Label>, kGameCount> gameNames_, gameValues_;
    std::shared_ptr<engine::Sprite> closeButton_, clearButton_;
    std::function<void()> onClose_;
    bool clearCheckOpen_ = false;
    bool closing_ = false;
};
