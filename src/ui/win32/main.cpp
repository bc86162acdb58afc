// Acquisition du Nicolet 3091: reads the stored waveforms of a Nicolet 3091
// oscilloscope over GPIB and writes them to a text file.

#include <windows.h>

#include "application.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return acq::win32::RunApplication(instance);
}
