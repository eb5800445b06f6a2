// How the app controller reaches the parts that sit above it in the build: the ride controller,
// the lobby and the balloon-set popup. Each part's link (a small .cpp next to the app controller
// that knows the part's classes) registers itself once at static-initialisation time; a part that
// is not linked in leaves its slot empty and the app runs on without it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ride_port.h"

namespace app {

class SceneBase;
struct DataGame;

// The lobby's messages as the app controller takes them.
using LobbyHandler = std::function<void(const std::string& message, const DataGame* dataGame)>;

// Recognises a lobby scene, gives it the handler and lays out its items. False when the scene is
// not of the linker's kind.
using LobbyWirer = std::function<bool(SceneBase& lobby, LobbyHandler handler)>;
// Tells a lobby that its "LoadGame" was dropped, so it takes touches again.
using LobbyDropNotifier = std::function<void(SceneBase& lobby, const DataGame& dataGame)>;

// The balloon-set choice: answers (balloonID, startType) once; balloonID "c" means closed.
using SetChosen = std::function<void(const std::string& balloonID, const std::string& startType)>;
using SetSelector = std::function<void(SetChosen answer)>;

struct AppLinks {
  RidePortFinder rideFinder;
  std::vector<LobbyWirer> lobbyWirers;
  LobbyDropNotifier lobbyDropped;
  SetSelector selectSet;
  // The grown-up popups behind the lobby's gated buttons.
  std::function<void()> openSettings, openRate, openShare;
};

// The process-wide table (filled by static registration only; never per-app state).
AppLinks& Links();

}  // namespace app
