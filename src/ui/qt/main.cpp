// Acquisition du Nicolet 3091: reads the stored waveforms of a Nicolet 3091
// oscilloscope over GPIB and writes them to a text file.

#include "application.hpp"

int main(int argc, char** argv) { return acq::RunApplication(argc, argv); }
