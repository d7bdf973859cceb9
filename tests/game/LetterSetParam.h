// Runs a test once for each letter set, the capitals and the small letters, named after it.
#pragma once

#include "games/tracing/LetterStrokes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline const char* letterSetName(LetterCase letterCase) {
    return letterCase == LetterCase::Capital ? "Capital" : "Small";
}

// Lets test names and failure messages say "Capital" rather than the enum's bytes.
inline void PrintTo(LetterCase letterCase, std::ostream* out) {
    *out << letterSetName(letterCase);
}

/// A fixture holding `set`, the letter set of the test's parameter.
class LetterSetTest : public ::testing::TestWithParam<LetterCase> {
protected:
    const LetterStrokes& set = LetterStrokes::of(GetParam());
};

inline const auto kBothLetterSets = ::testing::Values(LetterCase::Capital, LetterCase::Small);

inline std::string letterSetTestName(const ::testing::TestParamInfo<LetterCase>& info) {
    return letterSetName(info.param);
}
