#include "output/acquisition_file.hpp"
