// Readable names for parameterised cases: a case's own words, with every run of characters
// that a test name cannot hold made one underscore ("media/grey_page.png" → media_grey_page_png).
#pragma once

#include <cctype>
#include <string>

inline std::string testNameOf(const std::string& words) {
    std::string name;
    for (unsigned char c : words) {
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}
