#include "mainlog/kept_shelf.h"

namespace mainlog {

std::unique_ptr<ridestudy::RecordingShelf> OpenKeptShelf() { return nullptr; }

}  // namespace mainlog
