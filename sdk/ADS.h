#pragma once
// The ad networks, and the request states kept in the same enumeration; serialised as integers.
namespace sdk {

enum class ADS : int {
    VELMORA = 0,  // the in-house ad
    UNITY = 1,
    ADMOB = 2,
    VUNGLE = 3,
    IRONSOURCE = 4,
    FACEBOOK = 5,
    APPLOVIN = 6,
    MOPUB = 7,
    NONE = 8,        // request state: nothing loaded; in MenuAds: no full-screen ad
    LOADING = 9,     // request state: a request is running
    NEWREQUEST = 10  // request state: the next request may start
};

// How a network list is walked.
enum class ADSHOWINGTYPE : int {
    NORMAL = 0,            // always from the first entry
    ROTATIONAL = 1,        // one entry further each time
    BACKUP_ROTATIONAL = 2  // rotate among the leading entries, fall back to the others
};

}  // namespace sdk
