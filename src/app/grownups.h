// The grown-ups' popups as the app sets them up: where the terms button, the rate button and the
// share targets lead (from the app parameters), what the rate popup records, and the collector
// the usage statistics may go to.
#pragma once

#include <string>
#include <vector>

namespace app {

// Reads ManagerApp's parameters and the engine's asset folders. Run once at start.
void SetUpGrownUps();

// The text to share: the tracked-link text when the remote settings say so, else the plain one.
std::string ShareText();

// The privacy address for the opener: an https address as it is, or a page of the game given by
// its path under an asset folder ("docs/privacy.html") as a file:// address of the first folder
// that has it. "" when neither (a path that climbs out of the folders is refused).
std::string ResolvePrivacyUrl(const std::string& param, const std::vector<std::string>& roots);

}  // namespace app
