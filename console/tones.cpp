#include "console/tones.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/terminal/terminal.h"

namespace console {

void PlayTones(std::string_view music) {
  if (music.empty()) return;
  Terminal* t = ActiveTerminal();
  if (!t) return;
  // Headless counts every tone so tests can see a refusal; a terminal rings unless muted.
  if (!Headless()) {
    const char* sound = std::getenv("VLTR_SOUND");
    if (sound && std::strcmp(sound, "off") == 0) return;
  }
  t->Bell();
}

}  // namespace console
