#pragma once
// The reference configuration: the values the built-in copy (assets/BaseData.txt) and the start-up
// scene's records carry. The hosts, links and the other apps' package identifiers are ours: links go to
// the maker's site and storage under herorider.example, the other apps are invented identifiers.
#include "sdk/BaseData.h"
#include "sdk/CommonData.h"

namespace sdk {

BaseData ReferenceBaseData();
CommonData ReferenceCommonData();

}  // namespace sdk
