#pragma once
// The PCM devices ALSA knows for one direction: "default" first, then each device hint that plays ("Output")
// or captures ("Input"); a hint without a direction serves both.

#include <string>
#include <vector>

std::vector<std::string> AlsaPcmDeviceNames(const char* direction);
