#pragma once
// The class library's description of the machine in words: the operating system, the processor and its clock.

#include "Tutorio/CharString.h"

#include <cstdint>

namespace kvLib {

// "Linux " + the distribution's name + " (Kernel " + release + ") ", every piece ending with a blank; empty when the
// system says nothing about itself.
CharString GetOSDescription();
// The processor's name (or its maker's), " at 2.4 GHz" or " at 999 MHz", and " (x8)" for more than one processor.
CharString GetCPUDescription();
// Measured once per process; 0 without a clock to measure against.
int32_t GetCPUMegahertz();
// The clock part of the processor text: " at " + the GHz with one decimal from 1000 MHz on, else the MHz.
CharString CPUClockText(int32_t megahertz);

} // namespace kvLib
