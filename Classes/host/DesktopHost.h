// The host on a desktop: there is no Android activity, so each call is logged and recorded as
// a `host` event, and calls that expect an answer get the empty one.
#pragma once

#include "host/HostBridge.h"

class DesktopHost final : public ReportingHost {
protected:
    void report(const char* call, engine::EventValue::List args) override;
};
