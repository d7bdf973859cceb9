// How a block of text sits in its box, shared by TTF and bitmap-font text.
#pragma once

namespace engine {

/// Horizontal placement of each line in the box.
enum class TextAlign { Left, Center, Right };

/// Vertical placement of the whole block in the box.
enum class VerticalAlign { Top, Center, Bottom };

} // namespace engine
