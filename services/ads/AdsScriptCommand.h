#pragma once

#include <string>

namespace fc {

// The script driver's "ads" verb: "fill" / "nofill" make the installed ads
// service fill requests or not, "reward" / "noreward" make a shown rewarded
// ad be watched through or closed early. False with `error` set when the
// argument is unknown, no service is installed, or the service cannot do it.
bool ApplyAdsScriptCommand(const std::string& arg, std::string& error);

}  // namespace fc
