#pragma once

#include "baton/CycleHost.h"

namespace veltrona {

// A main window that shows nothing and does nothing: every indicator call is dropped, the baton
// settings are `settings`, and the synchronised calls return at once. Hosts that need a few of the
// calls (the command line's, the benchmarks', the tests' recording host) derive from it and
// override only those.
class NullCycleHost : public CycleHost {
public:
    void SetLed(IndicatorColour) override {}
    void SetIdLabel(const std::string&) override {}
    void SetIdLabelColour(IndicatorColour) override {}
    void SetVersionLabel(const std::string&) override {}
    void SetDateLabel(const std::string&, IndicatorColour) override {}
    void SetTimeLabel(const std::string&, IndicatorColour) override {}
    void SetClockWarningVisible(bool) override {}
    void SetNoDataVisible(bool) override {}
    void SetGauge(int, int) override {}
    void SetGaugeColour(IndicatorColour) override {}
    void SetCaption(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void Beep() override {}
    void BringToFront() override {}
    void SetIdDialogNumber(const std::string&) override {}
    BatonSettings ReadBatonSettings() override { return settings; }
    void DoRaw() override {}
    void ClearedWithoutUpload(const std::string&) override {}
    void IdButtonRead(const std::string&) override {}

    BatonSettings settings;
};

} // namespace veltrona
