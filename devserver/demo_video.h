#pragma once

#include <string>

namespace velk::devserver {

// A short Ogg Theora clip (a few seconds, 320x240): a bar sweeping over a colour gradient.
std::string make_demo_video();

}  // namespace velk::devserver
