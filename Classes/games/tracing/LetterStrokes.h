// How every capital and small letter is written in the tracing scenes: the pieces it is
// painted in, which pieces make each stroke, the path the hint hand follows for each
// stroke, and the names of the pictures drawn from that same data.
#pragma once

#include "engine/Types.h"

#include <array>
#include <string>
#include <vector>

/// The two letter sets; their pictures are told apart by the middle number 2 (capital) or 1.
enum class LetterCase { Capital, Small };

/// The pieces painted along one hint path, both ends included; {0, 0} when there is none.
struct PieceRange {
    int first = 0;
    int last = 0;
};

/// One letter set's tables. Every table is indexed by letter number n = 1 … 26 (1 = A or a);
/// rows 0 and 27 … 29 stay zero or empty.
class LetterStrokes final {
public:
    using Path = std::vector<engine::Vec2>;

    static constexpr int kRows = 30;
    /// Columns of `strokeEnd`: no letter has more strokes than this.
    static constexpr int kStrokeColumns = 10;
    /// Every tracing picture is a square of this many pixels (one pixel per design unit),
    /// placed centred on kLetterCentre.
    static constexpr int kPictureSize = 640;
    /// Every hint point lies in the square of this side (design units) round kLetterCentre.
    static constexpr int kLetterAreaSize = 560;
    /// Width in design units of the painted band of a letter in its pictures.
    static constexpr int kLineWidth = 56;
    /// Where every tracing picture is placed, design units (origin bottom left).
    static constexpr engine::Vec2 kLetterCentre{512, 384};
    /// Horizontal scale of the tracing scenes' letter on wide screens, round x = 512.
    static constexpr float kWideSqueeze = 0.75f;

    /// The set of one case, built on first use and shared for the rest of the run.
    static const LetterStrokes& of(LetterCase letterCase);

    /// True for the letter numbers 1 … 26.
    static bool isLetter(int n) { return n >= 1 && n <= 26; }

    const LetterCase letterCase;
    /// Number of pieces of letter n.
    std::array<int, kRows> pieceCount{};
    /// Number of strokes of letter n: its stroke pictures and hint paths.
    std::array<int, kRows> strokeCount{};
    /// strokeEnd[n][i]: the last piece of stroke i + 1, counted over the whole letter; unused
    /// columns are 0. O and U hold two entries for their one stroke, halfway and at the end.
    std::array<std::array<int, kStrokeColumns>, kRows> strokeEnd{};
    /// hintPath[n][s] for s = 1 … strokeCount[n], first point where the stroke begins, in
    /// design units of the unsqueezed letter; hintPath[n][0] is empty.
    std::array<std::vector<Path>, kRows> hintPath;

    /// The hint path of stroke s of letter n; an empty path when the letter has no such
    /// stroke (O and U move on to stroke 2 halfway without a path of their own).
    const Path& path(int n, int s) const;
    /// The stroke (1-based column of `strokeEnd`) that piece k of letter n belongs to;
    /// 0 when k is not one of its pieces.
    int strokeOfPiece(int n, int k) const;
    /// The pieces painted along hint path s of letter n, in writing order. The last path runs
    /// to the letter's last piece, which is how O's and U's halfway entry falls on their path.
    PieceRange piecesOfPath(int n, int s) const;

    /// "capital_%d.png" or "small_%d.png": the whole letter, always shown.
    std::string letterPicture(int n) const;
    /// "line_%d_2_%d.png" or "line_%d_1_%d.png" (n, s): shown once stroke s is to be written.
    std::string strokePicture(int n, int s) const;
    /// "character_%d_2_%d.png" or "character_%d_1_%d.png" (n, k): piece k, transparent
    /// outside its own band.
    std::string piecePicture(int n, int k) const;
    /// "write_letter_stroke_%d.png" or "write_letter_stroke_1_%d.png": drawn above the letter.
    std::string overlayPicture(int n) const;

    /// A hint path as the wide-screen tracing scenes run it: x' = 512 + 0.75 (x − 512).
    static Path squeezed(const Path& path);

private:
    explicit LetterStrokes(LetterCase letterCase);
};
