#include "output/io_error.hpp"
