// What a play script's `expect` lines check against: the running scene with the texts and
// pictures a child could see in it, and the music and effects as the event log reports them
// while the script plays.
#pragma once

#include "PlayScript.h"

#include <map>
#include <string>

namespace runner {

/// Follows the event log from construction to destruction (it holds the log's listener
/// meanwhile) and judges `expect` steps by what was logged.
class ScriptExpectations final {
public:
    ScriptExpectations();
    ~ScriptExpectations();
    ScriptExpectations(const ScriptExpectations&) = delete;
    ScriptExpectations& operator=(const ScriptExpectations&) = delete;

    /// Empty when `step` holds at simulated time `nowSeconds`, else what was found instead.
    std::string check(const ScriptStep& step, double nowSeconds) const;

private:
    void observe(const std::string& line);
    std::string effectsWithin(double sinceSeconds) const;

    /// When each effect file last started, in simulated seconds.
    std::map<std::string, double> lastStarted_;
    /// The music last started, and whether a stop or pause has silenced it since.
    std::string music_;
    bool musicStopped_ = false;
    bool musicPaused_ = false;
};

} // namespace runner
