// Brings up the app-analytics service: until its dependency check answers "available"
// every app-analytics event is dropped, not queued.
#pragma once

#include "game/core/Singleton.h"

namespace TesvoGame {

class FirebaseManager : public Singleton<FirebaseManager> {
 public:
  static inline bool firebaseIsReady = false;

  // Asks the service to check its dependencies; when the answer says they are
  // available, marks it ready and creates the default app; otherwise logs an error.
  static void Init();
};

}  // namespace TesvoGame
