#pragma once
// What the player asked of the ads in this run, counted where the orchestration decides: asks (a level
// end or a reward button), asks that found nothing loaded, and the rewarded outcomes. The ad report
// joins it with the SDK stand-in's load record. Main thread only.
namespace sdk {

struct AdTally {
    struct Kind {
        int asks = 0;
        int missed = 0;
        int rewards = 0;
        int early_closes = 0;
    };
    Kind interstitial, rewarded;

    static AdTally& Current();
    static void Reset() { Current() = AdTally{}; }
};

}  // namespace sdk
