// Desktop host: a log line and a `host` event {"call", "args"} for every call.
#include "host/DesktopHost.h"

#include "engine/Log.h"

void DesktopHost::report(const char* call, engine::EventValue::List args) {
    engine::log("host %s(%s)", call, describeHostArgs(args).c_str());
    engine::EventLog::shared().record("host", {{"call", call}, {"args", std::move(args)}});
}
