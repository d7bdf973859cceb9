// Boards dealt by "draw until unused": each pick is a uniform draw from the shared generator,
// and a draw that hits a number already taken is thrown away and drawn again. Using these
// keeps every game's draws in exactly that order, so a seed replays the same boards.
#pragma once

#include <vector>

/// `count` different numbers in [low, high], in the order they came. A draw that is taken
/// already or listed in `excluded` is drawn again. Asking for more than the range holds
/// (less `excluded`) gives as many as it holds.
std::vector<int> drawDistinct(int count, int low, int high, const std::vector<int>& excluded = {});

/// The numbers low … high in a random order, by the same rule: drawDistinct() of all of
/// them (how the boards fill their slots and cells).
std::vector<int> randomOrder(int low, int high);
