// Throws arbitrary bytes at the play-script reader, then walks every drag it accepted at its
// ends and middle, so neither reading a script nor playing its moves can be crashed by a
// hostile bug report.
#include "PlayScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const runner::ParsedScript script = runner::parseScript(text);
    for (const runner::ScriptStep& step : script.steps) {
        if (step.kind != runner::ScriptStep::Kind::Drag)
            continue;
        const int phases = runner::dragPhaseCount(step);
        for (int k : {0, 1, phases / 2, phases - 2, phases - 1})
            runner::dragPhase(step, k);
    }
    return 0;
}
